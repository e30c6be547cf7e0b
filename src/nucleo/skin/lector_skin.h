#pragma once
#include "ficheros.h"
#include "lineas.h"
#include "opciones/Opciones.h"
#include "skin/Modelo_skin.h"
#include "skin/diagnostico.h"
#include <QVector>
#include <optional>

namespace zarvel {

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
// The image keys whose bitmaps decide whether an element box is enabled:
// one, or a pair of which either is enough (connection, volume); none for
// the title and the clock.
QVector<Clave_imagen> Claves_de_casilla(Opcion o);
// The values of a skin file's image keys, as written: the files it loads.
QStringList Valores_de_ficheros_de_skin(const QByteArray &bytes);

}  // namespace zarvel
