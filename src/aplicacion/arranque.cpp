/*
 * Prepares the program's start from its arguments and locale. Qt's own options are filtered out
 * first, because the parser knows only help, version, lsp and one FILE and reports any other
 * option as bad usage. The parsed result then carries either an exit status or what to open.
 * Loading Qt's catalogue is a separate step that needs an application object.
 */
#include "arranque.h"
#include "ficheros.h"
#include "lineas.h"
#include "proceso.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <QLibraryInfo>
#include <QTranslator>

using namespace zarvel;

bool Instalar_traducciones_de_qt(QCoreApplication &app, const QLocale &locale)
{
    // The application is the parent, so an installed translator lives as long as it does;
    // installTranslator itself takes no ownership.
    auto *qt = new QTranslator(&app);
    // Falls back from the specific name to the general one: for es_ES, qtbase_es_ES is tried
    // before qtbase_es.
    const bool cargada = qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (cargada)
        app.installTranslator(qt);
    else
        delete qt;
    // Outside the branch, so the direction is set even when no catalogue loads.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    return cargada;
}

// Checks run in order of precedence: a parse error gives 2, then help and version give 0 before
// FILE is looked at, so "--help a b" still prints the help.
Linea_de_ordenes Leer_linea_de_ordenes(const QStringList &argumentos, const QList<QByteArray> &crudos)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Life-size preview of Zarvel taskbar skins."));
    const QCommandLineOption ayuda({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption lsp(QStringLiteral("lsp"),
                                 QStringLiteral("Be a language server for editors: LSP 3.17 over standard input and "
                                                "output, opening the preview window only when asked."));
    p.addOptions({ayuda, version, lsp});
    p.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A .skin file to show instead of the last one."),
                            QStringLiteral("[FILE]"));
    auto uso = [](const QString &mensaje) {
        std::fprintf(stderr, "zarvel-preview: %s\nTry 'zarvel-preview --help'.\n", qPrintable(Visible(mensaje)));
        return Linea_de_ordenes{2, QString()};
    };
    // parse() only reports failure, whereas process() would print its own message and exit.
    if (!p.parse(argumentos))
        return uso(Error_de_opcion(p.errorText(), p.unknownOptionNames(), argumentos,
                                   {QStringLiteral("help"), QStringLiteral("version"), QStringLiteral("lsp")}));
    if (p.isSet(ayuda)) {
        std::fputs(qPrintable(Ayuda_con_nombre(p.helpText(), QStringLiteral("zarvel-preview"))
                              + QLatin1String(DONDE_INFORMAR)),
                   stdout);
        return {0, QString()};
    }
    if (p.isSet(version)) {
        std::fputs(qPrintable(Texto_de_version(QStringLiteral("zarvel-preview"))), stdout);
        return {0, QString()};
    }
    const QStringList ficheros = p.positionalArguments();
    if (ficheros.size() > 1)
        return uso(QStringLiteral("only one FILE may be given"));
    if (p.isSet(lsp) && !ficheros.isEmpty())
        return uso(QStringLiteral("--lsp takes no FILE: the editor opens them"));
    Linea_de_ordenes l{-1, ficheros.isEmpty() ? QString() : Ruta_de_argumento(ficheros.first(), crudos)};
    l.lsp = p.isSet(lsp);
    return l;
}

// Walks by index because an option may consume the next argument: "prog -platform offscreen --lsp"
// leaves "prog --lsp".
QStringList Sin_opciones_de_qt(const QStringList &argumentos)
{
    // QGuiApplication's and QApplication's own, with one dash or two.
    static const QStringList con_valor =
        QStringLiteral(
            "platform platformpluginpath platformtheme plugin qwindowgeometry qwindowicon qwindowtitle session display "
            "geometry style stylesheet title name visual fn font bg background fg foreground btn button ncols cmap")
            .split(QLatin1Char(' '));
    static const QStringList sin_valor =
        QStringLiteral("reverse widgetcount nograb dograb sync qmljsdebugger").split(QLatin1Char(' '));
    QStringList quedan;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        if (a == QLatin1String("--")) {
            quedan << argumentos.mid(i);  // what follows is FILE, whatever it looks like
            break;
        }
        // The first argument is the program's name, which the parser skips, so it must stay in
        // place.
        if (i == 0 || !a.startsWith(QLatin1Char('-'))) {
            quedan << a;
            continue;
        }
        // Both "-style=fusion" and "--style=fusion" give "style".
        const QString nombre = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        // With "=" the value is in the same argument, so the next one must be kept.
        if (sin_valor.contains(nombre) || (con_valor.contains(nombre) && a.contains(QLatin1Char('='))))
            continue;
        if (con_valor.contains(nombre)) {
            // If the option comes last, this steps past the end and the loop stops.
            ++i;  // its value
            continue;
        }
        quedan << a;
    }
    return quedan;
}
