// Form1: the author tools of the preview's context menu: save and copy the
// preview, the contact sheet, the zoom window, the problems list, the browse
// window and the comparison with another skin.
#include "Explorador.h"
#include "Form1.h"
#include "vocabulario.h"
#include "Herramientas.h"
#include "Vista_previa.h"
#include "carga.h"
#include "carpetas.h"
#include "ficheros.h"
#include "hoja_de_contactos.h"
#include "diferencia.h"
#include "presentacion/composicion.h"

#include <QAction>
#include <iterator>
#include <QDir>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

using namespace zarvel;

void Form1::Anotar_problemas(const Carga &c)
{
    // A package named alone is named as the skin found in it, as --check does.
    const QString skin = skin_actual_ + (c.abierto ? c.anadido : QString());
    skin_de_problemas_ = skin;
    motivo_problemas_ = c.abierto || skin.isEmpty() ? QString() : c.diagnostico.apertura.texto;
    // What the list shows, as --check prints it: the silenced left out, a
    // skin that did not open one entry.
    revision_ = c.abierto ? Revisar_skin(c.diagnostico) : Revision_de_skin();
    Poner_linea_de_problemas();
    if (c.abierto) {
        lista_problemas_ = revision_.problemas;
        lista_problemas_.removeIf([](const Problema &p) { return p.silenciado(); });
    } else {
        lista_problemas_ = skin.isEmpty() ? QVector<Problema>()
                                          : QVector<Problema>{Problema_de_apertura(skin, motivo_problemas_)};
    }
    if (problemas_)
        Dar_problemas(*problemas_);
}

void Form1::Poner_linea_de_problemas()
{
    // Errors and warnings, in the window's language; nothing for a clean skin.
    const int errores = motivo_problemas_.isEmpty() ? revision_.cuentas.errores : 1;
    const int avisos = motivo_problemas_.isEmpty() ? revision_.cuentas.avisos : 0;
    QStringList partes;
    if (errores)
        partes << (errores == 1 ? Texto("BANDERROR") : Texto("BANDERRORS").arg(errores));
    if (avisos)
        partes << (avisos == 1 ? Texto("BANDWARNING") : Texto("BANDWARNINGS").arg(avisos));
    lbl_problemas->setText(partes.isEmpty() ? QString()
                                            : QStringLiteral("<a href=\"#\">%1</a>").arg(partes.join(QStringLiteral(", ")).toHtmlEscaped()));
}

void Form1::Dar_problemas(Salida_de_revision &salida) const
{
    if (motivo_problemas_.isEmpty())
        salida.Skin(skin_de_problemas_, revision_);
    else
        salida.Sin_abrir(skin_de_problemas_, motivo_problemas_);
}

QStringList Form1::Nombres_de_piezas() const
{
    // Each piece as an author knows it: the keys that fill it, and the
    // element's words from the caption table; a shadow copy is its text's shadow.
    QStringList r;
    for (int i = 0; i < NUM_PIEZAS; ++i) {
        const Palabras_de_pieza &w = Palabras_de(Id_pieza(i));
        QString texto = Texto(w.texto);
        if (w.sombra)
            texto = Texto("ZOOMSHADOW").arg(texto);
        QStringList claves;
        for (const int k : w.claves)
            if (k >= 0)
                claves << Nombre_de_clave(k);
        r << (claves.isEmpty() ? texto : QStringLiteral("%1 (%2)").arg(claves.join(QStringLiteral(", ")), texto));
    }
    return r;
}

void Form1::Aplicar_textos_de_herramientas()
{
    Poner_linea_de_problemas();
    if (zoom_) {
        zoom_->setWindowTitle(Texto("ZOOMTITLE"));
        zoom_->Poner_nombres(Nombres_de_piezas());
    }
    if (problemas_)
        problemas_->Poner_textos(Texto("PROBLEMSTITLE"),
                                 {Texto("COLUMNLINE"), Texto("COLUMNREASON"), Texto("COLUMNTEXT"), Texto("COLUMNCODE")},
                                 Texto("PROBLEMSCOUNT"));
    if (explorador_)
        explorador_->Poner_textos(Texto("BROWSETITLE"), Texto("BROWSEFOLDER"));
    if (comparacion_) {
        comparacion_->setWindowTitle(Texto("COMPARETITLE").arg(QFileInfo(otra_skin_).fileName()));
        comparacion_->Poner_textos(Texto("COMPARETOGGLE"), Texto("COMPARESAME"));
    }
}

