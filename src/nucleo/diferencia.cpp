#include "diferencia.h"

#include "Trabajo_con_paths.h"
#include "lineas.h"
#include "skin/revision.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <cmath>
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

QString Nombre(const Pieza_con_claves &p, const QString &clave)
{
    const QString pieza = QLatin1String(Escena::nombre(p.id));
    return clave.isEmpty() ? pieza : QStringLiteral("%1 (%2)").arg(clave, pieza);
}

QString Px(double d) { return QString::number(std::abs(d)); }

// What became of one piece, or empty when nothing.
QString Cambio_de_pieza(const Pieza_con_claves &pieza, const Carga &ca, const Carga &cb)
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
    const QString tamanos = QStringLiteral("%1 x %2, was %3 x %4").arg(b.width).arg(b.height).arg(a.width).arg(a.height);
    if (h != 0)
        partes << QStringLiteral("was resized: ") + tamanos;
    else if (w != 0)
        partes << QStringLiteral("is %1 px %2: ").arg(std::abs(w)).arg(QLatin1String(w > 0 ? "wider" : "narrower"))
                + tamanos;
    if (x)
        partes << QStringLiteral("moved %1 px %2").arg(Px(x), QLatin1String(x < 0 ? "left" : "right"));
    if (y)
        partes << QStringLiteral("moved %1 px %2").arg(Px(y), QLatin1String(y < 0 ? "up" : "down"));
    if (partes.isEmpty() && !Mismos_pixeles(pieza, ca, cb))
        partes << QStringLiteral("kept its place with other pixels");
    return partes.join(QStringLiteral("; "));
}

