#include "diferencia.h"

#include "Trabajo_con_paths.h"
#include "acceso.h"
#include "disposicion.h"
#include "lineas.h"
#include "skin/revision.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace zarvel {

namespace {

// Each piece of the layout with the keys that fill it, the first the one a
// change is told at; right-hand pieces are placed from the right edge leftwards.
struct Pieza_con_claves {
    Id_pieza id;
    std::initializer_list<const char *> claves;
    bool derecha;
};
const Pieza_con_claves PIEZAS[] = {
    {Id_pieza::pic_fondo, {"TODAYTHEME"}, false},
    {Id_pieza::pic_menubar, {"MENUBAR"}, false},
    {Id_pieza::pic_background, {"BGMODE", "TASKBAR", "SOLIDCOLOR", "LEFTGRAD", "RIGHTGRAD"}, false},
    {Id_pieza::lbl_hora_s, {"CLOCKFONT", "SMALLCLOCKFONT"}, true},
    {Id_pieza::lbl_hora_n, {"CLOCKFONT", "SMALLCLOCKFONT"}, true},
    {Id_pieza::lbl_titulo_s, {"TITLEFONT"}, false},
    {Id_pieza::lbl_titulo_n, {"TITLEFONT"}, false},
    {Id_pieza::lbl_new, {}, false},
    {Id_pieza::pic_start_t, {"LOGO"}, false},
    {Id_pieza::pic_notify_t, {"NOTIFICATION"}, true},
    {Id_pieza::pic_conexion_t, {"CONNECTED", "DISCONNECTED"}, true},
    {Id_pieza::pic_custom1_t, {"CUSTOM1"}, true},
    {Id_pieza::pic_custom2_t, {"CUSTOM2"}, true},
    {Id_pieza::pic_bateria_t, {"BATTERY/MEMORY", "CUSTOMBATTERYCOLOR"}, true},
    {Id_pieza::pic_volumen_t, {"VOLUMEON", "VOLUMEOFF"}, true},
    {Id_pieza::pic_menu_t, {"MENU"}, true},
    {Id_pieza::pic_home_t, {"HOME"}, true},
    {Id_pieza::pic_close_t, {"CLOSE", "TAPHOLDCLOSE", "OK", "TAPHOLDOK"}, true},
};

// The image key of a name as written, or -1.
int Indice_de_imagen(QLatin1String clave)
{
    for (int i = 0; i < NUM_CLAVES_IMAGEN; ++i)
        if (clave == QLatin1String(Nombre_clave_imagen(Clave_imagen(i))))
            return i;
    return -1;
}

// The line of B's entry of a key (0: none), by its name as written.
int Linea_de(const Carga &b, QLatin1String clave)
{
    if (const int i = Indice_de_imagen(clave); i >= 0)
        return b.diagnostico.linea_de_imagen[size_t(i)];
    for (int i = 0; i < NUM_CLAVES_TEXTO; ++i)
        if (clave == QLatin1String(Nombre_clave_texto(Clave_texto(i))))
            return b.diagnostico.linea_de_texto[size_t(i)];
    return 0;
}

// The first of the keys B gives, and its line.
std::pair<QString, int> Clave_de(const Carga &b, const Pieza_con_claves &p)
{
    for (const char *c : p.claves)
        if (const int linea = Linea_de(b, QLatin1String(c)))
            return {QLatin1String(c), linea};
    return {p.claves.size() ? QLatin1String(*p.claves.begin()) : QString(), 0};
}

// A piece cut from its keys' bitmaps over the taskbar is the same when
// those bitmaps are, pixel for pixel, whatever their paths or the band
// behind them (a band's change is told on its own); any other piece, by
// what it shows.
bool Mismos_pixeles(const Pieza_con_claves &p, const Carga &a, const Carga &b)
{
    bool con_bitmap = false;
    if (p.id != Id_pieza::pic_background && p.id != Id_pieza::pic_menubar)
        for (const char *c : p.claves)
            if (const int i = Indice_de_imagen(QLatin1String(c)); i >= 0) {
                con_bitmap = true;
                if (a.modelo.imagenes[size_t(i)] != b.modelo.imagenes[size_t(i)])
                    return false;
            }
    const Pieza &x = a.escena[p.id], &y = b.escena[p.id];
    return (con_bitmap || x.imagen == y.imagen) && x.caption == y.caption && x.fuente == y.fuente && x.color == y.color;
}

// Whether a piece that kept its place shows the same pixels in both.
using Mismos = std::function<bool(const Pieza_con_claves &)>;

// The same from the two screens alone, for an earlier gallery's card: its
// layout and its picture are all it kept, no bitmaps. What a piece shows is
// its place less what the pieces above it cover in either load: a title
// drawn over the band is the title's change, not the band's.
bool Mismo_recorte(const Pieza_con_claves &p, const Carga &a, const Carga &b, const QImage &x, const QImage &y)
{
    if (a.escena[p.id].caption != b.escena[p.id].caption)
        return false;
    const QPoint origen = Escena::interior().topLeft();
    QRegion zona = QRegion(a.escena[p.id].rect().toAlignedRect().translated(-origen)).intersected(x.rect());
    for (int i = int(p.id) + 1; i < NUM_PIEZAS; ++i)
        for (const Carga *c : {&a, &b})
            if (const Pieza &encima = c->escena[Id_pieza(i)]; encima.visible)
                zona -= encima.rect().toAlignedRect().translated(-origen);
    for (const QRect &r : zona)
        for (int fila = r.top(); fila <= r.bottom(); ++fila)
            if (std::memcmp(x.constScanLine(fila) + r.left() * sizeof(QRgb), y.constScanLine(fila) + r.left() * sizeof(QRgb),
                            size_t(r.width()) * sizeof(QRgb)))
                return false;
    return true;
}

QString Nombre(const Pieza_con_claves &p, const QString &clave)
{
    const QString pieza = QLatin1String(Escena::nombre(p.id));
    return clave.isEmpty() ? pieza : QStringLiteral("%1 (%2)").arg(clave, pieza);
}

QString Px(double d) { return QString::number(std::abs(d)); }

// What became of one piece, or empty when nothing.
QString Cambio_de_pieza(const Pieza_con_claves &pieza, const Carga &ca, const Carga &cb, const Mismos &mismos)
{
    const Pieza &a = ca.escena[pieza.id], &b = cb.escena[pieza.id];
    const double x = b.left - a.left, y = b.top - a.top;
    const int w = b.width - a.width, h = b.height - a.height;
    const QPointF origen = Escena::interior().topLeft();
    if (!a.visible && b.visible)
        return QStringLiteral("appeared at %1, %2, %3 x %4")
            .arg(b.left - origen.x())
            .arg(b.top - origen.y())
            .arg(b.width)
            .arg(b.height);
    if (a.visible && !b.visible)
        return QStringLiteral("disappeared");
    if (!a.visible)
        return {};
    QStringList partes;
    const auto tamanos = [&] {
        return QStringLiteral("%1 x %2, was %3 x %4").arg(b.width).arg(b.height).arg(a.width).arg(a.height);
    };
    if (h != 0)
        partes << QStringLiteral("was resized: ") + tamanos();
    else if (w != 0)
        partes << QStringLiteral("is %1 px %2: ").arg(std::abs(w)).arg(QLatin1String(w > 0 ? "wider" : "narrower"))
                + tamanos();
    if (x)
        partes << QStringLiteral("moved %1 px %2").arg(Px(x), QLatin1String(x < 0 ? "left" : "right"));
    if (y)
        partes << QStringLiteral("moved %1 px %2").arg(Px(y), QLatin1String(y < 0 ? "up" : "down"));
    if (partes.isEmpty() && !mismos(pieza))
        partes << QStringLiteral("kept its place with other pixels");
    return partes.join(QStringLiteral("; "));
}

// The pieces, in piece order. A right-hand piece of the same size and
// pixels that moved left by exactly what the pieces to its right grew is
// told on the line of the nearest of them that changed width.
void Diferenciar_piezas(const Carga &a, const Carga &b, const Mismos &mismos, QVector<Cambio> &cambios)
{
    const size_t n = std::size(PIEZAS);
    std::vector<int> de_pieza(n, -1);  // its change's index in propios
    QVector<Cambio> propios;
    for (size_t i = 0; i < n; ++i) {
        const QString que = Cambio_de_pieza(PIEZAS[i], a, b, mismos);
        if (que.isEmpty())
            continue;
        const auto [clave, linea] = Clave_de(b, PIEZAS[i]);
        de_pieza[i] = int(propios.size());
        propios.append({linea, QLatin1String(Escena::nombre(PIEZAS[i].id)), clave,
                        Nombre(PIEZAS[i], clave) + QLatin1Char(' ') + que, {}});
    }
    // Right to left, as A's were placed (a piece only B shows, where B has it).
    std::vector<size_t> derecha;
    for (size_t i = 0; i < n; ++i)
        if (PIEZAS[i].derecha && (a.escena[PIEZAS[i].id].visible || b.escena[PIEZAS[i].id].visible))
            derecha.push_back(i);
    const auto borde = [&](size_t i) {
        const Pieza &p = a.escena[PIEZAS[i].id].visible ? a.escena[PIEZAS[i].id] : b.escena[PIEZAS[i].id];
        return p.left + p.width;
    };
    std::stable_sort(derecha.begin(), derecha.end(), [&](size_t x, size_t y) { return borde(x) > borde(y); });
    std::vector<bool> llevada(size_t(propios.size()), false);
    double crecido = 0;
    int causa = -1;
    for (size_t i : derecha) {
        const Pieza &pa = a.escena[PIEZAS[i].id], &pb = b.escena[PIEZAS[i].id];
        const int ancho = (pb.visible ? pb.width : 0) - (pa.visible ? pa.width : 0);
        if (causa >= 0 && de_pieza[i] >= 0 && pa.visible && pb.visible && ancho == 0 && pa.height == pb.height
            && pa.top == pb.top && crecido != 0 && pb.left - pa.left == -crecido && mismos(PIEZAS[i])) {
            const auto [clave, linea] = Clave_de(b, PIEZAS[i]);
            propios[causa].arrastradas << QStringLiteral("%1 %2 px %3")
                                              .arg(Nombre(PIEZAS[i], clave), Px(crecido),
                                                   QLatin1String(crecido > 0 ? "left" : "right"));
            llevada[size_t(de_pieza[i])] = true;
        }
        if (ancho != 0 && de_pieza[i] >= 0) {
            crecido += ancho;
            causa = de_pieza[i];
        }
    }
    for (qsizetype i = 0; i < propios.size(); ++i) {
        if (llevada[size_t(i)])
            continue;
        Cambio c = propios[i];
        if (!c.arrastradas.isEmpty())
            c.mensaje += QStringLiteral("; moved with it: ") + c.arrastradas.join(QStringLiteral(", "));
        cambios.append(c);
    }
}

// A bitmap that is there in both skins and neither could read tells
// nothing of its pixels: two of them are never taken for the same.
void Sin_comparar(const Carga &a, const Carga &b, QVector<Cambio> &cambios)
{
    const auto ilegible = [](const Imagen_fallida &i) { return !i.falta; };
    for (const Imagen_fallida &y : b.diagnostico.imagenes)
        if (ilegible(y) && std::any_of(a.diagnostico.imagenes.cbegin(), a.diagnostico.imagenes.cend(),
                                       [&](const Imagen_fallida &x) { return x.clave == y.clave && ilegible(x); }))
            cambios.append({y.linea, QString(), y.clave,
                            QStringLiteral("%1: neither bitmap could be read: they could not be compared").arg(y.clave),
                            {}});
}

QString Hex(Color_skin c) { return QStringLiteral("%1").arg(uint32_t(c) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(); }
QString Si_no(bool v) { return QLatin1String(v ? "true" : "false"); }
QString Numero(int16_t n) { return QString::number(n); }
QString Tal_cual(const QString &s) { return s; }

void Cambiar(const Carga &b, QVector<Cambio> &cambios, const char *clave, const QString &que, const QString &antes,
             const QString &despues)
{
    if (antes == despues)
        return;
    const QString k = QLatin1String(clave);
    cambios.append({Linea_de(b, QLatin1String(clave)), QString(), k,
                    QStringLiteral("%1%2 %3 \u2192 %4")
                        .arg(k, que.isEmpty() ? QString() : QLatin1Char(' ') + que,
                             antes.isEmpty() ? QStringLiteral("(none)") : antes,
                             despues.isEmpty() ? QStringLiteral("(none)") : despues),
                    {}});
}

// Values are written out only when they differ: most of a review's values
// do not, and a diff is meant to cost little beyond drawing the two screens.
template <class T, class Texto>
void Cambiar_si(const Carga &b, QVector<Cambio> &cambios, const char *clave, const char *que, const T &x, const T &y,
                Texto texto)
{
    if (!(x == y))
        Cambiar(b, cambios, clave, QLatin1String(que), texto(x), texto(y));
}

void Diferenciar_fuente(const Carga &b, QVector<Cambio> &cambios, const char *clave, const Fuente_skin &x,
                        const Fuente_skin &y)
{
    if (x == y)
        return;
    Cambiar_si(b, cambios, clave, "name", x.nombre, y.nombre, Tal_cual);
    Cambiar_si(b, cambios, clave, "size", x.tamano, y.tamano, Numero);
    Cambiar_si(b, cambios, clave, "colour", x.color, y.color, Hex);
    Cambiar_si(b, cambios, clave, "bold", x.negrita, y.negrita, Si_no);
    Cambiar_si(b, cambios, clave, "italic", x.cursiva, y.cursiva, Si_no);
    Cambiar_si(b, cambios, clave, "shadow", x.sombra, y.sombra, Si_no);
}

// TODAYTHEME as written: its resolved path from its skin's folder, so the
// same value in two folders is no change.
QString Tema(const Carga &c, const QString &skin)
{
    const QString ruta = c.modelo.texto(Clave_texto::TODAYTHEME);
    return ruta.isEmpty() ? ruta : QDir(Carpeta_de_path(skin)).relativeFilePath(ruta);
}

QString Modo(const QString &bgmode) { return bgmode.trimmed().toUpper(); }

// What a layout records of the model: the three fonts and the two colour tables.
void Diferenciar_fuentes_y_colores(const Carga &a, const Carga &b, QVector<Cambio> &cambios)
{
    const Modelo_skin &x = a.modelo, &y = b.modelo;
    Diferenciar_fuente(b, cambios, "TITLEFONT", x.fuente_titulo, y.fuente_titulo);
    Diferenciar_fuente(b, cambios, "CLOCKFONT", x.fuente_reloj, y.fuente_reloj);
    Diferenciar_fuente(b, cambios, "SMALLCLOCKFONT", x.fuente_reloj_pequeno, y.fuente_reloj_pequeno);
    for (const auto &[que, p, q] : {std::tuple{"battery colours", &x.colores_bateria, &y.colores_bateria},
                                    std::tuple{"memory colours", &x.colores_memoria, &y.colores_memoria}}) {
        int distintos = 0;
        for (size_t i = 0; i < p->size(); ++i)
            distintos += (*p)[i] != (*q)[i];
        if (distintos)
            cambios.append({Linea_de(b, QLatin1String("CUSTOMBATTERYCOLOR")), QString(),
                            QStringLiteral("CUSTOMBATTERYCOLOR"),
                            QStringLiteral("%1: %2 of 11 changed").arg(QLatin1String(que)).arg(distintos), {}});
    }
}

void Diferenciar_modelo(const Carga &a, const QString &skin_a, const Carga &b, const QString &skin_b,
                        QVector<Cambio> &cambios)
{
    const Modelo_skin &x = a.modelo, &y = b.modelo;
    Diferenciar_fuentes_y_colores(a, b, cambios);
    Cambiar_si(b, cambios, "SOLIDCOLOR", "", x.color_solido, y.color_solido, Hex);
    Cambiar_si(b, cambios, "LEFTGRAD", "", x.color_degradado_izquierdo, y.color_degradado_izquierdo, Hex);
    Cambiar_si(b, cambios, "RIGHTGRAD", "", x.color_degradado_derecho, y.color_degradado_derecho, Hex);
    // " solid" and "SOLID" name one mode: Cambiar compares them as read.
    Cambiar_si(b, cambios, "BGMODE", "", x.texto(Clave_texto::BGMODE), y.texto(Clave_texto::BGMODE), Modo);
    // The same resolved path from the same folder is the same value.
    if (x.texto(Clave_texto::TODAYTHEME) != y.texto(Clave_texto::TODAYTHEME)
        || Carpeta_de_path(skin_a) != Carpeta_de_path(skin_b))
        Cambiar(b, cambios, "TODAYTHEME", QString(), Tema(a, skin_a), Tema(b, skin_b));
}

// The changed pixels of the two screens, and their 8-connected regions. The
// screens are told apart by memcmp, at memory speed, a whole screen first
// and then its rows; only the changed pixels are visited after that, and
// the marks are made only when there is a change.
void Diferenciar_pixeles(Diferencia &d)
{
    const QImage &x = d.pantalla_a, &y = d.pantalla_b;
    const int w = x.width(), h = x.height();
    const size_t fila_bytes = size_t(w) * sizeof(QRgb);
    if (x.bytesPerLine() == qsizetype(fila_bytes) && y.bytesPerLine() == qsizetype(fila_bytes)
        && std::memcmp(x.constBits(), y.constBits(), fila_bytes * size_t(h)) == 0)
        return;
    struct Punto {
        int x, y;
    };
    std::vector<Punto> cambiados;
    for (int fila = 0; fila < h; ++fila) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(fila));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(fila));
        if (std::memcmp(p, q, fila_bytes) == 0)
            continue;
        for (int col = 0; col < w; ++col)
            if ((p[col] ^ q[col]) & 0xFFFFFF)
                cambiados.push_back({col, fila});
    }
    d.pixeles = int(cambiados.size());
    if (cambiados.empty())
        return;
    // The marks cover only the box of what changed: a review's change is
    // small, and a screen-sized buffer made for each diff was most of its cost.
    int x0 = w, x1 = -1, y0 = cambiados.front().y, y1 = cambiados.back().y;
    for (const Punto &c : cambiados)
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    d.zona_marcada = QRect(QPoint(x0, y0), QPoint(x1, y1));
    d.marcadas = QImage(d.zona_marcada.size(), QImage::Format_Grayscale8);
    d.marcadas.fill(0);
    uchar *const bits = d.marcadas.bits();
    const qsizetype linea = d.marcadas.bytesPerLine();
    const auto marca = [&](int px, int py) -> uchar & { return bits[qsizetype(py - y0) * linea + (px - x0)]; };
    for (const Punto &c : cambiados)
        marca(c.x, c.y) = 255;
    // 128: already in a region.
    std::vector<Punto> pila;
    for (const Punto &inicio : cambiados) {
        if (marca(inicio.x, inicio.y) != 255)
            continue;
        Region_cambiada r;
        int rx0 = inicio.x, rx1 = rx0, ry0 = inicio.y, ry1 = ry0;
        marca(rx0, ry0) = 128;
        pila.push_back(inicio);
        while (!pila.empty()) {
            const Punto j = pila.back();
            pila.pop_back();
            ++r.pixeles;
            rx0 = std::min(rx0, j.x), rx1 = std::max(rx1, j.x), ry0 = std::min(ry0, j.y), ry1 = std::max(ry1, j.y);
            for (int ny = std::max(j.y - 1, y0); ny <= std::min(j.y + 1, y1); ++ny)
                for (int nx = std::max(j.x - 1, x0); nx <= std::min(j.x + 1, x1); ++nx)
                    if (uchar &v = marca(nx, ny); v == 255) {
                        v = 128;
                        pila.push_back({nx, ny});
                    }
        }
        r.caja = QRect(QPoint(rx0, ry0), QPoint(rx1, ry1));
        d.regiones.append(r);
    }
    for (const Punto &c : cambiados)
        marca(c.x, c.y) = 255;
}

