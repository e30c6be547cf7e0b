#pragma once
#include "ficheros.h"
#include "lineas.h"
#include "opciones/Opciones.h"
#include "skin/Modelo_skin.h"
#include "skin/diagnostico.h"
#include <QVector>
#include <optional>

namespace zarvel {

// One problem of a read as zarvel-render --check and the problems list show
// it: a skipped line (reason, the line's text) or a bitmap that did not load
// (reason, "image KEY: path"), or an error of the whole file ("error", message).
struct Problema {
    int linea = 0;  // 0: not at a line (the file itself did not open)
    QString motivo, texto;
    bool imagen = false;
    // A note is a hint on the problem before it ("did you mean 'LOGO'?").
    Severidad severidad = Severidad::error;
    QString clave = QString();  // the known key of the line, if it has one
};
// In line order, as an editor lists them; a line's own problem first.
QVector<Problema> Problemas_de(const Diagnostico_skin &d);
// The form editors jump from: "SKIN:N: reason: text", "SKIN:N: image KEY: path: reason",
// "SKIN:N: error: message"; "SKIN: error: message" for what is at no line.
// Characters an editor cannot show are written \xNN.
QString Linea_de_revision(const QString &skin, const Problema &p);

// Resets the model and disables the element boxes (their ticks stay). The
// pictures keep what they hold until a bitmap replaces them, and the states
// are left alone: the preparation resets them.
void Limpiar_skin(Modelo_skin &m, Opciones &o);

// Reads the skin file and prepares its images. False when the file cannot be
// opened: sin_skin is then true and the caller shows the FILEERROR text.
// abierta, when given, keeps what was opened (its source, the name inside).
// compartidos: a collection's sources, each package read once for all its skins.
bool Cargar_skin(const QString &ruta, Modelo_skin &m, Opciones &o, Diagnostico_skin *diag = nullptr,
                 Skin_abierta *abierta = nullptr, Origenes_compartidos *compartidos = nullptr);
// The values of a skin file's image keys, as written: the files it loads.
QStringList Valores_de_ficheros_de_skin(const QByteArray &bytes);

}  // namespace zarvel
