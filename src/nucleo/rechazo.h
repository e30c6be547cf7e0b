#pragma once
// Why a package's entry never matches: its kind, put in words only where a
// problem is written out.
#include <QString>

namespace zarvel {

enum class Rechazo : quint8 { largo, partes, absoluto, puntos, vacio, enlace, no_regular };

// "a name with a '..' part", "a link", ...
QString Texto_de_rechazo(Rechazo r);

}  // namespace zarvel
