#include "diferencia.h"

#include "Trabajo_con_paths.h"
#include "disposicion.h"
#include "lineas.h"
#include "skin/revision.h"
#include "presentacion/fuentes.h"
#include "vocabulario.h"

#include <QCryptographicHash>
#include <QFontMetrics>
#include <QHash>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstring>
#include <cmath>
#include <optional>
#include <vector>

namespace zarvel {

namespace {

using I = Clave_imagen;
using T = Clave_texto;

// A colour's low 24 bits as six hex digits: a skin colour (RRGGBB) or a
// platform colour (BBGGRR), as each is kept.
QString Hex(uint32_t c) { return QStringLiteral("%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(); }

// A bitmap's pixels as a digest: two bitmaps of the same pixels are the same
// value, whatever their files (a skin repackaged as a zip is no change).
QByteArray Huella(const QImage &imagen)
{
    // RGB32 keeps every pixel's alpha at FF, so its rows are its colours alone.
    const QImage rgb = imagen.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash h(QCryptographicHash::Sha1);
    const qint32 medidas[2] = {rgb.width(), rgb.height()};
    h.addData(QByteArrayView(reinterpret_cast<const char *>(medidas), sizeof medidas));
    const qsizetype fila = qsizetype(rgb.width()) * qsizetype(sizeof(QRgb));
    if (rgb.bytesPerLine() == fila)
        h.addData(QByteArrayView(reinterpret_cast<const char *>(rgb.constBits()), fila * rgb.height()));
    else
        for (int y = 0; y < rgb.height(); ++y)
            h.addData(QByteArrayView(reinterpret_cast<const char *>(rgb.constScanLine(y)), fila));
    return h.result().toHex().left(16);
}

// What pixeles holds besides a digest: a bitmap that could not be read or
// was not there, and one whose digest is still to be made from imagen.
constexpr char ILEGIBLE[] = "unreadable", FALTA[] = "missing", EN_IMAGEN[] = "=";

// Two bitmaps of a load at hand, by their pixels. QImage's own comparison
// visits every pixel even of one picture shared by both loads, most of a
// diff's cost (benchmark diferencia_vs_dos_renders): one shared picture is
// the same, and rows are told apart by memcmp before any pixel is masked.
bool Mismos_pixeles(const QImage &x, const QImage &y)
{
    if (x.cacheKey() == y.cacheKey())
        return true;
    if (x.size() != y.size() || x.format() != QImage::Format_RGB32 || y.format() != QImage::Format_RGB32)
        return x == y;
    const size_t fila = size_t(x.width()) * sizeof(QRgb);
    for (int f = 0; f < x.height(); ++f) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(f));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(f));
        if (std::memcmp(p, q, fila) != 0)
            for (int c = 0; c < x.width(); ++c)
                if ((p[c] ^ q[c]) & 0xFFFFFF)
                    return false;
    }
    return true;
}

QByteArray Huella_de(const Valor_de_clave &v) { return v.pixeles == EN_IMAGEN ? Huella(v.imagen) : v.pixeles; }

// A font record as read: name, size, colour and the three flags.
QString Fuente_leida(const Fuente_skin &f)
{
    return QStringLiteral("%1,%2,%3,%4%5%6")
        .arg(f.nombre)
        .arg(f.tamano)
        .arg(Hex(f.color))
        .arg(QLatin1String(f.negrita ? "B" : ""), QLatin1String(f.cursiva ? "I" : ""), QLatin1String(f.sombra ? "S" : ""));
}

// Two values of a key as read are the same: a font's family in any case.
bool Mismo_valor(int clave, const Valor_de_clave &x, const Valor_de_clave &y)
{
    if (Es_de_imagen(clave)) {
        // Two unreadable bitmaps are never taken for the same.
        if (x.pixeles == ILEGIBLE || y.pixeles == ILEGIBLE)
            return false;
        // A bitmap not drawn (TASKBAR but in FILE) is its value as written.
        if (x.pixeles.isEmpty() || y.pixeles.isEmpty())
            return x.valor == y.valor;
        if (!x.imagen.isNull() && !y.imagen.isNull())
            return Mismos_pixeles(x.imagen, y.imagen);
        return Huella_de(x) == Huella_de(y);
    }
    switch (Clave_texto(clave - NUM_CLAVES_IMAGEN)) {
    case T::TITLEFONT:
    case T::CLOCKFONT:
    case T::SMALLCLOCKFONT:
        // The family (before the first comma) in any case, the rest exactly.
        return x.valor.section(QLatin1Char(','), 0, 0).compare(y.valor.section(QLatin1Char(','), 0, 0), Qt::CaseInsensitive) == 0
            && x.valor.section(QLatin1Char(','), 1) == y.valor.section(QLatin1Char(','), 1);
    default: return x.valor == y.valor;
    }
}

QString O_ninguno(const QString &s) { return s.isEmpty() ? QStringLiteral("(none)") : s; }

// What became of a key's value, in words: "FFF2B2 → FF0000", "colour FFF2B2
// → FF0000", "taskbar.bmp", "home.bmp added".
QString Que_cambio(int clave, const Valor_de_clave &x, const Valor_de_clave &y)
{
    const QString flecha = QStringLiteral(" \u2192 ");
    if (!x.linea && y.linea)
        return QStringLiteral("%1 added").arg(O_ninguno(y.escrito));
    if (x.linea && !y.linea)
        return QStringLiteral("%1 removed").arg(O_ninguno(x.escrito));
    if (Es_de_imagen(clave)) {
        return x.escrito == y.escrito ? y.escrito : x.escrito + flecha + y.escrito;
    }
    switch (Clave_texto(clave - NUM_CLAVES_IMAGEN)) {
    case T::TITLEFONT:
    case T::CLOCKFONT:
    case T::SMALLCLOCKFONT: {
        const QStringList a = x.valor.split(QLatin1Char(',')), b = y.valor.split(QLatin1Char(','));
        QStringList partes;
        if (a.value(0).compare(b.value(0), Qt::CaseInsensitive) != 0)
            partes << QStringLiteral("name ") + O_ninguno(a.value(0)) + flecha + O_ninguno(b.value(0));
        for (const auto &[n, que] : {std::pair{1, "size"}, {2, "colour"}})
            if (a.value(n) != b.value(n))
                partes << QLatin1String(que) + QLatin1Char(' ') + a.value(n) + flecha + b.value(n);
        for (const auto &[letra, que] : {std::pair{'B', "bold"}, {'I', "italic"}, {'S', "shadow"}}) {
            const bool antes = a.value(3).contains(QLatin1Char(letra)), ahora = b.value(3).contains(QLatin1Char(letra));
            if (antes != ahora)
                partes << QStringLiteral("%1 %2%3%4")
                              .arg(QLatin1String(que), QLatin1String(antes ? "true" : "false"), flecha,
                                   QLatin1String(ahora ? "true" : "false"));
        }
        return partes.join(QStringLiteral(", "));
    }
    case T::CUSTOMBATTERYCOLOR: {
        // Written value, then the battery and memory tables.
        const QStringList a = x.valor.split(QLatin1Char('|')), b = y.valor.split(QLatin1Char('|'));
        QStringList partes;
        if (a.value(0) != b.value(0))
            partes << O_ninguno(a.value(0)) + flecha + O_ninguno(b.value(0));
        for (const auto &[n, que] : {std::pair{1, "battery colours"}, {2, "memory colours"}}) {
            const QStringList p = a.value(n).split(QLatin1Char(' ')), q = b.value(n).split(QLatin1Char(' '));
            int distintos = 0;
            for (qsizetype k = 0; k < std::max(p.size(), q.size()); ++k)
                distintos += p.value(k) != q.value(k);
            if (distintos)
                partes << QStringLiteral("%1: %2 of 11 changed").arg(QLatin1String(que)).arg(distintos);
        }
        return partes.join(QStringLiteral(", "));
    }
    default: return O_ninguno(x.valor) + flecha + O_ninguno(y.valor);
    }
}

// Each key's value as its line in effect wrote it, read from the skin's
// bytes the first time one is asked: most diffs never ask.
class Escritos {
public:
    explicit Escritos(const Carga &c) : c_(c) {}
    const QString &de(int linea) const
    {
        if (!leidos_) {
            leidos_ = true;
            if (!c_.diagnostico.utf16)
                Leer_lineas(c_.diagnostico.bytes, [this](const Campo &, const Campo &valor, int l) {
                    por_linea_.insert(l, valor.texto().trimmed());
                    return true;
                });
        }
        static const QString ninguno;
        const auto it = por_linea_.constFind(linea);
        return it == por_linea_.constEnd() ? ninguno : *it;
    }

private:
    const Carga &c_;
    mutable bool leidos_ = false;
    mutable QHash<int, QString> por_linea_;
};

// Each key's line in effect (0: none), the failures read once.
using Lineas_de_claves = std::array<int, NUM_CLAVES>;
Lineas_de_claves Lineas_en_efecto(const Diagnostico_skin &d)
{
    Lineas_de_claves l{};
    std::copy(d.linea_de_imagen.begin(), d.linea_de_imagen.end(), l.begin());
    std::copy(d.linea_de_texto.begin(), d.linea_de_texto.end(), l.begin() + NUM_CLAVES_IMAGEN);
    // A bitmap that did not load has no line in effect: its entry is the failure's.
    for (const Imagen_fallida &f : d.imagenes)
        for (int k = 0; k < NUM_CLAVES_IMAGEN; ++k)
            if (f.clave == Nombre_de_clave(k))
                l[size_t(k)] = std::max(l[size_t(k)], f.linea);
    return l;
}

QString Modo_de(const Modelo_skin &m) { return m.texto(T::BGMODE).trimmed().toUpper(); }

// TODAYTHEME as written: its resolved path from its skin's folder, so the
// same value in two folders is no change.
QString Tema(const Carga &c, const QString &skin)
{
    const QString ruta = c.modelo.texto(Clave_texto::TODAYTHEME);
    return ruta.isEmpty() ? ruta : QDir(Carpeta_de_path(skin)).relativeFilePath(ruta);
}

// One key's value in a load, as Valor_de_clave says; linea is its line in effect.
Valor_de_clave Valor_de(const Carga &c, const QString &skin, int k, int linea, const Escritos &escritos)
{
    const Diagnostico_skin &d = c.diagnostico;
    const Modelo_skin &m = c.modelo;
    Valor_de_clave x;
    x.linea = linea;
    if (x.linea)
        x.escrito = escritos.de(x.linea);
    if (Es_de_imagen(k)) {
        x.valor = x.escrito;
        // The strip's key holds the strip itself unless its mode is FILE.
        if (!x.linea || (k == Indice_de_clave(I::TASKBAR) && Modo_de(m) != QLatin1String("FILE")))
            return x;
        const bool ilegible = std::any_of(d.imagenes.cbegin(), d.imagenes.cend(),
                                          [&](const Imagen_fallida &f) { return !f.falta && f.linea == x.linea; });
        if (ilegible) {
            x.pixeles = ILEGIBLE;
        } else if (!m.imagenes[size_t(k)].isNull()) {
            x.imagen = m.imagenes[size_t(k)];
            x.pixeles = EN_IMAGEN;
        } else {
            x.pixeles = FALTA;
        }
        return x;
    }
    const auto con_linea = [&x](const QString &s) { return x.linea ? s : QString(); };
    switch (Clave_texto(k - NUM_CLAVES_IMAGEN)) {
    case T::BGMODE: x.valor = con_linea(Modo_de(m)); break;
    case T::SOLIDCOLOR: x.valor = con_linea(Hex(m.color_solido)); break;
    case T::LEFTGRAD: x.valor = con_linea(Hex(m.color_degradado_izquierdo)); break;
    case T::RIGHTGRAD: x.valor = con_linea(Hex(m.color_degradado_derecho)); break;
    case T::TITLEFONT: x.valor = Fuente_leida(m.fuente_titulo); break;
    case T::CLOCKFONT: x.valor = Fuente_leida(m.fuente_reloj); break;
    case T::SMALLCLOCKFONT: x.valor = Fuente_leida(m.fuente_reloj_pequeno); break;
    case T::TODAYTHEME: x.valor = Tema(c, skin); break;
    case T::CUSTOMBATTERYCOLOR: {
        QStringList bateria, memoria;
        for (size_t i = 0; i < m.colores_bateria.size(); ++i) {
            bateria << Hex(m.colores_bateria[i]);
            memoria << Hex(m.colores_memoria[i]);
        }
        x.valor = x.escrito.toUpper() + QLatin1Char('|') + bateria.join(QLatin1Char(' ')) + QLatin1Char('|')
            + memoria.join(QLatin1Char(' '));
        break;
    }
    }
    return x;
}

// What a key's value as read stands on in a load: equal inputs give equal
// values, so two loads whose inputs match need no value made (a diff of a
// skin against itself makes none).
bool Mismas_entradas(int k, const Carga &a, const QString &skin_a, const Carga &b, const QString &skin_b)
{
    const Modelo_skin &x = a.modelo, &y = b.modelo;
    if (Es_de_imagen(k)) {
        const bool taskbar = k == Indice_de_clave(I::TASKBAR);
        return !x.imagenes[size_t(k)].isNull() && !y.imagenes[size_t(k)].isNull()
            && (!taskbar || (Modo_de(x) == QLatin1String("FILE") && Modo_de(y) == QLatin1String("FILE")))
            && Mismos_pixeles(x.imagenes[size_t(k)], y.imagenes[size_t(k)]);
    }
    const Clave_texto t = Clave_texto(k - NUM_CLAVES_IMAGEN);
    if (x.texto(t) != y.texto(t))
        return false;
    switch (t) {
    case T::SOLIDCOLOR: return x.color_solido == y.color_solido;
    case T::LEFTGRAD: return x.color_degradado_izquierdo == y.color_degradado_izquierdo;
    case T::RIGHTGRAD: return x.color_degradado_derecho == y.color_degradado_derecho;
    case T::TITLEFONT: return x.fuente_titulo == y.fuente_titulo;
    case T::CLOCKFONT: return x.fuente_reloj == y.fuente_reloj;
    case T::SMALLCLOCKFONT: return x.fuente_reloj_pequeno == y.fuente_reloj_pequeno;
    case T::TODAYTHEME: return Carpeta_de_path(skin_a) == Carpeta_de_path(skin_b);
    case T::CUSTOMBATTERYCOLOR: return x.colores_bateria == y.colores_bateria && x.colores_memoria == y.colores_memoria;
    case T::BGMODE: return true;
    }
    return false;
}

// One side of a diff: its load (or what a baseline kept of it), its keys'
// values, its screen.
class Lado {
public:
    // guardados: what a gallery kept of the skin; without them its values are
    // read from the load, each only when asked.
    Lado(const Carga &c, const QString &skin, const QImage &pantalla, const Valores_de_skin *guardados)
        : carga(c), pantalla(pantalla), skin_(skin), guardados_(guardados), escritos_(c)
    {
        if (guardados)
            for (int k = 0; k < NUM_CLAVES; ++k)
                lineas_[size_t(k)] = (*guardados)[size_t(k)].linea;
        else
            lineas_ = Lineas_en_efecto(c.diagnostico);
        modo_ = guardados ? (*guardados)[size_t(Indice_de_clave(T::BGMODE))].valor
                          : (lineas_[size_t(Indice_de_clave(T::BGMODE))] ? Modo_de(c.modelo) : QString());
    }
    const Carga &carga;
    const QImage &pantalla;
    bool viva() const { return !guardados_; }
    const QString &skin() const { return skin_; }
    const QString &modo() const { return modo_; }
    const Pieza &pieza(Id_pieza p) const { return carga.escena[p]; }
    int linea(int k) const { return lineas_[size_t(k)]; }
    const Valor_de_clave &valor(int k) const
    {
        if (guardados_)
            return (*guardados_)[size_t(k)];
        std::optional<Valor_de_clave> &v = hechos_[size_t(k)];
        if (!v)
            v = Valor_de(carga, skin_, k, lineas_[size_t(k)], escritos_);
        return *v;
    }

private:
    const QString &skin_;
    const Valores_de_skin *guardados_;
    Escritos escritos_;
    Lineas_de_claves lineas_{};
    QString modo_;
    mutable std::array<std::optional<Valor_de_clave>, NUM_CLAVES> hechos_;
};

QString Px(double d) { return QString::number(std::abs(d)); }

QRect Rect_en_pantalla(const Pieza &p) { return p.rect().toAlignedRect().translated(-Escena::interior().topLeft()); }

// The changed pixels inside a box of the screen.
int Pixeles_en(const Diferencia &d, const QRect &caja)
{
    const QRect r = caja.intersected(d.zona_marcada);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *fila = d.marcadas.constScanLine(y - d.zona_marcada.top());
        for (int x = r.left(); x <= r.right(); ++x)
            n += fila[x - d.zona_marcada.left()] != 0;
    }
    return n;
}

