// Form1: the commands that pick a skin: the "..." dialog, refresh, drops.
#include "Form1.h"
#include "Form1_privado.h"
#include "Trabajo_con_paths.h"
#include "origen.h"

#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

using namespace zarvel;

namespace {
// The one local .skin file (in any letter case) or package of a drag; empty otherwise.
QString Skin_arrastrada(const QMimeData *datos)
{
    if (!datos || !datos->hasUrls() || datos->urls().size() != 1)
        return QString();
    const QUrl url = datos->urls().first();
    if (!url.isLocalFile())
        return QString();
    const QString ruta = url.toLocalFile();
    return Es_nombre_de_skin(ruta) || Es_paquete(ruta) ? ruta : QString();
}
}  // namespace

std::optional<QString> Form1::Elegir_dentro(const QString &ruta)
{
    const QStringList skins = Skins_de_paquete(ruta);
    if (skins.size() < 2)
        return ruta;
    std::optional<QString> elegida;
    {
        Modal abierto(*this);
        elegida = d_->dialogos_->elegir_de_lista(this, Texto("CHOOSESKIN"), Texto("CHOOSESKINTEXT"), skins);
    }
    if (!elegida || !skins.contains(*elegida))
        return std::nullopt;
    return ruta + QLatin1Char('/') + *elegida;
}

QVector<Dialogos::Filtro> Filtros_de_skin(const Textos_idioma &textos)
{
    return {
        {textos.texto(QLatin1String("SKINFILES")) + QStringLiteral(" (*.skin)"), QStringLiteral("*.skin")},
        {textos.texto(QLatin1String("ALLFILES")), QStringLiteral("*.*")},
    };
}

void Form1::Command1_Click()
{
    const QString anterior = d_->txt_ficheroskin->text();
    std::optional<Dialogos::Eleccion> eleccion;
    {
        Modal abierto(*this);
        eleccion = d_->dialogos_->abrir_fichero(this, Texto("SELECTSKIN"), Filtros_de_skin(d_->textos_), anterior);
    }
    Tomar_skin_elegida(eleccion ? eleccion->ruta : anterior);
}

void Form1::btn_actualizar_Click()
{
    const QString texto = d_->txt_ficheroskin->text();
    if (texto.size() < 1)
        return;
    // A package of several skins named alone: the one chosen goes in the box.
    const std::optional<QString> ruta = Elegir_dentro(texto);
    if (!ruta)
        return;
    if (*ruta != texto)
        Tomar_skin_elegida(*ruta);
    else
        Actualizar_presentacion();
}

void Form1::Tomar_skin_elegida(const QString &elegida)
{
    const QString anterior = d_->txt_ficheroskin->text();
    // A cancelled choice inside a package changes nothing, as a cancelled dialog.
    const std::optional<QString> dentro = elegida != anterior ? Elegir_dentro(elegida) : elegida;
    if (!dentro)
        return;
    const QString ruta = *dentro;
    d_->txt_ficheroskin->setText(ruta);
    if (ruta != anterior) {
        Actualizar_presentacion();
        Guardar_ini();
    }
}

void Form1::dragEnterEvent(QDragEnterEvent *ev)
{
    // Anything but one .skin file or one package is refused, and the cursor says so.
    if (Skin_arrastrada(ev->mimeData()).isEmpty())
        ev->ignore();
    else
        ev->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent *ev)
{
    const QString ruta = Skin_arrastrada(ev->mimeData());
    if (ruta.isEmpty()) {
        ev->ignore();
        return;
    }
    ev->acceptProposedAction();
    Tomar_skin_elegida(ruta);
}
