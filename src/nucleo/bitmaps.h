#pragma once
#include <QImage>
#include <QString>

namespace zarvel {

struct Paquete;

// Loads a bitmap as RGB32, whatever format its content is. On failure the
// image is left as it was and motivo says why ("file not found",
// "permission denied", "truncated"). A path inside the package is read
// from it, never from the disk.
bool Cargar_bitmap(const QString &ruta, QImage &imagen, QString *motivo = nullptr, const Paquete *paquete = nullptr);
// The same for a file's content already in memory.
bool Decodificar_bitmap(const QByteArray &bytes, QImage &imagen, QString *motivo = nullptr);

}  // namespace zarvel
