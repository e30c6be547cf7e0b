#pragma once
// The skin as an author knows it: every piece of the preview with its name
// in plain words, the caption-table key the window translates it by, and the
// keys that fill it, as key enums; which of those keys a piece draws in a
// load's background mode and states. The diff, the zoom inspector and the
// gallery all read this one table.
#include "opciones/Opciones.h"
#include "presentacion/Escena.h"
#include "skin/Modelo_skin.h"

#include <QString>
#include <array>

namespace zarvel {

// Every key of a skin file as one index: the image keys first, in their
// order, then the text keys.
constexpr int NUM_CLAVES = NUM_CLAVES_IMAGEN + NUM_CLAVES_TEXTO;
constexpr int Indice_de_clave(Clave_imagen c) { return int(c); }
constexpr int Indice_de_clave(Clave_texto c) { return NUM_CLAVES_IMAGEN + int(c); }
constexpr bool Es_de_imagen(int clave) { return clave < NUM_CLAVES_IMAGEN; }
// Its name as a skin file writes it ("BATTERY/MEMORY", "TITLEFONT").
QLatin1String Nombre_de_clave(int clave);

struct Palabras_de_pieza {
    Id_pieza pieza;
    const char *nombre;  // for the command, in English: the --show name where there is one
    const char *texto;  // its caption-table key, for the window
    bool sombra;  // the shadow copy of a text: its words are its text's
    bool derecha;  // placed from the right edge leftwards
    std::array<int, 5> claves;  // the keys that fill it (Indice_de_clave), -1 after the last
};
const Palabras_de_pieza &Palabras_de(Id_pieza p);
// "start", "title", "background strip"; a shadow's is "title shadow".
QString Nombre_de_pieza(Id_pieza p);

// Whether the piece draws that key's value in a load whose BGMODE reads
// modo (upper case), whose close, volume and connection states are m's and
// whose clock style is o's: TASKBAR only in FILE, SOLIDCOLOR only in SOLID,
// the close button's four bitmaps one per state, and so on.
bool Dibuja(Id_pieza p, int clave, const QString &modo, const Modelo_skin &m, const Opciones &o);

}  // namespace zarvel
