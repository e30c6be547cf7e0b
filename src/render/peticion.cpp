/*
 * Turns the command line into a Peticion, driven by one table of options that feeds Qt's parser,
 * the help text and the setters alike. Leer_peticion parses, checks which options go together, and
 * then lets each given option's setter write its value into the request, flags before valued
 * options. Silenced codes, the record of drawing options, terminal defaults and paths follow.
 * Fijar_con_linea_base later runs the same setters on the options an earlier gallery recorded. Bad
 * usage leaves as a thrown Error_de_uso, with no partly filled request returned.
 */
#include "peticion.h"

#include "hoja_de_contactos.h"
#include "nombres_de_bytes.h"
#include "pagina_de_galeria.h"
#include "proceso.h"
#include "skin/revision.h"

#include <QCommandLineParser>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <array>
#include <unistd.h>

namespace zarvel::render {

namespace {

// Both bounds are included. Text that is not a number, or that overflows an int, fails through ok;
// a number outside the range fails the comparison. So --close-state 4 passes with a maximum of 4,
// and 5 throws.
int Entero(const QString &texto, int minimo, int maximo, const char *opcion)
{
    bool ok = false;
    const int v = texto.toInt(&ok);
    // The user's text is substituted last: put in earlier, a %2 or %3 typed in it would be taken
    // for a place still to be filled.
    if (!ok || v < minimo || v > maximo)
        throw Error_de_uso{QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                               .arg(QLatin1String(opcion))
                               .arg(minimo)
                               .arg(maximo)
                               .arg(texto)};
    return v;
}

// The narrowing cast loses nothing, because Entero has already held the value to 0..maximo and the
// callers pass 4 or 1.
int16_t Estado(const QString &texto, int maximo, const char *opcion)
{
    return static_cast<int16_t>(Entero(texto, 0, maximo, opcion));
}

// Serves --show (valor true) and --hide (valor false), for every occurrence of the option. Tabla
// lists show before hide and the setters run in that order, so an element named in both ends up
// cleared, whichever came first on the line.
void Marcar_listas(Opciones &o, const QStringList &listas, bool valor, const char *opcion)
{
    for (const QString &lista : listas)
        for (const QString &nombre : lista.split(QLatin1Char(','))) {
            // The name is looked up without its surrounding spaces but quoted in the message as it
            // was typed.
            Opcion op;
            if (!Opcion_por_nombre_corto(nombre.trimmed(), op))
                throw Error_de_uso{QStringLiteral("%1: unknown element \"%2\" (names: %3)")
                                       .arg(QLatin1String(opcion), nombre,
                                            Nombres_de_elementos().join(QStringLiteral(", ")))};
            o.marcar(op, valor);
        }
}

// Ten parts, each in 1..10 and none repeated, can only be a permutation, so no id can be missing
// from the result. For example 1,2,3,4,5,6,7,8,9,9 has ten parts and stops at the second 9.
std::array<int, 10> Leer_orden(const QString &texto)
{
    const QStringList partes = texto.split(QLatin1Char(','));
    // The count is checked first because the loop below indexes partes[0] to partes[9] without
    // looking again.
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

// The style is held as two boxes. Both are written each time, one ticked and the other cleared, so
// the one that was on before does not stay on beside the new one.
void Leer_reloj(Opciones &o, const QString &estilo)
{
    if (estilo != QLatin1String("standard") && estilo != QLatin1String("small"))
        throw Error_de_uso{QStringLiteral("--clock must be standard or small, not \"%1\"").arg(estilo)};
    o.marcar(Opcion::opc_relojestandar, estilo == QLatin1String("standard"));
    o.marcar(Opcion::opc_relojpequeno, estilo == QLatin1String("small"));
}

// The pattern must match the whole text, so the form without seconds fails the first try and is
// taken by the second: 2024-05-01T12:30 becomes 12:30:00. A day that does not exist, such as
// 2023-02-30, fails both and throws.
QDateTime Leer_momento(const QString &texto)
{
    for (const char *patron : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"}) {
        const QDateTime t = QDateTime::fromString(texto, QLatin1String(patron));
        if (t.isValid())
            return t;
    }
    throw Error_de_uso{QStringLiteral("--at must be YYYY-MM-DDTHH:MM[:SS], not \"%1\"").arg(texto)};
}

Peticion::Formato Leer_formato(const QString &texto)
{
    using F = Peticion::Formato;
    // The first pair is spelt out so that the type of the list can be deduced from it; the other
    // braces then convert to that type. The comparison is exact, so JSON in capitals is refused.
    for (const auto &[nombre, f] : {std::pair{"text", F::texto}, {"json", F::json}, {"sarif", F::sarif}})
        if (texto == QLatin1String(nombre))
            return f;
    throw Error_de_uso{QStringLiteral("--format must be text, json or sarif, not \"%1\"").arg(texto)};
}

// gcc's rule: auto colours a terminal, unless NO_COLOR says otherwise.
bool Color_automatico()
{
    // A variable that is set but empty counts as empty here too, so NO_COLOR= keeps the colour and
    // any other value turns it off.
    return ::isatty(STDOUT_FILENO) && qEnvironmentVariableIsEmpty("NO_COLOR");
}

// --snippets: auto shows them on a terminal only, so a script reads one line a problem.
bool Leer_fragmentos(const QString &texto)
{
    if (texto == QLatin1String("always") || texto == QLatin1String("never"))
        return texto == QLatin1String("always");
    // Asked of standard output, where the problem lines go; a redirected stderr has no say in it.
    if (texto == QLatin1String("auto"))
        return ::isatty(STDOUT_FILENO);
    throw Error_de_uso{QStringLiteral("--snippets must be auto, always or never, not \"%1\"").arg(texto)};
}

bool Leer_color(const QString &texto)
{
    if (texto == QLatin1String("always") || texto == QLatin1String("never"))
        return texto == QLatin1String("always");
    // NO_COLOR is consulted for auto alone, so an explicit --color always colours even when the
    // variable is set.
    if (texto == QLatin1String("auto"))
        return Color_automatico();
    throw Error_de_uso{QStringLiteral("--color must be auto, always or never, not \"%1\"").arg(texto)};
}

// One option of the command: its names, its --help line, the name of its
// value (none for a flag), and what it sets in the request. Every value of a
// repeated option is given; a single-valued one takes the last. --help and
// --version set nothing: they are read before the rest.
struct Opcion_de_orden {
    const char *corto;  // or nullptr
    const char *largo;
    const char *ayuda;
    // Also tells the two kinds of option apart: nullptr makes the parser expect no value, puts the
    // option in the first pass of setters, and has it recorded as "true" among the drawing
    // options.
    const char *valor;
    // A plain function pointer, so the lambdas in the table can capture nothing. It is nullptr for
    // options that are read elsewhere by name. Setters that call valores.last() need at least one
    // value, which holds because a setter is run just for an option that was given or recorded.
    void (*aplicar)(Peticion &r, const QStringList &valores);
};

// The options of a check and of a gallery, after those of a render.
QVector<Opcion_de_orden> Opciones_de_revision_y_galeria()
{
    // Tabla appends this list to its own, so these entries come last in the help and, within each
    // pass, are applied last.
    return {
        {nullptr, "strict", "With --check: warnings fail the check too (exit 3); notes never do. As --max-warnings 0.",
         nullptr,
         [](Peticion &r, const QStringList &) {
             // Valued options are applied after flags, so a --max-warnings beside --strict would
             // overwrite this 0; Reglas refuses the pair before any setter runs.
             r.estricto = true;
             r.max_avisos = 0;
         }},
        {nullptr, "max-warnings",
         "With --check: more than N warnings in all fail the check (exit 3); errors always do.", "N",
         [](Peticion &r, const QStringList &v) { r.max_avisos = Entero(v.last(), 0, 1 << 30, "--max-warnings"); }},
        {nullptr, "quiet",
         "With --check: print errors only; warnings and notes still count for the exit status and the summary.",
         nullptr, [](Peticion &r, const QStringList &) { r.solo_errores = true; }},
        {nullptr, "fix",
         "With --check: write the fixes that are certain into each skin file (never into a package), then check "
         "again.",
         nullptr, [](Peticion &r, const QStringList &) { r.arreglar = true; }},
        {nullptr, "dry-run", "With --fix: print the changes as a unified diff and write nothing.", nullptr,
         [](Peticion &r, const QStringList &) { r.en_seco = true; }},
        {nullptr, "snippets",
         "With --check: under each line, the skin's line and a caret: auto (the default: when standard output is a "
         "terminal), always or never.",
         "WHEN", [](Peticion &r, const QStringList &v) { r.fragmentos = Leer_fragmentos(v.last()); }},
        {nullptr, "json", "With --check: one JSON object per skin per line (JSON Lines); with --diff: one object. As --format json.",
         nullptr, [](Peticion &r, const QStringList &) { r.formato = Peticion::Formato::json; }},
        {nullptr, "format", "With --check: text (the default), json (as --json) or sarif (one SARIF 2.1.0 log).",
         "FORMAT", [](Peticion &r, const QStringList &v) { r.formato = Leer_formato(v.last()); }},
        {nullptr, "color",
         "With --check: colour the lines: auto (the default: when standard output is a terminal and NO_COLOR is "
         "unset or empty), always or never.",
         "WHEN", [](Peticion &r, const QStringList &v) { r.color = Leer_color(v.last()); }},
        // Read in their order on the line, after the rest (Leer_silencios).
        {nullptr, "disable", "With --check: silence the problems of these codes (comma-separated).", "CODES",
         nullptr},
        {nullptr, "enable", "With --check: cancel an earlier --disable of these codes.", "CODES", nullptr},
        {nullptr, "gallery",
         "Render every skin under the SOURCEs (skins, folders searched through, packages) into DIR: index.html, "
         "gallery.json, one PNG a skin.",
         "DIR", [](Peticion &r, const QStringList &v) { r.galeria = v.last(); }},
        {"j", "jobs", "With --gallery: N skins at a time (default: every processor; at most twice as many).", "N",
         [](Peticion &r, const QStringList &v) {
             // More threads than twice the processors this process may run on only cost memory.
             r.hilos = std::min(Entero(v.last(), 1, 1024, "--jobs"), 2 * QThread::idealThreadCount());
         }},
        {nullptr, "per-page",
         "With --gallery: N cards a page (default: 200): index.html holds the first, then page-2.html and on.",
         "N", [](Peticion &r, const QStringList &v) { r.por_pagina = Entero(v.last(), 1, 1000000, "--per-page"); }},
        {nullptr, "sheets", "With --gallery: a contact sheet of each skin as well.", nullptr,
         [](Peticion &r, const QStringList &) { r.hojas = true; }},
        {nullptr, "baseline",
         "With --gallery: compare each card with the same skin's card in OLD, an earlier gallery, and mark it "
         "same, changed, new or removed; draw with OLD's options unless given.",
         "OLD", [](Peticion &r, const QStringList &v) { r.linea_base = v.last(); }},
        {nullptr, "link-base",
         "With --gallery: each card's name links to URL (http:, https: or relative) plus the skin's path relative "
         "to its SOURCE, or its package's path for a skin inside one (default: its screen PNG).",
         "URL", [](Peticion &r, const QStringList &v) {
             // Receives the reason when the URL is refused, and that text becomes the usage
             // message as it is. What is stored on success is the string Base_de_enlace returns,
             // not the text as typed.
             QString motivo;
             const std::optional<QString> base = Base_de_enlace(v.last(), &motivo);
             if (!base)
                 throw Error_de_uso{motivo};
             r.enlace_base = *base;
         }},
    };
}

// The order of the entries matters twice: the help lists them in it, and the setters of one pass
// run in it.
const QVector<Opcion_de_orden> &Tabla()
{
    // Built on the first call and kept, const, for the whole run, so the pointers that
    // Opcion_llamada gives into it stay valid.
    static const QVector<Opcion_de_orden> tabla = QVector<Opcion_de_orden>{
        {"o", "output", "Write the 240x320 screen as PNG (\"-\" for standard output).", "FILE",
         [](Peticion &r, const QStringList &v) { r.salida = v.last(); }},
        {nullptr, "scale", "With -o: enlarge N times (1..16).", "N",
         [](Peticion &r, const QStringList &v) {
             // The upper bound depends on r.hoja, so --sheet must have been applied by now; that
             // is why flags go first, wherever they stand on the line. A gallery excludes --sheet
             // and so gets the bound of 16.
             r.escala = Entero(v.last(), 1, r.hoja ? ESCALA_MAXIMA_DE_HOJA : 16, "--scale");
         }},
        {nullptr, "layout", "Print the layout as JSON.", nullptr,
         [](Peticion &r, const QStringList &) { r.disposicion = true; }},
        {nullptr, "check",
         "Print the problems found in the skin; alone, of several skins, folders (searched as --gallery "
         "searches) and every skin of a package.",
         nullptr,
         [](Peticion &r, const QStringList &) { r.revisar = true; }},
        {nullptr, "diff",
         "Compare two skins, A and B, drawn alike: each key that differs, at its line, with what it did to the "
         "screen, then the changed pixels; with -o, A, B and the difference side by side under their names.",
         nullptr, [](Peticion &r, const QStringList &) { r.diferenciar = true; }},
        {nullptr, "show", "Tick these element boxes.", "LIST",
         [](Peticion &r, const QStringList &v) { Marcar_listas(r.opciones, v, true, "--show"); }},
        {nullptr, "hide", "Clear these element boxes.", "LIST",
         [](Peticion &r, const QStringList &v) { Marcar_listas(r.opciones, v, false, "--hide"); }},
        {nullptr, "order", "Ten ids 1..10, top row first.", "IDS",
         [](Peticion &r, const QStringList &v) { r.opciones.orden = Leer_orden(v.last()); }},
        {nullptr, "clock", "standard or small.", "STYLE",
         [](Peticion &r, const QStringList &v) { Leer_reloj(r.opciones, v.last()); }},
        {nullptr, "time", "Tick \"show time\".", nullptr,
         [](Peticion &r, const QStringList &) { r.opciones.marcar(Opcion::opc_mostrarhora, true); }},
        {nullptr, "date", "Tick \"show date\".", nullptr,
         [](Peticion &r, const QStringList &) { r.opciones.marcar(Opcion::opc_mostrarfecha, true); }},
        {nullptr, "time-format", "Time pattern.", "P",
         [](Peticion &r, const QStringList &v) { r.opciones.formato_hora = v.last(); }},
        {nullptr, "date-format", "Date pattern.", "P",
         [](Peticion &r, const QStringList &v) { r.opciones.formato_fecha = v.last(); }},
        {nullptr, "at", "Local time the clock shows (default: now).", "YYYY-MM-DDTHH:MM[:SS]",
         [](Peticion &r, const QStringList &v) { r.ahora = Leer_momento(v.last()); }},
        {nullptr, "close-state", "Close/OK state after loading, 0..4.", "N",
         [](Peticion &r, const QStringList &v) { r.estados.cerrar = Estado(v.last(), 4, "--close-state"); }},
        {nullptr, "volume-state", "Volume state after loading, 0..1.", "N",
         [](Peticion &r, const QStringList &v) { r.estados.volumen = Estado(v.last(), 1, "--volume-state"); }},
        {nullptr, "connection-state", "Connection state after loading, 0..1.", "N",
         [](Peticion &r, const QStringList &v) { r.estados.conexion = Estado(v.last(), 1, "--connection-state"); }},
        {nullptr, "sheet", "With -o: a contact sheet of every state instead of one screen (--scale 1..4).", nullptr,
         [](Peticion &r, const QStringList &) { r.hoja = true; }},
        {nullptr, "watch",
         "With -o and/or --check: keep watching the skin and its bitmaps, and render or check again after each "
         "change; SIGINT or SIGTERM ends it.",
         nullptr, [](Peticion &r, const QStringList &) { r.vigilar = true; }},
        // Read before any other, by name.
        {"h", "help", "Show this help.", nullptr, nullptr},
        {nullptr, "version", "Show the version.", nullptr, nullptr},
    } + Opciones_de_revision_y_galeria();
    return tabla;
}

QString Largo(const Opcion_de_orden &o) { return QLatin1String(o.largo); }

// Finds an option by its long name and gives nullptr for an unknown one. The callers dereference
// the result unchecked, because they pass names from DE_DIBUJO: a name added there needs an entry
// in Tabla as well.
const Opcion_de_orden *Opcion_llamada(const QString &largo)
{
    for (const Opcion_de_orden &o : Tabla())
        if (Largo(o) == largo)
            return &o;
    return nullptr;
}

// Qt treats the names of one option as aliases, so asking the parser for the long name also
// answers for -o, -j or -h.
QStringList Nombres(const Opcion_de_orden &o)
{
    return o.corto ? QStringList{QLatin1String(o.corto), Largo(o)} : QStringList{Largo(o)};
}

// The element names, as lines of at most 78 characters led by two spaces.
QString Lineas_de_elementos()
{
    // The line starts with one space and each word brings its own in front, which makes the two
    // spaces that lead a line.
    QString r, linea = QStringLiteral(" ");
    const QStringList nombres = Nombres_de_elementos();
    for (qsizetype i = 0; i < nombres.size(); ++i) {
        const QString palabra = QLatin1Char(' ') + nombres[i] + QLatin1String(i + 1 < nombres.size() ? "," : "");
        // Measured with the word's leading space and its comma. With 70 characters in the line, a
        // word of 8 still fits at 78, and one of 9 starts the next line.
        if (linea.size() + palabra.size() > 78) {
            r += linea + QLatin1Char('\n');
            linea = QStringLiteral(" ");
        }
        linea += palabra;
    }
    // The line being filled when the names run out has not been written by the loop, so it is
    // added here.
    return r + linea + QLatin1Char('\n');
}

// Unlike the option list, which Qt writes from Tabla, this text repeats by hand what the code
// decides: the styles of Leer_reloj, the range of Leer_orden, the exit statuses. A change to one
// of those has to be made here too. It is appended as Latin-1, so characters beyond that set would
// come out wrong.
const char *const AYUDA_FINAL = "Clock styles for --clock: standard, small\n"
                                "Order ids for --order (top row first): 1 notifications, 2 connection,\n"
                                "  3 custom1, 4 custom2, 5 battery, 6 volume, 7 menu, 8 home, 9 clock, 10 close/OK\n"
                                "\n"
                                "--check prints one line per problem, in gcc's form:\n"
                                "  SKIN:LINE:COL: error|warning|note: message [code]\n"
                                "COL counts characters from 1. A problem of the whole file or package, and a\n"
                                "  skin that cannot be opened (\"cannot open: REASON [cannot-open]\"), are at 1:1.\n"
                                "Errors give exit status 3; warnings alone give 0, or 3 with --strict or past\n"
                                "  --max-warnings N; notes never change the exit status. A skin that cannot be\n"
                                "  opened gives 1. When anything was found, stderr ends with\n"
                                "  N problems (E errors, W warnings, O notes) in K of S skins\n"
                                "Silence a code with --disable CODE, or in the skin with a comment line:\n"
                                "  # zarvel-check: disable=CODE,...       (the next line)\n"
                                "  # zarvel-check: disable-file=CODE,...  (the whole file)\n"
                                "The codes are listed in zarvel-skin(5).\n"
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
                                "  3  --check found problems, or --diff found a change\n"
                                "  4  the output file or standard output cannot be written\n"
                                "With --gallery: 1 when a SOURCE cannot be read (the rest is rendered; none\n"
                                "  readable leaves DIR as it was), 4 when DIR cannot be written, 3 with --strict\n"
                                "  when a skin has errors (or, with --baseline, when any card changed, is new or\n"
                                "  was removed), 1 when the --baseline cannot be read, 2 when a drawing option\n"
                                "  given differs from the baseline's (docs/gallery-json.md).\n";

// What decides how a gallery's skins are drawn: a gallery against a
// baseline is held to the baseline's.
constexpr const char *DE_DIBUJO[] = {"show", "hide", "order", "clock", "time", "date", "time-format", "date-format",
                                     "at", "close-state", "volume-state", "connection-state", "scale", "sheets"};

// An option's values as recorded: the last of a single-valued one; --show
// and --hide as one sorted list of names; --at as seconds are written.
QString Valor_de_dibujo(const QString &nombre, const QStringList &valores)
{
    // Both lists are brought to one form, since the baseline's value is compared as text: "b, a"
    // in one --show and "b" in another are recorded as "a,b", and so match a run that was given
    // "a,b".
    if (nombre == QLatin1String("show") || nombre == QLatin1String("hide")) {
        QStringList nombres;
        for (const QString &v : valores)
            for (const QString &n : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
                nombres << n.trimmed();
        nombres.sort();
        nombres.removeDuplicates();
        return nombres.join(QLatin1Char(','));
    }
    // The time is parsed and written again with its seconds, so 2024-05-01T12:30 is recorded as
    // 2024-05-01T12:30:00. Ajustes_de writes the moment in the same form, and Leer_momento can
    // read it back when a later run takes it from a baseline.
    if (nombre == QLatin1String("at"))
        return Leer_momento(valores.last()).toString(Qt::ISODate);
    // A flag comes with no values and is recorded as "true"; other values are kept as typed.
    return valores.isEmpty() ? QStringLiteral("true") : valores.last();
}


// The options given, by their long name, and the arguments.
struct Dadas {
    // Long names alone: -o is entered as output, so the rules need to know one spelling.
    QSet<QString> nombres;
    QStringList posicionales;
    // The values as typed, before their setters have checked them, and empty when the option was
    // not given. The rules can therefore meet a format that does not exist; Leer_formato refuses
    // it afterwards.
    QString salida, galeria, formato;
    bool operator()(const char *nombre) const { return nombres.contains(QLatin1String(nombre)); }
    bool operator()(const QString &nombre) const { return nombres.contains(nombre); }
};

// Ends the reading of the request from inside a rule's function, which has no result to return;
// main prints the message and exits with USO.
[[noreturn]] void Uso(const QString &mensaje) { throw Error_de_uso{mensaje}; }

// One rule of what goes with what, read in order by Comprobar: when opcion
// is given (nullptr: always), at least one of necesita must be (else falta,
// %1 the option as written), and none of excluye (each told by con, %1
// its name); antes checks what hangs on values or on the arguments, before
// the rest of the rule.
struct Regla {
    const char *opcion;
    const char *escrita;  // as the messages write it
    std::vector<const char *> necesita;
    // May be nullptr only while necesita is empty, because Comprobar formats it as soon as none of
    // the needed options is given. The same holds for con and excluye.
    const char *falta;
    std::vector<const char *> excluye;
    const char *con;
    // Last and with an initial value, so that rows without such a check can leave it out.
    void (*antes)(const Dadas &d) = nullptr;
};

// The first broken rule is the one the user is told of, so the order of the rows chooses the
// message. An option may have several rows, which lets a check wait until an earlier row has
// refused what does not go with it. An option listed in necesita is one of several that will do,
// not one of several required.
const std::vector<Regla> &Reglas()
{
    static const char *const NECESITA_GALERIA = "%1 needs --gallery";
    static const char *const NECESITA_REVISION = "%1 needs --check";
    static const std::vector<Regla> reglas{
        {"jobs", "-j", {"gallery"}, NECESITA_GALERIA, {}, nullptr},
        {"sheets", "--sheets", {"gallery"}, NECESITA_GALERIA, {}, nullptr},
        {"per-page", "--per-page", {"gallery"}, NECESITA_GALERIA, {}, nullptr},
        {"link-base", "--link-base", {"gallery"}, NECESITA_GALERIA, {}, nullptr},
        {"baseline", "--baseline", {"gallery"}, NECESITA_GALERIA, {}, nullptr},
        {"gallery", "--gallery", {}, nullptr, {"output", "layout", "check", "watch", "sheet", "json"},
         "--gallery cannot be given with --%1",
         [](const Dadas &d) {
             // An empty DIR would pass for no gallery at all, since Ejecutar and Leer_peticion
             // recognise one by r.galeria not being empty.
             if (d.galeria.isEmpty())
                 Uso(QStringLiteral("--gallery needs a DIR"));
             // Checked ahead of the general row below, so that a gallery's user is asked for a
             // SOURCE and not for a SKIN.
             if (d.posicionales.isEmpty())
                 Uso(QStringLiteral("missing SOURCE"));
         }},
        {nullptr, nullptr, {}, nullptr, {}, nullptr,
         [](const Dadas &d) {
             // Holds for each remaining mode, and guarantees the first element that Leer_peticion
             // takes at its end.
             if (d.posicionales.isEmpty())
                 Uso(QStringLiteral("missing SKIN"));
         }},
        {"diff", "--diff", {}, nullptr, {"check", "layout", "gallery", "watch", "sheet"},
         "--diff cannot be given with --%1",
         [](const Dadas &d) {
             // Comparar reads skins[0] and skins[1] without checking the count, so exactly two
             // must get through here.
             if (d.posicionales.size() != 2)
                 Uso(QStringLiteral("--diff needs two skins, A and B"));
         }},
        {"diff", "--diff", {}, nullptr, {}, nullptr,
         [](const Dadas &d) {
             // The difference itself, as lines or JSON, is printed on standard output and would be
             // mixed with the bytes of the PNG.
             if (d.salida == QLatin1String("-"))
                 Uso(QStringLiteral("-o - cannot be given with --diff: both would go to standard output"));
             if (d.formato == QLatin1String("sarif"))
                 Uso(QStringLiteral("--diff speaks text or json, not sarif"));
         }},
        {nullptr, nullptr, {}, nullptr, {}, nullptr,
         [](const Dadas &d) {
             // Several skins go to Revisar_varias, which a check alone reaches, or to a gallery.
             // So --check A B passes, while --check A B -o x.png and plain A B are refused.
             if (!d("diff") && d.posicionales.size() > 1 && !d("gallery")
                 && (!d("check") || d("output") || d("layout") || d("sheet") || d("watch")))
                 Uso(QStringLiteral("only one SKIN may be given, unless --check is given alone"));
         }},
        {"check", "--check", {}, nullptr, {"layout"}, "--check cannot be given with --%1"},
        {"sheet", "--sheet", {"output"}, "%1 needs -o FILE", {"layout"}, "--sheet cannot be given with --%1"},
        {"sheet", "--sheet", {}, nullptr, {"close-state", "volume-state", "connection-state"},
         "--sheet shows every state: --%1 cannot be given with it"},
        {"watch", "--watch", {"output", "check"}, "%1 needs -o and/or --check", {}, nullptr},
        {"output", "-o", {}, nullptr, {}, nullptr,
         [](const Dadas &d) {
             // The row for check has already refused --layout with --check, so just one of them
             // can be given here and the message names it.
             if (d.salida == QLatin1String("-") && (d("layout") || d("check")))
                 Uso(QStringLiteral("-o - cannot be given with %1: both would go to standard output")
                         .arg(QLatin1String(d("layout") ? "--layout" : "--check")));
         }},
        {"scale", "--scale", {"output", "gallery"}, "%1 needs -o FILE", {}, nullptr},
        {"strict", "--strict", {"check", "gallery"}, NECESITA_REVISION, {"max-warnings"},
         "--strict is --max-warnings 0: it cannot be given with --%1"},
        {"max-warnings", "--max-warnings", {"check"}, NECESITA_REVISION, {}, nullptr},
        {"quiet", "--quiet", {"check"}, NECESITA_REVISION, {}, nullptr},
        {"fix", "--fix", {"check"}, NECESITA_REVISION, {"watch"}, "--fix cannot be given with --%1"},
        {"dry-run", "--dry-run", {"fix"}, "%1 needs --fix", {}, nullptr},
        {"snippets", "--snippets", {"check"}, NECESITA_REVISION, {}, nullptr},
        {"json", "--json", {"check", "diff"}, "%1 needs --check or --diff", {}, nullptr},
        {"disable", "--disable", {"check"}, NECESITA_REVISION, {}, nullptr},
        {"enable", "--enable", {"check"}, NECESITA_REVISION, {}, nullptr},
        {"color", "--color", {"check"}, NECESITA_REVISION, {}, nullptr},
        {"format", "--format", {"check", "diff"}, "%1 needs --check or --diff", {}, nullptr},
        {"json", "--json", {}, nullptr, {}, nullptr,
         [](const Dadas &d) {
             // The two may be given together when they agree: --json --format json passes, --json
             // --format text does not. Without this row the flag would be applied first and the
             // value of --format would silently replace it.
             if (d("format") && d.formato != QLatin1String("json"))
                 Uso(QStringLiteral("--json cannot be given with --format %1").arg(d.formato));
         }},
        {"watch", "--watch", {}, nullptr, {}, nullptr,
         [](const Dadas &d) {
             if (d.formato == QLatin1String("sarif"))
                 Uso(QStringLiteral("--format sarif is one log of one run: it cannot be given with --watch"));
         }},
    };
    return reglas;
}

// Which options may be given together, rule by rule; the values are read afterwards.
void Comprobar(const Dadas &d)
{
    // Returns only when each rule held, so the code after it may rely on all of them. A rule
    // without an option applies to every command line.
    for (const Regla &r : Reglas()) {
        if (r.opcion && !d(r.opcion))
            continue;
        if (r.antes)
            r.antes(d);
        // Any one of the needed options is enough: --scale with --gallery passes, and --scale
        // alone gives "--scale needs -o FILE".
        if (!r.necesita.empty() && std::none_of(r.necesita.begin(), r.necesita.end(), [&](const char *n) { return d(n); }))
            Uso(QString::fromLatin1(r.falta).arg(QLatin1String(r.escrita)));
        for (const char *otra : r.excluye)
            if (d(otra))
                Uso(QString::fromLatin1(r.con).arg(QLatin1String(otra)));
    }
}

// --disable and --enable in the order given (the parser keeps it), each
// value of one taking the next of its list: a later --enable cancels an
// earlier --disable, and the other way round.
Codigos Leer_silencios(const QCommandLineParser &p)
{
    // The parser gives the values grouped by option, which loses how the two were interleaved; the
    // names in their order restore it. With --disable A,B --enable A --disable C, apagar holds
    // "A,B" and "C", encender holds "A", and the walk ends with B and C silenced.
    const QStringList apagar = p.values(QStringLiteral("disable")), encender = p.values(QStringLiteral("enable"));
    qsizetype i_apagar = 0, i_encender = 0;
    Codigos apagados;
    for (const QString &opcion : p.optionNames()) {
        const bool es_apagar = opcion == QLatin1String("disable");
        // The names cover every option on the line; the others are passed over without moving
        // either index, which keeps each index in step with its own list.
        if (!es_apagar && opcion != QLatin1String("enable"))
            continue;
        // value() gives a temporary string, kept alive by the reference, and an empty one past the
        // end of the list, which then silences nothing.
        const QString &lista = es_apagar ? apagar.value(i_apagar++) : encender.value(i_encender++);
        for (const QString &n : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const std::optional<Codigo> c = Codigo_de_nombre(n.trimmed());
            if (!c) {
                // The suggestion is sought in lower case, so a code typed in capitals can still be
                // matched to its name, while the lookup above takes the case as typed.
                const QString parecido = Nombre_parecido(n.trimmed().toLower(), Nombres_de_codigos());
                Uso(QStringLiteral("--%1: unknown code '%2'%3")
                        .arg(opcion, n.trimmed(),
                             parecido.isEmpty() ? QString() : QStringLiteral("; did you mean '%1'?").arg(parecido)));
            }
            // The bit takes the new value either way, so the last mention of a code decides, and
            // enabling one that was not disabled changes nothing.
            apagados.set(size_t(*c), es_apagar);
        }
    }
    return apagados;
}

}  // namespace

// argumentos starts with the program's name, as Qt's parser expects; crudos holds argv's bytes
// without it and serves to recover paths that are not valid UTF-8. Throws Error_de_uso for
// anything that cannot be run.
Peticion Leer_peticion(const QStringList &argumentos, const QList<QByteArray> &crudos)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Renders the handheld preview of a skin: a PNG, the layout as JSON, or "
                                               "the problems found in the skin."));
    QVector<QCommandLineOption> opciones;
    // Naming a value is what makes Qt expect one after the option; an option built without it is a
    // flag.
    for (const Opcion_de_orden &o : Tabla())
        opciones.append(o.valor ? QCommandLineOption(Nombres(o), QString::fromUtf8(o.ayuda), QLatin1String(o.valor))
                                : QCommandLineOption(Nombres(o), QString::fromUtf8(o.ayuda)));
    p.addOptions(opciones);
    p.addPositionalArgument(QStringLiteral("SKIN"),
                            QStringLiteral("The .skin file, or a skin package: pack.zip, pack.zip/inner/name.skin."));
    // parse() reports failure to the caller, where process() would print a message of its own and
    // end the program. An unknown option therefore fails here even beside --help.
    if (!p.parse(argumentos)) {
        QStringList largos;
        for (const Opcion_de_orden &o : Tabla())
            largos << Largo(o);
        throw Error_de_uso{Error_de_opcion(p.errorText(), p.unknownOptionNames(), argumentos, largos)};
    }

