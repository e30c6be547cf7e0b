#pragma once
#include <QImage>
#include <QList>
#include <QWidget>

// The preview area over the screen frame: it only paints the image the core
// renders from the scene, pixel for pixel.
class Vista_previa : public QWidget {
    Q_OBJECT
public:
    explicit Vista_previa(QWidget *padre = nullptr);
    void Mostrar(const QImage &imagen);
    const QImage &imagen() const { return imagen_; }
    // The preview is one picture, but each shown display picture keeps a
    // focus stop of its own, in the designed order: the stops, created once,
    // and where each picture is now (window client coordinates; an empty
    // rectangle for one not shown). With the focus on one, the Menu key and
    // Shift+F10 open the context menu.
    void Crear_paradas(const QStringList &nombres);
    void Colocar_paradas(const QList<QRect> &lugares);
    const QList<QWidget *> &paradas() const { return paradas_; }

signals:
    // A click at a point in window client coordinates.
    void clic(QPointF punto);
    // A right click (or the menu key): the context menu, at a global point.
    void menu(QPoint global);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *ev) override;
    void contextMenuEvent(QContextMenuEvent *ev) override;

private:
    QImage imagen_;
    QList<QWidget *> paradas_;
};
