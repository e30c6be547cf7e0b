#pragma once
#include <QDateTime>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class Dialogos;
class QDragEnterEvent;
class QDropEvent;
class QImage;
class Ventana_comparacion;
struct Form1_privado;
namespace zarvel {
struct Carga;
struct Diagnostico_skin;
class Escena;
struct Lista_orden;
struct Modelo_skin;
struct Opciones;
struct Problema;
class Reloj_de_vigilancia;
class Salida_de_revision;
class Vigilante;
}  // namespace zarvel

class Form1 : public QWidget {
    Q_OBJECT
public:
    using Reloj = std::function<QDateTime()>;
    // Seams: the program folder (settings, languages), the dialogs, "now",
    // and the clock live reload settles by (real Qt timers by default).
    explicit Form1(const QString &carpeta_programa = QString(), Dialogos *dialogos = nullptr, Reloj reloj = {});
    Form1(const QString &carpeta_programa, Dialogos *dialogos, Reloj reloj,
          std::unique_ptr<zarvel::Reloj_de_vigilancia> reloj_de_vigilancia, QWidget *padre = nullptr);
    ~Form1() override;

    // The skin named on the command line: replaces LastSkin for this start.
    void Usar_skin_de_arranque(const QString &ruta);
    // A preview an editor drives (zarvel-preview --lsp): its skin shown as
    // if chosen here, and each change of its buffer drawn as a live reload
    // draws a save, whatever it loses.
    void Mostrar_skin(const QString &ruta) { Tomar_skin_elegida(ruta); }
    void Seguir_cambio() { Recarga_automatica(true); }

    // What the window holds, for the tests and the benchmarks to look at;
    // they act on it only through its controls.
    const zarvel::Modelo_skin &modelo() const;
    const zarvel::Escena &escena() const;
    // What the last load found wrong, and the problems list it gave.
    const zarvel::Diagnostico_skin &diagnostico() const;
    const QVector<zarvel::Problema> &lista_de_problemas() const;
    Ventana_comparacion *comparacion() const;
    int recargas() const;
    const zarvel::Vigilante &vigilante() const;
    const QString &fichero_idioma() const;
    QString ruta_ini() const;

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
    void Abrir_comparacion();  // Form1_comparacion.cpp
    void Actualizar_comparacion();

private:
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
    // The tooltips of the element boxes a load disabled: why each is.
    void Explicar_casillas();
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
    QString Texto(const char *clave) const;
    // The comparison's two skins, 0 this one and 1 the other: a read of one
    // off the GUI thread, and one forgotten (its read given up) when it changed.
    void Leer_para_comparar(int cual);
    void Olvidar_comparada(int cual);

    // The check of the shown load, handed to the problems list (or any sink).
    void Dar_problemas(zarvel::Salida_de_revision &salida) const;

    std::unique_ptr<Form1_privado> d_;
};
