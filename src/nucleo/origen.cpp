#include "origen.h"
#include "Trabajo_con_paths.h"
#include "acceso.h"
#include "paquete.h"
#include "rutas.h"

#include <QFile>
#include <QSet>
#include <cerrno>
#include <unistd.h>

namespace zarvel {

namespace {

// Up to this size a file is read whole before libarchive looks at it
// (benchmark refresco_vs_decodificar: a descriptor reader's 64 KiB buffer
// made and freed at every load of a loose skin cost it 0.08).
constexpr qint64 LEIDO_EN_MEMORIA = qint64(1) << 20;

// A descriptor closed when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file a path goes into: the deepest part of it that is a regular file
// on disk, when a part below it does not exist (x.zip/inner.skin). Empty
// when no such part.
QString Archivo_en(const QString &ruta)
{
    qsizetype fin = ruta.size();
    for (;;) {
        fin = ruta.lastIndexOf(QLatin1Char('/'), fin - 1);
        if (fin <= 0)
            return QString();
        const QString arriba = ruta.left(fin);
        const Estado_de_ruta e = Estado_de(arriba);
        if (e.regular)
            return arriba;
        if (e.existe)
            return QString();
    }
}

// The entries a package must keep for these of its skins: each value of a
// file key, resolved in the package's folders as the load will resolve it.
QSet<QString> Entradas_nombradas(const std::shared_ptr<const Paquete> &p, const QStringList &skins,
                                 const Valores_de_ficheros &valores)
{
    QSet<QString> nombres;
    if (!valores)
        return nombres;
    Origen_de_ficheros origen(p);
    QString dentro;
    for (const QString &skin : skins) {
        const QString carpeta = Carpeta_de_path(p->archivo + QLatin1Char('/') + skin);
        for (const QString &v : valores(p->ficheros.value(skin)))
            if (p->interior(Resolver_ruta(carpeta, v, &origen), dentro))
                nombres.insert(dentro);
    }
    return nombres;
}

// The second pass for these skins of an indexed package: what they name,
// and what a check of them looks at.
bool Leer_lo_nombrado(int fd, const std::shared_ptr<Paquete> &p, const QStringList &skins,
                      const Valores_de_ficheros &valores, QString &motivo)
{
    const QSet<QString> nombradas = Entradas_nombradas(p, skins, valores);
    return Leer_entradas(fd, *p, nombradas, Sin_nombrar_de(*p, skins, nombradas), motivo);
}

// The skin a path inside names (the only one when it names none), found as
// a load finds names, or why not.
bool Elegir_skin(const std::shared_ptr<const Paquete> &p, const QString &dentro, Skin_abierta &s, QString *motivo)
{
    QString nombre = dentro;
    if (nombre.isEmpty()) {
        const QStringList skins = p->skins();
        if (skins.isEmpty())
            return Fallo(motivo, QStringLiteral("no skin inside"));
        if (skins.size() > 1) {
            s.varias = skins;
            return Fallo(motivo, QStringLiteral("it holds %1 skins").arg(skins.size()));
        }
        nombre = skins.first();
        s.anadido = QLatin1Char('/') + nombre;
    }
    Origen_de_ficheros origen(p);
    const QString ruta = Resolver_ruta(p->archivo, nombre, &origen);
    QString hallado;
    if (!p->interior(ruta, hallado) || !p->entradas.contains(hallado))
        return Fallo(motivo,
                     p->carpetas.contains(hallado) && !hallado.isEmpty()
                         ? Motivo_del_sistema(EISDIR)
                         : QStringLiteral("'%1' is not in the package").arg(dentro));
    s.ruta = p->archivo + QLatin1Char('/') + hallado;
    s.bytes = p->ficheros.value(hallado);
    return true;
}

// The second pass for the chosen skin: its files are read, then it is
// chosen again with the package complete.
bool Completar(int fd, const std::shared_ptr<Paquete> &p, const QString &dentro, Skin_abierta &s, QString *motivo,
               const Valores_de_ficheros &valores)
{
    if (!Elegir_skin(p, dentro, s, motivo))
        return false;
    QString por_que;
    if (!Leer_lo_nombrado(fd, p, {s.ruta.mid(p->archivo.size() + 1)}, valores, por_que)) {
        s = Skin_abierta();
        return Fallo(motivo, por_que);
    }
    s.origen = Origen_de_ficheros(p);
    return true;
}

}  // namespace

bool Abrir_skin(const QString &ruta, Skin_abierta &s, QString *motivo, const Valores_de_ficheros &valores)
{
    s = Skin_abierta();
    s.ruta = ruta;
    int error = 0;
    QString por_que;
    auto p = std::make_shared<Paquete>();
    // One open for the whole load. A file of a skin's size is read whole, as
    // a skin is, and told from an archive in memory; a larger one is asked of
    // libarchive through the descriptor, so an archive named alone is never
    // held whole. Either way an archive is then streamed from the descriptor.
    qint64 tamano = 0;
    Descriptor propio(Abrir_regular(ruta, error, &tamano));
    if (propio.fd >= 0) {
        QFile f;
        if (!f.open(propio.fd, QIODevice::ReadOnly))
            return Fallo(motivo, Motivo_del_sistema(EIO));
        Lectura_de_paquete lectura = Lectura_de_paquete::no_es_paquete;
        if (tamano <= LEIDO_EN_MEMORIA) {
            // A read error part-way keeps what was read up to then.
            s.bytes = f.readAll();
            if (Parece_paquete(s.bytes)) {
                s.bytes.clear();
                lectura = Indexar_paquete(propio.fd, ruta, *p, por_que);
            }
        } else if ((lectura = Indexar_paquete(propio.fd, ruta, *p, por_que)) == Lectura_de_paquete::no_es_paquete) {
            if (!f.seek(0))
                return Fallo(motivo, Motivo_del_sistema(EIO));
            s.bytes = f.readAll();
        }
        switch (lectura) {
        case Lectura_de_paquete::no_es_paquete: return true;
        case Lectura_de_paquete::fallo: return Fallo(motivo, por_que);
        case Lectura_de_paquete::leido: break;
        }
        return Completar(propio.fd, p, QString(), s, motivo, valores);
    }
    const QString del_sistema = Motivo_del_sistema(error);
    const QString archivo = Archivo_en(ruta);
    if (archivo.isEmpty())
        return Fallo(motivo, del_sistema);
    Descriptor fd(Abrir_regular(archivo, error));
    if (fd.fd < 0)
        return Fallo(motivo, Motivo_del_sistema(error));
    switch (Indexar_paquete(fd.fd, archivo, *p, por_que)) {
    case Lectura_de_paquete::no_es_paquete: return Fallo(motivo, del_sistema);  // a plain file in the path
    case Lectura_de_paquete::fallo: return Fallo(motivo, por_que);
    case Lectura_de_paquete::leido: break;
    }
    return Completar(fd.fd, p, ruta.mid(archivo.size() + 1), s, motivo, valores);
}

QStringList Skins_de_paquete(const QString &ruta)
{
    Paquete p;
    QString motivo;
    int error = 0;
    const Descriptor fd(Abrir_regular(ruta, error));
    if (fd.fd < 0 || Indexar_paquete(fd.fd, ruta, p, motivo, true) != Lectura_de_paquete::leido)
        return {};
    return p.skins();
}

bool Es_paquete(const QString &ruta)
{
    int error = 0;
    const Descriptor fd(Abrir_regular(ruta, error));
    return fd.fd >= 0 && Parece_paquete(fd.fd);
}

bool Empieza_como_paquete(const QString &ruta)
{
    int error = 0;
    const Descriptor fd(Abrir_regular(ruta, error));
    return fd.fd >= 0 && Empieza_como_paquete(fd.fd);
}

QString Fichero_vigilado(const QString &ruta, const QString &antes)
{
    const QString archivo = Archivo_en(ruta);
    if (!archivo.isEmpty())
        return archivo;
    if (!antes.isEmpty() && antes != ruta && ruta.startsWith(antes + QLatin1Char('/')) && !Existe(ruta))
        return antes;
    return ruta;
}

// One package of a collection: its index from the search, its kept entries
// from its first card, until its last card is done.
struct Origenes_compartidos::Compartido {
    std::mutex cerrojo;  // held while the package is read
    bool indexado = false, completo = false;
    Lectura_de_paquete lectura = Lectura_de_paquete::no_es_paquete;
    QString motivo;
    std::shared_ptr<Paquete> paquete;
    QStringList vistas;  // the skins the first pass found, up to a break
    int pendientes = 0;  // cards still to open it (Reservar)
};

Origenes_compartidos::Origenes_compartidos(Valores_de_ficheros valores) : valores_(std::move(valores)) {}
Origenes_compartidos::~Origenes_compartidos() = default;

std::shared_ptr<Origenes_compartidos::Compartido> Origenes_compartidos::Del_archivo(const QString &archivo)
{
    const std::lock_guard cerrado(cerrojo_);
    auto &c = por_archivo_[archivo];
    if (!c)
        c = std::make_shared<Compartido>();
    return c;
}

namespace {
// The first pass, once, while the package's lock is held.
void Indexar_una_vez(Lectura_de_paquete &lectura, bool &indexado, QString &motivo, std::shared_ptr<Paquete> &p,
                     QStringList &vistas, const QString &archivo)
{
    if (indexado)
        return;
    indexado = true;
    p = std::make_shared<Paquete>();
    int error = 0;
    const Descriptor fd(Abrir_regular(archivo, error));
    lectura = fd.fd < 0 ? Lectura_de_paquete::no_es_paquete : Indexar_paquete(fd.fd, archivo, *p, motivo);
    vistas = p->skins();
    if (lectura != Lectura_de_paquete::leido)
        p.reset();
}
}  // namespace

bool Origenes_compartidos::Es_paquete(const QString &archivo, QStringList &skins, QString *roto)
{
    const std::shared_ptr<Compartido> c = Del_archivo(archivo);
    const std::lock_guard cerrado(c->cerrojo);
    Indexar_una_vez(c->lectura, c->indexado, c->motivo, c->paquete, c->vistas, archivo);
    skins = c->vistas;
    if (roto && c->lectura == Lectura_de_paquete::fallo)
        *roto = c->motivo.isEmpty() ? Archivo_roto() : c->motivo;
    return c->lectura != Lectura_de_paquete::no_es_paquete;
}

void Origenes_compartidos::Reservar(const QStringList &skins)
{
    for (const QString &skin : skins)
        if (const QString archivo = Archivo_en(skin); !archivo.isEmpty()) {
            const std::shared_ptr<Compartido> c = Del_archivo(archivo);
            const std::lock_guard cerrado(c->cerrojo);
            ++c->pendientes;
        }
}

bool Origenes_compartidos::Abrir(const QString &ruta, Skin_abierta &s, QString *motivo)
{
    const QString archivo = Archivo_en(ruta);
    if (archivo.isEmpty())
        return Abrir_skin(ruta, s, motivo, valores_);  // a loose skin, or a package named alone
    const std::shared_ptr<Compartido> c = Del_archivo(archivo);
    std::shared_ptr<const Paquete> p;
    {
        const std::lock_guard cerrado(c->cerrojo);
        Indexar_una_vez(c->lectura, c->indexado, c->motivo, c->paquete, c->vistas, archivo);
        if (c->lectura == Lectura_de_paquete::no_es_paquete)
            return Abrir_skin(ruta, s, motivo, valores_);  // a plain file in the path: as a single load says
        if (!c->paquete)
            return Fallo(motivo, c->motivo);
        if (!c->completo) {
            // Every skin's entries at once: one pass for all the cards.
            c->completo = true;
            int error = 0;
            const Descriptor fd(Abrir_regular(archivo, error));
            if (fd.fd < 0)
                c->motivo = Motivo_del_sistema(error);
            else if (!Leer_lo_nombrado(fd.fd, c->paquete, c->paquete->skins(), valores_, c->motivo)
                     && c->motivo.isEmpty())
                c->motivo = Archivo_roto();
            if (!c->motivo.isEmpty()) {
                c->lectura = Lectura_de_paquete::fallo;
                c->paquete.reset();
                return Fallo(motivo, c->motivo);
            }
        }
        p = c->paquete;
    }
    s = Skin_abierta();
    s.ruta = ruta;
    if (!Elegir_skin(p, ruta.mid(archivo.size() + 1), s, motivo))
        return false;
    s.origen = Origen_de_ficheros(p);
    return true;
}

void Origenes_compartidos::Dejar(const QString &ruta)
{
    std::shared_ptr<Compartido> c;
    {
        const std::lock_guard cerrado(cerrojo_);
        // The card's own archive: the longest key its path starts with.
        for (qsizetype fin = ruta.lastIndexOf(QLatin1Char('/')); fin > 0 && !c;
             fin = ruta.lastIndexOf(QLatin1Char('/'), fin - 1))
            c = por_archivo_.value(ruta.left(fin));
    }
    if (!c)
        return;
    const std::lock_guard cerrado(c->cerrojo);
    if (c->pendientes > 0 && --c->pendientes == 0) {
        c->paquete.reset();  // nothing of it is needed any more; a later card reads it again
        c->indexado = c->completo = false;
        c->motivo.clear();
    }
}

}  // namespace zarvel
