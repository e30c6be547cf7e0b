#pragma once
// The author tools' windows: the zoom with its pixel inspector, the
// problems list and the comparison with another skin. Each is a separate,
// non-modal window of Form1.
#include "presentacion/Escena.h"
#include "diferencia.h"
#include "salidas/salida_de_revision.h"
#include "skin/revision.h"

#include <QImage>
#include <optional>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

// The picture enlarged without smoothing; it tells where the mouse is.
class Lienzo_zoom : public QWidget {
    Q_OBJECT
public:
    explicit Lienzo_zoom(QWidget *padre);
    void Mostrar(const QImage &pantalla, int factor);
signals:
    void Sobre(QPoint pixel);  // the handheld pixel under the mouse
protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *ev) override;
private:
    QImage pantalla_;
    int factor_ = 4;
};

class Ventana_zoom : public QWidget {
    Q_OBJECT
public:
    static constexpr int FACTOR_MINIMO = 2, FACTOR_MAXIMO = 8;
    explicit Ventana_zoom(QWidget *padre);
    // The preview as it is now: the screen, and the scene for the names.
    void Mostrar(const zarvel::Escena &e);
    void Poner_factor(int factor);
    int factor() const { return factor_; }
    // What an author knows each piece by ("LOGO (Start Menu)"), in piece
    // order; shown after the piece's own name.
    void Poner_nombres(const QStringList &por_pieza);
    // "x, y  RRGGBB  piece — what it is" for a pixel of the handheld screen
    // (from its top-left).
    void Leer_en(QPoint pixel);
    QString lectura() const;
    Lienzo_zoom *lienzo() const { return lienzo_; }
protected:
    void keyPressEvent(QKeyEvent *ev) override;
    void wheelEvent(QWheelEvent *ev) override;
private:
    zarvel::Escena escena_;
    QImage pantalla_;
    int factor_ = 4;
    QPoint ultimo_{-1, -1};
    QStringList nombres_;
    Lienzo_zoom *lienzo_;
    QScrollArea *desplazable_;
    QLabel *lectura_;
};

// The check's fourth output, beside the lines, JSON and SARIF: a sink of the
// core's (salidas/salida_de_revision.h) that lists what --check reports.
class Ventana_problemas : public QWidget, public zarvel::Salida_de_revision {
    Q_OBJECT
public:
    explicit Ventana_problemas(QWidget *padre);
    // The columns (line, reason, text, code) and the counts' pattern
    // (errors %1, warnings %2, notes %3).
    void Poner_textos(const QString &titulo, const QStringList &columnas, const QString &cuentas);
    // What --check reports for skin, silenced problems left out; a skin that
    // did not open is one entry without a line.
    // no_listados: the skin's further problems, past what a check lists;
    // cuentas: the counts of all of them (else those of problemas).
    void Mostrar(const QString &skin, const QVector<zarvel::Problema> &problemas, qsizetype no_listados = 0,
                 const std::optional<zarvel::Cuentas> &cuentas = std::nullopt);
    // As a sink: a skin's problems (what is silenced left out), or why it did not open.
    void Skin(const QString &skin, const zarvel::Revision_de_skin &revision) override;
    void Sin_abrir(const QString &skin, const QString &motivo) override;
    QTreeWidget *lista() const { return lista_; }
    QLabel *cuentas() const { return cuentas_; }
protected:
    void showEvent(QShowEvent *ev) override;

private:
    void Copiar(QTreeWidgetItem *item);
    void Poner_cuentas();
    // Until it is first shown, the window is as wide as its columns' text
    // (within the screen); then its size is the user's.
    void Ajustar_anchura();
    bool mostrada_ = false;
    QString skin_;
    QLabel *cuentas_;
    QTreeWidget *lista_;
    QString patron_cuentas_;
    zarvel::Cuentas cuentas_vistas_;
};

// The current skin beside another, drawn alike: the two and their
// difference side by side, as zarvel-render --diff -o draws them, the first
// flipped to the other in place while the toggle is down (a blink
// comparator), and the change lines below.
class Ventana_comparacion : public QWidget {
    Q_OBJECT
public:
    explicit Ventana_comparacion(QWidget *padre);
    void Poner_textos(const QString &alternar, const QString &sin_cambios);
    // The picture names the two skins as given.
    void Mostrar(const zarvel::Diferencia &d, const QStringList &lineas, const QString &nombre_a,
                 const QString &nombre_b);
    // Nothing to compare: a skin that cannot be opened, said why.
    void Mostrar_motivo(const QString &motivo);
    QImage imagen() const { return mostrada_; }  // the picture as shown now
    QPushButton *alternar() const { return alternar_; }
    QListWidget *lista() const { return lista_; }
signals:
    void cerrada();  // hidden or closed: what it watches can stop
protected:
    void hideEvent(QHideEvent *ev) override;
private:
    void Pintar();
    QImage compuesta_, otra_, mostrada_;
    QStringList lineas_;
    QString sin_cambios_;
    QLabel *imagen_;
    QPushButton *alternar_;
    QListWidget *lista_;
};