QString Caja(const QRect &r)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
}

}  // namespace

Diferencia Diferenciar(const Carga &a, const QString &skin_a, const Carga &b, const QString &skin_b)
{
    return Diferenciar(a, skin_a, a.escena.Renderizar_pantalla(1), b, skin_b, b.escena.Renderizar_pantalla(1));
}

Diferencia Diferenciar(const Carga &a, const QString &skin_a, const QImage &pantalla_a, const Carga &b,
                       const QString &skin_b, const QImage &pantalla_b)
{
    Diferencia d;
    d.pantalla_a = pantalla_a.convertToFormat(QImage::Format_RGB32);
    d.pantalla_b = pantalla_b.convertToFormat(QImage::Format_RGB32);
    Diferenciar_piezas(a, b, [&](const Pieza_con_claves &p) { return Mismos_pixeles(p, a, b); }, d.cambios);
    Sin_comparar(a, b, d.cambios);
    Diferenciar_modelo(a, skin_a, b, skin_b, d.cambios);
    Diferenciar_pixeles(d);
    return d;
}

Diferencia Diferenciar_con_base(const QJsonObject &disposicion_a, const QImage &pantalla_a, const Carga &b,
                                const QImage &pantalla_b)
{
    Diferencia d;
    d.pantalla_a = pantalla_a.convertToFormat(QImage::Format_RGB32);
    d.pantalla_b = pantalla_b.convertToFormat(QImage::Format_RGB32);
    if (const std::optional<Carga> a = Carga_de_disposicion(disposicion_a)) {
        Diferenciar_piezas(
            *a, b, [&](const Pieza_con_claves &p) { return Mismo_recorte(p, *a, b, d.pantalla_a, d.pantalla_b); },
            d.cambios);
        Diferenciar_fuentes_y_colores(*a, b, d.cambios);
    }
    Diferenciar_pixeles(d);
    return d;
}

