#pragma once
#include "Dialogos.h"
#include "carga.h"
#include "idioma/Textos_idioma.h"
#include "opciones/Opciones.h"
#include "presentacion/Escena.h"
#include "skin/lector_skin.h"
#include "salidas/salida_de_revision.h"
#include "skin/revision.h"
#include "skin/Modelo_skin.h"
#include "vigilancia.h"

#include <optional>
#include <QSet>

#include <QDateTime>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QCheckBox;
class QMenu;
class Explorador;
class Ventana_problemas;
class Ventana_comparacion;
class Ventana_zoom;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class Vista_previa;
namespace zarvel {
struct Carga;
}

// UpDown1: two stacked arrows; every press raises its event, with no value
// and no limits (a spin box would swallow presses at its ends).
class Flechas_orden : public QWidget {
    Q_OBJECT
public:
    explicit Flechas_orden(QWidget *padre);
    QToolButton *arriba, *abajo;
signals:
    void UpClick();
    void DownClick();
protected:
    void keyPressEvent(QKeyEvent *ev) override;
};

// The display pictures, in their designed order: each shown one is a focus stop.
inline constexpr zarvel::Id_pieza PIEZAS_CON_PARADA[] = {
    zarvel::Id_pieza::pic_start_t,   zarvel::Id_pieza::pic_notify_t,  zarvel::Id_pieza::pic_conexion_t,
    zarvel::Id_pieza::pic_custom1_t, zarvel::Id_pieza::pic_custom2_t, zarvel::Id_pieza::pic_bateria_t,
    zarvel::Id_pieza::pic_volumen_t, zarvel::Id_pieza::pic_menu_t,    zarvel::Id_pieza::pic_home_t,
    zarvel::Id_pieza::pic_close_t};

class Form1 : public QWidget {
    Q_OBJECT
public:
    using Reloj = std::function<QDateTime()>;
    // Seams: the program folder (settings, languages), the dialogs, "now",
    // and the clock live reload settles by (real Qt timers by default).
    explicit Form1(const QString &carpeta_programa = QString(), Dialogos *dialogos = nullptr, Reloj reloj = {},
                   std::unique_ptr<zarvel::Reloj_de_vigilancia> reloj_de_vigilancia = nullptr,
                   QWidget *padre = nullptr);
    ~Form1() override;

    // The skin named on the command line: replaces LastSkin for this start.
    void Usar_skin_de_arranque(const QString &ruta);

