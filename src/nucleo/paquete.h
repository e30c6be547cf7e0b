#pragma once
// A skin package in memory: an archive's entries by name, and its folders
// listed as a load matches names (listado.h). What a load finds in it, it
// finds nowhere else.
#include "listado.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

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

}  // namespace zarvel
