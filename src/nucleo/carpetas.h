#pragma once
#include <QString>
#include <QStringList>

namespace zarvel {

// Where the program keeps its settings and finds its language files.
QString Carpeta_del_programa();  // the executable's folder
QString Ruta_ini(const QString &carpeta_programa);  // portable ZRV.ini, else the user's config folder
QStringList Carpetas_de_idiomas(const QString &carpeta_programa);  // in search order

// The user's config folder by the XDG base-directory rules, from the values
// of XDG_CONFIG_HOME and HOME and the home folder of the user database: a
// relative XDG_CONFIG_HOME is ignored, and without a HOME (cron, some
// services) the user database says where home is.
QString Carpeta_de_configuracion(const QString &xdg_config_home, const QString &home, const QString &casa_de_usuario);
// The user's home folder by the same rule: HOME when it is absolute, else
// the user database's; empty when neither says.
QString Carpeta_personal();

}  // namespace zarvel
