#pragma once
// What the command sets up around its QGuiApplication: no display, Qt's
// messages in its own voice, and a runtime folder that is never left behind.
#include <QByteArray>

namespace zarvel::render {

// Before the application exists. Gives the private runtime folder made for
// Qt's start-up, if one was made.
QByteArray Antes_de_la_aplicacion();
// Once it exists: the runtime folder goes.
void Despues_de_la_aplicacion(const QByteArray &runtime_provisional);

}  // namespace zarvel::render
