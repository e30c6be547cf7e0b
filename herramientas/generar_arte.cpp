// Draws every picture the project ships: the window icon, the logo banner, the
// sample Today screen, and the bitmaps of the example skins. All of it is ours.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Folder that Guardar and Texto put before each path. main sets it before drawing; left empty, the
// paths would start at the root of the file system.
QString raiz;
const QColor clave(255, 0, 255);  // key colour of every icon: its bottom-left pixel

// RGB32 has no transparency, so "empty" areas are marked by filling the whole image with the key
// colour first.
QImage Nueva(int w, int h, QColor fondo = clave)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fondo);
    return img;
}

// Takes a path relative to raiz and creates its folder first, since QImage::save does not. The
// extension chooses the format, .png or .bmp here. A failed save is reported on stderr and the
// remaining pictures are still drawn.
void Guardar(const QImage &img, const QString &ruta)
{
    const QString completa = raiz + QLatin1Char('/') + ruta;
    QDir().mkpath(QFileInfo(completa).absolutePath());
    if (!img.save(completa))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(completa));
}

void Texto(const QString &ruta, const QByteArray &contenido)
{
    // Opened without the Text flag, so the bytes go out as given and the "\r\n" of the skin files
    // stays the same on every platform.
    QFile f(raiz + QLatin1Char('/') + ruta);
    QDir().mkpath(QFileInfo(f).absolutePath());
    if (f.open(QIODevice::WriteOnly))
        f.write(contenido);
}

// The size is in pixels, not points, so the text does not grow with the screen's resolution. Where
// this family is not installed Qt substitutes another, and the letters in the pictures change.
QFont Fuente(int px, bool negrita = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(px);
    f.setBold(negrita);
    return f;
}

// A small glyph icon: no antialiasing, so the key colour stays exact.
QImage Icono(int w, int h, const std::function<void(QPainter &)> &dibujo)
{
    // What the callback leaves unpainted keeps the key colour. The callback runs before this
    // function returns, so callers may capture their locals by reference.
    QImage img = Nueva(w, h);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing, false);
    dibujo(g);
    return img;
}

QImage Barra_tareas_mini(int w, int h)
{
    // Everything scales from the height: at 240 x 26 the two squares are 22 wide and start at x =
    // 2 and x = 216, and the text is 20 pixels high. At 160 x 16 the squares are 12 wide and the
    // text is 10 high.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter g(&img);
    QLinearGradient lg(0, 0, w, 0);
    lg.setColorAt(0, QColor(30, 60, 120));
    lg.setColorAt(1, QColor(90, 140, 210));
    g.fillRect(img.rect(), lg);
    g.fillRect(2, 2, h - 4, h - 4, QColor(240, 180, 40));
    g.setPen(Qt::white);
    g.setFont(Fuente(h - 6, true));
    g.drawText(QRect(h + 2, 0, w, h), Qt::AlignVCenter, QStringLiteral("Zarvel"));
    g.fillRect(w - h + 2, 2, h - 4, h - 4, QColor(200, 60, 50));
    return img;
}

// The icon's shapes as fractions of its side, shared by the PNGs and the SVG.
struct Rect_relativo {
    // Position and size from 0 to 1, to be multiplied by the icon's side.
    double x, y, w, h;
    QColor color;
};
// Corner radius, also a fraction of the side: 6.4 units when the side is 64.
const double radio_cuerpo = 0.1;
// Leaves 0.18 free at the left and, as 0.18 + 0.64 = 0.82, the same at the right. Top to bottom it
// fills the icon.
const Rect_relativo cuerpo{0.18, 0, 0.64, 1, QColor(40, 50, 70)};
// Painted in this order, so the two bars must follow the screen or it would cover them. The lower
// bar ends at 0.68 + 0.12 = 0.8, exactly where the screen ends.
const Rect_relativo partes_icono[] = {
    {0.25, 0.1, 0.5, 0.7, QColor(255, 255, 255)},  // the screen
    {0.25, 0.1, 0.5, 0.12, QColor(60, 110, 200)},  // its taskbar
    {0.25, 0.68, 0.5, 0.12, QColor(60, 110, 200)},  // its menu bar
};

