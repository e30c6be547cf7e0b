// Form1: the commands that pick a skin: the "..." dialog, refresh, drops.
#include "Form1.h"

#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

using namespace zarvel;

namespace {
// The one local .skin file of a drag, in any letter case; empty otherwise.
QString Skin_arrastrada(const QMimeData *datos)
{
    if (!datos || !datos->hasUrls() || datos->urls().size() != 1)
        return QString();
    const QUrl url = datos->urls().first();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(QLatin1String(".skin"), Qt::CaseInsensitive))
        return QString();
    return url.toLocalFile();
}
}  // namespace

void Form1::Command1_Click()
{
    const QString anterior = txt_ficheroskin->text();
    const QVector<Dialogos::Filtro> filtros = {
        {Texto("SKINFILES") + QStringLiteral(" (*.skin)"), QStringLiteral("*.skin")},
        {Texto("ALLFILES"), QStringLiteral("*.*")},
    };
    std::optional<Dialogos::Eleccion> eleccion;
    {
        Modal abierto(*this);
        eleccion = dialogos_->abrir_fichero(this, Texto("SELECTSKIN"), filtros, anterior);
    }
    Abrir_skin(eleccion ? eleccion->ruta : anterior);
}

void Form1::btn_actualizar_Click()
{
    if (txt_ficheroskin->text().size() >= 1)
        Actualizar_presentacion();
}

void Form1::Abrir_skin(const QString &ruta)
{
    const QString anterior = txt_ficheroskin->text();
    txt_ficheroskin->setText(ruta);
    if (ruta != anterior) {
        Actualizar_presentacion();
        Guardar_ini();
    }
}

void Form1::dragEnterEvent(QDragEnterEvent *ev)
{
    // Anything but one .skin file is refused, and the cursor says so.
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
    Abrir_skin(ruta);
}