// What a piece shows is its place less what the pieces above it cover in
// either load: a title drawn over the band is the title's change, not the
// band's. Compared on the two screens, as the author sees them.
bool Mismo_recorte(Id_pieza p, const Lado &a, const Lado &b, const Diferencia &d)
{
    if (a.pieza(p).caption != b.pieza(p).caption)
        return false;
    // Nothing changed where it stands: the same, without a region's work.
    if (!Rect_en_pantalla(a.pieza(p)).intersects(d.zona_marcada))
        return true;
    const QImage &x = a.pantalla, &y = b.pantalla;
    QRegion zona = QRegion(Rect_en_pantalla(a.pieza(p))).intersected(x.rect());
    for (int i = int(p) + 1; i < NUM_PIEZAS; ++i)
        for (const Lado *l : {&a, &b})
            if (const Pieza &encima = l->pieza(Id_pieza(i)); encima.visible)
                zona -= Rect_en_pantalla(encima);
    for (const QRect &r : zona)
        for (int fila = r.top(); fila <= r.bottom(); ++fila)
            if (std::memcmp(x.constScanLine(fila) + r.left() * sizeof(QRgb), y.constScanLine(fila) + r.left() * sizeof(QRgb),
                            size_t(r.width()) * sizeof(QRgb)))
                return false;
    return true;
}

