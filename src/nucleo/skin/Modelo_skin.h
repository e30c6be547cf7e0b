#pragma once
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

namespace zarvel {

// Image keys of a skin file, in the order of the model's slots: one row
// each, with its name as written in a skin file.
#define ZARVEL_CLAVES_IMAGEN(X) \
    X(TASKBAR, "TASKBAR") \
    X(LOGO, "LOGO") \
    X(CLOSE, "CLOSE") \
    X(TAPHOLDCLOSE, "TAPHOLDCLOSE") \
    X(OK, "OK") \
    X(TAPHOLDOK, "TAPHOLDOK") \
    X(HOME, "HOME") \
    X(VOLUMEON, "VOLUMEON") \
    X(VOLUMEOFF, "VOLUMEOFF") \
    X(NOTIFICATION, "NOTIFICATION") \
    X(CONNECTED, "CONNECTED") \
    X(DISCONNECTED, "DISCONNECTED") \
    X(BATTERY_MEMORY, "BATTERY/MEMORY") \
    X(MENU, "MENU") \
    X(CUSTOM1, "CUSTOM1") \
    X(CUSTOM2, "CUSTOM2") \
    X(MENUBAR, "MENUBAR")

enum class Clave_imagen : int {
#define ZARVEL_CLAVE(n, nombre) n,
    ZARVEL_CLAVES_IMAGEN(ZARVEL_CLAVE)
#undef ZARVEL_CLAVE
};
#define ZARVEL_UNA(n, nombre) +1
constexpr int NUM_CLAVES_IMAGEN = 0 ZARVEL_CLAVES_IMAGEN(ZARVEL_UNA);
#undef ZARVEL_UNA
const char *Nombre_clave_imagen(Clave_imagen c);  // as written in a skin file ("BATTERY/MEMORY")

// Raw value texts, kept as the file gave them until the preparation reads
// them: one row each, named as written in a skin file.
#define ZARVEL_CLAVES_TEXTO(X) \
    X(BGMODE) \
    X(LEFTGRAD) \
    X(RIGHTGRAD) \
    X(SOLIDCOLOR) \
    X(TODAYTHEME) \
    X(TITLEFONT) \
    X(CLOCKFONT) \
    X(SMALLCLOCKFONT) \
    X(CUSTOMBATTERYCOLOR)

enum class Clave_texto : int {
#define ZARVEL_CLAVE(n) n,
    ZARVEL_CLAVES_TEXTO(ZARVEL_CLAVE)
#undef ZARVEL_CLAVE
};
#define ZARVEL_UNA(n) +1
constexpr int NUM_CLAVES_TEXTO = 0 ZARVEL_CLAVES_TEXTO(ZARVEL_UNA);
#undef ZARVEL_UNA
const char *Nombre_clave_texto(Clave_texto c);

// Platform colour: 0x00BBGGRR. Skin colour value: bit pattern F0RRGGBB.
using Color_plataforma = uint32_t;
using Color_skin = int32_t;

struct Fuente_skin {
    QString nombre;
    int16_t tamano = 0;
    Color_skin color = 0;
    bool negrita = false;
    bool cursiva = false;
    bool sombra = false;
    bool operator==(const Fuente_skin &) const = default;
};

struct Modelo_skin {
    std::array<QString, NUM_CLAVES_IMAGEN> ranuras;
    // Each key's bitmap as RGB32, null when none loaded: TASKBAR and MENUBAR
    // are the two bands as drawn, the others the icons the composition cuts
    // its pieces from; pic_close_invisible_n is the hidden close state's
    // black picture.
    std::array<QImage, NUM_CLAVES_IMAGEN> imagenes;
    QImage pic_close_invisible_n;
    std::array<QString, NUM_CLAVES_TEXTO> textos;

    Fuente_skin fuente_titulo, fuente_reloj, fuente_reloj_pequeno;
    Color_skin color_solido = 0, color_degradado_izquierdo = 0, color_degradado_derecho = 0;
    std::array<Color_plataforma, 11> colores_bateria{};
    std::array<Color_plataforma, 11> colores_memoria{};

    int16_t estado_cerrar = 0, estado_volumen = 0, estado_conexion = 0;
    bool sin_skin = false;

    QString &slot(Clave_imagen c) { return ranuras[static_cast<int>(c)]; }
    const QString &slot(Clave_imagen c) const { return ranuras[static_cast<int>(c)]; }
    QImage &imagen(Clave_imagen c) { return imagenes[static_cast<int>(c)]; }
    const QImage &imagen(Clave_imagen c) const { return imagenes[static_cast<int>(c)]; }
    QString &texto(Clave_texto c) { return textos[static_cast<int>(c)]; }
    const QString &texto(Clave_texto c) const { return textos[static_cast<int>(c)]; }
};

// The components never fail: a value with bits 24..27 set (from colour texts
// outside the six-digit format) is read from its low 24 bits alone.
int16_t Componente_rojo(Color_skin v);
int16_t Componente_verde(Color_skin v);
int16_t Componente_azul(Color_skin v);
Color_plataforma Color_de_skin(Color_skin v);  // red + 256 green + 65536 blue
Color_plataforma Color_de_qrgb(QRgb c);
QRgb Qrgb_de_color(Color_plataforma c);

}  // namespace zarvel
