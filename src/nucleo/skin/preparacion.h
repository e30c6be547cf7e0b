#pragma once
#include "opciones/Opciones.h"
#include "skin/Modelo_skin.h"
#include "skin/diagnostico.h"

namespace zarvel {

// The second half of a skin load: fallback images, fonts, colours, the
// taskbar strip and the battery colours.
// With d, each fallback it takes becomes a warning at the line of the entry
// that gave the value. A fallback image is the one already decoded, never
// read again.
void Preparar_skin(Modelo_skin &m, Opciones &o, Diagnostico_skin *d = nullptr);

// A colour text: F0 followed by its leading hex digits, whitespace ignored.
// Texts outside the format (two, five, seven or more digits) read as black.
// digitos_leidos: how many leading hex digits it found.
Color_skin Leer_color(const QString &texto, int *digitos_leidos = nullptr);
// How a colour value is taken, in the check's words: "read as F0, drawn as
// (0, 0, 240)".
QString Leido_y_dibujado(Color_skin v);
// With d, a size or flag part read otherwise than written is a warning at
// linea, naming clave.
Fuente_skin Leer_fuente(const QString &texto, Diagnostico_skin *d = nullptr, int linea = 0, const char *clave = "");
enum class Lectura_de_tamano { numero, sin_numero, fuera_de_rango };
int16_t Leer_tamano(const QString &parte, Lectura_de_tamano *como = nullptr);

QImage Dibujar_degradado(Color_skin izquierdo, Color_skin derecho);  // 240 x 26
void Colorear_bateria(Modelo_skin &m);

extern const char *const MARCA_SOLIDO;
extern const char *const MARCA_DEGRADADO;
extern const char *const MARCA_NOVALIDO;

}  // namespace zarvel
