#pragma once
// What the window holds: its skin, its watches, its tools and its controls.
// Only the window's own sources include this; its face is Form1.h.
#include "Dialogos.h"
#include "Form1.h"
#include "carga.h"
#include "idioma/Textos_idioma.h"
#include "opciones/Opciones.h"
#include "presentacion/Escena.h"
#include "skin/diagnostico.h"
#include "skin/revision.h"
#include "skin/Modelo_skin.h"
#include "vigilancia.h"

#include <QSet>
#include <array>
#include <atomic>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class Explorador;
class Flechas_orden;
class Ventana_comparacion;
class Ventana_problemas;
class Ventana_zoom;
class Vista_previa;

// The display pictures, in their designed order: each shown one is a focus stop.
inline constexpr zarvel::Id_pieza PIEZAS_CON_PARADA[] = {
    zarvel::Id_pieza::pic_start_t,   zarvel::Id_pieza::pic_notify_t,  zarvel::Id_pieza::pic_conexion_t,
    zarvel::Id_pieza::pic_custom1_t, zarvel::Id_pieza::pic_custom2_t, zarvel::Id_pieza::pic_bateria_t,
    zarvel::Id_pieza::pic_volumen_t, zarvel::Id_pieza::pic_menu_t,    zarvel::Id_pieza::pic_home_t,
    zarvel::Id_pieza::pic_close_t};

// What the skin dialogs offer: skins, then every file.
QVector<Dialogos::Filtro> Filtros_de_skin(const zarvel::Textos_idioma &textos);

struct Form1_privado {
    using Reloj = Form1::Reloj;

    QString carpeta_programa_;
    std::unique_ptr<Dialogos> dialogos_propios_;
    Dialogos *dialogos_;
    Reloj reloj_;

    zarvel::Modelo_skin modelo_;
    zarvel::Textos_idioma textos_;
    zarvel::Escena escena_;
    zarvel::Diagnostico_skin diagnostico_;
    zarvel::Lista_orden List2;
    QString fichero_idioma_;
    QString ruta_ini_;
    int16_t borde_derecho_ = 0;
    bool activado_ = false;

    std::unique_ptr<zarvel::Vigilante> vigilante_;
    // The other skin of the comparison, watched while the comparison shows:
    // a save of it alone is shown too.
    std::unique_ptr<zarvel::Vigilante> vigilante_otra_;
    // The comparison's compositions run off the GUI thread; only the latest
    // asked for is shown (an older one that ends later is dropped).
    // Shared with the worker: one still queued when a newer one is asked
    // for is not made at all.
    std::shared_ptr<std::atomic<int>> comparaciones_ = std::make_shared<std::atomic<int>>(0);
    QString vigilado_;  // the skin file or the package's archive
    // The skin of the load shown: set only when a load is taken, never by
    // typing in the path box; live reload and the tools read it.
    QString skin_actual_;
    zarvel::Huella_de_carga huella_;  // what the shown load had
    int modales_ = 0;
    bool en_refresco_ = false;
    bool recarga_pendiente_ = false;
    int recargas_ = 0;
    // Element boxes an automatic reload unticked (a bitmap caught mid-save):
    // ticked again by the first later reload that enables them.
    QSet<int> ticks_por_devolver_;
    // The element boxes as the user last clicked them (the design values
    // until then), apart from what a load decided: another skin is drawn
    // with these, not with the ticks this skin's load cleared.
    std::array<bool, zarvel::NUM_ELEMENTOS> ticks_del_usuario_{};

    QMenu *menu_vista_ = nullptr;
    QAction *accion_guardar_ = nullptr, *accion_copiar_ = nullptr, *accion_hoja_ = nullptr, *accion_zoom_ = nullptr,
            *accion_problemas_ = nullptr, *accion_explorar_ = nullptr, *accion_comparar_ = nullptr;
    Ventana_zoom *zoom_ = nullptr;
    Ventana_problemas *problemas_ = nullptr;
    Explorador *explorador_ = nullptr;
    Ventana_comparacion *comparacion_ = nullptr;
    QString otra_skin_;  // what the comparison compares with
    // Each skin of the comparison (this one, the other) as read for it: once
    // per change of it, off the GUI thread, then composed again at each redraw.
    struct Leida_para_comparar {
        QString ruta;
        std::shared_ptr<const zarvel::Carga> carga;  // null until read
        // Bumped when the read is no longer wanted: one still running gives up.
        std::shared_ptr<std::atomic<int>> vez = std::make_shared<std::atomic<int>>(0);
        bool en_curso = false;
    };
    std::array<Leida_para_comparar, 2> comparadas_;
    QVector<zarvel::Problema> lista_problemas_;
    QString skin_de_problemas_;  // the skin the list names (pack.zip/inner.skin for a package)
    QString motivo_problemas_;  // why it did not open; empty when it did
    zarvel::Revision_de_skin revision_;  // the check of the shown load

    // Controls, by their design names (each is also its objectName).
    QLabel *Picture1 = nullptr, *Label5 = nullptr, *lbl_skinfile = nullptr;
    QFrame *Label1 = nullptr, *Label4 = nullptr;
    QLineEdit *txt_ficheroskin = nullptr;
    QPushButton *Command1 = nullptr, *btn_idioma = nullptr, *btn_actualizar = nullptr;
    QGroupBox *frm_elementos = nullptr, *frm_fechahora = nullptr;
    QCheckBox *opc_start = nullptr, *opc_titulo = nullptr, *opc_notify = nullptr, *opc_conexion = nullptr,
              *opc_custom1 = nullptr, *opc_custom2 = nullptr, *opc_bateria = nullptr, *opc_volumen = nullptr,
              *opc_menu = nullptr, *opc_home = nullptr, *opc_reloj = nullptr;
    QRadioButton *opc_relojestandar = nullptr, *opc_relojpequeno = nullptr;
    QCheckBox *opc_mostrarhora = nullptr, *opc_mostrarfecha = nullptr;
    QLabel *lbl_formatohora = nullptr, *lbl_formatofecha = nullptr, *lbl_orden = nullptr;
    // Under the screen frame: the skin's errors and warnings, a click away from the list.
    QLabel *lbl_problemas = nullptr;
    QLineEdit *txt_formatohora = nullptr, *txt_formatofecha = nullptr;
    QListWidget *List1 = nullptr;
    Flechas_orden *UpDown1 = nullptr;
    QTimer *Timer1 = nullptr;

    Vista_previa *vista_ = nullptr;
    std::array<QWidget *, zarvel::NUM_OPCIONES> control_op_{};  // the control behind each option
};
