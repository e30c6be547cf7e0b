#pragma once
// A check's certain fixes applied to the bytes they were read from, and
// shown as a unified diff: what --fix writes and --fix --dry-run prints.
#include "skin/revision.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace zarvel {

// The fixes of the problems that are not silenced, in file order; a fix
// that overlaps one before it is left for the next check.
QVector<Arreglo> Arreglos_de(const QVector<Problema> &problemas);
// bytes with those fixes made: every other byte, line ends and encoding
// included, as it was.
QByteArray Aplicar_arreglos(const QByteArray &bytes, const QVector<Arreglo> &arreglos);
// The change as a unified diff of nombre ("--- nombre", "+++ nombre", three
// lines of context), each line with its own line end; empty when nothing changes.
QByteArray Diferencia_unificada(const QByteArray &nombre, const QByteArray &antes, const QVector<Arreglo> &arreglos);

}  // namespace zarvel
