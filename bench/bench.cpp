// Speed goals as ratios against baselines measured in the same run, by
// pairs: each goal's work A and its baseline B run alternately, many short
// pairs (a few milliseconds a side in this process, one run a side for a
// process), and the goal is the median of the per-pair ratios A/B, so a slow
// spell of this shared machine lands inside one pair, on both sides.
// Prints "RATIO name median goal IQR q1-q3" lines after the usual table.
#include "Trabajo_con_paths.h"
#include "busqueda.h"
#include "carga.h"
#include "diferencia.h"
#include "disposicion.h"
#include "ficheros.h"
#include "galeria.h"
#include "salida_png.h"
#include "hoja_de_contactos.h"
#include "lineas.h"
#include "presentacion/composicion.h"
#include "presentacion/fuentes.h"
#include "proceso.h"
#include "skin/lector_skin.h"
#include "skin/preparacion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QFile>
#include "Control_por_nombre.h"
#include "como_usuario.h"
#include "Dialogos.h"
#include "Form1.h"
#include "vigilancia.h"
#include "editor_lsp.h"
#include "servidor_lsp.h"
#include "origen.h"
#include "skin/revision.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <QDirIterator>
#include "Vista_previa.h"
#include <fcntl.h>
#include <spng.h>
#include <unistd.h>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QDir>
#include <QColor>
#include <sys/resource.h>
#include <QImage>
#include <QImageReader>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QUrl>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

using namespace zarvel;

