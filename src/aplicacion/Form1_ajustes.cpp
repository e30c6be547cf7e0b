// Form1: the settings file and the window's languages, with the language command.
#include "Form1.h"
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
// puts the loaded language's words on the controls. At start-up form_load sets the default texts,
// then calls Cargar_ini, Cargar_idioma and Aplicar_textos in that order, since each uses what the
// one before it left in fichero_idioma_ or textos_.
void Form1::Cargar_ini()
{
    ruta_ini_ = Ruta_ini(carpeta_programa_);
    const Ajustes a = Leer_ajustes(ruta_ini_);
    if (a.hay_last_skin)
        txt_ficheroskin->setText(a.last_skin);
    fichero_idioma_ = a.fichero_idioma;
}

void Form1::Guardar_ini()
{
    // Cargar_ini normally sets the path; a save that comes before it works the path out here.
    if (ruta_ini_.isEmpty())
        ruta_ini_ = Ruta_ini(carpeta_programa_);
    // A settings file that cannot be written is left as it was; no message exists for it.
    Guardar_ajustes(ruta_ini_, txt_ficheroskin->text(), fichero_idioma_);
}

QStringList Form1::carpetas_idiomas() const { return Carpetas_de_idiomas(carpeta_programa_); }

void Form1::Cargar_idioma()
{
    if (!Leer_idioma(textos_, carpetas_idiomas(), fichero_idioma_))
        Mostrar_error_de_fichero();
}

void Form1::btn_idioma_Click()
{
    // The dialog opens in the first languages folder that exists.
    const QStringList carpetas = carpetas_idiomas();
    // If none of the folders exists, the first one listed stays; an empty list gives an empty
    // string.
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
        // While this lives, Recarga_automatica only marks a reload as pending. The block ends
        // before Cargar_idioma, whose error box takes a Modal of its own.
        Modal abierto(*this);
        eleccion =
            dialogos_->abrir_fichero(this, Texto("SELECTLANGUAGE"), filtros, QDir(carpeta).filePath(fichero_idioma_));
    }
    if (!eleccion)
        return;
    fichero_idioma_ = eleccion->titulo;
    // A failed load shows its box and returns normally, so the texts are still applied and the
    // chosen name is still saved.
    Cargar_idioma();
    Aplicar_textos();
    Guardar_ini();
}

void Form1::Aplicar_textos()
{
    btn_idioma->setText(Espaciar_texto(Texto("LANGUAGELABEL") + QStringLiteral(": ") + Texto("LANGUAGE"), 1));
    lbl_skinfile->setText(Texto("SKIN"));
    btn_actualizar->setText(Espaciar_texto(Texto("REFRESHDISPLAY"), 1));
    frm_elementos->setTitle(Texto("SHOWITEMS"));
    opc_start->setText(Texto("STARTMENU"));
    opc_titulo->setText(Texto("WINDOWTITLE"));
    opc_notify->setText(Texto("NOTIFICATIONS"));
    opc_conexion->setText(Texto("CONNECTION"));
    opc_custom1->setText(Texto("CUSTOM1"));
    opc_custom2->setText(Texto("CUSTOM2"));
    opc_bateria->setText(Texto("BATTERYMEMORY"));
    opc_volumen->setText(Texto("VOLUME"));
    opc_menu->setText(Texto("MENU"));
    opc_home->setText(Texto("HOME"));
    opc_reloj->setText(Texto("TIMEDATE"));
    frm_fechahora->setTitle(Texto("TIMEDATE"));
    opc_relojestandar->setText(Texto("STANDARDCLOCK"));
    opc_relojpequeno->setText(Texto("SMALLCLOCK"));
    opc_mostrarhora->setText(Texto("TIME"));
    opc_mostrarfecha->setText(Texto("DATE"));
    lbl_formatohora->setText(Texto("TIMEFORMAT"));
    lbl_formatofecha->setText(Texto("DATEFORMAT"));
    lbl_orden->setText(Texto("ORDER"));
    // The list is read, retitled and written back, not refilled, so the user's order survives a
    // language change.
    Lista_orden l = Leer_lista();
    Retitular_orden(l, textos_);
    Escribir_lista(l);
    // Tool windows not yet opened are skipped there; each gets its texts when created.
    Aplicar_textos_de_herramientas();
}