// Where and how a piece changed between the layouts: empty when it kept its
// place and size (its pixels are told apart).
QString Movimiento(const Pieza &a, const Pieza &b)
{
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
    const int w = b.width - a.width, h = b.height - a.height;
    const auto tamanos = [&] {
        return QStringLiteral("%1 x %2, was %3 x %4").arg(b.width).arg(b.height).arg(a.width).arg(a.height);
    };
    if (h != 0)
        partes << QStringLiteral("was resized: ") + tamanos();
    else if (w != 0)
        partes << QStringLiteral("is %1 px %2: ").arg(std::abs(w)).arg(QLatin1String(w > 0 ? "wider" : "narrower"))
                + tamanos();
    if (const double x = b.left - a.left)
        partes << QStringLiteral("moved %1 px %2").arg(Px(x), QLatin1String(x < 0 ? "left" : "right"));
    if (const double y = b.top - a.top)
        partes << QStringLiteral("moved %1 px %2").arg(Px(y), QLatin1String(y < 0 ? "up" : "down"));
    return partes.join(QStringLiteral("; "));
}

// A text's shadow goes with its text: one piece to an author.
bool Es_sombra(Id_pieza p) { return Palabras_de(p).sombra; }

// The pieces that draw a key's value in either load, main pieces only.
QVector<Id_pieza> Piezas_que_dibujan(int clave, const Lado &a, const Lado &b)
{
    QVector<Id_pieza> r;
    for (int i = 0; i < NUM_PIEZAS; ++i) {
        const Id_pieza p = Id_pieza(i);
        if (Es_sombra(p))
            continue;
        const bool en_a = a.pieza(p).visible && Dibuja(p, clave, a.modo(), a.carga.modelo, a.carga.opciones);
        const bool en_b = b.pieza(p).visible && Dibuja(p, clave, b.modo(), b.carga.modelo, b.carga.opciones);
        if (en_a || en_b)
            r << p;
    }
    return r;
}

