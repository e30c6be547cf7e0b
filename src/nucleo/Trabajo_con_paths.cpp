#include "Trabajo_con_paths.h"

namespace zarvel {

QString Carpeta_de_path(const QString &path)
{
    const qsizetype p = path.lastIndexOf(QLatin1Char('/'));
    return p < 0 ? QString() : path.left(p);
}

QString Fichero_de_path(const QString &path, bool keep_extension)
{
    const qsizetype barra = path.lastIndexOf(QLatin1Char('/'));
    // A path without a separator has no file part at all: a bare name typed
    // into the box shows as "()" in the caption, as skin authors expect.
    if (barra < 0)
        return QString();
    const QString nombre = path.mid(barra + 1);
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (keep_extension || punto < 0)
        return nombre;
    return nombre.left(punto);
}

bool Es_nombre_de_skin(const QString &nombre) { return nombre.endsWith(QLatin1String(".skin"), Qt::CaseInsensitive); }

}  // namespace zarvel
