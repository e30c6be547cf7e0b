#include "Explorador.h"
#include "galeria.h"
#include "presentacion/composicion.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zarvel;

namespace {
constexpr int ANCHO = 120, ALTO = 160;  // half the handheld's screen

QPixmap En_blanco()
{
    QPixmap p(ANCHO, ALTO);
    p.fill(Qt::lightGray);
    return p;
}
}  // namespace

// What every thumbnail of one folder is drawn with, shared by the workers.
struct Explorador::Contexto {
    Ajustes_de_galeria ajustes;
    Escena base = Escena_inicial();
    std::shared_ptr<Origenes_compartidos> compartidos;
};

Explorador::Explorador(QWidget *padre) : QWidget(padre, Qt::Window), blanco_(En_blanco())
{
    setObjectName(QStringLiteral("explorador"));
    etiqueta_ = new QLabel(this);
    etiqueta_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    otra_ = new QPushButton(this);
    lista_ = new QListWidget(this);
    lista_->setViewMode(QListView::IconMode);
    lista_->setIconSize(QSize(ANCHO, ALTO));
    lista_->setGridSize(QSize(ANCHO + 40, ALTO + 48));
    lista_->setResizeMode(QListView::Adjust);
    lista_->setMovement(QListView::Static);
    lista_->setWordWrap(true);
    lista_->setUniformItemSizes(true);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(etiqueta_, 1);
    arriba->addWidget(otra_);
    auto *columna = new QVBoxLayout(this);
    columna->addLayout(arriba);
    columna->addWidget(lista_);
    connect(otra_, &QPushButton::clicked, this, &Explorador::Pedir_carpeta);
    connect(lista_, &QListWidget::itemClicked, this, &Explorador::Elegir);
    connect(lista_, &QListWidget::itemActivated, this, &Explorador::Elegir);
    connect(lista_->verticalScrollBar(), &QScrollBar::valueChanged, this, &Explorador::Pedir_visibles);
    connect(&busqueda_, &QFutureWatcher<Hallados>::finished, this, &Explorador::Llegan_skins);
    // A future ends on its thread before its results reach this one: work
    // is in hand until the watcher's last signal has been handled.
    connect(&miniaturas_, &QFutureWatcher<Miniatura>::finished, this, [this] { haciendo_ = false; });
    connect(&miniaturas_, &QFutureWatcher<Miniatura>::resultReadyAt, this, &Explorador::Llega_miniatura);
    resize(720, 520);
}

Explorador::~Explorador()
{
    // No worker may outlive the window it reports to.
    miniaturas_.cancel();
    hilos_.clear();
    hilos_.waitForDone();
}

void Explorador::Poner_textos(const QString &titulo, const QString &otra_carpeta)
{
    setWindowTitle(titulo);
    otra_->setText(otra_carpeta);
}

void Explorador::Elegir(QListWidgetItem *item)
{
    // A skin deleted since the list was made is shown as gone, not loaded
    // into an error box (for one in a package, its archive).
    const QString skin = item->data(Qt::UserRole).toString();
    if (!Existe(Fichero_vigilado(skin))) {
        item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        return;
    }
    emit Elegida(skin);
}

void Explorador::Mostrar(const QString &carpeta, bool buscar)
{
    carpeta_ = carpeta;
    etiqueta_->setText(carpeta);
    miniaturas_.cancel();  // the folder before: what has not started never will
    miniaturas_.setFuture(QFuture<Miniatura>());
    haciendo_ = false;
    lista_->clear();
    estados_.clear();
    vista_alguna_vez_.clear();
    retenidas_.clear();
    dibujadas_ = 0;
    contexto_.reset();
    if (!buscar) {
        buscando_ = false;
        busqueda_.setFuture(QFuture<Hallados>());
        return;
    }
    // Finding the skins reads the disk too: it runs on a worker as well. A
    // search still running for the folder before is no longer listened to.
    buscando_ = true;
    busqueda_.setFuture(QtConcurrent::run(&hilos_, [carpeta] {
        Hallados h;
        // Each package under the folder is read once for all its thumbnails,
        // and held while the folder is shown.
        h.compartidos = Origenes_de_coleccion();
        // A folder that cannot be read shows no skin.
        h.skins = Buscar_skins(carpeta, 1, h.compartidos.get(), nullptr, Limite_de_busqueda::un_sistema).valor_o({});
        return h;
    }));
}

