#pragma once
#include <QImage>
#include <QString>

namespace zarvel {

// Loads a bitmap of the disk as RGB32, whatever format its content is. On
// failure the image is left as it was and motivo says why ("file not found",
// "permission denied", "truncated"). A load asks its file source
// (origen_de_ficheros.h), which knows where its bitmaps are.
bool Cargar_bitmap(const QString &ruta, QImage &imagen, QString *motivo = nullptr);
// The same for a file's content already in memory.
bool Decodificar_bitmap(const QByteArray &bytes, QImage &imagen, QString *motivo = nullptr);

}  // namespace zarvel