QImage Icono_del_programa(int lado)
{
    // An alpha channel instead of the key colour: the edges are antialiased, and blending them
    // with magenta would leave a coloured rim.
    QImage img(lado, lado, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cuerpo.color);
    // Without this the default pen would add an outline around the body.
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(lado * cuerpo.x, lado * cuerpo.y, lado * cuerpo.w, lado * cuerpo.h), lado * radio_cuerpo,
                      lado * radio_cuerpo);
    for (const Rect_relativo &r : partes_icono)
        g.fillRect(QRectF(lado * r.x, lado * r.y, lado * r.w, lado * r.h), r.color);
    return img;
}

QByteArray Icono_svg()
{
    // Sets only the units of the drawing, as an SVG scales freely. The body starts at 64 * 0.18 =
    // 11.52.
    const int lado = 64;
    // A radius of 0 gives square corners, so the body and the inner parts share one template.
    auto rect = [](const Rect_relativo &r, double radio) {
        return QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
            .arg(lado * r.x)
            .arg(lado * r.y)
            .arg(lado * r.w)
            .arg(lado * r.h)
            .arg(lado * radio)
            .arg(r.color.name());
    };
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                 "viewBox=\"0 0 %1 %1\">\n")
                      .arg(lado);
    // SVG paints in document order, so the body goes first, as in Icono_del_programa.
    svg += rect(cuerpo, radio_cuerpo);
    for (const Rect_relativo &r : partes_icono)
        svg += rect(r, 0);
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

void Arte_del_programa()
{
    // The program icon: a handheld with its taskbar and menu bar, at every
    // size the desktop's icon theme asks for; 16 and 32 are also compiled in.
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage img = Icono_del_programa(lado);
        // These two sizes are written twice, here and again in the icon theme folders below.
        if (lado == 16 || lado == 32)
            Guardar(img, QStringLiteral("data/icono%1.png").arg(lado));
        // One arg fills both places of %1: 48 gives data/icons/48x48.
        Guardar(img, QStringLiteral("data/icons/%1x%1/zarvel-preview.png").arg(lado));
    }
    Texto(QStringLiteral("data/icons/scalable/zarvel-preview.svg"), Icono_svg());

    QImage logo(230, 53, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        // The block destroys the painter before the image is saved, so the drawing is finished by
        // then.
        QPainter g(&logo);
        g.setRenderHint(QPainter::TextAntialiasing);
        g.setPen(QColor(30, 50, 100));
        g.setFont(Fuente(22, true));
        g.drawText(QRect(0, 0, 230, 30), Qt::AlignCenter, QStringLiteral("Zarvel Preview"));
        g.drawImage(QPoint(35, 33), Barra_tareas_mini(160, 16));
        g.setPen(QColor(120, 120, 120));
        // An outline one pixel wide covers one more pixel than its size: columns 34 to 195 and
        // rows 32 to 49, which just encloses the 160 x 16 bar at 35, 33.
        g.drawRect(34, 32, 161, 17);
    }
    Guardar(logo, QStringLiteral("data/logo.png"));

    QImage hoy(240, 268, QImage::Format_RGB32);
    {
        QPainter g(&hoy);
        QLinearGradient lg(0, 0, 0, 268);
        lg.setColorAt(0, QColor(222, 234, 248));
        lg.setColorAt(1, QColor(250, 252, 255));
        g.fillRect(hoy.rect(), lg);
        g.fillRect(0, 0, 240, 34, QColor(70, 110, 170));
        g.setPen(Qt::white);
        g.setFont(Fuente(13, true));
        g.drawText(QRect(8, 0, 232, 34), Qt::AlignVCenter, QStringLiteral("Tuesday, March 9, 2004"));
        // Title and detail of each row. The loop below takes colores by the same index, so both
        // arrays and its limit of 4 must change together.
        const char *filas[][2] = {
            {"Owner", "Tap here to set owner information"},
            {"Messages", "No unread messages"},
            {"Tasks", "No active tasks"},
            {"Calendar", "No upcoming appointments"},
        };
        const QColor colores[] = {QColor(80, 150, 80), QColor(200, 140, 40), QColor(60, 110, 200), QColor(180, 60, 60)};
        for (int i = 0; i < 4; ++i) {
            // Rows start at 46, 98, 150 and 202. The last separator falls at 202 + 38 = 240,
            // inside the height of 268.
            const int y = 46 + i * 52;
            g.fillRect(10, y, 24, 24, colores[i]);
            // Partly transparent white lets the row's colour show through as a pale square, with a
            // solid one in the middle.
            g.fillRect(14, y + 4, 16, 16, QColor(255, 255, 255, 200));
            g.fillRect(18, y + 8, 8, 8, colores[i]);
            g.setPen(QColor(20, 30, 50));
            g.setFont(Fuente(12, true));
            // With a QPoint the y is the text's baseline, not its top, so the letters rise above y
            // + 10.
            g.drawText(QPoint(44, y + 10), QString::fromLatin1(filas[i][0]));
            g.setFont(Fuente(11));
            g.setPen(QColor(70, 80, 100));
            g.drawText(QPoint(44, y + 24), QString::fromLatin1(filas[i][1]));
            g.setPen(QColor(190, 200, 215));
            g.drawLine(8, y + 38, 232, y + 38);
        }
    }
    // Uncompressed: every start of the programs decodes it, and a PNG of it
    // costs more to decode than the rest of a render.
    Guardar(hoy, QStringLiteral("data/hoy.bmp"));
}

