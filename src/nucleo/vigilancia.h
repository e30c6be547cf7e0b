#pragma once
// Live reload: one watcher over the skin file, the bitmaps it names and their
// folders. It says "reload" once per burst of real changes; the window and
// zarvel-render --watch decide what a reload does.
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace zarvel {

// One event of a watch: the watched path it came on (a file, or a folder),
// its inotify mask (IN_MODIFY, IN_CLOSE_WRITE, IN_MOVED_TO, ...), and for a
// folder's event the name inside it it concerns (empty for the path's own).
struct Suceso {
    QString ruta;
    quint32 mascara = 0;
    QString nombre;
};

// The system's watch, behind a seam: tests stand in one that cannot watch.
class Observador {
public:
    virtual ~Observador() = default;
    // False when the path could not be watched (it may be missing).
    virtual bool anadir(const QString &ruta) = 0;
    virtual void quitar(const QString &ruta) = 0;
    virtual void quitar_todo() = 0;
    virtual bool vigila(const QString &ruta) const = 0;
    // Called once for each read of the queue, with every event it held.
    std::function<void(const QList<Suceso> &)> al_cambiar;
};

// The real one, on inotify. Not QFileSystemWatcher: it takes a path as a
// QString and encodes it as UTF-8, so a file named on Windows
// (caf\xe9.bmp) could never be watched, and it prints its own unprefixed
// warnings. Watches are set through the bytes of the path, as every open of
// the core is; one read of the queue is one call of al_cambiar.
class Observador_inotify : public Observador {
public:
    Observador_inotify();
    ~Observador_inotify() override;
    bool anadir(const QString &ruta) override;
    void quitar(const QString &ruta) override;
    void quitar_todo() override;
    bool vigila(const QString &ruta) const override;

private:
    void Leer_eventos();
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> aviso_;
    QHash<QString, int> watch_de_;  // path -> watch descriptor
    QHash<int, QSet<QString>> rutas_de_;  // watch descriptor -> the paths it serves
};

// What a watched path looked like (the file it resolves to, as a skin's
// value resolves): a change is a change of any of these, so an event on a
// folder for a file we do not watch causes nothing. The change time is
// among them: tar -x puts a file back with the freed inode, the same size
// and the archive's mtime, and only the change time tells it from the old.
struct Instantanea {
    bool existe = false;
    quint64 inodo = 0;
    qint64 tamano = -1;
    qint64 mtime_ns = 0;
    qint64 ctime_ns = 0;
    bool operator==(const Instantanea &) const = default;
};
class Origen_de_ficheros;

// Time as the watcher sees it, behind a seam: tests stand in one that moves
// only when told, so the settling rules are tested without waiting.
class Reloj_de_vigilancia {
public:
    enum Temporizador { ESPERA, SONDEO, CONFIRMACION, QUIETO, NUM_TEMPORIZADORES };
    virtual ~Reloj_de_vigilancia() = default;
    virtual qint64 ahora_ms() const = 0;
    // Calls f once, ms from now; programming a timer again replaces it.
    virtual void programar(Temporizador t, int ms, std::function<void()> f) = 0;
    virtual void cancelar(Temporizador t) = 0;
    virtual bool programado(Temporizador t) const = 0;
};
// The real one: precise Qt timers (a settle is what the author waits for).
class Reloj_real : public Reloj_de_vigilancia {
public:
    Reloj_real();
    qint64 ahora_ms() const override { return reloj_.elapsed(); }
    void programar(Temporizador t, int ms, std::function<void()> f) override;
    void cancelar(Temporizador t) override;
    bool programado(Temporizador t) const override;

private:
    QElapsedTimer reloj_;
    QTimer temporizadores_[NUM_TEMPORIZADORES];
    std::function<void()> acciones_[NUM_TEMPORIZADORES];
};

class Vigilante : public QObject {
    Q_OBJECT
public:
    // Without an observer, the system's; without a clock, the real one.
    explicit Vigilante(std::unique_ptr<Observador> observador = nullptr, QObject *padre = nullptr,
                       std::unique_ptr<Reloj_de_vigilancia> reloj = nullptr);
    ~Vigilante() override;

    // Before a load reads the skin: what its files look like as it starts.
    // A save that lands while the load runs (after it read a file, before
    // Vigilar looks) then shows as a difference, and reloads.
    void Antes_de_leer(const QString &skin);
    // After every load: the skin file and the paths the image keys resolved
    // to, found or not. Replaces what was watched before.
    void Vigilar(const QString &skin, const QStringList &rutas);
    void Detener();
    // A seam for the tests: the folders watched now, which bound what a
    // watch costs whatever the skin names.
    QStringList carpetas_vigiladas() const;

    // A reload that would lose what the one shown has (a bitmap that
    // loaded now fails, the skin shorter or gone) asks for this: the skin is
    // read again CONFIRMACION_MS later (Confirmar_perdida), so a file caught
    // half-written gets time to be finished. A new change first cancels it.
    void Confirmar();

    // A save that says it is done (its file closed after writing, or renamed
    // into place) reloads once this long has passed with no other watched
    // path changing: a tool that writes many files (tar -x, git checkout,
    // rsync, cp -a, unzip) has its next file under way by then (the gaps
    // measured between their files, in docs/ARCHITECTURE.md, stay under it),
    // and the burst is then settled and read once, at its end.
    static constexpr int QUIETO_MS = 3;
    // Settling time after the last event of a burst of several files, or of
    // a change that does not say it is done (an attribute, a delete).
    static constexpr int ESPERA_MS = 20;
    // A burst that never pauses (an editor saving continuously), or a file
    // written and kept open, still reloads this long after its first event.
    // Until then a watched file that was written and not yet closed is not
    // read: it may be half written.
    static constexpr int ESPERA_MAXIMA_MS = 1000;
    static constexpr int CONFIRMACION_MS = 250;
    static constexpr int SONDEO_MS = 100;
    static constexpr int SONDEO_MAX_MS = 2000;

signals:
    // A burst of changes has settled (and the skin file is there, or the wait
    // for it ran out).
    void Recargar();
    // The read again Confirmar asked for: what it gives is shown, loss or not.
    void Confirmar_perdida();
    // Said once: live reload is off from now on, and why.
    void Sin_vigilancia(const QString &motivo);

private:
    void Anadir_todo();
    void Evento(const QList<Suceso> &sucesos);
    void Programar_recarga();
    // A change: the burst under way goes on, or one begins now.
    void Seguir_rafaga();
    // What is left of the burst's maximum wait.
    qint64 Resto_de_espera() const;
    // Settles: ESPERA_MS after this, within the maximum wait.
    void Esperar_calma();
    void Asentado();
    void Vencido();
    void Sondear();
    void Fallo_de_vigilancia(const QString &ruta);

    std::unique_ptr<Observador> observador_;
    std::unique_ptr<Reloj_de_vigilancia> reloj_;
    QString skin_;
    QHash<QString, Instantanea> instantaneas_;  // the watched files
    QHash<QString, Instantanea> previas_;  // as a load in progress began (Antes_de_leer)
    QSet<QString> carpetas_;
    qint64 rafaga_ = 0;  // when the first event of the burst being settled came
    QSet<QString> tocadas_;  // the watched paths the burst changed
    QSet<QString> abiertas_;  // watched files written and not yet closed
    int sondeos_ = 0;
    bool apagado_ = false;
};

}  // namespace zarvel
