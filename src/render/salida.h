#pragma once
// What the command says: its exit statuses, its messages on stderr, and what
// it prints on stdout, kept until the run ends and then written in one go.
#include <QString>
#include <cstdio>

#include "resultado.h"

namespace zarvel::render {

enum Salida { OK = 0, NO_ABRE = 1, USO = 2, PROBLEMAS = 3, NO_ESCRIBE = 4, APLAZADA = -1, VARIAS = -2 };
// The status of a failure of the file and package layer, the one place that
// decides it: what was given could not be read, or what was asked for could
// not be written.
Salida Salida_de(const Fallo &fallo);
// Says on stderr "LEAD: the failure's words" and gives its status.
Salida Fallar(const QString &lead, const Fallo &fallo);

void Decir(FILE *f, const QString &s);
// A message on stderr, as every message of this command starts.
void Avisar(const QString &s);
// A line for stdout, written by Volcar_stdout.
void Imprimir(const QString &s);
void Imprimir(const QByteArray &linea);  // its bytes as they are
// False, and said, when stdout cannot take what was printed.
bool Volcar_stdout();

// A long run's progress on a terminal: one line on stderr, "[hechos/total]
// skin", redrawn in place and erased at the end. Elsewhere (a log, CI) it
// says nothing.
class Progreso {
public:
    explicit Progreso(bool pedido);
    ~Progreso() { Borrar(); }
    void Dibujar(int hechos, int total, const QString &skin);
    // Before anything else reaches the terminal.
    void Borrar();

private:
    bool activo_, dibujado_ = false;
};

}  // namespace zarvel::render
