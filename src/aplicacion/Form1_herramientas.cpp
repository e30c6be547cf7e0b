// Form1: the author tools of the preview's context menu: save and copy the
// preview, the contact sheet, the zoom window, the problems list, the browse
// window and the comparison with another skin.
#include "Explorador.h"
#include "Form1.h"
#include "Form1_privado.h"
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
    const QString skin = d_->skin_actual_ + (c.abierto ? c.anadido : QString());
    d_->skin_de_problemas_ = skin;
    d_->motivo_problemas_ = c.abierto || skin.isEmpty() ? QString() : c.diagnostico.apertura.texto;
    // What the list shows, as --check prints it: the silenced left out, a
    // skin that did not open one entry.
    d_->revision_ = c.abierto ? Revisar_skin(c.diagnostico) : Revision_de_skin();
    Poner_linea_de_problemas();
    if (c.abierto) {
        d_->lista_problemas_ = d_->revision_.problemas;
        d_->lista_problemas_.removeIf([](const Problema &p) { return p.silenciado(); });
    } else {
        d_->lista_problemas_ = skin.isEmpty() ? QVector<Problema>()
                                          : QVector<Problema>{Problema_de_apertura(skin, d_->motivo_problemas_)};
    }
    if (d_->problemas_)
        Dar_problemas(*d_->problemas_);
}

void Form1::Poner_linea_de_problemas()
{
    // Errors and warnings, in the window's language; nothing for a clean skin.
    const int errores = d_->motivo_problemas_.isEmpty() ? d_->revision_.cuentas.errores : 1;
    const int avisos = d_->motivo_problemas_.isEmpty() ? d_->revision_.cuentas.avisos : 0;
    QStringList partes;
    if (errores)
        partes << (errores == 1 ? Texto("BANDERROR") : Texto("BANDERRORS").arg(errores));
    if (avisos)
        partes << (avisos == 1 ? Texto("BANDWARNING") : Texto("BANDWARNINGS").arg(avisos));
    d_->lbl_problemas->setText(partes.isEmpty() ? QString()
                                            : QStringLiteral("<a href=\"#\">%1</a>").arg(partes.join(QStringLiteral(", ")).toHtmlEscaped()));
}

void Form1::Dar_problemas(Salida_de_revision &salida) const
{
    if (d_->motivo_problemas_.isEmpty())
        salida.Skin(d_->skin_de_problemas_, d_->revision_);
    else
        salida.Sin_abrir(d_->skin_de_problemas_, d_->motivo_problemas_);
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
    if (d_->zoom_) {
        d_->zoom_->setWindowTitle(Texto("ZOOMTITLE"));
        d_->zoom_->Poner_nombres(Nombres_de_piezas());
    }
    if (d_->problemas_)
        d_->problemas_->Poner_textos(Texto("PROBLEMSTITLE"),
                                 {Texto("COLUMNLINE"), Texto("COLUMNREASON"), Texto("COLUMNTEXT"), Texto("COLUMNCODE")},
                                 Texto("PROBLEMSCOUNT"));
    if (d_->explorador_)
        d_->explorador_->Poner_textos(Texto("BROWSETITLE"), Texto("BROWSEFOLDER"));
    if (d_->comparacion_) {
        d_->comparacion_->setWindowTitle(Texto("COMPARETITLE").arg(QFileInfo(d_->otra_skin_).fileName()));
        d_->comparacion_->Poner_textos(Texto("COMPARETOGGLE"), Texto("COMPARESAME"));
    }
}

void Form1::Mostrar_menu_de_vista(QPoint global)
{
    if (!d_->menu_vista_) {
        d_->menu_vista_ = new QMenu(this);
        d_->menu_vista_->setObjectName(QStringLiteral("menu_vista"));
        d_->accion_guardar_ = d_->menu_vista_->addAction(QString(), this, &Form1::Guardar_vista_como_png);
        d_->accion_copiar_ = d_->menu_vista_->addAction(QString(), this, &Form1::Copiar_vista);
        d_->accion_hoja_ = d_->menu_vista_->addAction(QString(), this, &Form1::Guardar_hoja_de_contactos);
        d_->menu_vista_->addSeparator();
        d_->accion_zoom_ = d_->menu_vista_->addAction(QString(), this, &Form1::Abrir_zoom);
        d_->accion_problemas_ = d_->menu_vista_->addAction(QString(), this, &Form1::Abrir_problemas);
        d_->menu_vista_->addSeparator();
        d_->accion_explorar_ = d_->menu_vista_->addAction(QString(), this, &Form1::Abrir_explorador);
        d_->accion_comparar_ = d_->menu_vista_->addAction(QString(), this, &Form1::Abrir_comparacion);
        // Each found by its name, as the window's controls are.
        for (const auto &[a, nombre] : {std::pair{d_->accion_guardar_, "accion_guardar"},
                                        {d_->accion_copiar_, "accion_copiar"},
                                        {d_->accion_hoja_, "accion_hoja"},
                                        {d_->accion_zoom_, "accion_zoom"},
                                        {d_->accion_problemas_, "accion_problemas"},
                                        {d_->accion_explorar_, "accion_explorar"},
                                        {d_->accion_comparar_, "accion_comparar"}})
            a->setObjectName(QLatin1String(nombre));
    }
    // The texts of this moment's language, and this moment's count.
    d_->accion_guardar_->setText(Texto("MENUSAVEPREVIEW"));
    d_->accion_copiar_->setText(Texto("MENUCOPYPREVIEW"));
    d_->accion_hoja_->setText(Texto("MENUSAVESHEET"));
    d_->accion_hoja_->setEnabled(!d_->modelo_.sin_skin);
    d_->accion_zoom_->setText(Texto("MENUZOOM"));
    // Every problem counted, past what is listed too; one for a skin that did not open.
    d_->accion_problemas_->setText(
        Texto("MENUPROBLEMS").arg(d_->motivo_problemas_.isEmpty() ? d_->revision_.cuentas.total() : d_->lista_problemas_.size()));
    d_->accion_explorar_->setText(Texto("MENUBROWSE"));
    d_->accion_comparar_->setText(Texto("MENUCOMPARE"));
    d_->accion_comparar_->setEnabled(!d_->skin_actual_.isEmpty());
    d_->menu_vista_->popup(global);
}

