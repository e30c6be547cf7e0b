#pragma once
#include <QString>
#include <QStringList>

namespace zarvel {

// Where the program keeps its settings and finds its language files.
QString Carpeta_del_programa();                                 // the executable's folder
QString Ruta_ini(const QString &carpeta_programa);              // portable ZRV.ini, else the user's config folder
QStringList Carpetas_de_idiomas(const QString &carpeta_programa); // in search order

} // namespace zarvel
