#include "origen_de_ficheros.h"
#include "tabla_compartida.h"
#include "bitmaps.h"
#include "lineas.h"
#include "nombres_de_bytes.h"
#include "paquete.h"
#include "Trabajo_con_paths.h"

#include <QDateTime>
#include <algorithm>
#include <cerrno>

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
Listado Listado_de_nombres(const QString &carpeta, const Resultado<QList<QByteArray>> &crudos);

// A folder's listing as the disk has it now. Listings are kept between
// loads while the folder's own stat says nothing changed in it (adding,
// removing or renaming an entry changes its mtime); one changed so recently
// that a second change could share its timestamp is listed again.
struct Listado_guardado {
    Instantanea_de_carpeta cuando;
    Listado listado;
};
// Loads on several threads at once share it; its lock is never held while
// the disk is listed.
Tabla_compartida<QString, Listado_guardado> guardados;

Listado Listar_disco(const QString &carpeta)
{
    const Instantanea_de_carpeta ahora = Instantanea_de(carpeta);
    if (ahora.fiable)
        if (const std::optional<Listado_guardado> g = guardados.Buscar(carpeta); g && g->cuando == ahora)
            return g->listado;
    Listado l = Leer_listado(carpeta);
    if (ahora.fiable)
        guardados.Guardar(carpeta, {ahora, l}, 256);
    return l;
}

// The names as bytes: QDir decodes every name as UTF-8 and loses the
// bytes of one made on Windows, which must be opened as they are.
Listado Leer_listado(const QString &carpeta) { return Listado_de_nombres(carpeta, Listar_nombres(carpeta)); }

