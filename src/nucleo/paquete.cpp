#include "paquete.h"

#include <QDir>

namespace zarvel {

bool Paquete::contiene(const QString &ruta) const
{
    return ruta.startsWith(archivo) && (ruta.size() == archivo.size() || ruta[archivo.size()] == QLatin1Char('/'));
}

bool Paquete::interior(const QString &ruta, QString &nombre) const
{
    if (!contiene(ruta))
        return false;
    if (ruta.size() == archivo.size()) {
        nombre.clear();
        return true;
    }
    QString resto = ruta.mid(archivo.size() + 1);
    resto.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString limpia = QDir::cleanPath(resto);
    if (limpia == QLatin1String("..") || limpia.startsWith(QLatin1String("../")) || limpia.startsWith(QLatin1Char('/')))
        return false;
    nombre = limpia == QLatin1String(".") ? QString() : limpia;
    return true;
}

QStringList Paquete::skins() const
{
    QStringList r;
    for (auto it = ficheros.cbegin(); it != ficheros.cend(); ++it)
        if (it.key().endsWith(QLatin1String(".skin"), Qt::CaseInsensitive))
            r << it.key();
    r.sort();
    return r;
}

}  // namespace zarvel
