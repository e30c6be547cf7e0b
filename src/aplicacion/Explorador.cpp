#include "Explorador.h"
#include "galeria.h"
#include "presentacion/composicion.h"

#include <QDateTime>
#include <QHBoxLayout>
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

Explorador::Explorador(QWidget *padre) : QWidget(padre, Qt::Window)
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
    resize(720, 520);
}

Explorador::~Explorador()
{
    // No worker may outlive the window it reports to.
    generacion_.fetchAndAddOrdered(1);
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

void Explorador::Mostrar(const QString &carpeta)
{
    carpeta_ = carpeta;
    etiqueta_->setText(carpeta);
    lista_->clear();
    dibujadas_ = 0;
    hilos_.clear();  // thumbnails of the folder before that have not started
    const int generacion = generacion_.fetchAndAddOrdered(1) + 1;
    // Finding the skins reads the disk too: it runs on a worker as well.
    hilos_.start([this, generacion, carpeta] {
        QStringList skins;
        // Each package under the folder is read once for all its thumbnails.
        std::shared_ptr<Origenes_compartidos> compartidos = Origenes_de_coleccion();
        Buscar_skins(carpeta, skins, nullptr, 1, compartidos.get());
        compartidos->Reservar(skins);
        QMetaObject::invokeMethod(
            this, [this, generacion, skins, compartidos] { Llegan_skins(generacion, skins, compartidos); },
            Qt::QueuedConnection);
    });
}

void Explorador::Llegan_skins(int generacion, const QStringList &skins,
                              const std::shared_ptr<Origenes_compartidos> &compartidos)
{
    if (generacion != generacion_.loadAcquire())
        return;
    const QPixmap blanco = En_blanco();
    const QDateTime ahora = QDateTime::currentDateTime();
    const Escena base = Escena_inicial();
    for (int fila = 0; fila < skins.size(); ++fila) {
        const QString &skin = skins[fila];
        auto *item = new QListWidgetItem(QIcon(blanco), skin.mid(skin.lastIndexOf(QLatin1Char('/')) + 1), lista_);
        item->setData(Qt::UserRole, skin);
        item->setToolTip(skin);
        hilos_.start([this, generacion, fila, skin, ahora, base, compartidos] {
            if (generacion != generacion_.loadAcquire())
                return;  // another folder is shown now
            Ajustes_de_galeria a;
            a.ahora = ahora;
            const Ficha f = Hacer_ficha(skin, a, base, compartidos.get());
            QImage pantalla = f.abierta ? f.pantalla : QImage();
            QMetaObject::invokeMethod(
                this,
                [this, generacion, fila, pantalla, caption = f.abierta ? f.caption : f.motivo] {
                    Llega_miniatura(generacion, fila, pantalla, caption);
                },
                Qt::QueuedConnection);
        });
    }
}

void Explorador::Llega_miniatura(int generacion, int fila, const QImage &pantalla, const QString &caption)
{
    if (generacion != generacion_.loadAcquire() || fila >= lista_->count())
        return;
    QListWidgetItem *item = lista_->item(fila);
    if (pantalla.isNull()) {
        // A skin that cannot be opened says why, with no picture.
        QPixmap p = En_blanco();
        QPainter pintor(&p);
        pintor.drawText(p.rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, caption);
        pintor.end();
        item->setIcon(QIcon(p));
    } else {
        item->setIcon(
            QIcon(QPixmap::fromImage(pantalla.scaled(ANCHO, ALTO, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
    }
    item->setToolTip(item->data(Qt::UserRole).toString() + QLatin1Char('\n') + caption);
    ++dibujadas_;
}
