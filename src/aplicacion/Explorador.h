#pragma once
// The skin browser: thumbnails of every skin under a folder (loose skins and
// packages), each rendered on a worker thread by the gallery's own code, so
// the window never waits for them. A click on one asks Form1 to load it.
#include <QAtomicInt>
#include <QString>
#include <QThreadPool>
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
    // Lists the folder's skins and starts rendering them; what an earlier
    // folder was still rendering is dropped. Called again, it searches again.
    void Mostrar(const QString &carpeta);
    QString carpeta() const { return carpeta_; }
    QListWidget *lista() const { return lista_; }
    QPushButton *boton_carpeta() const { return otra_; }
    // How many thumbnails have arrived for the folder shown now.
    int dibujadas() const { return dibujadas_; }
signals:
    void Elegida(const QString &skin);
    void Pedir_carpeta();

private:
    void Elegir(QListWidgetItem *item);
    void Llegan_skins(int generacion, const QStringList &skins, const std::shared_ptr<zarvel::Origenes_compartidos> &compartidos);
    void Llega_miniatura(int generacion, int fila, const QImage &pantalla, const QString &caption);
    QString carpeta_;
    QLabel *etiqueta_;
    QListWidget *lista_;
    QPushButton *otra_;
    QThreadPool hilos_;
    QAtomicInt generacion_;
    int dibujadas_ = 0;
};