// The pieces, in piece order. A right-hand piece of the same size and
// pixels that moved left by exactly what the pieces to its right grew is
// told on the line of the nearest of them that changed width.
void Diferenciar_piezas(const Carga &a, const Carga &b, QVector<Cambio> &cambios)
{
    const size_t n = std::size(PIEZAS);
    std::vector<int> de_pieza(n, -1);  // its change's index in propios
    QVector<Cambio> propios;
    for (size_t i = 0; i < n; ++i) {
        const QString que = Cambio_de_pieza(PIEZAS[i], a, b);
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
            && pa.top == pb.top && crecido != 0 && pb.left - pa.left == -crecido && Mismos_pixeles(PIEZAS[i], a, b)) {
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

QString Hex(Color_skin c) { return QStringLiteral("%1").arg(uint32_t(c) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(); }
QString Si_no(bool v) { return QLatin1String(v ? "true" : "false"); }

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

void Diferenciar_fuente(const Carga &b, QVector<Cambio> &cambios, const char *clave, const Fuente_skin &x,
                        const Fuente_skin &y)
{
    Cambiar(b, cambios, clave, QStringLiteral("name"), x.nombre, y.nombre);
    Cambiar(b, cambios, clave, QStringLiteral("size"), QString::number(x.tamano), QString::number(y.tamano));
    Cambiar(b, cambios, clave, QStringLiteral("colour"), Hex(x.color), Hex(y.color));
    Cambiar(b, cambios, clave, QStringLiteral("bold"), Si_no(x.negrita), Si_no(y.negrita));
    Cambiar(b, cambios, clave, QStringLiteral("italic"), Si_no(x.cursiva), Si_no(y.cursiva));
    Cambiar(b, cambios, clave, QStringLiteral("shadow"), Si_no(x.sombra), Si_no(y.sombra));
}

// TODAYTHEME as written: its resolved path from its skin's folder, so the
// same value in two folders is no change.
QString Tema(const Carga &c, const QString &skin)
{
    const QString ruta = c.modelo.texto(Clave_texto::TODAYTHEME);
    return ruta.isEmpty() ? ruta : QDir(Carpeta_de_path(skin)).relativeFilePath(ruta);
}

void Diferenciar_modelo(const Carga &a, const QString &skin_a, const Carga &b, const QString &skin_b,
                        QVector<Cambio> &cambios)
{
    const Modelo_skin &x = a.modelo, &y = b.modelo;
    Diferenciar_fuente(b, cambios, "TITLEFONT", x.fuente_titulo, y.fuente_titulo);
    Diferenciar_fuente(b, cambios, "CLOCKFONT", x.fuente_reloj, y.fuente_reloj);
    Diferenciar_fuente(b, cambios, "SMALLCLOCKFONT", x.fuente_reloj_pequeno, y.fuente_reloj_pequeno);
    Cambiar(b, cambios, "SOLIDCOLOR", QString(), Hex(x.color_solido), Hex(y.color_solido));
    Cambiar(b, cambios, "LEFTGRAD", QString(), Hex(x.color_degradado_izquierdo), Hex(y.color_degradado_izquierdo));
    Cambiar(b, cambios, "RIGHTGRAD", QString(), Hex(x.color_degradado_derecho), Hex(y.color_degradado_derecho));
    Cambiar(b, cambios, "BGMODE", QString(), x.texto(Clave_texto::BGMODE).trimmed().toUpper(),
            y.texto(Clave_texto::BGMODE).trimmed().toUpper());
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
    Cambiar(b, cambios, "TODAYTHEME", QString(), Tema(a, skin_a), Tema(b, skin_b));
}

// The changed pixels of the two screens, and their 8-connected regions. A
// row the two share is told by memcmp, at memory speed; only the changed
// pixels are visited after that.
void Diferenciar_pixeles(Diferencia &d)
{
    const QImage &x = d.pantalla_a, &y = d.pantalla_b;
    const int w = x.width(), h = x.height();
    d.marcadas = QImage(w, h, QImage::Format_Grayscale8);
    d.marcadas.fill(0);
    std::vector<int> cambiados;
    for (int fila = 0; fila < h; ++fila) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(fila));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(fila));
        if (std::memcmp(p, q, size_t(w) * sizeof(QRgb)) == 0)
            continue;
        uchar *m = d.marcadas.scanLine(fila);
        for (int col = 0; col < w; ++col)
            if ((p[col] ^ q[col]) & 0xFFFFFF) {
                m[col] = 255;
                cambiados.push_back(fila * w + col);
            }
    }
    d.pixeles = int(cambiados.size());
    // 128: already in a region.
    uchar *const bits = d.marcadas.bits();
    const qsizetype linea = d.marcadas.bytesPerLine();
    std::vector<int> pila;
    for (const int inicio : cambiados) {
        if (bits[qsizetype(inicio / w) * linea + inicio % w] != 255)
            continue;
        Region_cambiada r;
        int x0 = inicio % w, x1 = x0, y0 = inicio / w, y1 = y0;
        bits[qsizetype(y0) * linea + x0] = 128;
        pila.push_back(inicio);
        while (!pila.empty()) {
            const int j = pila.back();
            pila.pop_back();
            ++r.pixeles;
            const int px = j % w, py = j / w;
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
            for (int ny = std::max(py - 1, 0); ny <= std::min(py + 1, h - 1); ++ny)
                for (int nx = std::max(px - 1, 0); nx <= std::min(px + 1, w - 1); ++nx)
                    if (uchar &v = bits[qsizetype(ny) * linea + nx]; v == 255) {
                        v = 128;
                        pila.push_back(ny * w + nx);
                    }
        }
        r.caja = QRect(QPoint(x0, y0), QPoint(x1, y1));
        d.regiones.append(r);
    }
    for (const int i : cambiados)
        bits[qsizetype(i / w) * linea + i % w] = 255;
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
    Diferenciar_piezas(a, b, d.cambios);
    Diferenciar_modelo(a, skin_a, b, skin_b, d.cambios);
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

QImage Imagen_de_diferencia(const Diferencia &d, int escala)
{
    const QImage &x = d.pantalla_a, &y = d.pantalla_b;
    QImage dif(x.size(), QImage::Format_RGB32);
    constexpr QRgb MARCA = qRgb(255, 0, 255), MARCO = qRgb(0, 200, 255);
    for (int fila = 0; fila < x.height(); ++fila) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(fila));
        auto *q = reinterpret_cast<QRgb *>(dif.scanLine(fila));
        const uchar *m = d.marcadas.constScanLine(fila);
        for (int col = 0; col < x.width(); ++col) {
            const int gris = 128 + qGray(p[col]) / 4;  // dimmed: the marks stand out
            q[col] = m[col] ? MARCA : qRgb(gris, gris, gris);
        }
    }
    for (const Region_cambiada &g : d.regiones) {
        const QRect marco = g.caja.adjusted(-1, -1, 1, 1);
        for (int fila = marco.top(); fila <= marco.bottom(); ++fila)
            for (int col = marco.left(); col <= marco.right(); ++col) {
                const bool borde = fila == marco.top() || fila == marco.bottom() || col == marco.left()
                    || col == marco.right();
                if (borde && dif.rect().contains(col, fila) && !d.marcadas.constScanLine(fila)[col])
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