// Battery and memory icon whose fill uses the marker colours; with columnas the
// two rightmost columns carry the skin's own colour tables.
QImage Bateria(bool columnas)
{
    // Columns 18 and 19 exist only for the colour tables. The drawing itself ends at column 16 in
    // both forms.
    const int w = columnas ? 20 : 18, h = 16;
    QImage img = Nueva(w, h);
    QPainter g(&img);
    g.setPen(QColor(20, 20, 20));
    // The outline covers columns 1 to 8 and rows 2 to 14, so the markers written below at columns
    // 2 to 7 stay inside. The second outline leaves columns 11 to 15 free in the same way.
    g.drawRect(1, 2, 7, 12);
    g.fillRect(3, 1, 4, 1, QColor(20, 20, 20));
    g.drawRect(10, 2, 6, 12);
    // Ends the painting before setPixel changes the image directly.
    g.end();
    // Each row carries its level in its colour, counted from the bottom. Level 0 is row 13 and
    // level 9 is row 4. The left gauge holds the level in green, 240 to 249, and the right one in
    // blue, so the two can be told apart. Antialiasing or a lossy format would destroy these exact
    // values.
    for (int i = 0; i < 10; ++i) {
        const int y = 13 - i;
        for (int x = 2; x <= 7; ++x)
            img.setPixel(x, y, qRgb(255, 240 + i, 255));
        for (int x = 11; x <= 15; ++x)
            img.setPixel(x, y, qRgb(255, 255, 240 + i));
    }
    if (columnas) {
        // Eleven entries from the bottom row 15 up to row 5. Entry 0 is red in both columns. In
        // column 19 green then falls from 192 at entry 1 to 120 at entry 10, and in column 18 blue
        // falls from 224 to 170.
        for (int i = 0; i <= 10; ++i) {
            img.setPixel(19, h - 1 - i, i == 0 ? qRgb(230, 40, 40) : qRgb(40, 200 - i * 8, 60));
            img.setPixel(18, h - 1 - i, i == 0 ? qRgb(230, 40, 40) : qRgb(60, 120, 230 - i * 6));
        }
        // Keeps the key colour in the bottom-left pixel, whatever is drawn above. The outline
        // starts at column 1, so it does not reach this pixel.
        img.setPixel(0, h - 1, clave.rgb());
    }
    return img;
}

