#include "Escena.h"
#include "tabla_compartida.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace zarvel {

namespace {
const char *const nombres[NUM_PIEZAS] = {
#define ZARVEL_NOMBRE(n) #n,
    ZARVEL_PIEZAS(ZARVEL_NOMBRE)
#undef ZARVEL_NOMBRE
};

QStringList Lineas_de(const QString &caption)
{
    QString s = caption;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.split(QLatin1Char('\n'));
}

// Half-pixel tops are drawn on the pixel row above, the same in the window and
// in zarvel-render since both draw through here.
int Fila(double v) { return static_cast<int>(std::floor(v)); }
}  // namespace

namespace {
QSize Medir_sin_cache(const QFont &fuente, const QString &texto)
{
    const QFontMetrics fm(fuente);
    if (texto.isEmpty())
        return QSize(0, fm.height());
    if (!texto.contains(QLatin1Char('\r')) && !texto.contains(QLatin1Char('\n')))
        return QSize(fm.horizontalAdvance(texto), fm.height());
    const QStringList lineas = Lineas_de(texto);
    int ancho = 0;
    for (const QString &l : lineas)
        ancho = std::max(ancho, fm.horizontalAdvance(l));
    return QSize(ancho, fm.height() * static_cast<int>(lineas.size()));
}
}  // namespace

namespace {
// By font, then by text. QFont hashes and compares what changes a measure.
// Compositions run on several threads at once (a gallery).
Tabla_compartida<QFont, QHash<QString, QSize>> medidas;
}  // namespace

void Olvidar_medidas_de_texto() { medidas.Vaciar(); }

QSize Medir_texto(const QFont &fuente, const QString &texto)
{
    // Every composition measures the same few texts again (the title letter
    // by letter, the clock); shaping them is most of a composition's time.
    const std::optional<QSize> guardada = medidas.Leer([&](const auto &m) -> std::optional<QSize> {
        const auto f = m.constFind(fuente);
        if (f != m.constEnd())
            if (const auto it = f->constFind(texto); it != f->constEnd())
                return it.value();
        return std::nullopt;
    });
    if (guardada)
        return *guardada;
    // Measured outside the lock: two threads may measure one text, never wait on it.
    const QSize s = Medir_sin_cache(fuente, texto);
    medidas.Cambiar([&](auto &m) {
        if (m.size() > 64)
            m.clear();  // a bound for a long session with many fonts
        QHash<QString, QSize> &de_la_fuente = m[fuente];
        if (de_la_fuente.size() > 1024)
            de_la_fuente.clear();
        de_la_fuente.insert(texto, s);
    });
    return s;
}

Escena::Escena()
{
    auto poner = [this](Id_pieza p, Tipo_pieza t, bool visible, int l, int top, int w, int h) {
        Pieza &x = (*this)[p];
        x.tipo = t;
        x.visible = visible;
        x.left = l;
        x.top = top;
        x.width = w;
        x.height = h;
    };
    poner(Id_pieza::pantallappc, Tipo_pieza::Marco, true, 16, 200, 242, 322);
    poner(Id_pieza::pic_fondo, Tipo_pieza::Imagen_sin_escala, true, 16, 224, 240, 268);
    poner(Id_pieza::pic_menubar, Tipo_pieza::Imagen_estirada, true, 16, 496, 240, 26);
    poner(Id_pieza::pic_background, Tipo_pieza::Imagen_sin_escala, true, 16, 200, 240, 26);
    poner(Id_pieza::lbl_hora_s, Tipo_pieza::Etiqueta, true, 80, 120, 25, 17);
    poner(Id_pieza::lbl_hora_n, Tipo_pieza::Etiqueta, true, 56, 120, 25, 17);
    poner(Id_pieza::lbl_titulo_s, Tipo_pieza::Etiqueta, false, 136, 120, 41, 17);
    poner(Id_pieza::lbl_titulo_n, Tipo_pieza::Etiqueta, false, 160, 120, 41, 17);
    poner(Id_pieza::lbl_new, Tipo_pieza::Etiqueta, false, 16, 496, 41, 17);
    const int x_diseno[10] = {128, 320, 8, 56, 80, 104, 128, 176, 200, 224};
    for (int i = 0; i < 10; ++i)
        poner(static_cast<Id_pieza>(static_cast<int>(Id_pieza::pic_start_t) + i), Tipo_pieza::Dibujo, false,
              x_diseno[i], i == 0 ? 64 : 32, 17, 17);
    for (Id_pieza p : {Id_pieza::lbl_hora_s, Id_pieza::lbl_hora_n, Id_pieza::lbl_titulo_s, Id_pieza::lbl_titulo_n,
                       Id_pieza::lbl_new})
        (*this)[p].caption = QStringLiteral("Label1");
    (*this)[Id_pieza::lbl_hora_s].centrado = true;
    (*this)[Id_pieza::lbl_hora_n].centrado = true;
}

const char *Escena::nombre(Id_pieza p) { return nombres[static_cast<int>(p)]; }

void Escena::Ajustar(Pieza &p) const
{
    if (!p.autosize)
        return;
    const QSize s = Medir_texto(p.fuente, p.caption);
    p.width = s.width();
    p.height = s.height();
}

void Escena::Poner_caption(Id_pieza p, const QString &caption)
{
    Pieza &x = (*this)[p];
    x.caption = caption;
    Ajustar(x);
}

