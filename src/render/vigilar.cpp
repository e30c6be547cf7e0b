#include "vigilar.h"

#include "escritura.h"
#include "origen.h"
#include "salida.h"
#include "una_vez.h"
#include "vigilancia.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <optional>

namespace zarvel::render {

namespace {

// Runs otra_vez now and after each change of skin or of the paths it gives,
// until a signal; otra_vez gives nothing for a run to be confirmed later.
int Vigilar_y_repetir(const QString &skin, const std::function<std::optional<QStringList>(bool)> &otra_vez)
{
    const Resultado<int> senales_fd = Leer_senales_de_fin();
    if (!senales_fd)
        return Fallar(QStringLiteral("cannot watch"), senales_fd.fallo());
    // A reader of the output that goes away is a failed write, said and
    // tried again at the next change, not the end of the watch.
    std::signal(SIGPIPE, SIG_IGN);
    Vigilante vigilante;
    // A skin in a package changes with the archive file.
    QString vigilado = Fichero_vigilado(skin);
    QObject::connect(&vigilante, &Vigilante::Sin_vigilancia, [](const QString &m) { Avisar(m); });
    // Each run is looked at from before it reads: a save while it runs is
    // then a change, not lost between the read and the watch.
    vigilante.Antes_de_leer(vigilado);
    const QStringList rutas = otra_vez(true).value_or(QStringList());
    QSocketNotifier senales(*senales_fd, QSocketNotifier::Read);
    QObject::connect(&senales, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    const auto de_nuevo = [&](bool confirmando) {
        vigilante.Antes_de_leer(vigilado);
        const std::optional<QStringList> nuevas = otra_vez(confirmando);
        if (!nuevas) {
            vigilante.Confirmar();
            return;
        }
        vigilado = Fichero_vigilado(skin, vigilado);
        vigilante.Vigilar(vigilado, *nuevas);
    };
    QObject::connect(&vigilante, &Vigilante::Recargar, [&] { de_nuevo(false); });
    QObject::connect(&vigilante, &Vigilante::Confirmar_perdida, [&] { de_nuevo(true); });
    vigilante.Vigilar(vigilado, rutas);
    QCoreApplication::exec();
    return OK;
}

}  // namespace

int Vigilar(const Peticion &r, const Escena &base)
{
    // Each run says on stderr that it ran, and the watch goes on whatever
    // the run found. What the last run wrote had: a save caught half-way
    // that loses some of it is read again a moment later, and written only
    // if the loss stays.
    Carga c;
    Huella_de_carga escrita;
    const std::unique_ptr<Salida_de_revision> salida = Salida_de_la_revision(r);
    return Vigilar_y_repetir(r.ruta, [&](bool confirmando) -> std::optional<QStringList> {
        const int resultado = Una_vez(r, base, c, confirmando ? nullptr : &escrita, salida.get());
        if (resultado == APLAZADA)
            return std::nullopt;
        escrita = Huella_de(c);
        if (resultado == OK || resultado == PROBLEMAS)
            Avisar(r.salida.isEmpty() ? QStringLiteral("checked %1").arg(r.skin)
                                      : QStringLiteral("rendered %1").arg(r.salida));
        return c.abierto ? Rutas_de_imagenes(c) : QStringList();
    });
}

}  // namespace zarvel::render
