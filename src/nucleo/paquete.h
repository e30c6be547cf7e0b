#pragma once
// A skin package as a load reads it: the archive's index (every entry's
// name, its folders listed as a load matches names, what is refused) and the
// content of only the entries its skins use. It is read from its file in at
// most two passes, never loaded whole. Only the file layer knows it: the rest
// of the core asks a file source (origen_de_ficheros.h).
#include "listado.h"
#include "rechazo.h"
#include "resultado.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zarvel {

// Past one of these the package cannot be opened. The entry count is of every
// header read; the sizes are of the entries kept. Held entries plus the
// decode of the largest allowed bitmap stay well under 400 MiB.
inline constexpr int ENTRADAS_MAXIMAS = 10000;
// An entry name longer or deeper than any file system holds is refused.
inline constexpr int NOMBRE_MAXIMO = 4096;  // bytes
inline constexpr int PARTES_MAXIMAS = 255;
inline constexpr qint64 ENTRADA_MAXIMA = qint64(64) << 20;
inline constexpr qint64 TOTAL_MAXIMO = qint64(128) << 20;
// What one pass over a package may unpack to reach or pass its entries:
// in compressed streams and solid formats a skipped entry is unpacked, so
// a small file of zeros could cost minutes. Zip entries are seeked past.
inline constexpr qint64 DESCOMPRIMIDO_MAXIMO = qint64(256) << 20;

struct Paquete {
    QString archivo;  // the archive file, as every path of the load starts
    QHash<QString, QByteArray> ficheros;  // kept entries: name inside ("icons/a.bmp") -> content
    QHash<QString, int> entradas;  // every regular entry -> the place of its last header
    QHash<int, QByteArray> crudos;  // a regular entry's place -> its name as the archive stores it
    // A hard link to an earlier entry of the package: its name -> the entry's.
    // It has the entry's place, and its own copy of the bytes once read.
    QHash<QString, QString> enlaces;
    QSet<QString> imagenes;  // of the entries looked at, those whose first bytes read as a picture
    QHash<QString, Listado> carpetas;  // "" is the root; names as the archive has them
    struct Rechazada {
        QString nombre;  // as stored
        Rechazo motivo;
    };
    QVector<Rechazada> rechazadas;  // entries that never match
    QVector<std::pair<QString, QString>> solo_mayusculas;  // names equal but for letter case
    QHash<QString, int> repetidas;  // a regular entry's name stored more than once -> how many times
    qint64 guardado = 0;  // bytes of the kept entries
    // What the first pass found the archive to be: the second reads it as that alone.
    int formato = 0;
    QVector<int> filtros;
    // Whether a path of the load goes into this package: it is then found
    // here or nowhere, never on the disk.
    bool contiene(const QString &ruta) const;
    // The name inside for a path of the load: "" for the root. False when the
    // path is not in the package or climbs above its root.
    bool interior(const QString &ruta, QString &nombre) const;
    // Every .skin inside (any letter case), in name order.
    QStringList skins() const;
};

// A zip entry's stored name that carries no mark of UTF-8: UTF-8 when it is
// valid UTF-8 (as Linux zip tools write it), else the DOS code page, CP437.
QString Nombre_de_zip(QByteArrayView crudo);

enum class Lectura_de_paquete { no_es_paquete, leido };
// What a package that cannot be read says: the archive library's reason,
// when it gives one.
QString Archivo_roto(const QString &motivo = QString());
// Whether a file's content, read whole into memory, is taken for an archive:
// a skin file is read whole anyway, so a small file needs no second read.
bool Parece_paquete(const QByteArray &bytes);
// The same for the file open at fd, read from its start only as far as that
// takes.
bool Parece_paquete(int fd);
// Whether the file open at fd starts as an archive or a compressed stream
// of the registered formats does (its first 512 bytes): no archive library
// is asked.
bool Empieza_como_paquete(int fd);
bool Empieza_como_paquete(QByteArrayView inicio);
// The first pass, over the archive open at fd (from its start): every header
// and the content of the .skin entries; with solo_nombres no content at all.
// A file that is no archive is no failure; one that cannot be read, or
// passes a limit, is (what was read before the break stays in p).
Resultado<Lectura_de_paquete> Indexar_paquete(int fd, const QString &archivo, Paquete &p, bool solo_nombres = false);
// The second pass: the content of the named entries (names inside), and of
// those in mirar only whether their first bytes read as a picture, each
// from its last header. Nothing is read when nothing is asked.
Hecho Leer_entradas(int fd, Paquete &p, const QSet<QString> &nombres, const QSet<QString> &mirar);
// The entries a check of these skins looks at beside what they name: the
// files, no skin among them, whose nearest folder holding a skin is the
// folder of one of these.
QSet<QString> Sin_nombrar_de(const Paquete &p, const QStringList &skins, const QSet<QString> &nombradas);

}  // namespace zarvel