void Escena::Poner_autosize(Id_pieza p, bool autosize)
{
    Pieza &x = (*this)[p];
    x.autosize = autosize;
    Ajustar(x);
}

void Escena::Poner_fuente(Id_pieza p, const QFont &fuente)
{
    Pieza &x = (*this)[p];
    x.fuente = fuente;
    Ajustar(x);
}

void Escena::Dibujar_pieza(QPainter &pintor, const Pieza &p) const
{
    const int l = Fila(p.left), t = Fila(p.top);
    const QRect r(l, t, p.width, p.height);
    if (r.isEmpty())
        return;
    switch (p.tipo) {
    case Tipo_pieza::Marco:
        pintor.fillRect(r, QColor(0, 0, 0));
        pintor.fillRect(r.adjusted(1, 1, -1, -1), QColor(255, 255, 255));
        return;
    case Tipo_pieza::Imagen_sin_escala:
    case Tipo_pieza::Dibujo:
        if (!p.imagen.isNull()) {
            pintor.save();
            pintor.setClipRect(r, Qt::IntersectClip);
            pintor.drawImage(QPoint(l, t), p.imagen);
            pintor.restore();
        }
        return;
    case Tipo_pieza::Imagen_estirada:
        if (!p.imagen.isNull())
            pintor.drawImage(r, p.imagen);
        return;
    case Tipo_pieza::Etiqueta: {
        if (p.caption.isEmpty())
            return;
        pintor.save();
        pintor.setClipRect(r, Qt::IntersectClip);
        pintor.setFont(p.fuente);
        pintor.setPen(QColor(p.color));
        const QFontMetrics fm(p.fuente);
        const QStringList lineas = Lineas_de(p.caption);
        for (int i = 0; i < lineas.size(); ++i) {
            const int x = p.centrado ? l + (p.width - fm.horizontalAdvance(lineas[i])) / 2 : l;
            pintor.drawText(QPoint(x, t + i * fm.height() + fm.ascent()), lineas[i]);
        }
        pintor.restore();
        return;
    }
    }
}

QImage Escena::Renderizar_zona(const QRect &zona, int excluir) const
{
    // What lies under a taskbar icon is nearly always the strip alone: then
    // the zone is a copy of the strip's pixels, exactly what painting it
    // would give, without a painter for every icon of every composition.
    if (const QImage copia = Zona_de_una_imagen(zona, excluir); !copia.isNull())
        return copia;
    QImage img(zona.size(), QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    if (zona.isEmpty())
        return img;
    QPainter pintor(&img);
    pintor.translate(-zona.topLeft());
    for (int i = 0; i < NUM_PIEZAS; ++i) {
        const Pieza &p = piezas_[i];
        if (i == excluir || !p.visible)
            continue;
        if (p.tipo != Tipo_pieza::Marco && !p.rect().intersects(QRectF(zona).adjusted(-1, -1, 1, 1)))
            continue;  // nothing of it falls in the zone
        pintor.setClipping(false);
        // Nothing of a piece may paint past the handheld screen's inside.
        if (p.tipo != Tipo_pieza::Marco)
            pintor.setClipRect(interior());
        Dibujar_pieza(pintor, p);
    }
    return img;
}

QImage Escena::Zona_de_una_imagen(const QRect &zona, int excluir) const
{
    if (zona.isEmpty() || !interior().contains(zona))
        return QImage();
    // The topmost visible piece over the zone must be an unscaled picture
    // that covers it all; nothing drawn after it may touch the zone.
    for (int i = NUM_PIEZAS - 1; i >= 0; --i) {
        const Pieza &p = piezas_[i];
        if (i == excluir || !p.visible || p.tipo == Tipo_pieza::Marco
            || !p.rect().intersects(QRectF(zona).adjusted(-1, -1, 1, 1)))
            continue;
        if (p.tipo != Tipo_pieza::Imagen_sin_escala && p.tipo != Tipo_pieza::Dibujo)
            return QImage();
        if (p.left != std::floor(p.left) || p.top != std::floor(p.top) || p.imagen.isNull()
            || p.imagen.format() != QImage::Format_RGB32)
            return QImage();
        const QRect dibujada = QRect(Fila(p.left), Fila(p.top), p.width, p.height)
                                   .intersected(QRect(QPoint(Fila(p.left), Fila(p.top)), p.imagen.size()));
        if (!dibujada.contains(zona))
            return QImage();
        return p.imagen.copy(zona.translated(-Fila(p.left), -Fila(p.top)));
    }
    return QImage();
}

QImage Escena::Renderizar() const
{
    const Pieza &m = (*this)[Id_pieza::pantallappc];
    return Renderizar_zona(QRect(Fila(m.left), Fila(m.top), m.width, m.height));
}

QImage Escena::Renderizar_pantalla(int escala) const
{
    const QImage pantalla = Renderizar_zona(interior());
    if (escala <= 1)
        return pantalla;
    return pantalla.scaled(pantalla.width() * escala, pantalla.height() * escala, Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
}

int Escena::Pieza_en(QPointF punto) const
{
    for (int i = NUM_PIEZAS - 1; i >= 0; --i) {
        const Pieza &p = piezas_[i];
        if (p.visible && p.width > 0 && p.height > 0 && p.rect().contains(punto))
            return i;
    }
    return -1;
}

}  // namespace zarvel
