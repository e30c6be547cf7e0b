#pragma once
#include "ficheros.h"
#include "lineas.h"
#include "opciones/Opciones.h"
#include "skin/Modelo_skin.h"
#include <QHash>
#include <QSet>
#include <optional>
#include <QStringList>
#include <QVector>

class Escena;

// What one load found wrong, for zarvel-render --check; the window keeps it
// beside the model and does not show it.
struct Imagen_fallida {
    QString clave, ruta, motivo;
};
struct Diagnostico_skin {
    QByteArray bytes;  // the file as read: the skipped lines point into it
    QVector<Linea_saltada> lineas;
    QVector<Imagen_fallida> imagenes;
    bool vacio() const { return lineas.isEmpty() && imagenes.isEmpty(); }
};

// Resets the model, hides every skin piece of the preview and disables the
// element boxes (their ticks stay).
void Limpiar_skin(Modelo_skin &m, Opciones &o, Escena &e);

// Reads the skin file and prepares its images. False when the file cannot be
// opened: sin_skin is then true and the caller shows the FILEERROR text.
bool Cargar_skin(const QString &ruta, Modelo_skin &m, Opciones &o, Diagnostico_skin *diag = nullptr);

// Applies one entry; false for a key that is not part of the format.
// Raw texts kept as bytes until the whole file is read: only the last entry
// of each key is ever decoded.
using Textos_pendientes = std::array<std::optional<Campo>, NUM_CLAVES_TEXTO>;
bool Aplicar_clave_skin(const QString &ruta_skin, const Campo &clave, const Campo &valor,
                        Modelo_skin &m, Opciones &o, Diagnostico_skin *diag = nullptr,
                        Listados_de_carpetas *listados = nullptr, Textos_pendientes *pendientes = nullptr);
