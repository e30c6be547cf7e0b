#include "arranque.h"

#include "salida.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdlib>
#include <unistd.h>

namespace zarvel::render {

namespace {

// Qt's own warnings (XDG_RUNTIME_DIR when run as root, say) speak as this
// command does; its debug chatter is dropped.
void Mensaje_de_qt(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
{
    if (tipo == QtDebugMsg || tipo == QtInfoMsg)
        return;
    Avisar(texto);
    if (tipo == QtFatalMsg)
        std::abort();
}

}  // namespace

QByteArray Antes_de_la_aplicacion()
{
    qInstallMessageHandler(Mensaje_de_qt);
    // Shows nothing, so it needs no display: an inherited xcb or wayland
    // (ssh, cron) would abort for want of one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's start-up looks once into the runtime folder (for a sandbox's
    // marker) and, without XDG_RUNTIME_DIR, creates /tmp/runtime-$USER and
    // says so; any value that is not a private folder of ours makes it fall
    // back to the same. The command uses no runtime folder: the start-up gets
    // an empty private one, removed as soon as the application exists.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return {};
    QByteArray plantilla = QFile::encodeName(QDir::tempPath()) + "/zarvel-render-XXXXXX";
    if (!mkdtemp(plantilla.data()))
        return {};
    qputenv("XDG_RUNTIME_DIR", plantilla);
    return plantilla;
}

void Despues_de_la_aplicacion(const QByteArray &runtime_provisional)
{
    QGuiApplication::setApplicationName(QStringLiteral("zarvel-preview"));
    if (runtime_provisional.isEmpty())
        return;
    qunsetenv("XDG_RUNTIME_DIR");
    ::rmdir(runtime_provisional.constData());
}

}  // namespace zarvel::render
