#pragma once
// The PNG's write path, and the signals that end a watch: a signal never
// leaves a PNG half-written in place of a file.
#include <QImage>
#include <QString>

namespace zarvel::render {

// Writes the PNG to destino, or to standard output for "-". A watch never
// waits for a FIFO's reader to come: with nobody reading, the next change
// tries again.
bool Escribir_salida(const QImage &imagen, const QString &destino, bool vigilando, QString &motivo);

// Makes SIGINT and SIGTERM write a byte into a pipe and returns the pipe's
// end to read, or -1 with motivo. A signal that comes while a write into a
// pipe or device blocks ends the process there instead.
int Leer_senales_de_fin(QString &motivo);

}  // namespace zarvel::render
