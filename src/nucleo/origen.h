#pragma once
// Where a load's skin comes from: a loose file, or a skin package (zip, 7z,
// tar with gzip, bzip2, xz or zstd, rar, cab; the content decides, never the
// suffix) opened in place. A path continues inside one:
// pack.zip/inner/name.skin. The archive is read whole into memory within
// fixed limits (paquete.h), and nothing is ever written to disk; inside,
// names resolve as on disk (rutas.h).
#include "paquete.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace zarvel {

// A skin file as a load opens it: a loose file, or an entry of a package.
struct Skin_abierta {
    QString ruta;  // the skin as the load names it: archive/inner for a package
    QByteArray bytes;
    std::shared_ptr<const Paquete> paquete;  // null for a loose file
    QString anadido;  // "/inner.skin" when the path named the archive alone
    QStringList varias;  // a package of several skins: their names inside
};
// Opens the skin a path names, through a package where the path goes into
// one. False and why when it cannot be opened: the system's reason, a
// limit, libarchive's reason, "no skin inside", or several skins (varias).
bool Abrir_skin(const QString &ruta, Skin_abierta &s, QString *motivo = nullptr);

// The skins inside the archive a path names alone (their names inside, in
// order); empty when the path is no package or cannot be read.
QStringList Skins_de_paquete(const QString &ruta);
// Whether a file's content is an archive this program reads.
bool Es_paquete(const QString &ruta);

// What live reload watches for a skin path: the archive file a path goes
// into, else the path. While the archive is missing (mid-save), what was
// watched before when that is where the path goes.
QString Fichero_vigilado(const QString &ruta, const QString &antes = QString());

}  // namespace zarvel
