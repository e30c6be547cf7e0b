#pragma once
#include <QString>

namespace zarvel {

// The folder part and the file-name part of a path, with "/" as the separator.
QString Carpeta_de_path(const QString &path);
QString Fichero_de_path(const QString &path, bool keep_extension);
// A skin file by its name: ".skin" in any letter case.
bool Es_nombre_de_skin(const QString &nombre);

}  // namespace zarvel
