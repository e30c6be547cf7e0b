#pragma once
#include <QImage>
#include <QString>

#include "resultado.h"

namespace zarvel {

// Loads a bitmap of the disk as RGB32, whatever format its content is, or
// says why not in the problems list's words ("file not found", "permission
// denied", "truncated"). A load asks its file source (origen_de_ficheros.h),
// which knows where its bitmaps are.
Resultado<QImage> Cargar_bitmap(const QString &ruta);
// The same for a file's content already in memory.
Resultado<QImage> Decodificar_bitmap(const QByteArray &bytes);
// Keeps each bitmap decoded for the next load that opens the same file
// unchanged (its inode, size, change and modification times as fstat tells
// them): the language server checks a buffer at every keystroke, and its
// bitmaps rarely change meanwhile. Off unless turned on; Olvidar_bitmaps
// drops them all (a watch said a file changed). Bounded in number.
void Recordar_bitmaps(bool si);
void Olvidar_bitmaps();
// A bitmap that could not be opened, as the problems list words it.
Fallo Fallo_de_bitmap(const Fallo &al_abrir);

}  // namespace zarvel
