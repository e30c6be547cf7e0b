#include "composicion.h"
#include "presentacion/fuentes.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int T = 200, L = 16, H = 322;  // pantallappc as designed; it never moves

struct Ajuste_vertical {
    int alto, top, y_offset;
};

// The middle 26 rows of a tall bitmap, or a short one centred on the band.
Ajuste_vertical Ajustar_a_la_banda(int h)
{
    if (h > 26)
        return {26, T + 1, (h - 26) / 2};
    return {h, T + 1 + (26 - h) / 2, 0};
}

// borde_derecho is 16-bit: a clock wider than that range leaves the room at
// its lowest, never wraps it round to a positive one.
int16_t Restar_del_borde(int16_t borde, int ancho)
{
    return static_cast<int16_t>(std::clamp<int>(borde - ancho, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
}

QRgb Color_de_texto(Color_skin c) { return Qrgb_de_color(Color_de_skin(c)); }

QFont Fuente_de(const Fuente_skin &f)
{
    return Fuente_en_puntos(Familia_o_arial(f.nombre), f.tamano, f.negrita, f.cursiva);
}

const QImage &Origen_de(const Modelo_skin &m, int id)
{
    using C = Clave_imagen;
    static const QImage vacia;
    switch (id) {
    case 1: return m.imagen(C::NOTIFICATION);
    case 2: return m.imagen(m.estado_conexion == 0 ? C::CONNECTED : C::DISCONNECTED);
    case 3: return m.imagen(C::CUSTOM1);
    case 4: return m.imagen(C::CUSTOM2);
    case 5: return m.imagen(C::BATTERY_MEMORY);
    case 6: return m.imagen(m.estado_volumen == 0 ? C::VOLUMEON : C::VOLUMEOFF);
    case 7: return m.imagen(C::MENU);
    case 8: return m.imagen(C::HOME);
    case 10:
        switch (m.estado_cerrar) {
        case 0: return m.imagen(C::CLOSE);
        case 1: return m.imagen(C::TAPHOLDCLOSE);
        case 2: return m.imagen(C::OK);
        case 3: return m.imagen(C::TAPHOLDOK);
        default: return m.pic_close_invisible_n;
        }
    default: return vacia;
    }
}

Pz Pieza_de(int id)
{
    constexpr Pz piezas[11] = {Pz::pic_close_t, Pz::pic_notify_t, Pz::pic_conexion_t, Pz::pic_custom1_t,
                               Pz::pic_custom2_t, Pz::pic_bateria_t, Pz::pic_volumen_t, Pz::pic_menu_t,
                               Pz::pic_home_t, Pz::lbl_hora_n, Pz::pic_close_t};
    return piezas[id];
}

Op Casilla_de(int id)
{
    constexpr Op casillas[9] = {Op::opc_reloj, Op::opc_notify, Op::opc_conexion, Op::opc_custom1,
                                Op::opc_custom2, Op::opc_bateria, Op::opc_volumen, Op::opc_menu, Op::opc_home};
    return casillas[id];
}

bool Dibujado(const Modelo_skin &m, const Opciones &o, int id)
{
    if (id == 9)
        return o.marcada(Op::opc_reloj) && o.activa(Op::opc_reloj);
    if (id == 10)
        return !m.slot(Clave_imagen::CLOSE).isEmpty();
    return o.marcada(Casilla_de(id));
}

bool Tiene_campo(const QString &patron, QLatin1String letras)
{
    for (QChar c : patron)
        if (letras.contains(c))
            return true;
    return false;
}

// A label of the preview takes its font, colour and size as a window label would.
void Preparar_etiqueta(Escena &e, Pz p, const QFont &fuente, QRgb color)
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
    banda.left = L + 1;
    banda.top = top;
    banda.width = 240;
    banda.height = 26;
    banda.imagen = m.imagen(clave);
}

} // namespace

QImage Imagen_de_hoy()
{
    return QImage(QStringLiteral(":/zarvel/hoy.png")).convertToFormat(QImage::Format_RGB32);
}

void Colocar_pic_fondo(Escena &e)
{
    e[Pz::pic_fondo].left = L + 1;
    e[Pz::pic_fondo].top = T + 27;
}

QString Formatear_hora(const QTime &t, const QString &patron)
{
    if (patron.isEmpty())
        return QString();
    if (patron.size() > 64 || !Tiene_campo(patron, QLatin1String("hHmszaA")))
        return QStringLiteral("error");
    return t.toString(patron);
}

