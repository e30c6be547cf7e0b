#pragma once
#include <QString>

namespace zarvel {

// The two remembered values of the settings file ZRV.ini.
struct Ajustes {
    QString last_skin;  // text for txt_ficheroskin
    QString fichero_idioma;
    bool hay_last_skin = false;  // whether the file set the skin path at all
};

// Leer_ajustes: a missing or unopenable file gives the language default and no
// skin path; a file that opens sets only what it names.
Ajustes Leer_ajustes(const QString &ruta);
// Guardar_ajustes: exactly two CR LF lines, UTF-8, replaced atomically. False when
// the file could not be written; the old file is then left as it was.
bool Guardar_ajustes(const QString &ruta, const QString &last_skin, const QString &fichero_idioma);

}  // namespace zarvel
