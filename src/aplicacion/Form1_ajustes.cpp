// Form1: the settings file and the window's languages, with the language command.
#include "Form1.h"
#include "Form1_privado.h"
#include "ajustes.h"
#include "carpetas.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace zarvel;

// Carries the skin path and the language file name between the settings file and the window, and
// puts the language's words on the controls. The order matters: Cargar_ini sets the name that
// Cargar_idioma reads into textos_, and Aplicar_textos then shows those texts. Start-up runs all
// three, while the language command sets the name itself, runs the last two and saves.
void Form1::Cargar_ini()
{
    d_->ruta_ini_ = Ruta_ini(d_->carpeta_programa_);
    const Ajustes a = Leer_ajustes(d_->ruta_ini_);
    // With no stored skin the path box keeps the text it already has.
    if (a.hay_last_skin)
        d_->txt_ficheroskin->setText(a.last_skin);
    d_->fichero_idioma_ = a.fichero_idioma;
}

void Form1::Guardar_ini()
{
    // A save can come before Cargar_ini has set the path, since closing the window also saves.
    if (d_->ruta_ini_.isEmpty())
        d_->ruta_ini_ = Ruta_ini(d_->carpeta_programa_);
    // A settings file that cannot be written is left as it was; no message exists for it.
    Guardar_ajustes(d_->ruta_ini_, d_->txt_ficheroskin->text(), d_->fichero_idioma_);
}

QStringList Form1::carpetas_idiomas() const { return Carpetas_de_idiomas(d_->carpeta_programa_); }

void Form1::Cargar_idioma()
{
    // A failed read only shows the error box; callers go on and apply whatever textos_ then holds.
    if (!Leer_idioma(d_->textos_, carpetas_idiomas(), d_->fichero_idioma_))
        Mostrar_error_de_fichero();
}

void Form1::btn_idioma_Click()
{
    // The dialog opens in the first languages folder that exists.
    const QStringList carpetas = carpetas_idiomas();
    // value(0) gives an empty string for an empty list, and the first folder stays the choice when
    // none exists.
    QString carpeta = carpetas.value(0);
    for (const QString &c : carpetas)
        if (QFileInfo(c).isDir()) {
            carpeta = c;
            break;
        }
    const QVector<Dialogos::Filtro> filtros = {
        {Texto("TEXTFILES") + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt")},
        {Texto("ALLFILES"), QStringLiteral("*.*")},
    };
    std::optional<Dialogos::Eleccion> eleccion;
    {
        Modal abierto(*this);
        eleccion =
            d_->dialogos_->abrir_fichero(this, Texto("SELECTLANGUAGE"), filtros, QDir(carpeta).filePath(d_->fichero_idioma_));
    }
    if (!eleccion)
        return;
    // The titulo is kept, not the full ruta, because Cargar_idioma looks the name up in
    // carpetas_idiomas().
    d_->fichero_idioma_ = eleccion->titulo;
    Cargar_idioma();
    Aplicar_textos();
    Guardar_ini();
}

void Form1::Aplicar_textos()
{
    d_->btn_idioma->setText(Espaciar_texto(Texto("LANGUAGELABEL") + QStringLiteral(": ") + Texto("LANGUAGE"), 1));
    d_->lbl_skinfile->setText(Texto("SKIN"));
    d_->btn_actualizar->setText(Espaciar_texto(Texto("REFRESHDISPLAY"), 1));
    d_->frm_elementos->setTitle(Texto("SHOWITEMS"));
    d_->opc_start->setText(Texto("STARTMENU"));
    d_->opc_titulo->setText(Texto("WINDOWTITLE"));
    d_->opc_notify->setText(Texto("NOTIFICATIONS"));
    d_->opc_conexion->setText(Texto("CONNECTION"));
    d_->opc_custom1->setText(Texto("CUSTOM1"));
    d_->opc_custom2->setText(Texto("CUSTOM2"));
    d_->opc_bateria->setText(Texto("BATTERYMEMORY"));
    d_->opc_volumen->setText(Texto("VOLUME"));
    d_->opc_menu->setText(Texto("MENU"));
    d_->opc_home->setText(Texto("HOME"));
    d_->opc_reloj->setText(Texto("TIMEDATE"));
    d_->frm_fechahora->setTitle(Texto("TIMEDATE"));
    d_->opc_relojestandar->setText(Texto("STANDARDCLOCK"));
    d_->opc_relojpequeno->setText(Texto("SMALLCLOCK"));
    d_->opc_mostrarhora->setText(Texto("TIME"));
    d_->opc_mostrarfecha->setText(Texto("DATE"));
    d_->lbl_formatohora->setText(Texto("TIMEFORMAT"));
    d_->lbl_formatofecha->setText(Texto("DATEFORMAT"));
    d_->lbl_orden->setText(Texto("ORDER"));
    // The rows are read back from the control, retitled and rewritten, so a language change starts
    // from the order now shown. At start-up this runs before Llenar_orden.
    Lista_orden l = Leer_lista();
    Retitular_orden(l, d_->textos_);
    Escribir_lista(l);
    Aplicar_textos_de_herramientas();
    // The tooltips on disabled boxes are worded text too, so they are made again here.
    Explicar_casillas();
}
