// zarvel-render: the preview of a skin as PNG, as layout JSON, or as a list of
// the problems found while reading it. Same core calls as the window.
#include "carga.h"
#include "origen.h"
#include "disposicion.h"
#include "galeria.h"
#include "hoja_de_contactos.h"
#include "opciones/Opciones.h"
#include "presentacion/Escena.h"
#include "presentacion/composicion.h"
#include "presentacion/fuentes.h"
#include "ficheros.h"
#include "salida_png.h"
#include "proceso.h"
#include "skin/lector_skin.h"
#include "vigilancia.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

using namespace zarvel;

namespace {

enum Salida { OK = 0, NO_ABRE = 1, USO = 2, PROBLEMAS = 3, NO_ESCRIBE = 4, APLAZADA = -1 };

struct Error_de_uso {
    QString mensaje;
};

void Decir(FILE *f, const QString &s)
{
    const QByteArray b = s.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), f);
    std::fputc('\n', f);
}

// A message on stderr, as every message of this command starts.
void Avisar(const QString &s) { Decir(stderr, QStringLiteral("zarvel-render: ") + s); }

// What a run prints on stdout, written in one go at its end: a write that
// fails there (a full disk, /dev/full, a closed stdout) is the run's failure,
// never an exit 0 with the data gone.
QByteArray para_stdout;
void Imprimir(const QString &s)
{
    para_stdout += s.toUtf8();
    para_stdout += '\n';
}
bool Volcar_stdout()
{
    const QByteArray datos = std::exchange(para_stdout, QByteArray());
    QString motivo;
    if (Escribir_todo(STDOUT_FILENO, datos, &motivo))
        return true;
    Avisar(QStringLiteral("cannot write standard output: %1").arg(motivo));
    return false;
}

int Entero(const QString &texto, int minimo, int maximo, const char *opcion)
{
    bool ok = false;
    const int v = texto.toInt(&ok);
    if (!ok || v < minimo || v > maximo)
        throw Error_de_uso{QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                               .arg(QLatin1String(opcion))
                               .arg(minimo)
                               .arg(maximo)
                               .arg(texto)};
    return v;
}

void Marcar_lista(Opciones &o, const QString &lista, bool valor, const char *opcion)
{
    for (const QString &nombre : lista.split(QLatin1Char(','))) {
        Opcion op;
        if (!Opcion_por_nombre_corto(nombre.trimmed(), op))
            throw Error_de_uso{QStringLiteral("%1: unknown element \"%2\" (names: start, title, notifications, "
                                              "connection, custom1, custom2, battery, volume, menu, home, clock)")
                                   .arg(QLatin1String(opcion), nombre)};
        o.marcar(op, valor);
    }
}

std::array<int, 10> Leer_orden(const QString &texto)
{
    const QStringList partes = texto.split(QLatin1Char(','));
    if (partes.size() != 10)
        throw Error_de_uso{QStringLiteral("--order needs ten ids, comma-separated, not \"%1\"").arg(texto)};
    std::array<int, 10> orden{};
    QSet<int> vistos;
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        const int id = partes[i].trimmed().toInt(&ok);
        if (!ok || id < 1 || id > 10 || vistos.contains(id))
            throw Error_de_uso{QStringLiteral("--order must name each id 1..10 once, not \"%1\"").arg(texto)};
        vistos.insert(id);
        orden[i] = id;
    }
    return orden;
}

QDateTime Leer_momento(const QString &texto)
{
    for (const char *patron : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"}) {
        const QDateTime t = QDateTime::fromString(texto, QLatin1String(patron));
        if (t.isValid())
            return t;
    }
    throw Error_de_uso{QStringLiteral("--at must be YYYY-MM-DDTHH:MM[:SS], not \"%1\"").arg(texto)};
}

