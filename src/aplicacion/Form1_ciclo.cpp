// Form1: start-up (with the skin named on the command line), the refresh
// that loads a skin, and shut-down.
#include "Form1.h"
#include "Form1_privado.h"
#include "carga.h"
#include "presentacion/composicion.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>

using namespace zarvel;

void Form1::form_load()
{
    d_->textos_.Textos_por_defecto();
    Cargar_ini();
    Cargar_idioma();
    Aplicar_textos();
    Llenar_orden();
    d_->Timer1->setInterval(1000);
    d_->Timer1->start();
    Colocar_pic_fondo(d_->escena_);
    Pintar_vista();
}

void Form1::showEvent(QShowEvent *ev)
{
    QWidget::showEvent(ev);
    // Activation runs once, after the window is first shown; the program's
    // own message boxes and dialogs never raise it again.
    if (!d_->activado_) {
        d_->activado_ = true;
        QTimer::singleShot(0, this, &Form1::Form_Activate);
    }
}

void Form1::Form_Activate()
{
    if (d_->txt_ficheroskin->text().size() >= 1) {
        btn_actualizar_Click();  // a package of several skins asks which
        return;
    }
    d_->modelo_.sin_skin = true;
    Opciones o = Leer_opciones();
    Limpiar_presentacion(d_->modelo_, o, d_->escena_);
    Aplicar_opciones(o);
    Pintar_vista();
}

void Form1::closeEvent(QCloseEvent *ev)
{
    Form_Unload();
    ev->accept();
}

void Form1::Form_Unload() { Guardar_ini(); }

void Form1::Actualizar_presentacion()
{
    d_->en_refresco_ = true;
    auto fin = qScopeGuard([this] { d_->en_refresco_ = false; });
    // A reload asked for a moment ago is this refresh.
    d_->recarga_pendiente_ = false;
    d_->ticks_por_devolver_.clear();
    const QString ruta = d_->txt_ficheroskin->text();  // a refresh reads the box
    Antes_de_cargar(ruta);
    Carga c = Cargar_presentacion(ruta, d_->modelo_, Leer_opciones(), d_->escena_);
    Tomar_carga(c, ruta);
    if (!c.abierto) {
        // The box is modal: what stands behind it is already the reset preview.
        Pintar_vista();
        Mostrar_error_de_fichero();
        return;
    }
    // Composed from the controls as they now stand, as every later redraw is.
    Dibujar_pantalla();
}

void Form1::Tomar_carga(Carga &c, const QString &ruta)
{
    d_->skin_actual_ = ruta;
    // The comparison reads this skin again when it next draws.
    Olvidar_comparada(0);
    // The watch and the problems list read the load before it is taken apart.
    Vigilar_carga(c);
    Anotar_problemas(c);
    d_->huella_ = Huella_de(c);
    d_->modelo_ = std::move(c.modelo);
    d_->escena_ = std::move(c.escena);
    d_->diagnostico_ = std::move(c.diagnostico);
    Aplicar_opciones(c.opciones);
    setWindowTitle(c.caption);
}

void Form1::Mostrar_error_de_fichero()
{
    Modal abierto(*this);
    d_->dialogos_->mostrar_error(this, Texto("FILEERROR"));
}

void Form1::Usar_skin_de_arranque(const QString &ruta) { d_->txt_ficheroskin->setText(ruta); }
