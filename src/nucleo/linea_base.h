#pragma once
// An earlier gallery's gallery.json read as a stream, for --baseline: its
// options, and for each card only its place in the file, its path and its
// screen's, so memory stays flat however large the file is. A card is read
// again from the file, by its place, when a card of this run needs it.
#include "fichas_de_galeria.h"
#include "resultado.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace zarvel {

// The longest string field a card may hold (a name, a path, a message); a
// card past it is refused by its name, never held.
inline constexpr qint64 CAMPO_MAXIMO = qint64(4) << 20;

// Reads up to n bytes into destino at the stream's current place: how
// many, 0 at its end, -1 when it cannot be read.
using Lector_de_flujo = std::function<qint64(char *destino, qint64 n)>;

// The index of a gallery.json from lector; nombre names it in messages.
// Each card's place counts from the stream's start.
Resultado<Linea_base> Indexar_linea_base(const Lector_de_flujo &lector, const QString &nombre);

}  // namespace zarvel