void Iconos_comunes(const QString &c, int alto, bool bmp_mayusculas)
{
    // Only the part after the skin's folder changes case: "icons/close.bmp" becomes
    // examples/skins/strip/ICONS/CLOSE.BMP. The skin texts spell these names in a different case
    // and with backslashes, so reading them on Linux depends on a match that ignores both.
    auto n = [&](const char *nombre) {
        QString s = QString::fromLatin1(nombre);
        return c + QLatin1Char('/') + (bmp_mayusculas ? s.toUpper() : s);
    };
    // Centres a drawing 17 pixels high: y0 is 0 for a height of 17 and 7 for 31. Every glyph below
    // counts its rows from it, and a height under 17 would push them off the top.
    const int y0 = (alto - 17) / 2;
    Guardar(Icono(19, alto,
                  [&](QPainter &g) {
                      g.fillRect(2, y0 + 2, 15, 13, QColor(200, 50, 40));
                      g.setPen(Qt::white);
                      g.drawLine(6, y0 + 5, 12, y0 + 11);
                      g.drawLine(12, y0 + 5, 6, y0 + 11);
                  }),
            n("icons/close.bmp"));
    // The pressed form has a darker ground and its cross moved one pixel right and down. The
    // pressed "ok" below is made the same way.
    Guardar(Icono(19, alto,
                  [&](QPainter &g) {
                      g.fillRect(2, y0 + 2, 15, 13, QColor(120, 20, 15));
                      g.setPen(Qt::white);
                      g.drawLine(7, y0 + 6, 13, y0 + 12);
                      g.drawLine(13, y0 + 6, 7, y0 + 12);
                  }),
            n("icons/closedown.bmp"));
    Guardar(Icono(19, alto,
                  [&](QPainter &g) {
                      g.fillRect(2, y0 + 2, 15, 13, QColor(40, 140, 60));
                      g.setPen(Qt::white);
                      g.setFont(Fuente(9, true));
                      g.drawText(QRect(2, y0 + 2, 15, 13), Qt::AlignCenter, QStringLiteral("ok"));
                  }),
            n("icons/ok.bmp"));
    Guardar(Icono(19, alto,
                  [&](QPainter &g) {
                      g.fillRect(2, y0 + 2, 15, 13, QColor(20, 80, 30));
                      g.setPen(Qt::white);
                      g.setFont(Fuente(9, true));
                      g.drawText(QRect(3, y0 + 3, 15, 13), Qt::AlignCenter, QStringLiteral("ok"));
                  }),
            n("icons/okdown.bmp"));
    Guardar(Icono(18, alto,
                  [&](QPainter &g) {
                      g.setBrush(QColor(250, 250, 250));
                      g.setPen(QColor(30, 30, 30));
                      g.drawPolygon(QPolygon({QPoint(2, y0 + 8), QPoint(9, y0 + 2), QPoint(16, y0 + 8)}));
                      g.drawRect(4, y0 + 8, 10, 7);
                      g.fillRect(8, y0 + 11, 3, 4, QColor(150, 90, 40));
                  }),
            n("icons/home.bmp"));
    Guardar(Icono(16, alto,
                  [&](QPainter &g) {
                      g.setPen(QColor(250, 250, 250));
                      for (int i = 0; i < 3; ++i)
                          g.fillRect(3, y0 + 4 + i * 4, 10, 2, QColor(250, 250, 250));
                  }),
            n("icons/menu.bmp"));
    Guardar(Icono(17, alto,
                  [&](QPainter &g) {
                      g.fillRect(2, y0 + 2, 13, 13, QColor(250, 200, 60));
                      g.setPen(QColor(30, 30, 30));
                      g.drawText(QRect(2, y0 + 2, 13, 13), Qt::AlignCenter, QStringLiteral("1"));
                  }),
            n("icons/custom1.bmp"));
    Guardar(Icono(17, alto,
                  [&](QPainter &g) {
                      g.fillRect(2, y0 + 2, 13, 13, QColor(120, 200, 250));
                      g.setPen(QColor(30, 30, 30));
                      g.drawText(QRect(2, y0 + 2, 13, 13), Qt::AlignCenter, QStringLiteral("2"));
                  }),
            n("icons/custom2.bmp"));
    // The loudspeaker shared by both volume icons. It leaves the painter without a pen, so each
    // caller has to set one after calling it, or its lines would not appear.
    auto altavoz = [&](QPainter &g) {
        g.fillRect(2, y0 + 6, 4, 5, QColor(240, 240, 240));
        g.setBrush(QColor(240, 240, 240));
        g.setPen(Qt::NoPen);
        g.drawPolygon(QPolygon({QPoint(5, y0 + 6), QPoint(10, y0 + 2), QPoint(10, y0 + 15), QPoint(5, y0 + 11)}));
    };
    Guardar(Icono(16, alto,
                  [&](QPainter &g) {
                      altavoz(g);
                      g.setPen(QColor(240, 240, 240));
                      g.drawLine(12, y0 + 5, 14, y0 + 3);
                      g.drawLine(12, y0 + 12, 14, y0 + 14);
                  }),
            n("status/volumeon.bmp"));
    Guardar(Icono(16, alto,
                  [&](QPainter &g) {
                      altavoz(g);
                      g.setPen(QColor(230, 50, 40));
                      g.drawLine(11, y0 + 6, 15, y0 + 10);
                      g.drawLine(15, y0 + 6, 11, y0 + 10);
                  }),
            n("status/volumeoff.bmp"));
    Guardar(Icono(17, alto,
                  [&](QPainter &g) {
                      g.fillRect(3, y0 + 3, 11, 11, QColor(250, 220, 80));
                      g.setPen(QColor(60, 40, 0));
                      g.drawLine(8, y0 + 5, 8, y0 + 9);
                      g.drawPoint(8, y0 + 11);
                  }),
            n("status/notify.bmp"));
    Guardar(Icono(17, alto,
                  [&](QPainter &g) {
                      // The bars grow upwards from a common foot: the first starts at row 13 and
                      // is 2 high, the last starts at row 4 and is 11 high, and both end at 15.
                      // The disconnected icon repeats them in grey under a red line.
                      for (int i = 0; i < 4; ++i)
                          g.fillRect(2 + i * 4, y0 + 13 - i * 3, 3, 2 + i * 3, QColor(240, 240, 240));
                  }),
            n("status/connected.bmp"));
    Guardar(Icono(17, alto,
                  [&](QPainter &g) {
                      for (int i = 0; i < 4; ++i)
                          g.fillRect(2 + i * 4, y0 + 13 - i * 3, 3, 2 + i * 3, QColor(110, 120, 140));
                      g.setPen(QColor(230, 50, 40));
                      g.drawLine(2, y0 + 2, 15, y0 + 15);
                  }),
            n("status/disconnected.bmp"));
}

