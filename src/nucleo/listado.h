#pragma once
// A folder's names as a load matches them: exactly, or without regard to
// case, the first in name order winning. The disk's folders and a package's
// folders are listed alike.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zarvel {

// One folder's names, as a load's file source lists them: a package's from
// its index, the disk's kept between loads only while the folder's own stat
// is unchanged (origen_de_ficheros.cpp), so a refresh sees the disk as it is now.
struct Listado {
    bool abierta = false;  // the folder could be read
    QSet<QString> nombres;  // as they are on disk
    QHash<QString, QString> sin_mayusculas;  // folded name -> first name on disk that folds so
};
// A listing of names in name order: the first that folds to a name is the
// one matched without regard to case.
Listado Listado_de(QStringList nombres);

}  // namespace zarvel
