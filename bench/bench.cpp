// Speed goals as ratios against baselines measured in the same run.
// Prints "RATIO name value goal" lines after the usual benchmark table.
#include "Trabajo_con_paths.h"
#include "carga.h"
#include "ficheros.h"
#include "salida_png.h"
#include "hoja_de_contactos.h"
#include "lineas.h"
#include "presentacion/composicion.h"
#include "presentacion/fuentes.h"
#include "skin/lector_skin.h"
#include "skin/preparacion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include "Form1.h"
#include "vigilancia.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <sys/resource.h>
#include <QImage>
#include <QImageReader>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

using namespace zarvel;

namespace {

QString raiz;  // the source tree
QString skin_completa() { return raiz + QStringLiteral("/examples/skins/full/full.skin"); }
QTemporaryDir *temporal = nullptr;
const QDateTime momento(QDate(2004, 3, 7), QTime(9, 5));

// This machine's timings swing by a sixth in spells of a few seconds (the
// other tenants of its CPUs, cache and disk). Short repetitions, many of
// them, shuffled among the other benchmarks' (make bench interleaves), so a
// spell lands on a benchmark and its baseline alike and the medians hold.
void Repetido(benchmark::internal::Benchmark *b)
{
    b->MinTime(0.1)->Repetitions(25)->ReportAggregatesOnly(true);
}

struct Refresco {
    Modelo_skin m;
    Opciones o = Opciones_de_diseno();
    Escena e;
    Refresco()
    {
        e[Id_pieza::pic_fondo].imagen = Imagen_de_hoy();
        Colocar_pic_fondo(e);
    }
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
    QByteArray bytes;
    Leer_fichero(ruta, bytes);
    Leer_lineas(bytes, [&](const Campo &clave, const Campo &valor, int) {
        for (int i = 0; i < NUM_CLAVES_IMAGEN; ++i)
            if (clave.es(QLatin1String(Nombre_clave_imagen(static_cast<Clave_imagen>(i)))))
                r << Resolver_ruta(Carpeta_de_path(ruta), valor.texto());
        return true;
    });
    return r;
}

void BM_refresco_completo(benchmark::State &st)
{
    Refresco r;
    for (auto _ : st)
        r.Completo(skin_completa());
}
BENCHMARK(BM_refresco_completo)->Apply(Repetido);

// The refresh without the composition, to tell the two apart.
void BM_lectura_y_preparacion(benchmark::State &st)
{
    Refresco r;
    for (auto _ : st)
        benchmark::DoNotOptimize(r.Leer(skin_completa()).abierto);
}
BENCHMARK(BM_lectura_y_preparacion)->Apply(Repetido);

// Decoding alone, with the settings the load uses: the reader gets the file's
// suffix as its format hint and the picture ends as RGB32.
QImage Decodificar(const QString &ruta)
{
    QImageReader lector(ruta, QFileInfo(ruta).suffix().toLower().toLatin1());
    QImage img;
    lector.read(&img);
    return img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
}

void BM_decodificar_bmps(benchmark::State &st)
{
    const QStringList bmps = Bitmaps_de(skin_completa());
    for (auto _ : st)
        for (const QString &b : bmps)
            benchmark::DoNotOptimize(Decodificar(b).constBits());
    st.counters["bitmaps"] = bmps.size();
}
BENCHMARK(BM_decodificar_bmps)->Apply(Repetido);

void BM_recomposicion(benchmark::State &st)
{
    Refresco r;
    Carga c = r.Leer(skin_completa());
    Componer_carga(c, momento);
    for (auto _ : st) {
        c.opciones.marcar(Opcion::opc_home, !c.opciones.marcada(Opcion::opc_home));  // an option click
        benchmark::DoNotOptimize(Dibujar_pantalla(c.escena, c.modelo, c.opciones, momento));
    }
}
BENCHMARK(BM_recomposicion)->Apply(Repetido);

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

void BM_leer_skin(benchmark::State &st)
{
    const QString ruta = Skin_grande(static_cast<int>(st.range(0)));
    Refresco r;
    for (auto _ : st)
        benchmark::DoNotOptimize(r.Leer(ruta).diagnostico.lineas.size());
}
BENCHMARK(BM_leer_skin)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Apply(Repetido);

// The PNG of a contact sheet: libpng as we set it beside QImageWriter.
QImage Hoja_de_prueba()
{
    Refresco r;
    Carga c = r.Leer(skin_completa());
    return Hoja_de_contactos(c, momento, 1);
}

void BM_png_hoja_libpng(benchmark::State &st)
{
    const QImage hoja = Hoja_de_prueba();
    for (auto _ : st)
        benchmark::DoNotOptimize(Png_de(hoja).size());
}
BENCHMARK(BM_png_hoja_libpng)->Unit(benchmark::kMillisecond)->Apply(Repetido);

void BM_png_hoja_qt(benchmark::State &st)
{
    const QImage hoja = Hoja_de_prueba();
    for (auto _ : st) {
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        hoja.save(&b, "PNG");
        benchmark::DoNotOptimize(png.size());
    }
}
BENCHMARK(BM_png_hoja_qt)->Unit(benchmark::kMillisecond)->Apply(Repetido);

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
                      : (x + y) % 5 == 1 ? qRgb(255, 255, 240 + (y % 10))
                                         : qRgb(x & 0xFF, y & 0xFF, 90);
    }
    img.save(ruta, "BMP");
    return ruta;
}

