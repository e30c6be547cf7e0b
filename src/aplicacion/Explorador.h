#pragma once
// The skin browser: thumbnails of the skins under a folder (loose skins and
// packages), each rendered on a worker thread by the gallery's own code, so
// the window never waits for them. Only the thumbnails the view shows are
// made, and only a few screens of them are held, at the size they are
// shown: a folder of thousands of skins costs little more than one of a
// hundred. A click on one asks Form1 to load it.
#include <QFutureWatcher>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVector>
#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
namespace zarvel {
class Origenes_compartidos;
}

class Explorador : public QWidget {
    Q_OBJECT
public:
    explicit Explorador(QWidget *padre);
    ~Explorador() override;
    void Poner_textos(const QString &titulo, const QString &otra_carpeta);
    // Lists the folder's skins and starts rendering those in view; what an
    // earlier folder was still rendering is cancelled. Called again, it
    // searches again. Without buscar the folder is named and nothing is read.
    // A search stays on the folder's file system, as find -xdev does.
    void Mostrar(const QString &carpeta, bool buscar = true);
    QString carpeta() const { return carpeta_; }
    QListWidget *lista() const { return lista_; }
    QPushButton *boton_carpeta() const { return otra_; }
    // How many skins of the folder shown now have had their thumbnail.
    int dibujadas() const { return dibujadas_; }
    // Whether a search or a thumbnail is still being made.
    bool ocupado() const { return buscando_ || haciendo_ || reintento_; }
    // Thumbnails held at once, at most: a few screens' worth.
    static constexpr int RETENIDAS = 256;

    struct Hallados {
        QStringList skins;
        std::shared_ptr<zarvel::Origenes_compartidos> compartidos;
    };
    struct Miniatura {
        int fila = -1;
        QString skin;
        QImage imagen;  // null when the skin did not open
        QString texto;  // its caption, or why it did not open
    };
    struct Contexto;

signals:
    void Elegida(const QString &skin);
    void Pedir_carpeta();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Elegir(QListWidgetItem *item);
    void Llegan_skins();
    void Llega_miniatura(int indice);
    // Starts the thumbnails in view (and a screen around) that are missing.
    void Pedir_visibles();
    void Soltar_lejanas();
    bool A_la_vista(int fila, int margen) const;
    QIcon blanco_;  // one picture shared by every row not drawn
    QString carpeta_;
    QLabel *etiqueta_;
    QListWidget *lista_;
    QPushButton *otra_;
    QThreadPool hilos_;
    QFutureWatcher<Hallados> busqueda_;
    QFutureWatcher<Miniatura> miniaturas_;
    std::shared_ptr<const Contexto> contexto_;
    enum Estado : char { sin_pedir, pedida, hecha };
    QVector<Estado> estados_;
    QVector<bool> vista_alguna_vez_;
    QList<int> retenidas_;  // rows holding a thumbnail, oldest first
    int dibujadas_ = 0;
    bool reintento_ = false;  // a look for the rows in view is due once the list is laid out
    bool buscando_ = false, haciendo_ = false;  // until the watchers' last signal is handled
};
