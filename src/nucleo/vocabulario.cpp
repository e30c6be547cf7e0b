/*
 * Ties each piece of the preview to its words and to the skin keys that fill it, in one constant
 * table built at compile time. Palabras_de picks a row by the piece's position, and both
 * Nombre_de_pieza and Dibuja go through it. Dibuja first asks whether the key is in the piece's
 * row, then whether the background mode, the states or the clock option let it show. Nothing here
 * changes after start-up, so calls need no order.
 */
#include "vocabulario.h"

#include <iterator>

namespace zarvel {

namespace {
using I = Clave_imagen;
using T = Clave_texto;
constexpr int N = -1;
constexpr int K(I c) { return Indice_de_clave(c); }
// Text keys sit after the image keys, so both enums can label cases of one switch without
// colliding.
constexpr int K(T c) { return Indice_de_clave(c); }

// One row a piece, in the stacking order of ZARVEL_PIEZAS.
constexpr Palabras_de_pieza PALABRAS[] = {
    {Id_pieza::pantallappc, "screen frame", "ZOOMSCREEN", false, false, {N, N, N, N, N}},
    {Id_pieza::pic_fondo, "Today screen", "ZOOMTODAY", false, false, {K(T::TODAYTHEME), N, N, N, N}},
    {Id_pieza::pic_menubar, "menu bar", "ZOOMMENUBAR", false, false, {K(I::MENUBAR), N, N, N, N}},
    {Id_pieza::pic_background, "background strip", "ZOOMTASKBAR", false, false,
     {K(T::BGMODE), K(I::TASKBAR), K(T::SOLIDCOLOR), K(T::LEFTGRAD), K(T::RIGHTGRAD)}},
    {Id_pieza::lbl_hora_s, "clock", "TIMEDATE", true, true, {K(T::CLOCKFONT), K(T::SMALLCLOCKFONT), N, N, N}},
    {Id_pieza::lbl_hora_n, "clock", "TIMEDATE", false, true, {K(T::CLOCKFONT), K(T::SMALLCLOCKFONT), N, N, N}},
    {Id_pieza::lbl_titulo_s, "title", "WINDOWTITLE", true, false, {K(T::TITLEFONT), N, N, N, N}},
    {Id_pieza::lbl_titulo_n, "title", "WINDOWTITLE", false, false, {K(T::TITLEFONT), N, N, N, N}},
    {Id_pieza::lbl_new, "\"New\" label", "ZOOMNEW", false, false, {N, N, N, N, N}},
    {Id_pieza::pic_start_t, "start", "STARTMENU", false, false, {K(I::LOGO), N, N, N, N}},
    {Id_pieza::pic_notify_t, "notifications", "NOTIFICATIONS", false, true, {K(I::NOTIFICATION), N, N, N, N}},
    {Id_pieza::pic_conexion_t, "connection", "CONNECTION", false, true, {K(I::CONNECTED), K(I::DISCONNECTED), N, N, N}},
    {Id_pieza::pic_custom1_t, "custom1", "CUSTOM1", false, true, {K(I::CUSTOM1), N, N, N, N}},
    {Id_pieza::pic_custom2_t, "custom2", "CUSTOM2", false, true, {K(I::CUSTOM2), N, N, N, N}},
    {Id_pieza::pic_bateria_t, "battery", "BATTERYMEMORY", false, true,
     {K(I::BATTERY_MEMORY), K(T::CUSTOMBATTERYCOLOR), N, N, N}},
    {Id_pieza::pic_volumen_t, "volume", "VOLUME", false, true, {K(I::VOLUMEON), K(I::VOLUMEOFF), N, N, N}},
    {Id_pieza::pic_menu_t, "menu", "MENU", false, true, {K(I::MENU), N, N, N, N}},
    {Id_pieza::pic_home_t, "home", "HOME", false, true, {K(I::HOME), N, N, N, N}},
    {Id_pieza::pic_close_t, "close button", "OKCLOSE", false, true,
     {K(I::CLOSE), K(I::TAPHOLDCLOSE), K(I::OK), K(I::TAPHOLDOK), N}},
};
// Counts the rows only. Palabras_de indexes by position, so a new piece needs its row at the place
// its enum value gives.
static_assert(std::size(PALABRAS) == NUM_PIEZAS, "every piece has its words");
}  // namespace

QLatin1String Nombre_de_clave(int clave)
{
    // Undoes the shift of Indice_de_clave: index NUM_CLAVES_IMAGEN becomes text key 0.
    return QLatin1String(Es_de_imagen(clave) ? Nombre_clave_imagen(Clave_imagen(clave))
                                             : Nombre_clave_texto(Clave_texto(clave - NUM_CLAVES_IMAGEN)));
}

const Palabras_de_pieza &Palabras_de(Id_pieza p) { return PALABRAS[int(p)]; }

QString Nombre_de_pieza(Id_pieza p)
{
    const Palabras_de_pieza &w = Palabras_de(p);
    // Both copies of a text share one nombre: lbl_titulo_s gives "title shadow", lbl_titulo_n
    // plain "title".
    return w.sombra ? QLatin1String(w.nombre) + QStringLiteral(" shadow") : QString::fromLatin1(w.nombre);
}

bool Dibuja(Id_pieza p, int clave, const QString &modo, const Modelo_skin &m, const Opciones &o)
{
    bool suya = false;
    for (const int k : Palabras_de(p).claves)
        suya = suya || k == clave;
    // Without this exit, the default below would answer true for a key of another piece, such as
    // MENUBAR asked of the title.
    if (!suya)
        return false;
    switch (clave) {
    // The comparison is case-sensitive: a modo outside these three words draws neither the bitmap
    // nor the colours.
    case K(I::TASKBAR): return modo == QLatin1String("FILE");
    case K(T::SOLIDCOLOR): return modo == QLatin1String("SOLID");
    case K(T::LEFTGRAD):
    case K(T::RIGHTGRAD): return modo == QLatin1String("GRADIENT");
    case K(I::CONNECTED): return m.estado_conexion == 0;
    case K(I::DISCONNECTED): return m.estado_conexion != 0;
    case K(I::VOLUMEON): return m.estado_volumen == 0;
    case K(I::VOLUMEOFF): return m.estado_volumen != 0;
    // A close state outside 0 to 3 draws none of the four bitmaps, whereas connection and volume
    // take any nonzero state as their second one.
    case K(I::CLOSE): return m.estado_cerrar == 0;
    case K(I::TAPHOLDCLOSE): return m.estado_cerrar == 1;
    case K(I::OK): return m.estado_cerrar == 2;
    case K(I::TAPHOLDOK): return m.estado_cerrar == 3;
    case K(T::CLOCKFONT): return o.marcada(Opcion::opc_relojestandar);
    case K(T::SMALLCLOCKFONT): return !o.marcada(Opcion::opc_relojestandar);
    // Keys with no condition, such as TITLEFONT or BGMODE itself, count as drawn in every mode.
    default: return true;
    }
}

}  // namespace zarvel