void BM_bateria_decodificar(benchmark::State &st)
{
    const QString ruta = Bateria_grande();
    for (auto _ : st)
        benchmark::DoNotOptimize(Decodificar(ruta).constBits());
}
BENCHMARK(BM_bateria_decodificar)->Unit(benchmark::kMillisecond)->Apply(Repetido);

void BM_bateria_preparar(benchmark::State &st)
{
    const QImage decodificada = Decodificar(Bateria_grande());
    Modelo_skin m;
    for (auto _ : st) {
        st.PauseTiming();
        m.imagen(Clave_imagen::BATTERY_MEMORY) = decodificada.copy();  // as freshly loaded: not shared
        st.ResumeTiming();
        Colorear_bateria(m);
        benchmark::DoNotOptimize(m.imagen(Clave_imagen::BATTERY_MEMORY).constBits());
    }
}
BENCHMARK(BM_bateria_preparar)->Unit(benchmark::kMillisecond)->Apply(Repetido);

// A skin value that climbs with thousands of "..": resolution must stay
// linear in the value's length.
void BM_resolver_puntos(benchmark::State &st)
{
    QString valor;
    for (int i = 0; i < st.range(0); ++i)
        valor += QStringLiteral("..\\");
    valor += QStringLiteral("Logo.BMP");
    const QString carpeta = Carpeta_de_path(skin_completa());
    for (auto _ : st) {
        Listados_de_carpetas listados;
        benchmark::DoNotOptimize(Resolver_ruta(carpeta, valor, &listados));
    }
}
BENCHMARK(BM_resolver_puntos)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Apply(Repetido);

