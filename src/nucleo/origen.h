#pragma once
// Where a load's skin comes from: a loose file, or a skin package (zip, 7z,
// tar with gzip, bzip2, xz or zstd, rar, cab; the content decides, never the
// suffix) opened in place. A path continues inside one:
// pack.zip/inner/name.skin. The archive is streamed from its file within
// fixed limits (paquete.h), keeping only the entries its skins use, and
// nothing is ever written to disk; inside, names resolve as on disk (rutas.h).
#include "origen_de_ficheros.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

namespace zarvel {

// The values of a skin file's keys that name files it loads, as written:
// what a package must keep for that skin. The skin reader knows its keys.
using Valores_de_ficheros = std::function<QStringList(const QByteArray &skin)>;

// A skin file as a load opens it, and the source its files come from.
struct Skin_abierta {
    QString ruta;  // the skin as the load names it: archive/inner for a package
    QByteArray bytes;
    Origen_de_ficheros origen;
    QString anadido;  // "/inner.skin" when the path named the archive alone
};
// Opens the skin a path names, through a package where the path goes into
// one; that package keeps the entries the skin's values name. Or why it
// cannot be opened: the system's reason, a limit, libarchive's reason, "no
// skin inside", or several skins (varias, with their names inside).
Resultado<Skin_abierta> Abrir_skin(const QString &ruta, const Valores_de_ficheros &valores = {});

// An editor's open buffers (the language server's): a skin path given here
// opens as these bytes, whatever its file holds; its bitmaps and every
// other file are read from disk. Safe on several threads at once.
void Superponer(const QString &ruta, const QByteArray &bytes);
void Quitar_superpuesto(const QString &ruta);

// The skins inside the archive a path names alone (their names inside, in
// order); empty when the path is no package or cannot be read.
QStringList Skins_de_paquete(const QString &ruta);
// Whether a file's content is an archive this program reads.
bool Es_paquete(const QString &ruta);
// Whether a file starts as an archive does (Empieza_como_paquete), or a
// file's start already read does.
bool Empieza_como_paquete(const QString &ruta);
bool Empieza_como_paquete(QByteArrayView inicio);

// What live reload watches for a skin path: the archive file a path goes
// into, else the path. While the archive is missing (mid-save), what was
// watched before when that is where the path goes.
QString Fichero_vigilado(const QString &ruta, const QString &antes = QString());

// The sources of a collection (a gallery, the browse window): each package
// is indexed once, when it is found, and each entry any of its skins uses is
// read once, for all of them, at its first card; every card of it then shares
// it read-only. Safe on several threads at once.
class Origenes_compartidos {
public:
    explicit Origenes_compartidos(Valores_de_ficheros valores);
    // A gallery's run: the search keeps what it saw for the cards (Vistos).
    void Recordar_lo_visto() { vistos_ = std::make_shared<Vistos_en_busqueda>(); }
    Vistos_en_busqueda *Vistos() const { return vistos_.get(); }
    ~Origenes_compartidos();
    // Whether the file is a package; if so, the skins inside (names inside).
    // One that cannot be read whole gives the skins read before the break,
    // and roto says why (else it is left empty). It is indexed once, whoever
    // asks. por_su_inicio: only a file that starts as an archive does is
    // asked of the archive library (Empieza_como_paquete), nor kept here.
    enum class Mirada { entera, por_su_inicio };
    bool Es_paquete(const QString &archivo, QStringList &skins, QString *roto = nullptr,
                    Mirada mirada = Mirada::entera);
    // How many cards will open each skin's package: after the last one is
    // done (Dejar) it is let go. Without it a package lives as long as this.
    void Reservar(const QStringList &skins);
    // Opens a skin as Abrir_skin does, through its shared package.
    Resultado<Skin_abierta> Abrir(const QString &ruta);
    // A card of this skin is done.
    void Dejar(const QString &ruta);

private:
    struct Compartido;
    std::shared_ptr<Compartido> Del_archivo(const QString &archivo);
    Valores_de_ficheros valores_;
    std::shared_ptr<Vistos_en_busqueda> vistos_;
    std::mutex cerrojo_;
    QHash<QString, std::shared_ptr<Compartido>> por_archivo_;
};

}  // namespace zarvel
