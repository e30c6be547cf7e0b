// Form1: the commands that pick a skin or a language file.
#include "Form1.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

using namespace zarvel;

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
    std::optional<Dialogos::Eleccion> eleccion;
    {
        Modal abierto(*this);
        eleccion = dialogos_->abrir_fichero(this, Texto("SELECTLANGUAGE"), filtros,
                                            QDir(carpeta).filePath(fichero_idioma_));
    }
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