// The window's two ways to load: the refresh button, and what the settled
// watcher's timeout runs (an automatic reload: a fresh read, applied, the
// ticks and states put back, the watch fed again).
// Nothing may wait for a click here: a box or a dialog answers at once.
struct Dialogos_mudos : Dialogos {
    void mostrar_error(QWidget *, const QString &) override {}
    std::optional<Eleccion> abrir_fichero(QWidget *, const QString &, const QVector<Filtro> &,
                                          const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> guardar_fichero(QWidget *, const QString &, const Filtro &, const QString &) override
    {
        return std::nullopt;
    }
};

struct Ventana_de_prueba {
    QTemporaryDir programa;
    Dialogos_mudos dialogos;
    std::unique_ptr<Form1> f;
    Ventana_de_prueba()
    {
        f = std::make_unique<Form1>(programa.path(), &dialogos, [] { return momento; });
        f->txt_ficheroskin->setText(skin_completa());
        f->Actualizar_presentacion();
    }
};

void BM_refresco_ventana(benchmark::State &st)
{
    Ventana_de_prueba v;
    for (auto _ : st)
        v.f->Actualizar_presentacion();
}
BENCHMARK(BM_refresco_ventana)->Apply(Repetido);

void BM_recarga_ventana(benchmark::State &st)
{
    Ventana_de_prueba v;
    for (auto _ : st)
        v.f->Recarga_automatica();
}
BENCHMARK(BM_recarga_ventana)->Apply(Repetido);

// Process runs likewise: single runs, many of them.
void Como_proceso(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()->Iterations(1)->Repetitions(101)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

void Proceso(benchmark::State &st, const QString &programa, const QStringList &args)
{
    for (auto _ : st) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(programa, args);
        p.waitForFinished(60000);
        st.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void BM_proceso_render(benchmark::State &st)
{
    Proceso(st, QStringLiteral(ZARVEL_RENDER),
            {skin_completa(), QStringLiteral("-o"), temporal->filePath(QStringLiteral("r.png")),
             QStringLiteral("--at"), QStringLiteral("2004-03-07T09:05")});
}
BENCHMARK(BM_proceso_render)->Apply(Como_proceso);

void BM_proceso_hoja(benchmark::State &st)
{
    Proceso(st, QStringLiteral(ZARVEL_RENDER),
            {skin_completa(), QStringLiteral("--sheet"), QStringLiteral("-o"), temporal->filePath(QStringLiteral("h.png")),
             QStringLiteral("--at"), QStringLiteral("2004-03-07T09:05")});
}
BENCHMARK(BM_proceso_hoja)->Apply(Como_proceso);

// The floor of a render process: Qt starts, fontconfig answers, one bitmap
// is loaded, one line of text drawn and a PNG saved as the command saves it.
void BM_proceso_png_texto(benchmark::State &st)
{
    Proceso(st, QStringLiteral(ZARVEL_PNG_TEXTO),
            {raiz + QStringLiteral("/examples/skins/full/icons/start.bmp"), temporal->filePath(QStringLiteral("m.png"))});
}
BENCHMARK(BM_proceso_png_texto)->Apply(Como_proceso);

// Keeps the time per iteration of every run (the median of the repetitions
// where there are several: this machine's timings wander) while printing the
// usual table.
class Registro : public benchmark::ConsoleReporter {
public:
    // Tabular and without colour: the RATIO lines are read by scripts, and
    // this reporter ignores --benchmark_color=false.
    Registro() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> tiempos;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.iterations <= 0)
                continue;
            const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
            const std::string nombre = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                tiempos[nombre] = t;
            else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                tiempos[nombre] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void Ratio(const Registro &reg, const char *nombre, const std::string &a, const std::string &b, double meta)
{
    const auto ia = reg.tiempos.find(a), ib = reg.tiempos.find(b);
    if (ia == reg.tiempos.end() || ib == reg.tiempos.end() || ib->second <= 0)
        return;
    std::printf("RATIO %s %.3f %.3g\n", nombre, ia->second / ib->second, meta);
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Our own flag first; the rest goes to Google Benchmark.
    std::vector<char *> resto;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--zarvel-root="))
            raiz = QString::fromLocal8Bit(a.mid(14));
        else if (a.startsWith("--zarvel-idle-seconds="))
            segundos_en_reposo = a.mid(22).toInt();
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
    temporal = &t;
    benchmark::Initialize(&n, resto.data());
    Registro reg;
    benchmark::RunSpecifiedBenchmarks(&reg);
    std::fflush(stdout);
    Ratio(reg, "refresco_vs_decodificar", "BM_refresco_completo", "BM_decodificar_bmps", 1.3);
    Ratio(reg, "recomposicion_vs_refresco", "BM_recomposicion", "BM_refresco_completo", 0.1);
    Ratio(reg, "leer_skin_10MB_vs_1MB", "BM_leer_skin/10", "BM_leer_skin/1", 12);
    // Hand code kept only while it beats the library beside it.
    Ratio(reg, "png_hoja_libpng_vs_qt", "BM_png_hoja_libpng", "BM_png_hoja_qt", 1);
    Ratio(reg, "bateria_2000x1600_vs_decodificar", "BM_bateria_preparar", "BM_bateria_decodificar", 1.5);
    Ratio(reg, "render_vs_png_texto", "BM_proceso_render", "BM_proceso_png_texto", 1.15);
    Ratio(reg, "hoja_vs_render", "BM_proceso_hoja", "BM_proceso_render", 2.0);
    Ratio(reg, "recarga_vs_refresco", "BM_recarga_ventana", "BM_refresco_ventana", 1.2);
    Ratio(reg, "resolver_puntos_100k_vs_10k", "BM_resolver_puntos/100000", "BM_resolver_puntos/10000", 12);
    {
        const long render = Pico_rss(QStringLiteral(ZARVEL_RENDER),
                                     {skin_completa(), QStringLiteral("-o"), temporal->filePath(QStringLiteral("r.png")),
                                      QStringLiteral("--at"), QStringLiteral("2004-03-07T09:05")});
        const long suelo = Pico_rss(QStringLiteral(ZARVEL_PNG_TEXTO),
                                    {raiz + QStringLiteral("/examples/skins/full/icons/start.bmp"),
                                     temporal->filePath(QStringLiteral("m.png"))});
        std::printf("Peak RSS: zarvel-render -o %ld KiB, bare process %ld KiB\n", render, suelo);
        if (render > 0 && suelo > 0)
            std::printf("RATIO memoria_render_vs_png_texto %.3f 1.2\n", double(render) / double(suelo));
    }
    std::fflush(stdout);
    if (segundos_en_reposo > 0) {
        // Not a ratio: percentage points of one core, watching minus not.
        const double vigilando = Cpu_en_reposo(true, segundos_en_reposo);
        const double sin_vigilar = Cpu_en_reposo(false, segundos_en_reposo);
        std::printf("CPU idle over %d s: %.4f %% watching, %.4f %% not\n", segundos_en_reposo, vigilando, sin_vigilar);
        std::printf("RATIO cpu_reposo_vigilando_menos_sin_pp %.4f 0.05\n", vigilando - sin_vigilar);
    }
    benchmark::Shutdown();
    return 0;
}
