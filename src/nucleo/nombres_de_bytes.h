#pragma once
// The bytes of file names that are not UTF-8. Qt decodes file names as UTF-8
// and turns other bytes into U+FFFD, so a name made on Windows (caf\xe9.bmp)
// cannot be reached through its QString. Such a name is read as
// Windows-1252 and its bytes are remembered here; the access layer opens
// every path through its bytes. No disk is touched here.
#include <QByteArray>
#include <QList>
#include <QString>

namespace zarvel {

void Recordar_bytes_de_ruta(const QString &ruta, const QByteArray &bytes);
// The text of a path given as bytes (a command-line argument): each
// component that is not UTF-8 is read as Windows-1252, and then remembered.
QString Ruta_de_bytes(const QByteArray &bytes);
QByteArray Bytes_de_ruta(const QString &ruta);
// A path found under ruta (h) named from another start: cabeza, then what h
// holds past ruta. Where h's bytes are not UTF-8 the result's are
// remembered, cabeza's as bytes_de_cabeza gives them.
QString Nombrar_bajo(const QString &cabeza, const QByteArray &bytes_de_cabeza, const QString &h, const QString &ruta);
// A file named on the command line, made absolute. An argument that is not
// UTF-8 (a name from a Windows archive) is found among argv's own bytes
// (crudos) and opened through them.
QString Ruta_de_argumento(const QString &argumento, const QList<QByteArray> &crudos);
// The same for an option's value (-o FILE, --output=FILE, -oFILE): the
// bytes of the argument it came from when that is not UTF-8, else the value
// itself; made absolute when asked.
QString Ruta_de_valor(const QString &valor, const QList<QByteArray> &crudos, bool absoluta = false);

}  // namespace zarvel
