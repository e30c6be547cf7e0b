#include "Form1.h"
#include "Vista_previa.h"
#include "Trabajo_con_paths.h"
#include "ajustes.h"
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
#include <QTimer>
#include <QToolButton>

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

} // namespace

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

Form1::Form1(const QString &carpeta_programa, Dialogos *dialogos, Reloj reloj, QWidget *padre)
    : QWidget(padre),
      carpeta_programa_(carpeta_programa.isEmpty() ? Carpeta_del_programa() : carpeta_programa),
      dialogos_(dialogos),
      reloj_(reloj ? std::move(reloj) : Reloj([] { return QDateTime::currentDateTime(); }))
{
    if (!dialogos_) {
        dialogos_propios_ = std::make_unique<Dialogos_qt>();
        dialogos_ = dialogos_propios_.get();
    }
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(465, 537);
    setWindowTitle(QStringLiteral("Zarvel Preview - v0.3beta"));
    QIcon icono;
    icono.addFile(QStringLiteral(":/zarvel/icono16.png"), QSize(16, 16));
    icono.addFile(QStringLiteral(":/zarvel/icono32.png"), QSize(32, 32));
    setWindowIcon(icono);
    setFont(Fuente_de_controles());
    escena_[Pz::pic_fondo].imagen = Imagen_de_hoy();
    Crear_controles();
    Conectar();
    Orden_de_teclado();
    form_load();
}

Form1::~Form1() = default;

void Form1::Crear_controles()
{
    // Every control at its designed place, size, caption and state.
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
    {
        QString familia;
        if (!Familia_de_fuente(QStringLiteral("MS Serif"), familia))
            familia = QStringLiteral("Liberation Serif");
        QFont f(familia);
        f.setPixelSize(16);  // 12 points
        Command1->setFont(f);
    }
    btn_idioma = Crear<QPushButton>(this, "btn_idioma", 16, 120, 241, 25, QStringLiteral("Command3"));
    btn_actualizar = Crear<QPushButton>(this, "btn_actualizar", 16, 152, 241, 41,
                                        QStringLiteral("--- A c t u a l i z a r   P r e s e n t a c i o n ---"));

    vista_ = new Vista_previa(this);
    vista_->setObjectName(QStringLiteral("pantallappc"));
    vista_->setGeometry(16, 200, 242, 322);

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

    frm_fechahora = Crear<QGroupBox>(this, "frm_fechahora", 272, 216, 177, 145, QStringLiteral("Fecha y Hora"));
    opc_relojestandar = Crear<QRadioButton>(frm_fechahora, "opc_relojestandar", 8, 16, 161, 17,
                                            QStringLiteral("Mostrar Reloj Estandar"));
    opc_mostrarhora = Crear<QCheckBox>(frm_fechahora, "opc_mostrarhora", 24, 32, 145, 13, QStringLiteral("Mostrar Hora"));
    opc_mostrarfecha = Crear<QCheckBox>(frm_fechahora, "opc_mostrarfecha", 24, 48, 145, 17, QStringLiteral("Mostrar Fecha"));
    opc_relojpequeno = Crear<QRadioButton>(frm_fechahora, "opc_relojpequeno", 8, 64, 161, 17,
                                           QString::fromUtf8("Mostrar Reloj Pequeño"));
    opc_relojpequeno->setChecked(true);
    opc_mostrarhora->setEnabled(false);
    opc_mostrarfecha->setEnabled(false);
    lbl_formatohora = Crear<QLabel>(frm_fechahora, "lbl_formatohora", 8, 88, 89, 17, QStringLiteral("Formato de Hora"));
    txt_formatohora = Crear<QLineEdit>(frm_fechahora, "txt_formatohora", 96, 88, 73, 19, QStringLiteral("H:mm"));
    lbl_formatofecha = Crear<QLabel>(frm_fechahora, "lbl_formatofecha", 8, 112, 89, 17, QStringLiteral("Formato de Fecha"));
    txt_formatofecha = Crear<QLineEdit>(frm_fechahora, "txt_formatofecha", 96, 112, 73, 19, QStringLiteral("dd/MM/yy"));
    control_op_[static_cast<int>(Op::opc_relojestandar)] = opc_relojestandar;
    control_op_[static_cast<int>(Op::opc_relojpequeno)] = opc_relojpequeno;
    control_op_[static_cast<int>(Op::opc_mostrarhora)] = opc_mostrarhora;
    control_op_[static_cast<int>(Op::opc_mostrarfecha)] = opc_mostrarfecha;
    control_op_[static_cast<int>(Op::lbl_formatohora)] = lbl_formatohora;
    control_op_[static_cast<int>(Op::txt_formatohora)] = txt_formatohora;
    control_op_[static_cast<int>(Op::lbl_formatofecha)] = lbl_formatofecha;
    control_op_[static_cast<int>(Op::txt_formatofecha)] = txt_formatofecha;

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
    // User clicks only: ticks changed by a load compose nothing half-prepared.
    for (QCheckBox *c : {opc_start, opc_titulo, opc_notify, opc_conexion, opc_custom1, opc_custom2, opc_bateria,
                         opc_volumen, opc_menu, opc_home, opc_mostrarhora, opc_mostrarfecha})
        connect(c, &QCheckBox::clicked, this, &Form1::Dibujar_pantalla);
    connect(opc_reloj, &QCheckBox::clicked, this, [this] {
        Opciones o = Leer_opciones();
        Habilitar_opciones_reloj(o);
        Aplicar_opciones(o);
        Dibujar_pantalla();
    });
    connect(opc_relojestandar, &QRadioButton::clicked, this, [this] {
        opc_mostrarfecha->setEnabled(true);
        opc_mostrarhora->setEnabled(true);
        Dibujar_pantalla();
    });
    connect(opc_relojpequeno, &QRadioButton::clicked, this, [this] {
        opc_mostrarfecha->setEnabled(false);
        opc_mostrarhora->setEnabled(false);
        Dibujar_pantalla();
    });
    connect(UpDown1, &Flechas_orden::UpClick, this, &Form1::UpDown1_UpClick);
    connect(UpDown1, &Flechas_orden::DownClick, this, &Form1::UpDown1_DownClick);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(vista_, &Vista_previa::clic, this, &Form1::Clic_en_vista);
}

