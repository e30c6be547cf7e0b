#include "ajustes.h"
#include "ficheros.h"
#include "lineas.h"

#include <QDir>
#include <QFileInfo>

namespace zarvel {

Ajustes Cargar_ini(const QString &ruta)
{
    Ajustes a;
    QByteArray bytes;
    if (!Leer_fichero(ruta, bytes)) {
        a.fichero_idioma = QStringLiteral("ZRV_Lng_ES.txt");
        return a;
    }
    Leer_lineas(bytes, [&a](const Campo &clave, const Campo &valor, int) {
        return Aplicar_clave_ini(a, clave.texto(), valor.texto());
    });
    return a;
}

bool Aplicar_clave_ini(Ajustes &a, const QString &clave, const QString &valor)
{
    const QString k = clave.toUpper();
    if (k == QLatin1String("LASTSKIN")) {
        a.last_skin = valor;
        a.hay_last_skin = true;
        return true;
    }
    if (k == QLatin1String("LANGUAGE")) {
        a.fichero_idioma = valor;
        return true;
    }
    return false;
}

bool Guardar_ini(const QString &ruta, const QString &last_skin, const QString &fichero_idioma)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    const QByteArray datos = "LastSkin=" + last_skin.toUtf8() + "\r\n"
                             + "Language=" + fichero_idioma.toUtf8() + "\r\n";
    return Escribir_atomico(ruta, datos);
}

} // namespace zarvel
