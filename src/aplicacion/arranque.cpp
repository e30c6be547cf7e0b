#include "arranque.h"

#include <QGuiApplication>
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
