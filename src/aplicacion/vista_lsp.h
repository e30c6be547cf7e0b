#pragma once
// The preview window an editor drives through the language server: one for
// the server, following one buffer. Its work is queued, never done inside
// the read of the editor's input: a box the window opens (a skin that does
// not open) runs a loop of its own until its user closes it, and the
// editor's messages must not wait for it.
#include "servidor_lsp.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace zarvel {

class Vista_de_editor {
public:
    explicit Vista_de_editor(Ajustes_de_servidor ajustes) : ajustes_(std::move(ajustes)) {}
    ~Vista_de_editor();
    bool pantalla() const { return ajustes_.pantalla; }
    // Shows the skin at ruta (its buffer already in the file source's
    // overlay) and follows the document uri from now on.
    void Abrir(const QString &uri, const QString &ruta);
    // A change of uri was checked: one redraw for those read meanwhile.
    void Redibujar(const QString &uri);
    // uri closed: its window goes with it.
    void Cerrar(const QString &uri);

private:
    void Tras_redibujar();

    Ajustes_de_servidor ajustes_;
    QPointer<Form1> ventana_;  // deleted when its user closes it
    QString uri_;  // the buffer it follows
    bool pendiente_ = false;
    QObject contexto_;  // what the queued work runs in: it dies with the link
};

}  // namespace zarvel
