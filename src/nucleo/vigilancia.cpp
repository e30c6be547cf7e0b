#include "vigilancia.h"
#include "acceso.h"
#include "lineas.h"
#include "rutas.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

namespace zarvel {

Observador_inotify::Observador_inotify() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd_ < 0)
        return;  // no instance left (max_user_instances): every watch then fails
    aviso_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(aviso_.get(), &QSocketNotifier::activated, [this] { Leer_eventos(); });
}

Observador_inotify::~Observador_inotify()
{
    aviso_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

bool Observador_inotify::anadir(const QString &ruta)
{
    if (fd_ < 0 || ruta.isEmpty())
        return false;
    // A folder tells of names that come and go, and of a file written and
    // closed (a new inode's close reaches only the folder); a file of its
    // own changes.
    // A write in a folder tells that a file made anew is open: it is not
    // read until its close.
    const Resultado<int> vigilancia = Anadir_vigilancia(
        fd_, ruta,
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE | IN_MODIFY | IN_DELETE_SELF
            | IN_MOVE_SELF,
        IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF);
    if (!vigilancia)
        return false;
    const int wd = *vigilancia;
    quitar(ruta);
    watch_de_.insert(ruta, wd);
    rutas_de_[wd].insert(ruta);
    return true;
}

void Observador_inotify::quitar(const QString &ruta)
{
    const auto it = watch_de_.constFind(ruta);
    if (it == watch_de_.constEnd())
        return;
    const int wd = it.value();
    watch_de_.erase(it);
    QSet<QString> &rutas = rutas_de_[wd];
    rutas.remove(ruta);
    // Two names of one file share a watch: it goes with the last of them.
    if (rutas.isEmpty()) {
        rutas_de_.remove(wd);
        inotify_rm_watch(fd_, wd);
    }
}

void Observador_inotify::quitar_todo()
{
    for (auto it = rutas_de_.constBegin(); it != rutas_de_.constEnd(); ++it)
        inotify_rm_watch(fd_, it.key());
    rutas_de_.clear();
    watch_de_.clear();
}

bool Observador_inotify::vigila(const QString &ruta) const { return watch_de_.contains(ruta); }

void Observador_inotify::Leer_eventos()
{
    alignas(inotify_event) char buffer[16 * 1024];
    QList<Suceso> sucesos;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buffer + i);
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            const auto rutas = rutas_de_.constFind(e->wd);
            if (rutas == rutas_de_.constEnd())
                continue;
            // A name made on Windows is 8-bit Windows text, as a listing reads it.
            const QByteArray nombre(e->len ? e->name : "");
            const QString texto = Es_utf8_valido(nombre) ? QString::fromUtf8(nombre) : Campo(nombre, false).texto();
            for (const QString &r : *rutas)
                sucesos.append({r, e->mask, texto});
            if (e->mask & IN_IGNORED) {
                // The file went (deleted, or a new one renamed over it): so did its watch.
                for (const QString &r : *rutas)
                    watch_de_.remove(r);
                rutas_de_.erase(rutas);
            }
        }
    }
    // One call for everything read: the watcher looks at all it watches anyway.
    if (!sucesos.isEmpty() && al_cambiar)
        al_cambiar(sucesos);
}

namespace {
// The folder that holds ruta, or the deepest one of its ancestors that
// exists yet: a bitmap in a subfolder not made yet is seen when it appears.
QString Carpeta_existente(const QString &ruta)
{
    QString carpeta = QFileInfo(ruta).absolutePath();
    while (!Es_carpeta(carpeta)) {
        const QString arriba = QFileInfo(carpeta).absolutePath();
        if (arriba == carpeta)
            break;
        carpeta = arriba;
    }
    return carpeta;
}
}  // namespace