void Form1::Mostrar_menu_de_vista(QPoint global)
{
    if (!menu_vista_) {
        menu_vista_ = new QMenu(this);
        menu_vista_->setObjectName(QStringLiteral("menu_vista"));
        accion_guardar_ = menu_vista_->addAction(QString(), this, &Form1::Guardar_vista_como_png);
        accion_copiar_ = menu_vista_->addAction(QString(), this, &Form1::Copiar_vista);
        accion_hoja_ = menu_vista_->addAction(QString(), this, &Form1::Guardar_hoja_de_contactos);
        menu_vista_->addSeparator();
        accion_zoom_ = menu_vista_->addAction(QString(), this, &Form1::Abrir_zoom);
        accion_problemas_ = menu_vista_->addAction(QString(), this, &Form1::Abrir_problemas);
        menu_vista_->addSeparator();
        accion_explorar_ = menu_vista_->addAction(QString(), this, &Form1::Abrir_explorador);
        accion_comparar_ = menu_vista_->addAction(QString(), this, &Form1::Abrir_comparacion);
        // Each found by its name, as the window's controls are.
        for (const auto &[a, nombre] : {std::pair{accion_guardar_, "accion_guardar"},
                                        {accion_copiar_, "accion_copiar"},
                                        {accion_hoja_, "accion_hoja"},
                                        {accion_zoom_, "accion_zoom"},
                                        {accion_problemas_, "accion_problemas"},
                                        {accion_explorar_, "accion_explorar"},
                                        {accion_comparar_, "accion_comparar"}})
            a->setObjectName(QLatin1String(nombre));
    }
    // The texts of this moment's language, and this moment's count.
    accion_guardar_->setText(Texto("MENUSAVEPREVIEW"));
    accion_copiar_->setText(Texto("MENUCOPYPREVIEW"));
    accion_hoja_->setText(Texto("MENUSAVESHEET"));
    accion_hoja_->setEnabled(!modelo_.sin_skin);
    accion_zoom_->setText(Texto("MENUZOOM"));
    // Every problem counted, past what is listed too; one for a skin that did not open.
    accion_problemas_->setText(
        Texto("MENUPROBLEMS").arg(motivo_problemas_.isEmpty() ? revision_.cuentas.total() : lista_problemas_.size()));
    accion_explorar_->setText(Texto("MENUBROWSE"));
    accion_comparar_->setText(Texto("MENUCOMPARE"));
    accion_comparar_->setEnabled(!skin_actual_.isEmpty());
    menu_vista_->popup(global);
}

void Form1::Guardar_imagen(const QImage &imagen, const char *titulo, const QString &nombre)
{
    std::optional<QString> destino;
    {
        Modal abierto(*this);
        destino = dialogos_->guardar_fichero(this, Texto(titulo), {Texto("PNGFILES"), QStringLiteral("*.png")}, nombre);
    }
    if (!destino)
        return;
    if (const Hecho guardado = Guardar_png(imagen, *destino); !guardado) {
        Modal abierto(*this);
        dialogos_->mostrar_error(
            this, Texto("SAVEERROR") + QLatin1Char('\n') + *destino + QStringLiteral(": ") + guardado.texto());
    }
}

namespace {
// A name beside the skin: blue.skin gives blue.png, blue-sheet.png.
QString Nombre_junto_a(const QString &skin, const QString &sufijo)
{
    const QFileInfo f(skin);
    const QString base = skin.isEmpty() ? QStringLiteral("preview") : f.completeBaseName();
    return (skin.isEmpty() ? QString() : f.absolutePath() + QLatin1Char('/')) + base + sufijo;
}
}  // namespace