void Form1::Orden_de_teclado()
{
    // The display pictures and Picture1 answer mouse clicks only.
    Picture1->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget *> orden = {txt_ficheroskin, Command1, btn_actualizar, opc_start, opc_titulo, opc_notify,
                                    opc_conexion, opc_custom1, opc_custom2, opc_bateria, opc_volumen, opc_menu,
                                    opc_home, opc_reloj, opc_relojestandar, opc_mostrarhora, opc_mostrarfecha,
                                    opc_relojpequeno, txt_formatohora, txt_formatofecha, List1, UpDown1,
                                    btn_idioma};
    for (QWidget *w : orden)
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i + 1 < orden.size(); ++i)
        setTabOrder(orden[i], orden[i + 1]);
    txt_ficheroskin->setFocus();
}

// ---- Life cycle -----------------------------------------------------------

void Form1::form_load()
{
    titulo_inicial_ = windowTitle();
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
        Actualizar_presentacion();
        return;
    }
    modelo_.sin_skin = true;
    Opciones o = Leer_opciones();
    Limpiar_skin(modelo_, o, escena_);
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
    Opciones o = Leer_opciones();
    Limpiar_skin(modelo_, o, escena_);
    diagnostico_ = {};
    const QString ruta = txt_ficheroskin->text();
    const bool abierto = Cargar_skin(ruta, modelo_, o, &diagnostico_);
    Aplicar_opciones(o);
    if (!abierto) {
        // The box is modal: what stands behind it is already the reset preview.
        setWindowTitle(titulo_inicial_);
        Pintar_vista();
        Mostrar_error_de_fichero();
        return;
    }
    setWindowTitle(titulo_inicial_ + QStringLiteral(" (") + Fichero_de_path(ruta, false) + QLatin1Char(')'));
    Dibujar_pantalla();
}

void Form1::Mostrar_error_de_fichero() { dialogos_->mostrar_error(this, Texto("FILEERROR")); }

// ---- Settings and languages -------------------------------------------------

void Form1::Cargar_ini()
{
    ruta_ini_ = Ruta_ini(carpeta_programa_);
    const Ajustes a = ::Cargar_ini(ruta_ini_);
    if (a.hay_last_skin)
        txt_ficheroskin->setText(a.last_skin);
    fichero_idioma_ = a.fichero_idioma;
}

void Form1::Guardar_ini()
{
    if (ruta_ini_.isEmpty())
        ruta_ini_ = Ruta_ini(carpeta_programa_);
    // A settings file that cannot be written is left as it was; no message exists for it.
    ::Guardar_ini(ruta_ini_, txt_ficheroskin->text(), fichero_idioma_);
}

QStringList Form1::carpetas_idiomas() const { return Carpetas_de_idiomas(carpeta_programa_); }

void Form1::Cargar_idioma()
{
    if (!::Cargar_idioma(textos_, carpetas_idiomas(), fichero_idioma_))
        Mostrar_error_de_fichero();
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
    Lista_orden l = Leer_lista();
    Retitular_orden(l, textos_);
    Escribir_lista(l);
}

// ---- Commands -----------------------------------------------------------------

void Form1::Command1_Click()
{
    const QString anterior = txt_ficheroskin->text();
    const QVector<Dialogos::Filtro> filtros = {
        {Texto("SKINFILES") + QStringLiteral(" (*.skin)"), QStringLiteral("*.skin")},
        {Texto("ALLFILES"), QStringLiteral("*.*")},
    };
    const auto eleccion = dialogos_->abrir_fichero(this, Texto("SELECTSKIN"), filtros, anterior);
    txt_ficheroskin->setText(eleccion ? eleccion->ruta : anterior);
    if (txt_ficheroskin->text() != anterior) {
        Actualizar_presentacion();
        Guardar_ini();
    }
}