// The room a piece takes on the row of right-hand pieces: its change of
// width, appearing (+) or going (-) included.
int Ancho_cambiado(const Pieza &a, const Pieza &b) { return (b.visible ? b.width : 0) - (a.visible ? a.width : 0); }

struct Linea_en_obra {
    Cambio cambio;
    int orden = 0;  // 0: B's line, 1: A's line (a key only A gives), 2: no line
};

// The lines of a diff, made in three steps: every key that differs; the
// pieces that changed; each of those no key line tells of, told with what
// caused it, or on a line of its own.
class Explicacion {
public:
    Explicacion(Lado a, Lado b, const Diferencia &d) : a_(std::move(a)), b_(std::move(b)), d_(d) { linea_de_pieza_.fill(-1); }

    void Claves()
    {
        for (int k = 0; k < NUM_CLAVES; ++k) {
            const int la = a_.linea(k), lb = b_.linea(k);
            if (!la && !lb)
                continue;
            // A key given in one skin only is a change, whatever its value.
            if (la && lb
                && ((a_.viva() && b_.viva() && Mismas_entradas(k, a_.carga, a_.skin(), b_.carga, b_.skin()))
                    || Mismo_valor(k, a_.valor(k), b_.valor(k))))
                continue;
            Linea_de_clave(k, a_.valor(k), b_.valor(k));
        }
    }

