// Form1: start-up (with the skin named on the command line), the refresh
// that loads a skin, and shut-down.
#include "Form1.h"
#include "carga.h"
#include "presentacion/composicion.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>

using namespace zarvel;

void Form1::form_load()
{
    textos_.Textos_por_defecto();
    Cargar_ini();
    Cargar_idioma();
    Aplicar_textos();
    Llenar_orden();
    Timer1->setInterval(1000);
    Timer1->start();
    Colocar_pic_fondo(escena_);
    Pintar_vista();
}

void Form1::showEvent(QShowEvent *ev)
{
    QWidget::showEvent(ev);
    // Activation runs once, after the window is first shown; the program's
    // own message boxes and dialogs never raise it again.
    if (!activado_) {
        activado_ = true;
        QTimer::singleShot(0, this, &Form1::Form_Activate);
    }
}

void Form1::Form_Activate()
{
    if (txt_ficheroskin->text().size() >= 1) {
        btn_actualizar_Click();  // a package of several skins asks which
        return;
    }
    modelo_.sin_skin = true;
    Opciones o = Leer_opciones();
    Limpiar_presentacion(modelo_, o, escena_);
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
    en_refresco_ = true;
    auto fin = qScopeGuard([this] { en_refresco_ = false; });
    // A reload asked for a moment ago is this refresh.
    recarga_pendiente_ = false;
    ticks_por_devolver_.clear();
    const QString ruta = txt_ficheroskin->text();  // a refresh reads the box
    Antes_de_cargar(ruta);
    Carga c = Cargar_presentacion(ruta, modelo_, Leer_opciones(), escena_);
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
    skin_actual_ = ruta;
    // The watch and the problems list read the load before it is taken apart.
    Vigilar_carga(c);
    Anotar_problemas(c);
    huella_ = Huella_de(c);
    modelo_ = std::move(c.modelo);
    escena_ = std::move(c.escena);
    diagnostico_ = std::move(c.diagnostico);
    Aplicar_opciones(c.opciones);
    setWindowTitle(c.caption);
}

void Form1::Mostrar_error_de_fichero()
{
    Modal abierto(*this);
    dialogos_->mostrar_error(this, Texto("FILEERROR"));
}

void Form1::Usar_skin_de_arranque(const QString &ruta) { txt_ficheroskin->setText(ruta); }
