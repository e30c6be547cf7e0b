#include "vigilancia.h"
#include "ficheros.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <sys/stat.h>

namespace zarvel {

Observador_qt::Observador_qt() : qt_(std::make_unique<QFileSystemWatcher>())
{
    auto avisar = [this](const QString &ruta) {
        if (al_cambiar)
            al_cambiar(ruta);
    };
    QObject::connect(qt_.get(), &QFileSystemWatcher::fileChanged, avisar);
    QObject::connect(qt_.get(), &QFileSystemWatcher::directoryChanged, avisar);
}

Observador_qt::~Observador_qt() = default;

bool Observador_qt::anadir(const QString &ruta) { return qt_->addPath(ruta); }

void Observador_qt::quitar(const QString &ruta)
{
    if (vigila(ruta))
        qt_->removePath(ruta);
}

void Observador_qt::quitar_todo()
{
    const QStringList todo = qt_->files() + qt_->directories();
    if (!todo.isEmpty())
        qt_->removePaths(todo);
}

bool Observador_qt::vigila(const QString &ruta) const
{
    return qt_->files().contains(ruta) || qt_->directories().contains(ruta);
}

Instantanea Tomar_instantanea(const QString &ruta)
{
    struct stat st {};
    if (::stat(Bytes_de_ruta(ruta).constData(), &st) != 0)
        return {};
    return {true, static_cast<quint64>(st.st_ino), static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

namespace {
// The folder that holds ruta, or the deepest one of its ancestors that
// exists yet: a bitmap in a subfolder not made yet is seen when it appears.
QString Carpeta_existente(const QString &ruta)
{
    QString carpeta = QFileInfo(ruta).absolutePath();
    while (!QFileInfo(carpeta).isDir()) {
        const QString arriba = QFileInfo(carpeta).absolutePath();
        if (arriba == carpeta)
            break;
        carpeta = arriba;
    }
    return carpeta;
}
} // namespace

Vigilante::Vigilante(std::unique_ptr<Observador> observador, QObject *padre)
    : QObject(padre), observador_(observador ? std::move(observador) : std::make_unique<Observador_qt>())
{
    observador_->al_cambiar = [this](const QString &ruta) { Evento(ruta); };
    // Precise: the settling time is what the author waits for after a save.
    espera_.setSingleShot(true);
    espera_.setTimerType(Qt::PreciseTimer);
    connect(&espera_, &QTimer::timeout, this, &Vigilante::Vencido);
    sondeo_.setTimerType(Qt::PreciseTimer);
    connect(&sondeo_, &QTimer::timeout, this, &Vigilante::Sondear);
}

Vigilante::~Vigilante() = default;

void Vigilante::Vigilar(const QString &skin, const QStringList &rutas)
{
    if (apagado_)
        return;
    observador_->quitar_todo();
    instantaneas_.clear();
    carpetas_.clear();
    skin_ = skin;
    for (const QString &r : QStringList{skin} + rutas)
        if (!r.isEmpty() && !instantaneas_.contains(r))
            instantaneas_.insert(r, Tomar_instantanea(r));
    Anadir_todo();
}

void Vigilante::Detener()
{
    observador_->quitar_todo();
    instantaneas_.clear();
    carpetas_.clear();
    espera_.stop();
    sondeo_.stop();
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
        if (QFileInfo::exists(ruta) && !observador_->vigila(ruta) && !observador_->anadir(ruta)
            && QFileInfo::exists(ruta))
            Fallo_de_vigilancia(ruta);  // there, not watched, and refused: a limit
        const QString carpeta = Carpeta_existente(ruta);
        if (apagado_ || carpetas_.contains(carpeta))
            continue;
        if (!observador_->vigila(carpeta) && !observador_->anadir(carpeta) && QFileInfo(carpeta).isDir())
            Fallo_de_vigilancia(carpeta);
        else
            carpetas_.insert(carpeta);
    }
}

void Vigilante::Evento(const QString &)
{
    if (apagado_)
        return;
    // Folders that were missing may exist now; they enter the set anew.
    carpetas_.clear();
    Anadir_todo();
    bool cambio = false;
    for (auto it = instantaneas_.begin(); it != instantaneas_.end(); ++it) {
        const Instantanea ahora = Tomar_instantanea(it.key());
        if (ahora != it.value()) {
            // A new file in the old one's place: its watch must follow it.
            if (ahora.inodo != it.value().inodo)
                observador_->quitar(it.key());
            it.value() = ahora;
            cambio = true;
        }
    }
    if (!cambio)
        return;  // another file of the folder: our own output, a settings file
    Anadir_todo();
    sondeo_.stop();
    espera_.start(ESPERA_MS);
}

void Vigilante::Vencido()
{
    if (!QFileInfo::exists(skin_)) {
        // Deleted and not yet written again: wait a little for the editor.
        sondeos_ = 0;
        sondeo_.start(SONDEO_MS);
        return;
    }
    emit Recargar();
}

void Vigilante::Sondear()
{
    ++sondeos_;
    if (QFileInfo::exists(skin_) || sondeos_ * SONDEO_MS >= SONDEO_MAX_MS) {
        sondeo_.stop();
        emit Recargar();
    }
}

void Vigilante::Fallo_de_vigilancia(const QString &ruta)
{
    apagado_ = true;
    Detener();
    emit Sin_vigilancia(QStringLiteral("cannot watch '%1' (the system's limit of watches, "
                                       "fs.inotify.max_user_watches, may be reached): live reload is off")
                            .arg(ruta));
}

} // namespace zarvel
