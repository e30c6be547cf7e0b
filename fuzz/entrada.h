#pragma once
// Each target reads its input from a file, as the program reads skins and
// bitmaps: the fuzzer's bytes are written there first.
#include <QByteArray>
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
