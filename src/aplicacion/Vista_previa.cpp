#include "Vista_previa.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A focus stop over one display picture: it draws the focus frame and
// answers the context-menu keys; clicks go through to the preview.
class Parada_de_foco : public QWidget {
public:
    Parada_de_foco(Vista_previa *vista, const QString &nombre) : QWidget(vista), vista_(vista)
    {
        setObjectName(nombre);
        setAccessibleName(nombre);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        // White under black dots: seen on any skin's colours.
        QPainter g(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        g.setPen(QPen(Qt::white, 1));
        g.drawRect(r);
        g.setPen(QPen(Qt::black, 1, Qt::DotLine));
        g.drawRect(r);
    }
    void keyPressEvent(QKeyEvent *ev) override
    {
        if (ev->key() == Qt::Key_Menu || (ev->key() == Qt::Key_F10 && ev->modifiers() == Qt::ShiftModifier)) {
            emit vista_->menu(mapToGlobal(rect().center()));
            ev->accept();
            return;
        }
        QWidget::keyPressEvent(ev);
    }
    void focusInEvent(QFocusEvent *ev) override
    {
        update();
        QWidget::focusInEvent(ev);
    }
    void focusOutEvent(QFocusEvent *ev) override
    {
        update();
        QWidget::focusOutEvent(ev);
    }

private:
    Vista_previa *vista_;
};
}  // namespace

Vista_previa::Vista_previa(QWidget *padre) : QWidget(padre)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void Vista_previa::Crear_paradas(const QStringList &nombres)
{
    for (const QString &n : nombres)
        paradas_ << new Parada_de_foco(this, n);
}

void Vista_previa::Colocar_paradas(const QList<QRect> &lugares)
{
    for (qsizetype i = 0; i < paradas_.size() && i < lugares.size(); ++i) {
        // The picture drawn, clipped to the screen.
        const QRect r = lugares[i].translated(-geometry().topLeft()).intersected(rect());
        paradas_[i]->setGeometry(r);
        paradas_[i]->setVisible(!r.isEmpty());
    }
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
