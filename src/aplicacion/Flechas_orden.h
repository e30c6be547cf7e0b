#pragma once
#include <QWidget>

class QKeyEvent;
class QToolButton;

// UpDown1: two stacked arrows; every press raises its event, with no value
// and no limits (a spin box would swallow presses at its ends).
class Flechas_orden : public QWidget {
    Q_OBJECT
public:
    explicit Flechas_orden(QWidget *padre);
    QToolButton *arriba, *abajo;
signals:
    void UpClick();
    void DownClick();
protected:
    void keyPressEvent(QKeyEvent *ev) override;
};
