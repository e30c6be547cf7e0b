#pragma once
// zarvel-preview --lsp: the skin in any editor, through the Language Server
// Protocol (3.17) on two descriptors (stdin and stdout). The editor's open
// buffers stand in for their files (the file source's overlay), and each is
// checked as --check checks a file, its problems sent as diagnostics.

namespace zarvel {

// Serves until the editor says exit, or its input ends; the exit status:
// 0 after shutdown, 1 otherwise (as the protocol asks).
int Servir_lsp(int entrada, int salida);

}  // namespace zarvel
