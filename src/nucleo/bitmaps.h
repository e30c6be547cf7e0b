#pragma once
#include <QImage>
#include <QString>

namespace zarvel {

// Loads a bitmap as RGB32, whatever format its content is. On failure the
// image is left as it was and motivo says why ("file not found",
// "permission denied", "truncated").
bool Cargar_bitmap(const QString &ruta, QImage &imagen, QString *motivo = nullptr);

}  // namespace zarvel
