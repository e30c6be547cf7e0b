#include "ayuda.h"
#include <QProcessEnvironment>
#include <algorithm>
#include "presentacion/fuentes.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarvel;

void Preparar_entorno()
{
    // Each test program gets a home of its own, so test programs run in
    // parallel never share or remove each other's settings.
    static QTemporaryDir casa;
    // HOME changes before Iniciar_nucleo runs, so paths looked up from there on fall inside casa.
    // Being static, the folder lasts until the program exits.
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
    // The child gets a copy of the stdio buffers, so text still waiting here would be printed by
    // both processes.
    std::fflush(nullptr);
    const pid_t hijo = fork();
    if (hijo == 0) {
        trabajo();
        std::fflush(nullptr);
        // _exit skips the destructors of statics copied from the parent; with exit, a static
        // QTemporaryDir would delete the folder the parent is still using. It skips the stdio
        // flush too, hence the fflush before it.
        _exit(0);
    }
    int estado = 0;
    rusage uso{};
    // wait4 reports the usage of this one child, not the sum of those waited for so far. On -2
    // pico_kib and cpu_s stay untouched.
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

bool Montar_tmpfs_pequeno(const QString &punto, const QString &tamano)
{
    QDir().mkpath(punto);
    return QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + tamano, "tmpfs", punto}) == 0;
}

void Llenar_hasta_el_final(const QString &punto)
{
    // dd gets no count, so a refused write is its expected end; its message is dropped and its
    // exit code ignored.
    QProcess dd;
    dd.setStandardErrorFile(QProcess::nullDevice());
    dd.start("dd", {"if=/dev/zero", "of=" + punto + "/relleno", "bs=4k"});
    dd.waitForFinished();
}

Ejecucion Ejecutar(const QStringList &args)
{
    QProcess p;
    // A private runtime folder keeps Qt's start-up notices off stderr.
    static QTemporaryDir tiempo;
    QFile::setPermissions(tiempo.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tiempo.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZARVEL_RENDER), args);
    Ejecucion r;
    if (!p.waitForFinished(60000))
        return r;
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.salida = p.readAllStandardOutput();
    r.errores = p.readAllStandardError();
    return r;
}

int Ejecutar_crudo(const QList<QByteArray> &args, const QString &salida, long *pico_kib,
                   const std::function<void()> &antes)
{
    static QTemporaryDir tiempo;
    const QByteArray programa(ZARVEL_RENDER), fichero = QFile::encodeName(salida),
                                              runtime = QFile::encodeName(tiempo.path());
    return En_proceso_hijo(
        [&] {
            // argv points into the buffers of programa and args without copying them; the forked
            // child has its own image of both, valid until execv replaces it.
            std::vector<char *> argv{const_cast<char *>(programa.constData())};
            for (const QByteArray &a : args)
                argv.push_back(const_cast<char *>(a.constData()));
            argv.push_back(nullptr);
            const int fd = ::open(fichero.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
            chmod(runtime.constData(), 0700);
            // Runs in the child just before execv: resource limits set here pass on to the program
            // and leave the test process alone.
            if (antes)
                antes();
            execv(argv[0], argv.data());
            // Reached only when execv fails; 127 is the shell's code for a command not found.
            _exit(127);
        },
        pico_kib);
}

Trazado Trazar(const QString &llamadas, const QStringList &orden)
{
    Trazado t;
    QTemporaryDir d;
    const QString traza = d.filePath("traza.txt");
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("ASAN_OPTIONS", entorno.value("ASAN_OPTIONS") + ":detect_leaks=0");
    p.setProcessEnvironment(entorno);
    // With -o the trace goes to its own file, so stderr holds what the traced program wrote.
    p.start("strace", QStringList{"-f", "-qq", "-e", "trace=" + llamadas, "-o", traza} + orden);
    if (!p.waitForFinished(60000))
        return t;
    t.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    t.salida = p.readAllStandardOutput();
    t.errores = p.readAllStandardError();
    t.traza = Leer(traza);
    return t;
}

qsizetype Trazado::veces(const QString &fichero) const
{
    // strace prints paths in double quotes. Matching both quotes keeps /a/b from counting a line
    // that names /a/bc.
    const QByteArray citado = '"' + QFile::encodeName(fichero) + '"';
    const QList<QByteArray> lineas = traza.split('\n');
    return std::count_if(lineas.begin(), lineas.end(), [&](const QByteArray &l) { return l.contains(citado); });
}

int Herramienta(const QString &carpeta, const QString &programa, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(programa, args);
    if (!p.waitForStarted())
        return -1;
    p.waitForFinished(120000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

QString Zip_con_hueco(const QString &archivo, bool grande)
{
    QByteArray bmp;
    QBuffer b(&bmp);
    b.open(QIODevice::WriteOnly);
    Bmp(30, 20, Qt::green).save(&b, "BMP");
    // Stored entries reach Hueco.write as the very object given, so the test by identity finds the
    // block of zeros and seeks over it. 256 blocks of 16 MiB make 4 GiB, which needs force_zip64.
    // The directory written by close comes after the hole and fixes the file's length.
    const QByteArray programa =
        "import sys, zipfile\n"
        "CEROS = bytes(16 << 20)\n"
        "class Hueco:\n"
        "    def __init__(s, f): s.f = f\n"
        "    def write(s, b):\n"
        "        if b is CEROS:\n"
        "            s.f.seek(len(b), 1)\n"
        "            return len(b)\n"
        "        return s.f.write(b)\n"
        "    def __getattr__(s, n): return getattr(s.f, n)\n"
        "with open(sys.argv[1], 'wb') as f:\n"
        "    z = zipfile.ZipFile(Hueco(f), 'w', zipfile.ZIP_STORED)\n"
        "    z.writestr('s/s.skin', 'LOGO=a.bmp\\r\\nHOME=a.bmp\\r\\n')\n"
        "    z.writestr('s/a.bmp', bytes.fromhex('"
        + bmp.toHex()
        + "'))\n"
          "    if sys.argv[2] == '1':\n"
          "        with z.open('s/grande.dat', 'w', force_zip64=True) as g:\n"
          "            for i in range(256): g.write(CEROS)\n"
          "    z.close()\n";
    return Herramienta(QDir::tempPath(), "python3", {"-c", QString::fromUtf8(programa), archivo, grande ? "1" : "0"}) == 0
        ? archivo
        : QString();
}

long Pico_desde_la_ultima_vez()
{
    long pico = 0;
    QFile estado(QStringLiteral("/proc/self/status"));
    // The peak is read before the reset below, which would lose it. From a line such as "VmHWM:
    // 5124 kB" the number 5124 is kept.
    if (estado.open(QIODevice::ReadOnly))
        for (const QByteArray &l : estado.readAll().split('\n'))
            if (l.startsWith("VmHWM:"))
                pico = l.mid(6).trimmed().split(' ').value(0).toLong();
    // "5" starts the peak over from what is resident now.
    QFile borrar(QStringLiteral("/proc/self/clear_refs"));
    if (!borrar.open(QIODevice::WriteOnly) || borrar.write("5") != 1)
        return 0;
    return pico;
}
