#pragma once
// The PNG's write path, and the signals that end a watch: a signal never
// leaves a PNG half-written in place of a file.
#include <QImage>
#include <QString>

#include "resultado.h"

namespace zarvel::render {

// Writes the PNG to destino, or to standard output for "-". A watch never
// waits for a FIFO's reader to come: with nobody reading, the next change
// tries again.
Hecho Escribir_salida(const QImage &imagen, const QString &destino, bool vigilando);

// Makes SIGINT and SIGTERM write a byte into a pipe and returns the pipe's
// end to read, or why not. A signal that comes while a write into a pipe
// or device blocks ends the process there instead.
Resultado<int> Leer_senales_de_fin();

}  // namespace zarvel::render
