#include "carga.h"
#include "Trabajo_con_paths.h"
#include "origen.h"
#include "presentacion/composicion.h"
#include "presentacion/fuentes.h"
#include "skin/preparacion.h"

#include <QHash>

namespace zarvel {

const char *const TITULO_INICIAL = "Zarvel Preview - v0.3beta";

QString Caption_de(const QString &ruta_skin)
{
    return QLatin1String(TITULO_INICIAL) + QStringLiteral(" (") + Fichero_de_path(ruta_skin, false) + QLatin1Char(')');
}

namespace {
// A font name the preview cannot draw falls back to Arial where it is drawn;
// the warning is given once the load knows its fonts.
void Avisar_fuentes(const Modelo_skin &m, Diagnostico_skin &d)
{
    const std::pair<Clave_texto, const Fuente_skin *> fuentes[] = {
        {Clave_texto::TITLEFONT, &m.fuente_titulo},
        {Clave_texto::CLOCKFONT, &m.fuente_reloj},
        {Clave_texto::SMALLCLOCKFONT, &m.fuente_reloj_pequeno}};
    for (const auto &[clave, fuente] : fuentes) {
        const int linea = d.linea_de_texto[size_t(clave)];
        QString familia;
        if (!linea || Familia_de_fuente(fuente->nombre, familia))
            continue;
        const QString k = QLatin1String(Nombre_clave_texto(clave));
        d.avisar(linea, fuente->nombre.isEmpty() ? Codigo::font_not_named : Codigo::font_not_installed,
                 fuente->nombre.isEmpty()
                     ? QStringLiteral("%1 names no font: drawn as Arial").arg(k)
                     : QStringLiteral("%1 font '%2' is not installed here: drawn as Arial").arg(k, fuente->nombre));
    }
}
}  // namespace

void Limpiar_presentacion(Modelo_skin &m, Opciones &o, Escena &e)
{
    Limpiar_skin(m, o);
    Ocultar_piezas_de_skin(e);
}

Carga Cargar_presentacion(const QString &ruta, const Modelo_skin &modelo, const Opciones &opciones,
                          const Escena &escena, Origenes_compartidos *compartidos)
{
    Carga c{false, modelo, opciones, escena, {}, 0, QString(), QString(), QString()};
    Limpiar_presentacion(c.modelo, c.opciones, c.escena);
    Skin_abierta s;
    c.abierto = Cargar_skin(ruta, c.modelo, c.opciones, &c.diagnostico, &s, compartidos);
    if (c.abierto && !c.diagnostico.utf16)
        Avisar_fuentes(c.modelo, c.diagnostico);
    c.caption = c.abierto ? Caption_de(s.ruta) : QString::fromLatin1(TITULO_INICIAL);
    c.fichero_comun = s.origen.Fichero_comun();
    c.anadido = s.anadido;
    return c;
}

QStringList Rutas_de_imagenes(const Carga &c)
{
    QStringList rutas;
    for (const QString &r : c.modelo.ranuras)
        // The strip markers name no file.
        if (!r.isEmpty() && r != QLatin1String(MARCA_SOLIDO) && r != QLatin1String(MARCA_DEGRADADO)
            && r != QLatin1String(MARCA_NOVALIDO))
            rutas << r;
    // A key whose last entry failed is watched at that entry's path: it is
    // what the key resolved to in the end. Earlier failed entries of a key
    // show nothing, so thousands of them add no watch.
    QHash<QString, QString> ultima_fallida;
    for (const Imagen_fallida &i : c.diagnostico.imagenes)
        ultima_fallida.insert(i.clave, i.ruta);
    for (const QString &r : std::as_const(ultima_fallida))
        rutas << r;
    // A file of the exact written name would be taken instead of the one
    // matched in another case: its coming is a change.
    for (const QString &r : c.diagnostico.ruta_escrita)
        if (!r.isEmpty())
            rutas << r;
    rutas.removeDuplicates();
    // Paths that live in one file (a package's) change only with it, and it is watched.
    if (!c.fichero_comun.isEmpty())
        rutas.removeIf([&](const QString &r) { return r.startsWith(c.fichero_comun + QLatin1Char('/')); });
    return rutas;
}

Huella_de_carga Huella_de(const Carga &c)
{
    Huella_de_carga h;
    h.abierto = c.abierto;
    h.bytes = c.diagnostico.bytes.size();
    for (int k = 0; k < NUM_CLAVES_IMAGEN; ++k)
        h.cargadas[size_t(k)] = c.diagnostico.linea_de_imagen[size_t(k)] != 0;
    return h;
}

bool Pierde(const Huella_de_carga &mostrada, const Carga &nueva)
{
    if (!mostrada.abierto)
        return false;  // nothing shown to lose
    if (!nueva.abierto)
        return true;
    const Huella_de_carga h = Huella_de(nueva);
    if (h.bytes < mostrada.bytes)
        return true;
    for (int k = 0; k < NUM_CLAVES_IMAGEN; ++k)
        if (mostrada.cargadas[size_t(k)] && !h.cargadas[size_t(k)])
            return true;
    return false;
}

void Componer_carga(Carga &c, const QDateTime &ahora)
{
    if (c.abierto)
        c.borde_derecho = Componer_pantalla(c.escena, c.modelo, c.opciones, ahora);
}

Carga Cargar_y_componer(const QString &ruta, const Opciones &opciones, const Escena &base,
                        const Estados_de_inicio &estados, const QDateTime &ahora, Origenes_compartidos *compartidos)
{
    Carga c = Cargar_presentacion(ruta, Modelo_skin(), opciones, base, compartidos);
    c.modelo.estado_cerrar = estados.cerrar;
    c.modelo.estado_volumen = estados.volumen;
    c.modelo.estado_conexion = estados.conexion;
    Componer_carga(c, ahora);
    return c;
}

Carga Leer_para_recomponer(const QString &ruta, const Opciones &opciones, const Escena &base)
{
    Opciones todo = opciones;
    todo.valor.fill(true);
    return Cargar_presentacion(ruta, Modelo_skin(), todo, base);
}

Carga Recomponer(const Carga &leida, const Opciones &opciones, const Estados_de_inicio &estados,
                 const QDateTime &ahora)
{
    Carga c = leida;
    c.opciones = opciones;
    // The read decides the element boxes only: whether each is enabled, and
    // a tick taken away where its bitmap failed. The clock's follow them.
    for (int i = 0; i < NUM_ELEMENTOS; ++i) {
        c.opciones.habilitado[i] = leida.opciones.habilitado[i];
        c.opciones.valor[i] = opciones.valor[i] && leida.opciones.valor[i];
    }
    Habilitar_opciones_reloj(c.opciones);
    c.modelo.estado_cerrar = estados.cerrar;
    c.modelo.estado_volumen = estados.volumen;
    c.modelo.estado_conexion = estados.conexion;
    Componer_carga(c, ahora);
    return c;
}

}  // namespace zarvel
