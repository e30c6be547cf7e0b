#include "composicion.h"
#include "presentacion/fuentes.h"

#include <algorithm>
#include <limits>

namespace zarvel {

namespace {

// The screen frame pantallappc: its top, its left and its height. It never moves.
constexpr int MARCO_ARRIBA = 200, MARCO_IZQUIERDA = 16, MARCO_ALTO = 322;

struct Ajuste_vertical {
    int alto, top, y_offset;
};

// The middle 26 rows of a tall bitmap, or a short one centred on the band.
Ajuste_vertical Ajustar_a_la_banda(int h)
{
    if (h > 26)
        return {26, MARCO_ARRIBA + 1, (h - 26) / 2};
    return {h, MARCO_ARRIBA + 1 + (26 - h) / 2, 0};
}

// borde_derecho is 16-bit: a clock wider than that range leaves the room at
// its lowest, never wraps it round to a positive one.
int16_t Restar_del_borde(int16_t borde, int ancho)
{
    return static_cast<int16_t>(
        std::clamp<int>(borde - ancho, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

QRgb Color_de_texto(Color_skin c) { return Qrgb_de_color(Color_de_skin(c)); }

QFont Fuente_de(const Fuente_skin &f)
{
    return Fuente_en_puntos(Familia_o_arial(f.nombre), f.tamano, f.negrita, f.cursiva);
}

// The picture an element shows in the states the model holds.
const QImage &Origen_de(const Modelo_skin &m, Elemento_orden id)
{
    using C = Clave_imagen;
    using E = Elemento_orden;
    static const QImage vacia;
    switch (id) {
    case E::notificaciones: return m.imagen(C::NOTIFICATION);
    case E::conexion: return m.imagen(m.estado_conexion == 0 ? C::CONNECTED : C::DISCONNECTED);
    case E::custom1: return m.imagen(C::CUSTOM1);
    case E::custom2: return m.imagen(C::CUSTOM2);
    case E::bateria: return m.imagen(C::BATTERY_MEMORY);
    case E::volumen: return m.imagen(m.estado_volumen == 0 ? C::VOLUMEON : C::VOLUMEOFF);
    case E::menu: return m.imagen(C::MENU);
    case E::home: return m.imagen(C::HOME);
    case E::cerrar:
        switch (m.estado_cerrar) {
        case 0: return m.imagen(C::CLOSE);
        case 1: return m.imagen(C::TAPHOLDCLOSE);
        case 2: return m.imagen(C::OK);
        case 3: return m.imagen(C::TAPHOLDOK);
        default: return m.pic_close_invisible_n;
        }
    case E::reloj: break;
    }
    return vacia;
}

// The display picture of an icon element (the clock is two labels).
Id_pieza Pieza_de(Elemento_orden id)
{
    constexpr Id_pieza piezas[] = {Id_pieza::pic_notify_t,  Id_pieza::pic_conexion_t, Id_pieza::pic_custom1_t,
                                   Id_pieza::pic_custom2_t, Id_pieza::pic_bateria_t,  Id_pieza::pic_volumen_t,
                                   Id_pieza::pic_menu_t,    Id_pieza::pic_home_t,     Id_pieza::lbl_hora_n,
                                   Id_pieza::pic_close_t};
    return piezas[static_cast<int>(id) - 1];
}

// Whether the element is drawn: its box ticked; the clock's box must also be
// enabled, and the close/OK button has no box at all: it shows whenever the
// skin has a CLOSE image.
bool Dibujado(const Modelo_skin &m, const Opciones &o, Elemento_orden id)
{
    using E = Elemento_orden;
    switch (id) {
    case E::reloj: return o.marcada(Opcion::opc_reloj) && o.activa(Opcion::opc_reloj);
    case E::cerrar: return !m.slot(Clave_imagen::CLOSE).isEmpty();
    case E::notificaciones: return o.marcada(Opcion::opc_notify);
    case E::conexion: return o.marcada(Opcion::opc_conexion);
    case E::custom1: return o.marcada(Opcion::opc_custom1);
    case E::custom2: return o.marcada(Opcion::opc_custom2);
    case E::bateria: return o.marcada(Opcion::opc_bateria);
    case E::volumen: return o.marcada(Opcion::opc_volumen);
    case E::menu: return o.marcada(Opcion::opc_menu);
    case E::home: return o.marcada(Opcion::opc_home);
    }
    return false;
}

bool Tiene_campo(const QString &patron, QLatin1String letras)
{
    for (QChar c : patron)
        if (letras.contains(c))
            return true;
    return false;
}

// A label of the preview takes its font, colour and size as a window label would.
void Preparar_etiqueta(Escena &e, Id_pieza p, const QFont &fuente, QRgb color)
{
    Pieza &x = e[p];
    x.width = 1;
    x.height = 1;
    e.Poner_fuente(p, fuente);
    x.color = color;
}

// A 240 x 26 band across the inside, shown when the skin gives its image.
void Mostrar_banda(Pieza &banda, const Modelo_skin &m, Clave_imagen clave, int top)
{
    banda.visible = !m.slot(clave).isEmpty();
    if (!banda.visible)
        return;
    banda.left = MARCO_IZQUIERDA + 1;
    banda.top = top;
    banda.width = 240;
    banda.height = 26;
    banda.imagen = m.imagen(clave);
}

}  // namespace

QImage Imagen_de_hoy()
{
    return QImage(QStringLiteral(":/zarvel/hoy.bmp"), "BMP").convertToFormat(QImage::Format_RGB32);
}

Escena Escena_inicial()
{
    Escena e;
    e[Id_pieza::pic_fondo].imagen = Imagen_de_hoy();
    Colocar_pic_fondo(e);
    return e;
}

void Colocar_pic_fondo(Escena &e)
{
    e[Id_pieza::pic_fondo].left = MARCO_IZQUIERDA + 1;
    e[Id_pieza::pic_fondo].top = MARCO_ARRIBA + 27;
}

namespace {
// A time or date in a user's pattern; "error" for a pattern the formatter
// refuses (no field letter of its kind, or longer than 64 characters).
QString Formatear_hora(const QTime &t, const QString &patron)
{
    if (patron.isEmpty())
        return QString();
    if (patron.size() > 64 || !Tiene_campo(patron, QLatin1String("hHmszaA")))
        return QStringLiteral("error");
    return t.toString(patron);
}
}  // namespace

namespace {
QString Formatear_fecha(const QDate &d, const QString &patron)
{
    if (patron.isEmpty())
        return QString();
    if (patron.size() > 64 || !Tiene_campo(patron, QLatin1String("dMy")))
        return QStringLiteral("error");
    return d.toString(patron);
}
}  // namespace

void Copiar_transparente(Escena &e, const QImage &origen, Id_pieza destino, int x_offset, int y_offset, int ancho,
                         int alto)
{
    Pieza &d = e[destino];
    d.width = ancho;
    d.height = alto;
    if (ancho <= 0 || alto <= 0 || origen.isNull()) {
        d.imagen = QImage();
        return;
    }
    const QRgb clave = origen.pixel(0, origen.height() - 1) & 0xFFFFFF;
    bool hay_clave = false;
    for (int y = 0; y < alto && !hay_clave; ++y) {
        const auto *fuente = reinterpret_cast<const QRgb *>(origen.constScanLine(y + y_offset)) + x_offset;
        for (int x = 0; x < ancho && !hay_clave; ++x)
            hay_clave = (fuente[x] & 0xFFFFFF) == clave;
    }
    if (!hay_clave) {
        // The copied part may hold no key colour at all (a tall icon's middle rows).
        d.imagen = origen.copy(x_offset, y_offset, ancho, alto);
        return;
    }
    // What the preview shows at the destination's place, the destination absent.
    const QImage debajo = e.Renderizar_zona(QRect(static_cast<int>(d.left), static_cast<int>(d.top), ancho, alto),
                                            static_cast<int>(destino));
    QImage img(ancho, alto, QImage::Format_RGB32);
    for (int y = 0; y < alto; ++y) {
        const auto *fuente = reinterpret_cast<const QRgb *>(origen.constScanLine(y + y_offset)) + x_offset;
        const auto *fondo = reinterpret_cast<const QRgb *>(debajo.constScanLine(y));
        auto *fila = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < ancho; ++x)
            fila[x] = (fuente[x] & 0xFFFFFF) == clave ? fondo[x] : fuente[x];
    }
    d.imagen = img;
}

namespace {
void Poner_hora(Escena &e, const Opciones &o, const QDateTime &ahora)
{
    const QString hora = Formatear_hora(ahora.time(), o.formato_hora);
    const QString fecha = Formatear_fecha(ahora.date(), o.formato_fecha);
    QString texto;
    if (o.marcada(Opcion::opc_relojestandar)) {
        if (o.marcada(Opcion::opc_mostrarhora))
            texto += hora;
        if (o.marcada(Opcion::opc_mostrarfecha))
            texto += QLatin1Char(' ') + fecha;
        while (texto.startsWith(QLatin1Char(' ')))
            texto.remove(0, 1);
        while (texto.endsWith(QLatin1Char(' ')))
            texto.chop(1);
    } else {
        texto = fecha + QLatin1Char('\r') + hora;
    }
    e.Poner_caption(Id_pieza::lbl_hora_n, texto);
    e.Poner_caption(Id_pieza::lbl_hora_s, texto);
}
}  // namespace

bool Actualizar_reloj(Escena &e, const Opciones &o, const QDateTime &ahora)
{
    // Only a clock on show is kept current.
    if (!e[Id_pieza::lbl_hora_n].visible)
        return false;
    Poner_hora(e, o, ahora);
    return true;
}

namespace {
void Dibujar_reloj(Escena &e, const Modelo_skin &m, const Opciones &o, const QDateTime &ahora, int16_t &borde_derecho)
{
    const Fuente_skin &f = o.marcada(Opcion::opc_relojestandar) ? m.fuente_reloj : m.fuente_reloj_pequeno;
    for (Id_pieza p : {Id_pieza::lbl_hora_n, Id_pieza::lbl_hora_s}) {
        e[p].visible = false;
        e.Poner_autosize(p, false);
    }
    Poner_hora(e, o, ahora);
    const QFont fuente = Fuente_de(f);
    Pieza &n = e[Id_pieza::lbl_hora_n];
    Preparar_etiqueta(e, Id_pieza::lbl_hora_n, fuente, Color_de_texto(f.color));
    if (!n.caption.isEmpty())
        e.Poner_autosize(Id_pieza::lbl_hora_n, true);
    else
        n.width = 0;
    n.top = MARCO_ARRIBA + (26 - n.height) / 2.0;
    n.left = MARCO_IZQUIERDA + 1 + borde_derecho - n.width;
    n.visible = true;
    if (f.sombra) {
        Pieza &s = e[Id_pieza::lbl_hora_s];
        Preparar_etiqueta(e, Id_pieza::lbl_hora_s, fuente, qRgb(0, 0, 0));
        if (!s.caption.isEmpty())
            e.Poner_autosize(Id_pieza::lbl_hora_s, true);
        else
            s.width = 0;
        s.top = n.top + 1;
        s.left = n.left + 1;
        s.visible = true;
    }
    borde_derecho = Restar_del_borde(borde_derecho, n.width + 1);
}
}  // namespace

namespace {

// The start button: the logo's middle 26 rows (or all of a short one) at the
// left edge, at most 240 pixels of it.
void Colocar_inicio(Escena &e, const Modelo_skin &m, const Opciones &o)
{
    Pieza &inicio = e[Id_pieza::pic_start_t];
    if (m.slot(Clave_imagen::LOGO).isEmpty())
        return;
    const QImage &logo = m.imagen(Clave_imagen::LOGO);
    const Ajuste_vertical a = Ajustar_a_la_banda(logo.height());
    const int ancho = logo.width() > 240 ? 240 : logo.width();
    inicio.left = MARCO_IZQUIERDA + 1;
    inicio.top = a.top;
    Copiar_transparente(e, logo, Id_pieza::pic_start_t, 0, a.y_offset, ancho, a.alto);
    if (o.marcada(Opcion::opc_start))
        inicio.visible = true;
}

// The menu bar's "New" caption, drawn whether or not there is a menu bar.
void Colocar_nuevo(Escena &e)
{
    Pieza &nuevo = e[Id_pieza::lbl_new];
    nuevo.visible = false;
    e.Poner_autosize(Id_pieza::lbl_new, false);
    nuevo.width = 1;
    nuevo.height = 1;
    nuevo.caption = QStringLiteral("New");
    nuevo.fuente = Fuente_en_puntos(Familia_o_arial(QStringLiteral("tahoma")), 8, true, false);
    nuevo.color = qRgb(0, 0, 0);
    e.Poner_autosize(Id_pieza::lbl_new, true);
    nuevo.left = MARCO_IZQUIERDA + 4;
    nuevo.top = (MARCO_ARRIBA + MARCO_ALTO - 27) + (26 - nuevo.height) / 2.0;
    nuevo.visible = true;
}

// The right-hand elements, from the last row of the order list to the first,
// each placed against the right edge of the room the later ones left; returns
// that room, borde_derecho, for the title.
int16_t Colocar_elementos_derecha(Escena &e, const Modelo_skin &m, const Opciones &o, const QDateTime &ahora)
{
    int16_t borde_derecho = 240;
    for (int fila = 9; fila >= 0; --fila) {
        const int valor = o.orden[fila];
        if (valor < 1 || valor > 10)
            continue;  // a row without an element id
        const auto id = static_cast<Elemento_orden>(valor);
        if (!Dibujado(m, o, id)) {
            e[Pieza_de(id)].visible = false;
            if (id == Elemento_orden::reloj)
                e[Id_pieza::lbl_hora_s].visible = false;
            continue;
        }
        if (id == Elemento_orden::reloj) {
            Dibujar_reloj(e, m, o, ahora, borde_derecho);
            continue;
        }
        Pieza &d = e[Pieza_de(id)];
        // Room gone below zero (a clock wider than what it had): later icons
        // stay hidden rather than getting a negative size.
        if (borde_derecho < 0) {
            d.visible = false;
            continue;
        }
        const QImage &origen = Origen_de(m, id);
        const Ajuste_vertical a = Ajustar_a_la_banda(origen.height());
        // An icon wider than the room is cut to it and starts at the left edge.
        int ancho = origen.width();
        if (ancho > borde_derecho) {
            ancho = borde_derecho;
            d.left = MARCO_IZQUIERDA + 1;
        } else {
            d.left = MARCO_IZQUIERDA + 1 + borde_derecho - ancho;
        }
        d.top = a.top;
        Copiar_transparente(e, origen, Pieza_de(id), 0, a.y_offset, ancho, a.alto);
        d.visible = true;
        borde_derecho = Restar_del_borde(borde_derecho, ancho);
    }
    return borde_derecho;
}

// The window title "Zarvel Preview" in the room between the start button and
// borde_derecho: as many of its letters as fit, vertically centred.
void Ajustar_titulo(Escena &e, const Modelo_skin &m, const Opciones &o, int16_t borde_derecho)
{
    if (!o.marcada(Opcion::opc_titulo) || !o.activa(Opcion::opc_titulo))
        return;
    const bool con_inicio =
        !m.slot(Clave_imagen::LOGO).isEmpty() && o.marcada(Opcion::opc_start) && o.activa(Opcion::opc_start);
    const int sangria = con_inicio ? e[Id_pieza::pic_start_t].width + 2 : 2;
    if (sangria >= borde_derecho)
        return;
    const int sitio = borde_derecho - sangria;
    const Fuente_skin &f = m.fuente_titulo;
    const QFont fuente = Fuente_de(f);
    Pieza &t = e[Id_pieza::lbl_titulo_n];
    // The label sizes itself while auto-size is on: grow the caption one
    // letter at a time and keep the longest that fits the room.
    e.Poner_autosize(Id_pieza::lbl_titulo_n, false);
    t.width = 1;
    t.height = 1;
    t.caption.clear();
    t.fuente = fuente;
    t.color = Color_de_texto(f.color);
    e.Poner_autosize(Id_pieza::lbl_titulo_n, true);
    const QString titulo = QStringLiteral("Zarvel Preview");
    for (int n = 1; n <= titulo.size(); ++n) {
        e.Poner_caption(Id_pieza::lbl_titulo_n, titulo.left(n));
        if (t.width > sitio) {
            e.Poner_caption(Id_pieza::lbl_titulo_n, titulo.left(n - 1));
            break;
        }
    }
    // Switching auto-size off and on again once more gives the height of one
    // line of the font even when no letter fitted; then the label is fixed to
    // the whole room so it starts at the room's left edge.
    e.Poner_autosize(Id_pieza::lbl_titulo_n, false);
    t.width = 1;
    e.Poner_autosize(Id_pieza::lbl_titulo_n, true);
    const int h = t.height;
    e.Poner_autosize(Id_pieza::lbl_titulo_n, false);
    t.height = h;
    t.width = sitio;
    t.left = MARCO_IZQUIERDA + 1 + sangria;
    t.top = MARCO_ARRIBA + 1 + (26 - h) / 2.0;
    t.visible = true;
    if (f.sombra) {
        Pieza &s = e[Id_pieza::lbl_titulo_s];
        e.Poner_autosize(Id_pieza::lbl_titulo_s, false);
        s.width = sitio;
        s.height = h;
        s.caption = t.caption;
        s.fuente = fuente;
        s.color = qRgb(0, 0, 0);
        s.top = t.top + 1;
        s.left = t.left + 1;
        s.visible = true;
    }
}

}  // namespace

void Ocultar_piezas_de_skin(Escena &e)
{
    for (Id_pieza p : {Id_pieza::pic_background, Id_pieza::pic_start_t, Id_pieza::pic_close_t, Id_pieza::pic_home_t,
                       Id_pieza::pic_volumen_t, Id_pieza::pic_notify_t, Id_pieza::pic_conexion_t,
                       Id_pieza::pic_bateria_t, Id_pieza::pic_menu_t, Id_pieza::pic_custom1_t, Id_pieza::pic_custom2_t,
                       Id_pieza::pic_menubar, Id_pieza::lbl_titulo_n, Id_pieza::lbl_titulo_s, Id_pieza::lbl_new,
                       Id_pieza::lbl_hora_n, Id_pieza::lbl_hora_s})
        e[p].visible = false;
}

int16_t Componer_pantalla(Escena &e, const Modelo_skin &m, const Opciones &o, const QDateTime &ahora)
{
    // Every composition starts from nothing of the taskbar shown.
    for (Id_pieza p : {Id_pieza::pic_start_t, Id_pieza::pic_notify_t, Id_pieza::pic_conexion_t, Id_pieza::pic_custom1_t,
                       Id_pieza::pic_custom2_t, Id_pieza::pic_bateria_t, Id_pieza::pic_volumen_t, Id_pieza::pic_menu_t,
                       Id_pieza::pic_home_t, Id_pieza::pic_close_t, Id_pieza::lbl_titulo_n, Id_pieza::lbl_titulo_s,
                       Id_pieza::lbl_hora_n, Id_pieza::lbl_hora_s})
        e[p].visible = false;
    Mostrar_banda(e[Id_pieza::pic_background], m, Clave_imagen::TASKBAR, MARCO_ARRIBA + 1);
    Mostrar_banda(e[Id_pieza::pic_menubar], m, Clave_imagen::MENUBAR, MARCO_ARRIBA + MARCO_ALTO - 27);
    Colocar_inicio(e, m, o);
    Colocar_pic_fondo(e);
    Colocar_nuevo(e);
    const int16_t borde_derecho = Colocar_elementos_derecha(e, m, o, ahora);
    Ajustar_titulo(e, m, o, borde_derecho);
    return borde_derecho;
}

}  // namespace zarvel
