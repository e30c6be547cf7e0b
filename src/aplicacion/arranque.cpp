#include "arranque.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <QLibraryInfo>
#include <QTranslator>

bool Instalar_traducciones_de_qt(QCoreApplication &app, const QLocale &locale)
{
    auto *qt = new QTranslator(&app);
    const bool cargada = qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (cargada)
        app.installTranslator(qt);
    else
        delete qt;
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    return cargada;
}

Linea_de_ordenes Leer_linea_de_ordenes(const QStringList &argumentos)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Life-size preview of Zarvel taskbar skins."));
    const QCommandLineOption ayuda({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    p.addOptions({ayuda, version});
    p.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A .skin file to show instead of the last one."),
                            QStringLiteral("[FILE]"));
    auto uso = [](const QString &mensaje) {
        std::fprintf(stderr, "zarvel-preview: %s\nTry 'zarvel-preview --help'.\n", qPrintable(mensaje));
        return Linea_de_ordenes{2, QString()};
    };
    if (!p.parse(argumentos))
        return uso(p.errorText());
    if (p.isSet(ayuda)) {
        std::fputs(qPrintable(p.helpText()), stdout);
        return {0, QString()};
    }
    if (p.isSet(version)) {
        std::puts("zarvel-preview " ZARVEL_VERSION);
        return {0, QString()};
    }
    const QStringList ficheros = p.positionalArguments();
    if (ficheros.size() > 1)
        return uso(QStringLiteral("only one FILE may be given"));
    return {-1, ficheros.isEmpty() ? QString() : QFileInfo(ficheros.first()).absoluteFilePath()};
}