QStringList Lineas_de_diferencia(const QString &skin_b, const Diferencia &d)
{
    QStringList r;
    for (const Cambio &c : d.cambios)
        r << Visible(QStringLiteral("%1: change: %2").arg(Lugar_de(skin_b, c.linea), c.mensaje));
    if (d.pixeles > 0) {
        QStringList cajas;
        for (const Region_cambiada &g : d.regiones)
            cajas << Caja(g.caja);
        r << Visible(QStringLiteral("%1: change: %2 pixel%3 changed in %4 region%5: %6")
                         .arg(skin_b)
                         .arg(d.pixeles)
                         .arg(QLatin1String(d.pixeles == 1 ? "" : "s"))
                         .arg(d.regiones.size())
                         .arg(QLatin1String(d.regiones.size() == 1 ? "" : "s"))
                         .arg(cajas.join(QStringLiteral("; "))));
    }
    return r;
}

QByteArray Diferencia_en_json(const QString &skin_a, const QString &skin_b, const Diferencia &d)
{
    QJsonArray cambios, regiones;
    const auto o_nulo = [](const QString &s) { return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); };
    for (const Cambio &c : d.cambios)
        cambios.append(QJsonObject{{QStringLiteral("line"), c.linea},
                                   {QStringLiteral("piece"), o_nulo(c.pieza)},
                                   {QStringLiteral("key"), o_nulo(c.clave)},
                                   {QStringLiteral("message"), c.mensaje},
                                   {QStringLiteral("moved_along"), QJsonArray::fromStringList(c.arrastradas)}});
    for (const Region_cambiada &g : d.regiones)
        regiones.append(QJsonObject{{QStringLiteral("left"), g.caja.left()},
                                    {QStringLiteral("top"), g.caja.top()},
                                    {QStringLiteral("width"), g.caja.width()},
                                    {QStringLiteral("height"), g.caja.height()},
                                    {QStringLiteral("pixels"), g.pixeles}});
    return QJsonDocument(QJsonObject{{QStringLiteral("a"), skin_a},
                                     {QStringLiteral("b"), skin_b},
                                     {QStringLiteral("changed"), d.hay()},
                                     {QStringLiteral("changes"), cambios},
                                     {QStringLiteral("pixels"), d.pixeles},
                                     {QStringLiteral("regions"), regiones}})
        .toJson(QJsonDocument::Compact);
}

