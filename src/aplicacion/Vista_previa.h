#pragma once
#include <QImage>
#include <QWidget>

// The preview area over the screen frame: it only paints the image the core
// renders from the scene, pixel for pixel.
class Vista_previa : public QWidget {
    Q_OBJECT
public:
    explicit Vista_previa(QWidget *padre = nullptr);
    void Mostrar(const QImage &imagen);
    const QImage &imagen() const { return imagen_; }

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
};
