#include "ayuda.h"
#include "presentacion/fuentes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

void Preparar_entorno()
{
    QCoreApplication::setApplicationName(QStringLiteral("zarvel-preview"));
    QStandardPaths::setTestModeEnabled(true);
    Iniciar_nucleo();
    // Settings and data folders of earlier runs must not leak into this one.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

QString Fuente_del_proyecto() { return QStringLiteral(ZARVEL_FUENTE); }

void Escribir(const QString &ruta, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QImage Bmp(int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

QString Crear_bmp(const QString &ruta, int w, int h, QColor color, QColor clave)
{
    QImage img = Bmp(w, h, color);
    if (clave.isValid())
        img.setPixel(0, h - 1, clave.rgb());
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    img.save(ruta, "BMP");
    return ruta;
}