QImage Logo(int w, int h)
{
    return Icono(w, h, [&](QPainter &g) {
        g.fillRect(2, 2, w - 4, h - 4, QColor(40, 40, 40));
        // Half the inner size. For a side of 22, m is 9, so the squares are 8 wide at x = 3 and x
        // = 12, and the dark ground shows as a line at x = 11.
        const int m = (w - 4) / 2, n = (h - 4) / 2;
        g.fillRect(3, 3, m - 1, n - 1, QColor(230, 60, 40));
        g.fillRect(3 + m, 3, m - 1, n - 1, QColor(60, 180, 60));
        g.fillRect(3, 3 + n, m - 1, n - 1, QColor(50, 110, 220));
        g.fillRect(3 + m, 3 + n, m - 1, n - 1, QColor(240, 200, 40));
    });
}

QImage Barra_de_menu(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter g(&img);
    QLinearGradient lg(0, 0, 0, h);
    lg.setColorAt(0, QColor(235, 238, 245));
    lg.setColorAt(1, QColor(190, 198, 215));
    g.fillRect(img.rect(), lg);
    g.setPen(QColor(120, 130, 150));
    g.drawLine(0, 0, w, 0);
    // A divider at three quarters of the width: x = 180 for a bar of 240 and x = 90 for one of
    // 120.
    g.drawLine(w * 3 / 4, 3, w * 3 / 4, h - 4);
    return img;
}

