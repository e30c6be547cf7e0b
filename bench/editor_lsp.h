#pragma once
// An editor's side of zarvel-preview --lsp, for the benchmarks: one server
// for the run, a buffer open in it, and each change timed to its
// diagnostics published.
#include "jsonrpc.h"

#include <QString>
#include <functional>
#include <sys/types.h>

class Editor_lsp {
public:
    // A server of its own, started here.
    Editor_lsp(const QString &programa, const QString &skin, const QString &texto);
    // A server already at the other end of these descriptors (its input,
    // its output), which this editor owns from now on.
    Editor_lsp(int entrada, int salida, const QString &skin, const QString &texto);
    ~Editor_lsp();  // its input closed, the server ends
    // A request, to its answer.
    QJsonObject Pedir(const QString &metodo, const QJsonObject &params);
    // One span of a line replaced, to the diagnostics of that version read
    // back: wall-clock seconds (the work is in the server's process).
    double Cambiar(int linea, int desde, int hasta, const QString &texto);

private:
    // initialize, then the buffer opened and its diagnostics read.
    void Abrir(const QString &texto);
    void Enviar(QJsonObject m);
    // Reads until a message passes the test; false if the server fell silent.
    bool Esperar(const std::function<bool(const QJsonObject &)> &es);

    // The server's pipes, read and written directly: the editor's own side
    // costs a change no more than a real editor's would.
    pid_t pid_ = -1;
    int entrada_ = -1, salida_ = -1;  // its standard input, its standard output
    zarvel::Lector_rpc lector_;
    QString uri_;
    int version_ = 1;
    int pedidos_ = 0;
};