Listado Listado_de_nombres(const QString &carpeta, const Resultado<QList<QByteArray>> &crudos)
{
    Listado l;
    QStringList nombres;
    if (crudos) {
        l.abierta = true;
        const QByteArray bytes_carpeta = Bytes_de_ruta(carpeta);
        QList<std::pair<QString, QByteArray>> de_windows;
        for (const QByteArray &crudo : *crudos) {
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

}  // namespace

void Olvidar_listados_guardados() { guardados.Vaciar(); }

void Vistos_en_busqueda::Guardar_listado(const QString &carpeta, const QList<QByteArray> &nombres)
{
    listados_.Guardar(carpeta, nombres);
}

std::optional<QList<QByteArray>> Vistos_en_busqueda::Tomar_listado(const QString &carpeta)
{
    return listados_.Tomar(carpeta);
}

void Vistos_en_busqueda::Dejar_solo_bajo(const QStringList &skins)
{
    QSet<QString> suyas;
    for (const QString &s : skins)
        suyas.insert(Carpeta_de_path(s));
    listados_.Cambiar([&suyas](QHash<QString, QList<QByteArray>> &t) {
        for (auto it = t.begin(); it != t.end();) {
            bool bajo = false;
            for (QString c = it.key(); !bajo && !c.isEmpty();
                 c = c.left(std::max<qsizetype>(c.lastIndexOf(QLatin1Char('/')), 0)))
                bajo = suyas.contains(c);
            it = bajo ? std::next(it) : t.erase(it);
        }
    });
}

void Vistos_en_busqueda::Guardar_suelta(const QString &ruta, const Estado_de_ruta &estado)
{
    sueltas_.Guardar(ruta, estado);
}

std::optional<Estado_de_ruta> Vistos_en_busqueda::Suelta(const QString &ruta) const { return sueltas_.Buscar(ruta); }

bool Vistos_en_busqueda::Cabe(qint64 tamano) const
{
    return tamano <= SKIN_MAXIMA && guardado_ + tamano <= TOTAL_MAXIMO;
}

void Vistos_en_busqueda::Guardar_skin(const QString &ruta, const QByteArray &bytes)
{
    guardado_ += bytes.size();
    skins_.Guardar(ruta, bytes);
}

std::optional<QByteArray> Vistos_en_busqueda::Tomar_skin(const QString &ruta)
{
    std::optional<QByteArray> r = skins_.Tomar(ruta);
    if (r)
        guardado_ -= r->size();
    return r;
}

Origen_de_ficheros::Origen_de_ficheros(std::shared_ptr<const Paquete> paquete) : paquete_(std::move(paquete)) {}
Origen_de_ficheros::Origen_de_ficheros(std::shared_ptr<Vistos_en_busqueda> vistos) : vistos_(std::move(vistos)) {}
Origen_de_ficheros::~Origen_de_ficheros() = default;
Origen_de_ficheros::Origen_de_ficheros(const Origen_de_ficheros &) = default;
Origen_de_ficheros &Origen_de_ficheros::operator=(const Origen_de_ficheros &) = default;

bool Origen_de_ficheros::Abarca(const QString &ruta) const { return paquete_ && paquete_->contiene(ruta); }

const Listado &Origen_de_ficheros::Listar(const QString &carpeta)
{
    auto it = listados_.find(carpeta);
    if (it != listados_.end())
        return it.value();
    QString dentro;
    if (Abarca(carpeta))
        return listados_
            .insert(carpeta, paquete_->interior(carpeta, dentro) ? paquete_->carpetas.value(dentro) : Listado())
            .value();
    if (vistos_)
        if (const std::optional<QList<QByteArray>> vistos = vistos_->Tomar_listado(carpeta))
            return listados_.insert(carpeta, Listado_de_nombres(carpeta, *vistos)).value();
    return listados_.insert(carpeta, Listar_disco(carpeta)).value();
}

Estado_de_ruta Origen_de_ficheros::Estado(const QString &ruta) const
{
    if (!Abarca(ruta))
        return Estado_de(ruta);
    Estado_de_ruta e;
    QString dentro;
    if (!paquete_->interior(ruta, dentro))
        return e;
    if (const auto f = paquete_->ficheros.constFind(dentro); f != paquete_->ficheros.constEnd()) {
        e.existe = e.regular = true;
        e.tamano = f->size();
    } else if (paquete_->entradas.contains(dentro)) {
        e.existe = e.regular = true;  // listed, its content not kept: no key of a skin names it
    } else if (paquete_->carpetas.contains(dentro)) {
        e.existe = e.carpeta = true;
    }
    return e;
}

Resultado<QImage> Origen_de_ficheros::Cargar_bitmap(const QString &ruta) const
{
    if (!Abarca(ruta))
        return zarvel::Cargar_bitmap(ruta);
    QString dentro;
    if (!paquete_->interior(ruta, dentro))
        return Fallo_de_bitmap(Fallo_al_leer(ENOENT));  // above the package's root
    const auto it = paquete_->ficheros.constFind(dentro);
    if (it == paquete_->ficheros.constEnd())
        return Fallo_de_bitmap(Fallo_al_leer(paquete_->carpetas.contains(dentro) ? EISDIR : ENOENT));
    return Decodificar_bitmap(*it);
}

QString Origen_de_ficheros::Fichero_comun() const { return paquete_ ? paquete_->archivo : QString(); }

Revision_de_origen Origen_de_ficheros::Revisar(const QString &ruta_skin, const QStringList &nombradas) const
{
    Revision_de_origen r;
    if (!paquete_)
        return r;
    const Paquete &p = *paquete_;
    for (const Paquete::Rechazada &x : p.rechazadas)
        r.rechazadas.append({x.nombre, x.motivo});
    r.solo_mayusculas = p.solo_mayusculas;
    for (auto it = p.repetidas.cbegin(); it != p.repetidas.cend(); ++it)
        r.repetidas.append({it.key(), it.value()});
    std::sort(r.repetidas.begin(), r.repetidas.end());
    QSet<QString> nombrados;
    QString dentro;
    for (const QString &n : nombradas)
        if (p.interior(n, dentro))
            nombrados.insert(dentro);
    // Only this skin's own folder counts: a collection's other skins keep
    // their bitmaps in folders of their own.
    QString propia;
    p.interior(Carpeta_de_path(ruta_skin), propia);
    const QString bajo = propia.isEmpty() ? QString() : propia + QLatin1Char('/');
    QStringList de_otras;
    for (const QString &otra : p.skins())
        if (const QString c = Carpeta_de_path(otra); c != propia && c.startsWith(bajo))
            de_otras << c + QLatin1Char('/');
    for (const QString &n : p.imagenes)
        if (!nombrados.contains(n) && n.startsWith(bajo)
            && std::none_of(de_otras.cbegin(), de_otras.cend(), [&](const QString &o) { return n.startsWith(o); }))
            r.sin_usar << n;
    r.sin_usar.sort();
    return r;
}

}  // namespace zarvel
