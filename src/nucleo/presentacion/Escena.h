#pragma once
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>

namespace zarvel {

// The named pieces of the preview, in stacking order from back to front: one
// row each, its name as the window's object and the layout JSON call it.
#define ZARVEL_PIEZAS(X) \
    X(pantallappc) \
    X(pic_fondo) \
    X(pic_menubar) \
    X(pic_background) \
    X(lbl_hora_s) \
    X(lbl_hora_n) \
    X(lbl_titulo_s) \
    X(lbl_titulo_n) \
    X(lbl_new) \
    X(pic_start_t) \
    X(pic_notify_t) \
    X(pic_conexion_t) \
    X(pic_custom1_t) \
    X(pic_custom2_t) \
    X(pic_bateria_t) \
    X(pic_volumen_t) \
    X(pic_menu_t) \
    X(pic_home_t) \
    X(pic_close_t)

enum class Id_pieza : int {
#define ZARVEL_PIEZA(n) n,
    ZARVEL_PIEZAS(ZARVEL_PIEZA)
#undef ZARVEL_PIEZA
};
#define ZARVEL_UNA(n) +1
constexpr int NUM_PIEZAS = 0 ZARVEL_PIEZAS(ZARVEL_UNA);
#undef ZARVEL_UNA

enum class Tipo_pieza {
    Marco,  // the opaque screen frame
    Imagen_sin_escala,  // picture drawn at its own size from the top-left, cut to the piece
    Imagen_estirada,  // picture stretched to the piece
    Etiqueta,  // text only, transparent background
    Dibujo,  // a display picture holding its own pixels
};

struct Pieza {
    Tipo_pieza tipo = Tipo_pieza::Dibujo;
    bool visible = false;
    double left = 0, top = 0;  // window client pixels; a label may sit on a half pixel
    int width = 0, height = 0;
    QImage imagen;
    // Labels.
    QString caption;
    QFont fuente;
    QRgb color = qRgb(0, 0, 0);
    bool autosize = false;
    bool centrado = false;

    QRectF rect() const { return QRectF(left, top, width, height); }
};

class Escena {
public:
    Escena();  // every piece at the place, size and state the window starts with

    Pieza &operator[](Id_pieza p) { return piezas_[static_cast<int>(p)]; }
    const Pieza &operator[](Id_pieza p) const { return piezas_[static_cast<int>(p)]; }
    static const char *nombre(Id_pieza p);

    // The handheld screen inside the frame: 240 x 320 from (17, 201).
    static QRect interior() { return QRect(17, 201, 240, 320); }

    // Labels: sizing follows the caption while auto-size is on.
    void Poner_caption(Id_pieza p, const QString &caption);
    void Poner_autosize(Id_pieza p, bool autosize);
    void Poner_fuente(Id_pieza p, const QFont &fuente);

    // The frame (242 x 322, from pantallappc's corner) with every visible piece.
    QImage Renderizar() const;
    // The handheld's 240 x 320 screen alone, enlarged escala times without
    // smoothing: what zarvel-render -o writes.
    QImage Renderizar_pantalla(int escala = 1) const;
    // What the preview shows in zone (window pixels), without one piece.
    QImage Renderizar_zona(const QRect &zona, int excluir = -1) const;
    // The topmost visible piece at a window point, or -1.
    int Pieza_en(QPointF punto) const;

private:
    void Ajustar(Pieza &p) const;
    // The zone when one picture alone shows there, else a null image.
    QImage Zona_de_una_imagen(const QRect &zona, int excluir) const;
    void Dibujar_pieza(class QPainter &pintor, const Pieza &p) const;
    std::array<Pieza, NUM_PIEZAS> piezas_;
};

// The size of a text in a font, lines split at CR or LF; remembered, so a
// composition measures a text once. Fonts registered later make the
// remembered sizes stale: Registrar_fuentes forgets them.
QSize Medir_texto(const QFont &fuente, const QString &texto);
void Olvidar_medidas_de_texto();

}  // namespace zarvel
