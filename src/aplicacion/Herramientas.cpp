/*
 * Implements three tool windows that show what they are handed and load nothing themselves. The
 * zoom window keeps a scene and its rendered picture, its canvas enlarges that picture and signals
 * the pixel under the mouse, and the window answers with position, colour and piece name. The
 * problems window turns a list of problems into tree rows whose hidden item data later serves the
 * clipboard copy. The comparison window keeps a composed picture and the second skin's screen, and
 * rebuilds what it shows from them at each toggle. Texts come in separately, so they can be
 * replaced while content is showing.
 */
#include "Herramientas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <QShowEvent>
#include <QScrollBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace zarvel;

Lienzo_zoom::Lienzo_zoom(QWidget *padre) : QWidget(padre)
{
    // Without tracking, Qt sends move events only while a button is held, and the readout would
    // not follow a plain hover.
    setMouseTracking(true);
    // paintEvent covers the whole widget with the picture, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Lienzo_zoom::Mostrar(const QImage &pantalla, int factor)
{
    pantalla_ = pantalla;
    factor_ = factor;
    // The fixed size is what the scroll area scrolls over, and it keeps the scale a whole number:
    // 240 by 320 at factor 4 gives 960 by 1280.
    setFixedSize(pantalla.size() * factor);
    update();
}

void Lienzo_zoom::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform, false);
    pintor.drawImage(rect(), pantalla_);
}

void Lienzo_zoom::mouseMoveEvent(QMouseEvent *ev)
{
    const QPoint p = ev->position().toPoint();
    // Integer division maps every point of an enlarged block to its one pixel: at factor 4, x from
    // 12 to 15 gives 3.
    emit Sobre(QPoint(p.x() / factor_, p.y() / factor_));
}

Ventana_zoom::Ventana_zoom(QWidget *padre) : QWidget(padre, Qt::Window)
{
    setObjectName(QStringLiteral("zoom"));
    lienzo_ = new Lienzo_zoom(this);
    desplazable_ = new QScrollArea(this);
    desplazable_->setWidget(lienzo_);
    desplazable_->setAlignment(Qt::AlignCenter);
    lectura_ = new QLabel(this);
    lectura_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *columna = new QVBoxLayout(this);
    columna->addWidget(desplazable_, 1);
    columna->addWidget(lectura_);
    connect(lienzo_, &Lienzo_zoom::Sobre, this, &Ventana_zoom::Leer_en);
    // Room for half the enlarged picture each way plus a margin: at the initial factor 4, 520 by
    // 700.
    resize(240 * factor_ / 2 + 40, 320 * factor_ / 2 + 60);
}

void Ventana_zoom::Mostrar(const Escena &e)
{
    // The scene is kept beside the picture because Leer_en needs it later to find the piece at a
    // pixel.
    escena_ = e;
    pantalla_ = e.Renderizar_pantalla();
    lienzo_->Mostrar(pantalla_, factor_);
    if (ultimo_.x() >= 0)
        Leer_en(ultimo_);  // the pixel under a still mouse may have changed
}

void Ventana_zoom::Poner_factor(int factor)
{
    // Steps past either end stay at the limit, so callers may pass factor_ + 1 or - 1 unchecked.
    factor_ = std::clamp(factor, FACTOR_MINIMO, FACTOR_MAXIMO);
    lienzo_->Mostrar(pantalla_, factor_);
}