namespace {
bool Marcada(const Diferencia &d, int x, int y)
{
    return d.zona_marcada.contains(x, y)
        && d.marcadas.constScanLine(y - d.zona_marcada.top())[x - d.zona_marcada.left()] != 0;
}
}  // namespace

QImage Imagen_de_diferencia(const Diferencia &d, int escala)
{
    const QImage &x = d.pantalla_a, &y = d.pantalla_b;
    QImage dif(x.size(), QImage::Format_RGB32);
    constexpr QRgb MARCA = qRgb(255, 0, 255), MARCO = qRgb(0, 200, 255);
    for (int fila = 0; fila < x.height(); ++fila) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(fila));
        auto *q = reinterpret_cast<QRgb *>(dif.scanLine(fila));
        for (int col = 0; col < x.width(); ++col) {
            const int gris = 128 + qGray(p[col]) / 4;  // dimmed: the marks stand out
            q[col] = Marcada(d, col, fila) ? MARCA : qRgb(gris, gris, gris);
        }
    }
    for (const Region_cambiada &g : d.regiones) {
        const QRect marco = g.caja.adjusted(-1, -1, 1, 1);
        for (int fila = marco.top(); fila <= marco.bottom(); ++fila)
            for (int col = marco.left(); col <= marco.right(); ++col) {
                const bool borde = fila == marco.top() || fila == marco.bottom() || col == marco.left()
                    || col == marco.right();
                if (borde && dif.rect().contains(col, fila) && !Marcada(d, col, fila))
                    reinterpret_cast<QRgb *>(dif.scanLine(fila))[col] = MARCO;
            }
    }
    QImage todo(3 * x.width(), x.height(), QImage::Format_RGB32);
    QPainter pintor(&todo);
    pintor.drawImage(0, 0, x);
    pintor.drawImage(x.width(), 0, y);
    pintor.drawImage(2 * x.width(), 0, dif);
    pintor.end();
    return escala == 1 ? todo : todo.scaled(todo.size() * escala, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace zarvel