QString Formatear_fecha(const QDate &d, const QString &patron)
{
    if (patron.isEmpty())
        return QString();
    if (patron.size() > 64 || !Tiene_campo(patron, QLatin1String("dMy")))
        return QStringLiteral("error");
    return d.toString(patron);
}

void Copiar_transparente(Escena &e, const QImage &origen, Pz destino, int x_offset, int y_offset, int ancho,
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

void Poner_hora(Escena &e, const Opciones &o, const QDateTime &ahora)
{
    const QString hora = Formatear_hora(ahora.time(), o.formato_hora);
    const QString fecha = Formatear_fecha(ahora.date(), o.formato_fecha);
    QString texto;
    if (o.marcada(Op::opc_relojestandar)) {
        if (o.marcada(Op::opc_mostrarhora))
            texto += hora;
        if (o.marcada(Op::opc_mostrarfecha))
            texto += QLatin1Char(' ') + fecha;
        while (texto.startsWith(QLatin1Char(' ')))
            texto.remove(0, 1);
        while (texto.endsWith(QLatin1Char(' ')))
            texto.chop(1);
    } else {
        texto = fecha + QLatin1Char('\r') + hora;
    }
    e.Poner_caption(Pz::lbl_hora_n, texto);
    e.Poner_caption(Pz::lbl_hora_s, texto);
}

void Timer1_Timer(Escena &e, const Opciones &o, const QDateTime &ahora)
{
    if (e[Pz::lbl_hora_n].visible)
        Poner_hora(e, o, ahora);
}

void Dibujar_reloj(Escena &e, const Modelo_skin &m, const Opciones &o, const QDateTime &ahora,
                   int16_t &borde_derecho)
{
    const Fuente_skin &f = o.marcada(Op::opc_relojestandar) ? m.fuente_reloj : m.fuente_reloj_pequeno;
    for (Pz p : {Pz::lbl_hora_n, Pz::lbl_hora_s}) {
        e[p].visible = false;
        e.Poner_autosize(p, false);
    }
    Poner_hora(e, o, ahora);
    const QFont fuente = Fuente_de(f);
    Pieza &n = e[Pz::lbl_hora_n];
    Preparar_etiqueta(e, Pz::lbl_hora_n, fuente, Color_de_texto(f.color));
    if (!n.caption.isEmpty())
        e.Poner_autosize(Pz::lbl_hora_n, true);
    else
        n.width = 0;
    n.top = T + (26 - n.height) / 2.0;
    n.left = L + 1 + borde_derecho - n.width;
    n.visible = true;
    if (f.sombra) {
        Pieza &s = e[Pz::lbl_hora_s];
        Preparar_etiqueta(e, Pz::lbl_hora_s, fuente, qRgb(0, 0, 0));
        if (!s.caption.isEmpty())
            e.Poner_autosize(Pz::lbl_hora_s, true);
        else
            s.width = 0;
        s.top = n.top + 1;
        s.left = n.left + 1;
        s.visible = true;
    }
    borde_derecho = Restar_del_borde(borde_derecho, n.width + 1);
}

int16_t Dibujar_pantalla(Escena &e, const Modelo_skin &m, const Opciones &o, const QDateTime &ahora)
{
    using C = Clave_imagen;
    // 2. Start from nothing shown.
    for (Pz p : {Pz::pic_start_t, Pz::pic_notify_t, Pz::pic_conexion_t, Pz::pic_custom1_t, Pz::pic_custom2_t,
                 Pz::pic_bateria_t, Pz::pic_volumen_t, Pz::pic_menu_t, Pz::pic_home_t, Pz::pic_close_t,
                 Pz::lbl_titulo_n, Pz::lbl_titulo_s, Pz::lbl_hora_n, Pz::lbl_hora_s})
        e[p].visible = false;

    // 3, 4. Taskbar strip at the top, menu bar at the bottom of the inside.
    Mostrar_banda(e[Pz::pic_background], m, C::TASKBAR, T + 1);
    Mostrar_banda(e[Pz::pic_menubar], m, C::MENUBAR, T + H - 27);

    // 5. Start button.
    Pieza &inicio = e[Pz::pic_start_t];
    if (!m.slot(C::LOGO).isEmpty()) {
        const QImage &logo = m.imagen(C::LOGO);
        const Ajuste_vertical a = Ajustar_a_la_banda(logo.height());
        const int ancho = logo.width() > 240 ? 240 : logo.width();
        inicio.left = L + 1;
        inicio.top = a.top;
        Copiar_transparente(e, logo, Pz::pic_start_t, 0, a.y_offset, ancho, a.alto);
        if (o.marcada(Op::opc_start))
            inicio.visible = true;
    }

    // 6.
    Colocar_pic_fondo(e);

    // 7. The menu bar's "New" caption, drawn whether or not there is a menu bar.
    {
        Pieza &nuevo = e[Pz::lbl_new];
        nuevo.visible = false;
        e.Poner_autosize(Pz::lbl_new, false);
        nuevo.width = 1;
        nuevo.height = 1;
        nuevo.caption = QStringLiteral("New");
        nuevo.fuente = Fuente_en_puntos(Familia_o_arial(QStringLiteral("tahoma")), 8, true, false);
        nuevo.color = qRgb(0, 0, 0);
        e.Poner_autosize(Pz::lbl_new, true);
        nuevo.left = L + 4;
        nuevo.top = (T + H - 27) + (26 - nuevo.height) / 2.0;
        nuevo.visible = true;
    }

    // 8. Right-hand elements, from the last row of the list to the first.
    int16_t borde_derecho = 240;
    for (int fila = 9; fila >= 0; --fila) {
        const int id = o.orden[fila];
        if (id < 1 || id > 10)
            continue;
        if (!Dibujado(m, o, id)) {
            if (id == 9) {
                e[Pz::lbl_hora_n].visible = false;
                e[Pz::lbl_hora_s].visible = false;
            } else {
                e[Pieza_de(id)].visible = false;
            }
            continue;
        }
        if (id == 9) {
            Dibujar_reloj(e, m, o, ahora, borde_derecho);
            continue;
        }
        const Pz destino = Pieza_de(id);
        Pieza &d = e[destino];
        // Room gone below zero (a clock wider than what it had): later icons
        // stay hidden rather than getting a negative size.
        if (borde_derecho < 0) {
            d.visible = false;
            continue;
        }
        const QImage &origen = Origen_de(m, id);
        const Ajuste_vertical a = Ajustar_a_la_banda(origen.height());
        int ancho = origen.width();
        if (ancho > borde_derecho) {
            ancho = borde_derecho;
            d.left = L + 1;
        } else {
            d.left = L + 1 + borde_derecho - ancho;
        }
        d.top = a.top;
        Copiar_transparente(e, origen, destino, 0, a.y_offset, ancho, a.alto);
        d.visible = true;
        borde_derecho = Restar_del_borde(borde_derecho, ancho);
    }

    // 9. Window title in the room that is left.
    if (o.marcada(Op::opc_titulo) && o.activa(Op::opc_titulo)) {
        const bool con_inicio = !m.slot(C::LOGO).isEmpty() && o.marcada(Op::opc_start) && o.activa(Op::opc_start);
        const int sangria = con_inicio ? inicio.width + 2 : 2;
        if (sangria < borde_derecho) {
            const int sitio = borde_derecho - sangria;
            const Fuente_skin &f = m.fuente_titulo;
            const QFont fuente = Fuente_de(f);
            Pieza &t = e[Pz::lbl_titulo_n];
            e.Poner_autosize(Pz::lbl_titulo_n, false);
            t.width = 1;
            t.height = 1;
            t.caption.clear();
            t.fuente = fuente;
            t.color = Color_de_texto(f.color);
            e.Poner_autosize(Pz::lbl_titulo_n, true);
            const QString titulo = QStringLiteral("Zarvel Preview");
            for (int n = 1; n <= titulo.size(); ++n) {
                e.Poner_caption(Pz::lbl_titulo_n, titulo.left(n));
                if (t.width > sitio) {
                    e.Poner_caption(Pz::lbl_titulo_n, titulo.left(n - 1));
                    break;
                }
            }
            e.Poner_autosize(Pz::lbl_titulo_n, false);
            t.width = 1;
            e.Poner_autosize(Pz::lbl_titulo_n, true);
            const int h = t.height;
            e.Poner_autosize(Pz::lbl_titulo_n, false);
            t.height = h;
            t.width = sitio;
            t.left = L + 1 + sangria;
            t.top = T + 1 + (26 - h) / 2.0;
            t.visible = true;
            if (f.sombra) {
                Pieza &s = e[Pz::lbl_titulo_s];
                e.Poner_autosize(Pz::lbl_titulo_s, false);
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
    }
    return borde_derecho;
}
