#pragma once
// The files one load reads: every question a load asks of them (list a
// folder, stat an entry, read an entry's bytes, decode a bitmap) is asked
// here, and only here is it known whether they are the disk's or a
// package's. The rest of the core takes a source and never asks which.
#include "acceso.h"
#include "listado.h"
#include "tabla_compartida.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include "rechazo.h"

#include <atomic>
#include <memory>
#include <optional>

namespace zarvel {

struct Paquete;

// What a check says of the source itself, beside the skin's own lines: the
// entries it refused, names that differ only in letter case, and pictures in
// the skin's folder that no key names. Nothing for the disk.
struct Revision_de_origen {
    QVector<std::pair<QString, Rechazo>> rechazadas;  // the name as stored, why
    QVector<std::pair<QString, QString>> solo_mayusculas;
    QVector<std::pair<QString, int>> repetidas;  // a name stored more than once, how many times
    QStringList sin_usar;  // names inside, in order
};

// What a collection's search saw of the disk, kept for its cards so that
// no card lists a folder or opens a small skin file again: each folder's
// names as listed, each loose skin's stat, and the bytes of each .skin file
// read whole (the search reads a skin's start anyway, to tell a package).
// A card takes the listings and bytes it uses, so each is held only until
// its card: a folder that two skins use is listed again for the second.
// At most TOTAL_MAXIMO bytes of skins are held; past that a card opens its
// skin again. Searching and card threads share it.
class Vistos_en_busqueda {
public:
    static constexpr qint64 SKIN_MAXIMA = qint64(64) << 10;  // a larger skin file is opened by its card
    static constexpr qint64 TOTAL_MAXIMO = qint64(64) << 20;
    void Guardar_listado(const QString &carpeta, const QList<QByteArray> &nombres);
    std::optional<QList<QByteArray>> Tomar_listado(const QString &carpeta);
    // Lets go of the listings of folders at or under none of these skins':
    // no card will ask for them.
    void Dejar_solo_bajo(const QStringList &skins);
    // A skin found as a file of a folder listed, as stat gave it then.
    void Guardar_suelta(const QString &ruta, const Estado_de_ruta &estado);
    std::optional<Estado_de_ruta> Suelta(const QString &ruta) const;
    // Whether tamano more bytes of skins may be held.
    bool Cabe(qint64 tamano) const;
    void Guardar_skin(const QString &ruta, const QByteArray &bytes);
    std::optional<QByteArray> Tomar_skin(const QString &ruta);

private:
    Tabla_compartida<QString, QList<QByteArray>> listados_;
    Tabla_compartida<QString, Estado_de_ruta> sueltas_;
    Tabla_compartida<QString, QByteArray> skins_;
    std::atomic<qint64> guardado_ = 0;  // bytes in skins_
};

// A value: each load holds its own, with the folders it has listed; a
// package behind it is shared, read-only, by every load of it.
class Origen_de_ficheros {
public:
    Origen_de_ficheros() = default;  // the disk
    explicit Origen_de_ficheros(std::shared_ptr<const Paquete> paquete);
    // The disk, with what a search saw of it listed already.
    explicit Origen_de_ficheros(std::shared_ptr<Vistos_en_busqueda> vistos);
    ~Origen_de_ficheros();
    Origen_de_ficheros(const Origen_de_ficheros &);
    Origen_de_ficheros &operator=(const Origen_de_ficheros &);
    // The same files, with nothing listed yet: a new load of them.
    Origen_de_ficheros Para_otra_carga() const
    {
        Origen_de_ficheros o(paquete_);
        o.vistos_ = vistos_;
        return o;
    }

    // A folder's names, listed once for this load.
    const Listado &Listar(const QString &carpeta);
    qsizetype Carpetas_listadas() const { return listados_.size(); }
    // Whether this source alone answers for the path: the disk is then never asked.
    bool Abarca(const QString &ruta) const;
    Estado_de_ruta Estado(const QString &ruta) const;
    // A bitmap as RGB32, whatever its format, or why not as Cargar_bitmap says it.
    Resultado<QImage> Cargar_bitmap(const QString &ruta) const;
    // The file every path of this source lives in: a change of it is a change
    // of all of them (what live reload watches). Empty when each path is a
    // file of its own.
    QString Fichero_comun() const;
    // For a check. nombradas: the paths the skin's keys resolved to.
    Revision_de_origen Revisar(const QString &ruta_skin, const QStringList &nombradas) const;

private:
    std::shared_ptr<const Paquete> paquete_;
    std::shared_ptr<Vistos_en_busqueda> vistos_;
    QHash<QString, Listado> listados_;
};

// Listings of the disk are kept between loads while a folder's own stat shows
// no change. A seam for the benchmark that measures what keeping them gains
// (refresco_con_listados_vs_sin): this forgets them all.
void Olvidar_listados_guardados();

}  // namespace zarvel