void Skin_completa()
{
    const QString c = QStringLiteral("examples/skins/full");
    Iconos_comunes(c, 17, false);
    Guardar(Logo(22, 22), c + QStringLiteral("/icons/start.bmp"));
    Guardar(Bateria(true), c + QStringLiteral("/status/battery.bmp"));
    Guardar(Barra_tareas_mini(240, 26), c + QStringLiteral("/bar/taskbar.bmp"));
    Guardar(Barra_de_menu(240, 26), c + QStringLiteral("/bar/menubar.bmp"));
    // The two gradient ends are the colours Barra_tareas_mini uses: 1E3C78 is 30, 60, 120 and
    // 5A8CD2 is 90, 140, 210. CUSTOMBATTERYCOLOR goes with Bateria(true), whose extra columns hold
    // the tables. The paths differ in case from the files written above.
    Texto(c + QStringLiteral("/full.skin"),
          "# Every image key, with the names and separators of a skin made on Windows\r\n"
          "TASKBAR=Bar\\Taskbar.BMP\r\n"
          "BGMODE=Gradient\r\n"
          "LEFTGRAD=1E3C78\r\n"
          "RIGHTGRAD=5A8CD2\r\n"
          "Logo=Icons\\Start.BMP\r\n"
          "CLOSE=Icons\\Close.bmp\r\n"
          "TAPHOLDCLOSE=Icons\\CloseDown.bmp\r\n"
          "OK=Icons\\Ok.bmp\r\n"
          "TAPHOLDOK=Icons\\OkDown.bmp\r\n"
          "HOME=Icons\\Home.bmp\r\n"
          "MENU=Icons\\Menu.bmp\r\n"
          "CUSTOM1=Icons\\Custom1.bmp\r\n"
          "CUSTOM2=Icons\\Custom2.bmp\r\n"
          "VOLUMEON=Status\\VolumeOn.bmp\r\n"
          "VOLUMEOFF=Status\\VolumeOff.bmp\r\n"
          "NOTIFICATION=Status\\Notify.bmp\r\n"
          "CONNECTED=Status\\Connected.bmp\r\n"
          "DISCONNECTED=Status\\Disconnected.bmp\r\n"
          "BATTERY/MEMORY=Status\\Battery.bmp\r\n"
          "CUSTOMBATTERYCOLOR=yes\r\n"
          "MENUBAR=Bar\\MenuBar.bmp\r\n"
          "TODAYTHEME=full.tsk\r\n"
          "TITLEFONT=Tahoma,9,FFFFFF,T,F,T\r\n"
          "CLOCKFONT=Tahoma,8,FFFFFF,T,F,T\r\n"
          "SMALLCLOCKFONT=Tahoma,7,FFFFFF,F,F,F\r\n");
}

void Skin_solida()
{
    const QString c = QStringLiteral("examples/skins/solid");
    Guardar(Logo(20, 20), c + QStringLiteral("/start.bmp"));
    // This skin draws its own close icon, as it does not call Iconos_comunes.
    Guardar(Icono(20, 18,
                  [](QPainter &g) {
                      g.fillRect(3, 3, 14, 12, QColor(250, 250, 250));
                      g.setPen(QColor(30, 100, 40));
                      g.drawLine(6, 5, 13, 12);
                      g.drawLine(13, 5, 6, 12);
                  }),
            c + QStringLiteral("/close.bmp"));
    // BGMODE=solid needs no bitmap for the band, so there is no TASKBAR key and no such file is
    // written.
    Texto(c + QStringLiteral("/solid.skin"),
          "# A plain green taskbar with only a start button and a close button\r\n"
          "BGMODE=solid\r\n"
          "SOLIDCOLOR=2E7D32\r\n"
          "LOGO=start.bmp\r\n"
          "CLOSE=close.bmp\r\n"
          "TITLEFONT=Arial,9,FFFFFF,T,F,F\r\n"
          "CLOCKFONT=Arial,8,FFFFFF,F,F,F\r\n"
          "SMALLCLOCKFONT=Arial,7,E0FFE0,F,F,F\r\n");
}

