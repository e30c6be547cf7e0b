/*
 * Stacks two arrow buttons in a 17 by 137 strip and turns clicks on them, and the Up and Down
 * keys, into the same two signals.
 */
#include "Flechas_orden.h"

#include <QKeyEvent>
#include <QToolButton>

Flechas_orden::Flechas_orden(QWidget *padre) : QWidget(padre)
{
    setFocusPolicy(Qt::StrongFocus);
    arriba = new QToolButton(this);
    abajo = new QToolButton(this);
    arriba->setObjectName(QStringLiteral("UpDown1_arriba"));
    abajo->setObjectName(QStringLiteral("UpDown1_abajo"));
    arriba->setArrowType(Qt::UpArrow);
    abajo->setArrowType(Qt::DownArrow);
    arriba->setGeometry(0, 0, 17, 68);
    abajo->setGeometry(0, 68, 17, 69);
    // Without focus of their own, the arrows leave it to this widget, whose keyPressEvent handles
    // the keys.
    for (QToolButton *b : {arriba, abajo})
        b->setFocusPolicy(Qt::NoFocus);
    connect(arriba, &QToolButton::clicked, this, &Flechas_orden::UpClick);
    connect(abajo, &QToolButton::clicked, this, &Flechas_orden::DownClick);
}

void Flechas_orden::keyPressEvent(QKeyEvent *ev)
{
    if (ev->key() == Qt::Key_Up)
        emit UpClick();
    else if (ev->key() == Qt::Key_Down)
        emit DownClick();
    else
        QWidget::keyPressEvent(ev);
}

