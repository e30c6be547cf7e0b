#include "carpetas.h"
#include "acceso.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace zarvel {

namespace {
// The home folder the user database gives this user.
QString Casa_de_usuario()
{
    const passwd *usuario = getpwuid(getuid());
    return usuario && usuario->pw_dir ? QFile::decodeName(usuario->pw_dir) : QString();
}
}  // namespace

QString Carpeta_del_programa() { return QCoreApplication::applicationDirPath(); }

QString Ruta_ini(const QString &carpeta_programa)
{
    // An existing ZRV.ini beside the program wins: portable installs and the
    // files the handheld's desktop tool leaves there keep working.
    const QString junto = QDir(carpeta_programa).filePath(QStringLiteral("ZRV.ini"));
    if (Es_fichero(junto))
        return junto;
    // Tests keep Qt's own test folder, so no run of theirs touches a user's settings.
    if (QStandardPaths::isTestModeEnabled())
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(QStringLiteral("ZRV.ini"));
    const QString carpeta =
        Carpeta_de_configuracion(qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME"), Casa_de_usuario());
    return QDir(carpeta).filePath(QStringLiteral("zarvel-preview/ZRV.ini"));
}

QString Carpeta_personal()
{
    const QString home = qEnvironmentVariable("HOME");
    const QString casa = home.startsWith(QLatin1Char('/')) ? home : Casa_de_usuario();
    return casa.isEmpty() ? QString() : QDir::cleanPath(casa);
}

QString Carpeta_de_configuracion(const QString &xdg_config_home, const QString &home, const QString &casa_de_usuario)
{
    if (xdg_config_home.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(xdg_config_home);
    const QString casa = home.startsWith(QLatin1Char('/')) ? home : casa_de_usuario;
    return QDir::cleanPath(casa + QStringLiteral("/.config"));
}

QStringList Carpetas_de_idiomas(const QString &carpeta_programa)
{
    const QString sub = QStringLiteral("ZRV_Languages");
    QStringList carpetas{QDir(carpeta_programa).filePath(sub)};
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        carpetas << QDir(d).filePath(sub);
    // An install under a prefix that XDG_DATA_DIRS does not name still finds
    // the files it installed next to itself.
    carpetas << QDir::cleanPath(
        QDir(carpeta_programa).filePath(QStringLiteral("../share/zarvel-preview/ZRV_Languages")));
    carpetas.removeDuplicates();
    return carpetas;
}

}  // namespace zarvel
