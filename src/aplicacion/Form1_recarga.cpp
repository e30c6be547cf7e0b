// Form1: live reload.
#include "Form1.h"
#include "Form1_privado.h"
#include "carga.h"
#include "origen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

using namespace zarvel;

Form1::Modal::Modal(Form1 &f) : f(f) { ++f.d_->modales_; }

Form1::Modal::~Modal()
{
    if (--f.d_->modales_ == 0 && f.d_->recarga_pendiente_)
        QTimer::singleShot(0, &f, [&f = f] { f.Recarga_automatica(); });
}

void Form1::Antes_de_cargar(const QString &ruta)
{
    // What the skin's files look like as a load starts: a save while it
    // reads is then seen once the load is watched.
    if (!ruta.isEmpty())
        d_->vigilante_->Antes_de_leer(Fichero_vigilado(QFileInfo(ruta).absoluteFilePath(), d_->vigilado_));
}

void Form1::Vigilar_carga(const Carga &c)
{
    const QString &ruta = d_->skin_actual_;
    if (ruta.isEmpty()) {
        d_->vigilante_->Detener();
        return;
    }
    // A skin in a package changes with the archive file.
    d_->vigilado_ = Fichero_vigilado(QFileInfo(ruta).absoluteFilePath(), d_->vigilado_);
    d_->vigilante_->Vigilar(d_->vigilado_, Rutas_de_imagenes(c));
}

void Form1::Recarga_automatica(bool confirmando)
{
    // Never inside a refresh, nor behind a modal dialog or box.
    if (d_->en_refresco_ || d_->modales_ > 0 || QApplication::activeModalWidget()) {
        d_->recarga_pendiente_ = true;
        if (!d_->en_refresco_ && d_->modales_ == 0)  // someone else's modal
            QTimer::singleShot(Vigilante::SONDEO_MS, this, [this, confirmando] { Recarga_automatica(confirmando); });
        return;
    }
    d_->recarga_pendiente_ = false;
    // The skin shown reloads, not a path typed in the box since.
    const QString ruta = d_->skin_actual_;
    if (ruta.isEmpty())
        return;
    const Opciones antes = Leer_opciones();
    Antes_de_cargar(ruta);
    Carga c = Cargar_presentacion(ruta, d_->modelo_, antes, d_->escena_);
    // A save caught half-way loses what is shown: read once more a moment
    // later, and show the loss only if it stays.
    if (!confirmando && Pierde(d_->huella_, c)) {
        d_->vigilante_->Confirmar();
        return;
    }
    ++d_->recargas_;
    if (!c.abierto) {
        // Mid-save or gone: the window keeps what it shows, the watch goes
        // on, and the problems list says why.
        Anotar_problemas(c);
        return;
    }
    for (int i = 0; i < NUM_ELEMENTOS; ++i)
        if (antes.valor[i] && !c.opciones.valor[i])
            d_->ticks_por_devolver_.insert(i);
    for (auto it = d_->ticks_por_devolver_.begin(); it != d_->ticks_por_devolver_.end();) {
        if (c.opciones.habilitado[*it]) {
            c.opciones.valor[*it] = true;
            it = d_->ticks_por_devolver_.erase(it);
        } else {
            ++it;
        }
    }
    const int16_t cerrar = d_->modelo_.estado_cerrar, volumen = d_->modelo_.estado_volumen, conexion = d_->modelo_.estado_conexion;
    Tomar_carga(c, ruta);
    // The states the author stepped to survive, where the skin still shows them.
    if (!d_->modelo_.slot(Clave_imagen::CLOSE).isEmpty())
        d_->modelo_.estado_cerrar = cerrar;
    if (d_->opc_volumen->isEnabled())
        d_->modelo_.estado_volumen = volumen;
    if (d_->opc_conexion->isEnabled())
        d_->modelo_.estado_conexion = conexion;
    Dibujar_pantalla();
}