void Form1::Guardar_imagen(const QImage &imagen, const char *titulo, const QString &nombre)
{
    std::optional<QString> destino;
    {
        Modal abierto(*this);
        destino = d_->dialogos_->guardar_fichero(this, Texto(titulo), {Texto("PNGFILES"), QStringLiteral("*.png")}, nombre);
    }
    if (!destino)
        return;
    if (const Hecho guardado = Guardar_png(imagen, *destino); !guardado) {
        Modal abierto(*this);
        d_->dialogos_->mostrar_error(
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
    Guardar_imagen(d_->escena_.Renderizar_pantalla(), "SAVEPREVIEW",
                   Nombre_junto_a(d_->skin_actual_, QStringLiteral(".png")));
}

void Form1::Copiar_vista() { QGuiApplication::clipboard()->setImage(d_->escena_.Renderizar_pantalla()); }

void Form1::Guardar_hoja_de_contactos()
{
    // One load of the skin as the controls stand, eight compositions.
    const Carga c = Cargar_presentacion(d_->skin_actual_, d_->modelo_, Leer_opciones(), d_->escena_);
    if (!c.abierto) {
        Mostrar_error_de_fichero();
        return;
    }
    Guardar_imagen(Hoja_de_contactos(c, d_->reloj_(), 1), "SAVESHEET",
                   Nombre_junto_a(d_->skin_actual_, QStringLiteral("-sheet.png")));
}

void Form1::Abrir_zoom()
{
    if (!d_->zoom_) {
        d_->zoom_ = new Ventana_zoom(this);
        Aplicar_textos_de_herramientas();
        d_->zoom_->Mostrar(d_->escena_);
    }
    d_->zoom_->show();
    d_->zoom_->raise();
}

void Form1::Abrir_problemas()
{
    if (!d_->problemas_) {
        d_->problemas_ = new Ventana_problemas(this);
        Aplicar_textos_de_herramientas();
        Dar_problemas(*d_->problemas_);
    }
    d_->problemas_->show();
    d_->problemas_->raise();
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
        buscar = d_->dialogos_->preguntar(this, Texto("BROWSETITLE"), Texto("BROWSEHOME").arg(carpeta));
    }
    d_->explorador_->Mostrar(carpeta, buscar);
}

void Form1::Abrir_explorador()
{
    if (!d_->explorador_) {
        d_->explorador_ = new Explorador(this);
        Aplicar_textos_de_herramientas();
        // A thumbnail chosen loads as a skin chosen with "..." does.
        connect(d_->explorador_, &Explorador::Elegida, this, &Form1::Tomar_skin_elegida);
        connect(d_->explorador_, &Explorador::Pedir_carpeta, this, [this] {
            std::optional<QString> carpeta;
            {
                Modal abierto(*this);
                carpeta = d_->dialogos_->elegir_carpeta(d_->explorador_, Texto("BROWSEFOLDER"), d_->explorador_->carpeta());
            }
            if (carpeta)
                d_->explorador_->Mostrar(*carpeta);
        });
        // The current skin's folder first (a package's, for a skin inside
        // one), else the user's home.
        const QString &skin = d_->skin_actual_;
        Explorar_en(skin.isEmpty() ? Carpeta_personal()
                                   : QFileInfo(Fichero_vigilado(QFileInfo(skin).absoluteFilePath())).absolutePath());
    } else {
        // Skins come and go between two looks: each opening searches again.
        Explorar_en(d_->explorador_->carpeta());
    }
    d_->explorador_->show();
    d_->explorador_->raise();
}