const char *const AYUDA_FINAL = "\n"
                                "Element names for --show and --hide:\n"
                                "  start, title, notifications, connection, custom1, custom2, battery, volume,\n"
                                "  menu, home, clock\n"
                                "Clock styles for --clock: standard, small\n"
                                "Order ids for --order (top row first): 1 notifications, 2 connection,\n"
                                "  3 custom1, 4 custom2, 5 battery, 6 volume, 7 menu, 8 home, 9 clock, 10 close/OK\n"
                                "\n"
                                "--check prints one line per problem, in the form editors jump from:\n"
                                "  SKIN:LINE: reason: text\n"
                                "  SKIN:LINE: image KEY: path: reason\n"
                                "  SKIN:LINE: error: message\n"
                                "  SKIN:LINE: warning: message   (a value read otherwise than written)\n"
                                "  SKIN:LINE: note: message      (a hint on the line before)\n"
                                "  SKIN: error|warning|note: message   (a skin package as a whole)\n"
                                "Errors give exit status 3; warnings and notes alone give 0, or 3 with --strict.\n"
                                "\n"
                                "A skin package is a zip, 7z, tar (gzip, bzip2, xz, zstd), rar or cab archive,\n"
                                "read in place: pack.zip names the one skin inside, pack.zip/inner/name.skin\n"
                                "one of several. Nothing is unpacked to disk.\n"
                                "\n"
                                "--sheet draws eight cells: close: CLOSE, TAPHOLDCLOSE, OK, TAPHOLDOK, hidden;\n"
                                "  volume off; disconnected; the other clock style.\n"
                                "\n"
                                "Exit status:\n"
                                "  0  ok\n"
                                "  1  the skin file cannot be opened\n"
                                "  2  bad usage\n"
                                "  3  --check found problems\n"
                                "  4  the output file or standard output cannot be written\n"
                                "With --gallery: 1 when a SOURCE cannot be read (the rest is rendered), 4 when\n"
                                "  DIR cannot be written, 3 with --strict when a skin has errors\n"
                                "  (docs/gallery-json.md).\n";

// Set while a watch writes straight into a pipe or device, where a write
// may block for as long as the reader pleases.
volatile sig_atomic_t escritura_directa = 0;

// Writes the PNG to FILE, or to standard output for "-". A watch never waits
// for a FIFO's reader to come: with nobody reading, the next change tries again.
bool Escribir_salida(const QImage &imagen, const QString &destino, bool vigilando, QString &motivo)
{
    const Estado_de_ruta estado = Estado_de(destino);
    const bool directa = destino == QLatin1String("-") || (estado.existe && !estado.regular);
    escritura_directa = vigilando && directa;
    const bool escrito = destino == QLatin1String("-")
        ? Escribir_todo(STDOUT_FILENO, Png_de(imagen), &motivo)
        : Guardar_png(imagen, destino, &motivo, vigilando ? Lector::no_esperar : Lector::esperar);
    escritura_directa = 0;
    return escrito;
}

// SIGINT and SIGTERM only write a byte here; the event loop reads it and
// ends the watch between runs, so no PNG is left half-written. A signal that
// comes while a write into a pipe blocks ends the process there: nothing is
// half-written in place of a file, and the watch must end whatever the reader does.
int tuberia_de_senales[2] = {-1, -1};

void Al_recibir_senal(int)
{
    if (escritura_directa)
        _exit(OK);
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(tuberia_de_senales[1], &b, 1);
}

