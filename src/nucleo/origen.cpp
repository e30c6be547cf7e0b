#include "origen.h"
#include "tabla_compartida.h"
#include "Trabajo_con_paths.h"
#include "acceso.h"
#include "paquete.h"
#include "rutas.h"

#include <QFile>
#include <QSet>
#include <cerrno>
#include <optional>
#include <unistd.h>

namespace zarvel {

namespace {

// Up to this size a file is read whole before libarchive looks at it
// (benchmark refresco_vs_decodificar: a descriptor reader's 64 KiB buffer
// made and freed at every load of a loose skin cost it 0.08).
constexpr qint64 LEIDO_EN_MEMORIA = qint64(1) << 20;

// A descriptor closed when it goes out of scope: the file Abrir_regular
// opened, or none (fd -1) with why.
struct Descriptor {
    int fd = -1;
    qint64 tamano = 0;
    std::optional<Fallo> fallo;
    explicit Descriptor(Resultado<Fichero_abierto> r)
    {
        if (r) {
            fd = r->fd;
            tamano = r->tamano;
        } else {
            fallo = r.fallo();
        }
    }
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
Hecho Leer_lo_nombrado(int fd, const std::shared_ptr<Paquete> &p, const QStringList &skins,
                       const Valores_de_ficheros &valores)
{
    const QSet<QString> nombradas = Entradas_nombradas(p, skins, valores);
    return Leer_entradas(fd, *p, nombradas, Sin_nombrar_de(*p, skins, nombradas));
}

Fallo No_abre(const QString &texto) { return {Clase_de_fallo::no_se_lee, texto, {}}; }

// The skin a path inside names (the only one when it names none), found as
// a load finds names, or why not.
Hecho Elegir_skin(const std::shared_ptr<const Paquete> &p, const QString &dentro, Skin_abierta &s)
{
    QString nombre = dentro;
    if (nombre.isEmpty()) {
        const QStringList skins = p->skins();
        if (skins.isEmpty())
            return No_abre(QStringLiteral("no skin inside"));
        if (skins.size() > 1)
            return Fallo{Clase_de_fallo::varias, QStringLiteral("it holds %1 skins").arg(skins.size()), skins};
        nombre = skins.first();
        s.anadido = QLatin1Char('/') + nombre;
    }
    Origen_de_ficheros origen(p);
    const QString ruta = Resolver_ruta(p->archivo, nombre, &origen);
    QString hallado;
    if (!p->interior(ruta, hallado) || !p->entradas.contains(hallado))
        return p->carpetas.contains(hallado) && !hallado.isEmpty()
            ? Fallo_al_leer(EISDIR)
            : No_abre(QStringLiteral("'%1' is not in the package").arg(dentro));
    s.ruta = p->archivo + QLatin1Char('/') + hallado;
    s.bytes = p->ficheros.value(hallado);
    return {};
}

// The second pass for the chosen skin: its files are read, then it is
// chosen again with the package complete.
Resultado<Skin_abierta> Completar(int fd, const std::shared_ptr<Paquete> &p, const QString &dentro, Skin_abierta s,
                                  const Valores_de_ficheros &valores)
{
    if (Hecho elegida = Elegir_skin(p, dentro, s); !elegida)
        return elegida.fallo();
    if (Hecho leido = Leer_lo_nombrado(fd, p, {s.ruta.mid(p->archivo.size() + 1)}, valores); !leido)
        return leido.fallo();
    s.origen = Origen_de_ficheros(p);
    return s;
}

}  // namespace

namespace {
Tabla_compartida<QString, QByteArray> superpuestos;
}  // namespace

void Superponer(const QString &ruta, const QByteArray &bytes) { superpuestos.Guardar(ruta, bytes); }

void Quitar_superpuesto(const QString &ruta) { (void)superpuestos.Tomar(ruta); }

Resultado<Skin_abierta> Abrir_skin(const QString &ruta, const Valores_de_ficheros &valores)
{
    Skin_abierta s;
    s.ruta = ruta;
    // An open buffer stands in for its file: a loose skin of the disk's folder.
    if (std::optional<QByteArray> buffer = superpuestos.Buscar(ruta)) {
        s.bytes = *std::move(buffer);
        return s;
    }
    auto p = std::make_shared<Paquete>();
    // One open for the whole load. A file of a skin's size is read whole, as
    // a skin is, and told from an archive in memory; a larger one is asked of
    // libarchive through the descriptor, so an archive named alone is never
    // held whole. Either way an archive is then streamed from the descriptor.
    Descriptor propio(Abrir_regular(ruta));
    if (propio.fd >= 0) {
        QFile f;
        if (!f.open(propio.fd, QIODevice::ReadOnly))
            return Fallo_al_leer(EIO);
        Resultado<Lectura_de_paquete> lectura = Lectura_de_paquete::no_es_paquete;
        if (propio.tamano <= LEIDO_EN_MEMORIA) {
            // A read error part-way keeps what was read up to then.
            s.bytes = f.readAll();
            if (Parece_paquete(s.bytes)) {
                s.bytes.clear();
                lectura = Indexar_paquete(propio.fd, ruta, *p);
            }
        } else if ((lectura = Indexar_paquete(propio.fd, ruta, *p)) && *lectura == Lectura_de_paquete::no_es_paquete) {
            if (!f.seek(0))
                return Fallo_al_leer(EIO);
            s.bytes = f.readAll();
        }
        if (!lectura)
            return lectura.fallo();
        if (*lectura == Lectura_de_paquete::no_es_paquete)
            return s;
        return Completar(propio.fd, p, QString(), std::move(s), valores);
    }
    const QString archivo = Archivo_en(ruta);
    if (archivo.isEmpty())
        return *propio.fallo;
    Descriptor fd(Abrir_regular(archivo));
    if (fd.fd < 0)
        return *fd.fallo;
    const Resultado<Lectura_de_paquete> lectura = Indexar_paquete(fd.fd, archivo, *p);
    if (!lectura)
        return lectura.fallo();
    if (*lectura == Lectura_de_paquete::no_es_paquete)
        return *propio.fallo;  // a plain file in the path
    return Completar(fd.fd, p, ruta.mid(archivo.size() + 1), std::move(s), valores);
}

QStringList Skins_de_paquete(const QString &ruta)
{
    Paquete p;
    const Descriptor fd(Abrir_regular(ruta));
    if (fd.fd < 0)
        return {};
    const Resultado<Lectura_de_paquete> lectura = Indexar_paquete(fd.fd, ruta, p, true);
    if (!lectura || *lectura != Lectura_de_paquete::leido)
        return {};
    return p.skins();
}

bool Es_paquete(const QString &ruta)
{
    const Descriptor fd(Abrir_regular(ruta));
    return fd.fd >= 0 && Parece_paquete(fd.fd);
}

bool Empieza_como_paquete(const QString &ruta)
{
    const Descriptor fd(Abrir_regular(ruta));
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
    // The first pass's answer, then the second's failure when it had one.
    Resultado<Lectura_de_paquete> lectura = Lectura_de_paquete::no_es_paquete;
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
// abierto: the file already open, when the caller has it.
void Indexar_una_vez(Resultado<Lectura_de_paquete> &lectura, bool &indexado, std::shared_ptr<Paquete> &p,
                     QStringList &vistas, const QString &archivo, int abierto = -1)
{
    if (indexado)
        return;
    indexado = true;
    p = std::make_shared<Paquete>();
    std::optional<Descriptor> propio;
    if (abierto < 0)
        propio.emplace(Abrir_regular(archivo));
    const int fd = propio ? propio->fd : abierto;
    lectura = fd < 0 ? Lectura_de_paquete::no_es_paquete : Indexar_paquete(fd, archivo, *p);
    vistas = p->skins();
    if (!lectura || *lectura != Lectura_de_paquete::leido)
        p.reset();
}

bool No_es_paquete(const Resultado<Lectura_de_paquete> &lectura)
{
    return lectura && *lectura == Lectura_de_paquete::no_es_paquete;
}
}  // namespace

bool Origenes_compartidos::Es_paquete(const QString &archivo, QStringList &skins, QString *roto, Mirada mirada)
{
    // One open for the look at its start and the index; without the look,
    // the index opens it only when it is not indexed yet.
    std::optional<Descriptor> fd;
    if (mirada == Mirada::por_su_inicio) {
        fd.emplace(Abrir_regular(archivo));
        if (fd->fd < 0 || !Empieza_como_paquete(fd->fd))
            return false;
    }
    const std::shared_ptr<Compartido> c = Del_archivo(archivo);
    const std::lock_guard cerrado(c->cerrojo);
    Indexar_una_vez(c->lectura, c->indexado, c->paquete, c->vistas, archivo, fd ? fd->fd : -1);
    skins = c->vistas;
    if (roto && !c->lectura)
        *roto = c->lectura.texto().isEmpty() ? Archivo_roto() : c->lectura.texto();
    return !No_es_paquete(c->lectura);
}

void Origenes_compartidos::Reservar(const QStringList &skins)
{
    for (const QString &skin : skins)
        if (vistos_ && vistos_->Suelta(skin))
            continue;  // a file of its own: the search saw it so
        else if (const QString archivo = Archivo_en(skin); !archivo.isEmpty()) {
            const std::shared_ptr<Compartido> c = Del_archivo(archivo);
            const std::lock_guard cerrado(c->cerrojo);
            ++c->pendientes;
        }
}

Resultado<Skin_abierta> Origenes_compartidos::Abrir(const QString &ruta)
{
    if (vistos_ && vistos_->Suelta(ruta)) {
        // A loose skin the search saw: its bytes as read then when it kept
        // them, its folders as listed then.
        Resultado<Skin_abierta> s = Skin_abierta{ruta, {}, {}, {}};
        if (std::optional<QByteArray> bytes = vistos_->Tomar_skin(ruta))
            s->bytes = std::move(*bytes);
        else
            s = Abrir_skin(ruta, valores_);
        if (s && s->origen.Fichero_comun().isEmpty())
            s->origen = Origen_de_ficheros(vistos_);
        return s;
    }
    const QString archivo = Archivo_en(ruta);
    if (archivo.isEmpty())
        return Abrir_skin(ruta, valores_);  // a loose skin, or a package named alone
    const std::shared_ptr<Compartido> c = Del_archivo(archivo);
    std::shared_ptr<const Paquete> p;
    {
        const std::lock_guard cerrado(c->cerrojo);
        Indexar_una_vez(c->lectura, c->indexado, c->paquete, c->vistas, archivo);
        if (No_es_paquete(c->lectura))
            return Abrir_skin(ruta, valores_);  // a plain file in the path: as a single load says
        if (!c->paquete)
            return c->lectura.fallo();
        if (!c->completo) {
            // Every skin's entries at once: one pass for all the cards.
            c->completo = true;
            const Descriptor fd(Abrir_regular(archivo));
            Hecho leido = fd.fd < 0 ? Hecho(*fd.fallo) : Leer_lo_nombrado(fd.fd, c->paquete, c->paquete->skins(), valores_);
            if (!leido) {
                c->lectura = leido.texto().isEmpty() ? No_abre(Archivo_roto()) : leido.fallo();
                c->paquete.reset();
                return c->lectura.fallo();
            }
        }
        p = c->paquete;
    }
    Skin_abierta s;
    s.ruta = ruta;
    if (Hecho elegida = Elegir_skin(p, ruta.mid(archivo.size() + 1), s); !elegida)
        return elegida.fallo();
    s.origen = Origen_de_ficheros(p);
    return s;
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
        c->lectura = Lectura_de_paquete::no_es_paquete;
    }
}

}  // namespace zarvel
