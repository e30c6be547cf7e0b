#pragma once
// Skin values as paths on this disk. Skins are written on Windows: "\"
// separates folders and names may differ in case from the files. The exact
// name wins when it exists.
#include "origen_de_ficheros.h"

#include <QString>

namespace zarvel {

// Names are matched in the folders of the load's source, each listed once
// for the load; without one, on the disk.
// The value is always appended to the skin's folder, even an absolute one.
QString Resolver_ruta(const QString &carpeta, const QString &valor, Origen_de_ficheros *origen = nullptr);

}  // namespace zarvel
