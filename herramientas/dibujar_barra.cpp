// Draws docs/barra.svg: the taskbar of the example skin "full" with every
// element shown, each marked with its key, its place on the 240 x 320 screen
// and its size, all read from the layout --layout prints. With --comprobar it
// draws again and says whether the committed file still matches (a test runs it).
//   dibujar-barra SOURCE_FOLDER OUT.svg
//   dibujar-barra --comprobar SOURCE_FOLDER docs/barra.svg
#include "carga.h"
#include "disposicion.h"
#include "opciones/Opciones.h"
#include "presentacion/Escena.h"
#include "presentacion/composicion.h"
#include "presentacion/fuentes.h"
#include "salida_png.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <map>

using namespace zarvel;

namespace {
// SVG units for each screen pixel: the 240 x 26 band is drawn 720 x 78.
constexpr int ESCALA = 3;

// The skin keys behind each piece of the taskbar.
const std::map<QString, QString> &Claves_de_pieza()
{
    // The names on the left must match those in the layout. Dibujo skips a piece that has no entry
    // here, so a new piece stays unmarked until it is added.
    static const std::map<QString, QString> claves{
        {QStringLiteral("pic_background"), QStringLiteral("TASKBAR")},
        {QStringLiteral("pic_start_t"), QStringLiteral("LOGO")},
        {QStringLiteral("lbl_titulo_n"), QStringLiteral("TITLEFONT")},
        {QStringLiteral("pic_notify_t"), QStringLiteral("NOTIFICATION")},
        {QStringLiteral("pic_conexion_t"), QStringLiteral("CONNECTED")},
        {QStringLiteral("pic_custom1_t"), QStringLiteral("CUSTOM1")},
        {QStringLiteral("pic_custom2_t"), QStringLiteral("CUSTOM2")},
        {QStringLiteral("pic_bateria_t"), QStringLiteral("BATTERY/MEMORY")},
        {QStringLiteral("pic_volumen_t"), QStringLiteral("VOLUMEON")},
        {QStringLiteral("pic_menu_t"), QStringLiteral("MENU")},
        {QStringLiteral("pic_home_t"), QStringLiteral("HOME")},
        {QStringLiteral("pic_close_t"), QStringLiteral("CLOSE")},
        {QStringLiteral("lbl_hora_n"), QStringLiteral("SMALLCLOCKFONT")},
    };
    return claves;
}

// Six significant digits without trailing zeros, and no locale: 20.0 gives "20" and 1.5 gives
// "1.5". The same value always gives the same text, which the comparison in main relies on.
QString Numero(double v) { return QString::number(v, 'g', 6); }

// Returns the whole SVG as UTF-8, or an empty array when the skin does not open, which main
// reports as an error. The bytes must not vary between runs, because --comprobar compares them
// exactly.
QByteArray Dibujo(const QString &fuente)
{
    // Starts from the design options and switches on the elements of the band, since a piece that
    // is not visible in the layout gets no mark.
    Opciones o = Opciones_de_diseno();
    for (Opcion op : {Opcion::opc_start, Opcion::opc_titulo, Opcion::opc_notify, Opcion::opc_conexion,
                      Opcion::opc_custom1, Opcion::opc_custom2, Opcion::opc_bateria, Opcion::opc_volumen,
                      Opcion::opc_menu, Opcion::opc_home, Opcion::opc_reloj})
        o.marcar(op, true);
    Escena base;
    base[Id_pieza::pic_fondo].imagen = Imagen_de_hoy();
    Colocar_pic_fondo(base);
    Carga c = Cargar_presentacion(fuente + QStringLiteral("/examples/skins/full/full.skin"), Modelo_skin(), o, base);
    if (!c.abierto)
        return QByteArray();
    // A fixed date and time, because the current time would change the clock in the picture and
    // make every later comparison fail.
    Componer_carga(c, QDateTime(QDate(2004, 3, 7), QTime(9, 5)));
    const QImage barra = c.escena.Renderizar_pantalla(1).copy(0, 0, 240, 26);

    // Each shown piece of the band, as the layout gives it.
    struct Marca {
        QString clave;
        double x, y, ancho, alto;
    };
    std::vector<Marca> marcas;
    // The marks come from the layout of the same loaded scene that gave the picture, so the boxes
    // and the image agree.
    for (const QJsonValue &v : Disposicion(c)[QStringLiteral("pieces")].toArray()) {
        const QJsonObject p = v.toObject();
        const auto clave = Claves_de_pieza().find(p[QStringLiteral("name")].toString());
        if (clave == Claves_de_pieza().end() || !p[QStringLiteral("visible")].toBool())
            continue;
        // The layout counts from a point outside the screen, so its offset is taken away: a piece
        // at left 17, top 201 lands at 0, 0 of the band.
        marcas.push_back({clave->second, p[QStringLiteral("left")].toDouble() - 17,
                          p[QStringLiteral("top")].toDouble() - 201, p[QStringLiteral("width")].toDouble(),
                          p[QStringLiteral("height")].toDouble()});
    }
    // Left to right, because the loop below hands out label rows and colours in this order, which
    // keeps neighbouring labels on different rows.
    std::sort(marcas.begin(), marcas.end(), [](const Marca &a, const Marca &b) { return a.x < b.x; });

    // A margin of 20 on each side: 240 * 3 + 40 = 760 wide, and 20 + 78 + 30 + 4 * 44 + 20 = 324
    // high.
    const int ancho = 240 * ESCALA + 40, alto_barra = 26 * ESCALA;
    const int filas = 4, alto_fila = 44, alto = 20 + alto_barra + 30 + filas * alto_fila + 20;
    QString svg;
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n")
               .arg(ancho)
               .arg(alto);
    svg += QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
    // The band is embedded as base64 PNG, so the SVG needs no other file, and "pixelated" keeps
    // the pixels sharp when enlarged.
    svg += QStringLiteral("<image x=\"20\" y=\"20\" width=\"%1\" height=\"%2\" style=\"image-rendering:pixelated\" "
                          "href=\"data:image/png;base64,%3\"/>\n")
               .arg(240 * ESCALA)
               .arg(alto_barra)
               .arg(QString::fromLatin1(Png_de(barra).toBase64()));
    const QString colores[] = {QStringLiteral("#d62728"), QStringLiteral("#1f77b4"), QStringLiteral("#2ca02c"),
                               QStringLiteral("#9467bd")};
    // Counts the marks other than TASKBAR, so the grey box of the whole band does not use up a
    // colour or a row.
    int i = 0;
    for (const Marca &m : marcas) {
        const QString color = m.clave == QLatin1String("TASKBAR") ? QStringLiteral("#7f7f7f") : colores[i % 4];
        const double x = 20 + m.x * ESCALA, y = 20 + m.y * ESCALA;
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"%5\" "
                              "stroke-width=\"2\"/>\n")
                   .arg(Numero(x), Numero(y), Numero(m.ancho * ESCALA), Numero(m.alto * ESCALA), color);
        // The last row is kept for TASKBAR and the others cycle through rows 0, 1, 2. Colours
        // cycle by four, so marks 0 and 3 share a row but differ in colour.
        const int fila = m.clave == QLatin1String("TASKBAR") ? filas - 1 : i % (filas - 1);
        // Row 0 has its text baseline at 20 + 78 + 30 = 128 and row 3 at 260. The joining line
        // stops 12 above it, clear of the letters.
        const double centro = x + m.ancho * ESCALA / 2, texto_y = 20 + alto_barra + 30 + fila * alto_fila;
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"%4\"/>\n")
                   .arg(Numero(centro), Numero(y + m.alto * ESCALA), Numero(texto_y - 12), color);
        svg += QStringLiteral(
                   "<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" fill=\"%3\" font-weight=\"bold\">%4</text>\n")
                   .arg(Numero(centro), Numero(texto_y), color, m.clave.toHtmlEscaped());
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" fill=\"%3\">%4, %5  %6 x %7</text>\n")
                   .arg(Numero(centro), Numero(texto_y + 15), color, Numero(m.x), Numero(m.y), Numero(m.ancho),
                        Numero(m.alto));
        if (m.clave != QLatin1String("TASKBAR"))
            ++i;
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}
}  // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform plugin when constructed. It
    // replaces any value already set, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Iniciar_nucleo();
    const QStringList a = QGuiApplication::arguments();
    const bool comprobar = a.size() == 4 && a[1] == QLatin1String("--comprobar");
    if (a.size() != 3 && !comprobar) {
        std::fputs("usage: dibujar-barra [--comprobar] SOURCE_FOLDER FILE.svg\n", stderr);
        return 2;
    }
    // The source folder is next to last in both forms: index 1 of 3 arguments, index 2 of 4.
    const QByteArray dibujo = Dibujo(a[a.size() - 2]);
    if (dibujo.isEmpty()) {
        std::fputs("dibujar-barra: the example skin does not open\n", stderr);
        return 1;
    }
    QFile f(a.last());
    if (comprobar) {
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != dibujo) {
            std::fprintf(stderr, "FAIL: %s no longer matches the program's layout: run dibujar-barra again\n",
                         qPrintable(a.last()));
            return 1;
        }
        std::puts("1 passed, 0 failed");
        return 0;
    }
    // A short write also counts as a failure. Exit codes are 0 for success, 1 for a failure and 2
    // for wrong usage.
    if (!f.open(QIODevice::WriteOnly) || f.write(dibujo) != dibujo.size())
        return 1;
    return 0;
}
