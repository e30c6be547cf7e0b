#include "rutas.h"
#include "acceso.h"
#include "lineas.h"
#include "nombres_de_bytes.h"
#include "paquete.h"

#include <QDateTime>
#include <QStringList>
#include <QStringTokenizer>
#include <algorithm>
#include <climits>
#include <mutex>

namespace zarvel {

namespace {

struct Instantanea_de_carpeta {
    bool fiable = false;  // it exists and has not changed in the last moments
    quint64 dispositivo = 0, inodo = 0;
    qint64 mtime_ns = 0, ctime_ns = 0, tamano = 0, enlaces = 0;
    bool operator==(const Instantanea_de_carpeta &o) const
    {
        return dispositivo == o.dispositivo && inodo == o.inodo && mtime_ns == o.mtime_ns && ctime_ns == o.ctime_ns
            && tamano == o.tamano && enlaces == o.enlaces;
    }
};

Instantanea_de_carpeta Instantanea_de(const QString &carpeta)
{
    const Estado_de_ruta e = Estado_de(carpeta);
    if (!e.carpeta)
        return {};
    // File systems stamp times from a coarse clock: within a couple of
    // seconds of a change, a second change may leave the same stamp.
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch() * 1000000;
    const bool reciente = ahora - std::max(e.mtime_ns, e.ctime_ns) < 2'000'000'000;
    return {!reciente, e.dispositivo, e.inodo, e.mtime_ns, e.ctime_ns, e.tamano, e.enlaces};
}

Listado Leer_listado(const QString &carpeta);

// A folder's listing as the disk has it now. Listings are kept between
// loads while the folder's own stat says nothing changed in it (adding,
// removing or renaming an entry changes its mtime); one changed so recently
// that a second change could share its timestamp is listed again.
struct Listado_guardado {
    Instantanea_de_carpeta cuando;
    Listado listado;
};
// Loads on several threads at once share it: one lock, never held while
// the disk is listed.
QHash<QString, Listado_guardado> &Listados_guardados()
{
    static QHash<QString, Listado_guardado> guardados;
    return guardados;
}
std::mutex cerrojo_de_listados;

const Listado &Listar(const QString &carpeta, Listados_de_carpetas &listados)
{
    QHash<QString, Listado> &cache = listados.hechos;
    auto it = cache.find(carpeta);
    if (it != cache.end())
        return it.value();
    QString dentro;
    if (listados.paquete && listados.paquete->contiene(carpeta))
        return cache
            .insert(carpeta,
                    listados.paquete->interior(carpeta, dentro) ? listados.paquete->carpetas.value(dentro) : Listado())
            .value();
    const Instantanea_de_carpeta ahora = Instantanea_de(carpeta);
    if (ahora.fiable) {
        const std::lock_guard cerrado(cerrojo_de_listados);
        const auto guardado = Listados_guardados().constFind(carpeta);
        if (guardado != Listados_guardados().constEnd() && guardado->cuando == ahora)
            return cache.insert(carpeta, guardado->listado).value();
    }
    Listado l = Leer_listado(carpeta);
    if (ahora.fiable) {
        const std::lock_guard cerrado(cerrojo_de_listados);
        if (Listados_guardados().size() > 256)
            Listados_guardados().clear();
        Listados_guardados().insert(carpeta, {ahora, l});
    }
    return cache.insert(carpeta, l).value();
}

Listado Leer_listado(const QString &carpeta)
{
    Listado l;
    // The names as bytes: QDir decodes every name as UTF-8 and loses the
    // bytes of one made on Windows, which must be opened as they are.
    QStringList nombres;
    QList<QByteArray> crudos;
    if (Listar_nombres(carpeta, crudos)) {
        l.abierta = true;
        const QByteArray bytes_carpeta = Bytes_de_ruta(carpeta);
        QList<std::pair<QString, QByteArray>> de_windows;
        for (const QByteArray &crudo : std::as_const(crudos)) {
            if (Es_utf8_valido(crudo))
                nombres << QString::fromUtf8(crudo);
            else  // unpacked from a Windows archive: the name is 8-bit Windows text
                de_windows.append({Campo(crudo, false).texto(), crudo});
        }
        for (const auto &[nombre, crudo] : de_windows) {
            // A real UTF-8 name that reads the same keeps its place.
            if (nombres.contains(nombre))
                continue;
            nombres << nombre;
            const QString ruta =
                carpeta.endsWith(QLatin1Char('/')) ? carpeta + nombre : carpeta + QLatin1Char('/') + nombre;
            Recordar_bytes_de_ruta(ruta, bytes_carpeta + (bytes_carpeta.endsWith('/') ? "" : "/") + crudo);
        }
    }
    const bool abierta = l.abierta;
    l = Listado_de(nombres);
    l.abierta = abierta;
    return l;
}

// Matches each component of a relative path in its folder, starting from base:
// the exact name when the folder has it, else the first name equal to it
// without regard to case. Empty when a component matches nothing, names
// something that is not a folder, or the path grows past what the system can
// open; so a value of many thousands of ".." costs time in proportion to its
// length, never to its square.
QString Resolver_desde(const QString &base, const QString &relativa, Listados_de_carpetas &cache,
                       bool *como_escrita = nullptr)
{
    if (como_escrita)
        *como_escrita = true;
    QString actual = base;
    for (const QStringView trozo : QStringTokenizer(relativa, u'/', Qt::SkipEmptyParts)) {
        QString hallada;
        if (trozo == u"." || trozo == u"..") {
            hallada = trozo.toString();  // the system resolves these; nothing to match
        } else {
            const Listado &l = Listar(actual.isEmpty() ? QStringLiteral(".") : actual, cache);
            if (!l.abierta)
                return QString();
            const QString parte = trozo.toString();
            if (l.nombres.contains(parte)) {
                hallada = parte;
            } else {
                hallada = l.sin_mayusculas.value(parte.toCaseFolded());
                if (hallada.isEmpty())
                    return QString();
                if (como_escrita)
                    *como_escrita = false;
            }
        }
        if (!actual.isEmpty() && !actual.endsWith(QLatin1Char('/')))
            actual += QLatin1Char('/');
        actual += hallada;
        if (actual.size() > PATH_MAX)
            return QString();
    }
    return actual;
}

}  // namespace

void Olvidar_listados_guardados()
{
    const std::lock_guard cerrado(cerrojo_de_listados);
    Listados_guardados().clear();
}

QString Resolver_mayusculas(const QString &ruta, Listados_de_carpetas *listados)
{
    if (ruta.isEmpty() || Existe(ruta))
        return ruta;
    Listados_de_carpetas sin_cache;
    const bool absoluta = ruta.startsWith(QLatin1Char('/'));
    const QString r = Resolver_desde(absoluta ? QStringLiteral("/") : QString(), absoluta ? ruta.mid(1) : ruta,
                                     listados ? *listados : sin_cache);
    return r.isEmpty() ? ruta : r;
}

QString Resolver_ruta(const QString &carpeta, const QString &valor, Listados_de_carpetas *listados)
{
    QString v = valor;
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString completa = carpeta + QLatin1Char('/') + v;
    // The skin's folder is nearly always there as written: match only the
    // value's parts, in the listings this read has already made, which asks
    // the system nothing, where a stat first fails for every name written in
    // another case (benchmark refresco_vs_decodificar).
    Listados_de_carpetas sin_cache;
    Listados_de_carpetas &cache = listados ? *listados : sin_cache;
    const bool listada = !carpeta.isEmpty() && Listar(carpeta, cache).abierta;
    if (listada) {
        bool como_escrita = false;
        const QString r = Resolver_desde(carpeta, v, cache, &como_escrita);
        if (!r.isEmpty())
            return como_escrita ? completa : r;  // as written, the value keeps its own spelling
    }
    // Inside a package the listings are all there is: the disk has no say.
    if (cache.paquete && cache.paquete->contiene(carpeta))
        return completa;
    // A folder that can be entered but not listed, say.
    if (Existe(completa))
        return completa;
    return listada ? completa : Resolver_mayusculas(completa, &cache);
}

}  // namespace zarvel