void Ventana_zoom::Leer_en(QPoint pixel)
{
    // Also guards the pixel() call below, and rejects everything while no picture has been set.
    // ultimo_ keeps the last valid pixel, so the next Mostrar reads that one again.
    if (!QRect(QPoint(0, 0), pantalla_.size()).contains(pixel)) {
        lectura_->clear();
        return;
    }
    ultimo_ = pixel;
    const QRgb c = pantalla_.pixel(pixel);
    // Pieces are placed in window coordinates, so the screen's own offset is added before asking
    // the scene.
    const QPoint ventana = Escena::interior().topLeft() + pixel;
    // The topmost piece at the pixel's centre, named as the skin's author
    // knows it: its keys and the element's words, never a widget's name.
    const int pieza = escena_.Pieza_en(QPointF(ventana) + QPointF(0.5, 0.5));
    // value() yields an empty string past the end, so a list shorter than the pieces, or not yet
    // set, shows "-".
    const QString nombre = pieza >= 0 && !nombres_.value(pieza).isEmpty() ? nombres_[pieza] : QStringLiteral("-");
    // The mask drops alpha and the padding keeps six digits: red 0, green 128, blue 255 reads
    // 0080FF. Colour and name go in through one arg call, so a "%1" inside a name is not
    // substituted.
    lectura_->setText(QStringLiteral("%1, %2  %3  %4")
                          .arg(pixel.x())
                          .arg(pixel.y())
                          .arg(QStringLiteral("%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(), nombre));
}

void Ventana_zoom::Poner_nombres(const QStringList &por_pieza)
{
    nombres_ = por_pieza;
    if (ultimo_.x() >= 0)
        Leer_en(ultimo_);
}

QString Ventana_zoom::lectura() const { return lectura_->text(); }

void Ventana_zoom::keyPressEvent(QKeyEvent *ev)
{
    // Equal is accepted too, since many keyboards have plus as its shifted key.
    if (ev->key() == Qt::Key_Plus || ev->key() == Qt::Key_Equal)
        Poner_factor(factor_ + 1);
    else if (ev->key() == Qt::Key_Minus)
        Poner_factor(factor_ - 1);
    else
        QWidget::keyPressEvent(ev);
}

void Ventana_zoom::wheelEvent(QWheelEvent *ev)
{
    // One step per event whatever the size of the delta; a purely horizontal turn changes nothing.
    if (ev->angleDelta().y() != 0)
        Poner_factor(factor_ + (ev->angleDelta().y() > 0 ? 1 : -1));
    ev->accept();
}

Ventana_problemas::Ventana_problemas(QWidget *padre) : QWidget(padre, Qt::Window)
{
    setObjectName(QStringLiteral("problemas"));
    cuentas_ = new QLabel(this);
    cuentas_->setObjectName(QStringLiteral("cuentas"));
    lista_ = new QTreeWidget(this);
    lista_->setColumnCount(4);
    lista_->setRootIsDecorated(false);
    lista_->header()->setStretchLastSection(false);
    // The text column takes the width the others leave; the last column must not stretch as well.
    lista_->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    auto *columna = new QVBoxLayout(this);
    columna->addWidget(cuentas_);
    columna->addWidget(lista_);
    connect(lista_, &QTreeWidget::itemDoubleClicked, this, &Ventana_problemas::Copiar);
    resize(640, 300);
}

void Ventana_problemas::Poner_textos(const QString &titulo, const QStringList &columnas, const QString &cuentas)
{
    setWindowTitle(titulo);
    lista_->setHeaderLabels(columnas);
    patron_cuentas_ = cuentas;
    Poner_cuentas();
}

void Ventana_problemas::Poner_cuentas()
{
    cuentas_->setText(patron_cuentas_.arg(cuentas_vistas_.errores).arg(cuentas_vistas_.avisos).arg(cuentas_vistas_.notas));
}

void Ventana_problemas::Mostrar(const QString &skin, const QVector<Problema> &problemas, qsizetype no_listados,
                                const std::optional<Cuentas> &cuentas)
{
    skin_ = skin;
    lista_->clear();
    cuentas_vistas_ = cuentas ? *cuentas : Contar(problemas);
    Poner_cuentas();
    QVector<Problema> filas = problemas;
    // Added to a copy and after the counts are taken, so this closing row is not itself counted as
    // a problem.
    if (no_listados > 0)
        filas.append(Problema_de_no_listados(no_listados));
    for (const Problema &p : std::as_const(filas)) {
        // Reason and what it concerns, or the severity's word and the message,
        // and the code, as --check writes them.
        const Par_de_problema par = Par_de(p);
        auto *item = new QTreeWidgetItem(lista_, {p.linea > 0 ? QString::number(p.linea) : QString(), par.motivo,
                                                  par.texto, Nombre_de_codigo(p.codigo)});
        // The numbers are stored apart from the cell text, which is blank for a line of 0; Copiar
        // reads them back from these roles.
        item->setData(0, Qt::UserRole, p.linea);
        item->setData(0, Qt::UserRole + 2, p.columna);
        // The severity as an icon, its word in the tooltip.
        const bool aviso = p.severidad() == Severidad::warning, nota = p.severidad() == Severidad::note;
        item->setIcon(0,
                      style()->standardIcon(aviso      ? QStyle::SP_MessageBoxWarning
                                                : nota ? QStyle::SP_MessageBoxInformation
                                                       : QStyle::SP_MessageBoxCritical));
        const QString severidad = Palabra_de_severidad(p.severidad());
        item->setData(0, Qt::UserRole + 1, severidad);
        for (int columna = 0; columna < 4; ++columna)
            item->setToolTip(columna, severidad);
    }
    for (int columna : {0, 1, 3})
        lista_->resizeColumnToContents(columna);
    Ajustar_anchura();
}

void Ventana_problemas::Ajustar_anchura()
{
    if (mostrada_)
        return;
    // The text column's own width, measured as the others are, then stretched again.
    QHeaderView *cabecera = lista_->header();
    // A stretched section takes its width from the header, so it is made resizable while its
    // content is measured.
    cabecera->setSectionResizeMode(2, QHeaderView::Interactive);
    lista_->resizeColumnToContents(2);
    int columnas = 0;
    for (int c = 0; c < lista_->columnCount(); ++c)
        columnas += cabecera->sectionSize(c);
    cabecera->setSectionResizeMode(2, QHeaderView::Stretch);
    const QMargins m = layout()->contentsMargins();
    const int ancho = columnas + 2 * lista_->frameWidth() + lista_->verticalScrollBar()->sizeHint().width() + m.left()
        + m.right();
    const QScreen *pantalla = screen();
    const int cabe = pantalla ? pantalla->availableGeometry().width() : ancho;
    // The inner max keeps the upper bound from falling below 640, as clamp requires. With 800
    // available, 900 wanted gives 800 and 500 wanted gives 640.
    resize(std::clamp(ancho, 640, std::max(640, cabe)), height());
}

void Ventana_problemas::showEvent(QShowEvent *ev)
{
    // Must run before mostrada_ is set, which turns later calls into no-ops.
    Ajustar_anchura();
    mostrada_ = true;
    QWidget::showEvent(ev);
}

void Ventana_problemas::Skin(const QString &skin, const Revision_de_skin &revision)
{
    QVector<Problema> vistos = revision.problemas;
    // Filters a copy for the rows only; the counts passed on are the revision's own, not recounted
    // from what remains.
    vistos.removeIf([](const Problema &p) { return p.silenciado(); });
    Mostrar(skin, vistos, revision.no_listados, revision.cuentas);
}

void Ventana_problemas::Sin_abrir(const QString &skin, const QString &motivo)
{
    Mostrar(skin, {Problema_de_apertura(skin, motivo)});
}

void Ventana_problemas::Copiar(QTreeWidgetItem *item)
{
    // FILE:LINE:COL, the form an editor's "go to" takes.
    QGuiApplication::clipboard()->setText(
        Lugar_de(skin_, item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 2).toInt()));
}

Ventana_comparacion::Ventana_comparacion(QWidget *padre) : QWidget(padre, Qt::Window)
{
    setObjectName(QStringLiteral("comparacion"));
    imagen_ = new QLabel(this);
    imagen_->setObjectName(QStringLiteral("imagen"));
    imagen_->setFixedSize(720, 320);
    alternar_ = new QPushButton(this);
    alternar_->setObjectName(QStringLiteral("alternar"));
    alternar_->setCheckable(true);
    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("cambios"));
    auto *columna = new QVBoxLayout(this);
    columna->addWidget(imagen_);
    columna->addWidget(alternar_, 0, Qt::AlignLeft);
    columna->addWidget(lista_);
    connect(alternar_, &QPushButton::toggled, this, &Ventana_comparacion::Pintar);
    resize(760, 520);
}

void Ventana_comparacion::Poner_textos(const QString &alternar, const QString &sin_cambios)
{
    alternar_->setText(alternar);
    sin_cambios_ = sin_cambios;
    // Only a comparison without changes shows this text. A null picture means the list holds a
    // reason from Mostrar_motivo, which must stay.
    if (!compuesta_.isNull() && lineas_.isEmpty()) {
        lista_->clear();
        lista_->addItem(sin_cambios_);
    }
}

void Ventana_comparacion::Mostrar(const Diferencia &d, const QStringList &lineas, const QString &nombre_a,
                                  const QString &nombre_b)
{
    compuesta_ = Imagen_de_diferencia(d, 1, nombre_a, nombre_b);
    otra_ = d.pantalla_b;
    lineas_ = lineas;
    lista_->clear();
    lista_->addItems(lineas.isEmpty() ? QStringList{sin_cambios_} : lineas);
    // Undoes the disabling by Mostrar_motivo. The toggle's checked state is left alone, so a
    // redraw keeps showing the flipped picture.
    alternar_->setEnabled(true);
    Pintar();
}

void Ventana_comparacion::Mostrar_motivo(const QString &motivo)
{
    // Null images mark that there is nothing to compare: Pintar then clears the label even if the
    // toggle is still down.
    compuesta_ = otra_ = QImage();
    lineas_.clear();
    lista_->clear();
    lista_->addItem(motivo);
    alternar_->setEnabled(false);
    Pintar();
}

void Ventana_comparacion::hideEvent(QHideEvent *ev)
{
    QWidget::hideEvent(ev);
    emit cerrada();
}

void Ventana_comparacion::Pintar()
{
    // Starts again from the composed picture each time. Painting detaches this copy, so compuesta_
    // stays intact and releasing the toggle brings the first skin back.
    mostrada_ = compuesta_;
    if (alternar_->isChecked() && !mostrada_.isNull()) {
        QPainter pintor(&mostrada_);
        // Covers the leftmost screen, starting below the row of names. The painter ends with this
        // block, before the image is converted.
        pintor.drawImage(0, FILA_DE_NOMBRES, otra_);
    }
    imagen_->setPixmap(mostrada_.isNull() ? QPixmap() : QPixmap::fromImage(mostrada_));
}