void Skin_tira()
{
    const QString c = QStringLiteral("examples/skins/strip");
    // Icons 31 high, taller than the band of 26, with file names in capitals while the skin text
    // below uses small letters.
    Iconos_comunes(c, 31, true);
    // A bitmap strip of its own, narrower than the band so the blank shows at its end.
    QImage tira(232, 26, QImage::Format_RGB32);
    {
        QPainter g(&tira);
        // 232 / 8 = 29 stripes in two alternating shades. The first and the last have even
        // numbers, so both edges get the lighter one.
        for (int x = 0; x < 232; x += 8)
            g.fillRect(x, 0, 8, 26, (x / 8) % 2 ? QColor(70, 40, 90) : QColor(90, 55, 115));
        g.fillRect(0, 24, 232, 2, QColor(200, 160, 230));
    }
    Guardar(tira, c + QStringLiteral("/TASKBAR.BMP"));
    // Half the width of the menu bar in the full skin and lower too, so that it has to be
    // stretched.
    Guardar(Barra_de_menu(120, 20), c + QStringLiteral("/MENUBAR.BMP"));
    Guardar(Logo(34, 40), c + QStringLiteral("/START.BMP"));
    // Without the colour columns, and the skin text accordingly has no CUSTOMBATTERYCOLOR key.
    Guardar(Bateria(false), c + QStringLiteral("/STATUS/BATTERY.BMP"));
    // A wide custom button that runs out of room when many elements are shown.
    Guardar(Icono(150, 22,
                  [](QPainter &g) {
                      g.fillRect(2, 3, 146, 16, QColor(250, 220, 120));
                      g.setPen(QColor(60, 30, 0));
                      g.setFont(Fuente(11, true));
                      g.drawText(QRect(2, 3, 146, 16), Qt::AlignCenter, QStringLiteral("wide custom button"));
                  }),
            c + QStringLiteral("/ICONS/WIDE.BMP"));
    // custom1 points to the wide button instead of the CUSTOM1.BMP that Iconos_comunes also
    // writes. The pressed, volume-off and disconnected icons are written too but have no key here.
    Texto(c + QStringLiteral("/strip.skin"),
          "# Bitmap strip, a stretched menu bar and tall and wide icons\r\n"
          "bgmode=FILE\r\n"
          "taskbar=taskbar.bmp\r\n"
          "menubar=menubar.bmp\r\n"
          "logo=start.bmp\r\n"
          "close=icons\\close.bmp\r\n"
          "ok=icons\\ok.bmp\r\n"
          "home=icons\\home.bmp\r\n"
          "menu=icons\\menu.bmp\r\n"
          "custom1=icons\\wide.bmp\r\n"
          "custom2=icons\\custom2.bmp\r\n"
          "volumeon=status\\volumeon.bmp\r\n"
          "connected=status\\connected.bmp\r\n"
          "notification=status\\notify.bmp\r\n"
          "battery/memory=status\\battery.bmp\r\n"
          "titlefont=Times New Roman,10,FFE0A0,F,T,T\r\n"
          "clockfont=Courier New,9,FFFFFF,T,F,F\r\n"
          "smallclockfont=Tahoma,7,FFFFFF,F,F,T\r\n");
}

}  // namespace

int main(int argc, char **argv)
{
    // Offscreen is only the default, so a platform chosen by the caller is kept. It must be set
    // before QGuiApplication is constructed, and the fonts need that object to exist.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The first argument is the root of the project; without it the files go under the current
    // folder. Files already there are overwritten.
    raiz = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    Arte_del_programa();
    Skin_completa();
    Skin_solida();
    Skin_tira();
    return 0;
}
