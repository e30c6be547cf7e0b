#pragma once
// The search of a collection: the skins under folders and packages, each
// package indexed once for every card that needs it.
#include "origen.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace zarvel {

// The sources of one collection: each package found is indexed once, and its
// entries read once for all its cards.
std::shared_ptr<Origenes_compartidos> Origenes_de_coleccion();

// The skins under a source, in byte order of their paths: a .skin itself, a
// package's every skin, or a folder searched through (loose skins and
// packages, links to folders followed once), on hilos threads, or why the
// source cannot be read. The packages found are
// indexed into compartidos, when given, for the cards to share. A folder
// under it that cannot be listed, or a package in one that cannot be read
// and had no skin before its break, is left out and named in sin_leer (the
// path, why), when given.
// With un_sistema the search never enters a folder on another file system
// than the source's (as find -xdev), links to folders included.
enum class Limite_de_busqueda { ninguno, un_sistema };
Resultado<QStringList> Buscar_skins(const QString &fuente, int hilos = 1, Origenes_compartidos *compartidos = nullptr,
                                    QList<std::pair<QString, QString>> *sin_leer = nullptr,
                                    Limite_de_busqueda limite = Limite_de_busqueda::ninguno);

// A skin a collection found: its path, the source it was found under as a
// published gallery names it (given relative, as given; else its last
// component), and its path relative to that source, led by the source's
// last component ("themes/blue/blue.skin", "pack.zip/inner/x.skin"): no
// absolute path of the machine.
struct Hallada {
    QString skin, fuente, relativa;
    // What relativa's lead stands for: raiz (an absolute folder) is written
    // prefijo ("themes", or empty for a source that is a file).
    QString raiz, prefijo;
};
// A path the load of h named (a bitmap's, say) as a gallery may publish it:
// relative to h's source as h.relativa is, climbing with ".." where it lies
// outside.
QString Publicable(const Hallada &h, const QString &ruta);

// Each skin once, at its first place: two paths to one file (the same
// device and inode; for a package's skin, the same archive and entry) are
// one skin. A skin the search saw as a file (vistos) is not stat'ed again.
void Quitar_repetidas(QVector<Hallada> &skins, const Vistos_en_busqueda *vistos = nullptr);

}  // namespace zarvel
