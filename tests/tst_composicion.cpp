// Composition of the preview: placement, cutting, transparency, title and clock.
#include "ayuda.h"
#include "carga.h"
#include "ficheros.h"
#include "salida_png.h"
#include "hoja_de_contactos.h"
#include "presentacion/composicion.h"
#include "skin/lector_skin.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include "presentacion/fuentes.h"
#include <QtTest>
#include <functional>

using namespace zarvel;

namespace {
// A one-digit hour tells "H:mm" (9:05) from "HH:mm:ss" (09:05:00), and a fixed time gives the same
// clock text on every run.
const QDateTime las_nueve(QDate(2004, 3, 7), QTime(9, 5));
// The same colour as SOLIDCOLOR=0A141E in skin(): 0x0A, 0x14, 0x1E are 10, 20, 30. The
// transparency tests compare pixels with it, so the two must change together.
const QRgb tira = qRgb(10, 20, 30);
const QColor clave(255, 0, 255);

struct Vista {
    Modelo_skin m;
    Opciones o = Opciones_de_diseno();
    Escena e;
    int16_t borde = 0;
};

using Ajuste = std::function<void(Vista &)>;

// Builds a whole preview in the order the tests rely on: clean, load, compose. The hook antes
// changes the design defaults before the cleaning and the load; despues has the last word on
// options and model, just before the layout reads them.
Vista Componer(const QString &ruta, const Ajuste &antes = {}, const Ajuste &despues = {},
               const QDateTime &ahora = las_nueve)
{
    Vista v;
    v.e[Id_pieza::pic_fondo].imagen = Imagen_de_hoy();
    Colocar_pic_fondo(v.e);
    if (antes)
        antes(v);
    Limpiar_presentacion(v.m, v.o, v.e);
    Cargar_skin(ruta, v.m, v.o);
    if (despues)
        despues(v);
    v.borde = Componer_pantalla(v.e, v.m, v.o, ahora);
    return v;
}

// Meant as a despues hook: it writes the values straight into the array, without going through
// marcar.
void Todo_marcado(Vista &v)
{
    for (int i = 0; i < NUM_ELEMENTOS; ++i)
        v.o.valor[i] = true;
}

// The first column to the right of the piece, so two pieces touch when Derecha of one equals left
// of the other. The strip starts at 17 and is 240 wide, so its own right end is 257.
int Derecha(const Pieza &p) { return static_cast<int>(p.left) + p.width; }
}  // namespace

class Tst_composicion : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString skin(const QByteArray &texto)
    {
        // Each call overwrites the same s.skin, so a path kept from an earlier call reads the
        // newer text. Compose one skin before asking for the next. Bitmap names in the text refer
        // to this folder.
        const QString r = dir.filePath("s.skin");
        Escribir(r, "BGMODE=SOLID\nSOLIDCOLOR=0A141E\n" + texto);
        return r;
    }
    QString icono(const char *nombre, int w, int h, QColor c = Qt::darkGreen)
    {
        return Crear_bmp(dir.filePath(QLatin1String(nombre)), w, h, c, clave);
    }