void Form1::Guardar_vista_como_png()
{
    Guardar_imagen(escena_.Renderizar_pantalla(), "SAVEPREVIEW",
                   Nombre_junto_a(skin_actual_, QStringLiteral(".png")));
}

void Form1::Copiar_vista() { QGuiApplication::clipboard()->setImage(escena_.Renderizar_pantalla()); }

void Form1::Guardar_hoja_de_contactos()
{
    // One load of the skin as the controls stand, eight compositions.
    const Carga c = Cargar_presentacion(skin_actual_, modelo_, Leer_opciones(), escena_);
    if (!c.abierto) {
        Mostrar_error_de_fichero();
        return;
    }
    Guardar_imagen(Hoja_de_contactos(c, reloj_(), 1), "SAVESHEET",
                   Nombre_junto_a(skin_actual_, QStringLiteral("-sheet.png")));
}

void Form1::Abrir_zoom()
{
    if (!zoom_) {
        zoom_ = new Ventana_zoom(this);
        Aplicar_textos_de_herramientas();
        zoom_->Mostrar(escena_);
    }
    zoom_->show();
    zoom_->raise();
}

void Form1::Abrir_problemas()
{
    if (!problemas_) {
        problemas_ = new Ventana_problemas(this);
        Aplicar_textos_de_herramientas();
        Dar_problemas(*problemas_);
    }
    problemas_->show();
    problemas_->raise();
}

void Form1::Explorar_en(const QString &carpeta)
{
    // A whole home (or a folder above it) may hold a great deal: the user is
    // asked each time before it is walked. No answer is kept.
    const QString casa = Carpeta_personal();
    const bool toda_la_casa = carpeta.isEmpty() || carpeta == QLatin1String("/")
        || (!casa.isEmpty() && (casa == carpeta || casa.startsWith(carpeta + QLatin1Char('/'))));
    bool buscar = !carpeta.isEmpty();
    if (buscar && toda_la_casa) {
        Modal abierto(*this);
        buscar = dialogos_->preguntar(this, Texto("BROWSETITLE"), Texto("BROWSEHOME").arg(carpeta));
    }
    explorador_->Mostrar(carpeta, buscar);
}

void Form1::Abrir_explorador()
{
    if (!explorador_) {
        explorador_ = new Explorador(this);
        Aplicar_textos_de_herramientas();
        // A thumbnail chosen loads as a skin chosen with "..." does.
        connect(explorador_, &Explorador::Elegida, this, &Form1::Tomar_skin_elegida);
        connect(explorador_, &Explorador::Pedir_carpeta, this, [this] {
            std::optional<QString> carpeta;
            {
                Modal abierto(*this);
                carpeta = dialogos_->elegir_carpeta(explorador_, Texto("BROWSEFOLDER"), explorador_->carpeta());
            }
            if (carpeta)
                explorador_->Mostrar(*carpeta);
        });
        // The current skin's folder first (a package's, for a skin inside
        // one), else the user's home.
        const QString &skin = skin_actual_;
        Explorar_en(skin.isEmpty() ? Carpeta_personal()
                                   : QFileInfo(Fichero_vigilado(QFileInfo(skin).absoluteFilePath())).absolutePath());
    } else {
        // Skins come and go between two looks: each opening searches again.
        Explorar_en(explorador_->carpeta());
    }
    explorador_->show();
    explorador_->raise();
}

