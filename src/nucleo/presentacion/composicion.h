#pragma once
#include "opciones/Opciones.h"
#include "presentacion/Escena.h"
#include "skin/Modelo_skin.h"
#include <QDateTime>

namespace zarvel {

// Places pic_fondo right below the taskbar, one pixel inside the frame.
void Colocar_pic_fondo(Escena &e);
// The sample Today picture built into the program (240 x 268).
QImage Imagen_de_hoy();
// The scene before any skin: the Today picture in its place. Made once and
// copied, it is shared by every load that starts from it.
Escena Escena_inicial();

// Hides every piece a skin supplies (a reset shows the frame and the Today
// picture only).
void Ocultar_piezas_de_skin(Escena &e);

// Composes the whole preview from the model, the options and the states;
// returns what is left of borde_derecho.
int16_t Componer_pantalla(Escena &e, const Modelo_skin &m, const Opciones &o, const QDateTime &ahora);

// Copies part of source into the display picture with the source's
// bottom-left colour transparent over what the preview shows there so far.
void Copiar_transparente(Escena &e, const QImage &origen, Id_pieza destino, int x_offset, int y_offset, int ancho,
                         int alto);

// Sets the clock's text again; false when no clock is on show (nothing changed).
bool Actualizar_reloj(Escena &e, const Opciones &o, const QDateTime &ahora);


}  // namespace zarvel
