#pragma once
// The core's file layer, one concern a file: the access layer (the only
// code that reaches the disk), the bytes of non-UTF-8 names, resolution of
// skin values, bitmaps, and where a skin comes from (a loose file or a
// package).
#include "acceso.h"
#include "bitmaps.h"
#include "nombres_de_bytes.h"
#include "origen.h"
#include "origen_de_ficheros.h"
#include "rutas.h"
