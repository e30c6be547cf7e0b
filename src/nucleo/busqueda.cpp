#include "busqueda.h"

#include <QDir>

#include "Trabajo_con_paths.h"
#include "acceso.h"
#include "ficheros.h"
#include "nombres_de_bytes.h"
#include "skin/lector_skin.h"

#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cerrno>
#include <optional>

namespace zarvel {

namespace {

// Every skin of a package, when the file is one. One that cannot be read is
// a card of its own that says why when it stands for a skin (named, or by a
// .skin name) or a skin was read before the break; else it goes to rotos
// (the file, why). One read whole with no skin inside is a card saying so
// when it stands for a skin; else (a .docx, an .epub, a source tarball) it
// is no skin at all.
bool Anadir_paquete(const QString &archivo, QStringList &skins, Origenes_compartidos &compartidos, bool nombrado,
                    QList<std::pair<QString, QString>> *rotos = nullptr)
{
    // Found in a search, only a file that starts as an archive does is asked
    // of the archive library: nearly every file of a tree is none, and asking
    // the library of each doubled the search (busqueda_vs_listado in bench/).
    QStringList dentro;
    QString roto;
    if (!compartidos.Es_paquete(archivo, dentro, &roto,
                                nombrado ? Origenes_compartidos::Mirada::entera
                                         : Origenes_compartidos::Mirada::por_su_inicio))
        return false;
    const bool por_skin = nombrado || Es_nombre_de_skin(archivo);
    if (!roto.isEmpty()) {
        if (por_skin || !dentro.isEmpty())
            skins << archivo;
        else if (rotos)
            rotos->append({archivo, roto});
        return true;
    }
    for (const QString &d : std::as_const(dentro))
        skins << archivo + QLatin1Char('/') + d;
    if (dentro.isEmpty() && por_skin)
        skins << archivo;
    return true;
}

// A bitmap's name: the card opens such a file to draw it, and a search
// that opened it first to tell a package by its start would open each
// bitmap twice. An archive so named is no package in a search.
bool Es_nombre_de_imagen(const QString &ruta)
{
    for (const char *ext : {".bmp", ".dib", ".png", ".gif", ".jpg", ".jpeg"})
        if (ruta.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

// A .skin file read whole for its card, when the search keeps what it saw
// and the file is small: its start is told from an archive's in memory, so
// the file is opened once in the run. False for an archive, or a file not
// so read: the search then looks at it as before.
bool Leida_para_su_ficha(const QString &ruta, const Estado_de_ruta &de, Vistos_en_busqueda &vistos)
{
    if (!vistos.Cabe(de.tamano))
        return false;
    const std::optional<QByteArray> bytes = Leer_si_cabe(ruta, Vistos_en_busqueda::SKIN_MAXIMA);
    if (!bytes || Empieza_como_paquete(QByteArrayView(*bytes)))
        return false;
    vistos.Guardar_skin(ruta, *bytes);
    return true;
}

// What one folder holds: its skins and packages' skins, and its folders.
struct Contenido {
    QString carpeta;
    std::optional<Fallo> error;  // why it could not be listed
    QStringList skins;
    QList<std::pair<QString, QString>> rotos;  // packages that could not be read, with why
    QList<std::pair<QString, std::pair<quint64, quint64>>> carpetas;  // path, (device, inode)
};
// With solo_en set, a file or folder of another device (a link out to
// /proc, say) is not looked at.
Contenido Mirar(const QString &carpeta, Origenes_compartidos &compartidos, std::optional<quint64> solo_en)
{
    Contenido c;
    c.carpeta = carpeta;
    const Resultado<QList<QByteArray>> crudos = Listar_nombres(carpeta);
    if (!crudos) {
        c.error = crudos.fallo();
        return c;
    }
    Vistos_en_busqueda *vistos = compartidos.Vistos();
    if (vistos)
        vistos->Guardar_listado(carpeta, *crudos);
    const QByteArray bytes_carpeta = Bytes_de_ruta(carpeta);
    for (const QByteArray &crudo : *crudos) {
        const QString ruta = Ruta_de_bytes(bytes_carpeta + '/' + crudo);
        const Estado_de_ruta de = Estado_de(ruta);
        if (solo_en && de.dispositivo != *solo_en)
            continue;
        if (de.carpeta) {
            c.carpetas.append({ruta, {de.dispositivo, de.inodo}});
            continue;
        }
        const bool skin = de.regular && Es_nombre_de_skin(ruta);
        const bool leida = skin && vistos && Leida_para_su_ficha(ruta, de, *vistos);
        if (!leida && de.regular && !Es_nombre_de_imagen(ruta)
            && Anadir_paquete(ruta, c.skins, compartidos, false, &c.rotos))  // any other name: pack.skin may be a zip
            continue;
        if (skin) {
            c.skins << ruta;
            if (vistos)
                vistos->Guardar_suelta(ruta, de);
        }
    }
    return c;
}

// A folder and the folders under it, one level at a time, each level's
// folders looked into on hilos threads (every file is looked at, for
// packages). A folder reached again (a link to one above) is not searched
// twice. It fails when the root cannot be listed; the folders under it
// that could not be listed, and the packages in them that could not be read
// and gave no card, go to sin_leer, with why.
Hecho Buscar_en(const QString &raiz, QStringList &skins, int hilos, Origenes_compartidos &compartidos,
              QList<std::pair<QString, QString>> *sin_leer, Limite_de_busqueda limite)
{
    const Estado_de_ruta e = Estado_de(raiz);
    const std::optional<quint64> solo_en =
        limite == Limite_de_busqueda::un_sistema ? std::optional(e.dispositivo) : std::nullopt;
    const Contenido primero = Mirar(raiz, compartidos, solo_en);
    if (primero.error)
        return *primero.error;
    QThreadPool hilera;
    QSet<std::pair<quint64, quint64>> vistas{{e.dispositivo, e.inodo}};
    QList<Contenido> contenidos{primero};
    for (;;) {
        QStringList nivel;
        for (const Contenido &c : contenidos) {
            if (c.error && sin_leer)
                sin_leer->append({c.carpeta, c.error->texto});
            if (sin_leer)
                *sin_leer += c.rotos;
            skins += c.skins;
            for (const auto &[ruta, identidad] : c.carpetas)
                if (!vistas.contains(identidad)) {
                    vistas.insert(identidad);
                    nivel << ruta;
                }
        }
        if (nivel.isEmpty())
            return {};
        hilera.setMaxThreadCount(std::clamp(hilos, 1, int(nivel.size())));  // no thread without a folder
        contenidos = QtConcurrent::blockingMapped(
            &hilera, nivel, [&compartidos, solo_en](const QString &carpeta) { return Mirar(carpeta, compartidos, solo_en); });
    }
}

// Byte order of the paths as the disk has them.
void Ordenar(QStringList &rutas)
{
    std::sort(rutas.begin(), rutas.end(),
              [](const QString &a, const QString &b) { return Bytes_de_ruta(a) < Bytes_de_ruta(b); });
}

}  // namespace

std::shared_ptr<Origenes_compartidos> Origenes_de_coleccion()
{
    return std::make_shared<Origenes_compartidos>(Valores_de_ficheros_de_skin);
}

Resultado<QStringList> Buscar_skins(const QString &fuente, int hilos, Origenes_compartidos *compartidos,
                                    QList<std::pair<QString, QString>> *sin_leer, Limite_de_busqueda limite)
{
    QStringList skins;
    const std::shared_ptr<Origenes_compartidos> propios = compartidos ? nullptr : Origenes_de_coleccion();
    Origenes_compartidos &o = compartidos ? *compartidos : *propios;
    const Estado_de_ruta e = Estado_de(fuente);
    if (e.carpeta) {
        if (Hecho buscado = Buscar_en(fuente, skins, hilos, o, sin_leer, limite); !buscado)
            return buscado.fallo();
    } else if (e.regular) {
        // A package gives its skins; any other file is a skin, whatever its name.
        if (!Anadir_paquete(fuente, skins, o, true))
            skins << fuente;
    } else {
        // Not on disk as it is: a path into a package, or nothing.
        const Resultado<Skin_abierta> s = o.Abrir(fuente);
        if (!s && s.fallo().clase != Clase_de_fallo::varias)
            return e.existe ? Fallo_al_leer(EINVAL) : s.fallo();
        skins << fuente;
    }
    Ordenar(skins);
    if (Vistos_en_busqueda *vistos = o.Vistos())
        vistos->Dejar_solo_bajo(skins);
    return skins;
}

QString Publicable(const Hallada &h, const QString &ruta)
{
    const QString dentro = QDir(h.raiz).relativeFilePath(ruta);
    return h.prefijo.isEmpty() ? dentro : h.prefijo + QLatin1Char('/') + dentro;
}

void Quitar_repetidas(QVector<Hallada> &skins, const Vistos_en_busqueda *vistos)
{
    QSet<QString> vistas;
    QVector<Hallada> unicas;
    for (const Hallada &s : std::as_const(skins)) {
        const std::optional<Estado_de_ruta> suelta = vistos ? vistos->Suelta(s.skin) : std::nullopt;
        const QString archivo = suelta ? s.skin : Fichero_vigilado(s.skin);
        const Estado_de_ruta e = suelta ? *suelta : Estado_de(archivo);
        const QString identidad =
            e.existe ? QStringLiteral("%1:%2").arg(e.dispositivo).arg(e.inodo) + s.skin.mid(archivo.size()) : s.skin;
        if (!vistas.contains(identidad)) {
            vistas.insert(identidad);
            unicas.append(s);
        }
    }
    skins = std::move(unicas);
}

}  // namespace zarvel
