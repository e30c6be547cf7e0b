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
#include <QList>
#include <QStringList>
#include <functional>

// Runs a tool in a folder (an archiver, say): its exit code, or -1 when it
// is not installed.
int Herramienta(const QString &carpeta, const QString &programa, const QStringList &args);

// zarvel-render run as a process: its exit code (-1 when it did not end in
// a minute, -2 when it died) and what it wrote.
struct Ejecucion {
    int codigo = -1;
    QByteArray salida, errores;
};
Ejecucion Ejecutar(const QStringList &args);
// zarvel-render with arguments as raw bytes (QProcess can only pass UTF-8),
// stdout to a file; the exit code and, when asked, the peak memory in KiB.
int Ejecutar_crudo(const QList<QByteArray> &args, const QString &salida, long *pico_kib = nullptr,
                   const std::function<void()> &antes = {});

// A program run under strace -f tracing these calls ("open,openat"): its
// exit code (-1 when it did not end in a minute), its stdout and stderr, and
// the trace. LeakSanitizer cannot run under a tracer; the sanitizer build's
// other tests look for leaks.
struct Trazado {
    int codigo = -1;
    QByteArray salida, errores, traza;
    // How many traced calls name this file.
    qsizetype veces(const QString &fichero) const;
};
Trazado Trazar(const QString &llamadas, const QStringList &orden);

// Runs trabajo in a forked child and waits for it: the child's exit status
// (-1 when it died of a signal) and, when asked, its peak resident size in KiB.
// For limits that must not touch the test process (RLIMIT_FSIZE) and for
// memory measured on one piece of work; cpu_s: its user and system time.
int En_proceso_hijo(const std::function<void()> &trabajo, long *pico_kib = nullptr, double *cpu_s = nullptr);
// A stored zip of one skin (s/s.skin) and its bitmap, and with grande a 4 GiB
// entry of zeros that no key names, left as a hole in the file: it costs the
// disk nothing, and a reader that unpacked or held it would show. Empty when
// python3 is not installed.
QString Zip_con_hueco(const QString &archivo, bool grande);
// The peak resident size of this process since the last call, in KiB (0
// where the system cannot tell).
long Pico_desde_la_ultima_vez();
// The bytes of a file, empty when it cannot be read.
QByteArray Leer(const QString &ruta);
// A real full file system: a small tmpfs (64 KiB unless told) mounted at
// punto (false where mounting is refused: the caller skips), then filled by
// dd up to the first write it refuses; unmounted by the caller with umount.
bool Montar_tmpfs_pequeno(const QString &punto, const QString &tamano = QStringLiteral("64k"));
void Llenar_hasta_el_final(const QString &punto);

#include "Control_por_nombre.h"
