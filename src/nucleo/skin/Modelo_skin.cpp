#include "Modelo_skin.h"

namespace zarvel {

namespace {
const char *const nombres_imagen[NUM_CLAVES_IMAGEN] = {
#define ZARVEL_NOMBRE(n, nombre) nombre,
    ZARVEL_CLAVES_IMAGEN(ZARVEL_NOMBRE)
#undef ZARVEL_NOMBRE
};
const char *const nombres_texto[NUM_CLAVES_TEXTO] = {
#define ZARVEL_NOMBRE(n) #n,
    ZARVEL_CLAVES_TEXTO(ZARVEL_NOMBRE)
#undef ZARVEL_NOMBRE
};
}  // namespace

const char *Nombre_clave_imagen(Clave_imagen c) { return nombres_imagen[static_cast<int>(c)]; }
const char *Nombre_clave_texto(Clave_texto c) { return nombres_texto[static_cast<int>(c)]; }

// For every value whose bits 24..27 are zero these equal the masked forms
// (value AND 0x0FFF0000) / 65536 and so on; other values keep their low 24 bits.
int16_t Componente_rojo(Color_skin v) { return static_cast<int16_t>((static_cast<uint32_t>(v) >> 16) & 0xFF); }
int16_t Componente_verde(Color_skin v) { return static_cast<int16_t>((static_cast<uint32_t>(v) >> 8) & 0xFF); }
int16_t Componente_azul(Color_skin v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFF); }

Color_plataforma Color_de_skin(Color_skin v)
{
    return static_cast<Color_plataforma>(Componente_rojo(v)) + 256u * Componente_verde(v) + 65536u * Componente_azul(v);
}

Color_plataforma Color_de_qrgb(QRgb c)
{
    return static_cast<Color_plataforma>(qRed(c)) | (qGreen(c) << 8) | (qBlue(c) << 16);
}

QRgb Qrgb_de_color(Color_plataforma c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace zarvel
