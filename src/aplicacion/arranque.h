#pragma once
#include <QLocale>

class QCoreApplication;

// Qt's own dialog and button texts in the system's language: the qtbase
// catalogue for locale, from Qt's translations folder. The layout stays
// left-to-right whatever the catalogue says: the window's controls have
// designed places, which a Hebrew or Arabic catalogue would mirror.
// Returns whether a catalogue was loaded.
bool Instalar_traducciones_de_qt(QCoreApplication &app, const QLocale &locale);
