#pragma once
// The one load sequence of a skin: clear, read, prepare, compose, caption.
// The window's refresh, zarvel-render, the benchmarks and the fuzz target all
// go through it; showing the error box and applying the decisions to the
// controls stay with the caller.
#include "opciones/Opciones.h"
#include "presentacion/Escena.h"
#include "skin/Modelo_skin.h"
#include "skin/lector_skin.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zarvel {

// The window's designed caption. --version prints the build's version
// instead: the two are set apart on purpose.
extern const char *const TITULO_INICIAL;

// The caption after a load: the designed one, then the skin's file name
// without extension in brackets.
QString Caption_de(const QString &ruta_skin);

struct Carga {
    bool abierto = false;  // false: the caller shows FILEERROR
    Modelo_skin modelo;
    Opciones opciones;  // what the read decided about each box
    Escena escena;
    Diagnostico_skin diagnostico;
    int16_t borde_derecho = 0;  // what the composition left of the room
    QString caption;
    // The file every path of the load's source lives in (what live reload
    // watches for them all; empty when each is a file of its own), and
    // "/inner.skin" when the path named a package alone (reports name the
    // skin as given plus this). A package of several skins that could not
    // open names them in diagnostico.apertura, to choose from.
    QString fichero_comun, anadido;
};

// The reset a refresh starts from: the model emptied, the boxes disabled and
// every skin piece of the preview hidden.
void Limpiar_presentacion(Modelo_skin &m, Opciones &o, Escena &e);

// Reads ruta into a fresh result that starts from the given model, options
// and scene (the hidden pictures keep what they hold until a bitmap replaces
// them). Nothing is composed yet: the states are 0 after the read, and the
// caller sets them before Componer_carga.
// compartidos: a collection's sources, each package read once for all its skins.
Carga Cargar_presentacion(const QString &ruta, const Modelo_skin &modelo, const Opciones &opciones,
                          const Escena &escena, Origenes_compartidos *compartidos = nullptr);
// What a live reload watches after this load besides the skin file: the path
// each image key finally resolved to, found or not (a bitmap that failed is
// watched, so the slot fills when it is saved again).
QStringList Rutas_de_imagenes(const Carga &c);

// What a shown load had, so a live reload can tell whether its result loses
// any of it (a file caught half-written does).
struct Huella_de_carga {
    bool abierto = false;
    qsizetype bytes = 0;  // the skin file's size
    std::array<bool, NUM_CLAVES_IMAGEN> cargadas{};  // the key's bitmap in effect loaded
};
Huella_de_carga Huella_de(const Carga &c);
// A bitmap that loaded before now fails, or the skin is shorter, missing or unreadable.
bool Pierde(const Huella_de_carga &mostrada, const Carga &nueva);

// Composes an opened load with its own options; nothing for one that failed.
void Componer_carga(Carga &c, const QDateTime &ahora);

// The states a still render shows its skin in.
struct Estados_de_inicio {
    int16_t cerrar = 0, volumen = 0, conexion = 0;
};
// A still render's whole sequence (the command's and every gallery card's):
// a fresh load, its states set, composed at ahora when it opened.
Carga Cargar_y_componer(const QString &ruta, const Opciones &opciones, const Escena &base,
                        const Estados_de_inicio &estados, const QDateTime &ahora,
                        Origenes_compartidos *compartidos = nullptr);

// A skin read once to be composed again with other boxes at each redraw
// (the window's comparison): every box ticked, so each one the read clears
// is known, and nothing composed yet.
Carga Leer_para_recomponer(const QString &ruta, const Opciones &opciones, const Escena &base);
// What Cargar_y_componer(ruta, opciones, base, estados, ahora) gives, made
// from such a read without reading again: the boxes as asked, less those
// the read cleared.
Carga Recomponer(const Carga &leida, const Opciones &opciones, const Estados_de_inicio &estados,
                 const QDateTime &ahora);

}  // namespace zarvel
