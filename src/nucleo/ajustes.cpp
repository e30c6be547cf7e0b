#include "ajustes.h"
#include "ficheros.h"
#include "lineas.h"

#include <QFileInfo>

namespace zarvel {

namespace {
// Applies one key of the file; false for keys it does not know.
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
}  // namespace

Ajustes Leer_ajustes(const QString &ruta)
{
    Ajustes a;
    const Resultado<QByteArray> bytes = Leer_fichero(ruta);
    if (!bytes) {
        a.fichero_idioma = QStringLiteral("ZRV_Lng_ES.txt");
        return a;
    }
    Leer_lineas(*bytes, [&a](const Campo &clave, const Campo &valor, int) {
        return Aplicar_clave_ini(a, clave.texto(), valor.texto());
    });
    return a;
}

namespace {
bool Cabe_en_una_linea(const QString &valor)
{
    return !valor.contains(QLatin1Char('\r')) && !valor.contains(QLatin1Char('\n'));
}
}  // namespace

bool Guardar_ajustes(const QString &ruta, const QString &last_skin, const QString &fichero_idioma)
{
    // The save renames a new file over whatever the name leads to: a link to
    // a device or a FIFO would leave a regular file in the node's place.
    if (!Reemplazable(ruta))
        return false;
    (void)Crear_carpetas(QFileInfo(ruta).absolutePath());  // the save below says whether it mattered
    // A path holding a line break would split the file and could add lines
    // of its own: the file keeps the last path it could hold.
    QString skin = last_skin, idioma = fichero_idioma;
    if (!Cabe_en_una_linea(skin) || !Cabe_en_una_linea(idioma)) {
        const Ajustes antes = Leer_ajustes(ruta);
        if (!Cabe_en_una_linea(skin))
            skin = antes.hay_last_skin && Cabe_en_una_linea(antes.last_skin) ? antes.last_skin : QString();
        if (!Cabe_en_una_linea(idioma))
            idioma = Cabe_en_una_linea(antes.fichero_idioma) ? antes.fichero_idioma : QString();
    }
    const QByteArray datos = "LastSkin=" + skin.toUtf8() + "\r\n" + "Language=" + idioma.toUtf8() + "\r\n";
    return static_cast<bool>(Escribir_atomico(ruta, datos));
}

}  // namespace zarvel