namespace {
Instantanea Tomar_instantanea(const QString &ruta, Origen_de_ficheros *origen = nullptr)
{
    // The file the path names as a skin's value would: the exact name, else
    // the first of any case. A file of the exact written name coming, or one
    // in another case that now matches first, changes what the key shows.
    // Only the part below the deepest folder that exists as written is
    // matched: listing every folder from the root (a busy /tmp among them)
    // at every event made a save show a settle later.
    Origen_de_ficheros disco;
    Origen_de_ficheros &o = origen ? *origen : disco;
    QString resuelta = ruta;
    if (!o.Estado(ruta).existe) {
        const QString carpeta = Carpeta_existente(ruta);
        resuelta = Resolver_ruta(carpeta, ruta.mid(carpeta.size() + (carpeta.endsWith(QLatin1Char('/')) ? 0 : 1)), &o);
    }
    const Estado_de_ruta e = o.Estado(resuelta);
    if (!e.existe)
        return {};
    return {true, e.inodo, e.tamano, e.mtime_ns, e.ctime_ns};
}
}  // namespace

Reloj_real::Reloj_real()
{
    reloj_.start();
    for (int t = 0; t < NUM_TEMPORIZADORES; ++t) {
        temporizadores_[t].setSingleShot(true);
        temporizadores_[t].setTimerType(Qt::PreciseTimer);
        QObject::connect(&temporizadores_[t], &QTimer::timeout, [this, t] {
            if (acciones_[t])
                acciones_[t]();
        });
    }
}

void Reloj_real::programar(Temporizador t, int ms, std::function<void()> f)
{
    acciones_[t] = std::move(f);
    temporizadores_[t].start(ms);
}

void Reloj_real::cancelar(Temporizador t) { temporizadores_[t].stop(); }

bool Reloj_real::programado(Temporizador t) const { return temporizadores_[t].isActive(); }

Vigilante::Vigilante(std::unique_ptr<Observador> observador, QObject *padre, std::unique_ptr<Reloj_de_vigilancia> reloj)
    : QObject(padre), observador_(observador ? std::move(observador) : std::make_unique<Observador_inotify>()),
      reloj_(reloj ? std::move(reloj) : std::make_unique<Reloj_real>())
{
    observador_->al_cambiar = [this](const QList<Suceso> &sucesos) { Evento(sucesos); };
}

Vigilante::~Vigilante() = default;

void Vigilante::Antes_de_leer(const QString &skin)
{
    // The last look at each watched file stands for now: a change since
    // then that no event has told yet is read by this load anyway.
    previas_ = instantaneas_;
    if (!skin.isEmpty() && !previas_.contains(skin))
        previas_.insert(skin, Tomar_instantanea(skin));
}

void Vigilante::Vigilar(const QString &skin, const QStringList &rutas)
{
    if (apagado_)
        return;
    const QHash<QString, Instantanea> previas = std::exchange(previas_, {});
    observador_->quitar_todo();
    instantaneas_.clear();
    carpetas_.clear();
    skin_ = skin;
    const QSet<QString> abiertas = std::exchange(abiertas_, {});
    Origen_de_ficheros disco;  // each folder listed once for all the paths
    bool cambio = false;
    for (const QString &r : QStringList{skin} + rutas)
        if (!r.isEmpty() && !instantaneas_.contains(r)) {
            const Instantanea ahora = Tomar_instantanea(r, &disco);
            instantaneas_.insert(r, ahora);
            const auto antes = previas.constFind(r);
            cambio = cambio || (antes != previas.constEnd() && antes.value() != ahora);
            if (abiertas.contains(r))
                abiertas_.insert(r);  // still being written: its close is to come
        }
    Anadir_todo();
    if (cambio)
        Programar_recarga();  // saved while the load ran: no event will tell it now
}

void Vigilante::Detener()
{
    observador_->quitar_todo();
    instantaneas_.clear();
    carpetas_.clear();
    abiertas_.clear();
    tocadas_.clear();
    for (int t = 0; t < Reloj_de_vigilancia::NUM_TEMPORIZADORES; ++t)
        reloj_->cancelar(static_cast<Reloj_de_vigilancia::Temporizador>(t));
}

void Vigilante::Confirmar()
{
    if (apagado_)
        return;
    reloj_->programar(Reloj_de_vigilancia::CONFIRMACION, CONFIRMACION_MS, [this] { emit Confirmar_perdida(); });
}

