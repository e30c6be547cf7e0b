/*
 * Holds the program's translatable texts as two parallel tables, keys and built-in Spanish
 * wording, joined by index to the texts an object stores. An object starts with empty strings, so
 * the defaults are loaded first and a language file is then laid over them, replacing just the
 * entries it names. The file is found by trying a list of folders in order, and its key and value
 * pairs go one by one to the same object. A separate helper widens a text with no-break spaces.
 */
#include "Textos_idioma.h"
#include "ficheros.h"
#include "lineas.h"

#include <QDir>

namespace zarvel {

namespace {
// The position of a key is its index in por_defecto and textos_ too, so an insertion or a move
// here must be made in both tables. CONNECTION is at index 8, as is "Estado de la conexión". Too
// few entries would still compile and leave null pointers at the end.
const std::array<const char *, NUM_TEXTOS> claves_tabla = {
    "LANGUAGE",        "LANGUAGELABEL",   "SKIN",          "REFRESHDISPLAY", "SHOWITEMS",
    "STARTMENU",       "WINDOWTITLE",     "NOTIFICATIONS", "CONNECTION",     "CUSTOM1",
    "CUSTOM2",         "BATTERYMEMORY",   "VOLUME",        "MENU",           "HOME",
    "TIMEDATE",        "STANDARDCLOCK",   "TIME",          "DATE",           "SMALLCLOCK",
    "TIMEFORMAT",      "DATEFORMAT",      "ORDER",         "OKCLOSE",        "SELECTSKIN",
    "SELECTLANGUAGE",  "SKINFILES",       "TEXTFILES",     "ALLFILES",       "FILEERROR",
    "MENUSAVEPREVIEW", "MENUCOPYPREVIEW", "MENUSAVESHEET", "MENUZOOM",       "MENUPROBLEMS",
    "ZOOMTITLE",       "PROBLEMSTITLE",   "COLUMNLINE",    "COLUMNREASON",   "COLUMNTEXT",
    "PNGFILES",        "SAVEPREVIEW",     "SAVESHEET",     "SAVEERROR",      "CHOOSESKIN",
    "CHOOSESKINTEXT",  "MENUBROWSE",      "BROWSETITLE",   "BROWSEFOLDER",   "BROWSEHOME",
    "ZOOMSCREEN",      "ZOOMTODAY",       "ZOOMTASKBAR",   "ZOOMMENUBAR",    "ZOOMNEW",
    "ZOOMSHADOW",      "COLUMNCODE",      "PROBLEMSCOUNT", "MENUCOMPARE",    "COMPARETITLE",
    "COMPARECHOOSE",   "COMPARETOGGLE",   "COMPARESAME",   "BANDERROR",      "BANDERRORS",
    "BANDWARNING",     "BANDWARNINGS",    "BOXNOSKIN",     "BOXNOKEY",       "BOXNOKEYS",
    "BOXFAILED",
};
// Marks such as %1 are stored as they stand; nothing in this class fills them in.
const std::array<const char *, NUM_TEXTOS> por_defecto = {
    "Español",
    "Idioma",
    "Fichero de Skin",
    "Actualizar Presentación",
    "Mostrar Elementos",
    "Menú Inicio",
    "Título de la Ventana",
    "Notificaciones",
    "Estado de la conexión",
    "Botón personalizado 1",
    "Botón personalizado 2",
    "Estado de memoria y batería",
    "Botón de volumen",
    "Botón de menú",
    "Botón \"home\"",
    "Hora/Fecha",
    "Mostrar Reloj Estandar",
    "Mostrar Hora",
    "Mostrar Fecha",
    "Mostrar Reloj Pequeño",
    "Formato de Hora",
    "Formato de Fecha",
    "Orden",
    "Botón OK/Cerrar",
    "Seleccione el fichero de 'skin'",
    "Seleccione el fichero de idioma",
    "Archivos de 'skin'",
    "Archivos de texto",
    "Todos los archivos",
    "No se puede hallar el archivo, o no se permite el acceso.",
    "Guardar la presentación como PNG…",
    "Copiar la presentación",
    "Guardar la hoja de contactos…",
    "Ampliar…",
    "Problemas (%1)…",
    "Ampliación",
    "Problemas",
    "Línea",
    "Motivo",
    "Texto",
    "Imágenes PNG",
    "Guardar la presentación",
    "Guardar la hoja de contactos",
    "No se puede guardar el archivo.",
    "Elija la 'skin'",
    "Este paquete contiene varias 'skins':",
    "Explorar las 'skins'…",
    "'Skins'",
    "Otra carpeta…",
    "¿Buscar 'skins' en toda la carpeta personal, %1? Puede llevar un rato.",
    "la pantalla",
    "la imagen de Hoy",
    "Barra de tareas",
    "Barra de menú",
    "el rótulo de la barra de menú",
    "%1, sombra",
    "Código",
    "Errores: %1 · Avisos: %2 · Notas: %3",
    "Comparar con…",
    "Comparación con %1",
    "Elija la 'skin' con que comparar",
    "Alternar la actual y la otra",
    "Sin cambios: las dos se ven igual.",
    "un error",
    "%1 errores",
    "un aviso",
    "%1 avisos",
    "No hay ninguna 'skin' abierta.",
    "Esta 'skin' no tiene la clave %1.",
    "Esta 'skin' no tiene ni %1 ni %2.",
    "No se pudo cargar %1=%2: %3.",
};
}  // namespace

const std::array<const char *, NUM_TEXTOS> &Textos_idioma::claves() { return claves_tabla; }

// The match is exact and case-sensitive, so callers pass the key in capitals as the table has it.
// An unknown key gives a null string, which isEmpty() cannot tell from an entry set to empty.
QString Textos_idioma::texto(QLatin1String clave) const
{
    for (int i = 0; i < NUM_TEXTOS; ++i)
        if (clave == QLatin1String(claves_tabla[i]))
            return textos_[i];
    return QString();
}

void Textos_idioma::Textos_por_defecto()
{
    // The literals hold accented letters in UTF-8; read as Latin-1, "Español" would come out as
    // "EspaÃ±ol".
    for (int i = 0; i < NUM_TEXTOS; ++i)
        textos_[i] = QString::fromUtf8(por_defecto[i]);
}

bool Textos_idioma::Aplicar_clave_idioma(const QString &clave, const QString &valor)
{
    // The table is all capitals, so "Menu" becomes "MENU" and sets index 13.
    const QString k = clave.toUpper();
    for (int i = 0; i < NUM_TEXTOS; ++i)
        if (k == QLatin1String(claves_tabla[i])) {
            // An empty value is stored too and hides the default; a later call with the same key
            // overwrites this one.
            textos_[i] = valor;
            return true;
        }
    return false;
}

namespace {
// Only the last path component of the name is used, so a hand-edited settings
// file cannot make the program read outside the languages folders.
QString Nombre_seguro_de_idioma(const QString &fichero_idioma)
{
    QString nombre = fichero_idioma;
    // Backslashes count as separators on every platform: "a\b/es.txt" gives "es.txt". A name
    // ending in a separator gives an empty one.
    nombre.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nombre = nombre.section(QLatin1Char('/'), -1);
    if (nombre == QLatin1String(".") || nombre == QLatin1String(".."))
        return QString();
    return nombre;
}
}  // namespace

QString Buscar_fichero_idioma(const QStringList &carpetas, const QString &fichero_idioma)
{
    const QString nombre = Nombre_seguro_de_idioma(fichero_idioma);
    if (nombre.isEmpty())
        return QString();
    // Folder order is priority: a file in an earlier folder hides one of the same name in a later
    // one.
    for (const QString &c : carpetas) {
        const QString ruta = QDir(c).filePath(nombre);
        if (Es_fichero(ruta))
            return ruta;
    }
    return QString();
}

bool Leer_idioma(Textos_idioma &t, const QStringList &carpetas, const QString &fichero_idioma)
{
    const Resultado<QByteArray> bytes = Leer_fichero(Buscar_fichero_idioma(carpetas, fichero_idioma));
    if (!bytes)
        return false;
    // Entries the file does not name keep their current text, so one language read over another
    // leaves a mixture unless Textos_por_defecto runs between them. The result is true even if no
    // key matched.
    Leer_lineas(*bytes, [&t](const Campo &clave, const Campo &valor, int) {
        return t.Aplicar_clave_idioma(clave.texto(), valor.texto());
    });
    return true;
}

// Puts the spaces before each character, the first included, and none after the last. "Hoy" with 2
// becomes 3 * (2 + 1) = 9 characters; zero or a negative amount returns the text unchanged.
QString Espaciar_texto(const QString &texto, int16_t cantidad)
{
    QString r;
    const int n = cantidad > 0 ? cantidad : 0;
    r.reserve(texto.size() * (n + 1));
    for (QChar c : texto) {
        r += QString(n, QChar(0x00A0));
        r += c;
    }
    return r;
}

}  // namespace zarvel
