#include "carpetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zarvel {

QString Carpeta_del_programa()
{
    return QCoreApplication::applicationDirPath();
}

QString Ruta_ini(const QString &carpeta_programa)
{
    // An existing ZRV.ini beside the program wins: portable installs and the
    // files the handheld's desktop tool leaves there keep working.
    const QString junto = QDir(carpeta_programa).filePath(QStringLiteral("ZRV.ini"));
    if (QFileInfo(junto).isFile())
        return junto;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("ZRV.ini"));
}

QStringList Carpetas_de_idiomas(const QString &carpeta_programa)
{
    const QString sub = QStringLiteral("ZRV_Languages");
    QStringList carpetas{QDir(carpeta_programa).filePath(sub)};
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        carpetas << QDir(d).filePath(sub);
    // An install under a prefix that XDG_DATA_DIRS does not name still finds
    // the files it installed next to itself.
    carpetas << QDir::cleanPath(QDir(carpeta_programa).filePath(QStringLiteral("../share/zarvel-preview/ZRV_Languages")));
    carpetas.removeDuplicates();
    return carpetas;
}

} // namespace zarvel