void Explorador::Llegan_skins()
{
    buscando_ = false;
    if (busqueda_.future().resultCount() == 0)
        return;  // a folder named and not searched
    const Hallados h = busqueda_.result();
    auto contexto = std::make_shared<Contexto>();
    contexto->ajustes.ahora = QDateTime::currentDateTime();
    contexto->compartidos = h.compartidos;
    contexto_ = std::move(contexto);
    for (const QString &skin : h.skins) {
        auto *item = new QListWidgetItem(blanco_, skin.mid(skin.lastIndexOf(QLatin1Char('/')) + 1), lista_);
        item->setData(Qt::UserRole, skin);
        item->setToolTip(skin);
    }
    estados_ = QVector<Estado>(h.skins.size(), sin_pedir);
    vista_alguna_vez_ = QVector<bool>(h.skins.size(), false);
    lista_->doItemsLayout();  // the rows' places, which the view would lay out later
    Pedir_visibles();
}

bool Explorador::A_la_vista(int fila, int margen) const
{
    const QRect vista = lista_->viewport()->rect().adjusted(0, -margen, 0, margen);
    return lista_->visualItemRect(lista_->item(fila)).intersects(vista);
}

void Explorador::Pedir_visibles()
{
    if (!contexto_ || estados_.isEmpty() || !isVisible())
        return;
    if (lista_->visualItemRect(lista_->item(0)).isEmpty() || lista_->viewport()->height() <= 0) {
        // Not laid out yet (a busy machine): asked again once it is.
        if (!reintento_) {
            reintento_ = true;
            QTimer::singleShot(10, this, [this] {
                reintento_ = false;
                lista_->doItemsLayout();
                Pedir_visibles();
            });
        }
        return;
    }
    const int margen = lista_->viewport()->height();  // a screen above and below
    QVector<Miniatura> pedidas;
    bool nuevas = false;
    for (int fila = 0; fila < estados_.size(); ++fila) {
        if (estados_[fila] == hecha || !A_la_vista(fila, margen)) {
            if (estados_[fila] == pedida)
                estados_[fila] = sin_pedir;  // scrolled away before it was made
            continue;
        }
        nuevas = nuevas || estados_[fila] == sin_pedir;
        estados_[fila] = pedida;
        pedidas.append({fila, lista_->item(fila)->data(Qt::UserRole).toString(), {}, {}});
    }
    if (!nuevas)
        return;  // what is in view is being made already
    // The batch before is cancelled: its rows still in view are in this one.
    miniaturas_.cancel();
    haciendo_ = true;
    const std::shared_ptr<const Contexto> contexto = contexto_;
    miniaturas_.setFuture(QtConcurrent::mapped(&hilos_, pedidas, [contexto](Miniatura m) {
        const Ficha f = Hacer_ficha(m.skin, contexto->ajustes, contexto->base, contexto->compartidos.get());
        // Scaled here: only the shown size crosses to the window.
        if (f.abierta)
            m.imagen = f.pantalla.scaled(ANCHO, ALTO, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m.texto = f.abierta ? f.caption : f.motivo;
        return m;
    }));
}

void Explorador::Llega_miniatura(int indice)
{
    const Miniatura m = miniaturas_.resultAt(indice);
    if (m.fila < 0 || m.fila >= estados_.size() || lista_->item(m.fila)->data(Qt::UserRole).toString() != m.skin)
        return;
    QListWidgetItem *item = lista_->item(m.fila);
    if (m.imagen.isNull()) {
        // A skin that cannot be opened says why, with no picture.
        QPixmap p = En_blanco();
        QPainter pintor(&p);
        pintor.drawText(p.rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, m.texto);
        pintor.end();
        item->setIcon(QIcon(p));
    } else {
        item->setIcon(QIcon(QPixmap::fromImage(m.imagen)));
    }
    item->setToolTip(m.skin + QLatin1Char('\n') + m.texto);
    if (estados_[m.fila] != hecha)
        retenidas_.append(m.fila);
    estados_[m.fila] = hecha;
    if (!vista_alguna_vez_[m.fila]) {
        vista_alguna_vez_[m.fila] = true;
        ++dibujadas_;
    }
    Soltar_lejanas();
}

void Explorador::Soltar_lejanas()
{
    // The oldest thumbnails out of view go back to the blank picture; they
    // are made again if scrolled back to.
    const int margen = lista_->viewport()->height();
    for (qsizetype i = 0; retenidas_.size() > RETENIDAS && i < retenidas_.size();) {
        const int fila = retenidas_[i];
        if (A_la_vista(fila, margen)) {
            ++i;
            continue;
        }
        lista_->item(fila)->setIcon(blanco_);
        estados_[fila] = sin_pedir;
        retenidas_.removeAt(i);
    }
}

void Explorador::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    QMetaObject::invokeMethod(this, &Explorador::Pedir_visibles, Qt::QueuedConnection);  // after the relayout
}

void Explorador::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    QMetaObject::invokeMethod(this, &Explorador::Pedir_visibles, Qt::QueuedConnection);
}

void Explorador::closeEvent(QCloseEvent *e)
{
    // Nothing is made for a window nobody sees; opening it again searches again.
    miniaturas_.cancel();
    QWidget::closeEvent(e);
}
