#pragma once
#include "opciones/Opciones.h"
#include "skin/Modelo_skin.h"

namespace zarvel {

// The second half of a skin load: fallback images, fonts, colours, the
// taskbar strip and the battery colours.
void Preparar_skin(Modelo_skin &m, Opciones &o);

// A colour text: F0 followed by its leading hex digits, whitespace ignored.
// Texts outside the format (two, five, seven or more digits) read as black.
Color_skin Leer_color(const QString &texto);
Fuente_skin Leer_fuente(const QString &texto);
int16_t Leer_tamano(const QString &parte);

QImage Dibujar_degradado(Color_skin izquierdo, Color_skin derecho);  // 240 x 26
void Colorear_bateria(Modelo_skin &m);

extern const char *const MARCA_SOLIDO;
extern const char *const MARCA_DEGRADADO;
extern const char *const MARCA_NOVALIDO;

}  // namespace zarvel