void Form1::Abrir_comparacion()
{
    std::optional<Dialogos::Eleccion> eleccion;
    {
        Modal abierto(*this);
        eleccion = dialogos_->abrir_fichero(this, Texto("COMPARECHOOSE"), Filtros_de_skin(),
                                            otra_skin_.isEmpty() ? skin_actual_ : otra_skin_);
    }
    if (!eleccion)
        return;
    // A package of several skins: which one, as the main window asks.
    const std::optional<QString> dentro = Elegir_dentro(eleccion->ruta);
    if (!dentro)
        return;
    otra_skin_ = *dentro;
    if (!comparacion_) {
        comparacion_ = new Ventana_comparacion(this);
        vigilante_otra_ = std::make_unique<Vigilante>();
        connect(vigilante_otra_.get(), &Vigilante::Recargar, this, [this] {
            if (comparacion_->isVisible())
                Actualizar_comparacion();
        });
        connect(comparacion_, &Ventana_comparacion::cerrada, this, [this] { vigilante_otra_->Detener(); });
    }
    Aplicar_textos_de_herramientas();
    Actualizar_comparacion();
    comparacion_->show();
    comparacion_->raise();
}

namespace {
// One comparison as it is made off the GUI thread: what the window shows,
// or why the two could not be compared, and the other skin's bitmaps to watch.
struct Comparada {
    Diferencia d;
    QString a, b, motivo;
    QStringList lineas, bitmaps_de_la_otra;
};

Comparada Comparar(const QString &a, const QString &b, const Opciones &opciones, const Estados_de_inicio &estados,
                   const QDateTime &ahora)
{
    Comparada r;
    const QString rutas[2] = {a, b};
    Carga cargas[2];
    for (int i = 0; i < 2; ++i) {
        cargas[i] = Cargar_y_componer(rutas[i], opciones, Escena_inicial(), estados, ahora);
        if (i == 1 && cargas[1].abierto)
            r.bitmaps_de_la_otra = Rutas_de_imagenes(cargas[1]);
        if (!cargas[i].abierto) {
            r.motivo = QStringLiteral("%1: %2").arg(rutas[i], cargas[i].diagnostico.apertura.texto);
            return r;
        }
    }
    r.a = rutas[0] + cargas[0].anadido;
    r.b = rutas[1] + cargas[1].anadido;
    r.d = Diferenciar(cargas[0], r.a, cargas[1], r.b);
    r.lineas = Lineas_de_diferencia(r.a, r.b, r.d);
    return r;
}
}  // namespace

void Form1::Actualizar_comparacion()
{
    if (!comparacion_ || otra_skin_.isEmpty())
        return;
    // Both as zarvel-render --diff draws them: fresh loads with the boxes as
    // the user ticked them (not as this skin's load cleared them), the
    // states and the moment the preview shows.
    Opciones opciones = Leer_opciones();
    std::copy(ticks_del_usuario_.begin(), ticks_del_usuario_.end(), opciones.valor.begin());
    const Estados_de_inicio estados{modelo_.estado_cerrar, modelo_.estado_volumen, modelo_.estado_conexion};
    const QDateTime ahora = reloj_();
    // The other skin is watched from before it is read, as the current one is.
    const QString vigilada = Fichero_vigilado(QFileInfo(otra_skin_).absoluteFilePath());
    vigilante_otra_->Antes_de_leer(vigilada);
    // Off the GUI thread: a large package of the other skin never holds the window.
    const int esta = ++*comparaciones_;
    auto *espera = new QFutureWatcher<Comparada>(this);
    connect(espera, &QFutureWatcher<Comparada>::finished, this, [this, espera, esta, vigilada] {
        espera->deleteLater();
        if (esta != *comparaciones_ || !comparacion_ || espera->future().resultCount() == 0)
            return;  // a newer one is on its way
        const Comparada r = espera->result();
        if (comparacion_->isVisible())
            vigilante_otra_->Vigilar(vigilada, r.bitmaps_de_la_otra);
        if (!r.motivo.isEmpty())
            comparacion_->Mostrar_motivo(r.motivo);
        else
            comparacion_->Mostrar(r.d, r.lineas, r.a, r.b);
    });
    espera->setFuture(QtConcurrent::run([a = skin_actual_, b = otra_skin_, opciones, estados, ahora,
                                         ultima = comparaciones_, esta] {
        if (*ultima != esta)
            return Comparada{};  // asked for again meanwhile: never shown
        return Comparar(a, b, opciones, estados, ahora);
    }));
}
