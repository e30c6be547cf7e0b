#pragma once
// Skin packages: a skin shared as one archive (zip, 7z, tar with gzip, bzip2,
// xz or zstd, rar, cab; the content decides, never the suffix) opens in
// place. A path continues inside one: pack.zip/inner/name.skin. The archive
// is read whole into memory within fixed limits, and nothing is ever
// written to disk; inside, names resolve as on disk (rutas.h).
#include "rutas.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace zarvel {

// Past one of these the package cannot be opened. Held entries plus the
// decode of the largest allowed bitmap stay well under 400 MiB.
inline constexpr int ENTRADAS_MAXIMAS = 10000;
inline constexpr qint64 ENTRADA_MAXIMA = qint64(64) << 20;
inline constexpr qint64 TOTAL_MAXIMO = qint64(128) << 20;

struct Paquete {
    QString archivo;  // the archive file, as every path of the load starts
    QHash<QString, QByteArray> ficheros;  // name inside ("icons/a.bmp") -> content
    QHash<QString, Listado> carpetas;  // "" is the root; names as the archive has them
    struct Rechazada {
        QString nombre, motivo;
    };
    QVector<Rechazada> rechazadas;  // entries that never match
    QVector<std::pair<QString, QString>> solo_mayusculas;  // names equal but for letter case
    // Whether a path of the load goes into this package: it is then found
    // here or nowhere, never on the disk.
    bool contiene(const QString &ruta) const;
    // The name inside for a path of the load: "" for the root. False when the
    // path is not in the package or climbs above its root.
    bool interior(const QString &ruta, QString &nombre) const;
    // Every .skin inside (any letter case), in name order.
    QStringList skins() const;
};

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
