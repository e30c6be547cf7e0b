// Clock option rule, skin reset, the order list, the caption table and language files.
#include "ayuda.h"
#include "carga.h"
#include "idioma/Textos_idioma.h"
#include "opciones/Opciones.h"
#include "presentacion/Escena.h"
#include "skin/lector_skin.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace zarvel;

namespace {
// Joins the row ids in list order, so one string comparison checks both the order and the number
// of rows. Rows with ids 2, 1 and 3 give "2,1,3", and an empty list gives an empty string.
QString Ids(const Lista_orden &l)
{
    QStringList s;
    for (const Fila_orden &f : l.filas)
        s << QString::number(f.id);
    return s.join(QLatin1Char(','));
}
}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first, and a
// slot ending in _data feeds rows to the slot of the same name. Each slot builds its own objects
// here, so no result depends on a slot that ran earlier.
class Tst_opciones_idioma : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Preparar_entorno(); }

    void habilitar_opciones_reloj_data()
    {
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<bool>("marcado");
        QTest::addColumn<bool>("pequeno");
        QTest::addColumn<bool>("botones");
        QTest::addColumn<bool>("mostrar");
        QTest::addColumn<bool>("formatos");
        // Two styles times four states make eight rows. Just the enabled and marked state turns
        // anything on, and even then the show options need the standard clock: the small one
        // expects botones true, mostrar false, formatos true.
        for (bool pequeno : {true, false}) {
            const char *estilo = pequeno ? " pequeno" : " estandar";
            QTest::newRow(QByteArray("deshabilitado marcado") + estilo)
                << false << true << pequeno << false << false << false;
            QTest::newRow(QByteArray("deshabilitado sin marcar") + estilo)
                << false << false << pequeno << false << false << false;
            QTest::newRow(QByteArray("habilitado sin marcar") + estilo)
                << true << false << pequeno << false << false << false;
            QTest::newRow(QByteArray("habilitado marcado") + estilo)
                << true << true << pequeno << true << !pequeno << true;
        }
    }
    void habilitar_opciones_reloj()
    {
        QFETCH(bool, habilitado);
        QFETCH(bool, marcado);
        QFETCH(bool, pequeno);
        QFETCH(bool, botones);
        QFETCH(bool, mostrar);
        QFETCH(bool, formatos);
        Opciones o = Opciones_de_diseno();
        o.habilitar(Opcion::opc_reloj, habilitado);
        o.marcar(Opcion::opc_reloj, marcado);
        o.marcar(Opcion::opc_relojpequeno, pequeno);
        o.marcar(Opcion::opc_relojestandar, !pequeno);
        o.marcar(Opcion::opc_mostrarhora, true);
        // Copied after the marks are set and before the call, so the comparison of valor below
        // sees changes made by Habilitar_opciones_reloj alone.
        const Opciones antes = o;
        Habilitar_opciones_reloj(o);
        QCOMPARE(o.activa(Opcion::opc_relojestandar), botones);
        QCOMPARE(o.activa(Opcion::opc_relojpequeno), botones);
        QCOMPARE(o.activa(Opcion::opc_mostrarhora), mostrar);
        QCOMPARE(o.activa(Opcion::opc_mostrarfecha), mostrar);
        for (Opcion f :
             {Opcion::lbl_formatohora, Opcion::txt_formatohora, Opcion::lbl_formatofecha, Opcion::txt_formatofecha})
            QCOMPARE(o.activa(f), formatos);
        QCOMPARE(o.valor, antes.valor);  // enabled flags only
    }

    // The name in the parentheses is what stands between the last slash and the last dot, so
    // my.blue.skin keeps its inner dot and gives my.blue. A path with no slash gives empty
    // parentheses.
    void caption_de_la_ventana_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("caption");
        QTest::newRow("skin") << "/skins/blue/blue.skin"
                              << "Zarvel Preview - v0.3beta (blue)";
        QTest::newRow("varios puntos") << "/s/my.blue.skin"
                                       << "Zarvel Preview - v0.3beta (my.blue)";
        QTest::newRow("sin carpeta") << "blue.skin"
                                     << "Zarvel Preview - v0.3beta ()";
    }
    void caption_de_la_ventana()
    {
        QFETCH(QString, ruta);
        QFETCH(QString, caption);
        // The starting title has no skin name and is pinned apart from Caption_de, whose results
        // below repeat the same text in front of the parentheses.
        QCOMPARE(QLatin1String(TITULO_INICIAL), QLatin1String("Zarvel Preview - v0.3beta"));
        QCOMPARE(Caption_de(ruta), caption);
    }

    void limpiar_dos_veces()
    {
        Modelo_skin m;
        Opciones o = Opciones_de_diseno();
        Escena e;
        // These three fields are made different from a fresh model first, so the checks below can
        // tell a field that the reset clears from one that it does not touch.
        m.slot(Clave_imagen::LOGO) = QStringLiteral("/x.bmp");
        m.texto(Clave_texto::BGMODE) = QStringLiteral("SOLID");
        m.estado_cerrar = 3;
        Limpiar_presentacion(m, o, e);
        const Modelo_skin m1 = m;
        const Opciones o1 = o;
        // The second reset starts from an already reset state and must give the same slots,
        // battery colours and enabled flags as the first. A reset that toggled a flag or appended
        // to a list would show up as a difference here.
        Limpiar_presentacion(m, o, e);
        QCOMPARE(m.ranuras, m1.ranuras);
        QCOMPARE(m.colores_bateria, m1.colores_bateria);
        QCOMPARE(o.habilitado, o1.habilitado);
        QVERIFY(m.slot(Clave_imagen::LOGO).isEmpty());
        QVERIFY(m.texto(Clave_texto::BGMODE).isEmpty());
        QCOMPARE(m.estado_cerrar, 3);  // the reset leaves the states alone
        QCOMPARE(m.fuente_titulo.tamano, 1);
        QCOMPARE(m.colores_bateria[0], Color_plataforma(0x0000FF));
        QCOMPARE(m.colores_memoria[10], Color_plataforma(0x00FFFF));
        // The mark and the enabled flag are separate: after the reset opc_start is marked and yet
        // disabled.
        QVERIFY(o.marcada(Opcion::opc_start) && !o.activa(Opcion::opc_start));
        QVERIFY(!o.activa(Opcion::opc_relojpequeno) && !o.activa(Opcion::txt_formatohora));
        for (Id_pieza p : {Id_pieza::pic_background, Id_pieza::pic_menubar, Id_pieza::lbl_hora_n, Id_pieza::lbl_hora_s,
                           Id_pieza::lbl_new, Id_pieza::pic_close_t})
            QVERIFY(!e[p].visible);
        QVERIFY(e[Id_pieza::pic_fondo].visible && e[Id_pieza::pantallappc].visible);
    }

    void movimientos()
    {
        Textos_idioma t;
        t.Textos_por_defecto();
        Lista_orden l, aux;
        Llenar_lista_de_orden(l, t);
        QCOMPARE(Ids(l), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        QCOMPARE(l.seleccionado, -1);
        QCOMPARE(l.filas[9].texto, QString::fromUtf8("Botón OK/Cerrar"));
        // No selection: nothing moves, nothing is drawn.
        QVERIFY(!Subir_fila(l, aux));
        QVERIFY(!Bajar_fila(l, aux));
        // Selecting the top row tests the upper limit: moving up returns false and leaves the
        // selection at 0. Moving down then swaps rows 0 and 1, and the selection follows its row
        // to index 1.
        l.seleccionado = 0;
        QVERIFY(!Subir_fila(l, aux));
        QCOMPARE(l.seleccionado, 0);
        QVERIFY(Bajar_fila(l, aux));
        QCOMPARE(Ids(l), QStringLiteral("2,1,3,4,5,6,7,8,9,10"));
        QCOMPARE(l.seleccionado, 1);
        QCOMPARE(l.filas[1].texto, QStringLiteral("Notificaciones"));
        // The row is at index 1, so eight moves bring it to index 9, the last one. A further move
        // must return false and change nothing.
        for (int i = 0; i < 8; ++i)
            QVERIFY(Bajar_fila(l, aux));
        QCOMPARE(Ids(l), QStringLiteral("2,3,4,5,6,7,8,9,10,1"));
        QVERIFY(!Bajar_fila(l, aux));
        QCOMPARE(l.seleccionado, 9);
        QVERIFY(Subir_fila(l, aux));
        QCOMPARE(Ids(l), QStringLiteral("2,3,4,5,6,7,8,9,1,10"));
        QCOMPARE(l.filas.size(), 10);
        // A language change re-captions the rows where they stand.
        t.Aplicar_clave_idioma(QStringLiteral("notifications"), QStringLiteral("Alerts"));
        // The row with id 1 now stands at index 8, so the new caption has to appear there and not
        // at index 0. The order and the selection must survive the call, since only the texts are
        // replaced.
        Retitular_orden(l, t);
        QCOMPARE(Ids(l), QStringLiteral("2,3,4,5,6,7,8,9,1,10"));
        QCOMPARE(l.filas[8].texto, QStringLiteral("Alerts"));
        QCOMPARE(l.seleccionado, 8);
        QCOMPARE(Orden_de_lista(l)[8], 1);
    }

    void retitular_filas_sin_id()
    {
        Textos_idioma t;
        t.Textos_por_defecto();
        Lista_orden l;
        // Ids with no caption of their own: 0 ends with an empty text, replacing "List1", while 42
        // ends with the same caption as id 9.
        l.filas = {{QStringLiteral("List1"), 0}, {QStringLiteral("x"), 9}, {QStringLiteral("y"), 42}};
        Retitular_orden(l, t);
        QCOMPARE(l.filas[0].texto, QString());
        QCOMPARE(l.filas[1].texto, QStringLiteral("Hora/Fecha"));
        QCOMPARE(l.filas[2].texto, QStringLiteral("Hora/Fecha"));
    }

    void textos_incorporados()
    {
        Textos_idioma t;
        t.Textos_por_defecto();
        QCOMPARE(t.texto(QLatin1String("HOME")), QString::fromUtf8("Botón \"home\""));
        // Five letters, a space and six characters for the quoted word make 12. The accented
        // letter takes two bytes in UTF-8, so text decoded one byte at a time would measure 13.
        QCOMPARE(t.texto(QLatin1String("HOME")).size(), 12);
        QCOMPARE(t.texto(QLatin1String("STANDARDCLOCK")), QStringLiteral("Mostrar Reloj Estandar"));
        // Texts are also read and written by index, so the position of a key matters as much as
        // its name. These two checks pin both index 0 and index 29.
        QCOMPARE(Textos_idioma::claves()[0], "LANGUAGE");
        QCOMPARE(Textos_idioma::claves()[29], "FILEERROR");
    }

    void espaciar()
    {
        const QString nb(QChar(0x00A0));
        // A no-break space goes in front of each character, ordinary spaces included, so the
        // length doubles: 3 characters become 6, and the 15 of the button text below become 30.
        // The result therefore ends with the last character itself.
        QCOMPARE(Espaciar_texto(QStringLiteral("a b"), 1), nb + "a" + nb + " " + nb + "b");
        QCOMPARE(Espaciar_texto(QString(), 1), QString());
        const QString boton = Espaciar_texto(QString::fromUtf8("Idioma: Español"), 1);
        QCOMPARE(boton.size(), 30);
        QCOMPARE(boton.front(), QChar(0x00A0));
        QCOMPARE(boton.back(), QLatin1Char('l'));
        QCOMPARE(Espaciar_texto(QString::fromUtf8("Actualizar Presentación"), 1).size(), 46);
        QCOMPARE(Espaciar_texto(QStringLiteral(": "), 1), nb + ":" + nb + " ");
    }

    void fichero_de_idioma_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor");
        // "Fichero de Skin" is the built-in text, so a row that expects it says that the line did
        // not set SKIN. The key is taken exactly up to the equals sign, spaces and tabs included,
        // whereas its letter case is ignored.
        QTest::newRow("espacio antes del igual") << QByteArray("SKIN =x") << "SKIN"
                                                 << "Fichero de Skin";
        // Values are treated differently at their two ends: leading spaces are kept, trailing ones
        // are dropped.
        QTest::newRow("espacio tras el igual") << QByteArray("SKIN= x") << "SKIN"
                                               << " x";
        QTest::newRow("espacios al final") << QByteArray("SKIN=x   ") << "SKIN"
                                           << "x";
        QTest::newRow("tab delante") << QByteArray("\tSKIN=x") << "SKIN"
                                     << "Fichero de Skin";
        QTest::newRow("minusculas") << QByteArray("sKiN=x") << "SKIN"
                                    << "x";
        QTest::newRow("clave vacia") << QByteArray("=x") << "SKIN"
                                     << "Fichero de Skin";
        QTest::newRow("almohadilla dentro") << QByteArray("  #SKIN=x\r\nORDER=a#b") << "ORDER"
                                            << "a#b";
        // Only the first equals sign splits the line, so the value may contain more of them.
        QTest::newRow("igual en el valor") << QByteArray("ORDER=a=b") << "ORDER"
                                           << "a=b";
        QTest::newRow("valor vacio") << QByteArray("ORDER=") << "ORDER"
                                     << "";
        // A lone carriage return ends a line too, and when a key is repeated the last value
        // stands.
        QTest::newRow("repetida") << QByteArray("ORDER=1\rORDER=2") << "ORDER"
                                  << "2";
        QTest::newRow("cp1252") << QByteArray("ORDER=Ordre \xE9") << "ORDER" << QString::fromUtf8("Ordre é");
        // An empty file still counts as read: Leer_idioma returns true and the built-in texts
        // stay.
        QTest::newRow("vacio") << QByteArray() << "ORDER"
                               << "Orden";
    }
    void fichero_de_idioma()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QTemporaryDir d;
        Escribir(d.filePath("ZRV_Languages/L.txt"), contenido);
        Textos_idioma t;
        t.Textos_por_defecto();
        QVERIFY(Leer_idioma(t, {d.filePath("ZRV_Languages")}, QStringLiteral("L.txt")));
        // QLatin1String only points at the bytes of the temporary that toLatin1 returns. That is
        // enough here because the temporary lives until the end of the whole expression.
        QCOMPARE(t.texto(QLatin1String(clave.toLatin1())), valor);
    }

    void fichero_ausente_no_cambia_nada()
    {
        QTemporaryDir d;
        // The file really exists, but outside the languages folder, so a lookup that followed the
        // folders in the name would succeed and set SKIN to "x".
        Escribir(d.filePath("otra/ZRV_Lng_X.txt"), "SKIN=x");
        Textos_idioma t, antes;
        t.Textos_por_defecto();
        antes.Textos_por_defecto();
        const QStringList carpetas{d.filePath("ZRV_Languages")};
        QVERIFY(!Leer_idioma(t, carpetas, QStringLiteral("ZRV_Lng_X.txt")));
        QVERIFY(!Leer_idioma(t, carpetas, QString()));
        // A name with folders in it reads only its last component in the languages folders.
        QVERIFY(!Leer_idioma(t, carpetas, d.filePath("otra/ZRV_Lng_X.txt")));
        QVERIFY(!Leer_idioma(t, carpetas, QStringLiteral("../otra/ZRV_Lng_X.txt")));
        QVERIFY(!Leer_idioma(t, carpetas, QStringLiteral("..")));
        QVERIFY(t == antes);
        Escribir(d.filePath("ZRV_Languages/ZRV_Lng_X.txt"), "SKIN=dentro");
        // The same name that failed above now succeeds, because its last component exists in the
        // languages folder. The value "dentro" proves which of the two files was read.
        QVERIFY(Leer_idioma(t, carpetas, QStringLiteral("../otra/ZRV_Lng_X.txt")));
        QCOMPARE(t.texto(QLatin1String("SKIN")), QStringLiteral("dentro"));
    }

    void primera_carpeta_que_lo_tiene()
    {
        QTemporaryDir a, b;
        Escribir(b.filePath("L.txt"), "SKIN=b");
        QCOMPARE(Buscar_fichero_idioma({a.path(), b.path()}, QStringLiteral("L.txt")), b.filePath("L.txt"));
        // The name now exists in both folders, and the result moves from b to a because a comes
        // first in the list.
        Escribir(a.filePath("L.txt"), "SKIN=a");
        QCOMPARE(Buscar_fichero_idioma({a.path(), b.path()}, QStringLiteral("L.txt")), a.filePath("L.txt"));
    }

    void ficheros_incluidos()
    {
        const QStringList carpetas{Fuente_del_proyecto() + QStringLiteral("/data/ZRV_Languages")};
        Textos_idioma incorporado, es, en, solo_nombre;
        incorporado.Textos_por_defecto();
        // Start ES from something else so every key must come from the file.
        for (int i = 0; i < NUM_TEXTOS; ++i)
            es.poner(i, QStringLiteral("?"));
        QVERIFY(Leer_idioma(es, carpetas, QStringLiteral("ZRV_Lng_ES.txt")));
        for (int i = 0; i < NUM_TEXTOS; ++i)
            QCOMPARE(es.texto(i), incorporado.texto(i));
        QVERIFY(Leer_idioma(en, carpetas, QStringLiteral("ZRV_Lng_EN.txt")));
        // Each English text must be present and differ from the built-in Spanish one, so a key
        // left out of the file fails here, as does one whose two texts are equal.
        for (int i = 0; i < NUM_TEXTOS; ++i) {
            QVERIFY2(!en.texto(i).isEmpty(), Textos_idioma::claves()[i]);
            QVERIFY2(en.texto(i) != incorporado.texto(i), Textos_idioma::claves()[i]);
        }
        // A file naming only LANGUAGE changes only that entry.
        QTemporaryDir d;
        Escribir(d.filePath("solo.txt"), "LANGUAGE=Solo");
        // Starts from English rather than the built-in texts: the two differ at each index, so a
        // load that put the unnamed entries back to their defaults would be noticed.
        solo_nombre = en;
        QVERIFY(Leer_idioma(solo_nombre, {d.path()}, QStringLiteral("solo.txt")));
        for (int i = 1; i < NUM_TEXTOS; ++i)
            QCOMPARE(solo_nombre.texto(i), en.texto(i));
        QCOMPARE(solo_nombre.texto(0), QStringLiteral("Solo"));
    }
};

QTEST_MAIN(Tst_opciones_idioma)
#include "tst_opciones_idioma.moc"
