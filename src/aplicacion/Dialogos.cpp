/*
 * Asks the user for files, folders, list entries and yes-or-no answers through modal Qt dialogs.
 * Each call builds its dialog on the stack, blocks until it is closed and returns the answer by
 * value, so nothing is kept between calls. The functions that return an optional give nullopt when
 * the user cancels or nothing is selected. Both file dialogs turn their filters into Qt's notation
 * through Filtro_para_qt.
 */
#include "Dialogos.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

// Qt expects the description followed by the pattern in brackets: "Skins" with "*.skin" becomes
// "Skins (*.skin)".
QString Filtro_para_qt(const Dialogos::Filtro &f)
{
    // "*.*" would hide files without a dot on Linux.
    const QString patron = f.patron == QLatin1String("*.*") ? QStringLiteral("*") : f.patron;
    return f.descripcion + QStringLiteral(" (") + patron + QLatin1Char(')');
}

void Dialogos_qt::mostrar_error(QWidget *padre, const QString &texto)
{
    QMessageBox caja(QMessageBox::Critical, QStringLiteral("Error"), texto, QMessageBox::Ok, padre);
    caja.exec();
}

std::optional<Dialogos::Eleccion> Dialogos_qt::abrir_fichero(QWidget *padre, const QString &titulo,
                                                             const QVector<Filtro> &filtros,
                                                             const QString &nombre_inicial)
{
    QFileDialog dialogo(padre, titulo);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    // The list of filters shows only the descriptions, without the patterns in brackets.
    dialogo.setOption(QFileDialog::HideNameFilterDetails);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList nombres;
    for (const Filtro &f : filtros)
        nombres << Filtro_para_qt(f);
    dialogo.setNameFilters(nombres);
    if (!nombres.isEmpty())
        dialogo.selectNameFilter(nombres.first());
    // A full path selects its folder and fills in the name.
    const QFileInfo inicial(nombre_inicial);
    // An existing folder is just opened. For /a/b.skin the dialog opens /a with b.skin filled in.
    // If /a does not exist, the starting folder stays as it was but the name is still filled in.
    if (!nombre_inicial.isEmpty()) {
        if (inicial.isDir()) {
            dialogo.setDirectory(inicial.absoluteFilePath());
        } else {
            if (inicial.absoluteDir().exists())
                dialogo.setDirectory(inicial.absolutePath());
            dialogo.selectFile(inicial.fileName());
        }
    }
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    const QString ruta = dialogo.selectedFiles().first();
    // Hands back the full path together with the bare file name.
    return Eleccion{ruta, QFileInfo(ruta).fileName()};
}

std::optional<QString> Dialogos_qt::guardar_fichero(QWidget *padre, const QString &titulo, const Filtro &filtro,
                                                    const QString &nombre_inicial)
{
    QFileDialog dialogo(padre, titulo);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setOption(QFileDialog::HideNameFilterDetails);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setNameFilter(Filtro_para_qt(filtro));
    // Added only when the typed name has no extension: "foto" becomes "foto.png" and "foto.bmp"
    // stays.
    dialogo.setDefaultSuffix(QStringLiteral("png"));
    dialogo.selectFile(nombre_inicial);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().first();
}

std::optional<QString> Dialogos_qt::elegir_de_lista(QWidget *padre, const QString &titulo, const QString &texto,
                                                    const QStringList &elementos)
{
    QInputDialog dialogo(padre);
    dialogo.setWindowTitle(titulo);
    dialogo.setLabelText(texto);
    // A list shows every skin at once; a combo box would hide all but one.
    dialogo.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialogo.setComboBoxItems(elementos);
    dialogo.setComboBoxEditable(false);
    // The first entry starts selected, so accepting at once returns it. With an empty list the
    // text stays empty and the result is nullopt.
    if (!elementos.isEmpty())
        dialogo.setTextValue(elementos.first());
    if (dialogo.exec() != QDialog::Accepted || dialogo.textValue().isEmpty())
        return std::nullopt;
    return dialogo.textValue();
}

std::optional<QString> Dialogos_qt::elegir_carpeta(QWidget *padre, const QString &titulo, const QString &inicial)
{
    QFileDialog dialogo(padre, titulo, inicial);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::Directory);
    // Takes effect only in Directory mode, which is set just above.
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().first();
}

bool Dialogos_qt::preguntar(QWidget *padre, const QString &titulo, const QString &texto)
{
    // Yes is the default button, so Enter accepts. Any result other than Yes counts as a no.
    return QMessageBox::question(padre, titulo, texto, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}