    Peticion r;
    // Filled in the order the members are declared; the set of names starts empty and is completed
    // by the loop that follows.
    Dadas d{{}, p.positionalArguments(), p.value(QStringLiteral("output")), p.value(QStringLiteral("gallery")),
            p.value(QStringLiteral("format"))};
    for (const Opcion_de_orden &o : Tabla())
        if (p.isSet(Largo(o)))
            d.nombres.insert(Largo(o));
    // Answered before Comprobar, which would demand a SKIN. With both given, help wins. The
    // request returned here has no skins, so its reader must look at solo first, as Ejecutar does.
    if (d("help") || d("version")) {
        r.solo = d("help") ? Peticion::Solo::ayuda : Peticion::Solo::version;
        // The usage line Qt writes tells one form; the command has four.
        QString ayuda = Ayuda_con_nombre(p.helpText(), QStringLiteral("zarvel-render"));
        // The other forms go in straight after the first line of the text, indented to stand under
        // the command's name there.
        ayuda.insert(ayuda.indexOf(QLatin1Char('\n')) + 1,
                     QStringLiteral("       zarvel-render --check [options] SKIN...\n"
                                    "       zarvel-render --diff [options] A B\n"
                                    "       zarvel-render --gallery DIR [options] SOURCE...\n"));
        r.ayuda = ayuda
            + QStringLiteral("\nElement names for --show and --hide:\n") + Lineas_de_elementos() + QLatin1String(AYUDA_FINAL)
            + QLatin1String(DONDE_INFORMAR);
        return r;
    }
    // Runs before any setter, so a wrong combination is reported ahead of a wrong value.
    Comprobar(d);
    // Flags first: a value's range may hang on one (--scale on --sheet).
    for (const bool banderas : {true, false})
        for (const Opcion_de_orden &o : Tabla())
            if (o.aplicar && (o.valor == nullptr) == banderas && d(Largo(o)))
                o.aplicar(r, p.values(Largo(o)));
    // Kept apart from the setters, which see one option at a time and could not tell whether an
    // --enable came before or after a --disable.
    r.apagados = Leer_silencios(p);
    // Records the drawing options that were really given, as text. Galeria compares them with a
    // baseline's, and Ajustes_de hands them on to the new gallery with the moment and the scale
    // added.
    for (const char *nombre : DE_DIBUJO)
        if (d(nombre)) {
            const Opcion_de_orden &o = *Opcion_llamada(QLatin1String(nombre));
            r.dibujo.insert(QLatin1String(nombre),
                            Valor_de_dibujo(QLatin1String(nombre), o.valor ? p.values(Largo(o)) : QStringList()));
        }
    // With no --color the setter has not run, so the answer for auto is worked out here; the
    // snippets below are treated alike.
    if (!d("color"))
        r.color = Color_automatico();
    if (!d("snippets"))
        r.fragmentos = ::isatty(STDOUT_FILENO);
    // Paths keep argv's own bytes, as SKIN does: a folder named in Windows-1252
    // is written into, not one of another name made.
    if (r.salida != QLatin1String("-"))
        r.salida = Ruta_de_valor(r.salida, crudos);
    r.galeria = Ruta_de_valor(r.galeria, crudos, true);
    r.linea_base = Ruta_de_valor(r.linea_base, crudos, true);
    // A gallery without --jobs gets one thread for each processor. A given number has already been
    // limited by its setter: 100 on 8 processors became 16.
    if (!r.galeria.isEmpty() && !d("jobs"))
        r.hilos = QThread::idealThreadCount();
    // Each argument becomes a pair, the name to show in messages and the path to open. Their order
    // is kept, so A of --diff is the first.
    for (const QString &skin : std::as_const(d.posicionales))
        // As named, with its own bytes remembered when they are not UTF-8.
        r.skins.append({Ruta_de_valor(skin, crudos), Ruta_de_argumento(skin, crudos)});
    // There is a first one because Comprobar refused a line without arguments.
    r.skin = r.skins.first().first;
    r.ruta = r.skins.first().second;
    return r;
}