namespace {

QString raiz;  // the source tree
QString skin_completa() { return raiz + QStringLiteral("/examples/skins/full/full.skin"); }
QDir *temporal = nullptr;  // shared by the process of each pair
const QDateTime momento(QDate(2004, 3, 7), QTime(9, 5));

struct Refresco {
    Modelo_skin m;
    Opciones o = Opciones_de_diseno();
    Escena e = Escena_inicial();
    // What the window's refresh does: the one load sequence, then the
    // composition, each load starting from the previous one's state.
    Carga Leer(const QString &ruta)
    {
        Carga c = Cargar_presentacion(ruta, m, o, e);
        m = c.modelo;
        e = c.escena;
        return c;
    }
    void Completo(const QString &ruta)
    {
        Carga c = Leer(ruta);
        Componer_carga(c, momento);
        e = c.escena;
    }
};

// Every bitmap the refresh of a skin loads, as often as it loads it: each
// image entry of the file once (the full skin gives every image, so the
// preparation reloads nothing).
QStringList Bitmaps_de(const QString &ruta)
{
    QStringList r;
    const QByteArray bytes = Leer_fichero(ruta).valor_o({});
    Leer_lineas(bytes, [&](const Campo &clave, const Campo &valor, int) {
        for (int i = 0; i < NUM_CLAVES_IMAGEN; ++i)
            if (clave.es(QLatin1String(Nombre_clave_imagen(static_cast<Clave_imagen>(i)))))
                r << Resolver_ruta(Carpeta_de_path(ruta), valor.texto());
        return true;
    });
    return r;
}

// One pair's side: runs the work once and returns its time in seconds
// (a side may leave out its own set-up).
using Lado = std::function<double()>;

// Work in this process is timed by this thread's CPU clock: a spell in
// which the machine's other tenants take the core away costs it nothing.
double Segundos_de_hilo()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
double Medir(const std::function<void()> &trabajo)
{
    const double antes = Segundos_de_hilo();
    trabajo();
    return Segundos_de_hilo() - antes;
}
Lado Cronometrado(std::function<void()> trabajo)
{
    return [trabajo = std::move(trabajo)] { return Medir(trabajo); };
}
// A process is timed by the wall clock: its work is in another process.
Lado Cronometrado_proceso(std::function<void()> trabajo)
{
    return [trabajo = std::move(trabajo)] {
        QElapsedTimer t;
        t.start();
        trabajo();
        return t.nsecsElapsed() / 1e9;
    };
}

struct Resultado_par {
    double mediana = 0, q1 = 0, q3 = 0, meta = 0;
};
std::map<std::string, Resultado_par> resultados;
std::vector<std::string> orden_de_resultados;

double Cuantil(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double pos = q * double(v.size() - 1);
    const size_t i = size_t(pos);
    const double f = pos - double(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

// Each side runs enough times to last about this long, so timer and
// scheduling noise is small beside the work.
constexpr double LADO_S = 0.002;

// How a pair's sides start. A side must not start on what the other left:
// the small read ran much faster after itself than after the large one, and
// alternating the order split the pairs between the two (figures in
// ARCHITECTURE.md).
enum class Arranque {
    caliente,  // one untimed run first: work measured as a repeated refresh meets it
    frio,  // the caches emptied first: sizes compared as the work alone scales
    proceso,  // a process of its own each time
};

void Enfriar_caches()
{
    // More than the last-level cache, written and read once.
    static std::vector<char> basura(64 << 20);
    for (size_t i = 0; i < basura.size(); i += 64)
        basura[i] = static_cast<char>(basura[i] + 1);
    benchmark::DoNotOptimize(basura.data());
}

// A side's runs for one pair: its mean time over n runs.
double Lado_de_par(const Lado &lado, int n, Arranque arranque)
{
    if (arranque == Arranque::caliente)
        lado();
    double total = 0;
    for (int i = 0; i < n; ++i) {
        if (arranque == Arranque::frio)
            Enfriar_caches();
        total += lado();
    }
    return total / n;
}

void Par(benchmark::State &st, const std::string &nombre, double meta, const Lado &a, const Lado &b, Arranque arranque)
{
    const bool proceso = arranque == Arranque::proceso;
    // Warm both, then size the sides.
    const double ta0 = a(), tb0 = b();
    const int na = proceso ? 1 : std::max(1, int(LADO_S / std::max(ta0, 1e-9)));
    const int nb = proceso ? 1 : std::max(1, int(LADO_S / std::max(tb0, 1e-9)));
    std::vector<double> cocientes;
    bool a_primero = true;
    for (auto _ : st) {
        double ta, tb;
        if (a_primero) {
            ta = Lado_de_par(a, na, arranque);
            tb = Lado_de_par(b, nb, arranque);
        } else {
            tb = Lado_de_par(b, nb, arranque);
            ta = Lado_de_par(a, na, arranque);
        }
        // The order swaps, so neither side always runs on a warmer cache;
        // sizes compared cold keep one order: each side always follows the other.
        a_primero = arranque == Arranque::frio ? true : !a_primero;
        cocientes.push_back(ta / tb);
        st.SetIterationTime(ta * na + tb * nb);
    }
    Resultado_par r{Cuantil(cocientes, 0.5), Cuantil(cocientes, 0.25), Cuantil(cocientes, 0.75), meta};
    st.counters["ratio"] = r.mediana;
    st.counters["iqr"] = r.q3 - r.q1;
    if (!resultados.count(nombre))
        orden_de_resultados.push_back(nombre);
    resultados[nombre] = r;
}

std::vector<std::string> registrados;  // in order

void Registrar_par(const std::string &nombre, double meta, Lado a, Lado b, int pares,
                   Arranque arranque = Arranque::caliente)
{
    registrados.push_back(nombre);
    benchmark::RegisterBenchmark(nombre.c_str(), [=](benchmark::State &st) { Par(st, nombre, meta, a, b, arranque); })
        ->UseManualTime()
        ->Iterations(pares)
        ->Unit(benchmark::kMillisecond);
}

// Decoding alone, with the settings the load uses: the reader gets the file's
// suffix as its format hint and the picture ends as RGB32.
QImage Decodificar(const QString &ruta)
{
    QImageReader lector(ruta, QFileInfo(ruta).suffix().toLower().toLatin1());
    QImage img;
    lector.read(&img);
    return img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
}

QImage Decodificar_todas(const QStringList &bmps)
{
    QImage ultima;
    for (const QString &b : bmps)
        ultima = Decodificar(b);
    return ultima;
}

// The junk skin: fixed bytes, this block repeated up to the size.
QString Skin_grande(int megas)
{
    const QString ruta = temporal->filePath(QStringLiteral("grande%1.skin").arg(megas));
    if (QFile::exists(ruta))
        return ruta;
    const QByteArray bloque = "this line has no equals sign\r\nUNKNOWNKEY=some value here\r\n# a comment\r\n"
                              "   \r\nTITLEFONT=Tahoma,9,FFFFFF,T\r\nBGMODE=SOLID\r\n";
    QByteArray todo;
    todo.reserve(megas * (1 << 20) + bloque.size());
    while (todo.size() < megas * (1 << 20))
        todo += bloque;
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(todo);
    return ruta;
}

double Leer_skin(const QString &ruta)
{
    Refresco r;
    return Medir([&] { benchmark::DoNotOptimize(r.Leer(ruta).diagnostico.lineas.size()); });
}

// The PNG of a contact sheet: libpng as we set it beside QImageWriter.
// A card's PNG through libspng, set as Png_de sets its writer: RGB, no row
// filter, the fastest level; only for its pair.
QByteArray Png_de_spng(const QImage &imagen)
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB888);
    QByteArray filas;
    for (int y = 0; y < img.height(); ++y)
        filas.append(reinterpret_cast<const char *>(img.constScanLine(y)), img.width() * 3);
    spng_ctx *ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(img.width());
    ihdr.height = uint32_t(img.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &ihdr);
    QByteArray png;
    if (spng_encode_image(ctx, filas.constData(), size_t(filas.size()), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        size_t n = 0;
        int error = 0;
        void *datos = spng_get_png_buffer(ctx, &n, &error);
        png = QByteArray(static_cast<const char *>(datos), qsizetype(n));
        free(datos);
    }
    spng_ctx_free(ctx);
    return png;
}

// The full example's screen, drawn once: the picture the PNG pairs encode.
const QImage &Pantalla_de_prueba()
{
    static const QImage pantalla =
        Cargar_y_componer(skin_completa(), Opciones_de_diseno(), Escena_inicial(), {}, momento).escena.Renderizar_pantalla(1);
    return pantalla;
}

QImage Hoja_de_prueba()
{
    Refresco r;
    Carga c = r.Leer(skin_completa());
    return Hoja_de_contactos(c, momento, 1);
}

QByteArray Png_de_qt(const QImage &img)
{
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

// The battery step of a preparation on a big bitmap, against decoding it.
QString Bateria_grande()
{
    const QString ruta = temporal->filePath(QStringLiteral("bateria.bmp"));
    if (QFile::exists(ruta))
        return ruta;
    QImage img(2000, 1600, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *fila = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            // Battery and memory markers on two fifths of the pixels, the rest plain.
            fila[x] = (x + y) % 5 == 0 ? qRgb(255, 240 + (x % 10), 255)
                : (x + y) % 5 == 1     ? qRgb(255, 255, 240 + (y % 10))
                                       : qRgb(x & 0xFF, y & 0xFF, 90);
    }
    img.save(ruta, "BMP");
    return ruta;
}

QString Valor_de_puntos(int n)
{
    QString valor;
    for (int i = 0; i < n; ++i)
        valor += QStringLiteral("..\\");
    return valor + QStringLiteral("Logo.BMP");
}

// The window's two ways to load: the refresh button, and what the settled
// watcher's timeout runs (an automatic reload: a fresh read, applied, the
// ticks and states put back, the watch fed again).
// Nothing may wait for a click here: a box or a dialog answers at once.
struct Dialogos_mudos : Dialogos {
    void mostrar_error(QWidget *, const QString &) override {}
    std::optional<Eleccion> abrir_fichero(QWidget *, const QString &, const QVector<Filtro> &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> guardar_fichero(QWidget *, const QString &, const Filtro &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> elegir_de_lista(QWidget *, const QString &, const QString &, const QStringList &) override
    {
        return std::nullopt;
    }
    std::optional<QString> elegir_carpeta(QWidget *, const QString &, const QString &) override { return std::nullopt; }
    bool preguntar(QWidget *, const QString &, const QString &) override { return false; }
};

struct Ventana_de_prueba {
    QTemporaryDir programa;
    Dialogos_mudos dialogos;
    std::unique_ptr<Form1> f;
    explicit Ventana_de_prueba(const QString &skin = skin_completa())
    {
        f = std::make_unique<Form1>(programa.path(), &dialogos, [] { return momento; });
        Refrescar(*f, skin);
    }
};

// Made by the first pair that needs them, closed once the pairs are done:
// their clocks must not tick through the idle measurement.
std::unique_ptr<Ventana_de_prueba> ventanas[2];

void Proceso(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
}

QStringList Args_render()
{
    return {skin_completa(), QStringLiteral("-o"), temporal->filePath(QStringLiteral("r.png")), QStringLiteral("--at"),
            QStringLiteral("2004-03-07T09:05")};
}
// A deflated zip of the full example skin, made by zip as a user makes one;
// empty where zip is missing.
QString Paquete_completo()
{
    static const QString ruta = [] {
        const QString r = temporal->filePath(QStringLiteral("full.zip"));
        QProcess p;
        p.setWorkingDirectory(raiz + QStringLiteral("/examples/skins"));
        p.start(QStringLiteral("zip"), {QStringLiteral("-qr"), r, QStringLiteral("full")});
        return p.waitForFinished() && p.exitCode() == 0 ? r : QString();
    }();
    return ruta;
}

// The least a package load adds: every entry of the archive unpacked once.
void Leer_entradas(const QByteArray &archivo)
{
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    archive_read_open_filename(a, archivo.constData(), 64 << 10);
    archive_entry *e = nullptr;
    static char bloque[64 << 10];
    while (archive_read_next_header(a, &e) == ARCHIVE_OK)
        while (archive_read_data(a, bloque, sizeof bloque) > 0)
            benchmark::DoNotOptimize(bloque[0]);
    archive_read_free(a);
}

// The bitmaps of a skin as the examples draw them: key, name as the skin
// writes it (Windows case and separators), size. A skin of the collection
// names the first 10 to 14 of them.
struct Mapa_de_coleccion {
    const char *clave, *nombre;
    int ancho, alto;
};
constexpr Mapa_de_coleccion MAPAS_DE_COLECCION[] = {
    {"TASKBAR", "Bar\\Taskbar.BMP", 240, 26},       {"LOGO", "Icons\\Start.BMP", 22, 22},
    {"CLOSE", "Icons\\Close.bmp", 19, 17},          {"OK", "Icons\\Ok.bmp", 19, 17},
    {"HOME", "Icons\\Home.bmp", 18, 17},            {"MENU", "Icons\\Menu.bmp", 16, 17},
    {"VOLUMEON", "Status\\VolumeOn.bmp", 16, 17},   {"VOLUMEOFF", "Status\\VolumeOff.bmp", 16, 17},
    {"NOTIFICATION", "Status\\Notify.bmp", 17, 17}, {"CONNECTED", "Status\\Connected.bmp", 17, 17},
    {"TAPHOLDCLOSE", "Icons\\CloseDown.bmp", 19, 17}, {"TAPHOLDOK", "Icons\\OkDown.bmp", 19, 17},
    {"DISCONNECTED", "Status\\Disconnected.bmp", 17, 17}, {"MENUBAR", "Bar\\MenuBar.bmp", 240, 26},
};

// n skins of their own colours, each in a folder with 10 to 14 24-bit
// bitmaps of the examples' sizes, stored in lower case as an unpacked
// Windows skin often is: a collection as --gallery meets one. Made once.
QString Coleccion(int n)
{
    const QString carpeta = temporal->filePath(QStringLiteral("coleccion%1").arg(n));
    if (QFileInfo::exists(carpeta))
        return carpeta;
    for (int i = 0; i < n; ++i) {
        const QString d = carpeta + QStringLiteral("/k%1").arg(i, 4, 10, QLatin1Char('0'));
        for (const char *sub : {"/bar", "/icons", "/status"})
            QDir().mkpath(d + QLatin1String(sub));
        const QColor color = QColor::fromHsv((i * 37) % 360, 200, 220);
        QByteArray texto = QStringLiteral("BGMODE=GRADIENT\r\nLEFTGRAD=%1\r\nRIGHTGRAD=102040\r\n"
                                          "TITLEFONT=Tahoma,9,FFFFFF,T\r\n")
                               .arg(color.name().mid(1).toUpper())
                               .toUtf8();
        const int mapas = 10 + i % 5;
        for (int m = 0; m < mapas; ++m) {
            const Mapa_de_coleccion &c = MAPAS_DE_COLECCION[m];
            QImage img(c.ancho, c.alto, QImage::Format_RGB888);
            img.fill(color.darker(100 + 10 * m));
            img.setPixel(0, c.alto - 1, qRgb(255, 0, 255));
            img.save(d + QLatin1Char('/') + QString::fromLatin1(c.nombre).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower(),
                     "BMP");
            texto += QByteArray(c.clave) + '=' + c.nombre + "\r\n";
        }
        QFile f(d + QStringLiteral("/k%1.skin").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(texto);
    }
    return carpeta;
}

// The collection a review pair runs on: n skins drawn once into a
// baseline gallery, then one in twenty recoloured; made at its first use.
struct Revision {
    QString linea_base;
    QVector<Hallada> skins;
    Ajustes_de_galeria ajustes;
};
int Hilos_de_galeria();
const Revision &Revision_de_coleccion(int n)
{
    static std::map<int, Revision> hechas;
    if (const auto it = hechas.find(n); it != hechas.end())
        return it->second;
    Revision v;
    const QString carpeta = temporal->filePath(QStringLiteral("revision%1").arg(n));
    v.linea_base = temporal->filePath(QStringLiteral("revision%1_base").arg(n));
    const bool hecha = QFileInfo::exists(v.linea_base + QStringLiteral("/gallery.json"));  // by an earlier pair's process
    if (!hecha) {
        QDir().mkpath(carpeta);
        Proceso(QStringLiteral("cp"), {QStringLiteral("-r"), Coleccion(n) + QStringLiteral("/."), carpeta});
        Proceso(QStringLiteral(ZARVEL_RENDER), {QStringLiteral("--gallery"), v.linea_base, QStringLiteral("-j"),
                                                QString::number(Hilos_de_galeria()), QStringLiteral("--at"),
                                                QStringLiteral("2004-03-07T09:05"), carpeta});
    }
    for (int i = 0; i < n && !hecha; i += 20) {
        const QString skin = carpeta + QStringLiteral("/k%1/k%2.skin").arg(i, 4, 10, QLatin1Char('0')).arg(i);
        QFile f(skin);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        f.close();
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes.replace("TITLEFONT=Tahoma,9,FFFFFF", "TITLEFONT=Tahoma,9,FFE0A0"));
    }
    const QStringList halladas = Buscar_skins(carpeta).valor_o({});
    for (const QString &h : std::as_const(halladas))
        v.skins.append({h, QStringLiteral("revision"), QStringLiteral("revision") + h.mid(carpeta.size()), carpeta,
                        QStringLiteral("revision")});
    v.ajustes.ahora = momento;
    v.ajustes.opciones_de_dibujo = {{QStringLiteral("at"), momento.toString(Qt::ISODate)},
                                    {QStringLiteral("scale"), QStringLiteral("1")}};
    return hechas.emplace(n, std::move(v)).first->second;
}

// The processors a gallery is measured on: at most eight.
int Hilos_de_galeria() { return std::min(8, QThread::idealThreadCount()); }

QStringList Args_galeria(int n, int hilos)
{
    return {QStringLiteral("--gallery"),
            temporal->filePath(QStringLiteral("galeria%1_%2").arg(n).arg(hilos)),
            QStringLiteral("-j"),
            QString::number(hilos),
            QStringLiteral("--at"),
            QStringLiteral("2004-03-07T09:05"),
            Coleccion(n)};
}

// The collection of n as one zip, made by zip from inside its folder, as a
// curator packs one; empty where zip is missing.
QString Coleccion_en_zip(int n)
{
    const QString r = temporal->filePath(QStringLiteral("coleccion%1.zip").arg(n));
    if (QFileInfo::exists(r))
        return r;
    QProcess p;
    p.setWorkingDirectory(Coleccion(n));
    p.start(QStringLiteral("zip"), {QStringLiteral("-qr"), r, QStringLiteral(".")});
    return p.waitForFinished(60000) && p.exitCode() == 0 ? r : QString();
}

// The same skins one process each, as a script without --gallery does:
// xargs -P P zarvel-render SKIN -o OUT, the pictures in a folder of their own.
QStringList Args_xargs(int n, int hilos)
{
    const QString lista = temporal->filePath(QStringLiteral("lista%1").arg(n));
    if (!QFileInfo::exists(lista)) {
        const QString salida = temporal->filePath(QStringLiteral("xargs%1").arg(n));
        QDir().mkpath(salida);
        QByteArray texto;
        for (int i = 0; i < n; ++i)
            texto +=
                QFile::encodeName(Coleccion(n) + QStringLiteral("/k%1/k%2.skin").arg(i, 4, 10, QLatin1Char('0')).arg(i))
                + "\n-o\n" + QFile::encodeName(salida + QStringLiteral("/%1.png").arg(i)) + "\n--at=2004-03-07T09:05\n";
        QFile f(lista);
        f.open(QIODevice::WriteOnly);
        f.write(texto);
    }
    return {QStringLiteral("-P"),         QString::number(hilos), QStringLiteral("-n"), QStringLiteral("4"),
            QStringLiteral("-d"),         QStringLiteral("\n"),   QStringLiteral("-a"), lista,
            QStringLiteral(ZARVEL_RENDER)};
}

// Every card of the collection of 200 made and encoded (no search, no
// writes) on a pool of hilos threads: the wall time, in seconds. The pool
// is new, as a gallery's is, or kept from the last call, its threads having
// drawn before.
double Fichas_en(int hilos, bool hilos_nuevos)
{
    static const QStringList skins = [] {
        QStringList r;
        for (int i = 0; i < 200; ++i)
            r << Coleccion(200) + QStringLiteral("/k%1/k%2.skin").arg(i, 4, 10, QLatin1Char('0')).arg(i);
        return r;
    }();
    static std::map<int, std::unique_ptr<QThreadPool>> guardadas;
    Ajustes_de_galeria a;
    a.ahora = momento;
    const Escena base = Escena_inicial();
    QElapsedTimer t;
    t.start();
    QThreadPool nueva;
    QThreadPool *hilera = &nueva;
    if (!hilos_nuevos) {
        std::unique_ptr<QThreadPool> &guardada = guardadas[hilos];
        if (!guardada) {
            guardada = std::make_unique<QThreadPool>();
            guardada->setExpiryTimeout(-1);
        }
        hilera = guardada.get();
    }
    hilera->setMaxThreadCount(hilos);
    QtConcurrent::blockingMap(hilera, skins, [&](const QString &s) {
        benchmark::DoNotOptimize(Png_de(Hacer_ficha(s, a, base).pantalla).size());
    });
    return t.nsecsElapsed() / 1e9;
}

QStringList Args_png_texto()
{
    return {raiz + QStringLiteral("/examples/skins/full/icons/start.bmp"), temporal->filePath(QStringLiteral("m.png"))};
}

QString Copia_de_full();
// Figures in milliseconds of a pair's side, printed with its ratio: the
// median and its goal.
std::map<std::string, std::pair<std::vector<double>, double>> milisegundos;

// The 40-line skin an author edits (the full example and comments), its
// title colour the v-th of many; and where that colour is.
QString Cuarenta_lineas(int v)
{
    QString t = QString::fromUtf8(Leer_fichero(skin_completa()).valor_o({}));
    t.replace(QStringLiteral("TITLEFONT=Tahoma,9,FFFFFF"),
              QStringLiteral("TITLEFONT=Tahoma,9,%1").arg(0x102030 + v * 0x050301 % 0xEFCFDF, 6, 16, QLatin1Char('0')));
    while (t.count(QLatin1Char('\n')) < 40)
        t += QStringLiteral("# a note of the author's\r\n");
    return t;
}
constexpr int COLOR_DESDE = 19, COLOR_HASTA = 25;  // in "TITLEFONT=Tahoma,9,RRGGBB"
// The line of that colour, from 0, and the colour of the v-th text.
int Linea_del_titulo()
{
    const QString t = Cuarenta_lineas(0);
    return int(t.left(t.indexOf(QStringLiteral("TITLEFONT"))).count(QLatin1Char('\n')));
}
QString Color_del_titulo(int v)
{
    const QString t = Cuarenta_lineas(v);
    return t.mid(t.indexOf(QStringLiteral("TITLEFONT")) + COLOR_DESDE, COLOR_HASTA - COLOR_DESDE);
}

void Registrar_pares_de_editor()
{
    // A change in the editor to its diagnostics published, against the
    // check of the same text in this process, as --check makes it and
    // prints it.
    Registrar_par(
        "diagnosticos_lsp_vs_revision", 1.2,
        [] {
            static const QString carpeta = Carpeta_de_path(Copia_de_full());
            static Editor_lsp editor(QStringLiteral(ZARVEL_PREVIEW), carpeta + QStringLiteral("/cuarenta.skin"),
                                     Cuarenta_lineas(0));
            static const int linea = Linea_del_titulo();
            static int v = 0;
            const double s = editor.Cambiar(linea, COLOR_DESDE, COLOR_HASTA, Color_del_titulo(++v));
            auto &[ms, meta] = milisegundos["diagnosticos_lsp_ms"];
            ms.push_back(s * 1000);
            meta = 5;
            return s;
        },
        [] {
            static const QString skin = Carpeta_de_path(Copia_de_full()) + QStringLiteral("/cuarenta_b.skin");
            static int v = 0;
            // The same text as the server's buffer, held the same way: the
            // pair compares the protocol's cost, not a save's.
            Superponer(skin, Cuarenta_lineas(++v).toUtf8());
            QElapsedTimer t;
            t.start();
            const Carga c = Cargar_y_componer(skin, Opciones_de_diseno(), Escena_inicial(), {}, momento);
            qsizetype bytes = 0;
            for (const Problema &p : Revisar_skin(c.diagnostico).problemas)
                bytes += Linea_de_revision_en_bytes(skin, p).size();
            benchmark::DoNotOptimize(bytes);
            return t.nsecsElapsed() / 1e9;
        },
        401);
}

void Registrar_todo()
{
    Registrar_pares_de_editor();
    // Made once, shared by the pairs that need them.
    static Refresco refresco, otro;
    static const QStringList bmps = Bitmaps_de(skin_completa());
    static Carga compuesta = [] {
        Carga c = otro.Leer(skin_completa());
        Componer_carga(c, momento);
        return c;
    }();
    Registrar_par("refresco_vs_decodificar", 1.3, Cronometrado([] { refresco.Completo(skin_completa()); }),
                  Cronometrado([] { benchmark::DoNotOptimize(Decodificar_todas(bmps).constBits()); }), 401);
    Registrar_par("recomposicion_vs_refresco", 0.1, Cronometrado([] {
                      compuesta.opciones.marcar(Opcion::opc_home, !compuesta.opciones.marcada(Opcion::opc_home));
                      benchmark::DoNotOptimize(
                          Componer_pantalla(compuesta.escena, compuesta.modelo, compuesta.opciones, momento));
                  }),
                  Cronometrado([] { refresco.Completo(skin_completa()); }), 401);
    // Not a goal: what keeping folder listings between loads saves a refresh.
    Registrar_par("refresco_con_listados_vs_sin", 1, Cronometrado([] { refresco.Completo(skin_completa()); }),
                  Cronometrado([] {
                      Olvidar_listados_guardados();
                      refresco.Completo(skin_completa());
                  }),
                  401);
    Registrar_par(
        "leer_skin_10MB_vs_1MB", 12, [] { return Leer_skin(Skin_grande(10)); },
        [] { return Leer_skin(Skin_grande(1)); }, 61, Arranque::frio);
    Registrar_par(
        "bateria_2000x1600_vs_decodificar", 1.5,
        [] {
            static const QImage decodificada = Decodificar(Bateria_grande());
            Modelo_skin m;
            m.imagen(Clave_imagen::BATTERY_MEMORY) = decodificada.copy();  // as freshly loaded: not shared
            return Medir([&] {
                Colorear_bateria(m);
                benchmark::DoNotOptimize(m.imagen(Clave_imagen::BATTERY_MEMORY).constBits());
            });
        },
        Cronometrado([] { benchmark::DoNotOptimize(Decodificar(Bateria_grande()).constBits()); }), 61);
    Registrar_par("resolver_puntos_100k_vs_10k", 12, Cronometrado([] {
                      static const QString valor = Valor_de_puntos(100000);
                      Origen_de_ficheros origen;
                      benchmark::DoNotOptimize(Resolver_ruta(Carpeta_de_path(skin_completa()), valor, &origen));
                  }),
                  Cronometrado([] {
                      static const QString valor = Valor_de_puntos(10000);
                      Origen_de_ficheros origen;
                      benchmark::DoNotOptimize(Resolver_ruta(Carpeta_de_path(skin_completa()), valor, &origen));
                  }),
                  61);
    // Not a goal: why the PNG goes through libpng set as we set it, not QImageWriter.
    Registrar_par("png_hoja_libpng_vs_qt", 1, Cronometrado([] {
                      static const QImage hoja = Hoja_de_prueba();
                      benchmark::DoNotOptimize(Png_de(hoja).size());
                  }),
                  Cronometrado([] {
                      static const QImage hoja = Hoja_de_prueba();
                      benchmark::DoNotOptimize(Png_de_qt(hoja).size());
                  }),
                  101);
    // Why a card's PNG is deflated by libdeflate in one call: against
    // libpng with zlib at the same level and filter.
    Registrar_par("png_libdeflate_vs_libpng", 1, Cronometrado([] {
                      benchmark::DoNotOptimize(Png_de(Pantalla_de_prueba()).size());
                  }),
                  Cronometrado([] {
                      benchmark::DoNotOptimize(Png_de_libpng(Pantalla_de_prueba()).size());
                  }),
                  401);
    Registrar_par("png_libdeflate_vs_libspng", 1, Cronometrado([] {
                      benchmark::DoNotOptimize(Png_de(Pantalla_de_prueba()).size());
                  }),
                  Cronometrado([] {
                      benchmark::DoNotOptimize(Png_de_spng(Pantalla_de_prueba()).size());
                  }),
                  401);
    Registrar_par("png_compresor_por_hilo_vs_por_ficha", 1, Cronometrado([] {
                      benchmark::DoNotOptimize(Png_de(Pantalla_de_prueba()).size());
                  }),
                  Cronometrado([] {
                      benchmark::DoNotOptimize(Png_de_con_compresor_propio(Pantalla_de_prueba()).size());
                  }),
                  401);
    if (!Paquete_completo().isEmpty()) {
        static const QString dentro = Paquete_completo() + QStringLiteral("/full/full.skin");
        static const QByteArray archivo = QFile::encodeName(Paquete_completo());
        Registrar_par("paquete_vs_carpeta", 1.2, Cronometrado([] { refresco.Completo(dentro); }), Cronometrado([] {
                          refresco.Completo(skin_completa());
                          Leer_entradas(archivo);
                      }),
                      401);
    }
    Registrar_par("recarga_vs_refresco", 1.2, Cronometrado([] {
                      if (!ventanas[0])
                          ventanas[0] = std::make_unique<Ventana_de_prueba>();
                      // What the watcher's settled change calls.
                      QMetaObject::invokeMethod(ventanas[0]->f.get(), "Recarga_automatica");
                  }),
                  Cronometrado([] {
                      if (!ventanas[1])
                          ventanas[1] = std::make_unique<Ventana_de_prueba>();
                      // The refresh itself, as the button's click calls it.
                      QMetaObject::invokeMethod(ventanas[1]->f.get(), "Actualizar_presentacion");
                  }),
                  401);
    // A diff of two loaded skins against what it cannot skip: composing and
    // drawing both; the comparison itself should cost little more. B is the
    // full example with its title recoloured, a review's usual change.
    static const QString skin_tira = skin_completa();
    static const std::array<Carga, 2> dos = [] {
        std::array<Carga, 2> c;
        c[0] = Cargar_presentacion(skin_completa(), Modelo_skin(), Opciones_de_diseno(), Escena_inicial());
        c[1] = c[0];
        c[1].modelo.fuente_titulo.color = Color_skin(0xF0FFE0A0);
        return c;
    }();
    Registrar_par("diferencia_vs_dos_renders", 1.15, Cronometrado([] {
                      Carga a = dos[0], b = dos[1];
                      Componer_carga(a, momento);
                      Componer_carga(b, momento);
                      const QImage x = a.escena.Renderizar_pantalla(1), y = b.escena.Renderizar_pantalla(1);
                      benchmark::DoNotOptimize(Diferenciar(a, skin_completa(), x, b, skin_tira, y).pixeles);
                  }),
                  Cronometrado([] {
                      Carga a = dos[0], b = dos[1];
                      Componer_carga(a, momento);
                      Componer_carga(b, momento);
                      const QImage x = a.escena.Renderizar_pantalla(1), y = b.escena.Renderizar_pantalla(1);
                      benchmark::DoNotOptimize(x.constBits());
                      benchmark::DoNotOptimize(y.constBits());
                  }),
                  401);
    // A gallery card's layout written directly against Qt's writer over the
    // layout object: what Disposicion_indentada stands on (no goal).
    Registrar_par("disposicion_en_texto_vs_qjson", 1, Cronometrado([] {
                      benchmark::DoNotOptimize(Disposicion_indentada(compuesta, 8).size());
                  }),
                  Cronometrado([] {
                      benchmark::DoNotOptimize(
                          QJsonDocument(Disposicion(compuesta)).toJson(QJsonDocument::Indented).size());
                  }),
                  401);
    Registrar_par("render_vs_png_texto", 1.15,
                  Cronometrado_proceso([] { Proceso(QStringLiteral(ZARVEL_RENDER), Args_render()); }),
                  Cronometrado_proceso([] { Proceso(QStringLiteral(ZARVEL_PNG_TEXTO), Args_png_texto()); }), 61,
                  Arranque::proceso);
    // Collections: one process on P threads against a process a skin, and
    // against itself on one thread (a gallery's efficiency, P times the
    // one-thread time; a floor: at least 0.6) and on ten times the skins.
    const int p = Hilos_de_galeria();
    Registrar_par("galeria_vs_procesos", 0.15,
                  Cronometrado_proceso([p] { Proceso(QStringLiteral(ZARVEL_RENDER), Args_galeria(200, p)); }),
                  Cronometrado_proceso([p] { Proceso(QStringLiteral("xargs"), Args_xargs(200, p)); }), 11,
                  Arranque::proceso);
    // A search that finds no skin in a tree of 60 000 small files against a
    // plain recursive listing that looks at each: asking each file's first
    // bytes must cost little beyond the stat a listing makes anyway.
    static const QString arbol = [] {
        const QString raiz_arbol = temporal->filePath(QStringLiteral("arbol"));
        if (QFileInfo::exists(raiz_arbol))
            return raiz_arbol;  // made by an earlier pair's process
        for (int carpeta = 0; carpeta < 300; ++carpeta) {
            const QString d = raiz_arbol + QStringLiteral("/c%1/d%2").arg(carpeta / 20).arg(carpeta);
            QDir().mkpath(d);
            for (int i = 0; i < 200; ++i) {
                QFile f(d + QStringLiteral("/f%1.txt").arg(i));
                f.open(QIODevice::WriteOnly);
                f.write("not a skin, not an archive\n");
            }
        }
        return raiz_arbol;
    }();
    Registrar_par("busqueda_vs_listado", 1.5, Cronometrado_proceso([] {
                      const QStringList skins = Buscar_skins(arbol, QThread::idealThreadCount()).valor_o({});  // as a gallery searches
                      benchmark::DoNotOptimize(skins.size());
                  }),
                  Cronometrado_proceso([] {
                      qint64 total = 0;
                      for (QDirIterator it(arbol, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                          total += QFileInfo(it.next()).size();
                      benchmark::DoNotOptimize(total);
                  }),
                  11);
    // A card against its floor: read, decode, encode and write, nothing else
    // (bench/suelo.cpp), one thread each, on 1 000 loose skins.
    Registrar_par("galeria_vs_suelo", 1.5,
                  Cronometrado_proceso([] { Proceso(QStringLiteral(ZARVEL_RENDER), Args_galeria(1000, 1)); }),
                  Cronometrado_proceso([] {
                      const QString salida = temporal->filePath(QStringLiteral("suelo"));
                      QDir().mkpath(salida);
                      Proceso(QStringLiteral(ZARVEL_SUELO), {Coleccion(1000), QStringLiteral("1000"), salida});
                  }),
                  11, Arranque::proceso);
    // A review of a collection: n skins, one in twenty recoloured since
    // their baseline gallery, against the same gallery with no baseline;
    // in this process, the baseline's gallery.json read in the timed side as
    // a run reads it, 1 000 skins on one thread.
    const auto revision = [](const char *nombre, double meta, int n, int hilos, int pares) {
        Registrar_par(nombre, meta, Cronometrado_proceso([n, hilos] {
                          Linea_base base = Leer_linea_base(Revision_de_coleccion(n).linea_base).valor_o({});
                          Ajustes_de_galeria a = Revision_de_coleccion(n).ajustes;
                          a.linea_base = &base;
                          Galeria_hecha hecha;
                          (void)Escribir_galeria(temporal->filePath(QStringLiteral("revision%1_con_base").arg(n)),
                                                 Revision_de_coleccion(n).skins, a, hilos, hecha);
                          benchmark::DoNotOptimize(hecha.resumen.cambiadas);
                      }),
                      Cronometrado_proceso([n, hilos] {
                          Galeria_hecha hecha;
                          (void)Escribir_galeria(temporal->filePath(QStringLiteral("revision%1_sin_base").arg(n)),
                                                 Revision_de_coleccion(n).skins, Revision_de_coleccion(n).ajustes,
                                                 hilos, hecha);
                          benchmark::DoNotOptimize(hecha.resumen.skins);
                      }),
                      pares, Arranque::proceso);
    };
    revision("galeria_linea_base_vs_galeria", 1.3, 1000, 1, 11);
    // At 5 000 the command itself, as a curator runs it, on P threads.
    const auto revision_5000 = [p](bool con_base) {
        return Cronometrado_proceso([p, con_base] {
            QStringList args{QStringLiteral("--gallery"),
                             temporal->filePath(QStringLiteral("revision5000_%1").arg(con_base)),
                             QStringLiteral("-j"),
                             QString::number(p),
                             QStringLiteral("--at"),
                             QStringLiteral("2004-03-07T09:05"),
                             temporal->filePath(QStringLiteral("revision5000"))};
            if (con_base)
                args << QStringLiteral("--baseline") << Revision_de_coleccion(5000).linea_base;
            Proceso(QStringLiteral(ZARVEL_RENDER), args);
        });
    };
    Registrar_par("galeria_linea_base_vs_galeria_5000", 1.2, revision_5000(true), revision_5000(false), 7,
                  Arranque::proceso);
    Registrar_par(
        "galeria_eficiencia", 0.6,
        Cronometrado_proceso([] { Proceso(QStringLiteral(ZARVEL_RENDER), Args_galeria(200, 1)); }),
        [p] {
            QElapsedTimer t;
            t.start();
            Proceso(QStringLiteral(ZARVEL_RENDER), Args_galeria(200, p));
            return p * t.nsecsElapsed() / 1e9;
        },
        11, Arranque::proceso);
    // Not goals: the same ratio for the cards alone, made and encoded in this
    // process with no start-up, search or writes, on new threads as a
    // gallery's are, and on threads that have drawn before (Qt makes font
    // engines per thread, under one lock). What they give bounds what
    // galeria_eficiencia can reach here.
    Registrar_par(
        "galeria_fichas_eficiencia", 1, [] { return Fichas_en(1, true); }, [p] { return p * Fichas_en(p, true); }, 11);
    Registrar_par(
        "galeria_fichas_hilos_usados_eficiencia", 1, [] { return Fichas_en(1, false); },
        [p] { return p * Fichas_en(p, false); }, 11);
    // A collection packed in one zip against the same tree loose: the
    // package is indexed once and each entry read once for all its cards.
    // Made at its first run, not here: a thousand skins made at start would
    // change what every other pair starts on.
    if (!QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty())
        Registrar_par("galeria_paquete_vs_carpeta", 1.5, Cronometrado_proceso([p] {
                          QStringList args = Args_galeria(1000, p);
                          args.last() = Coleccion_en_zip(1000);
                          args[1] += QStringLiteral("_zip");
                          Proceso(QStringLiteral(ZARVEL_RENDER), args);
                      }),
                      Cronometrado_proceso([p] { Proceso(QStringLiteral(ZARVEL_RENDER), Args_galeria(1000, p)); }), 11,
                      Arranque::proceso);
    Registrar_par("galeria_1000_vs_100", 11,
                  Cronometrado_proceso([p] { Proceso(QStringLiteral(ZARVEL_RENDER), Args_galeria(1000, p)); }),
                  Cronometrado_proceso([p] { Proceso(QStringLiteral(ZARVEL_RENDER), Args_galeria(100, p)); }), 11,
                  Arranque::proceso);
    // The window's start, from nothing to its first frame with a skin,
    // against a bare Qt widget's to its first frame: what the window's own
    // construction costs. Its goal is a guard; the figure to hold is the
    // previous main's, measured beside it (docs/ARCHITECTURE.md).
    Registrar_par("arranque_ventana_vs_qt", 200, Cronometrado([] {
                      Ventana_de_prueba v;
                      benchmark::DoNotOptimize(v.f->grab().size());
                  }),
                  Cronometrado([] {
                      QWidget w;
                      w.setFixedSize(465, 537);
                      QLabel etiqueta(QStringLiteral("Zarvel Preview"), &w);
                      benchmark::DoNotOptimize(w.grab().size());
                  }),
                  61);
    Registrar_par("hoja_vs_render", 2.0, Cronometrado_proceso([] {
                      Proceso(QStringLiteral(ZARVEL_RENDER),
                              {skin_completa(), QStringLiteral("--sheet"), QStringLiteral("-o"),
                               temporal->filePath(QStringLiteral("h.png")), QStringLiteral("--at"),
                               QStringLiteral("2004-03-07T09:05")});
                  }),
                  Cronometrado_proceso([] { Proceso(QStringLiteral(ZARVEL_RENDER), Args_render()); }), 61,
                  Arranque::proceso);
}

// Peak resident set of a program in KiB, the median of five runs, measured
// by pico-rss so that none of this process's pages count; -1 if it fails.
long Pico_rss(const QString &programa, const QStringList &args)
{
    std::vector<long> picos;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        p.start(QStringLiteral(ZARVEL_PICO_RSS), QStringList{programa} + args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return -1;
        picos.push_back(p.readAllStandardOutput().trimmed().toLong());
    }
    std::sort(picos.begin(), picos.end());
    return picos[picos.size() / 2];
}

int segundos_en_reposo = 30;

double Segundos_de_cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The event loop left alone for a while, with the full skin watched or not:
// while nothing changes no timer or poll may run.
// Lets the event loop run for ms.
void Esperar_eventos(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

double Cpu_en_reposo(bool vigilando, int segundos)
{
    Vigilante v;
    if (vigilando) {
        Carga c = Cargar_presentacion(skin_completa(), Modelo_skin(), Opciones_de_diseno(), Escena());
        v.Vigilar(skin_completa(), Rutas_de_imagenes(c));
    }
    QEventLoop bucle;
    QTimer::singleShot(segundos * 1000, &bucle, &QEventLoop::quit);
    QElapsedTimer reloj;
    reloj.start();
    const double antes = Segundos_de_cpu();
    bucle.exec();
    return 100.0 * (Segundos_de_cpu() - antes) / (reloj.nsecsElapsed() / 1e9);
}

// A copy of the full example that the save benchmarks may write over.
QString Copia_de_full()
{
    const QString origen = raiz + QStringLiteral("/examples/skins/full");
    const QString destino = temporal->filePath(QStringLiteral("guardados/full"));
    QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString copia = destino + f.mid(origen.size());
        QDir().mkpath(QFileInfo(copia).absolutePath());
        QFile::remove(copia);
        QFile::copy(f, copia);
    }
    return destino + QStringLiteral("/full.skin");
}

// How a save is made: a new file renamed over the old one, as most editors
// save; written in place and closed; written in place by a writer that keeps
// the file open (its descriptor is returned, to close after the figure).
enum class Modo_de_guardado { renombrado, en_sitio, sin_cierre };

// The skin saved, with a title colour that changes the picture each time.
int Guardar_skin(const QString &skin, const QByteArray &original, int vez,
                 Modo_de_guardado modo = Modo_de_guardado::renombrado)
{
    QByteArray bytes = original;
    bytes += "\r\nTITLEFONT=Tahoma,9," + QByteArray::number(0x102030 + vez * 0x050301, 16).toUpper() + ",T\r\n";
    if (modo != Modo_de_guardado::renombrado) {
        const int fd = ::open(QFile::encodeName(skin).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            std::perror("write");
        if (modo == Modo_de_guardado::sin_cierre)
            return fd;
        ::close(fd);
        return -1;
    }
    QFile f(skin + QStringLiteral(".nuevo"));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(skin).constData());
    return -1;
}

void Mediana_y_p95(const char *nombre, std::vector<double> ms, double meta, double meta_p95)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("RATIO %s %.1f %.3g IQR %.1f-%.1f\n", nombre, Cuantil(ms, 0.5), meta, Cuantil(ms, 0.25),
                Cuantil(ms, 0.75));
    std::printf("RATIO %s_p95 %.1f %.3g\n", nombre, Cuantil(ms, 0.95), meta_p95);
}

constexpr int GUARDADOS = 40;

// From the end of a save to the window's new picture, a real window
// offscreen: milliseconds, one figure a save.
std::vector<double> Guardado_a_pixeles(Modo_de_guardado modo = Modo_de_guardado::renombrado)
{
    const QString skin = Copia_de_full();
    const QByteArray original = Leer_fichero(skin).valor_o({});
    Ventana_de_prueba ventana(skin);
    Form1 &f = *ventana.f;
    std::vector<double> ms;
    for (int vez = 1; vez <= GUARDADOS; ++vez) {
        const QImage antes = Vista(f)->imagen();
        const int abierto = Guardar_skin(skin, original, vez, modo);
        QElapsedTimer t;
        t.start();
        while (Vista(f)->imagen() == antes && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (abierto >= 0)
            ::close(abierto);
        Esperar_eventos(60);
    }
    return ms;
}

// From a keystroke in the editor to the preview's new pixels: the server
// in this process (its window offscreen), the editor on a thread of its
// own over pipes, as an editor drives it. Milliseconds, one a change.
std::vector<double> Tecla_a_pixeles()
{
    using Reloj = std::chrono::steady_clock;
    const QString skin = Carpeta_de_path(Copia_de_full()) + QStringLiteral("/tecleada.skin");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(temporal->filePath(QStringLiteral("config_tecla"))));  // a first start
    int hacia[2], desde[2];
    if (::pipe2(hacia, O_CLOEXEC) != 0 || ::pipe2(desde, O_CLOEXEC) != 0)
        return {};
    std::mutex cerrojo;
    std::condition_variable aviso;
    QImage ultima;
    int redibujos = 0;
    Reloj::time_point cuando;
    Ajustes_de_servidor ajustes;
    ajustes.pantalla = true;
    ajustes.carpeta_programa = QFileInfo(QStringLiteral(ZARVEL_PREVIEW)).absolutePath();  // its languages
    ajustes.tras_redibujar = [&](Form1 &f) {
        const QImage ahora = Vista(f)->imagen();
        const std::lock_guard<std::mutex> l(cerrojo);
        if (ahora != ultima) {
            ultima = ahora;
            cuando = Reloj::now();
            ++redibujos;
            aviso.notify_all();
        }
    };
    std::vector<double> ms;
    std::thread editor([&] {
        Editor_lsp e(hacia[1], desde[0], skin, Cuarenta_lineas(0));  // its end closed when done: the server ends
        const auto esperar = [&](int vistos) {
            std::unique_lock<std::mutex> l(cerrojo);
            return aviso.wait_for(l, std::chrono::seconds(5), [&] { return redibujos > vistos; });
        };
        e.Pedir(QStringLiteral("workspace/executeCommand"),
                {{QStringLiteral("command"), QStringLiteral("zarvel.preview")},
                 {QStringLiteral("arguments"), QJsonArray{QUrl::fromLocalFile(skin).toString()}}});
        // The window opens and loads in the server's loop; the first
        // change, once it has, is not timed.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const int linea = Linea_del_titulo();
        for (int v = 1; v <= GUARDADOS + 1; ++v) {
            int vistos;
            {
                const std::lock_guard<std::mutex> l(cerrojo);
                vistos = redibujos;
            }
            const Reloj::time_point antes = Reloj::now();
            e.Cambiar(linea, COLOR_DESDE, COLOR_HASTA, Color_del_titulo(v));
            if (!esperar(vistos)) {
                std::fprintf(stderr, "tecla_a_pixeles: change %d drew nothing\n", v);
                break;
            }
            const std::lock_guard<std::mutex> l(cerrojo);
            if (v > 1)
                ms.push_back(std::chrono::duration<double, std::milli>(cuando - antes).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(30));  // keystrokes, not a burst
        }
    });
    Servir_lsp(hacia[0], desde[1], ajustes);
    editor.join();
    ::close(hacia[0]);
    ::close(desde[1]);
    Quitar_superpuesto(skin);
    qputenv("XDG_CONFIG_HOME", config);
    return ms;
}

// The same for zarvel-render --watch -o: the save to the new PNG renamed in place.
std::vector<double> Guardado_a_png(Modo_de_guardado modo = Modo_de_guardado::renombrado)
{
    const QString skin = Copia_de_full();
    const QByteArray original = Leer_fichero(skin).valor_o({});
    const QString png = temporal->filePath(QStringLiteral("vigilado.png"));
    QFile::remove(png);
    QProcess p;
    p.start(QStringLiteral(ZARVEL_RENDER),
            {skin, QStringLiteral("--watch"), QStringLiteral("-o"), png, QStringLiteral("--at"),
             QStringLiteral("2004-03-07T09:05")});
    const auto inodo = [&] { return Estado_de(png).inodo; };
    QElapsedTimer espera;
    espera.start();
    while (inodo() == 0 && espera.elapsed() < 5000)
        Esperar_eventos(5);
    std::vector<double> ms;
    for (int vez = 1; vez <= GUARDADOS && p.state() == QProcess::Running; ++vez) {
        const quint64 antes = inodo();
        Guardar_skin(skin, original, vez, modo);
        QElapsedTimer t;
        t.start();
        while (inodo() == antes && t.elapsed() < 3000)
            usleep(200);
        ms.push_back(t.nsecsElapsed() / 1e6);
        Esperar_eventos(60);
    }
    p.terminate();
    p.waitForFinished(3000);
    return ms;
}

// A bitmap written in place in two halves 100 ms apart, ten times: how many
// pictures the window showed that lacked it.
int Guardado_partido()
{
    const QString skin = Copia_de_full();
    Ventana_de_prueba ventana(skin);
    Form1 &f = *ventana.f;
    const QString menu = QFileInfo(skin).absolutePath() + QStringLiteral("/icons/menu.bmp");
    int sin_el = 0;
    for (int vez = 0; vez < 10; ++vez) {
        QImage icono(20, 20, QImage::Format_RGB32);
        icono.fill(QColor::fromHsv(vez * 36, 200, 200));
        icono.setPixel(0, 19, qRgb(255, 0, 255));
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        icono.save(&b, "BMP");
        QList<QImage> vistas{Vista(f)->imagen()};
        QTimer mirar;
        QObject::connect(&mirar, &QTimer::timeout, [&] {
            if (Vista(f)->imagen() != vistas.last())
                vistas << Vista(f)->imagen();
        });
        mirar.start(1);
        QFile fichero(menu);
        fichero.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
        fichero.write(bytes.left(bytes.size() / 2));
        Esperar_eventos(100);
        fichero.write(bytes.mid(bytes.size() / 2));
        fichero.close();
        Esperar_eventos(Vigilante::CONFIRMACION_MS + 200);
        // The first picture is the one before; every later one but the last lacks the icon.
        sin_el += std::max(0, int(vistas.size()) - 2);
    }
    return sin_el;
}

// A one-colour BMP's bytes.
QByteArray Bmp_de_color(QColor color)
{
    QImage icono(20, 20, QImage::Format_RGB32);
    icono.fill(color);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    icono.save(&b, "BMP");
    return bytes;
}

// tar -x of the skin's folder (the skin and 30 bitmaps, 17 of them named)
// over itself, twenty times, two archives in turn that differ in the
// title's colour and two bitmaps: from tar's end to the window's new
// picture, and the reloads each extraction gave once all had settled.
std::pair<std::vector<double>, std::vector<double>> Rafagas_de_tar()
{
    const QString skin = Copia_de_full();
    const QString carpeta = QFileInfo(skin).absolutePath(), arriba = QFileInfo(carpeta).absolutePath();
    for (int i = 0; i < 13; ++i) {
        QDir().mkpath(carpeta + QStringLiteral("/extra"));
        QFile f(carpeta + QStringLiteral("/extra/e%1.bmp").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(Bmp_de_color(QColor::fromHsv(i * 20, 100, 200)));
    }
    const QByteArray original = Leer_fichero(skin).valor_o({});
    QStringList tars;
    for (int k = 0; k < 2; ++k) {
        Guardar_skin(skin, original, k + 1);
        for (const char *icono : {"/icons/menu.bmp", "/icons/home.bmp"}) {
            QFile f(carpeta + QLatin1String(icono));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(Bmp_de_color(k ? Qt::darkRed : Qt::darkCyan));
        }
        tars << arriba + QStringLiteral("/rafaga%1.tar").arg(k);
        QProcess::execute(QStringLiteral("tar"), {QStringLiteral("cf"), tars.last(), QStringLiteral("-C"), arriba,
                                                  QStringLiteral("full")});
    }
    Guardar_skin(skin, original, 9);
    Ventana_de_prueba ventana(skin);
    Form1 &f = *ventana.f;
    Esperar_eventos(100);
    std::vector<double> ms, renders;
    for (int vez = 0; vez < 20; ++vez) {
        const QImage antes = Vista(f)->imagen();
        const int recargas = f.recargas();
        // Blocking: no event is read before tar has ended.
        if (QProcess::execute(QStringLiteral("tar"), {QStringLiteral("xf"), tars[vez % 2], QStringLiteral("-C"), arriba})
            != 0)
            return {};
        QElapsedTimer t;
        t.start();
        while (Vista(f)->imagen() == antes && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ms.push_back(t.nsecsElapsed() / 1e6);
        Esperar_eventos(Vigilante::ESPERA_MS + Vigilante::CONFIRMACION_MS + 100);
        renders.push_back(f.recargas() - recargas);
    }
    return {ms, renders};
}

// Whether a pair's name is asked for by a --benchmark_filter as Google
// Benchmark reads one: a regular expression searched in the name, or
// with a leading '-' the pairs it does not match.
bool Pedido(const std::string &nombre, std::string filtro)
{
    const bool negado = !filtro.empty() && filtro[0] == '-';
    if (negado)
        filtro.erase(0, 1);
    if (filtro.empty() || filtro == "all")
        return !negado;
    return std::regex_search(nombre, std::regex(filtro)) != negado;
}

// Runs each pair asked for in a new process of this program, in the same
// folder, showing its table row as it comes and then every ratio, as one
// process would.
void Correr_cada_par_aparte(const QString &raiz_fuente, const QString &carpeta,
                            const std::vector<std::string> &opciones)
{
    std::string filtro = ".";
    QStringList resto;
    for (const std::string &o : opciones)
        if (o.rfind("--benchmark_filter=", 0) == 0)
            filtro = o.substr(19);
        else
            resto << QString::fromStdString(o);
    QStringList razones;
    bool primero = true;  // the table's header once, from the first
    for (const std::string &nombre : registrados) {
        if (!Pedido(nombre, filtro))
            continue;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--zarvel-root=") + raiz_fuente, QStringLiteral("--zarvel-tmp=") + carpeta,
                            QStringLiteral("--zarvel-one-pair"),
                            QStringLiteral("--benchmark_filter=^%1(/|$)").arg(QString::fromStdString(nombre))}
                    + resto);
        p.waitForFinished(-1);
        for (const QByteArray &linea : p.readAllStandardOutput().split('\n')) {
            const bool de_cabecera = linea.startsWith("---") || linea.startsWith("Benchmark ");
            if (linea.startsWith("RATIO "))
                razones << QString::fromUtf8(linea);
            else if (!linea.isEmpty() && (!de_cabecera || primero))
                std::printf("%s\n", linea.constData());
        }
        primero = false;
        std::fflush(stdout);
    }
    for (const QString &r : std::as_const(razones))
        std::printf("%s\n", qPrintable(r));
}

}  // namespace

int main(int argc, char **argv)
{
    Preparar_proceso();  // as both programs start, so the core runs as it runs there
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Our own flags first; the rest goes to Google Benchmark.
    QString compartida;  // --zarvel-tmp: a pair's process works in the first process's folder
    bool un_par = false;  // --zarvel-one-pair: run the pairs asked, print their ratios, and end
    bool solo_tecla = false;  // --zarvel-keystroke-only: tecla_a_pixeles alone
    std::vector<char *> resto;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--zarvel-root="))
            raiz = QString::fromLocal8Bit(a.mid(14));
        else if (a.startsWith("--zarvel-idle-seconds="))
            segundos_en_reposo = a.mid(22).toInt();
        else if (a.startsWith("--zarvel-tmp="))
            compartida = QString::fromLocal8Bit(a.mid(13));
        else if (a == "--zarvel-one-pair")
            un_par = true;
        else if (a == "--zarvel-keystroke-only")
            solo_tecla = true;
        else
            resto.push_back(argv[i]);
    }
    int n = static_cast<int>(resto.size());
    QApplication app(n, resto.data());
    QApplication::setApplicationName(QStringLiteral("zarvel-preview"));
    if (raiz.isEmpty())
        raiz = QDir::currentPath();
    Iniciar_nucleo();
    QTemporaryDir t;
    QDir carpeta_temporal(compartida.isEmpty() ? t.path() : compartida);
    temporal = &carpeta_temporal;
    const std::vector<std::string> opciones_de_google(resto.begin() + 1, resto.end());
    benchmark::Initialize(&n, resto.data());
    Registrar_todo();
    if (solo_tecla) {
        Mediana_y_p95("tecla_a_pixeles", Tecla_a_pixeles(), 16, 33);
        return 0;
    }
    if (un_par) {
        benchmark::ConsoleReporter tabla(benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&tabla);
        ventanas[0].reset();
        ventanas[1].reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::fflush(stdout);
        for (const std::string &nombre : orden_de_resultados) {
            const Resultado_par &r = resultados[nombre];
            std::printf("RATIO %s %.3f %.3g IQR %.3f-%.3f\n", nombre.c_str(), r.mediana, r.meta, r.q1, r.q3);
        }
        for (auto &[nombre, figuras] : milisegundos)
            if (!figuras.first.empty())
                std::printf("RATIO %s %.3f %.3g IQR %.3f-%.3f\n", nombre.c_str(), Cuantil(figuras.first, 0.5), figuras.second,
                            Cuantil(figuras.first, 0.25), Cuantil(figuras.first, 0.75));
        benchmark::Shutdown();
        return 0;
    }
    // Each pair in a process of its own: a pair measured after others met
    // the heap and the allocator's thresholds they left (glibc raises its
    // mmap threshold after a large block is freed), and gave other figures
    // than alone (docs/ARCHITECTURE.md). What they make on disk is shared.
    Correr_cada_par_aparte(raiz, t.path(), opciones_de_google);
    {
        // Peak memory is steady from run to run: not paired.
        const long render = Pico_rss(QStringLiteral(ZARVEL_RENDER), Args_render());
        const long suelo = Pico_rss(QStringLiteral(ZARVEL_PNG_TEXTO), Args_png_texto());
        std::printf("Peak RSS: zarvel-render -o %ld KiB, bare process %ld KiB\n", render, suelo);
        if (render > 0 && suelo > 0)
            std::printf("RATIO memoria_render_vs_png_texto %.3f 1.2\n", double(render) / double(suelo));
        const long mil = Pico_rss(QStringLiteral(ZARVEL_RENDER), Args_galeria(1000, Hilos_de_galeria()));
        const long cien = Pico_rss(QStringLiteral(ZARVEL_RENDER), Args_galeria(100, Hilos_de_galeria()));
        std::printf("Peak RSS: --gallery of 1000 skins %ld KiB, of 100 %ld KiB\n", mil, cien);
        if (mil > 0 && cien > 0)
            std::printf("RATIO memoria_galeria_1000_vs_100 %.3f 1.2\n", double(mil) / double(cien));
        // A review of 5 000 skins against a gallery of them: OLD's
        // gallery.json is read as a stream, so it costs what a plain gallery does.
        const QString base_5000 = temporal->filePath(QStringLiteral("base5000"));
        Proceso(QStringLiteral(ZARVEL_RENDER), {QStringLiteral("--gallery"), base_5000, QStringLiteral("--at"),
                                                QStringLiteral("2004-03-07T09:05"), Coleccion(5000)});
        const long con_base = Pico_rss(QStringLiteral(ZARVEL_RENDER),
                                       Args_galeria(5000, Hilos_de_galeria()) << QStringLiteral("--baseline") << base_5000);
        const long sin_base = Pico_rss(QStringLiteral(ZARVEL_RENDER), Args_galeria(5000, Hilos_de_galeria()));
        std::printf("Peak RSS: --gallery of 5000 skins against a baseline %ld KiB, alone %ld KiB\n", con_base, sin_base);
        if (con_base > 0 && sin_base > 0)
            std::printf("RATIO memoria_linea_base_vs_galeria %.3f 1.2\n", double(con_base) / double(sin_base));
        // The browse window over a folder, scrolled from top to bottom.
        const long explorar_5000 = Pico_rss(QStringLiteral(ZARVEL_EXPLORAR), {Coleccion(5000)});
        const long explorar_500 = Pico_rss(QStringLiteral(ZARVEL_EXPLORAR), {Coleccion(500)});
        std::printf("Peak RSS: Browse of 5000 skins %ld KiB (goal under %d), of 500 %ld KiB\n", explorar_5000,
                    150 * 1024, explorar_500);
        if (explorar_5000 > 0 && explorar_500 > 0)
            std::printf("RATIO memoria_explorar_5000_vs_500 %.3f 2\n", double(explorar_5000) / double(explorar_500));
    }
    std::fflush(stdout);
    // An editor's keystroke to the preview's pixels, before any save.
    Mediana_y_p95("tecla_a_pixeles", Tecla_a_pixeles(), 16, 33);
    // A save that says it is done (closed, or renamed into place) reloads
    // after the quiet window; one that keeps its file open only at the
    // maximum wait.
    Mediana_y_p95("guardado_a_pixeles", Guardado_a_pixeles(), 8, 15);
    Mediana_y_p95("guardado_a_pixeles_en_sitio", Guardado_a_pixeles(Modo_de_guardado::en_sitio), 8, 15);
    Mediana_y_p95("guardado_a_png", Guardado_a_png(), 8, 15);
    Mediana_y_p95("guardado_a_png_en_sitio", Guardado_a_png(Modo_de_guardado::en_sitio), 8, 15);
    Mediana_y_p95("guardado_sin_cierre", Guardado_a_pixeles(Modo_de_guardado::sin_cierre),
                  Vigilante::ESPERA_MAXIMA_MS + 100, Vigilante::ESPERA_MAXIMA_MS + 150);
    // A burst of files (tar -x of the skin's folder): one reload, settled.
    {
        auto [ms, renders] = Rafagas_de_tar();
        Mediana_y_p95("rafaga_a_pixeles", ms, 40, 60);
        if (!renders.empty()) {
            std::sort(renders.begin(), renders.end());
            std::printf("RATIO rafaga_renders %.0f 1 IQR %.0f-%.0f\n", Cuantil(renders, 0.5), Cuantil(renders, 0.25),
                        Cuantil(renders, 0.75));
        }
    }
    std::printf("RATIO guardado_partido %d 0\n", Guardado_partido());
    std::fflush(stdout);
    if (segundos_en_reposo > 0) {
        // Not a ratio: percentage points of one core, watching minus not;
        // near zero, so judged by an absolute tolerance.
        const double vigilando = Cpu_en_reposo(true, segundos_en_reposo);
        const double sin_vigilar = Cpu_en_reposo(false, segundos_en_reposo);
        std::printf("CPU idle over %d s: %.4f %% watching, %.4f %% not\n", segundos_en_reposo, vigilando, sin_vigilar);
        std::printf("RATIO cpu_reposo_vigilando_menos_sin_pp %.4f 0.05\n", vigilando - sin_vigilar);
    }
    benchmark::Shutdown();
    return 0;
}