// --watch: runs again after each settled change of the skin or its bitmaps,
// until SIGINT or SIGTERM; exit 0 then.
int Vigilar_y_repetir(const QString &skin, const std::function<std::optional<QStringList>(bool)> &otra_vez)
{
    if (::pipe2(tuberia_de_senales, O_CLOEXEC | O_NONBLOCK) != 0) {
        Avisar(QStringLiteral("cannot watch: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return NO_ABRE;
    }
    struct sigaction sa {};
    sa.sa_handler = Al_recibir_senal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A reader of the output that goes away is a failed write, said and
    // tried again at the next change, not the end of the watch.
    std::signal(SIGPIPE, SIG_IGN);
    const QStringList rutas = otra_vez(true).value_or(QStringList());
    QSocketNotifier senales(tuberia_de_senales[0], QSocketNotifier::Read);
    QObject::connect(&senales, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });

    Vigilante vigilante;
    // A skin in a package changes with the archive file.
    QString vigilado = Fichero_vigilado(skin);
    QObject::connect(&vigilante, &Vigilante::Sin_vigilancia, [](const QString &motivo) { Avisar(motivo); });
    const auto de_nuevo = [&](bool confirmando) {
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

// What the command line asks for, read and checked once.
struct Peticion {
    enum class Solo { nada, ayuda, version } solo = Solo::nada;
    QString ayuda;  // the text --help prints
    QString skin;  // as given: messages and --check lines name it so
    QString ruta;  // absolute, opened through argv's own bytes when they are not UTF-8
    // --check alone takes several: each as given, and its path.
    QVector<std::pair<QString, QString>> skins;
    QString salida;  // -o FILE, "-" for standard output; empty without -o
    QString galeria;  // --gallery DIR; the positional arguments are then its sources
    int hilos = 1;
    bool hojas = false;
    bool hoja = false, disposicion = false, revisar = false, vigilar = false, estricto = false, json = false;
    int escala = 1;
    Opciones opciones = Opciones_de_diseno();
    std::optional<QDateTime> ahora;  // without --at every run shows the time it runs at
    int16_t cerrar = 0, volumen = 0, conexion = 0;
    bool a_stdout() const { return salida == QLatin1String("-"); }
};

// Throws Error_de_uso for bad usage.
Peticion Leer_peticion(const QStringList &argumentos, const QList<QByteArray> &crudos)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Renders the handheld preview of a skin: a PNG, the layout as JSON, or "
                                               "the problems found in the skin."));
    const QCommandLineOption salida({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the 240x320 screen as PNG (\"-\" for standard output)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption escala(QStringLiteral("scale"), QStringLiteral("With -o: enlarge N times (1..16)."),
                                    QStringLiteral("N"));
    const QCommandLineOption disposicion(QStringLiteral("layout"), QStringLiteral("Print the layout as JSON."));
    const QCommandLineOption revisar(QStringLiteral("check"), QStringLiteral("Print the problems found in the skin."));
    const QCommandLineOption mostrar(QStringLiteral("show"), QStringLiteral("Tick these element boxes."),
                                     QStringLiteral("LIST"));
    const QCommandLineOption ocultar(QStringLiteral("hide"), QStringLiteral("Clear these element boxes."),
                                     QStringLiteral("LIST"));
    const QCommandLineOption orden(QStringLiteral("order"), QStringLiteral("Ten ids 1..10, top row first."),
                                   QStringLiteral("IDS"));
    const QCommandLineOption reloj(QStringLiteral("clock"), QStringLiteral("standard or small."),
                                   QStringLiteral("STYLE"));
    const QCommandLineOption hora(QStringLiteral("time"), QStringLiteral("Tick \"show time\"."));
    const QCommandLineOption fecha(QStringLiteral("date"), QStringLiteral("Tick \"show date\"."));
    const QCommandLineOption formato_hora(QStringLiteral("time-format"), QStringLiteral("Time pattern."),
                                          QStringLiteral("P"));
    const QCommandLineOption formato_fecha(QStringLiteral("date-format"), QStringLiteral("Date pattern."),
                                           QStringLiteral("P"));
    const QCommandLineOption momento(QStringLiteral("at"), QStringLiteral("Local time the clock shows (default: now)."),
                                     QStringLiteral("YYYY-MM-DDTHH:MM[:SS]"));
    const QCommandLineOption cerrar(QStringLiteral("close-state"),
                                    QStringLiteral("Close/OK state after loading, 0..4."), QStringLiteral("N"));
    const QCommandLineOption volumen(QStringLiteral("volume-state"),
                                     QStringLiteral("Volume state after loading, 0..1."), QStringLiteral("N"));
    const QCommandLineOption conexion(QStringLiteral("connection-state"),
                                      QStringLiteral("Connection state after loading, 0..1."), QStringLiteral("N"));
    const QCommandLineOption ayuda({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption hoja(QStringLiteral("sheet"),
                                  QStringLiteral("With -o: a contact sheet of every state instead of one screen "
                                                 "(--scale 1..4)."));
    const QCommandLineOption vigilancia(
        QStringLiteral("watch"),
        QStringLiteral("With -o and/or --check: keep watching the skin and its bitmaps, "
                       "and render or check again after each change; SIGINT or SIGTERM "
                       "ends it."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption estricto(QStringLiteral("strict"),
                                      QStringLiteral("With --check: warnings fail the check too (exit 3)."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("With --check: one JSON object per skin per line (JSON Lines)."));
    const QCommandLineOption galeria(QStringLiteral("gallery"),
                                     QStringLiteral("Render every skin under the SOURCEs (skins, folders searched "
                                                    "through, packages) into DIR: index.html, gallery.json, one PNG "
                                                    "a skin."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption hilos({QStringLiteral("j"), QStringLiteral("jobs")},
                                   QStringLiteral("With --gallery: N skins at a time (default: every processor)."),
                                   QStringLiteral("N"));
    const QCommandLineOption hojas(QStringLiteral("sheets"),
                                   QStringLiteral("With --gallery: a contact sheet of each skin as well."));
    p.addOptions({salida, escala,       disposicion,   revisar, mostrar, ocultar, orden,    reloj, hora,
                  fecha,  formato_hora, formato_fecha, momento, cerrar,  volumen, conexion, hoja,  vigilancia,
                  ayuda,  version,      estricto,      json,    galeria, hilos,   hojas});
    p.addPositionalArgument(QStringLiteral("SKIN"),
                            QStringLiteral("The .skin file, or a skin package: pack.zip, pack.zip/inner/name.skin."));

    Peticion r;
    if (!p.parse(argumentos))
        throw Error_de_uso{Error_de_opcion(p.errorText(), p.unknownOptionNames(), argumentos)};
    if (p.isSet(ayuda)) {
        r.solo = Peticion::Solo::ayuda;
        r.ayuda = Ayuda_con_nombre(p.helpText(), QStringLiteral("zarvel-render")) + QLatin1String(AYUDA_FINAL)
            + QLatin1String(DONDE_INFORMAR);
        return r;
    }
    if (p.isSet(version)) {
        r.solo = Peticion::Solo::version;
        return r;
    }
    const QStringList posicionales = p.positionalArguments();
    r.galeria = p.value(galeria);
    if (p.isSet(galeria)) {
        if (r.galeria.isEmpty())
            throw Error_de_uso{QStringLiteral("--gallery needs a DIR")};
        if (posicionales.isEmpty())
            throw Error_de_uso{QStringLiteral("missing SOURCE")};
        for (const QCommandLineOption *otra : {&salida, &disposicion, &revisar, &vigilancia, &hoja, &json})
            if (p.isSet(*otra))
                throw Error_de_uso{QStringLiteral("--gallery cannot be given with --%1")
                                       .arg(otra->names().size() > 1 && otra->names().first().size() == 1
                                                ? otra->names().at(1)
                                                : otra->names().first())};
        r.hilos = p.isSet(hilos) ? Entero(p.value(hilos), 1, 1024, "--jobs") : QThread::idealThreadCount();
        r.hojas = p.isSet(hojas);
    } else if (p.isSet(hilos) || p.isSet(hojas)) {
        throw Error_de_uso{QStringLiteral("%1 needs --gallery").arg(QLatin1String(p.isSet(hilos) ? "-j" : "--sheets"))};
    }
    if (posicionales.isEmpty())
        throw Error_de_uso{QStringLiteral("missing SKIN")};
    if (posicionales.size() > 1 && !p.isSet(galeria)
        && (!p.isSet(revisar) || p.isSet(salida) || p.isSet(disposicion) || p.isSet(hoja) || p.isSet(vigilancia)))
        throw Error_de_uso{QStringLiteral("only one SKIN may be given, unless --check is given alone")};
    if (p.isSet(revisar) && p.isSet(disposicion))
        throw Error_de_uso{QStringLiteral("--check cannot be given with --layout")};
    const bool con_hoja = p.isSet(hoja);
    if (con_hoja) {
        if (!p.isSet(salida))
            throw Error_de_uso{QStringLiteral("--sheet needs -o FILE")};
        if (p.isSet(disposicion))
            throw Error_de_uso{QStringLiteral("--sheet cannot be given with --layout")};
        for (const QCommandLineOption *estado : {&cerrar, &volumen, &conexion})
            if (p.isSet(*estado))
                throw Error_de_uso{QStringLiteral("--sheet shows every state: --%1 cannot be given with it")
                                       .arg(estado->names().first())};
    }
    const bool vigilar = p.isSet(vigilancia);
    if (vigilar && !p.isSet(salida) && !p.isSet(revisar))
        throw Error_de_uso{QStringLiteral("--watch needs -o and/or --check")};
    const bool a_stdout = p.isSet(salida) && p.value(salida) == QLatin1String("-");
    if (a_stdout && (p.isSet(disposicion) || p.isSet(revisar)))
        throw Error_de_uso{QStringLiteral("-o - cannot be given with %1: both would go to standard output")
                               .arg(p.isSet(disposicion) ? QStringLiteral("--layout") : QStringLiteral("--check"))};
    if (p.isSet(escala) && !p.isSet(salida) && !p.isSet(galeria))
        throw Error_de_uso{QStringLiteral("--scale needs -o FILE")};
    r.escala = p.isSet(escala) ? Entero(p.value(escala), 1, con_hoja ? ESCALA_MAXIMA_DE_HOJA : 16, "--scale") : 1;

    Opciones &o = r.opciones;
    for (const QString &lista : p.values(mostrar))
        Marcar_lista(o, lista, true, "--show");
    for (const QString &lista : p.values(ocultar))
        Marcar_lista(o, lista, false, "--hide");
    if (p.isSet(orden))
        o.orden = Leer_orden(p.value(orden));
    if (p.isSet(reloj)) {
        const QString estilo = p.value(reloj);
        if (estilo != QLatin1String("standard") && estilo != QLatin1String("small"))
            throw Error_de_uso{QStringLiteral("--clock must be standard or small, not \"%1\"").arg(estilo)};
        o.marcar(Opcion::opc_relojestandar, estilo == QLatin1String("standard"));
        o.marcar(Opcion::opc_relojpequeno, estilo == QLatin1String("small"));
    }
    if (p.isSet(hora))
        o.marcar(Opcion::opc_mostrarhora, true);
    if (p.isSet(fecha))
        o.marcar(Opcion::opc_mostrarfecha, true);
    if (p.isSet(formato_hora))
        o.formato_hora = p.value(formato_hora);
    if (p.isSet(formato_fecha))
        o.formato_fecha = p.value(formato_fecha);
    if (p.isSet(momento))
        r.ahora = Leer_momento(p.value(momento));
    r.cerrar = static_cast<int16_t>(p.isSet(cerrar) ? Entero(p.value(cerrar), 0, 4, "--close-state") : 0);
    r.volumen = static_cast<int16_t>(p.isSet(volumen) ? Entero(p.value(volumen), 0, 1, "--volume-state") : 0);
    r.conexion = static_cast<int16_t>(p.isSet(conexion) ? Entero(p.value(conexion), 0, 1, "--connection-state") : 0);
    for (const QString &skin : posicionales)
        r.skins.append({skin, Ruta_de_argumento(skin, crudos)});
    r.skin = r.skins.first().first;
    r.ruta = r.skins.first().second;
    r.salida = p.value(salida);
    r.hoja = con_hoja;
    r.disposicion = p.isSet(disposicion);
    r.revisar = p.isSet(revisar);
    r.vigilar = vigilar;
    r.estricto = p.isSet(estricto);
    r.json = p.isSet(json);
    if (r.estricto && !r.revisar && r.galeria.isEmpty())
        throw Error_de_uso{QStringLiteral("--strict needs --check")};
    if (r.json && !r.revisar)
        throw Error_de_uso{QStringLiteral("--json needs --check")};
    return r;
}

// The PNG of one run: the screen, or the contact sheet.
int Salida_png(const Peticion &r, const Carga &c, const QDateTime &momento)
{
    const QImage imagen = r.hoja ? Hoja_de_contactos(c, momento, r.escala) : c.escena.Renderizar_pantalla(r.escala);
    QString motivo;
    if (Escribir_salida(imagen, r.salida, r.vigilar, motivo))
        return OK;
    Avisar(r.a_stdout() ? QStringLiteral("cannot write standard output: %1").arg(motivo)
                        : QStringLiteral("cannot write '%1': %2").arg(r.salida, motivo));
    return NO_ESCRIBE;
}

// The --check lines of one run, for standard output: editor lines, or one
// JSON object (docs/check-json.md).
int Salida_revision(const Peticion &r, const Carga &c)
{
    // A package named alone is reported as the skin found in it.
    const QString skin = r.skin + c.anadido;
    if (r.json)
        Imprimir(QString::fromUtf8(Revision_en_json(skin, c)));
    else
        for (const Problema &problema : Problemas_de(c.diagnostico))
            Imprimir(Linea_de_revision(skin, problema));
    // Errors fail a check; warnings and notes only with --strict.
    return c.diagnostico.con_errores() || (r.estricto && !c.diagnostico.vacio()) ? PROBLEMAS : OK;
}

void Salida_disposicion(const Carga &c) { Imprimir(QString::fromUtf8(Disposicion_en_texto(c))); }

// One run: load, compose, write and report. With mostrada, a load that
// would lose what it had is not reported at all (APLAZADA).
int Una_vez(const Peticion &r, const Escena &base, Carga &c, const Huella_de_carga *mostrada = nullptr)
{
    c = Cargar_presentacion(r.ruta, Modelo_skin(), r.opciones, base);
    if (mostrada && Pierde(*mostrada, c))
        return APLAZADA;
    if (!c.abierto) {
        if (c.varias.isEmpty()) {
            Avisar(QStringLiteral("cannot open skin '%1': %2").arg(r.skin, c.diagnostico.motivo_apertura));
        } else {
            Avisar(QStringLiteral("cannot open skin '%1': %2; name one as %1/%3:")
                       .arg(r.skin, c.diagnostico.motivo_apertura, c.varias.first()));
            for (const QString &dentro : std::as_const(c.varias))
                Avisar(QStringLiteral("  %1/%2").arg(r.skin, dentro));
        }
        if (r.json) {
            Imprimir(QString::fromUtf8(Revision_en_json(r.skin, c)));
            if (!Volcar_stdout())
                return NO_ESCRIBE;
        }
        return NO_ABRE;
    }
    c.modelo.estado_cerrar = r.cerrar;
    c.modelo.estado_volumen = r.volumen;
    c.modelo.estado_conexion = r.conexion;
    const QDateTime momento = r.ahora ? *r.ahora : QDateTime::currentDateTime();
    Componer_carga(c, momento);
    if (!r.salida.isEmpty())
        if (const int fallo = Salida_png(r, c, momento))
            return fallo;
    const int resultado = r.revisar ? Salida_revision(r, c) : OK;
    if (r.disposicion || (r.salida.isEmpty() && !r.revisar))
        Salida_disposicion(c);
    return Volcar_stdout() ? resultado : NO_ESCRIBE;
}

// --gallery: every skin of every source in one process, on r.hilos threads.
int Galeria(const Peticion &r)
{
    bool sin_leer = false;
    QVector<std::pair<QString, QString>> skins;
    // Each package is indexed as it is found and read once for all its cards.
    const std::shared_ptr<Origenes_compartidos> compartidos = Origenes_de_coleccion();
    for (const auto &[fuente, ruta] : r.skins) {
        QStringList halladas;
        QString motivo;
        if (!Buscar_skins(ruta, halladas, &motivo, r.hilos, compartidos.get())) {
            Avisar(QStringLiteral("cannot read '%1': %2").arg(fuente, motivo));
            sin_leer = true;
            continue;
        }
        for (const QString &h : std::as_const(halladas))
            skins.append({h, fuente});
    }
    Ajustes_de_galeria a;
    a.opciones = r.opciones;
    a.ahora = r.ahora ? *r.ahora : QDateTime::currentDateTime();
    a.escala = r.escala;
    a.hojas = r.hojas;
    a.cerrar = r.cerrar;
    a.volumen = r.volumen;
    a.conexion = r.conexion;
    // On a terminal one line is redrawn in place; elsewhere (a log, CI) only the summary.
    const bool terminal = ::isatty(STDERR_FILENO);
    QVector<Ficha> fichas;
    QString motivo;
    const bool escrita =
        Escribir_galeria(QFileInfo(r.galeria).absoluteFilePath(), skins, a, r.hilos, fichas, &motivo,
                         [terminal](int hechos, int total, const QString &skin) {
                             if (terminal)
                                 std::fprintf(stderr, "\r[%*d/%d] %s\x1b[K", int(QString::number(total).size()), hechos,
                                              total, qPrintable(skin));
                         },
                         compartidos.get());
    if (terminal && !skins.isEmpty())
        std::fputs("\r\x1b[K", stderr);
    if (!escrita) {
        Avisar(motivo);
        return NO_ESCRIBE;
    }
    const Resumen_de_galeria resumen = Resumir(fichas);
    Avisar(resumen.texto());
    if (sin_leer)
        return NO_ABRE;
    return r.estricto && (resumen.con_errores > 0 || resumen.sin_abrir > 0) ? PROBLEMAS : OK;
}

int Ejecutar(const QStringList &argumentos, const QList<QByteArray> &crudos)
{
    const Peticion r = Leer_peticion(argumentos, crudos);
    if (r.solo != Peticion::Solo::nada) {
        Imprimir(r.solo == Peticion::Solo::ayuda ? r.ayuda
                                                 : Texto_de_version(QStringLiteral("zarvel-render")).trimmed());
        return Volcar_stdout() ? OK : NO_ESCRIBE;
    }
    if (!r.galeria.isEmpty())
        return Galeria(r);
    const Escena base = Escena_inicial();
    Carga c;
    if (r.skins.size() > 1) {
        // Every skin is checked, whatever the others gave.
        bool no_abre = false, problemas = false;
        for (const auto &[skin, ruta] : r.skins) {
            Peticion una = r;
            una.skin = skin;
            una.ruta = ruta;
            const int resultado = Una_vez(una, base, c);
            if (resultado == NO_ESCRIBE)
                return NO_ESCRIBE;
            no_abre = no_abre || resultado == NO_ABRE;
            problemas = problemas || resultado == PROBLEMAS;
        }
        return no_abre ? NO_ABRE : problemas ? PROBLEMAS : OK;
    }
    if (!r.vigilar)
        return Una_vez(r, base, c);
    // Watching: each run says on stderr that it ran, and the watch goes on
    // whatever the run found.
    // What the last run wrote had: a save caught half-way that loses some
    // of it is read again a moment later, and written only if the loss stays.
    Huella_de_carga escrita;
    return Vigilar_y_repetir(r.ruta, [&](bool confirmando) -> std::optional<QStringList> {
        const int resultado = Una_vez(r, base, c, confirmando ? nullptr : &escrita);
        if (resultado == APLAZADA)
            return std::nullopt;
        escrita = Huella_de(c);
        if (resultado == OK || resultado == PROBLEMAS)
            Avisar(r.salida.isEmpty() ? QStringLiteral("checked %1").arg(r.skin)
                                      : QStringLiteral("rendered %1").arg(r.salida));
        return c.abierto ? Rutas_de_imagenes(c) : QStringList();
    });
}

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

int main(int argc, char **argv)
{
    Preparar_proceso();
    qInstallMessageHandler(Mensaje_de_qt);
    // Shows nothing, so it needs no display: an inherited xcb or wayland
    // (ssh, cron) would abort for want of one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's start-up looks once into the runtime folder (for a sandbox's
    // marker) and, without XDG_RUNTIME_DIR, creates /tmp/runtime-$USER and
    // says so; any value that is not a private folder of ours makes it fall
    // back to the same. The command uses no runtime folder: the start-up gets
    // an empty private one, removed as soon as the application exists.
    QByteArray runtime_provisional;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QByteArray plantilla = QFile::encodeName(QDir::tempPath()) + "/zarvel-render-XXXXXX";
        if (mkdtemp(plantilla.data())) {
            runtime_provisional = plantilla;
            qputenv("XDG_RUNTIME_DIR", runtime_provisional);
        }
    }
    QGuiApplication app(argc, argv);
    if (!runtime_provisional.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
        ::rmdir(runtime_provisional.constData());
    }
    QGuiApplication::setApplicationName(QStringLiteral("zarvel-preview"));
    Iniciar_nucleo();
    try {
        QList<QByteArray> crudos;
        for (int i = 1; i < argc; ++i)
            crudos << QByteArray(argv[i]);
        return Ejecutar(QGuiApplication::arguments(), crudos);
    } catch (const Error_de_uso &e) {
        Avisar(e.mensaje);
        Decir(stderr, QStringLiteral("Try 'zarvel-render --help'."));
        return USO;
    }
}
