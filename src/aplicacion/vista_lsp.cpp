/*
 * Keeps one preview window in step with one buffer. Opening and redrawing are queued on zero
 * timers and run once control is back in an event loop, while closing acts at once. The user may
 * close the window in between, so a queued redraw tests it again.
 */
#include "vista_lsp.h"

#include "Form1.h"

#include <QTimer>

namespace zarvel {

Vista_de_editor::~Vista_de_editor() { delete ventana_.data(); }

void Vista_de_editor::Abrir(const QString &uri, const QString &ruta)
{
    uri_ = uri;
    QTimer::singleShot(0, &contexto_, [this, ruta] {
        if (!ventana_) {
            ventana_ = new Form1(ajustes_.carpeta_programa);
            ventana_->setAttribute(Qt::WA_DeleteOnClose);
            ventana_->Usar_skin_de_arranque(ruta);
            ventana_->show();
        } else {
            ventana_->Mostrar_skin(ruta);
            ventana_->Seguir_cambio();
        }
        ventana_->raise();
        ventana_->activateWindow();
        Tras_redibujar();
    });
}

void Vista_de_editor::Redibujar(const QString &uri)
{
    if (!ventana_ || uri != uri_ || pendiente_)
        return;
    pendiente_ = true;
    QTimer::singleShot(0, &contexto_, [this] {
        // Lowered before the redraw, so a change checked while that runs a loop of its own queues
        // another.
        pendiente_ = false;
        if (!ventana_)
            return;
        ventana_->Seguir_cambio();
        Tras_redibujar();
    });
}

void Vista_de_editor::Cerrar(const QString &uri)
{
    if (uri != uri_)
        return;
    uri_.clear();
    if (ventana_)
        ventana_->close();
}

void Vista_de_editor::Tras_redibujar()
{
    if (ajustes_.tras_redibujar && ventana_)
        ajustes_.tras_redibujar(*ventana_);
}

}  // namespace zarvel
