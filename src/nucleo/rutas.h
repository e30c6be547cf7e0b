#pragma once
// Skin values as paths on this disk. Skins are written on Windows: "\"
// separates folders and names may differ in case from the files. The exact
// name wins when it exists.
#include "listado.h"

#include <QHash>
#include <QString>

namespace zarvel {

struct Paquete;
// What one load has listed, and the package its paths may go into: a
// folder inside it is listed from memory, never from the disk.
struct Listados_de_carpetas {
    QHash<QString, Listado> hechos;
    const Paquete *paquete = nullptr;
};

// The value is always appended to the skin's folder, even an absolute one.
QString Resolver_ruta(const QString &carpeta, const QString &valor, Listados_de_carpetas *listados = nullptr);
QString Resolver_mayusculas(const QString &ruta, Listados_de_carpetas *listados = nullptr);

// Listings are kept between loads while a folder's own stat shows no change
// (benchmark refresco_con_listados_vs_sin); this forgets them all.
void Olvidar_listados_guardados();

}  // namespace zarvel