QStringList Vigilante::carpetas_vigiladas() const { return QStringList(carpetas_.begin(), carpetas_.end()); }

void Vigilante::Anadir_todo()
{
    // Called again after every event: a save that renames a new file over
    // the old one leaves the old watch on a file that is gone.
    // Over a copy of the paths: a refused watch stops everything and clears them.
    const QStringList rutas = instantaneas_.keys();
    for (const QString &ruta : rutas) {
        if (apagado_)
            return;
        if (!observador_->vigila(ruta) && Existe(ruta) && !observador_->anadir(ruta) && Existe(ruta))
            Fallo_de_vigilancia(ruta);  // there, not watched, and refused: a limit
        const QString carpeta = Carpeta_existente(ruta);
        if (apagado_ || carpetas_.contains(carpeta))
            continue;
        if (!observador_->vigila(carpeta) && !observador_->anadir(carpeta) && Es_carpeta(carpeta))
            Fallo_de_vigilancia(carpeta);
        else
            carpetas_.insert(carpeta);
    }
}

namespace {
// The watched paths the events name, each with the events that named it in
// one mask: on the file's own watch, or by its name in its folder (in any
// letter case, as a key's value matches). A path written anew (closed
// after writing, its attributes set, made or moved in) has changed even
// when it looks as it did: two saves within one tick of the change time.
// Nothing else of a folder counts: vim's swap file, our own -o output.
// abiertas follows, in the events' order, which files are written and not
// yet closed.
QHash<QString, uint32_t> Nombradas(const QList<Suceso> &sucesos, const QHash<QString, Instantanea> &vigiladas,
                                   QSet<QString> &abiertas)
{
    constexpr uint32_t PROPIA = IN_CLOSE_WRITE | IN_ATTRIB | IN_MODIFY;
    constexpr uint32_t EN_CARPETA = IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE | IN_MODIFY | IN_DELETE
        | IN_MOVED_FROM;
    QHash<QString, uint32_t> r;
    const auto anotar = [&](const QString &ruta, uint32_t mascara) {
        r[ruta] |= mascara;
        if (mascara & IN_MODIFY)
            abiertas.insert(ruta);
        if (mascara & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM))
            abiertas.remove(ruta);  // done, or no longer that file
    };
    for (const Suceso &s : sucesos) {
        if (s.nombre.isEmpty()) {
            if (vigiladas.contains(s.ruta) && (s.mascara & PROPIA))
                anotar(s.ruta, s.mascara & PROPIA);
            continue;
        }
        if (!(s.mascara & EN_CARPETA))
            continue;
        for (auto it = vigiladas.cbegin(); it != vigiladas.cend(); ++it) {
            const qsizetype barra = it.key().lastIndexOf(QLatin1Char('/'));
            if (barra >= 0 && QStringView(it.key()).left(barra) == s.ruta
                && QStringView(it.key()).mid(barra + 1).compare(s.nombre, Qt::CaseInsensitive) == 0)
                anotar(it.key(), s.mascara & EN_CARPETA);
        }
    }
    return r;
}
constexpr uint32_t ESCRITO_ANEW = IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_MOVED_TO;
constexpr uint32_t TERMINADO = IN_CLOSE_WRITE | IN_MOVED_TO;
}  // namespace