    // The pieces that changed, in the layouts or on the screen, and the
    // right-hand ones whose room changed: what moves the others.
    void Piezas()
    {
        const auto cambio_de = [this](Id_pieza q) {
            const Pieza &x = a_.pieza(q), &y = b_.pieza(q);
            return (x.visible || y.visible) && (!Movimiento(x, y).isEmpty() || !Mismo_recorte(q, a_, b_, d_));
        };
        for (int i = 1; i < NUM_PIEZAS; ++i)  // the screen frame never changes
            if (!Es_sombra(Id_pieza(i)))
                cambiada_[size_t(i)] =
                    cambio_de(Id_pieza(i)) || (Es_sombra(Id_pieza(i - 1)) && cambio_de(Id_pieza(i - 1)));
        for (int i = 0; i < NUM_PIEZAS; ++i) {
            const Id_pieza p = Id_pieza(i);
            if (!Palabras_de(p).derecha || !cambiada_[size_t(i)])
                continue;
            const Pieza &x = a_.pieza(p), &y = b_.pieza(p);
            if (const int ancho = Ancho_cambiado(x, y)) {
                const Pieza &donde = x.visible ? x : y;
                causas_.append({p, ancho, donde.left + donde.width});
            }
        }
    }

    void Sin_clave()
    {
        for (int i = 0; i < NUM_PIEZAS; ++i) {
            const Id_pieza p = Id_pieza(i);
            if (cambiada_[size_t(i)] && linea_de_pieza_[size_t(i)] < 0 && !Detras(i) && !Arrastrada(p) && !Titulo(p))
                Linea_propia(p);
        }
    }

