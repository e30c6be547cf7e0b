#pragma once
// zarvel-preview --lsp: the skin in any editor, through the Language Server
// Protocol (3.17) on two descriptors (stdin and stdout). The editor's open
// buffers stand in for their files (the file source's overlay), and each is
// checked as --check checks a file, its problems sent as diagnostics.

#include <QString>
#include <functional>

class Form1;

namespace zarvel {

// What the caller knows of where the server runs. With a display the
// editor may open the preview window (the command zarvel.preview, or
// previewOnOpen); without one the command says so. tras_redibujar sees the
// window after each redraw a change made (the benchmarks time it).
struct Ajustes_de_servidor {
    bool pantalla = false;
    QString carpeta_programa;  // the window's (languages, settings); empty: this program's
    std::function<void(Form1 &vista)> tras_redibujar;
};

// Serves until the editor says exit, or its input ends; the exit status:
// 0 after shutdown, 1 otherwise (as the protocol asks).
int Servir_lsp(int entrada, int salida, Ajustes_de_servidor ajustes = {});

}  // namespace zarvel
