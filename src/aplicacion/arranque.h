#pragma once
#include <QLocale>

class QCoreApplication;

// Qt's own dialog and button texts in the system's language: the qtbase
// catalogue for locale, from Qt's translations folder. The layout stays
// left-to-right whatever the catalogue says: the window's controls have
// designed places, which a Hebrew or Arabic catalogue would mirror.
// Returns whether a catalogue was loaded.
bool Instalar_traducciones_de_qt(QCoreApplication &app, const QLocale &locale);

#include <QString>
#include <QStringList>

// What the command line asks of the window: FILE made absolute (empty
// without one), or an exit status when it only asked for --help or --version
// or was bad usage (those print their own text).
struct Linea_de_ordenes {
    int salida = -1;  // -1: start the window
    QString fichero;
    bool lsp = false;  // --lsp: a language server on stdin and stdout, no window
};
// crudos: argv's own bytes, for a FILE that is not UTF-8.
Linea_de_ordenes Leer_linea_de_ordenes(const QStringList &argumentos, const QList<QByteArray> &crudos = {});

// The arguments without the options QApplication takes for itself (-platform,
// -style, -display...), so the command line can be judged before any window
// system is reached.
QStringList Sin_opciones_de_qt(const QStringList &argumentos);