    // In the order of their lines in B, then A's, then those at no line.
    QVector<Cambio> Lineas()
    {
        std::stable_sort(lineas_.begin(), lineas_.end(), [](const Linea_en_obra &x, const Linea_en_obra &y) {
            return std::pair(x.orden, x.orden == 2 ? 0 : x.cambio.linea)
                < std::pair(y.orden, y.orden == 2 ? 0 : y.cambio.linea);
        });
        QVector<Cambio> r;
        for (Linea_en_obra &l : lineas_) {
            if (!l.cambio.arrastradas.isEmpty())
                l.cambio.mensaje += QStringLiteral("; moved with it: ") + l.cambio.arrastradas.join(QStringLiteral(", "));
            r << l.cambio;
        }
        return r;
    }

private:
    struct Causa {
        Id_pieza pieza;
        int ancho;
        double borde;  // its right edge, where the load that shows it has it (A first)
    };

    // The key's line, at B's line for it (A's when only A gives it), with
    // what it did to the first piece that draws it.
    void Linea_de_clave(int k, const Valor_de_clave &x, const Valor_de_clave &y)
    {
        Linea_en_obra l;
        l.orden = y.linea ? 0 : 1;
        l.cambio.lado_a = !y.linea;
        l.cambio.linea = y.linea ? y.linea : x.linea;
        l.cambio.clave = Nombre_de_clave(k);
        const QVector<Id_pieza> piezas = Piezas_que_dibujan(k, a_, b_);
        QString efecto = QStringLiteral("not drawn with these options");
        if (!piezas.isEmpty()) {
            const Id_pieza p = piezas.front();
            const Pieza &pa = a_.pieza(p), &pb = b_.pieza(p);
            l.cambio.pieza = Nombre_de_pieza(p);
            const QString movido = Movimiento(pa, pb);
            const QRect caja = (pa.visible ? Rect_en_pantalla(pa) : QRect()).united(pb.visible ? Rect_en_pantalla(pb) : QRect());
            const int px = Pixeles_en(d_, caja);
            efecto = l.cambio.pieza + QLatin1Char(' ')
                + (!movido.isEmpty() ? movido
                       : px        ? QStringLiteral("redrawn, %1 px").arg(px)
                                   : QStringLiteral("unchanged on the screen"));
        }
        l.cambio.mensaje = x.pixeles == ILEGIBLE && y.pixeles == ILEGIBLE
            ? QStringLiteral("%1 %2: neither bitmap could be read: they could not be compared").arg(l.cambio.clave, y.escrito)
            : QStringLiteral("%1 %2: %3").arg(l.cambio.clave, Que_cambio(k, x, y), efecto);
        for (const Id_pieza p : piezas)
            if (linea_de_pieza_[size_t(p)] < 0)
                linea_de_pieza_[size_t(p)] = int(lineas_.size());
        lineas_ << l;
    }

    // One that kept its place, size and text shows what changed behind it
    // (an icon's transparent pixels, the strip under a title): that change's
    // line tells it.
    bool Detras(int i) const
    {
        const Pieza &x = a_.pieza(Id_pieza(i)), &y = b_.pieza(Id_pieza(i));
        if (!Movimiento(x, y).isEmpty() || x.caption != y.caption)
            return false;
        const QRect aqui = Rect_en_pantalla(x.visible ? x : y);
        for (int j = 1; j < i; ++j)
            if ((cambiada_[size_t(j)] || linea_de_pieza_[size_t(j)] >= 0)
                && (Rect_en_pantalla(a_.pieza(Id_pieza(j))).intersects(aqui)
                    || Rect_en_pantalla(b_.pieza(Id_pieza(j))).intersects(aqui)))
                return true;
        return false;
    }

    // A right-hand piece of the same size that moved sideways by exactly the
    // room the pieces to its right gained or gave: told with the nearest.
    bool Arrastrada(Id_pieza p)
    {
        const Pieza &x = a_.pieza(p), &y = b_.pieza(p);
        if (!Palabras_de(p).derecha || !x.visible || !y.visible || x.width != y.width || x.height != y.height
            || x.top != y.top || x.left == y.left)
            return false;
        int suma = 0;
        const Causa *cercana = nullptr;
        for (const Causa &c : std::as_const(causas_))
            if (c.pieza != p && c.borde > x.left + x.width - 0.5) {
                suma += c.ancho;
                if (!cercana || c.borde < cercana->borde)
                    cercana = &c;
            }
        if (!cercana || y.left - x.left != -suma)
            return false;
        Contar_en(cercana->pieza,
                  QStringLiteral("%1 %2 px %3").arg(Nombre_de_pieza(p), Px(suma), QLatin1String(suma > 0 ? "left" : "right")));
        return true;
    }