void Form1::btn_idioma_Click()
{
    // The dialog opens in the first languages folder that exists.
    const QStringList carpetas = carpetas_idiomas();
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
    const auto eleccion = dialogos_->abrir_fichero(this, Texto("SELECTLANGUAGE"), filtros,
                                                   QDir(carpeta).filePath(fichero_idioma_));
    if (!eleccion)
        return;
    fichero_idioma_ = eleccion->titulo;
    Cargar_idioma();
    Aplicar_textos();
    Guardar_ini();
}

void Form1::btn_actualizar_Click()
{
    if (txt_ficheroskin->text().size() >= 1)
        Actualizar_presentacion();
}

// ---- Options, order and preview -----------------------------------------------

Opciones Form1::Leer_opciones() const
{
    Opciones o;
    for (int i = 0; i < NUM_OP; ++i) {
        QWidget *w = control_op_[i];
        o.habilitado[i] = w->isEnabled();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            o.valor[i] = b->isChecked();
    }
    o.formato_hora = txt_formatohora->text();
    o.formato_fecha = txt_formatofecha->text();
    o.orden = Orden_de_lista(Leer_lista());
    return o;
}

void Form1::Aplicar_opciones(const Opciones &o)
{
    for (int i = 0; i < NUM_OP; ++i) {
        QWidget *w = control_op_[i];
        w->setEnabled(o.habilitado[i]);
        if (auto *b = qobject_cast<QCheckBox *>(w))
            b->setChecked(o.valor[i]);
    }
    // Option buttons: selecting one clears the other.
    if (o.marcada(Op::opc_relojestandar))
        opc_relojestandar->setChecked(true);
    else if (o.marcada(Op::opc_relojpequeno))
        opc_relojpequeno->setChecked(true);
}

Lista_orden Form1::Leer_lista() const
{
    Lista_orden l;
    for (int i = 0; i < List1->count(); ++i)
        l.filas.append({List1->item(i)->text(), List1->item(i)->data(Qt::UserRole).toInt()});
    const auto sel = List1->selectedItems();
    l.seleccionado = sel.isEmpty() ? -1 : List1->row(sel.first());
    return l;
}

void Form1::Escribir_lista(const Lista_orden &l)
{
    List1->clear();
    for (const Fila_orden &f : l.filas) {
        auto *item = new QListWidgetItem(f.texto, List1);
        item->setData(Qt::UserRole, f.id);
    }
    if (l.seleccionado >= 0 && l.seleccionado < List1->count()) {
        List1->setCurrentRow(l.seleccionado);
        List1->scrollToItem(List1->item(l.seleccionado));
    }
}

void Form1::Llenar_orden()
{
    Lista_orden l;
    ::Llenar_orden(l, textos_);
    Escribir_lista(l);
}

void Form1::Mover_fila(bool (*mover)(Lista_orden &, Lista_orden &))
{
    Lista_orden l = Leer_lista();
    if (!mover(l, List2))
        return;  // nothing moved: nothing is drawn
    Escribir_lista(l);
    Dibujar_pantalla();
}

void Form1::UpDown1_UpClick() { Mover_fila(::UpDown1_UpClick); }
void Form1::UpDown1_DownClick() { Mover_fila(::UpDown1_DownClick); }

void Form1::Dibujar_pantalla()
{
    // Without a skin the preview stays as the reset left it. The order arrows
    // stay enabled, and composing then would show "New" and, after a failed
    // load, icons of the previous skin that the hidden pictures still hold.
    if (modelo_.sin_skin)
        return;
    borde_derecho_ = ::Dibujar_pantalla(escena_, modelo_, Leer_opciones(), reloj_());
    Pintar_vista();
}

void Form1::Timer1_Timer()
{
    if (!escena_[Pz::lbl_hora_n].visible)
        return;
    ::Timer1_Timer(escena_, Leer_opciones(), reloj_());
    Pintar_vista();
}

void Form1::Pintar_vista() { vista_->Mostrar(escena_.Renderizar()); }

void Form1::pic_close_t_Click()
{
    modelo_.estado_cerrar = static_cast<int16_t>((modelo_.estado_cerrar + 1) % 5);
    Dibujar_pantalla();
}

void Form1::pic_volumen_t_Click()
{
    modelo_.estado_volumen = static_cast<int16_t>((modelo_.estado_volumen + 1) % 2);
    Dibujar_pantalla();
}

void Form1::pic_conexion_t_Click()
{
    modelo_.estado_conexion = static_cast<int16_t>((modelo_.estado_conexion + 1) % 2);
    Dibujar_pantalla();
}

void Form1::Clic_en_vista(QPointF punto)
{
    // The topmost visible piece under the pointer takes the click.
    if (!Escena::interior().contains(punto.toPoint()))
        return;
    switch (static_cast<Pz>(escena_.Pieza_en(punto))) {
    case Pz::pic_close_t: pic_close_t_Click(); break;
    case Pz::pic_volumen_t: pic_volumen_t_Click(); break;
    case Pz::pic_conexion_t: pic_conexion_t_Click(); break;
    default: break;
    }
}
