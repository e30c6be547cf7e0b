#include "Vista_previa.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

Vista_previa::Vista_previa(QWidget *padre) : QWidget(padre)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void Vista_previa::Mostrar(const QImage &imagen)
{
    imagen_ = imagen;
    update();
}

void Vista_previa::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    // On a HiDPI screen the 1:1 image is enlarged without smoothing.
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    g.drawImage(rect(), imagen_);
}

void Vista_previa::mouseReleaseEvent(QMouseEvent *ev)
{
    if (ev->button() == Qt::LeftButton && rect().contains(ev->position().toPoint()))
        emit clic(ev->position() + QPointF(geometry().topLeft()));
}

void Vista_previa::contextMenuEvent(QContextMenuEvent *ev)
{
    // Only the left button steps the icons' states; this one opens the menu.
    emit menu(ev->globalPos());
    ev->accept();
}
