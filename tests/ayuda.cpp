#include "ayuda.h"
#include "presentacion/fuentes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarvel;

void Preparar_entorno()
{
    // Each test program gets a home of its own, so test programs run in
    // parallel never share or remove each other's settings.
    static QTemporaryDir casa;
    qputenv("HOME", casa.path().toLocal8Bit());
    QCoreApplication::setApplicationName(QStringLiteral("zarvel-preview"));
    QStandardPaths::setTestModeEnabled(true);
    Iniciar_nucleo();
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

int En_proceso_hijo(const std::function<void()> &trabajo, long *pico_kib, double *cpu_s)
{
    std::fflush(nullptr);
    const pid_t hijo = fork();
    if (hijo == 0) {
        trabajo();
        std::fflush(nullptr);
        _exit(0);
    }
    int estado = 0;
    rusage uso{};
    if (hijo < 0 || wait4(hijo, &estado, 0, &uso) != hijo)
        return -2;
    if (pico_kib)
        *pico_kib = uso.ru_maxrss;
    if (cpu_s)
        *cpu_s = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec)
            + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Montar_tmpfs_pequeno(const QString &punto)
{
    QDir().mkpath(punto);
    return QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", punto}) == 0;
}

void Llenar_hasta_el_final(const QString &punto)
{
    QProcess dd;
    dd.setStandardErrorFile(QProcess::nullDevice());
    dd.start("dd", {"if=/dev/zero", "of=" + punto + "/relleno", "bs=4k"});
    dd.waitForFinished();
}