    // The title takes the room the start button and the right-hand pieces
    // leave it: one that only moved or changed width follows them.
    bool Titulo(Id_pieza p)
    {
        const Pieza &x = a_.pieza(p), &y = b_.pieza(p);
        if (p != Id_pieza::lbl_titulo_n || !x.visible || !y.visible || x.height != y.height || x.top != y.top)
            return false;
        const Id_pieza inicio = Id_pieza::pic_start_t;
        const bool por_inicio = x.left != y.left && cambiada_[size_t(inicio)]
            && Ancho_cambiado(a_.pieza(inicio), b_.pieza(inicio)) != 0;
        const Causa *cercana = nullptr;
        for (const Causa &c : std::as_const(causas_))
            if (!cercana || c.borde < cercana->borde)
                cercana = &c;
        if (!por_inicio && !(x.left == y.left && cercana))
            return false;
        Contar_en(por_inicio ? inicio : cercana->pieza, Nombre_de_pieza(p) + QLatin1Char(' ') + Movimiento(x, y));
        return true;
    }

    // What followed a piece goes on its line: its key's, or one of its own.
    void Contar_en(Id_pieza causa, const QString &que)
    {
        const int l = linea_de_pieza_[size_t(causa)] >= 0 ? linea_de_pieza_[size_t(causa)] : Linea_propia(causa);
        lineas_[l].cambio.arrastradas << que;
    }

    int Linea_propia(Id_pieza p)
    {
        Linea_en_obra propia;
        propia.orden = 2;
        propia.cambio.pieza = Nombre_de_pieza(p);
        if (const int k = Palabras_de(p).claves[0]; k >= 0)
            propia.cambio.clave = Nombre_de_clave(k);
        const QString movido = Movimiento(a_.pieza(p), b_.pieza(p));
        propia.cambio.mensaje = QStringLiteral("%1 %2, no key changed")
                                    .arg(propia.cambio.pieza, movido.isEmpty() ? QStringLiteral("redrawn") : movido);
        linea_de_pieza_[size_t(p)] = int(lineas_.size());
        lineas_ << propia;
        return linea_de_pieza_[size_t(p)];
    }

    const Lado a_, b_;
    const Diferencia &d_;
    QVector<Linea_en_obra> lineas_;
    std::array<int, NUM_PIEZAS> linea_de_pieza_;  // the line that tells of each piece, -1: none yet
    std::array<bool, NUM_PIEZAS> cambiada_{};
    QVector<Causa> causas_;
};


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

Valores_de_skin Valores_de(const Carga &c, const QString &skin)
{
    Escritos escritos(c);
    const Lineas_de_claves lineas = Lineas_en_efecto(c.diagnostico);
    Valores_de_skin v;
    for (int k = 0; k < NUM_CLAVES; ++k)
        v[size_t(k)] = Valor_de(c, skin, k, lineas[size_t(k)], escritos);
    return v;
}

QJsonObject Valores_en_json(const Valores_de_skin &v)
{
    QJsonObject j;
    for (int k = 0; k < NUM_CLAVES; ++k) {
        const Valor_de_clave &x = v[size_t(k)];
        if (!x.linea)
            continue;  // a key not given is told by its absence
        QJsonObject o{{QStringLiteral("line"), x.linea}, {QStringLiteral("written"), x.escrito},
                      {QStringLiteral("value"), x.valor}};
        if (!x.pixeles.isEmpty())
            o.insert(QStringLiteral("pixels"), QString::fromLatin1(Huella_de(x)));
        j.insert(Nombre_de_clave(k), o);
    }
    return j;
}

Valores_de_skin Valores_de_json(const QJsonObject &j)
{
    Valores_de_skin v;
    for (int k = 0; k < NUM_CLAVES; ++k) {
        const QJsonObject o = j.value(Nombre_de_clave(k)).toObject();
        Valor_de_clave &x = v[size_t(k)];
        x.linea = o.value(QStringLiteral("line")).toInt();
        x.escrito = o.value(QStringLiteral("written")).toString();
        x.valor = o.value(QStringLiteral("value")).toString();
        x.pixeles = o.value(QStringLiteral("pixels")).toString().toLatin1();
    }
    return v;
}

Diferencia Diferenciar(const Carga &a, const QString &skin_a, const Carga &b, const QString &skin_b)
{
    return Diferenciar(a, skin_a, a.escena.Renderizar_pantalla(1), b, skin_b, b.escena.Renderizar_pantalla(1));
}

