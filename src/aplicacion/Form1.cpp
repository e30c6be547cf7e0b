/*
 * Builds the main window in code, at fixed pixel positions, and ties it to the slots that load,
 * draw and reorder a skin. The constructor settles the services the window depends on, then
 * creates the controls, connects them, sets the Tab order and calls form_load, and each of these
 * steps relies on the ones before it. State lives in the Form1_privado object behind d_, which the
 * accessors read. Its control_op_ array gives the element boxes and clock options a number, so
 * that a click can be recorded by index.
 */
#include "Form1.h"
#include "Form1_privado.h"
#include "Flechas_orden.h"
#include "Vista_previa.h"
#include "Trabajo_con_paths.h"
#include "ajustes.h"
#include "carga.h"
#include "carpetas.h"
#include "presentacion/composicion.h"
#include "presentacion/fuentes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <cstdio>
#include <QTimer>
#include <QToolButton>

using namespace zarvel;

namespace {

// Makes a control as a child of padre, which then owns and deletes it. The text goes where the
// class keeps it: setText for buttons, labels and line edits, setTitle for group boxes. A QFrame
// or QListWidget matches no branch and ignores texto; the tests must stay if constexpr, since
// those classes have no setText to compile against.
template <class W>
W *Crear(QWidget *padre, const char *nombre, int x, int y, int w, int h, const QString &texto = QString())
{
    auto *c = new W(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setGeometry(x, y, w, h);
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W>)
        c->setText(texto);
    else if constexpr (std::is_base_of_v<QGroupBox, W>)
        c->setTitle(texto);
    else if constexpr (std::is_base_of_v<QLineEdit, W>)
        c->setText(texto);
    return c;
}

// The longer side decides the direction: Label1, 241 by 3, becomes a horizontal line and Label4, 3
// by 521, a vertical one.
QFrame *Separador(QWidget *padre, const char *nombre, int x, int y, int w, int h)
{
    auto *f = Crear<QFrame>(padre, nombre, x, y, w, h);
    f->setFrameShape(w > h ? QFrame::HLine : QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

}  // namespace

Form1::Form1(const QString &carpeta_programa, Dialogos *dialogos, Reloj reloj)
    : Form1(carpeta_programa, dialogos, std::move(reloj), nullptr)
{
}

// The folder, the dialogs and both clocks come in as arguments so that a caller can replace them;
// an empty folder, null dialogs or an empty reloj each get a default below.
Form1::Form1(const QString &carpeta_programa, Dialogos *dialogos, Reloj reloj,
             std::unique_ptr<Reloj_de_vigilancia> reloj_de_vigilancia, QWidget *padre)
    : QWidget(padre), d_(std::make_unique<Form1_privado>())
{
    d_->carpeta_programa_ = carpeta_programa.isEmpty() ? Carpeta_del_programa() : carpeta_programa;
    d_->dialogos_ = dialogos;
    d_->reloj_ = reloj ? std::move(reloj) : Reloj([] { return QDateTime::currentDateTime(); });
    // dialogos_ is the pointer to use in either case, while dialogos_propios_ owns an object only
    // when none was passed in. A caller's object is borrowed, so it must stay alive as long as the
    // window may use it.
    if (!d_->dialogos_) {
        d_->dialogos_propios_ = std::make_unique<Dialogos_qt>();
        d_->dialogos_ = d_->dialogos_propios_.get();
    }
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The controls have absolute positions and no layout, so the size is fixed to fit them: the
    // lowest one, lbl_problemas, ends at 522 + 15 = 537.
    setFixedSize(465, 537);
    setWindowTitle(QLatin1String(TITULO_INICIAL));
    QIcon icono;
    icono.addFile(QStringLiteral(":/zarvel/icono16.png"), QSize(16, 16));
    icono.addFile(QStringLiteral(":/zarvel/icono32.png"), QSize(32, 32));
    setWindowIcon(icono);
    setFont(Fuente_de_controles());
    d_->escena_[Id_pieza::pic_fondo].imagen = Imagen_de_hoy();
    // Made before Conectar, which connects to its signals.
    d_->vigilante_ = std::make_unique<Vigilante>(nullptr, nullptr, std::move(reloj_de_vigilancia));
    setAcceptDrops(true);
    // The order of these calls matters. Conectar and Orden_de_teclado dereference the pointers
    // that Crear_controles fills, and form_load comes last so that it finds the controls and their
    // connections in place.
    Crear_controles();
    Conectar();
    Orden_de_teclado();
    form_load();
}

// Defined here, where Form1_privado.h has made the type complete; the unique_ptr in d_ cannot
// delete an incomplete one.
Form1::~Form1() = default;

// The accessors that return references give a view into d_, not a copy: what the caller sees
// changes with later loads and is valid only while the window exists.
const Modelo_skin &Form1::modelo() const { return d_->modelo_; }
const Escena &Form1::escena() const { return d_->escena_; }
const Diagnostico_skin &Form1::diagnostico() const { return d_->diagnostico_; }
const QVector<Problema> &Form1::lista_de_problemas() const { return d_->lista_problemas_; }
Ventana_comparacion *Form1::comparacion() const { return d_->comparacion_; }
int Form1::recargas() const { return d_->recargas_; }
const Vigilante &Form1::vigilante() const { return *d_->vigilante_; }
const QString &Form1::fichero_idioma() const { return d_->fichero_idioma_; }
QString Form1::ruta_ini() const { return d_->ruta_ini_; }
QString Form1::Texto(const char *clave) const { return d_->textos_.texto(QLatin1String(clave)); }

void Form1::Crear_controles()
{
    // Every control at its designed place, size, caption and state.
    Crear_cabecera();
    Crear_elementos();
    Crear_fecha_y_hora();
    Crear_orden();
}

// The logo, the credit line, the skin's row, the two buttons and the preview.
void Form1::Crear_cabecera()
{
    d_->Picture1 = Crear<QLabel>(this, "Picture1", 21, 8, 230, 53);
    d_->Picture1->setPixmap(QPixmap(QStringLiteral(":/zarvel/logo.png")));
    d_->Label5 = Crear<QLabel>(this, "Label5", 88, 61, 103, 12, QStringLiteral("drawn for Zarvel skin authors"));
    d_->Label5->setFont(Fuente_en_puntos(Familia_o_arial(QStringLiteral("Arial")), 7, false, false));
    {
        // Centred and sized to its text, about its designed middle.
        QFont f = d_->Label5->font();
        f.setPixelSize(9);  // 6.75 points at 96 dpi
        // The font has to be set before sizeHint is asked, because the hint is measured with the
        // label's current font.
        d_->Label5->setFont(f);
        d_->Label5->setAlignment(Qt::AlignCenter);
        const QSize s = d_->Label5->sizeHint();
        // Half the unused width goes to each side of the designed 103 pixels. A text 83 wide
        // starts at 88 + 10 = 98; one 123 wide gives a negative half and starts at 88 - 10 = 78,
        // still about the same middle.
        d_->Label5->setGeometry(88 + (103 - s.width()) / 2, 61, s.width(), 12);
    }
    d_->Label1 = Separador(this, "Label1", 16, 66, 241, 3);
    d_->Label4 = Separador(this, "Label4", 264, 8, 3, 521);
    d_->Label5->raise();  // the credit line lies in front of the separator

    d_->lbl_skinfile = Crear<QLabel>(this, "lbl_skinfile", 16, 72, 217, 17, QStringLiteral("Skin"));
    d_->txt_ficheroskin = Crear<QLineEdit>(this, "txt_ficheroskin", 16, 88, 217, 25);
    d_->Command1 = Crear<QPushButton>(this, "Command1", 232, 88, 25, 25, QStringLiteral("..."));
    d_->Command1->setFont(Fuente_de_control(QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"), 16));
    d_->btn_idioma = Crear<QPushButton>(this, "btn_idioma", 16, 120, 241, 25, QStringLiteral("Command3"));
    d_->btn_actualizar = Crear<QPushButton>(this, "btn_actualizar", 16, 152, 241, 41,
                                        QStringLiteral("--- A c t u a l i z a r   P r e s e n t a c i o n ---"));

    d_->vista_ = new Vista_previa(this);
    d_->vista_->setObjectName(QStringLiteral("pantallappc"));
    d_->vista_->setGeometry(16, 200, 242, 322);

    // The band under the frame: the counts, as a link to the problems list.
    d_->lbl_problemas = new QLabel(this);
    d_->lbl_problemas->setObjectName(QStringLiteral("lbl_problemas"));
    // The band starts where the preview ends, at 200 + 322 = 522; changing the height of either
    // means moving the other.
    d_->lbl_problemas->setGeometry(16, 522, 242, 15);
    // The link needs rich text: shown as plain text, its markup would be printed as it is and
    // linkActivated would never fire.
    d_->lbl_problemas->setTextFormat(Qt::RichText);
    connect(d_->lbl_problemas, &QLabel::linkActivated, this, &Form1::Abrir_problemas);
}

// "Mostrar Elementos": the eleven element boxes.
void Form1::Crear_elementos()
{
    d_->frm_elementos = Crear<QGroupBox>(this, "frm_elementos", 272, 8, 177, 201, QStringLiteral("Mostrar Elementos"));
    struct Fila {
        QCheckBox **c;
        const char *nombre;
        const char *texto;
        bool marcada;
    };
    // The order of the rows is part of the data. A row's number sets its height in the box and its
    // index in control_op_, and through that index the slot of ticks_del_usuario_ that Conectar
    // writes. Moving a row without moving its option would record a click under another element.
    const Fila filas[] = {
        {&d_->opc_start, "opc_start", "Menú Inicio", true},
        {&d_->opc_titulo, "opc_titulo", "Título de la Ventana", true},
        {&d_->opc_notify, "opc_notify", "Notificaciones", false},
        {&d_->opc_conexion, "opc_conexion", "Estado de la conexión", true},
        {&d_->opc_custom1, "opc_custom1", "Botón personalizado 1", false},
        {&d_->opc_custom2, "opc_custom2", "Botón personalizado 2", false},
        {&d_->opc_bateria, "opc_bateria", "Estado de memoria y batería", false},
        {&d_->opc_volumen, "opc_volumen", "Botón de volumen", true},
        {&d_->opc_menu, "opc_menu", "Botón de menú", true},
        {&d_->opc_home, "opc_home", "Botón \"home\"", false},
        {&d_->opc_reloj, "opc_reloj", "Hora/fecha", true},
    };
    // Rows are 16 pixels apart: the first sits at y 16 and the last, i = 10, at 16 + 160 = 176,
    // ending at 193 inside the 201 of the frame.
    for (int i = 0; i < 11; ++i) {
        *filas[i].c = Crear<QCheckBox>(d_->frm_elementos, filas[i].nombre, 8, 16 + 16 * i, 161, 17,
                                       QString::fromUtf8(filas[i].texto));
        (*filas[i].c)->setChecked(filas[i].marcada);
        d_->control_op_[i] = *filas[i].c;
    }
}

// "Fecha y Hora": the clock styles, what the standard clock shows, the formats.
void Form1::Crear_fecha_y_hora()
{
    d_->frm_fechahora = Crear<QGroupBox>(this, "frm_fechahora", 272, 216, 177, 145, QStringLiteral("Fecha y Hora"));
    // This radio button and opc_relojpequeno share a parent, so Qt makes them exclusive: checking
    // one clears the other.
    d_->opc_relojestandar = Crear<QRadioButton>(d_->frm_fechahora, "opc_relojestandar", 8, 16, 161, 17,
                                            QStringLiteral("Mostrar Reloj Estandar"));
    d_->opc_mostrarhora =
        Crear<QCheckBox>(d_->frm_fechahora, "opc_mostrarhora", 24, 32, 145, 13, QStringLiteral("Mostrar Hora"));
    d_->opc_mostrarfecha =
        Crear<QCheckBox>(d_->frm_fechahora, "opc_mostrarfecha", 24, 48, 145, 17, QStringLiteral("Mostrar Fecha"));
    d_->opc_relojpequeno = Crear<QRadioButton>(d_->frm_fechahora, "opc_relojpequeno", 8, 64, 161, 17,
                                           QString::fromUtf8("Mostrar Reloj Pequeño"));
    d_->opc_relojpequeno->setChecked(true);
    // These two belong to the standard clock, and the small one is checked at the start.
    d_->opc_mostrarhora->setEnabled(false);
    d_->opc_mostrarfecha->setEnabled(false);
    d_->lbl_formatohora = Crear<QLabel>(d_->frm_fechahora, "lbl_formatohora", 8, 88, 89, 17, QStringLiteral("Formato de Hora"));
    d_->txt_formatohora = Crear<QLineEdit>(d_->frm_fechahora, "txt_formatohora", 96, 88, 73, 19, QStringLiteral("H:mm"));
    d_->lbl_formatofecha =
        Crear<QLabel>(d_->frm_fechahora, "lbl_formatofecha", 8, 112, 89, 17, QStringLiteral("Formato de Fecha"));
    d_->txt_formatofecha = Crear<QLineEdit>(d_->frm_fechahora, "txt_formatofecha", 96, 112, 73, 19, QStringLiteral("dd/MM/yy"));
    // Stored by enumerator, so the order of creation above does not matter here. Labels and line
    // edits go in beside the buttons, so code that walks the array must test what each entry is,
    // as Conectar does with qobject_cast.
    d_->control_op_[static_cast<int>(Opcion::opc_relojestandar)] = d_->opc_relojestandar;
    d_->control_op_[static_cast<int>(Opcion::opc_relojpequeno)] = d_->opc_relojpequeno;
    d_->control_op_[static_cast<int>(Opcion::opc_mostrarhora)] = d_->opc_mostrarhora;
    d_->control_op_[static_cast<int>(Opcion::opc_mostrarfecha)] = d_->opc_mostrarfecha;
    d_->control_op_[static_cast<int>(Opcion::lbl_formatohora)] = d_->lbl_formatohora;
    d_->control_op_[static_cast<int>(Opcion::txt_formatohora)] = d_->txt_formatohora;
    d_->control_op_[static_cast<int>(Opcion::lbl_formatofecha)] = d_->lbl_formatofecha;
    d_->control_op_[static_cast<int>(Opcion::txt_formatofecha)] = d_->txt_formatofecha;
}

// The order list, its arrows, and the clock's timer.
void Form1::Crear_orden()
{
    d_->lbl_orden = Crear<QLabel>(this, "lbl_orden", 272, 368, 160, 17, QStringLiteral("Orden"));
    d_->List1 = Crear<QListWidget>(this, "List1", 272, 384, 160, 134);
    d_->List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting would override the order in which the items are placed, and that order is what this
    // list is there to show.
    d_->List1->setSortingEnabled(false);
    d_->List1->addItem(QStringLiteral("List1"));
    d_->UpDown1 = new Flechas_orden(this);
    d_->UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // The height has to match the arrows inside, which Flechas_orden places at fixed sizes: 68 +
    // 69 = 137. The left edge touches the list's right one, 272 + 160 = 432.
    d_->UpDown1->setGeometry(432, 384, 17, 137);

    // A new QTimer is stopped, so creating it here fires nothing before Conectar has linked its
    // timeout.
    d_->Timer1 = new QTimer(this);
    d_->Timer1->setObjectName(QStringLiteral("Timer1"));
}

// To be run once, after the controls and vigilante_ exist: these connections are not unique, so a
// second run would call every slot twice for one click.
void Form1::Conectar()
{
    connect(d_->Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(d_->btn_idioma, &QPushButton::clicked, this, &Form1::btn_idioma_Click);
    connect(d_->btn_actualizar, &QPushButton::clicked, this, &Form1::btn_actualizar_Click);
    // What the user ticks, kept apart from what a load decides.
    d_->ticks_del_usuario_ = [] {
        // The starting values come from the design options, not from the boxes on screen, so the
        // copy relies on the first NUM_ELEMENTOS options being the elements, in control_op_ order.
        std::array<bool, NUM_ELEMENTOS> t{};
        const Opciones diseno = Opciones_de_diseno();
        std::copy_n(diseno.valor.begin(), NUM_ELEMENTOS, t.begin());
        return t;
    }();
    // setChecked does not emit clicked, so a tick changed by code leaves the user's record alone.
    // Clicking opc_notify, row 2, writes ticks_del_usuario_[2]. These connections come before the
    // ones to Dibujar_pantalla because Qt calls slots in the order they were connected: the tick
    // is already recorded when the picture is drawn.
    for (int i = 0; i < NUM_ELEMENTOS; ++i)
        if (auto *b = qobject_cast<QAbstractButton *>(d_->control_op_[i]))
            connect(b, &QAbstractButton::clicked, this, [this, i](bool marcada) { d_->ticks_del_usuario_[size_t(i)] = marcada; });
    // User clicks only: ticks changed by a load compose nothing half-prepared.
    for (QCheckBox *c : {d_->opc_start, d_->opc_titulo, d_->opc_notify, d_->opc_conexion, d_->opc_custom1, d_->opc_custom2, d_->opc_bateria,
                         d_->opc_volumen, d_->opc_menu, d_->opc_home, d_->opc_mostrarhora, d_->opc_mostrarfecha})
        connect(c, &QCheckBox::clicked, this, &Form1::Dibujar_pantalla);
    // The clock box and the two clock styles decide which clock options are
    // enabled, by the one rule the core holds.
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(d_->opc_reloj), static_cast<QAbstractButton *>(d_->opc_relojestandar),
          static_cast<QAbstractButton *>(d_->opc_relojpequeno)})
        connect(b, &QAbstractButton::clicked, this, &Form1::Opciones_de_reloj_Click);
    connect(d_->UpDown1, &Flechas_orden::UpClick, this, &Form1::UpDown1_UpClick);
    connect(d_->UpDown1, &Flechas_orden::DownClick, this, &Form1::UpDown1_DownClick);
    connect(d_->Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(d_->vista_, &Vista_previa::clic, this, &Form1::Clic_en_vista);
    connect(d_->vista_, &Vista_previa::menu, this, &Form1::Mostrar_menu_de_vista);
    // Both signals end in Recarga_automatica; the argument is true only when the watcher asks to
    // confirm a loss.
    connect(d_->vigilante_.get(), &Vigilante::Recargar, this, [this] { Recarga_automatica(false); });
    connect(d_->vigilante_.get(), &Vigilante::Confirmar_perdida, this, [this] { Recarga_automatica(true); });
    // Losing the watch goes to stderr and opens no dialog from here.
    connect(d_->vigilante_.get(), &Vigilante::Sin_vigilancia, this,
            [](const QString &motivo) { std::fprintf(stderr, "zarvel-preview: %s\n", qPrintable(Visible(motivo))); });
    // Keys a desktop user expects, the explicit ones and the platform's own
    // for the same commands (one shortcut each: two holding one key would
    // cancel each other out); none changes a caption.
    const auto atajo = [this](QKeySequence explicita, QKeySequence::StandardKey estandar) {
        // The explicit key comes first, so the command has one even where the platform defines
        // none. A platform key equal to it is skipped: if Open is bound to Ctrl+O, the list keeps
        // a single entry.
        QList<QKeySequence> teclas{explicita};
        for (const QKeySequence &k : QKeySequence::keyBindings(estandar))
            if (!teclas.contains(k))
                teclas << k;
        auto *s = new QShortcut(this);
        s->setKeys(teclas);
        return s;
    };
    connect(atajo(QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence::Open), &QShortcut::activated, this,
            &Form1::Command1_Click);
    connect(atajo(QKeySequence(Qt::Key_F5), QKeySequence::Refresh), &QShortcut::activated, this,
            &Form1::btn_actualizar_Click);
    // Leaving through close() sends the window a close event, just as its title bar button does.
    connect(atajo(QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence::Quit), &QShortcut::activated, this,
            &QWidget::close);
    connect(d_->txt_ficheroskin, &QLineEdit::returnPressed, this, &Form1::btn_actualizar_Click);
}

// Tab order would otherwise follow creation order; here btn_actualizar comes third and btn_idioma
// last.
void Form1::Orden_de_teclado()
{
    // The shown display pictures and Picture1 come between UpDown1 and
    // btn_idioma; the preview keeps a stop for each picture it shows.
    QStringList nombres;
    for (Id_pieza id : PIEZAS_CON_PARADA)
        nombres << QLatin1String(Escena::nombre(id));
    // The stops must exist before paradas() is read below, or the preview's pictures would be left
    // out of the chain.
    d_->vista_->Crear_paradas(nombres);
    QList<QWidget *> orden = {d_->txt_ficheroskin, d_->Command1,         d_->btn_actualizar,   d_->opc_start,       d_->opc_titulo,
                              d_->opc_notify,      d_->opc_conexion,     d_->opc_custom1,      d_->opc_custom2,     d_->opc_bateria,
                              d_->opc_volumen,     d_->opc_menu,         d_->opc_home,         d_->opc_reloj,       d_->opc_relojestandar,
                              d_->opc_mostrarhora, d_->opc_mostrarfecha, d_->opc_relojpequeno, d_->txt_formatohora, d_->txt_formatofecha,
                              d_->List1,           d_->UpDown1};
    orden += d_->vista_->paradas();
    orden << d_->Picture1 << d_->btn_idioma;
    // A label takes no focus by default. Set before the loop, this policy is kept by it, so
    // Picture1 is reached with Tab but not by clicking.
    d_->Picture1->setFocusPolicy(Qt::TabFocus);
    // Tab passes over a widget with no focus policy, so those in the list get one; a policy
    // already set stays as it is.
    for (QWidget *w : orden)
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    // Each call links one pair, so the pairs must be made from first to last to form a single
    // chain; the condition i + 1 < size stops at the last pair.
    for (int i = 0; i + 1 < orden.size(); ++i)
        setTabOrder(orden[i], orden[i + 1]);
    d_->txt_ficheroskin->setFocus();
}