// Gives the options, written with their dashes, that were given here with another value than the
// baseline's; an empty list means that the request now draws as the baseline did.
QStringList Fijar_con_linea_base(Peticion &r, const QJsonObject &opciones)
{
    QStringList distintas;
    for (const char *nombre : DE_DIBUJO) {
        const QString n = QLatin1String(nombre);
        // An option the baseline did not record reads as undefined, which equals no string, so
        // giving it now counts as a difference. With --scale 2 against a recorded "1", the list
        // gets "--scale".
        if (r.dibujo.contains(n) && r.dibujo.value(n) != opciones.value(n))
            distintas << QStringLiteral("--") + n;
    }
    // Leaves before anything is applied, so a refused request is still as the user gave it.
    if (!distintas.isEmpty())
        return distintas;
    // --show before --hide, as the baseline's own run applied them; the
    // given ones are the same values again.
    for (const char *nombre : DE_DIBUJO) {
        const QString n = QLatin1String(nombre);
        const QJsonValue v = opciones.value(n);
        // An option the baseline did not record, or not as text, keeps the value the request
        // already has.
        if (!v.isString())
            continue;
        const Opcion_de_orden &o = *Opcion_llamada(n);
        // The setters check a recorded value as they would a typed one, and throw for one out of
        // range. One pass is enough here: the flag that --scale depends on is --sheet, which
        // cannot be given with a gallery.
        o.aplicar(r, o.valor ? QStringList{v.toString()} : QStringList());
        // Recorded as if it had been given, so the new gallery carries the same options and can
        // serve as a baseline in its turn.
        r.dibujo.insert(n, v.toString());
    }
    return {};
}

}  // namespace zarvel::render