namespace {
// The screens compared and their pixels first: what the keys' lines count.
Diferencia Diferenciar_lados(const Carga &a, const QString &skin_a, const QImage &pantalla_a,
                             const Valores_de_skin *guardados_a, const Carga &b, const QString &skin_b,
                             const QImage &pantalla_b)
{
    Diferencia d;
    d.pantalla_a = pantalla_a.convertToFormat(QImage::Format_RGB32);
    d.pantalla_b = pantalla_b.convertToFormat(QImage::Format_RGB32);
    Diferenciar_pixeles(d);
    Explicacion e(Lado(a, skin_a, d.pantalla_a, guardados_a), Lado(b, skin_b, d.pantalla_b, nullptr), d);
    e.Claves();
    e.Piezas();
    e.Sin_clave();
    d.cambios = e.Lineas();
    return d;
}
}  // namespace

Diferencia Diferenciar(const Carga &a, const QString &skin_a, const QImage &pantalla_a, const Carga &b,
                       const QString &skin_b, const QImage &pantalla_b)
{
    return Diferenciar_lados(a, skin_a, pantalla_a, nullptr, b, skin_b, pantalla_b);
}

Diferencia Diferenciar_con_base(const Valores_de_skin &valores_a, const Carga &a, const QImage &pantalla_a,
                                const Carga &b, const QString &skin_b, const QImage &pantalla_b)
{
    return Diferenciar_lados(a, QString(), pantalla_a, &valores_a, b, skin_b, pantalla_b);
}

QStringList Lineas_de_diferencia(const QString &skin_a, const QString &skin_b, const Diferencia &d)
{
    QStringList r;
    for (const Cambio &c : d.cambios)
        r << Visible(QStringLiteral("%1: change: %2").arg(Lugar_de(c.lado_a ? skin_a : skin_b, c.linea), c.mensaje));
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
        cambios.append(QJsonObject{{QStringLiteral("skin"), QLatin1String(c.lado_a ? "a" : "b")},
                                   {QStringLiteral("line"), c.linea},
                                   {QStringLiteral("piece"), o_nulo(c.pieza)},
                                   {QStringLiteral("key"), c.clave},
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

QImage Imagen_de_diferencia(const Diferencia &d, int escala, const QString &nombre_a, const QString &nombre_b)
{
    const QImage &x = d.pantalla_a, &y = d.pantalla_b;
    QImage dif(x.size(), QImage::Format_RGB32);
    constexpr QRgb MARCA = qRgb(255, 0, 255), MARCO = qRgb(0, 200, 255);
    for (int fila = 0; fila < x.height(); ++fila) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(fila));
        auto *q = reinterpret_cast<QRgb *>(dif.scanLine(fila));
        for (int col = 0; col < x.width(); ++col) {
            const int gris = 128 + qGray(p[col]) / 4;  // dimmed: the marks stand out
            q[col] = qRgb(gris, gris, gris);
        }
    }
    // The marks, over the box that holds them only.
    const QRect zona = d.zona_marcada.intersected(dif.rect());
    for (int fila = zona.top(); fila <= zona.bottom(); ++fila) {
        const uchar *m = d.marcadas.constScanLine(fila - d.zona_marcada.top());
        auto *q = reinterpret_cast<QRgb *>(dif.scanLine(fila));
        for (int col = zona.left(); col <= zona.right(); ++col)
            if (m[col - d.zona_marcada.left()] != 0)
                q[col] = MARCA;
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
    QImage todo(3 * x.width(), FILA_DE_NOMBRES + x.height(), QImage::Format_RGB32);
    todo.fill(qRgb(48, 48, 48));
    QPainter pintor(&todo);
    pintor.drawImage(0, FILA_DE_NOMBRES, x);
    pintor.drawImage(x.width(), FILA_DE_NOMBRES, y);
    pintor.drawImage(2 * x.width(), FILA_DE_NOMBRES, dif);
    // Which side is which: each name over its panel, cut in its middle
    // where it is longer than the panel (the file name stays).
    pintor.setFont(Fuente_en_puntos(Familia_o_arial(QStringLiteral("arial")), 8, false, false));
    pintor.setPen(Qt::white);
    const QFontMetrics medidas = pintor.fontMetrics();
    const QString rotulos[] = {
        QStringLiteral("A: ") + nombre_a, QStringLiteral("B: ") + nombre_b,
        d.pixeles ? QStringLiteral("%1 px changed (magenta), %2 region%3 (cyan)")
                        .arg(d.pixeles)
                        .arg(d.regiones.size())
                        .arg(QLatin1String(d.regiones.size() == 1 ? "" : "s"))
                  : QStringLiteral("no pixel changed")};
    for (int i = 0; i < 3; ++i) {
        const QRect caja(i * x.width() + 4, 0, x.width() - 8, FILA_DE_NOMBRES);
        pintor.drawText(caja, Qt::AlignVCenter | Qt::AlignLeft, medidas.elidedText(rotulos[i], Qt::ElideMiddle, caja.width()));
    }
    pintor.end();
    return escala == 1 ? todo : todo.scaled(todo.size() * escala, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace zarvel
