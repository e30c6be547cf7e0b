#pragma once
// The language server's view of a skin buffer: its text by lines, with
// positions counted as editor and server agreed, and what the editor asks of
// a place in it (hover, completion, definition, links, colours, quick fixes),
// answered from the buffer and its last check.
#include "skin/revision.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

namespace zarvel {

class Vigilante;

// How positions count a line's characters: UTF-16 code units unless the
// editor offered another at initialize.
enum class Unidades { utf8, utf16, utf32 };

// A text's lines (the protocol's line ends: \n, \r\n and \r), found once
// for all the positions of one answer: a buffer of megabytes is walked
// once, not once a position.
class Texto_en_lineas {
public:
    explicit Texto_en_lineas(const QString &texto);
    int cuantas() const { return int(inicios_.size()); }
    // Line l from 0 without its end; empty past the last.
    QStringView linea(int l) const;
    qsizetype inicio(int l) const;
    // A position's place in the text (QString's units): past the line's end
    // it is the line's end, as the protocol asks.
    qsizetype indice(int l, qint64 caracter, Unidades u) const;
    // The position of a place in line l (QString's units from its start).
    QJsonObject posicion(int l, qsizetype en_linea, Unidades u) const;
    // The position of a check's line and column (from 1, in code points).
    QJsonObject posicion_de_columna(int linea, int columna, Unidades u) const;

private:
    const QString &texto_;
    QVector<qsizetype> inicios_;
};

// A file: URI's path and back, through the path's bytes: a file named on
// Windows (caf%E9.skin) is the file it names, not one named with U+FFFD.
// Empty for a URI of no local file.
QString Ruta_de_uri(const QString &uri);
QString Uri_de_ruta(const QString &ruta);

QJsonObject Rango_de(const QJsonObject &desde, const QJsonObject &hasta);
// The units of a place in a line (its QString units from the start).
qint64 Unidades_hasta(QStringView linea, qsizetype indice, Unidades u);

struct Documento {
    QString ruta;  // the file the buffer stands for
    QString texto;
    int version = 0;
    // Of its last check: the problems (silenced ones left out), each known
    // key's entry as (line from 1, key), a repeated key's first line by the
    // line it is repeated at.
    QVector<Problema> problemas;
    std::vector<std::pair<int, int>> claves;
    QHash<int, int> primeras;
    std::shared_ptr<Vigilante> vigilante;  // its bitmaps on disk
    QStringList vigiladas;  // the files its last check named, watched
};

// A place in a document as a request gives it: its line from 0 and its
// index in that line.
struct Lugar {
    int linea = 0;
    qsizetype en_linea = 0;
};
Lugar Lugar_de(const Texto_en_lineas &t, const QJsonObject &params, Unidades u);

QJsonValue Informacion(const Documento &d, const QJsonObject &params, Unidades u);
QJsonArray Completar(const Documento &d, const QJsonObject &params, Unidades u);
// A bitmap value's file; a repeated key's first line.
QJsonValue Definicion(const Documento &d, const QString &uri, const QJsonObject &params, Unidades u);
QJsonArray Enlaces(const Documento &d, Unidades u);
QJsonArray Colores(const Documento &d, Unidades u);
QJsonArray Presentaciones_de_color(const QJsonObject &params);
QJsonArray Acciones(const Documento &d, const QString &uri, const QJsonObject &params, Unidades u);

}  // namespace zarvel