void Vigilante::Evento(const QList<Suceso> &sucesos)
{
    // Every watched path is looked at again, whatever the events name.
    if (apagado_)
        return;
    const QHash<QString, uint32_t> nombradas = Nombradas(sucesos, instantaneas_, abiertas_);
    // Folders that were missing may exist now; they enter the set anew.
    carpetas_.clear();
    Anadir_todo();
    QSet<QString> cambiadas;
    Origen_de_ficheros disco;  // each folder listed once for all the paths
    for (auto it = instantaneas_.begin(); it != instantaneas_.end(); ++it) {
        const Instantanea ahora = Tomar_instantanea(it.key(), &disco);
        if (ahora != it.value()) {
            // A new file in the old one's place: its watch must follow it.
            if (ahora.inodo != it.value().inodo)
                observador_->quitar(it.key());
            it.value() = ahora;
            cambiadas.insert(it.key());
        }
    }
    bool terminada = false;
    for (auto it = nombradas.cbegin(); it != nombradas.cend(); ++it) {
        if (it.value() & ESCRITO_ANEW)
            cambiadas.insert(it.key());
        terminada = terminada || (it.value() & TERMINADO);
    }
    if (cambiadas.isEmpty())
        return;  // another file of the folder, or a write whose look is left to its close
    Anadir_todo();
    using R = Reloj_de_vigilancia;
    Seguir_rafaga();
    tocadas_ += cambiadas;
    // A save of one file that says it is done waits only the quiet window,
    // anew after its own later events (cp -p and tar -x set the times after
    // the close); another file changing (in the window, or before it in the
    // burst) or a file still open settles, and the burst is read once at its end.
    if (tocadas_.size() == 1 && abiertas_.isEmpty() && (terminada || reloj_->programado(R::QUIETO))) {
        reloj_->cancelar(R::ESPERA);
        reloj_->programar(R::QUIETO, static_cast<int>(std::clamp<qint64>(Resto_de_espera(), 0, QUIETO_MS)),
                          [this] { Vencido(); });
        return;
    }
    Esperar_calma();
}

void Vigilante::Programar_recarga()
{
    Seguir_rafaga();
    Esperar_calma();
}

void Vigilante::Seguir_rafaga()
{
    using R = Reloj_de_vigilancia;
    reloj_->cancelar(R::SONDEO);
    reloj_->cancelar(R::CONFIRMACION);  // this change is read anyway
    if (!reloj_->programado(R::ESPERA) && !reloj_->programado(R::QUIETO)) {
        rafaga_ = reloj_->ahora_ms();
        tocadas_.clear();
    }
}

qint64 Vigilante::Resto_de_espera() const { return ESPERA_MAXIMA_MS - (reloj_->ahora_ms() - rafaga_); }

void Vigilante::Esperar_calma()
{
    using R = Reloj_de_vigilancia;
    reloj_->cancelar(R::QUIETO);
    reloj_->programar(R::ESPERA, static_cast<int>(std::clamp<qint64>(Resto_de_espera(), 0, ESPERA_MS)),
                      [this] { Asentado(); });
}

void Vigilante::Asentado()
{
    // A file written and not closed may be half written: its close reads
    // it, or the maximum wait runs out.
    const qint64 resto = Resto_de_espera();
    if (!abiertas_.isEmpty() && resto > 0) {
        reloj_->programar(Reloj_de_vigilancia::ESPERA, static_cast<int>(resto), [this] { Asentado(); });
        return;
    }
    Vencido();
}

void Vigilante::Vencido()
{
    tocadas_.clear();
    if (!Existe(skin_)) {
        // Deleted and not yet written again: wait a little for the editor.
        sondeos_ = 0;
        reloj_->programar(Reloj_de_vigilancia::SONDEO, SONDEO_MS, [this] { Sondear(); });
        return;
    }
    emit Recargar();
}

void Vigilante::Sondear()
{
    ++sondeos_;
    if (Existe(skin_) || sondeos_ * SONDEO_MS >= SONDEO_MAX_MS) {
        // Given up or found: either way the deepest folder that exists now is
        // watched, so a skin put back later still reloads.
        carpetas_.clear();
        Anadir_todo();
        emit Recargar();
        return;
    }
    reloj_->programar(Reloj_de_vigilancia::SONDEO, SONDEO_MS, [this] { Sondear(); });
}

void Vigilante::Fallo_de_vigilancia(const QString &ruta)
{
    apagado_ = true;
    Detener();
    emit Sin_vigilancia(QStringLiteral("cannot watch '%1' (the system's limit of watches, "
                                       "fs.inotify.max_user_watches, may be reached): live reload is off")
                            .arg(ruta));
}

}  // namespace zarvel
