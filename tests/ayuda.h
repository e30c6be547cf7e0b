#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Shared by the tests: a clean environment and small fixture files.
void Preparar_entorno();
QString Fuente_del_proyecto();  // the source tree
void Escribir(const QString &ruta, const QByteArray &bytes);
// A BMP of one colour, with an optional key-coloured bottom-left pixel.
QString Crear_bmp(const QString &ruta, int w, int h, QColor color, QColor clave = QColor());
QImage Bmp(int w, int h, QColor color);
