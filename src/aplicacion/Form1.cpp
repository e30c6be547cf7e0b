#include "Form1.h"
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

QFrame *Separador(QWidget *padre, const char *nombre, int x, int y, int w, int h)
{
    auto *f = Crear<QFrame>(padre, nombre, x, y, w, h);
    f->setFrameShape(w > h ? QFrame::HLine : QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

}  // namespace

Flechas_orden::Flechas_orden(QWidget *padre) : QWidget(padre)
{
    setFocusPolicy(Qt::StrongFocus);
    arriba = new QToolButton(this);
    abajo = new QToolButton(this);
    arriba->setObjectName(QStringLiteral("UpDown1_arriba"));
    abajo->setObjectName(QStringLiteral("UpDown1_abajo"));
    arriba->setArrowType(Qt::UpArrow);
    abajo->setArrowType(Qt::DownArrow);
    arriba->setGeometry(0, 0, 17, 68);
    abajo->setGeometry(0, 68, 17, 69);
    for (QToolButton *b : {arriba, abajo})
        b->setFocusPolicy(Qt::NoFocus);
    connect(arriba, &QToolButton::clicked, this, &Flechas_orden::UpClick);
    connect(abajo, &QToolButton::clicked, this, &Flechas_orden::DownClick);
}

void Flechas_orden::keyPressEvent(QKeyEvent *ev)
{
    if (ev->key() == Qt::Key_Up)
        emit UpClick();
    else if (ev->key() == Qt::Key_Down)
        emit DownClick();
    else
        QWidget::keyPressEvent(ev);
}

Form1::Form1(const QString &carpeta_programa, Dialogos *dialogos, Reloj reloj,
             std::unique_ptr<Reloj_de_vigilancia> reloj_de_vigilancia, QWidget *padre)
    : QWidget(padre), carpeta_programa_(carpeta_programa.isEmpty() ? Carpeta_del_programa() : carpeta_programa),
      dialogos_(dialogos), reloj_(reloj ? std::move(reloj) : Reloj([] { return QDateTime::currentDateTime(); }))
{
    if (!dialogos_) {
        dialogos_propios_ = std::make_unique<Dialogos_qt>();
        dialogos_ = dialogos_propios_.get();
    }
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(465, 537);
    setWindowTitle(QLatin1String(TITULO_INICIAL));
    QIcon icono;
    icono.addFile(QStringLiteral(":/zarvel/icono16.png"), QSize(16, 16));
    icono.addFile(QStringLiteral(":/zarvel/icono32.png"), QSize(32, 32));
    setWindowIcon(icono);
    setFont(Fuente_de_controles());
    escena_[Id_pieza::pic_fondo].imagen = Imagen_de_hoy();
    vigilante_ = std::make_unique<Vigilante>(nullptr, nullptr, std::move(reloj_de_vigilancia));
    setAcceptDrops(true);
    Crear_controles();
    Conectar();
    Orden_de_teclado();
    form_load();
}

Form1::~Form1() = default;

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
    Picture1 = Crear<QLabel>(this, "Picture1", 21, 8, 230, 53);
    Picture1->setPixmap(QPixmap(QStringLiteral(":/zarvel/logo.png")));
    Label5 = Crear<QLabel>(this, "Label5", 88, 61, 103, 12, QStringLiteral("drawn for Zarvel skin authors"));
    Label5->setFont(Fuente_en_puntos(Familia_o_arial(QStringLiteral("Arial")), 7, false, false));
    {
        // Centred and sized to its text, about its designed middle.
        QFont f = Label5->font();
        f.setPixelSize(9);  // 6.75 points at 96 dpi
        Label5->setFont(f);
        Label5->setAlignment(Qt::AlignCenter);
        const QSize s = Label5->sizeHint();
        Label5->setGeometry(88 + (103 - s.width()) / 2, 61, s.width(), 12);
    }
    Label1 = Separador(this, "Label1", 16, 66, 241, 3);
    Label4 = Separador(this, "Label4", 264, 8, 3, 521);
    Label5->raise();  // the credit line lies in front of the separator

    lbl_skinfile = Crear<QLabel>(this, "lbl_skinfile", 16, 72, 217, 17, QStringLiteral("Skin"));
    txt_ficheroskin = Crear<QLineEdit>(this, "txt_ficheroskin", 16, 88, 217, 25);
    Command1 = Crear<QPushButton>(this, "Command1", 232, 88, 25, 25, QStringLiteral("..."));
    Command1->setFont(Fuente_de_control(QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"), 16));
    btn_idioma = Crear<QPushButton>(this, "btn_idioma", 16, 120, 241, 25, QStringLiteral("Command3"));
    btn_actualizar = Crear<QPushButton>(this, "btn_actualizar", 16, 152, 241, 41,
                                        QStringLiteral("--- A c t u a l i z a r   P r e s e n t a c i o n ---"));

    vista_ = new Vista_previa(this);
    vista_->setObjectName(QStringLiteral("pantallappc"));
    vista_->setGeometry(16, 200, 242, 322);

    // The band under the frame: the counts, as a link to the problems list.
    lbl_problemas = new QLabel(this);
    lbl_problemas->setObjectName(QStringLiteral("lbl_problemas"));
    lbl_problemas->setGeometry(16, 522, 242, 15);
    lbl_problemas->setTextFormat(Qt::RichText);
    connect(lbl_problemas, &QLabel::linkActivated, this, &Form1::Abrir_problemas);
}

// "Mostrar Elementos": the eleven element boxes.
void Form1::Crear_elementos()
{
    frm_elementos = Crear<QGroupBox>(this, "frm_elementos", 272, 8, 177, 201, QStringLiteral("Mostrar Elementos"));
    struct Fila {
        QCheckBox **c;
        const char *nombre;
        const char *texto;
        bool marcada;
    };
    const Fila filas[] = {
        {&opc_start, "opc_start", "Menú Inicio", true},
        {&opc_titulo, "opc_titulo", "Título de la Ventana", true},
        {&opc_notify, "opc_notify", "Notificaciones", false},
        {&opc_conexion, "opc_conexion", "Estado de la conexión", true},
        {&opc_custom1, "opc_custom1", "Botón personalizado 1", false},
        {&opc_custom2, "opc_custom2", "Botón personalizado 2", false},
        {&opc_bateria, "opc_bateria", "Estado de memoria y batería", false},
        {&opc_volumen, "opc_volumen", "Botón de volumen", true},
        {&opc_menu, "opc_menu", "Botón de menú", true},
        {&opc_home, "opc_home", "Botón \"home\"", false},
        {&opc_reloj, "opc_reloj", "Hora/fecha", true},
    };
    for (int i = 0; i < 11; ++i) {
        *filas[i].c = Crear<QCheckBox>(frm_elementos, filas[i].nombre, 8, 16 + 16 * i, 161, 17,
                                       QString::fromUtf8(filas[i].texto));
        (*filas[i].c)->setChecked(filas[i].marcada);
        control_op_[i] = *filas[i].c;
    }
}

// "Fecha y Hora": the clock styles, what the standard clock shows, the formats.
void Form1::Crear_fecha_y_hora()
{
    frm_fechahora = Crear<QGroupBox>(this, "frm_fechahora", 272, 216, 177, 145, QStringLiteral("Fecha y Hora"));
    opc_relojestandar = Crear<QRadioButton>(frm_fechahora, "opc_relojestandar", 8, 16, 161, 17,
                                            QStringLiteral("Mostrar Reloj Estandar"));
    opc_mostrarhora =
        Crear<QCheckBox>(frm_fechahora, "opc_mostrarhora", 24, 32, 145, 13, QStringLiteral("Mostrar Hora"));
    opc_mostrarfecha =
        Crear<QCheckBox>(frm_fechahora, "opc_mostrarfecha", 24, 48, 145, 17, QStringLiteral("Mostrar Fecha"));
    opc_relojpequeno = Crear<QRadioButton>(frm_fechahora, "opc_relojpequeno", 8, 64, 161, 17,
                                           QString::fromUtf8("Mostrar Reloj Pequeño"));
    opc_relojpequeno->setChecked(true);
    opc_mostrarhora->setEnabled(false);
    opc_mostrarfecha->setEnabled(false);
    lbl_formatohora = Crear<QLabel>(frm_fechahora, "lbl_formatohora", 8, 88, 89, 17, QStringLiteral("Formato de Hora"));
    txt_formatohora = Crear<QLineEdit>(frm_fechahora, "txt_formatohora", 96, 88, 73, 19, QStringLiteral("H:mm"));
    lbl_formatofecha =
        Crear<QLabel>(frm_fechahora, "lbl_formatofecha", 8, 112, 89, 17, QStringLiteral("Formato de Fecha"));
    txt_formatofecha = Crear<QLineEdit>(frm_fechahora, "txt_formatofecha", 96, 112, 73, 19, QStringLiteral("dd/MM/yy"));
    control_op_[static_cast<int>(Opcion::opc_relojestandar)] = opc_relojestandar;
    control_op_[static_cast<int>(Opcion::opc_relojpequeno)] = opc_relojpequeno;
    control_op_[static_cast<int>(Opcion::opc_mostrarhora)] = opc_mostrarhora;
    control_op_[static_cast<int>(Opcion::opc_mostrarfecha)] = opc_mostrarfecha;
    control_op_[static_cast<int>(Opcion::lbl_formatohora)] = lbl_formatohora;
    control_op_[static_cast<int>(Opcion::txt_formatohora)] = txt_formatohora;
    control_op_[static_cast<int>(Opcion::lbl_formatofecha)] = lbl_formatofecha;
    control_op_[static_cast<int>(Opcion::txt_formatofecha)] = txt_formatofecha;
}

// The order list, its arrows, and the clock's timer.
void Form1::Crear_orden()
{
    lbl_orden = Crear<QLabel>(this, "lbl_orden", 272, 368, 160, 17, QStringLiteral("Orden"));
    List1 = Crear<QListWidget>(this, "List1", 272, 384, 160, 134);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setSortingEnabled(false);
    List1->addItem(QStringLiteral("List1"));
    UpDown1 = new Flechas_orden(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(432, 384, 17, 137);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
}

void Form1::Conectar()
{
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(btn_idioma, &QPushButton::clicked, this, &Form1::btn_idioma_Click);
    connect(btn_actualizar, &QPushButton::clicked, this, &Form1::btn_actualizar_Click);
    // What the user ticks, kept apart from what a load decides.
    ticks_del_usuario_ = [] {
        std::array<bool, NUM_ELEMENTOS> t{};
        const Opciones diseno = Opciones_de_diseno();
        std::copy_n(diseno.valor.begin(), NUM_ELEMENTOS, t.begin());
        return t;
    }();
    for (int i = 0; i < NUM_ELEMENTOS; ++i)
        if (auto *b = qobject_cast<QAbstractButton *>(control_op_[i]))
            connect(b, &QAbstractButton::clicked, this, [this, i](bool marcada) { ticks_del_usuario_[size_t(i)] = marcada; });
    // User clicks only: ticks changed by a load compose nothing half-prepared.
    for (QCheckBox *c : {opc_start, opc_titulo, opc_notify, opc_conexion, opc_custom1, opc_custom2, opc_bateria,
                         opc_volumen, opc_menu, opc_home, opc_mostrarhora, opc_mostrarfecha})
        connect(c, &QCheckBox::clicked, this, &Form1::Dibujar_pantalla);
    // The clock box and the two clock styles decide which clock options are
    // enabled, by the one rule the core holds.
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(opc_reloj), static_cast<QAbstractButton *>(opc_relojestandar),
          static_cast<QAbstractButton *>(opc_relojpequeno)})
        connect(b, &QAbstractButton::clicked, this, &Form1::Opciones_de_reloj_Click);
    connect(UpDown1, &Flechas_orden::UpClick, this, &Form1::UpDown1_UpClick);
    connect(UpDown1, &Flechas_orden::DownClick, this, &Form1::UpDown1_DownClick);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(vista_, &Vista_previa::clic, this, &Form1::Clic_en_vista);
    connect(vista_, &Vista_previa::menu, this, &Form1::Mostrar_menu_de_vista);
    connect(vigilante_.get(), &Vigilante::Recargar, this, [this] { Recarga_automatica(false); });
    connect(vigilante_.get(), &Vigilante::Confirmar_perdida, this, [this] { Recarga_automatica(true); });
    connect(vigilante_.get(), &Vigilante::Sin_vigilancia, this,
            [](const QString &motivo) { std::fprintf(stderr, "zarvel-preview: %s\n", qPrintable(Visible(motivo))); });
    // Keys a desktop user expects, the explicit ones and the platform's own
    // for the same commands (one shortcut each: two holding one key would
    // cancel each other out); none changes a caption.
    const auto atajo = [this](QKeySequence explicita, QKeySequence::StandardKey estandar) {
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
    connect(atajo(QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence::Quit), &QShortcut::activated, this,
            &QWidget::close);
    connect(txt_ficheroskin, &QLineEdit::returnPressed, this, &Form1::btn_actualizar_Click);
}

void Form1::Orden_de_teclado()
{
    // The shown display pictures and Picture1 come between UpDown1 and
    // btn_idioma; the preview keeps a stop for each picture it shows.
    QStringList nombres;
    for (Id_pieza id : PIEZAS_CON_PARADA)
        nombres << QLatin1String(Escena::nombre(id));
    vista_->Crear_paradas(nombres);
    QList<QWidget *> orden = {txt_ficheroskin, Command1,         btn_actualizar,   opc_start,       opc_titulo,
                              opc_notify,      opc_conexion,     opc_custom1,      opc_custom2,     opc_bateria,
                              opc_volumen,     opc_menu,         opc_home,         opc_reloj,       opc_relojestandar,
                              opc_mostrarhora, opc_mostrarfecha, opc_relojpequeno, txt_formatohora, txt_formatofecha,
                              List1,           UpDown1};
    orden += vista_->paradas();
    orden << Picture1 << btn_idioma;
    Picture1->setFocusPolicy(Qt::TabFocus);
    for (QWidget *w : orden)
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i + 1 < orden.size(); ++i)
        setTabOrder(orden[i], orden[i + 1]);
    txt_ficheroskin->setFocus();
}