private slots:
    void initTestCase()
    {
        Preparar_entorno();
        // No two icons share a width, so the width of a piece tells which bitmap it shows.
        const std::pair<const char *, int> iconos[] = {{"notify", 11}, {"con", 12},  {"c1", 13},
                                                       {"c2", 14},     {"bat", 15},  {"vol", 16},
                                                       {"menu", 18},   {"home", 19}, {"close", 20}};
        for (auto [n, w] : iconos)
            icono((QByteArray(n) + ".bmp").constData(), w, 17);
    }

    void orden_por_defecto()
    {
        const Vista v =
            Componer(skin("NOTIFICATION=notify.bmp\nCONNECTED=con.bmp\nCUSTOM1=c1.bmp\nCUSTOM2=c2.bmp\n"
                          "BATTERY/MEMORY=bat.bmp\nVOLUMEON=vol.bmp\nMENU=menu.bmp\nHOME=home.bmp\nCLOSE=close.bmp"),
                     {}, Todo_marcado);
        const Escena &e = v.e;
        // The close icon takes the right end of the strip, 17 + 240 = 257, and the other pieces
        // are laid out from there towards the left.
        QCOMPARE(Derecha(e[Id_pieza::pic_close_t]), 257);
        QCOMPARE(e[Id_pieza::pic_close_t].width, 20);
        const Pieza &reloj = e[Id_pieza::lbl_hora_n];
        QVERIFY(reloj.visible && reloj.width > 0);
        QCOMPARE(Derecha(reloj), static_cast<int>(e[Id_pieza::pic_close_t].left));
        // The clock uses up one column more than its width, which leaves a gap of one on its left
        // side.
        QCOMPARE(Derecha(e[Id_pieza::pic_home_t]), static_cast<int>(reloj.left) - 1);
        // Then menu, volume, battery, custom 2, custom 1, connection, notifications, touching.
        const Id_pieza cadena[] = {Id_pieza::pic_home_t,     Id_pieza::pic_menu_t,    Id_pieza::pic_volumen_t,
                                   Id_pieza::pic_bateria_t,  Id_pieza::pic_custom2_t, Id_pieza::pic_custom1_t,
                                   Id_pieza::pic_conexion_t, Id_pieza::pic_notify_t};
        // Eight pieces make seven pairs, each compared with its neighbour on the left, so the loop
        // stops before the last one.
        for (int i = 0; i + 1 < 8; ++i) {
            QVERIFY(e[cadena[i]].visible);
            QCOMPARE(Derecha(e[cadena[i + 1]]), static_cast<int>(e[cadena[i]].left));
        }
        // borde counts the free columns from the strip's left edge at 17. Here that is 240 less 20
        // for the close icon, less the clock's width plus 1, less 118 for the eight icons of the
        // chain.
        QCOMPARE(static_cast<int>(v.borde), static_cast<int>(e[Id_pieza::pic_notify_t].left) - 17);
        // Each icon is centred on the band from row 201.
        QCOMPARE(e[Id_pieza::pic_home_t].top, 205.0);
    }

    void alturas_data()
    {
        QTest::addColumn<int>("alto");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("alto_mostrado");
        QTest::addColumn<int>("primera_fila");
        // The offset is half the spare height, rounded down: 17 rows leave 9 spare, so 201 + 4 =
        // 205, and 1 row leaves 25, so 201 + 12 = 213. A bitmap of 31 rows is cut to 26 instead,
        // starting at its row (31 - 26) / 2 = 2.
        QTest::newRow("26") << 26 << 201 << 26 << 0;
        QTest::newRow("17") << 17 << 205 << 17 << 0;
        QTest::newRow("31") << 31 << 201 << 26 << 2;
        QTest::newRow("1") << 1 << 213 << 1 << 0;
    }
    void alturas()
    {
        QFETCH(int, alto);
        QFETCH(int, top);
        QFETCH(int, alto_mostrado);
        QFETCH(int, primera_fila);
        // Red holds the source row, so a pixel read back from the composed piece tells which row
        // of the bitmap landed there. For 31 rows the first shown must read 2 and the last 27.
        QImage img(9, alto, QImage::Format_RGB32);
        for (int y = 0; y < alto; ++y)
            for (int x = 0; x < 9; ++x)
                img.setPixel(x, y, qRgb(y, 100, x));  // only (0, bottom) is key-coloured
        img.save(dir.filePath("alto.bmp"), "BMP");
        const Vista v = Componer(skin("HOME=alto.bmp"), {}, [](Vista &v) { v.o.marcar(Opcion::opc_home, true); });
        const Pieza &p = v.e[Id_pieza::pic_home_t];
        QCOMPARE(p.top, double(top));
        QCOMPARE(p.height, alto_mostrado);
        QCOMPARE(qRed(p.imagen.pixel(4, 0)), primera_fila);
        QCOMPARE(qRed(p.imagen.pixel(4, alto_mostrado - 1)), primera_fila + alto_mostrado - 1);
    }

    void inicio_ancho()
    {
        icono("ancho.bmp", 250, 20);
        const Vista v = Componer(skin("LOGO=ancho.bmp"));
        // The logo is 250 wide and loses 10 columns to fit the strip, which leaves the title no
        // room.
        QCOMPARE(v.e[Id_pieza::pic_start_t].width, 240);
        QCOMPARE(v.e[Id_pieza::pic_start_t].left, 17.0);
        QVERIFY(!v.e[Id_pieza::lbl_titulo_n].visible);
        const Vista sin = Componer(skin("LOGO=ancho.bmp"), {}, [](Vista &v) { v.o.marcar(Opcion::opc_start, false); });
        QVERIFY(!sin.e[Id_pieza::pic_start_t].visible);
        // With the start icon unmarked the title comes back, two columns in from the strip's edge:
        // 17 + 2 = 19.
        QVERIFY(sin.e[Id_pieza::lbl_titulo_n].visible);
        QCOMPARE(sin.e[Id_pieza::lbl_titulo_n].left, 19.0);
    }

    void titulo()
    {
        const Vista v = Componer(skin("TITLEFONT=Tahoma,9,FFFFFF,T,F,T"));
        const Pieza &t = v.e[Id_pieza::lbl_titulo_n];
        QVERIFY(t.visible);
        QCOMPARE(t.caption, QStringLiteral("Zarvel Preview"));
        QCOMPARE(t.left, 19.0);
        // Those two columns at the left come off the room, so the title gets borde - 2.
        QCOMPARE(t.width, v.borde - 2);
        // Labels are centred in halves, where icons round down: a label 15 high would sit at 201 +
        // 5.5 = 206.5.
        QCOMPARE(t.top, 201 + (26 - t.height) / 2.0);
        QCOMPARE(t.color, qRgb(255, 255, 255));
        const Pieza &s = v.e[Id_pieza::lbl_titulo_s];
        QVERIFY(s.visible);
        // The shadow is the same text one pixel right and down, in black.
        QCOMPARE(s.left, t.left + 1);
        QCOMPARE(s.top, t.top + 1);
        QCOMPARE(s.color, qRgb(0, 0, 0));
        // The short form of the line, with just family and size, shows no shadow.
        QVERIFY(!Componer(skin("TITLEFONT=Tahoma,9")).e[Id_pieza::lbl_titulo_s].visible);
    }

    void titulo_recortado()
    {
        // The room left for the title decides how much of it shows.
        for (int ancho : {236, 200, 150, 100}) {
            icono("ocupa.bmp", ancho, 17);
            // Without the clock the close icon alone decides the room, so borde is exactly 240 -
            // ancho: 4 columns for the widest icon and 140 for the narrowest.
            const Vista v = Componer(skin("CLOSE=ocupa.bmp"), [](Vista &v) { v.o.marcar(Opcion::opc_reloj, false); });
            const Pieza &t = v.e[Id_pieza::lbl_titulo_n];
            QCOMPARE(int(v.borde), 240 - ancho);
            // The label stays visible even when nothing of its text fits.
            QVERIFY(t.visible);
            const QString texto = QStringLiteral("Zarvel Preview");
            QVERIFY(texto.startsWith(t.caption));
            QVERIFY(Medir_texto(t.fuente, t.caption).width() <= v.borde - 2);
            // Together with the check above, this demands the longest beginning that fits: one
            // letter more would pass the room.
            if (t.caption.size() < texto.size())
                QVERIFY(Medir_texto(t.fuente, texto.left(t.caption.size() + 1)).width() > v.borde - 2);
            // The room is 4 and the title gets 2 of it, too few for one letter.
            if (ancho == 236)
                QCOMPARE(t.caption, QString());
        }
    }

    void tamanos_enormes()
    {
        // Drawn at the size given: a 300-point title has no room to show a
        // letter, and a 32,767-point clock leaves the room at its lowest
        // instead of wrapping it back to a positive one.
        const Vista titulo =
            Componer(skin("TITLEFONT=Arial,300"), [](Vista &v) { v.o.marcar(Opcion::opc_reloj, false); });
        QCOMPARE(titulo.e[Id_pieza::lbl_titulo_n].caption, QString());
        QVERIFY(titulo.e[Id_pieza::lbl_titulo_n].height > 300);
        const Vista reloj =
            Componer(skin("SMALLCLOCKFONT=Tahoma,32767\nTITLEFONT=Tahoma,9\nCLOSE=x.bmp"), Todo_marcado);
        // borde is an int16_t. The clock is wider than 32768, as checked below, so 240 - width - 1
        // lies under the type's range and has to stop at its lowest value.
        QCOMPARE(int(reloj.borde), -32768);
        QVERIFY(!reloj.e[Id_pieza::lbl_titulo_n].visible);
        QVERIFY(reloj.e[Id_pieza::lbl_hora_n].width > 32768);
    }

    void hoja_una_carga()
    {
        // One load, eight compositions: with the skin and its bitmap gone
        // after the load, the sheet still shows them.
        QTemporaryDir d;
        Crear_bmp(d.filePath("logo.bmp"), 20, 20, QColor(0x12, 0x34, 0x56));
        Escribir(d.filePath("s.skin"), "LOGO=logo.bmp\r\nBGMODE=SOLID\r\nSOLIDCOLOR=00FF00\r\n");
        Carga c = Cargar_presentacion(d.filePath("s.skin"), Modelo_skin(), Opciones_de_diseno(), Escena());
        Componer_carga(c, las_nueve);
        // Rendered while the files still exist, as the reference for the sheet.
        const QImage pantalla = c.escena.Renderizar_pantalla(1);
        // Both removals must succeed, or a sheet that read the files again would pass unnoticed.
        QVERIFY(QFile::remove(d.filePath("s.skin")) && QFile::remove(d.filePath("logo.bmp")));
        const QImage hoja = Hoja_de_contactos(c, las_nueve, 1);
        QCOMPARE(hoja.size(), Tamano_de_hoja(1));
        // At scale 1 the first cell starts 16 pixels in from the top and the left. The conversion
        // gives both images one format, since QImage compares formats as well as pixels.
        QCOMPARE(hoja.convertToFormat(QImage::Format_RGB32).copy(16, 16, 240, 320), pantalla);
    }

    void png_de_ida_y_vuelta_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("pantalla") << QSize(240, 320);
        QTest::newRow("un pixel") << QSize(1, 1);
        QTest::newRow("hoja") << Tamano_de_hoja(2);
    }
    void png_de_ida_y_vuelta()
    {
        // Our PNG writer: every pixel comes back, whatever the colour steps.
        QFETCH(QSize, tamano);
        QImage img(tamano, QImage::Format_RGB32);
        quint32 semilla = 12345;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Unsigned arithmetic wraps in a defined way, so the fixed seed yields the same
                // picture on every run. Pixels where x + y is a multiple of 7 take this noise and
                // the others a smooth pattern, which mixes small and large colour steps.
                semilla = semilla * 1103515245u + 12345u;
                img.setPixel(x, y,
                             (x + y) % 7 ? qRgb(x & 0xFF, y & 0xFF, (x * y) & 0xFF) : (semilla >> 8) | 0xFF000000u);
            }
        const QByteArray png = Png_de(img);
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        // The decoder may choose another format, so the image is converted before it is compared.
        QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), img);
    }

    void familias_con_fundicion_data()
    {
        // Families that two foundries supply are listed by Qt as "Name [foundry]".
        QTest::addColumn<QString>("nombre");
        QTest::newRow("Nimbus Roman") << "Nimbus Roman";
        QTest::newRow("c059") << "c059";
        QTest::newRow("P052") << "P052";
        QTest::newRow("NIMBUS MONO PS") << "NIMBUS MONO PS";
    }
    void familias_con_fundicion()
    {
        QFETCH(QString, nombre);
        bool instalada = false;
        // A prefix is enough, because the listed name may carry the foundry in brackets after it.
        for (const QString &f : QFontDatabase::families())
            instalada = instalada || f.startsWith(nombre, Qt::CaseInsensitive);
        if (!instalada)
            QSKIP("the URW base fonts are not installed (Debian fonts-urw-base35)");
        QString familia;
        QVERIFY(Familia_de_fuente(nombre, familia));
        QVERIFY2(familia.startsWith(nombre, Qt::CaseInsensitive), qPrintable(familia));
        const Vista v = Componer(skin("TITLEFONT=" + nombre.toUtf8() + ",9"));
        // QFontInfo tells the family Qt really draws with, where the QFont alone would repeat the
        // one asked for.
        const QString usada = QFontInfo(v.e[Id_pieza::lbl_titulo_n].fuente).family();
        QVERIFY2(usada.startsWith(nombre, Qt::CaseInsensitive), qPrintable(usada));
    }

    void alias_genericos_dibujan_arial_data()
    {
        // Names fontconfig maps to some family: no family a handheld has.
        QTest::addColumn<QString>("nombre");
        QTest::newRow("Serif") << "Serif";
        QTest::newRow("sans") << "sans";
        QTest::newRow("Sans Serif") << "Sans Serif";
        QTest::newRow("MONOSPACE") << "MONOSPACE";
    }
    void alias_genericos_dibujan_arial()
    {
        QFETCH(QString, nombre);
        QString familia;
        QVERIFY(!Familia_de_fuente(nombre, familia));
        // The expected family comes from the same lookup, so the test holds whichever installed
        // font serves for Arial.
        const QString arial = Familia_o_arial(QStringLiteral("arial"));
        const QByteArray n = nombre.toUtf8();
        const Vista v = Componer(skin("TITLEFONT=" + n + ",9\nCLOCKFONT=" + n + ",8\nSMALLCLOCKFONT=" + n + ",7"), {},
                                 [](Vista &v) {
                                     // These options put the standard clock on screen with the
                                     // time in it, so that CLOCKFONT is the line put to the test.
                                     v.o.marcar(Opcion::opc_relojestandar, true);
                                     v.o.marcar(Opcion::opc_relojpequeno, false);
                                     v.o.marcar(Opcion::opc_mostrarhora, true);
                                 });
        for (const Id_pieza p : {Id_pieza::lbl_titulo_n, Id_pieza::lbl_hora_n}) {
            QVERIFY(v.e[p].visible);
            QCOMPARE(v.e[p].fuente.family(), arial);
        }
    }

    void icono_sin_sitio()
    {
        icono("c2ancho.bmp", 230, 17);
        const Vista v = Componer(
            skin("CLOSE=close.bmp\nCUSTOM2=c2ancho.bmp\nCUSTOM1=c1.bmp"),
            [](Vista &v) { v.o.marcar(Opcion::opc_reloj, false); },
            [](Vista &v) {
                v.o.marcar(Opcion::opc_custom1, true);
                v.o.marcar(Opcion::opc_custom2, true);
            });
        // The close icon takes 20 of the 240 columns. The 220 left are fewer than the 230 of this
        // icon, so it is cut and ends at the strip's left edge.
        QCOMPARE(v.e[Id_pieza::pic_custom2_t].left, 17.0);
        QCOMPARE(v.e[Id_pieza::pic_custom2_t].width, 220);
        QVERIFY(v.e[Id_pieza::pic_custom1_t].visible);
        // With no room left the next icon still counts as visible, but it is zero columns wide.
        QCOMPARE(v.e[Id_pieza::pic_custom1_t].width, 0);
        QCOMPARE(int(v.borde), 0);
        QVERIFY(!v.e[Id_pieza::lbl_titulo_n].visible);
    }

    void reloj_sin_sitio_deja_ocultos_los_siguientes()
    {
        icono("c2ancho.bmp", 235, 17);
        const Vista v = Componer(skin("CLOSE=c2ancho.bmp\nHOME=home.bmp"), {},
                                 [](Vista &v) { v.o.marcar(Opcion::opc_home, true); });
        // 240 - 235 leaves 5 columns, less than the clock needs, and the clock is not cut as an
        // icon is. It pushes borde below zero, and from there on icons stay hidden, unlike at
        // exactly zero.
        QVERIFY(v.borde < 0);
        QVERIFY(v.e[Id_pieza::lbl_hora_n].visible);
        QVERIFY(!v.e[Id_pieza::pic_home_t].visible);
    }

    void estados_y_transparencia()
    {
        icono("close.bmp", 20, 17);
        const QString s = skin("CLOSE=close.bmp");
        for (int estado = 0; estado < 4; ++estado) {
            // The states 0 to 3 all draw the icon with its key colour cut out.
            const Vista v = Componer(s, {}, [estado](Vista &v) { v.m.estado_cerrar = int16_t(estado); });
            const Pieza &p = v.e[Id_pieza::pic_close_t];
            QCOMPARE(p.imagen.pixel(0, 16), tira);  // key colour shows the strip
            QCOMPARE(p.imagen.pixel(5, 5), QColor(Qt::darkGreen).rgb());
        }
        // State 4 draws nothing of the icon but keeps the piece visible at its full width, filled
        // with the strip's pixels.
        const Vista invisible = Componer(s, {}, [](Vista &v) { v.m.estado_cerrar = 4; });
        const Pieza &p = invisible.e[Id_pieza::pic_close_t];
        QVERIFY(p.visible);
        QCOMPARE(p.width, 20);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                QCOMPARE(p.imagen.pixel(x, y), tira);
        QVERIFY(!Componer(skin("HOME=home.bmp")).e[Id_pieza::pic_close_t].visible);
    }

    void clave_abajo_a_la_izquierda()
    {
        // The key is the bottom-left pixel even when the bottom row is not copied.
        QImage img(12, 31, QImage::Format_RGB32);
        img.fill(qRgb(200, 200, 200));
        // Of the 31 rows those from 2 to 27 are shown, so row 30, which holds the key, is not
        // among them.
        img.setPixel(0, 30, qRgb(1, 2, 3));
        img.setPixel(3, 10, qRgb(1, 2, 3));
        img.setPixel(4, 10, qRgb(1, 2, 2));  // one bit off: not transparent
        img.save(dir.filePath("alto.bmp"), "BMP");
        const Vista v = Componer(skin("CLOSE=alto.bmp"));
        const Pieza &p = v.e[Id_pieza::pic_close_t];
        // Source row 10 appears as row 8, since the first two rows are cut off.
        QCOMPARE(p.imagen.pixel(3, 8), tira);
        QCOMPARE(p.imagen.pixel(4, 8), qRgb(1, 2, 2));
        QCOMPARE(p.imagen.pixel(5, 8), qRgb(200, 200, 200));
    }

    void sin_tira_se_ve_el_blanco()
    {
        // Written by hand because skin() puts BGMODE=SOLID at the top of every text. Here no strip
        // is drawn, and the key-coloured corner lets the white below show.
        const QString r = dir.filePath("f.skin");
        Escribir(r, "BGMODE=FILE\nCLOSE=close.bmp");
        const Vista v = Componer(r);
        QVERIFY(!v.e[Id_pieza::pic_background].visible);
        QCOMPARE(v.e[Id_pieza::pic_close_t].imagen.pixel(0, 16), qRgb(255, 255, 255));
    }

    void icono_captura_la_etiqueta()
    {
        // An icon laid over a label takes the label's pixels: the scene so far.
        Escena e;
        // The scene is put together by hand, without a skin, to try Copiar_transparente alone. The
        // label and the icon share the corner 100, 204, so the icon covers the start of the text.
        e[Id_pieza::pic_background].visible = true;
        e[Id_pieza::pic_background].left = 17;
        e[Id_pieza::pic_background].top = 201;
        e[Id_pieza::pic_background].imagen = Bmp(240, 26, QColor(tira));
        Pieza &l = e[Id_pieza::lbl_hora_n];
        l.visible = true;
        l.left = 100;
        l.top = 204;
        l.color = qRgb(255, 255, 0);
        e.Poner_fuente(Id_pieza::lbl_hora_n, QFont(QStringLiteral("Liberation Sans"), 12));
        e.Poner_autosize(Id_pieza::lbl_hora_n, true);
        e.Poner_caption(Id_pieza::lbl_hora_n, QStringLiteral("WWW"));
        e[Id_pieza::pic_home_t].left = 100;
        e[Id_pieza::pic_home_t].top = 204;
        // Every pixel is the key colour, so nothing of the bitmap itself may show and the result
        // is purely what lies beneath.
        const QImage todo_clave = Bmp(20, 17, clave);
        Copiar_transparente(e, todo_clave, Id_pieza::pic_home_t, 0, 0, 20, 17);
        const QImage debajo = e.Renderizar_zona(QRect(100, 204, 20, 17), int(Id_pieza::pic_home_t));
        QCOMPARE(e[Id_pieza::pic_home_t].imagen, debajo);
        // Guards the comparison above: if the label had drawn nothing, two plain pieces of strip
        // would be equal too.
        bool hay_texto = false;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 20; ++x)
                hay_texto = hay_texto || debajo.pixel(x, y) != tira;
        QVERIFY(hay_texto);
        // A copy zero columns wide must leave no old pixels: the image becomes null.
        Copiar_transparente(e, todo_clave, Id_pieza::pic_home_t, 0, 0, 0, 17);
        QCOMPARE(e[Id_pieza::pic_home_t].width, 0);
        QVERIFY(e[Id_pieza::pic_home_t].imagen.isNull());
    }

    void reloj_data()
    {
        QTest::addColumn<bool>("estandar");
        QTest::addColumn<bool>("hora");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<QString>("formato_hora");
        QTest::addColumn<QString>("texto");
        // Date and time come from las_nueve, the time first and the date after a space.
        QTest::newRow("ambas") << true << true << true << "H:mm"
                               << "9:05 07/03/04";
        QTest::newRow("solo fecha") << true << false << true << "H:mm"
                                    << "07/03/04";
        QTest::newRow("solo hora") << true << true << false << "H:mm"
                                   << "9:05";
        QTest::newRow("ninguna") << true << false << false << "H:mm"
                                 << "";
        // The small clock shows date and time although both options are off, on two lines parted
        // by a carriage return.
        QTest::newRow("pequeno") << false << false << false << "H:mm"
                                 << "07/03/04\r9:05";
        // A rejected pattern puts "error" in place of the time only; the date stays.
        QTest::newRow("patron rechazado") << true << true << true << "qqq"
                                          << "error 07/03/04";
        QTest::newRow("patron largo") << true << true << false << QString(65, QLatin1Char('h')) << "error";
        // An empty pattern is not an error: the time goes, and the space before the date goes with
        // it.
        QTest::newRow("patron vacio") << true << true << true << ""
                                      << "07/03/04";
        QTest::newRow("segundos") << true << true << false << "HH:mm:ss"
                                  << "09:05:00";
    }
    void reloj()
    {
        QFETCH(bool, estandar);
        QFETCH(bool, hora);
        QFETCH(bool, fecha);
        QFETCH(QString, formato_hora);
        QFETCH(QString, texto);
        const Vista v = Componer(skin("CLOCKFONT=Tahoma,8,FFFFFF,T,F,T\nSMALLCLOCKFONT=Tahoma,7"), {}, [&](Vista &v) {
            v.o.marcar(Opcion::opc_relojestandar, estandar);
            // The two clock kinds are set as opposites, so exactly one is on.
            v.o.marcar(Opcion::opc_relojpequeno, !estandar);
            v.o.marcar(Opcion::opc_mostrarhora, hora);
            v.o.marcar(Opcion::opc_mostrarfecha, fecha);
            v.o.formato_hora = formato_hora;
        });
        const Pieza &n = v.e[Id_pieza::lbl_hora_n];
        QCOMPARE(n.caption, texto);
        QCOMPARE(v.e[Id_pieza::lbl_hora_s].caption, texto);
        QVERIFY(n.visible);
        QCOMPARE(Derecha(n), 257);
        // The clock is centred on a band from row 200, one higher than the title's 201.
        QCOMPARE(n.top, 200 + (26 - n.height) / 2.0);
        // The extra column is charged even when the clock is empty: with width 0 the room is 239.
        QCOMPARE(int(v.borde), 240 - n.width - 1);
        if (texto.isEmpty())
            QCOMPARE(n.width, 0);
        QCOMPARE(v.e[Id_pieza::lbl_hora_s].visible, estandar);  // only the standard font has a shadow
        // The height is that of two lines, because the carriage return has to break the text.
        if (!estandar)
            QCOMPARE(n.height, 2 * Medir_texto(n.fuente, QStringLiteral("x")).height());
    }

    void reloj_crece_a_la_derecha()
    {
        Vista v = Componer(
            skin(""), {},
            [](Vista &v) {
                v.o.marcar(Opcion::opc_relojestandar, true);
                v.o.marcar(Opcion::opc_relojpequeno, false);
                v.o.marcar(Opcion::opc_mostrarhora, true);
            },
            QDateTime(QDate(2004, 3, 7), QTime(9, 59)));
        // A copy, not a reference, because the update below changes the piece in place.
        const Pieza antes = v.e[Id_pieza::lbl_hora_n];
        Actualizar_reloj(v.e, v.o, QDateTime(QDate(2004, 3, 7), QTime(10, 0)));
        const Pieza &despues = v.e[Id_pieza::lbl_hora_n];
        QCOMPARE(despues.caption, QStringLiteral("10:00"));
        // A tick does not lay the strip out again. From 9:59 to 10:00 the text gains a digit, and
        // the label keeps its left edge and grows to the right.
        QCOMPARE(despues.left, antes.left);
        QVERIFY(despues.width > antes.width);
    }

    void desmarcar_reloj_da_su_sitio()
    {
        const QString s = skin("CLOSE=close.bmp\nHOME=home.bmp");
        auto con_home = [](Vista &v) { v.o.marcar(Opcion::opc_home, true); };
        const Vista con = Componer(s, {}, con_home);
        const Vista sin = Componer(
            s, [](Vista &v) { v.o.marcar(Opcion::opc_reloj, false); }, con_home);
        QVERIFY(!sin.e[Id_pieza::lbl_hora_n].visible);
        // Taking the clock away gives back its width and the one column of gap.
        QCOMPARE(int(sin.borde), int(con.borde) + con.e[Id_pieza::lbl_hora_n].width + 1);
        // With the clock gone the home icon touches the close icon, without that gap.
        QCOMPARE(Derecha(sin.e[Id_pieza::pic_home_t]), static_cast<int>(sin.e[Id_pieza::pic_close_t].left));
    }

    void barra_de_menu_y_new()
    {
        icono("mb.bmp", 60, 10, Qt::gray);
        const Vista v = Componer(skin("MENUBAR=mb.bmp"));
        const Pieza &mb = v.e[Id_pieza::pic_menubar];
        QVERIFY(mb.visible);
        // The bitmap is 60 by 10, but the piece takes the size of the bar, 240 by 26.
        QCOMPARE(QRect(int(mb.left), int(mb.top), mb.width, mb.height), QRect(17, 495, 240, 26));
        const QImage pantalla = v.e.Renderizar();
        // The rendered image starts at column 16 and row 200 of the window, so the window's point
        // 200, 500 is pixel 184, 300 here.
        QCOMPARE(pantalla.pixel(200 - 16, 500 - 200), QColor(Qt::gray).rgb());  // stretched over the bar
        const Pieza &n = v.e[Id_pieza::lbl_new];
        QVERIFY(n.visible);
        QCOMPARE(n.caption, QStringLiteral("New"));
        QCOMPARE(n.left, 20.0);
        QCOMPARE(n.top, 495 + (26 - n.height) / 2.0);
        QVERIFY(n.fuente.bold());
        // The frame's inside shows the Today picture below the strip.
        QCOMPARE(pantalla.pixel(1, 27), Imagen_de_hoy().pixel(0, 0));
    }

    void nada_sale_de_la_pantalla()
    {
        Escena e;
        Pieza &l = e[Id_pieza::lbl_hora_n];
        l.visible = true;
        l.left = 0;
        l.top = 190;
        // Red cannot be mistaken for the white and black allowed outside, so a single stray text
        // pixel fails the test.
        l.color = qRgb(255, 0, 0);
        e.Poner_fuente(Id_pieza::lbl_hora_n, QFont(QStringLiteral("Liberation Sans"), 30));
        e.Poner_autosize(Id_pieza::lbl_hora_n, true);
        e.Poner_caption(Id_pieza::lbl_hora_n, QStringLiteral("WWWWWWW"));
        // The zone starts at row 180, above and to the left of the screen's inside, so y counts
        // from there and 180 is added back before asking interior().
        const QImage img = e.Renderizar_zona(QRect(0, 180, 60, 60));
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (!Escena::interior().contains(x, 180 + y)) {
                    // Only the window's white and the frame's black line out there.
                    const QRgb c = img.pixel(x, y);
                    QVERIFY(c == qRgb(255, 255, 255) || c == qRgb(0, 0, 0));
                }
    }

    // The comparison reads each skin once and composes it again at every
    // click: that must draw what a fresh load with those boxes draws.
    void recompuesta_como_cargada_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("marcas");  // one letter an option, 1 ticked
        const QString ejemplos = Fuente_del_proyecto() + QStringLiteral("/examples/skins/");
        const QString con_fallo = skin("START=notify.bmp\nMENU=no-esta.bmp\nHOME=home.bmp\nCLOSE=close.bmp");
        const char *marcas[] = {"1111111111111000", "0000000000000000", "1010101010110000", "1111111111101011",
                                "0101010101010111"};
        for (const QString &r : {ejemplos + "full/full.skin", ejemplos + "strip/strip.skin", con_fallo,
                                 dir.filePath("no-hay.skin")})
            for (const char *m : marcas)
                QTest::addRow("%s %s", qPrintable(QFileInfo(r).fileName()), m) << r << QString::fromLatin1(m);
    }
    void recompuesta_como_cargada()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, marcas);
        Opciones o = Opciones_de_diseno();
        for (int i = 0; i < marcas.size(); ++i)
            o.valor[i] = marcas[i] == u'1';
        const Estados_de_inicio estados{1, 2, 1};
        const Carga fresca = Cargar_y_componer(ruta, o, Escena_inicial(), estados, las_nueve);
        const Carga otra = Recomponer(Leer_para_recomponer(ruta, Opciones_de_diseno(), Escena_inicial()), o,
                                      estados, las_nueve);
        QCOMPARE(otra.abierto, fresca.abierto);
        QCOMPARE(otra.opciones.valor, fresca.opciones.valor);
        QCOMPARE(otra.opciones.habilitado, fresca.opciones.habilitado);
        QCOMPARE(otra.borde_derecho, fresca.borde_derecho);
        QCOMPARE(otra.escena.Renderizar_pantalla(), fresca.escena.Renderizar_pantalla());
    }
};

QTEST_MAIN(Tst_composicion)
#include "tst_composicion.moc"