    // What the window holds, for the tests and the benchmarks to look at;
    // they act on it only through its controls.
    const zarvel::Modelo_skin &modelo() const { return modelo_; }
    const zarvel::Escena &escena() const { return escena_; }
    // What the last load found wrong, and the problems list it gave.
    const zarvel::Diagnostico_skin &diagnostico() const { return diagnostico_; }
    const QVector<zarvel::Problema> &lista_de_problemas() const { return lista_problemas_; }
    Ventana_comparacion *comparacion() const { return comparacion_; }
    int recargas() const { return recargas_; }
    const zarvel::Vigilante &vigilante() const { return *vigilante_; }
    const QString &fichero_idioma() const { return fichero_idioma_; }
    QString ruta_ini() const { return ruta_ini_; }

protected:
    void showEvent(QShowEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;
    void dragEnterEvent(QDragEnterEvent *ev) override;
    void dropEvent(QDropEvent *ev) override;

private slots:
    // Start-up, refresh and shut-down (Form1_ciclo.cpp).
    void form_load();
    void Form_Activate();
    void Form_Unload();
    void Actualizar_presentacion();

    // Picking a skin: the "..." dialog, refresh, drops (Form1_ficheros.cpp).
    void Command1_Click();
    void btn_actualizar_Click();

    // The settings file and the languages (Form1_ajustes.cpp).
    void btn_idioma_Click();
    void Aplicar_textos();

    // Options, order and the preview (Form1_vista.cpp).
    void Dibujar_pantalla();
    void Timer1_Timer();
    void UpDown1_UpClick();
    void UpDown1_DownClick();
    void pic_close_t_Click();
    void pic_volumen_t_Click();
    void pic_conexion_t_Click();
    void Opciones_de_reloj_Click();

    // Live reload (Form1_recarga.cpp).
    // A live reload; confirmando: the read again after one that would have
    // lost something, shown whatever it gives.
    void Recarga_automatica(bool confirmando = false);

    // Author tools: the preview's context menu and what it opens (Form1_herramientas.cpp).
    void Mostrar_menu_de_vista(QPoint global);
    void Guardar_vista_como_png();
    void Copiar_vista();
    void Guardar_hoja_de_contactos();
    void Abrir_zoom();
    void Abrir_problemas();
    void Poner_linea_de_problemas();
    void Abrir_explorador();
    void Explorar_en(const QString &carpeta);
    // The current skin against another chosen here, drawn alike; kept up
    // with every redraw of the preview while its window is open.
    void Abrir_comparacion();
    void Actualizar_comparacion();

private:
    // What the skin dialogs offer: skins, then every file.
    QVector<Dialogos::Filtro> Filtros_de_skin() const;
    // A skin chosen from outside the "..." dialog (a drop, the browser): as if chosen there.
    void Tomar_skin_elegida(const QString &ruta);
    void Cargar_ini();
    void Guardar_ini();
    void Cargar_idioma();
    QStringList carpetas_idiomas() const;
    void Llenar_orden();
    zarvel::Opciones Leer_opciones() const;
    void Crear_controles();
    void Crear_cabecera();
    void Crear_elementos();
    void Crear_fecha_y_hora();
    void Crear_orden();
    void Conectar();
    void Orden_de_teclado();
    void Aplicar_opciones(const zarvel::Opciones &o);
    zarvel::Lista_orden Leer_lista() const;
    void Escribir_lista(const zarvel::Lista_orden &l);
    void Mover_fila(bool (*mover)(zarvel::Lista_orden &, zarvel::Lista_orden &));
    void Pintar_vista();
    void Clic_en_vista(QPointF punto);
    void Mostrar_error_de_fichero();
    void Antes_de_cargar(const QString &ruta);
    void Vigilar_carga(const zarvel::Carga &c);
    // The skin a path names: a package of several skins asks which (the
    // list dialog); empty when that is cancelled.
    std::optional<QString> Elegir_dentro(const QString &ruta);
    // What a refresh and an automatic reload both do with a load: feed the
    // watch and the problems list, then take the model, scene, diagnostics,
    // the boxes' decisions and the caption.
    // The load of ruta becomes what the window shows: ruta is then the
    // current skin, whatever the path box holds later.
    void Tomar_carga(zarvel::Carga &c, const QString &ruta);
    // The problems list after a load: what --check reports, or why the skin did not open.
    void Anotar_problemas(const zarvel::Carga &c);
    void Aplicar_textos_de_herramientas();
    QStringList Nombres_de_piezas() const;  // for the zoom window
    // Saves a PNG where the user says; a failure shows the SAVEERROR box.
    void Guardar_imagen(const QImage &imagen, const char *titulo, const QString &nombre);
    // While one of our modal dialogs or boxes is open a reload waits; it runs
    // when the last one closes.
    struct Modal {
        explicit Modal(Form1 &f);
        ~Modal();
        Form1 &f;
    };
    QString Texto(const char *clave) const { return textos_.texto(QLatin1String(clave)); }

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
    // The comparison's loads run off the GUI thread; only the latest
    // asked for is shown (an older one that ends later is dropped).
    // Shared with the worker: a comparison still queued when a newer one is
    // asked for is not made at all.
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
    QVector<zarvel::Problema> lista_problemas_;
    QString skin_de_problemas_;  // the skin the list names (pack.zip/inner.skin for a package)
    QString motivo_problemas_;  // why it did not open; empty when it did
    zarvel::Revision_de_skin revision_;  // the check of the shown load
    // The check of the shown load, handed to the problems list (or any sink).
    void Dar_problemas(zarvel::Salida_de_revision &salida) const;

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
