#pragma once
// Each target reads its input from a file, as the program reads skins and
// bitmaps: the fuzzer's bytes are written there first.
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

inline void Escribir_entrada(const QByteArray &ruta, const uint8_t *datos, size_t n)
{
    const int fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        __builtin_trap();
    if (n > 0 && ::write(fd, datos, n) != static_cast<ssize_t>(n))
        __builtin_trap();
    ::close(fd);
}

// The application (offscreen; image plugins are found through it) and the
// file each input is written to, named nombre in a folder of its own.
inline QString Preparar_entrada(int *argc, char ***argv, const QString &nombre)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: its destructor would run after Qt's thread data is gone.
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    static QTemporaryDir carpeta;
    return carpeta.filePath(nombre);
}
