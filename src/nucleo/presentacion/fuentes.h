#pragma once
#include <QFont>
#include <QString>

namespace zarvel {

// Registers Wine's Tahoma, which fontconfig does not scan; call once after the
// application object exists.
void Registrar_fuentes();
// The installed family a skin's font name stands for; false when the name
// "fails" (empty, or nothing installed answers to it).
bool Familia_de_fuente(const QString &nombre, QString &familia);
// A font of that family at a size in points, drawn at 96 dpi.
QFont Fuente_en_puntos(const QString &familia, int puntos, bool negrita, bool cursiva);
// Sets the name, falling back to "arial" without a further test, as labels do.
QString Familia_o_arial(const QString &nombre);
// A control's font: the installed family the name stands for, else the
// given fallback, at a size in pixels.
QFont Fuente_de_control(const QString &nombre, const QString &si_falta, int pixeles);
// The font of the window's controls: Tahoma 11 px when registered, else
// Liberation Sans.
QFont Fuente_de_controles();
// Compiled-in pictures and fonts; call once after the application object exists.
void Iniciar_nucleo();

}  // namespace zarvel
