// The live window: layout, start-up, commands, options and the order list.
#include "Explorador.h"
#include "Flechas_orden.h"
#include "Form1.h"
#include "Herramientas.h"
#include "hoja_de_contactos.h"
#include "arranque.h"
#include "Vista_previa.h"
#include "ayuda.h"
#include "ficheros.h"
#include "proceso.h"
#include "dialogos_grabados.h"
#include "como_usuario.h"
#include "reloj_de_prueba.h"
#include "presentacion/composicion.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QContextMenuEvent>
#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QTreeWidget>
#include <csignal>
#include <sys/resource.h>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <cstdio>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QHeaderView>
#include <QScreen>
#include <QThread>
#include <QShortcut>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QToolButton>
#include <QTextDocumentFragment>
#include <QtTest>
#include <memory>
#include <unistd.h>
#include <sys/stat.h>
#include <pwd.h>

using namespace zarvel;

namespace {
// Every window built through Programa gets this instant as its clock, so the time captions can be
// compared exactly: "9:05" and "07/03/04" in the clock tests. The renderer is given the same
// moment with --at 2004-03-07T09:05 when its picture is compared with the window's.
const QDateTime las_nueve(QDate(2004, 3, 7), QTime(9, 5));

// A program folder of its own for each window, with the shipped languages.
struct Programa {
    // The order of these members matters. They are destroyed in reverse, so the window goes first,
    // while the dialogs it holds a pointer to and the folder it saves into still exist.
    QTemporaryDir dir;
    Dialogos_grabados dialogos;
    std::unique_ptr<Form1> ventana;

    // reloj: the clock live reload settles by; the real one without it.
    explicit Programa(const QByteArray &ini = QByteArray(), bool con_idiomas = true,
                      Reloj_de_prueba *reloj = nullptr)
    {
        // Passing false leaves the folder without language files, which is how a test sees what
        // the window does when it finds none.
        if (con_idiomas) {
            QDir().mkpath(dir.filePath("ZRV_Languages"));
            for (const char *n : {"ZRV_Lng_ES.txt", "ZRV_Lng_EN.txt"})
                QFile::copy(Fuente_del_proyecto() + QStringLiteral("/data/ZRV_Languages/") + QLatin1String(n),
                            dir.filePath(QStringLiteral("ZRV_Languages/") + QLatin1String(n)));
        }
        // A null array and an empty one differ here: the default argument is null and leaves no
        // settings file at all, while an empty but non-null array would write an empty one.
        if (!ini.isNull())
            Escribir(dir.filePath("ZRV.ini"), ini);
        // The window takes ownership of reloj through the unique_ptr. A test that passes a clock
        // keeps its raw pointer to move the time, and that pointer is good for as long as this
        // window lives. A null reloj becomes an empty unique_ptr.
        ventana = std::make_unique<Form1>(dir.path(), &dialogos, [] { return las_nueve; },
                                          std::unique_ptr<Reloj_de_vigilancia>(reloj));
    }
    Form1 &f() { return *ventana; }
    QByteArray ini() const
    {
        // A settings file that does not exist reads as an empty array, so the tests use
        // ini().isEmpty() to state that nothing has been saved yet.
        QFile x(ventana->ruta_ini());
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    }
};

// A copy of an example skin that a test may save over; returns its .skin.
QString Copia_de_ejemplo(const char *nombre, const QString &destino)
{
    const QString origen = Fuente_del_proyecto() + QStringLiteral("/examples/skins/") + QLatin1String(nombre);
    // The walk goes into subfolders because a skin may keep its bitmaps in them, as the full
    // example does with its icons folder.
    QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // Cutting the source prefix keeps the rest of the path with its leading slash. For the
        // example "full", a file ending in full/icons/menu.bmp gives "/icons/menu.bmp", which is
        // put after destino.
        const QString copia = destino + f.mid(origen.size());
        // QFile::copy does not create folders, so the one that will hold the copy must exist
        // first. It does not overwrite either, so destino should be a folder that has not been
        // filled before.
        QDir().mkpath(QFileInfo(copia).absolutePath());
        QFile::copy(f, copia);
    }
    // The name of the skin comes from the example and not from destino: copying "full" to a folder
    // called "a" returns a/full.skin.
    return destino + QStringLiteral("/%1.skin").arg(QLatin1String(nombre));
}

// A copy of an example skin in the program's folder, loaded as the refresh
// button loads it; returns its .skin.
QString Cargar_copia(Programa &p, const char *nombre)
{
    const QString skin = Copia_de_ejemplo(nombre, p.dir.filePath(QLatin1String(nombre)));
    // Setting the text alone loads nothing. The refresh on the next line takes the path from the
    // box, and from then on live reload follows the copy.
    Control<QLineEdit>(p.f(), "txt_ficheroskin")->setText(skin);
    Refrescar(p.f());
    return skin;
}

// Compare with… chosen from the preview's menu, the dialog answering otra.
// Two copies of the full example, the second's title in another colour,
// and the first loaded in the window: a comparison with one line to show.
std::pair<QString, QString> Otra_de_otro_titulo(Programa &p)
{
    const QString a = Copia_de_ejemplo("full", p.dir.filePath("a"));
    const QString b = Copia_de_ejemplo("full", p.dir.filePath("b"));
    // Both copies keep the file name full.skin and differ in this one colour. The replacement does
    // nothing if the example stops having exactly this TITLEFONT text, and the tests that expect a
    // difference would then fail.
    Escribir(b, Leer(b).replace("TITLEFONT=Tahoma,9,FFFFFF", "TITLEFONT=Tahoma,9,FFE0A0"));
    Refrescar(p.f(), a);
    return {a, b};
}

// The reply is stored before the menu entry is triggered, because the recorded dialog answers from
// it at once. The result is whatever comparison window the form then holds, and callers check it
// for null. The reply stays in place for later dialogs of the same test.
Ventana_comparacion *Comparar_con(Programa &p, const QString &otra)
{
    // An Eleccion carries the full path and the bare file name side by side, as a file dialog
    // would hand them over, so both are derived from otra here.
    p.dialogos.respuesta = Dialogos::Eleccion{otra, QFileInfo(otra).fileName()};
    Elegir_del_menu(p.f(), "accion_comparar");
    return p.f().comparacion();
}

// Writes a new file and renames it over the old one, as image editors do.
void Renombrar_encima(const QString &ruta, const QByteArray &bytes)
{
    // The bytes go to a neighbour in the same folder, so the rename stays inside one file system
    // and the old name changes from the old content to the new in one step, with no half-written
    // state to be seen.
    Escribir(ruta + QStringLiteral(".nuevo~"), bytes);
    // std::rename replaces an existing target on POSIX systems, while QFile::rename refuses to. It
    // takes the file system's own bytes, hence the encodeName on both names.
    std::rename(QFile::encodeName(ruta + QStringLiteral(".nuevo~")).constData(), QFile::encodeName(ruta).constData());
}
// A one-colour icon whose bottom-left pixel is the key colour.
QByteArray Bmp_de(QImage img)
{
    // The image is taken by value, so the caller's copy keeps its corner. The bottom-left pixel is
    // column 0 of the last row: (0, 19) in a 20 by 20 icon.
    img.setPixel(0, img.height() - 1, qRgb(255, 0, 255));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    // Encoding into memory and not into a file lets a test decide how the bytes reach the disk:
    // renamed into place, cut short, or written in two halves.
    img.save(&buf, "BMP");
    return b;
}

// This is the path of the shipped example itself, in the source tree. Tests that write to a skin
// or its bitmaps work on one made by Copia_de_ejemplo.
QString Ejemplo(const char *nombre)
{
    return Fuente_del_proyecto() + QStringLiteral("/examples/skins/%1/%1.skin").arg(QLatin1String(nombre));
}

// The option controls as the user sees them: ticked, enabled.
Opciones Opciones_vistas(Form1 &f)
{
    Opciones o;
    for (int i = 0; i < NUM_OPCIONES; ++i) {
        // The enumeration order gives the index, and Nombre_opcion turns it into the object name,
        // so the arrays filled here line up with the window's own Opciones.
        QWidget *w = Control<QWidget>(f, Nombre_opcion(static_cast<Opcion>(i)));
        o.habilitado[i] = w->isEnabled();
        // A control that is not a button has no tick, so its valor keeps what Opciones starts
        // with, while its enabled state is recorded like the others.
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            o.valor[i] = b->isChecked();
    }
    return o;
}

// Whether a control's caption fits its designed size in the style in use.
bool Cabe(QWidget *w, QString *porque)
{
    const QFontMetrics fm(w->font());
    QStyle *s = w->style();
    // Each branch below works out the width its kind of control needs: the caption in the
    // control's own font plus the parts the style draws beside it. The available width is the one
    // the design gave.
    int necesario = 0, disponible = w->width();
    QString texto;
    if (auto *c = qobject_cast<QCheckBox *>(w)) {
        texto = c->text();
        // A check box draws its square and a gap before the text, so both are added to the text's
        // width. Radio buttons have metrics of their own for the same two parts.
        necesario = fm.horizontalAdvance(texto) + s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w)
            + s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    } else if (auto *r = qobject_cast<QRadioButton *>(w)) {
        texto = r->text();
        necesario = fm.horizontalAdvance(texto) + s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
            + s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    } else if (auto *b = qobject_cast<QPushButton *>(w)) {
        texto = b->text();
        // The margin is counted twice, once for each side of the caption.
        necesario = fm.horizontalAdvance(texto) + 2 * s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        texto = l->text();
        necesario = fm.horizontalAdvance(texto);
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        texto = g->title();
        // The 16 pixels leave room for the frame on both sides of a group's title.
        necesario = fm.horizontalAdvance(texto) + 16;
    } else {
        // Other kinds of widget have no caption to measure and pass. porque is left untouched,
        // which does no harm because it is read when the result is false.
        return true;
    }
    *porque = QStringLiteral("%1 \"%2\" needs %3 of %4").arg(w->objectName(), texto).arg(necesario).arg(disponible);
    // The width must fit exactly, but the height has two pixels of slack, since a font's line
    // height includes space that few letters fill. A font 17 high is accepted in a control of 15,
    // and one of 18 is not.
    return necesario <= disponible && fm.height() <= w->height() + 2;
}

// A failed QVERIFY2 returns from this helper and not from the test that called it. The failure is
// still recorded against that test, so callers put this check at their end.
void Todas_caben(Form1 &f)
{
    for (QWidget *w : f.findChildren<QWidget *>()) {
        // Unnamed widgets are parts Qt creates inside its own controls, not controls of the
        // design, so they are passed over together with Picture1.
        if (w->objectName().isEmpty() || w->objectName() == QLatin1String("Picture1"))
            continue;
        QString porque;
        QVERIFY2(Cabe(w, &porque), qPrintable(porque));
    }
}
}  // namespace

// Each private slot is a test that QtTest finds through the meta-object, and a slot ending in
// _data gives the rows for the one of the same name. Tests build their own Programa, so windows,
// folders and recorded dialogs are not shared between them. Most follow one pattern: set the
// replies, act as the user would, then compare the scene, the picture, the dialogs asked for and
// the settings file.
class Tst_ventana : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Preparar_entorno();
        // Fusion is drawn by Qt itself, so caption widths and control metrics do not follow the
        // desktop's theme. Cabe depends on those metrics.
        QApplication::setStyle(QStringLiteral("Fusion"));
    }
    // QtTest runs this before each test and before each data row. Emptying the configuration
    // folder keeps settings one test leaves there from reaching the next.
    void init() { QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively(); }

    // The numbers hang together. The preview is 242 by 322: a screen of 240 by 320 with a frame
    // line of one pixel all round. Its corner is at 16, 200 in the window, so the screen itself
    // starts at 17, 201.
    void geometria()
    {
        Programa p;
        Form1 &f = p.f();
        QCOMPARE(f.size(), QSize(465, 537));
        // Equal minimum and maximum sizes are what makes the window impossible to resize.
        QCOMPARE(f.minimumSize(), f.maximumSize());
        QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(Vista(f)->geometry(), QRect(16, 200, 242, 322));
        const QImage marco = Vista(f)->imagen();
        QCOMPARE(marco.size(), QSize(242, 322));
        QCOMPARE(marco.pixel(0, 0), qRgb(0, 0, 0));  // the one-pixel frame line
        QCOMPARE(marco.pixel(1, 1), qRgb(255, 255, 255));  // the blank inside from 17, 201
        QCOMPARE(marco.pixel(240, 320), qRgb(255, 255, 255));
        QCOMPARE(marco.pixel(241, 321), qRgb(0, 0, 0));
        // The Today picture starts one pixel inside the frame and below the 26-pixel bar: 16 + 1 =
        // 17 and 200 + 1 + 26 = 227. In the preview's own coordinates that is pixel (1, 27), which
        // is read below.
        QCOMPARE(f.escena()[Id_pieza::pic_fondo].left, 17.0);
        QCOMPARE(f.escena()[Id_pieza::pic_fondo].top, 227.0);
        QCOMPARE(marco.pixel(1, 27), Imagen_de_hoy().pixel(0, 0));
        QCOMPARE(Control<Flechas_orden>(f, "UpDown1")->geometry(), QRect(432, 384, 17, 137));

        // A child's geometry is relative to its group box, so the rectangle it must lie in starts
        // at 0, 0 and not at the box's place in the window.
        for (QGroupBox *g : {Control<QGroupBox>(f, "frm_elementos"), Control<QGroupBox>(f, "frm_fechahora")})
            for (QWidget *c : g->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                QVERIFY2(QRect(QPoint(0, 0), g->size()).contains(c->geometry()), qPrintable(c->objectName()));

        // Top-level controls overlap only where the design stacks them by a pixel.
        const QSet<QString> apilados = {"Label5+Label1",   "lbl_skinfile+txt_ficheroskin", "txt_ficheroskin+Command1",
                                        "lbl_orden+List1", "Label5+lbl_skinfile",          "lbl_skinfile+Command1"};
        QList<QWidget *> visibles;
        // isHidden is asked and not isVisible, because the window has not been shown and isVisible
        // would be false for every child.
        for (QWidget *w : f.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->isHidden() && !w->objectName().isEmpty())
                visibles << w;
        // Starting j after i looks at each pair once and never compares a control with itself.
        for (int i = 0; i < visibles.size(); ++i)
            for (int j = i + 1; j < visibles.size(); ++j)
                if (visibles[i]->geometry().intersects(visibles[j]->geometry())) {
                    const QString a = visibles[i]->objectName(), b = visibles[j]->objectName();
                    // Which of the two comes first depends on the order of the children, so the
                    // pair is looked up both ways round.
                    QVERIFY2(apilados.contains(a + "+" + b) || apilados.contains(b + "+" + a),
                             qPrintable(a + " / " + b));
                }
    }

    void orden_de_teclado()
    {
        // As designed, stop by stop; the shown display pictures, in their
        // designed order, and Picture1 come between UpDown1 and btn_idioma.
        Programa p;
        Form1 &f = p.f();
        const QStringList antes = {
            "txt_ficheroskin", "Command1",         "btn_actualizar",   "opc_start",       "opc_titulo",
            "opc_notify",      "opc_conexion",     "opc_custom1",      "opc_custom2",     "opc_bateria",
            "opc_volumen",     "opc_menu",         "opc_home",         "opc_reloj",       "opc_relojestandar",
            "opc_mostrarhora", "opc_mostrarfecha", "opc_relojpequeno", "txt_formatohora", "txt_formatofecha",
            "List1",           "UpDown1"};
        // Follows Qt's focus chain from the path box and keeps the widgets Tab would stop at. The
        // chain is a ring, so the walk is bounded at 300 steps and names already seen are skipped.
        // It is run again after each change, as the stops depend on what is shown.
        const auto paradas = [&] {
            QStringList visto;
            QWidget *w = Control<QLineEdit>(f, "txt_ficheroskin");
            for (int i = 0; i < 300; ++i) {
                // isVisibleTo asks whether the widget would be visible if the window were, which
                // is needed because this window stays unshown.
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&f) && !w->objectName().isEmpty()
                    && !visto.contains(w->objectName()))
                    visto << w->objectName();
                w = w->nextInFocusChain();
            }
            // The list is cut just after btn_idioma, the last stop of the design. If that button
            // is not found, indexOf gives -1, the cut is empty and the comparison fails.
            return visto.mid(0, visto.indexOf("btn_idioma") + 1);
        };
        // Without a skin no display picture is shown.
        const QStringList final_ = {"Picture1", "btn_idioma"};
        QCOMPARE(paradas(), antes + final_);
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Refrescar(f);
        QStringList mostradas;
        // The display pictures' designed order.
        for (const char *nombre : {"pic_start_t", "pic_notify_t", "pic_conexion_t", "pic_custom1_t", "pic_custom2_t",
                                   "pic_bateria_t", "pic_volumen_t", "pic_menu_t", "pic_home_t", "pic_close_t"})
            for (int i = 0; i < NUM_PIEZAS; ++i)
                if (qstrcmp(Escena::nombre(Id_pieza(i)), nombre) == 0 && f.escena()[Id_pieza(i)].visible)
                    mostradas << QLatin1String(nombre);
        // Makes sure the list being compared has something in it: if no picture were shown, the
        // next comparison would pass without having tested the pictures' stops.
        QVERIFY(mostradas.contains("pic_start_t") && mostradas.contains("pic_close_t"));
        QCOMPARE(paradas(), antes + mostradas + final_);
        // Unticking an element takes its stop away.
        Control<QCheckBox>(f, "opc_start")->click();
        QVERIFY(!paradas().contains("pic_start_t"));
        // The stops belong to the pictures on the preview. The preview taking focus too would add
        // a stop the design does not have.
        QCOMPARE(Vista(f)->focusPolicy(), Qt::NoFocus);
    }

    void menu_y_zoom_con_el_teclado()
    {
        // Tab from UpDown1 to a display picture, Shift+F10 for the preview's
        // menu, the zoom item chosen with the keys: the zoom window opens.
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Refrescar(f);
        f.show();
        f.activateWindow();
        // Focus and key presses go to the active window, so the test waits for activation before
        // it asks which widget has the focus.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget *flechas = Control<QWidget>(f, "UpDown1");
        flechas->setFocus(Qt::TabFocusReason);
        // The key goes to whatever holds the focus and not to a named widget, so the test follows
        // the path a user's Tab would really take.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("pic_start_t"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(Menu_abierto(f) && Menu_abierto(f)->isVisible());
        QMenu *menu = Menu_abierto(f);
        // At most 12 presses of Down are made, so a menu without the zoom entry ends in the failed
        // comparison below and not in an endless loop.
        for (int i = 0;
             i < 12 && (!menu->activeAction() || menu->activeAction()->text() != QString::fromUtf8("Ampliar…")); ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction()->text(), QString::fromUtf8("Ampliar…"));
        QTest::keyClick(menu, Qt::Key_Return);
        // The menu and the windows it opens need the event loop, so the test polls for them.
        QTRY_VERIFY(Zoom(f) && Zoom(f)->isVisible());
        // The Menu key does the same.
        Zoom(f)->close();
        // Closing the zoom may leave no window active, and the next key needs a focus widget in
        // this one.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Vista(f)->paradas().first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
        // The pointer taken at the first opening is used again: the window keeps one menu object
        // and shows it anew.
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        // The platform's own keys for open, refresh and quit, beside the explicit ones.
        QList<QKeySequence> teclas;
        // Every key sequence of every shortcut is collected, with repeats, so the counts below
        // reveal a key bound twice.
        for (const QShortcut *s : f.findChildren<QShortcut *>())
            teclas += s->keys();
        // One binding exactly, not at least one: Qt treats a key that two shortcuts share as
        // ambiguous and runs neither action.
        for (const QKeySequence &k :
             {QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Q)})
            QVERIFY2(teclas.count(k) == 1, qPrintable(k.toString()));
        // A platform's standard list can contain the explicit keys too, Ctrl+O for opening being
        // one. Those must not be registered a second time.
        for (auto estandar : {QKeySequence::Open, QKeySequence::Refresh, QKeySequence::Quit})
            for (const QKeySequence &k : QKeySequence::keyBindings(estandar))
                QVERIFY2(teclas.count(k) == 1, qPrintable(k.toString()));
    }

    // The captions a window has when no settings file exists: Spanish, with no error shown. Some
    // button texts are padded with no-break spaces, which is why their lengths and end characters
    // are checked and not just their words.
    void captions_de_arranque()
    {
        Programa p;
        Form1 &f = p.f();
        QVERIFY(p.dialogos.errores.isEmpty());
        QCOMPARE(Control<QPushButton>(f, "btn_idioma")->text().size(), 30);
        QCOMPARE(Control<QPushButton>(f, "btn_idioma")->text().front(), QChar(0x00A0));
        QCOMPARE(Control<QPushButton>(f, "btn_idioma")->text().back(), QLatin1Char('l'));
        QCOMPARE(Control<QPushButton>(f, "btn_actualizar")->text().size(), 46);
        QCOMPARE(Control<QCheckBox>(f, "opc_reloj")->text(), QStringLiteral("Hora/Fecha"));
        QCOMPARE(Control<QGroupBox>(f, "frm_fechahora")->title(), QStringLiteral("Hora/Fecha"));
        QCOMPARE(Control<QLabel>(f, "lbl_skinfile")->text(), QStringLiteral("Fichero de Skin"));
        QCOMPARE(Control<QListWidget>(f, "List1")->count(), 10);
        QCOMPARE(Control<QListWidget>(f, "List1")->item(8)->text(), QStringLiteral("Hora/Fecha"));
        // Each row carries its element's number in UserRole, and the numbers start at 1: row 9
        // holds 10. The number travels with the row when it is moved, so the order can be read
        // without looking at texts that change with the language.
        QCOMPARE(Control<QListWidget>(f, "List1")->item(9)->data(Qt::UserRole).toInt(), 10);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta"));
        QCOMPARE(Temporizador(f)->interval(), 1000);
        QVERIFY(Temporizador(f)->isActive());
        const QString antes = Control<QPushButton>(f, "btn_idioma")->text();
        // Applying the texts a second time must give the same caption. Padding added to the text
        // already on the button, and not to the text of the language, would grow with each call.
        QMetaObject::invokeMethod(&f, "Aplicar_textos");
        QCOMPARE(Control<QPushButton>(f, "btn_idioma")->text(), antes);
        // Checked last because a failure in the helper does not stop the test that called it.
        Todas_caben(f);
    }

    void captions_en_ingles_caben()
    {
        // An empty LastSkin keeps the test to the language alone. The longer or shorter English
        // texts must fit the controls that were sized for the Spanish ones.
        Programa p("LastSkin=\r\nLanguage=ZRV_Lng_EN.txt\r\n");
        QVERIFY(p.dialogos.errores.isEmpty());
        QCOMPARE(Control<QCheckBox>(p.f(), "opc_start")->text(), QStringLiteral("Start Menu"));
        Todas_caben(p.f());
    }

    void idioma_sin_nombre()
    {
        Programa p("LastSkin=\r\nLanguage=L.txt\r\n");
        // Programa has already made the languages folder, so the file can be written after its
        // window was built. The window made next reads the same settings and now finds L.txt.
        Escribir(p.dir.filePath("ZRV_Languages/L.txt"), "LANGUAGE=\r\nLANGUAGELABEL=\r\n");
        Form1 f(p.dir.path(), &p.dialogos);
        const QString nb(QChar(0x00A0));
        // With both values empty, what remains is the fixed part of the caption: a no-break space,
        // a colon, another no-break space and a plain space.
        QCOMPARE(Control<QPushButton>(f, "btn_idioma")->text(), nb + ":" + nb + " ");
    }

    void instalado_encuentra_sus_idiomas()
    {
        // <prefix>/bin holds the program; the languages are in <prefix>/share.
        QTemporaryDir prefijo;
        QDir().mkpath(prefijo.filePath("bin"));
        QDir().mkpath(prefijo.filePath("share/zarvel-preview/ZRV_Languages"));
        // The English file is installed under the Spanish file's name. Finding English captions
        // then proves that the file in share was read, since the texts the program falls back on
        // are Spanish.
        QFile::copy(Fuente_del_proyecto() + "/data/ZRV_Languages/ZRV_Lng_EN.txt",
                    prefijo.filePath("share/zarvel-preview/ZRV_Languages/ZRV_Lng_ES.txt"));
        Dialogos_grabados d;
        Form1 f(prefijo.filePath("bin"), &d);
        QVERIFY(d.errores.isEmpty());
        QCOMPARE(Control<QCheckBox>(f, "opc_start")->text(), QStringLiteral("Start Menu"));
    }

    // Start-up with no skin to load. The boxes are disabled but keep their ticks, as opc_start
    // shows, so the choice is still there when a skin arrives.
    void activacion_sin_skin()
    {
        Programa p;
        Form1 &f = p.f();
        f.show();
        // The first load happens once the window is shown, not while it is built, so its result is
        // polled for.
        QTRY_VERIFY(f.modelo().sin_skin);
        QVERIFY(p.dialogos.errores.isEmpty());
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta"));
        for (QCheckBox *c : {Control<QCheckBox>(f, "opc_start"), Control<QCheckBox>(f, "opc_titulo"),
                             Control<QCheckBox>(f, "opc_reloj"), Control<QCheckBox>(f, "opc_home")})
            QVERIFY(!c->isEnabled());
        QVERIFY(Control<QCheckBox>(f, "opc_start")->isChecked());
        QVERIFY(!Control<QRadioButton>(f, "opc_relojpequeno")->isEnabled()
                && !Control<QLineEdit>(f, "txt_formatohora")->isEnabled());
        // Two pieces remain without a skin, the device's screen and the Today picture. Each of the
        // others must be hidden.
        for (int i = 0; i < NUM_PIEZAS; ++i)
            if (i != int(Id_pieza::pantallappc) && i != int(Id_pieza::pic_fondo))
                QVERIFY(!f.escena()[static_cast<Id_pieza>(i)].visible);
    }

    // The skin named in the settings is loaded at the first showing of the window and not at later
    // ones, so a path that has gone is reported once.
    void activacion_una_vez()
    {
        Programa p("LastSkin=/no/such/dir/gone.skin\r\nLanguage=ZRV_Lng_ES.txt\r\n");
        Form1 &f = p.f();
        f.show();
        QTRY_COMPARE(p.dialogos.errores.size(), 1);
        QCOMPARE(p.dialogos.errores[0], QStringLiteral("No se puede hallar el archivo, o no se permite el acceso."));
        f.hide();
        f.show();
        // Polling cannot prove that something does not happen. The fixed wait gives a second load
        // the time to show its error before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(p.dialogos.errores.size(), 1);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta"));
        QVERIFY(!f.escena()[Id_pieza::pic_background].visible);
    }

    // Settings without a Language line give an empty language name. That costs one error while the
    // window is built, the built-in Spanish texts are used, and the skin still loads afterwards.
    void ini_solo_con_lastskin()
    {
        Programa p("LastSkin=" + Ejemplo("full").toUtf8() + "\r\n");
        QCOMPARE(p.dialogos.errores.size(), 1);  // the language name is empty
        QCOMPARE(p.f().fichero_idioma(), QString());
        QCOMPARE(Control<QCheckBox>(p.f(), "opc_start")->text(), QString::fromUtf8("Menú Inicio"));
        p.f().show();
        QTRY_COMPARE(p.f().windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
    }

    // Not finding the default language file is reported once, and its name is kept as the language
    // in use.
    void sin_ficheros_de_idioma()
    {
        Programa p(QByteArray(), false);
        QCOMPARE(p.dialogos.errores.size(), 1);
        QCOMPARE(p.f().fichero_idioma(), QStringLiteral("ZRV_Lng_ES.txt"));
    }

    void refresco_de_ejemplo()
    {
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Control<QPushButton>(f, "btn_actualizar")->click();
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        QVERIFY(!f.modelo().sin_skin);
        for (QCheckBox *c : {Control<QCheckBox>(f, "opc_start"), Control<QCheckBox>(f, "opc_home"),
                             Control<QCheckBox>(f, "opc_bateria"), Control<QCheckBox>(f, "opc_notify"),
                             Control<QCheckBox>(f, "opc_reloj")})
            QVERIFY(c->isEnabled());
        QVERIFY(Control<QCheckBox>(f, "opc_start")->isChecked() && !Control<QCheckBox>(f, "opc_home")->isChecked());
        QVERIFY(f.escena()[Id_pieza::pic_close_t].visible);
        // Loading with the button leaves the settings file alone. Choosing with "..." or closing
        // the window is what writes it.
        QVERIFY(p.ini().isEmpty());  // the refresh button does not save
        QVERIFY(f.diagnostico().vacio());
        // One unknown key and one bitmap that does not exist: the first is counted in
        // diagnostico().lineas and the second in diagnostico().imagenes.
        Escribir(p.dir.filePath("mala.skin"), "SHADOWS=YES\r\nLOGO=missing.bmp\r\n");
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(p.dir.filePath("mala.skin"));
        Control<QPushButton>(f, "btn_actualizar")->click();
        QCOMPARE(f.diagnostico().lineas.size(), 1);
        QCOMPARE(f.diagnostico().imagenes.size(), 1);
        QVERIFY(p.dialogos.errores.isEmpty());  // kept beside the model, never shown
        // Then a skin with fewer images: boxes follow it.
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("solid"));
        Control<QPushButton>(f, "btn_actualizar")->click();
        // The solid example brings no volume image, so the box that the full one had enabled must
        // lose both its tick and its enabled state.
        QVERIFY(!Control<QCheckBox>(f, "opc_volumen")->isEnabled()
                && !Control<QCheckBox>(f, "opc_volumen")->isChecked());
        QVERIFY(!f.escena()[Id_pieza::pic_volumen_t].visible);
        // A box of spaces runs and reports; an empty one does nothing.
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(QStringLiteral("  "));
        Control<QPushButton>(f, "btn_actualizar")->click();
        // Two spaces count as a path: the load is tried, fails and shows the first error. Clearing
        // the box afterwards leaves the count at one, because an empty box stops the refresh
        // before it loads or reports.
        QCOMPARE(p.dialogos.errores.size(), 1);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta"));
        Control<QLineEdit>(f, "txt_ficheroskin")->clear();
        Control<QPushButton>(f, "btn_actualizar")->click();
        QCOMPARE(p.dialogos.errores.size(), 1);
    }

    // The four outcomes of "...": cancelled, the same path, a new path, and a path that cannot be
    // read. The last two are written to the settings, and the first two change nothing.
    void dialogo_de_skin()
    {
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        // Cancel: nothing changes, nothing is written.
        p.dialogos.respuesta.reset();
        Control<QPushButton>(f, "Command1")->click();
        QCOMPARE(p.dialogos.aperturas.size(), 1);
        QCOMPARE(p.dialogos.aperturas[0].titulo, QStringLiteral("Seleccione el fichero de 'skin'"));
        // The dialog opens at the path now in the box, so the user starts from the current skin.
        QCOMPARE(p.dialogos.aperturas[0].nombre, Ejemplo("full"));
        QCOMPARE(p.dialogos.aperturas[0].filtros[0].descripcion, QStringLiteral("Archivos de 'skin' (*.skin)"));
        QCOMPARE(p.dialogos.aperturas[0].filtros[0].patron, QStringLiteral("*.skin"));
        QCOMPARE(p.dialogos.aperturas[0].filtros[1].descripcion, QStringLiteral("Todos los archivos"));
        // A description without its pattern gets it appended in brackets, the form Qt's dialogs
        // read the filter from.
        QCOMPARE(Filtro_para_qt(p.dialogos.aperturas[0].filtros[1]), QStringLiteral("Todos los archivos (*)"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta"));
        QVERIFY(p.ini().isEmpty());
        // The same path: nothing.
        p.dialogos.respuesta = Dialogos::Eleccion{Ejemplo("full"), QStringLiteral("full.skin")};
        // The path is compared with the text in the box and not with what is loaded. The full
        // example was typed and never refreshed, and choosing it again still does nothing.
        Control<QPushButton>(f, "Command1")->click();
        QVERIFY(p.ini().isEmpty());
        // A new path: refresh and save.
        p.dialogos.respuesta = Dialogos::Eleccion{Ejemplo("strip"), QStringLiteral("strip.skin")};
        Control<QPushButton>(f, "Command1")->click();
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (strip)"));
        // The settings file is compared whole: two lines, LastSkin and then Language, each ended
        // by CR LF.
        QCOMPARE(p.ini(), "LastSkin=" + Ejemplo("strip").toUtf8() + "\r\nLanguage=ZRV_Lng_ES.txt\r\n");
        // A path that differs in case only counts as new, even if it cannot be read.
        const QString otra = Ejemplo("strip").replace(QStringLiteral("strip.skin"), QStringLiteral("STRIP.skin"));
        p.dialogos.respuesta = Dialogos::Eleccion{otra, QStringLiteral("STRIP.skin")};
        Control<QPushButton>(f, "Command1")->click();
        QCOMPARE(p.dialogos.errores.size(), 1);
        // The new path is saved although its load failed, so the settings follow what the user
        // chose and not what could be read.
        QCOMPARE(p.ini(), "LastSkin=" + otra.toUtf8() + "\r\nLanguage=ZRV_Lng_ES.txt\r\n");
    }

    // A language change goes through the name alone. The chosen path's folder is dropped, the file
    // is looked for among the program's languages, and the name is saved whether or not it was
    // found there.
    void dialogo_de_idioma()
    {
        Programa p;
        Form1 &f = p.f();
        const QString antes = Control<QCheckBox>(f, "opc_start")->text();
        p.dialogos.respuesta.reset();
        Control<QPushButton>(f, "btn_idioma")->click();
        QCOMPARE(p.dialogos.aperturas[0].titulo, QStringLiteral("Seleccione el fichero de idioma"));
        QCOMPARE(p.dialogos.aperturas[0].nombre, p.dir.filePath("ZRV_Languages/ZRV_Lng_ES.txt"));
        QCOMPARE(p.dialogos.aperturas[0].filtros[0].descripcion, QStringLiteral("Archivos de texto (*.txt)"));
        QCOMPARE(Control<QCheckBox>(f, "opc_start")->text(), antes);
        QVERIFY(p.ini().isEmpty());

        // Only the name of the pick survives: it is read from the languages folder.
        p.dialogos.respuesta =
            Dialogos::Eleccion{QStringLiteral("/elsewhere/ZRV_Lng_EN.txt"), QStringLiteral("ZRV_Lng_EN.txt")};
        Control<QPushButton>(f, "btn_idioma")->click();
        // The path in the reply points to a folder that does not exist, so English captions can
        // only have come from the program's own languages folder.
        QCOMPARE(Control<QCheckBox>(f, "opc_start")->text(), QStringLiteral("Start Menu"));
        QCOMPARE(Control<QListWidget>(f, "List1")->item(0)->text(), QStringLiteral("Notifications"));
        QVERIFY(p.ini().endsWith("Language=ZRV_Lng_EN.txt\r\n"));
        // The next skin dialog speaks the new language.
        p.dialogos.respuesta.reset();
        Control<QPushButton>(f, "Command1")->click();
        // The recorded openings accumulate over the test, and last() picks the one this click
        // made.
        QCOMPARE(p.dialogos.aperturas.last().titulo, QStringLiteral("Select the skin file"));
        QCOMPARE(p.dialogos.aperturas.last().filtros[1].descripcion, QStringLiteral("All files"));
        // A name that is not in the languages folder: one error, texts kept, name saved.
        p.dialogos.respuesta =
            Dialogos::Eleccion{QStringLiteral("/elsewhere/Klingon.txt"), QStringLiteral("Klingon.txt")};
        Control<QPushButton>(f, "btn_idioma")->click();
        // The error is in English because the switch before it succeeded. A failed change leaves
        // the texts of the language in use, error messages included.
        QCOMPARE(p.dialogos.errores,
                 QStringList{QStringLiteral("The file cannot be found, or access to it is not allowed.")});
        QCOMPARE(Control<QCheckBox>(f, "opc_start")->text(), QStringLiteral("Start Menu"));
        QVERIFY(p.ini().endsWith("Language=Klingon.txt\r\n"));
    }

    // Closing saves the text in the path box as it stands, even a path that was typed and never
    // loaded, and the next window on the same folder starts with it.
    void cierre_guarda_y_arranque_recupera()
    {
        auto p = std::make_unique<Programa>();
        Control<QLineEdit>(p->f(), "txt_ficheroskin")->setText(QStringLiteral("/typed/never/loaded.skin"));
        p->f().close();
        QCOMPARE(p->ini(), QByteArray("LastSkin=/typed/never/loaded.skin\r\nLanguage=ZRV_Lng_ES.txt\r\n"));
        // This second window shares the folder but is not held by Programa. It reads the settings
        // in its constructor, so the box is filled without showing the window.
        Form1 otra(p->dir.path(), &p->dialogos);
        QCOMPARE(Control<QLineEdit>(otra, "txt_ficheroskin")->text(), QStringLiteral("/typed/never/loaded.skin"));
    }

    void ini_en_una_carpeta_que_no_se_puede_escribir()
    {
        Programa p;
        const QString ruta = p.f().ruta_ini();
        QDir().mkpath(ruta);  // a folder stands where the file should be
        p.f().close();  // saving must neither crash nor show anything
        // The folder must survive as a folder: a save that removed whatever had the name would
        // pass the test for errors and still lose the user's data.
        QVERIFY(QFileInfo(ruta).isDir());
        QVERIFY(p.dialogos.errores.isEmpty());
        QDir(ruta).removeRecursively();
    }

    // One long session on a single window, in which each part starts from the state the previous
    // one left. Moving or removing a click changes what the later checks find.
    void opciones_y_estados()
    {
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Refrescar(f);
        const QImage cerrar = f.modelo().imagen(Clave_imagen::CLOSE);
        const QImage mantener = f.modelo().imagen(Clave_imagen::TAPHOLDCLOSE);
        // If both images were equal, the check that a click swaps one for the other would prove
        // nothing.
        QVERIFY(cerrar != mantener);
        // A reference into the live scene and not a copy, so muestra reads the piece as it is at
        // each call, after whatever the clicks have changed.
        const Pieza &boton = f.escena()[Id_pieza::pic_close_t];
        auto muestra = [&] { return boton.imagen.pixel(boton.width / 2, boton.height / 2); };
        const QRgb en_0 = muestra();
        // Clicks on the preview reach the topmost piece under the pointer.
        const QPoint centro(int(boton.left) - 16 + boton.width / 2, int(boton.top) - 200 + boton.height / 2);
        // Pieces are placed in window coordinates, and the mouse event needs the preview's own.
        // That is why 16 and 200, the preview's corner, were taken off the centre of the button.
        QTest::mouseClick(Vista(f), Qt::LeftButton, {}, centro);
        QCOMPARE(f.modelo().estado_cerrar, 1);
        QCOMPARE(muestra(), mantener.pixel(mantener.width() / 2, mantener.height() / 2));
        // One click has been made already, so these four complete a round of five and the state is
        // 0 again with its first picture.
        for (int i = 0; i < 4; ++i)
            Clic_en(f, Id_pieza::pic_close_t);
        QCOMPARE(f.modelo().estado_cerrar, 0);
        QCOMPARE(muestra(), en_0);
        Clic_en(f, Id_pieza::pic_close_t);
        QCOMPARE(f.modelo().estado_cerrar, 1);
        Clic_en(f, Id_pieza::pic_volumen_t);
        // These clicks put the volume and connection states out of 0, which gives the reload below
        // something to reset.
        Clic_en(f, Id_pieza::pic_conexion_t);
        QCOMPARE(f.modelo().estado_volumen, 1);
        Control<QPushButton>(f, "btn_actualizar")->click();  // a reload puts every state back to 0
        QCOMPARE(f.modelo().estado_cerrar, 0);
        QCOMPARE(f.modelo().estado_volumen, 0);
        QCOMPARE(f.modelo().estado_conexion, 0);

        // The clock box and the clock styles.
        QVERIFY(Control<QRadioButton>(f, "opc_relojpequeno")->isEnabled()
                && !Control<QCheckBox>(f, "opc_mostrarhora")->isEnabled());
        // Unticking the clock box disables everything under it and hides the caption. Ticking it
        // again brings back the chosen style, and with it which of the two show boxes can be used.
        Control<QCheckBox>(f, "opc_reloj")->click();
        QVERIFY(!Control<QRadioButton>(f, "opc_relojpequeno")->isEnabled()
                && !Control<QRadioButton>(f, "opc_relojestandar")->isEnabled()
                && !Control<QLineEdit>(f, "txt_formatofecha")->isEnabled());
        QVERIFY(!f.escena()[Id_pieza::lbl_hora_n].visible);
        Control<QCheckBox>(f, "opc_reloj")->click();
        QVERIFY(Control<QRadioButton>(f, "opc_relojestandar")->isEnabled()
                && Control<QLineEdit>(f, "txt_formatofecha")->isEnabled()
                && !Control<QCheckBox>(f, "opc_mostrarfecha")->isEnabled());
        Control<QRadioButton>(f, "opc_relojestandar")->click();
        QVERIFY(Control<QCheckBox>(f, "opc_mostrarhora")->isEnabled()
                && Control<QCheckBox>(f, "opc_mostrarfecha")->isEnabled());
        Control<QCheckBox>(f, "opc_mostrarhora")->click();
        // The default pattern writes the hour without a leading zero. Changing it to HH:mm further
        // down gives "09:05" for the same instant.
        QCOMPARE(f.escena()[Id_pieza::lbl_hora_n].caption, QStringLiteral("9:05"));
        Control<QRadioButton>(f, "opc_relojpequeno")->click();
        QVERIFY(!Control<QCheckBox>(f, "opc_mostrarhora")->isEnabled()
                && Control<QCheckBox>(f, "opc_mostrarhora")->isChecked());
        // The small clock writes date and time in one caption with a carriage return between them,
        // and does so whatever the two show boxes say. They are disabled meanwhile and keep their
        // ticks for the return to the standard clock.
        QCOMPARE(f.escena()[Id_pieza::lbl_hora_n].caption, QStringLiteral("07/03/04\r9:05"));
        Control<QRadioButton>(f, "opc_relojestandar")->click();
        QVERIFY(Control<QCheckBox>(f, "opc_mostrarhora")->isEnabled()
                && Control<QCheckBox>(f, "opc_mostrarhora")->isChecked());

        // Editing a pattern shows at the next tick, with no layout.
        Control<QLineEdit>(f, "txt_formatohora")->setText(QStringLiteral("HH:mm"));
        // The place is noted before the tick. The new text is one character longer, so a layout
        // run by the tick could move the caption, and an unchanged left shows that none was run.
        const double izquierda = f.escena()[Id_pieza::lbl_hora_n].left;
        Tic(f);
        QCOMPARE(f.escena()[Id_pieza::lbl_hora_n].caption, QStringLiteral("09:05"));
        QCOMPARE(f.escena()[Id_pieza::lbl_hora_n].left, izquierda);

        // Unticking and ticking an element brings it back in its place.
        QMetaObject::invokeMethod(&f, "Dibujar_pantalla");  // composed again, nothing changed
        // The reference place is taken after a fresh composition, so the comparison at the end is
        // between two composed layouts.
        const double home = f.escena()[Id_pieza::pic_menu_t].left;
        Control<QCheckBox>(f, "opc_menu")->click();
        QVERIFY(!f.escena()[Id_pieza::pic_menu_t].visible);
        Control<QCheckBox>(f, "opc_menu")->click();
        QCOMPARE(f.escena()[Id_pieza::pic_menu_t].left, home);
    }

    void sin_skin_nada_se_compone()
    {
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Refrescar(f);
        QVERIFY(f.escena()[Id_pieza::pic_conexion_t].visible);
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(QStringLiteral("/no/such.skin"));
        Refrescar(f);
        // The blank preview left by the failed load is the reference. Any later action that
        // composes the screen again would draw over it.
        const QImage vacia = Vista(f)->imagen();
        // The arrows still move rows, but nothing of the old skin comes back.
        Control<QListWidget>(f, "List1")->setCurrentRow(0);
        Control<Flechas_orden>(f, "UpDown1")->abajo->click();
        // The element numbered 1 has gone down to row 1, so the list was changed. The picture on
        // the next line must not follow, as there is no skin to compose.
        QCOMPARE(Control<QListWidget>(f, "List1")->item(1)->data(Qt::UserRole).toInt(), 1);
        QCOMPARE(Vista(f)->imagen(), vacia);
        for (int i = 0; i < NUM_PIEZAS; ++i)
            if (i != int(Id_pieza::pantallappc) && i != int(Id_pieza::pic_fondo))
                QVERIFY(!f.escena()[static_cast<Id_pieza>(i)].visible);
    }

    // When a load fails, the preview and the title are cleared before the error box appears, so
    // the box does not stand over the picture of a skin that is no longer open.
    void caja_de_error_sobre_la_vista_limpia()
    {
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Refrescar(f);
        const QImage con_skin = Vista(f)->imagen();
        QImage tras_la_caja;
        QString titulo;
        // The recorded dialog calls this while the box would be on the screen, so it captures what
        // the user would see behind it. Looking after the click has returned would be too late to
        // tell.
        p.dialogos.al_mostrar_error = [&] {
            tras_la_caja = Vista(f)->imagen();
            titulo = f.windowTitle();
        };
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(QStringLiteral("/no/such.skin"));
        Control<QPushButton>(f, "btn_actualizar")->click();
        QCOMPARE(p.dialogos.errores.size(), 1);
        QVERIFY(tras_la_caja != con_skin);
        QCOMPARE(tras_la_caja, Vista(f)->imagen());
        QCOMPARE(titulo, QStringLiteral("Zarvel Preview - v0.3beta"));
    }

    void teclado()
    {
        // Ctrl+O, F5, Enter in the path box and Ctrl+Q; no caption changes.
        Programa p;
        Form1 &f = p.f();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Captions are gathered before and after the keys are used. Shortcuts given through
        // mnemonics in the texts would show up here as a difference.
        QStringList antes;
        for (QAbstractButton *b : f.findChildren<QAbstractButton *>())
            antes << b->text();
        QTest::keyClick(&f, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(p.dialogos.aperturas.size(), 1);
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        QTest::keyClick(&f, Qt::Key_F5);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("solid"));
        Control<QLineEdit>(f, "txt_ficheroskin")->setFocus();
        // Return goes to the path box itself, since it is the edit field that answers it. The
        // other keys are sent to the window.
        QTest::keyClick(Control<QLineEdit>(f, "txt_ficheroskin"), Qt::Key_Return);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (solid)"));
        QStringList despues;
        for (QAbstractButton *b : f.findChildren<QAbstractButton *>())
            despues << b->text();
        QCOMPARE(despues, antes);
        QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!f.isVisible());
        // The path saved is the one in the box, so Ctrl+Q takes the same way out as closing the
        // window does.
        QVERIFY(p.ini().contains("solid.skin"));  // closing saved the settings
    }

    void idioma_de_derecha_a_izquierda()
    {
        // Qt's Hebrew catalogue would mirror the window; the designed places hold.
        const bool cargada =
            Instalar_traducciones_de_qt(*QCoreApplication::instance(), QLocale(QStringLiteral("he_IL")));
        // The guard runs on every way out, the skip and a failed comparison included, so the
        // Hebrew texts do not stay installed for the tests that follow. removeTranslator detaches
        // a translator and does not delete it.
        auto quitar = qScopeGuard([] {
            for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>())
                QCoreApplication::removeTranslator(t);
        });
        if (!cargada)
            QSKIP("Qt's Hebrew catalogue is not installed (Debian qt6-translations-l10n)");
        // Proves that the catalogue is really in use. Without it, the left-to-right checks would
        // pass with nothing there to mirror the window.
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel"));
        Programa p;
        Form1 &f = p.f();
        f.show();
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QVERIFY(!f.isRightToLeft());
        QCOMPARE(Control<QPushButton>(f, "Command1")->mapTo(&f, QPoint(0, 0)), QPoint(232, 88));
        // The box's place is its group's corner plus its own offset in the group: 272 + 8 = 280
        // and 8 + 16 = 24. A mirrored window would put it on the other side.
        QCOMPARE(Control<QCheckBox>(f, "opc_start")->mapTo(&f, QPoint(0, 0)), QPoint(272 + 8, 8 + 16));
    }

    void recarga_automatica()
    {
        // A bitmap saved the way image editors do shows without a click.
        Programa p;
        Form1 &f = p.f();
        const QString skin = Cargar_copia(p, "full");
        const QImage antes = Vista(f)->imagen();
        Renombrar_encima(p.dir.filePath("full/icons/menu.bmp"), Bmp_de(Bmp(20, 20, Qt::darkRed)));
        // The picture is compared, not just the counter, because a reload that read the old bitmap
        // would count as well. The time limit of half a second is part of what is promised.
        QTRY_VERIFY_WITH_TIMEOUT(Vista(f)->imagen() != antes, 500);
        QCOMPARE(f.recargas(), 1);
        // The reload fed the watch with the bitmaps the saved skin names now:
        // one in a folder no earlier load used follows its own saves.
        Crear_bmp(p.dir.filePath("full/otros/home.bmp"), 20, 20, Qt::darkBlue, QColor(255, 0, 255));
        // The line is added at the end because the last entry of a key is the one that counts, so
        // this HOME replaces the one the example already has.
        Escribir(skin, Leer(skin) + "\r\nHOME=otros\\home.bmp\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(f.recargas(), 2, 500);
        QVERIFY(f.vigilante().carpetas_vigiladas().contains(p.dir.filePath("full/otros")));
        Renombrar_encima(p.dir.filePath("full/otros/home.bmp"), Bmp_de(Bmp(20, 20, Qt::yellow)));
        QTRY_COMPARE_WITH_TIMEOUT(f.recargas(), 3, 500);
        QVERIFY(Control<QCheckBox>(f, "opc_home")->isEnabled());
        QVERIFY(p.dialogos.errores.isEmpty());
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        // Again: the watch followed the renamed file.
        const QImage segunda = Vista(f)->imagen();
        Renombrar_encima(p.dir.filePath("full/icons/menu.bmp"), Bmp_de(Bmp(20, 20, Qt::cyan)));
        QTRY_VERIFY_WITH_TIMEOUT(Vista(f)->imagen() != segunda, 500);
        // Three reloads came before this save and one after it. A save that caused two reloads
        // anywhere in the test would show up in this total.
        QCOMPARE(f.recargas(), 4);
    }

    void una_ruta_escrita_no_es_la_skin_viva()
    {
        // Skin A open, B's path typed in the box without Enter: a save of
        // one of A's bitmaps reloads A, and the tools still name A.
        Programa p;
        Form1 &f = p.f();
        Cargar_copia(p, "full");
        const QString otra = Copia_de_ejemplo("solid", p.dir.filePath("solid"));
        // From here on the text in the box and the loaded skin differ, which is the state the test
        // is about: an automatic reload must go by the loaded skin.
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(otra);
        const QImage antes = Vista(f)->imagen();
        Renombrar_encima(p.dir.filePath("full/icons/menu.bmp"), Bmp_de(Bmp(20, 20, Qt::darkRed)));
        QTRY_VERIFY_WITH_TIMEOUT(Vista(f)->imagen() != antes, 500);
        QCOMPARE(f.recargas(), 1);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        // The typed text stays the user's, for a refresh to take.
        QCOMPARE(Control<QLineEdit>(f, "txt_ficheroskin")->text(), otra);
        // The refresh is what makes the typed path the current skin. The automatic reload before
        // it had to leave that text as the user typed it.
        Refrescar(f);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (solid)"));
    }

    void una_extraccion_una_recarga()
    {
        // tar -x of the skin's folder over itself (the skin and its bitmaps
        // each made anew): one reload, once it has settled, showing what the
        // archive holds; never the new skin with old bitmaps first.
        auto *reloj = new Reloj_de_prueba;
        // Programa hands the clock to its window. The raw pointer stays usable because p outlives
        // every use of it below.
        Programa p(QByteArray(), true, reloj);
        Form1 &f = p.f();
        const QString otra = Copia_de_ejemplo("full", p.dir.filePath("otra/full"));
        // The value is replaced without having to know the old one: the new value ends its line,
        // and the old text falls into a comment after it. "TITLEFONT=Tahoma,9,FFFFFF" becomes the
        // new line followed by "# was Tahoma,9,FFFFFF".
        Escribir(otra, Leer(otra).replace("TITLEFONT=", "TITLEFONT=Tahoma,9,FFE0A0,T\r\n# was "));
        Renombrar_encima(p.dir.filePath("otra/full/icons/menu.bmp"), Bmp_de(Bmp(20, 20, Qt::darkRed)));
        if (Herramienta(p.dir.filePath("otra"), "tar", {"cf", p.dir.filePath("full.tar"), "full"}) != 0)
            QSKIP("tar is not installed");
        Cargar_copia(p, "full");
        const QImage antes = Vista(f)->imagen();
        // The loaded skin is p's "full" folder and the archive holds a folder of the same name, so
        // unpacking here replaces the skin and its bitmaps in place.
        QCOMPARE(Herramienta(p.dir.path(), "tar", {"xf", p.dir.filePath("full.tar")}), 0);
        QTest::qWait(200);  // every event read; the clock moves only when told
        QCOMPARE(f.recargas(), 0);
        // The file events are real and the waiting is not: the reload comes when this clock has
        // passed the settling time, however long the unpacking really took.
        reloj->avanzar(Vigilante::ESPERA_MS);
        QCOMPARE(f.recargas(), 1);
        // Moving past the longest wait and the confirmation together would let out any second
        // reload still pending.
        reloj->avanzar(Vigilante::ESPERA_MAXIMA_MS + Vigilante::CONFIRMACION_MS);
        QCOMPARE(f.recargas(), 1);
        const QImage despues = Vista(f)->imagen();
        QVERIFY(despues != antes);
        // A plain load of the finished files gives the reference. If the automatic reload had
        // mixed old and new files, the two pictures would differ.
        Refrescar(f);  // what a load of the final files shows
        QCOMPARE(Vista(f)->imagen(), despues);
    }

    void guardado_en_dos_mitades()
    {
        // A bitmap written in place in two halves 100 ms apart: no picture
        // the preview shows lacks it, and the save is one reload.
        Programa p;
        Form1 &f = p.f();
        Cargar_copia(p, "full");
        const QImage antes = Vista(f)->imagen();
        QList<QImage> vistas{antes};
        // Declared after vistas, which its handler refers to, so it is destroyed first and cannot
        // fire into a list that is gone.
        QTimer mirar;
        connect(&mirar, &QTimer::timeout, [&] {
            // A picture is noted when it differs from the last one noted, so the list is the
            // sequence of pictures shown. Looking every 2 ms catches one that stays for a short
            // time only.
            if (Vista(f)->imagen() != vistas.last())
                vistas << Vista(f)->imagen();
        });
        mirar.start(2);
        const QByteArray nuevo = Bmp_de(Bmp(20, 20, Qt::darkRed));
        QFile menu(p.dir.filePath("full/icons/menu.bmp"));
        // Unbuffered, so the first half is really in the file during the pause. With Qt's buffer
        // both halves could reach the disk together at the close.
        QVERIFY(menu.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        menu.write(nuevo.left(nuevo.size() / 2));
        QTest::qWait(100);
        menu.write(nuevo.mid(nuevo.size() / 2));
        menu.close();
        QTRY_VERIFY_WITH_TIMEOUT(vistas.size() > 1, 1000);
        // Waits beyond the confirmation time, so a late second reload would have happened before
        // the counts are taken.
        QTest::qWait(Vigilante::CONFIRMACION_MS + 100);
        // Two pictures: the one at the start and the finished one. A third would be the preview
        // without the menu icon, drawn from half a bitmap.
        QCOMPARE(vistas.size(), 2);
        QCOMPARE(f.recargas(), 1);
        QVERIFY(Control<QCheckBox>(f, "opc_menu")->isChecked());
    }

    // An automatic reload and the refresh button differ. The reload keeps the states the user
    // clicked to and remembers a tick lost to a broken bitmap, while the button puts the states
    // back to 0.
    void recarga_guarda_estados_y_devuelve_ticks()
    {
        Programa p;
        Form1 &f = p.f();
        const QString skin = Cargar_copia(p, "full");
        Clic_en(f, Id_pieza::pic_close_t);
        Clic_en(f, Id_pieza::pic_volumen_t);
        Clic_en(f, Id_pieza::pic_conexion_t);
        Control<QCheckBox>(f, "opc_home")->click();
        QVERIFY(Control<QCheckBox>(f, "opc_home")->isChecked());
        // A half-written bitmap: the box loses its tick...
        const QString home = p.dir.filePath("full/icons/home.bmp");
        const QByteArray bueno = Leer(home);
        // Twenty bytes are fewer than a BMP's two headers take, so the file cannot be decoded at
        // all and its element loses the image.
        Renombrar_encima(home, bueno.left(20));
        QTRY_COMPARE_WITH_TIMEOUT(f.recargas(), 1, 500);
        QVERIFY(!Control<QCheckBox>(f, "opc_home")->isChecked() && !Control<QCheckBox>(f, "opc_home")->isEnabled());
        // ...and the next good save gives it back; the states stayed.
        Renombrar_encima(home, bueno);
        QTRY_COMPARE_WITH_TIMEOUT(f.recargas(), 2, 500);
        // The tick was the user's, made before the bitmap broke. It returns with the image and
        // without a click.
        QVERIFY(Control<QCheckBox>(f, "opc_home")->isChecked() && Control<QCheckBox>(f, "opc_home")->isEnabled());
        QVERIFY(f.escena()[Id_pieza::pic_home_t].visible);
        QCOMPARE(f.modelo().estado_cerrar, 1);
        QCOMPARE(f.modelo().estado_volumen, 1);
        QCOMPARE(f.modelo().estado_conexion, 1);
        // The button's refresh still starts every state over.
        Control<QPushButton>(f, "btn_actualizar")->click();
        QCOMPARE(f.modelo().estado_cerrar, 0);
        QCOMPARE(f.modelo().estado_volumen, 0);
    }

    void recarga_espera_al_dialogo()
    {
        Programa p;
        Form1 &f = p.f();
        const QString skin = Cargar_copia(p, "full");
        // Starting at -1 tells a callback that never ran from one that ran and saw no reload,
        // which gives 0.
        int durante = -1;
        p.dialogos.al_abrir = [&] {
            // The user takes their time in the dialog while a save comes in.
            Escribir(skin, Leer(skin) + "\r\n# saved\r\n");
            // qWait keeps the event loop running, so the watcher does hear the save and its wait
            // does run out. The reload has to be held back because the dialog is open, not because
            // nothing could run.
            QTest::qWait(Vigilante::ESPERA_MS + 200);
            durante = f.recargas();
        };
        Control<QPushButton>(f, "Command1")->click();  // cancelled: the path stays
        QCOMPARE(durante, 0);
        // The reload held during the dialog is carried out once the dialog has closed. It is
        // delayed and not dropped.
        QTRY_COMPARE_WITH_TIMEOUT(f.recargas(), 1, 500);
    }

    void skin_que_desaparece_no_cambia_nada()
    {
        // The watcher waits for a skin that goes away mid-save on a clock
        // the test moves: heard at once, given up on without real waiting.
        auto *reloj = new Reloj_de_prueba;
        Programa p(QByteArray(), true, reloj);
        Form1 &f = p.f();
        const QString skin = Cargar_copia(p, "full");
        const QImage antes = Vista(f)->imagen();
        const Opciones opciones = Opciones_vistas(f);
        QFile::remove(skin);
        // The deletion reaches the watcher as a real file event, so the test polls until the
        // watcher has set its timer. Moving the clock before that would have nothing to fire.
        QTRY_VERIFY(reloj->programado(Reloj_de_vigilancia::ESPERA));
        // Polled for until the wait runs out; the loss is then read again
        // once more before it is shown.
        reloj->avanzar(Vigilante::ESPERA_MS + Vigilante::SONDEO_MAX_MS);
        QCOMPARE(f.recargas(), 0);
        // The loss is confirmed after this second wait. Until then no reload is counted, which
        // gives an editor that deletes and writes again the time to finish.
        reloj->avanzar(Vigilante::CONFIRMACION_MS);
        QCOMPARE(f.recargas(), 1);
        // The reload is counted and still changes nothing the user sees: picture, ticks, enabled
        // boxes and title are those of the last good load.
        QCOMPARE(Vista(f)->imagen(), antes);
        QCOMPARE(Opciones_vistas(f).valor, opciones.valor);
        QCOMPARE(Opciones_vistas(f).habilitado, opciones.habilitado);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        QVERIFY(p.dialogos.errores.isEmpty());  // no box from an automatic reload
    }

    void paquete_a_medio_escribir()
    {
        // A .tar.gz caught half-written cannot be read yet: a loss like any
        // other, confirmed, and the preview stays as it was until the write ends.
        auto *reloj = new Reloj_de_prueba;
        Programa p(QByteArray(), true, reloj);
        Form1 &f = p.f();
        Copia_de_ejemplo("full", p.dir.filePath("full"));
        const QString archivo = p.dir.filePath("full.tar.gz");
        if (Herramienta(p.dir.path(), "tar", {"czf", archivo, "full"}) != 0)
            QSKIP("tar is not installed");
        // The whole archive is kept in memory, so the test can write half of it and later put back
        // exactly the same bytes.
        const QByteArray entero = Leer(archivo);
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(archivo);
        Refrescar(f);
        const QImage antes = Vista(f)->imagen();
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        // Written and closed: read after the quiet window, and its loss read
        // once more before it is shown.
        Escribir(archivo, entero.left(entero.size() / 2));
        QTRY_VERIFY(reloj->programado(Reloj_de_vigilancia::QUIETO));
        reloj->avanzar(Vigilante::QUIETO_MS);
        // A failed read does not count as a reload yet. It sets the confirmation timer, and the
        // failure is accepted when the second read fails too.
        QTRY_VERIFY(reloj->programado(Reloj_de_vigilancia::CONFIRMACION));
        QCOMPARE(f.recargas(), 0);
        reloj->avanzar(Vigilante::CONFIRMACION_MS);
        QCOMPARE(f.recargas(), 1);
        QCOMPARE(Vista(f)->imagen(), antes);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        QVERIFY(p.dialogos.errores.isEmpty());
        Escribir(archivo, entero);
        QTRY_VERIFY(reloj->programado(Reloj_de_vigilancia::QUIETO));
        reloj->avanzar(Vigilante::QUIETO_MS);
        // The complete archive needs the quiet wait alone: it reads well at once, so there is no
        // loss to confirm.
        QTRY_COMPARE(f.recargas(), 2);
        QCOMPARE(Vista(f)->imagen(), antes);
    }

    void skin_en_carpeta_con_salto_de_linea()
    {
        // A skin whose folder name holds a line break loads, and the settings
        // file stays two lines with the last path it could hold.
        Programa p("LastSkin=" + Ejemplo("solid").toUtf8() + "\r\nLanguage=ZRV_Lng_ES.txt\r\n");
        Form1 &f = p.f();
        const QString skin = Copia_de_ejemplo("full", p.dir.filePath("dos\nlineas"));
        // The start skin is given before the window is shown, because the first showing is what
        // loads it.
        f.Usar_skin_de_arranque(skin);
        f.show();
        QTRY_COMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        QVERIFY(p.dialogos.errores.isEmpty());
        f.close();
        // A path with a line break would split the LastSkin line in two and damage the file, so
        // the earlier path, the solid example, is kept even though another skin was open.
        QCOMPARE(p.ini(), "LastSkin=" + Ejemplo("solid").toUtf8() + "\r\nLanguage=ZRV_Lng_ES.txt\r\n");
    }

    void skin_de_la_linea_de_ordenes()
    {
        QTemporaryDir p_dir_1252;
        // zarvel-preview FILE: FILE replaces LastSkin for this start and is saved on close.
        const Linea_de_ordenes linea = Leer_linea_de_ordenes({"zarvel-preview", "examples/x.skin"});
        // A FILE to open leaves salida at -1, which is no exit code: the program goes on to its
        // window.
        QCOMPARE(linea.salida, -1);
        // The relative name is resolved against the current folder when the command line is read,
        // so a later change of folder does not alter which file is meant.
        QCOMPARE(linea.fichero, QDir::current().absoluteFilePath("examples/x.skin"));
        QCOMPARE(Leer_linea_de_ordenes({"zarvel-preview"}).fichero, QString());
        // A FILE that is not UTF-8 is found among argv's own bytes and opened through them.
        const QByteArray crudo = QFile::encodeName(p_dir_1252.path()) + "/caf\xe9.skin";
        // The byte E9 followed by a dot is not valid UTF-8, so the decoded argument has lost it.
        // The raw arguments are passed beside the decoded ones for the original bytes to be found.
        const Linea_de_ordenes windows =
            Leer_linea_de_ordenes({"zarvel-preview", QString::fromLocal8Bit(crudo)}, {crudo});
        // The path is shown with the letter that byte stands for in the Windows Western code page.
        // Bytes_de_ruta turns this readable form back into the bytes the file is really called by.
        QCOMPARE(windows.fichero, p_dir_1252.path() + QString::fromUtf8("/caf\u00e9.skin"));
        QCOMPARE(Bytes_de_ruta(windows.fichero), crudo);
        Programa p("LastSkin=/old/skin.skin\r\nLanguage=ZRV_Lng_ES.txt\r\n");
        Form1 &f = p.f();
        f.Usar_skin_de_arranque(Ejemplo("solid"));
        f.show();
        QTRY_COMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (solid)"));
        // Closing writes the path given for this start, so the old LastSkin is replaced from then
        // on.
        f.close();
        QVERIFY(p.ini().startsWith("LastSkin=" + Ejemplo("solid").toUtf8() + "\r\n"));
    }

    void linea_de_ordenes_en_un_proceso_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("salida");
        QTest::addColumn<QString>("errores");
        QTest::newRow("version") << QStringList{"--version"} << 0
                                 << "zarvel-preview " ZARVEL_VERSION "\nCopyright (C) 2026 The Zarvel Preview authors\n"
                                    "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                    "This is free software: you are free to change and redistribute it.\n"
                                    "There is NO WARRANTY, to the extent permitted by law.\n"
                                 << "";
        QTest::newRow("ayuda") << QStringList{"--help"} << 0 << "Usage: zarvel-preview [options] [FILE]\n"
                               << "";
        const QString dos = "zarvel-preview: only one FILE may be given\nTry 'zarvel-preview --help'.\n";
        QTest::newRow("dos ficheros") << QStringList{"a.skin", "b.skin"} << 2 << "" << dos;
        // Qt's own options are set aside before the files are counted, and so is the value after
        // -platform. "offscreen" is no FILE here, and a.skin and b.skin are the two that cause the
        // error.
        QTest::newRow("dos ficheros tras opciones de Qt")
            << QStringList{"-platform", "offscreen", "--style=Fusion", "a.skin", "-reverse", "b.skin"} << 2 << ""
            << dos;
        const QString bogus = "zarvel-preview: unknown option '--bogus'\nTry 'zarvel-preview --help'.\n";
        QTest::newRow("opcion desconocida") << QStringList{"--bogus"} << 2 << "" << bogus;
        QTest::newRow("desconocida tras -platform")
            << QStringList{"-platform", "offscreen", "--bogus"} << 2 << "" << bogus;
        QTest::newRow("corta desconocida") << QStringList{"-x"} << 2 << ""
                                           << "zarvel-preview: unknown option '-x'\nTry 'zarvel-preview --help'.\n";
        // A name close to a known option brings a suggestion in the message. The exit code is 2,
        // as for the other errors of usage.
        QTest::newRow("mal escrita") << QStringList{"--verison"} << 2 << ""
                                     << "zarvel-preview: unknown option '--verison'; did you mean '--version'?\n"
                                        "Try 'zarvel-preview --help'.\n";
    }
    void linea_de_ordenes_en_un_proceso()
    {
        // These exit, so the real program runs them in a child.
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, salida);
        QFETCH(QString, errores);
        // With no display to reach: whatever the answer, it comes before any
        // window system is asked (xcb without a display would abort).
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZARVEL_PREVIEW), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), codigo);
        const QString fuera = QString::fromUtf8(p.readAllStandardOutput());
        // Help and version are compared by their beginning, since more may follow. Every text
        // starts with an empty one, so rows that expect no output need the exact comparison.
        if (salida.isEmpty())
            QCOMPARE(fuera, QString());
        else
            QVERIFY2(fuera.startsWith(salida), qPrintable(fuera));
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), errores);
    }

    void paquete_con_entrada_enorme()
    {
        // The window opens a package with 4 GiB that no key names at what
        // its small twin costs: the entry is never unpacked nor held.
        QTemporaryDir d;
        const QString grande = Zip_con_hueco(d.filePath("grande.zip"), true);
        const QString pequeno = Zip_con_hueco(d.filePath("pequeno.zip"), false);
        if (grande.isEmpty() || pequeno.isEmpty())
            QSKIP("python3 is not installed");
        // The small package is opened first and the large one second. Index 0 is thus the
        // reference for both the memory and the picture.
        long pico[2] = {};
        QImage vista[2];
        for (int i = 0; i < 2; ++i) {
            Programa p;
            Form1 &f = p.f();
            Control<QLineEdit>(f, "txt_ficheroskin")->setText(i ? grande : pequeno);
            // This call is made for its effect: it starts the peak count over, so the reading
            // after the refresh covers that refresh alone. Zero means that the system gives no
            // such figure.
            if (Pico_desde_la_ultima_vez() == 0)
                QSKIP("this system cannot start a process's peak memory over");
            Refrescar(f);
            pico[i] = Pico_desde_la_ultima_vez();
            QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (s)"));
            QVERIFY(p.dialogos.errores.isEmpty());
            QVERIFY(f.escena()[Id_pieza::pic_start_t].visible);
            vista[i] = Vista(f)->imagen();
        }
        QCOMPARE(vista[1], vista[0]);
        // The peaks are in KiB, so the large package may cost less than 20 MiB more. Holding the 4
        // GiB entry, or even a small part of it, would go far beyond that.
        QVERIFY2(pico[1] - pico[0] < 20 * 1024,
                 qPrintable(QStringLiteral("%1 KiB against %2").arg(pico[1]).arg(pico[0])));
    }

    void paquete_de_varias_skins()
    {
        // A package is chosen through "..."'s all-files entry; which skin, from
        // the list; after that the box names it and nothing asks again.
        Programa p;
        Form1 &f = p.f();
        Copia_de_ejemplo("full", p.dir.filePath("col/full"));
        Copia_de_ejemplo("strip", p.dir.filePath("col/strip"));
        const QString zip = p.dir.filePath("varias.zip");
        if (Herramienta(p.dir.filePath("col"), "zip", {"-qr", zip, "full", "strip"}) != 0)
            QSKIP("zip is not installed");
        p.dialogos.respuesta = Dialogos::Eleccion{zip, QStringLiteral("varias.zip")};
        Control<QPushButton>(f, "Command1")->click();
        // No reply for the list has been set yet, so this first list counts as cancelled, and the
        // checks that follow describe a choice given up.
        QCOMPARE(p.dialogos.listas.size(), 1);
        QCOMPARE(p.dialogos.listas[0].titulo, QStringLiteral("Elija la 'skin'"));
        QCOMPARE(p.dialogos.listas[0].elementos, (QStringList{"full/full.skin", "strip/strip.skin"}));
        // Cancelled: nothing changes, nothing is written.
        QCOMPARE(Control<QLineEdit>(f, "txt_ficheroskin")->text(), QString());
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta"));
        QVERIFY(p.ini().isEmpty());
        QVERIFY(p.dialogos.errores.isEmpty());

        p.dialogos.respuesta_lista = QStringLiteral("strip/strip.skin");
        Control<QPushButton>(f, "Command1")->click();
        // A skin inside a package is named by the archive's path with the entry's path after it,
        // as if the archive were a folder. That form goes to the box and the settings, and it says
        // which skin is meant.
        const QString dentro = zip + QStringLiteral("/strip/strip.skin");
        QCOMPARE(Control<QLineEdit>(f, "txt_ficheroskin")->text(), dentro);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (strip)"));
        QCOMPARE(p.ini(), "LastSkin=" + dentro.toUtf8() + "\r\nLanguage=ZRV_Lng_ES.txt\r\n");
        QVERIFY(p.dialogos.errores.isEmpty());
        QVERIFY(f.escena()[Id_pieza::pic_start_t].visible);
        Control<QPushButton>(f, "btn_actualizar")->click();
        // The count includes the list of the cancelled try and the one just answered. The refresh
        // added none, because the path now names one skin.
        QCOMPARE(p.dialogos.listas.size(), 2);

        // Live reload follows the archive: a new one renamed over it.
        const QImage antes = Vista(f)->imagen();
        QFile::remove(p.dir.filePath("col/strip/START.BMP"));
        Escribir(p.dir.filePath("col/strip/START.BMP"), Bmp_de(Bmp(30, 20, Qt::darkRed)));
        QCOMPARE(Herramienta(p.dir.filePath("col"), "zip", {"-qr", p.dir.filePath("nuevo.zip"), "full", "strip"}), 0);
        // QFile::rename does not replace an existing file, so the old archive is moved away first.
        // For a moment nothing has the watched name, and the watcher has to get over that too.
        QVERIFY(QFile::rename(zip, zip + QStringLiteral(".viejo")));
        QVERIFY(QFile::rename(p.dir.filePath("nuevo.zip"), zip));
        QTRY_VERIFY_WITH_TIMEOUT(Vista(f)->imagen() != antes, 1000);
        // The two renames together must come out as one reload, and without asking again which
        // skin is meant.
        QCOMPARE(f.recargas(), 1);
        QCOMPARE(p.dialogos.listas.size(), 2);

        // A dropped package of one skin loads like a dropped .skin.
        const QString uno = p.dir.filePath("uno.7z");
        // The file holds a zip although its name ends in .7z. That it loads shows that the ending
        // does not decide how a package is read.
        QCOMPARE(Herramienta(p.dir.filePath("col"), "zip", {"-qr", uno, "full"}), 0);
        QMimeData datos;
        datos.setUrls({QUrl::fromLocalFile(uno)});
        // The events are built by hand and sent straight to the window: first the entry, which
        // must be accepted, and then the drop.
        QDragEnterEvent entra(QPoint(100, 100), Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&f, &entra);
        QVERIFY(entra.isAccepted());
        QDropEvent suelta(QPointF(100, 100), Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&f, &suelta);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        QCOMPARE(Control<QLineEdit>(f, "txt_ficheroskin")->text(), uno);
        QCOMPARE(p.dialogos.listas.size(), 2);

        // The problems list names a package named alone as the skin in it.
        Escribir(p.dir.filePath("mala/m.skin"), "LOGO=falta.bmp\r\n");
        const QString mala = p.dir.filePath("mala.zip");
        QCOMPARE(Herramienta(p.dir.path(), "zip", {"-qr", mala, "mala"}), 0);
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(mala);
        Refrescar(f);
        Elegir_del_menu(f, "accion_problemas");
        QTreeWidget *lista = Problemas(f)->lista();
        QCOMPARE(lista->topLevelItemCount(), 1);
        // Emitting the signal stands for the user's double click and avoids having to find the
        // row's place on the screen.
        emit lista->itemDoubleClicked(lista->topLevelItem(0), 0);
        // The place is file, line and column, counted from 1. "LOGO=" takes columns 1 to 5, so the
        // value starts at 6.
        QCOMPARE(QGuiApplication::clipboard()->text(), mala + QStringLiteral("/mala/m.skin:1:6"));
    }

    void soltar_ficheros_data()
    {
        QTest::addColumn<QStringList>("ficheros");
        QTest::addColumn<bool>("aceptado");
        // The upper-case ending is on purpose: the file type must be recognised whatever its case.
        QTest::newRow("una .SKIN") << QStringList{"full/FULL.SKIN"} << true;
        QTest::newRow("un .txt") << QStringList{"notas.txt"} << false;
        // The first of the two would be accepted alone, so this row shows that the number of files
        // is what refuses the drop.
        QTest::newRow("dos skins") << QStringList{"full/FULL.SKIN", "otra.skin"} << false;
    }
    void soltar_ficheros()
    {
        QFETCH(QStringList, ficheros);
        QFETCH(bool, aceptado);
        Programa p;
        Form1 &f = p.f();
        const QString skin = Copia_de_ejemplo("full", p.dir.filePath("full"));
        // Renames the copy to the name the rows use. The window's title then shows FULL, which
        // tells it from a load of any other path.
        QFile::rename(skin, p.dir.filePath("full/FULL.SKIN"));
        QList<QUrl> urls;
        for (const QString &n : ficheros)
            urls << QUrl::fromLocalFile(p.dir.filePath(n));
        QMimeData datos;
        datos.setUrls(urls);
        QDragEnterEvent entra(QPoint(100, 100), Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&f, &entra);
        QCOMPARE(entra.isAccepted(), aceptado);
        QDropEvent suelta(QPointF(100, 100), Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&f, &suelta);
        // The answer must be the same on entering and on dropping, and a refused drop leaves the
        // box, the title and the settings as they were.
        QCOMPARE(suelta.isAccepted(), aceptado);
        QCOMPARE(Control<QLineEdit>(f, "txt_ficheroskin")->text(),
                 aceptado ? p.dir.filePath("full/FULL.SKIN") : QString());
        QCOMPARE(f.windowTitle(),
                 aceptado ? QStringLiteral("Zarvel Preview - v0.3beta (FULL)")
                          : QStringLiteral("Zarvel Preview - v0.3beta"));
        QCOMPARE(p.ini().isEmpty(), !aceptado);  // as if chosen with "...": saved
    }

    void explorar_ve_los_cambios()
    {
        // A skin deleted while Browse shows it is shown as gone when clicked,
        // with no error box; opening Browse again searches again.
        Programa p;
        Form1 &f = p.f();
        const QString full = Copia_de_ejemplo("full", p.dir.filePath("col/full"));
        const QString strip = Copia_de_ejemplo("strip", p.dir.filePath("col/strip"));
        Refrescar(f, full);
        p.dialogos.respuesta_carpeta = p.dir.filePath("col");
        Elegir_del_menu(f, "accion_explorar");
        Explorador *e = Explorador_de(f);
        QVERIFY(e);
        e->boton_carpeta()->click();
        QTRY_COMPARE(e->lista()->count(), 2);
        // The row is found by the path stored in UserRole, so the test does not depend on the
        // order of the list.
        QListWidgetItem *de_strip = nullptr;
        for (int i = 0; i < e->lista()->count(); ++i)
            if (e->lista()->item(i)->data(Qt::UserRole).toString() == strip)
                de_strip = e->lista()->item(i);
        QVERIFY(de_strip);
        QVERIFY(QDir(p.dir.filePath("col/strip")).removeRecursively());
        // Item rectangles are in the coordinates of the list's viewport, so the click goes there
        // and not to the list widget itself.
        QTest::mouseClick(e->lista()->viewport(), Qt::LeftButton, {}, e->lista()->visualItemRect(de_strip).center());
        // The row stays in the list, disabled, and the skin already open is not replaced. A row
        // that vanished under the pointer could make the next click hit its neighbour.
        QVERIFY(!(de_strip->flags() & Qt::ItemIsEnabled));
        QVERIFY(p.dialogos.errores.isEmpty());
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (full)"));
        Copia_de_ejemplo("solid", p.dir.filePath("col/solid"));
        e->close();
        Elegir_del_menu(f, "accion_explorar");
        QCOMPARE(e->carpeta(), p.dir.filePath("col"));
        // The same window is used again and its folder is remembered, but the folder is searched
        // anew: strip has gone and solid has come, so the count is two once more.
        QTRY_COMPARE(e->lista()->count(), 2);  // full and solid
        QTRY_COMPARE(e->dibujadas(), 2);
        for (int i = 0; i < e->lista()->count(); ++i)
            QVERIFY(e->lista()->item(i)->data(Qt::UserRole).toString() != strip);
    }

    void explorar_solo_lo_que_se_ve()
    {
        // A folder of many skins: thumbnails are made for what the view
        // shows and a screen around it, a few screens of them are held, and
        // closing the window stops the work.
        Programa p;
        Form1 &f = p.f();
        const QString col = p.dir.filePath("muchas");
        for (int i = 0; i < 600; ++i) {
            // Folders are numbered with three digits, k000 to k599, so that sorting them by name
            // gives the numeric order and the last row is the last skin.
            const QString d = col + QStringLiteral("/k%1").arg(i, 3, 10, QLatin1Char('0'));
            Crear_bmp(d + "/logo.bmp", 30, 20, QColor::fromHsv(i % 360, 200, 220), QColor(255, 0, 255));
            Escribir(d + QStringLiteral("/k%1.skin").arg(i), "LOGO=logo.bmp\r\n");
        }
        p.dialogos.respuesta_carpeta = col;
        Elegir_del_menu(f, "accion_explorar");
        Explorador *e = Explorador_de(f);
        QVERIFY(e);
        e->boton_carpeta()->click();
        QVERIFY(QTest::qWaitForWindowExposed(e));
        // Both conditions are needed: the list may be complete while thumbnails are still being
        // made, and the work may pause before the list is complete.
        QTRY_VERIFY(e->lista()->count() == 600 && !e->ocupado());
        QVERIFY2(e->dibujadas() > 0 && e->dibujadas() < 200, qPrintable(QString::number(e->dibujadas())));
        // The last row is far out of view and has no thumbnail yet, so its icon is the blank one.
        // Icons that share their data share the cache key, which lets the later checks recognise a
        // blank without comparing pictures.
        const qint64 en_blanco = e->lista()->item(599)->icon().cacheKey();
        QScrollBar *barra = e->lista()->verticalScrollBar();
        for (int v = 0; v <= barra->maximum(); v += barra->pageStep()) {  // a user paging down
            barra->setValue(v);
            // Each page is finished before the next, as leaving a page early could leave its
            // thumbnails unmade and the total below would fall short.
            QTRY_VERIFY(!e->ocupado());
        }
        // The loop stops at the last whole page, which need not be the end of the list, so the end
        // is visited by itself.
        barra->setValue(barra->maximum());
        QTRY_VERIFY(e->lista()->item(599)->icon().cacheKey() != en_blanco && !e->ocupado());
        // The counter adds up thumbnails made, not those held: all 600 have been made by now,
        // while the icons counted next are the ones still kept.
        QCOMPARE(e->dibujadas(), 600);
        int retenidas = 0;
        for (int i = 0; i < e->lista()->count(); ++i)
            retenidas += e->lista()->item(i)->icon().cacheKey() != en_blanco;
        QVERIFY2(retenidas <= Explorador::RETENIDAS, qPrintable(QString::number(retenidas)));
        QCOMPARE(e->lista()->item(0)->icon().cacheKey(), en_blanco);  // far out of view: let go
        // Jumping back three pages reaches rows whose thumbnails may have been let go, so there is
        // work to do at the moment of closing.
        barra->setValue(barra->maximum() - 3 * barra->pageStep());  // work in hand as it closes
        e->close();
        e->lista()->scrollToTop();
        QTRY_VERIFY(!e->ocupado());
        QCOMPARE(e->lista()->item(0)->icon().cacheKey(), en_blanco);  // nothing made for a closed window
    }

    void explorar_empieza_donde_esta_el_usuario()
    {
        // With no skin loaded Browse starts at the home folder (the user
        // database's when HOME is unset), and asks each time before walking
        // all of it; a no leaves the list empty and nothing read.
        const QByteArray home = qgetenv("HOME");
        // Declared before HOME is removed, so that even a failed check puts it back for the tests
        // that come after.
        const auto volver = qScopeGuard([&] { qputenv("HOME", home); });
        qunsetenv("HOME");
        const passwd *usuario = getpwuid(getuid());
        QVERIFY(usuario && usuario->pw_dir);
        // Both sides must be written alike: the database may give a path with a final slash or
        // doubled ones, and cleanPath removes them.
        const QString casa = QDir::cleanPath(QFile::decodeName(usuario->pw_dir));
        {
            // A window of its own in an inner block, gone before HOME is set again. No answer to
            // the question is prepared here, and the checks below expect that to count as a no.
            Programa p;
            Elegir_del_menu(p.f(), "accion_explorar");
            Explorador *e = Explorador_de(p.f());
            QCOMPARE(e->carpeta(), casa);
            QCOMPARE(p.dialogos.preguntas,
                     QStringList{"¿Buscar 'skins' en toda la carpeta personal, " + casa + "? Puede llevar un rato."});
            QTest::qWait(50);
            // Nothing was started and nothing listed. The short wait before this gives a search
            // begun in spite of the no the time to show itself.
            QVERIFY(!e->ocupado() && e->lista()->count() == 0);
        }
        Programa p;
        const QString mia = p.dir.filePath("casa");
        Copia_de_ejemplo("full", mia + "/full");
        // HOME now names a small folder of the test's own, so that answering yes searches that and
        // not the real home of whoever runs the tests.
        qputenv("HOME", QFile::encodeName(mia));
        p.dialogos.respuesta_pregunta = true;
        Elegir_del_menu(p.f(), "accion_explorar");
        Explorador *e = Explorador_de(p.f());
        QCOMPARE(e->carpeta(), mia);
        QTRY_COMPARE(e->lista()->count(), 1);
        e->close();
        Elegir_del_menu(p.f(), "accion_explorar");  // not remembered: asked again
        // One question for each opening: the yes holds for the search it was given for.
        QCOMPARE(p.dialogos.preguntas.size(), 2);
        // The home folder must not be saved as a choice either. Either there is no settings file
        // yet, or there is one that does not mention the folder.
        QVERIFY(!QFile::exists(p.f().ruta_ini()) || !p.ini().contains("casa"));
    }

    void explorar_no_sale_de_su_sistema()
    {
        // A link to a folder on another file system is not followed, and a
        // FIFO named like a skin is never opened (a read would wait forever).
        QTemporaryDir fuera(QStringLiteral("/dev/shm/zarvel-XXXXXX"));
        Programa p;
        const QString col = p.dir.filePath("col");
        Copia_de_ejemplo("full", col + "/full");
        // Comparing the devices makes sure that the two folders really are on different file
        // systems. Otherwise following the link would be right and the test would prove nothing.
        if (!fuera.isValid() || QStorageInfo(fuera.path()).device() == QStorageInfo(col).device())
            QSKIP("no second file system to link to (/dev/shm)");
        Copia_de_ejemplo("strip", fuera.filePath("strip"));
        QVERIFY(QFile::link(fuera.path(), col + "/fuera"));
        // Opening a FIFO for reading blocks until someone opens it to write. If the search opened
        // this one, it would never end and the wait below would time out.
        QCOMPARE(::mkfifo(QFile::encodeName(col + "/tuberia.skin").constData(), 0644), 0);
        p.dialogos.respuesta_carpeta = col;
        Elegir_del_menu(p.f(), "accion_explorar");
        Explorador *e = Explorador_de(p.f());
        e->boton_carpeta()->click();
        // The count must be above zero as well, or the state before the search has begun would
        // already satisfy the condition.
        QTRY_VERIFY(e->carpeta() == col && !e->ocupado() && e->lista()->count() > 0);
        QCOMPARE(e->lista()->count(), 1);
        QCOMPARE(e->lista()->item(0)->data(Qt::UserRole).toString(), col + "/full/full.skin");
    }

    void explorar_skins()
    {
        // "Browse skins…" lists the skins under the current skin's folder,
        // then under a folder chosen; a click loads one as "..." would.
        Programa p;
        Form1 &f = p.f();
        const QString full = Copia_de_ejemplo("full", p.dir.filePath("col/full"));
        Copia_de_ejemplo("strip", p.dir.filePath("col/strip"));
        Copia_de_ejemplo("solid", p.dir.filePath("empaquetar/solid"));
        // The solid skin is reached through the package alone, because the folder it was packed
        // from lies outside the one that is searched.
        if (Herramienta(p.dir.filePath("empaquetar"), "zip", {"-qr", p.dir.filePath("col/p.zip"), "solid"}) != 0)
            QSKIP("zip is not installed");
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(full);
        Refrescar(f);
        Menu_de_vista(f, QPoint(0, 0));
        QAction *explorar = nullptr;
        // The entry is looked up by its visible text, so this test covers the wording of the menu
        // too, where others use the action's name.
        for (QAction *a : Menu_abierto(f)->actions())
            if (a->text() == QStringLiteral("Explorar las 'skins'…"))
                explorar = a;
        QVERIFY(explorar);
        Menu_abierto(f)->hide();
        explorar->trigger();
        Explorador *e = Explorador_de(f);
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->windowTitle(), QStringLiteral("'Skins'"));
        // The search starts at the folder of the open skin, which holds one skin. The other two
        // turn up once the folder above it has been chosen.
        QCOMPARE(e->carpeta(), p.dir.filePath("col/full"));
        QTRY_COMPARE(e->lista()->count(), 1);
        QTRY_COMPARE(e->dibujadas(), 1);

        p.dialogos.respuesta_carpeta = p.dir.filePath("col");
        QCOMPARE(e->boton_carpeta()->text(), QStringLiteral("Otra carpeta…"));
        e->boton_carpeta()->click();
        // The folder dialog is asked to start where the window is now, and the button's reply
        // replaces that folder.
        QCOMPARE(p.dialogos.carpetas_pedidas, QStringList{p.dir.filePath("col/full")});
        QTRY_COMPARE(e->lista()->count(), 3);
        QTRY_COMPARE(e->dibujadas(), 3);
        QStringList skins;
        for (int i = 0; i < e->lista()->count(); ++i)
            skins << e->lista()->item(i)->data(Qt::UserRole).toString();
        const QString solid = p.dir.filePath("col/p.zip/solid/solid.skin");
        // The rows are sorted by path: col/full, col/p.zip and col/strip. A skin in a package
        // takes its place by the package's name, so row 1 is the one clicked below.
        QCOMPARE(skins, (QStringList{full, solid, p.dir.filePath("col/strip/strip.skin")}));

        // A click on the package's skin loads it, as "..." would, and saves it.
        e->show();
        QVERIFY(QTest::qWaitForWindowExposed(e));
        QListWidgetItem *item = e->lista()->item(1);
        QTest::mouseClick(e->lista()->viewport(), Qt::LeftButton, {}, e->lista()->visualItemRect(item).center());
        QCOMPARE(Control<QLineEdit>(f, "txt_ficheroskin")->text(), solid);
        QCOMPARE(f.windowTitle(), QStringLiteral("Zarvel Preview - v0.3beta (solid)"));
        // A click in the list has the full effect of choosing with "...": box, title and settings
        // all name the new skin.
        QCOMPARE(p.ini(), "LastSkin=" + solid.toUtf8() + "\r\nLanguage=ZRV_Lng_ES.txt\r\n");
        QVERIFY(p.dialogos.errores.isEmpty());
    }

    void clic_derecho_abre_el_menu()
    {
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Refrescar(f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const Pieza &boton = f.escena()[Id_pieza::pic_close_t];
        const QPoint centro(int(boton.left) - 16 + boton.width / 2, int(boton.top) - 200 + boton.height / 2);
        // A simulated click sends the press and the release and nothing more. The context menu
        // event that a real right button brings has to be sent by hand below.
        QTest::mouseClick(Vista(f), Qt::RightButton, {}, centro);
        QCOMPARE(f.modelo().estado_cerrar, 0);  // a right click steps nothing
        // The context menu event the right button brings.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, centro, Vista(f)->mapToGlobal(centro));
        QApplication::sendEvent(Vista(f), &menu);
        QTRY_VERIFY(Menu_abierto(f) && Menu_abierto(f)->isVisible());
        QCOMPARE(f.modelo().estado_cerrar, 0);
        // Separators are left out, so the list compared is the entries a user can choose, in their
        // order.
        QStringList textos;
        for (QAction *a : Menu_abierto(f)->actions())
            if (!a->isSeparator())
                textos << a->text();
        QCOMPARE(textos,
                 (QStringList{QString::fromUtf8("Guardar la presentación como PNG…"),
                              QStringLiteral("Copiar la presentación"),
                              QString::fromUtf8("Guardar la hoja de contactos…"), QString::fromUtf8("Ampliar…"),
                              QString::fromUtf8("Problemas (0)…"), QString::fromUtf8("Explorar las 'skins'…"),
                              QString::fromUtf8("Comparar con…")}));
        Menu_abierto(f)->close();
        // The texts switch with the language; the designed captions keep fitting.
        p.dialogos.respuesta = Dialogos::Eleccion{p.dir.filePath("ZRV_Languages/ZRV_Lng_EN.txt"), "ZRV_Lng_EN.txt"};
        Control<QPushButton>(f, "btn_idioma")->click();
        Menu_de_vista(f, f.mapToGlobal(QPoint(100, 300)));
        QCOMPARE(Menu_abierto(f)->actions().first()->text(), QString::fromUtf8("Save preview as PNG…"));
        Elegir_del_menu(f, "accion_zoom");
        Elegir_del_menu(f, "accion_problemas");
        QCOMPARE(Zoom(f)->windowTitle(), QStringLiteral("Zoom"));
        QCOMPARE(Problemas(f)->windowTitle(), QStringLiteral("Problems"));
        // Windows opened from the menu after the change must come up in the new language, the
        // column headings included.
        QCOMPARE(Problemas(f)->lista()->headerItem()->text(1), QStringLiteral("Reason"));
        Menu_abierto(f)->close();
    }

    void guardar_y_copiar_la_vista()
    {
        // The saved PNG and the clipboard's image are zarvel-render -o's picture.
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Refrescar(f);
        const QString esperado = p.dir.filePath("render.png");
        QProcess render;
        // The renderer gets the skin and the moment the window uses. Without --at it would draw
        // its clock from another time.
        render.start(QStringLiteral(ZARVEL_RENDER), {Ejemplo("full"), "-o", esperado, "--at", "2004-03-07T09:05"});
        QVERIFY(render.waitForFinished(60000));
        // Images of different formats do not compare as equal even when they look the same, so the
        // pictures in this test are brought to RGB32 first.
        const QImage referencia = QImage(esperado).convertToFormat(QImage::Format_RGB32);
        // The saved picture is the screen alone, 240 by 320, without the frame line that makes the
        // preview two pixels larger each way.
        QCOMPARE(referencia.size(), QSize(240, 320));

        p.dialogos.respuesta_guardar = p.dir.filePath("menu.png");
        Elegir_del_menu(f, "accion_guardar");
        QCOMPARE(p.dialogos.guardados, QStringList{QStringLiteral("Guardar la presentación")});
        QCOMPARE(QImage(p.dir.filePath("menu.png")).convertToFormat(QImage::Format_RGB32), referencia);
        Elegir_del_menu(f, "accion_copiar");
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), referencia);

        p.dialogos.respuesta_guardar = p.dir.filePath("hoja.png");
        Elegir_del_menu(f, "accion_hoja");
        QCOMPARE(QImage(p.dir.filePath("hoja.png")).size(), Tamano_de_hoja(1));
        // A sheet for one skin has its picture 16 pixels in from the left and from the top, so
        // cutting there must give the renderer's picture again.
        QCOMPARE(QImage(p.dir.filePath("hoja.png")).convertToFormat(QImage::Format_RGB32).copy(16, 16, 240, 320),
                 referencia);
    }

    void guardar_donde_no_se_puede()
    {
        // A save the disk refuses: the box says why and the old file stays
        // whole. The child process takes the file-size limit, not us.
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Refrescar(f);
        const QString destino = p.dir.filePath("viejo.png");
        const QByteArray viejo("a picture the author keeps");
        Escribir(destino, viejo);
        p.dialogos.respuesta_guardar = destino;
        // A file-size limit cannot be set for one save alone. In a child process it dies with the
        // child, and the rest of the test run can still write its files.
        const int estado = En_proceso_hijo([&] {
            Preparar_proceso();  // as the program's main starts
            // 4096 bytes is less than the PNG needs, so the write fails part of the way. Linux
            // answers such a write with the signal SIGXFSZ, which ends the process unless it is
            // ignored or handled. The write call then reports "File too large".
            const rlimit r{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &r);
            Elegir_del_menu(f, "accion_guardar");
            const bool dicho = p.dialogos.errores.size() == 1
                && p.dialogos.errores[0].startsWith(QStringLiteral("No se puede guardar el archivo.\n"))
                && p.dialogos.errores[0].endsWith(QStringLiteral(": File too large"));
            // _exit leaves without running destructors. The child has copies of the parent's
            // objects, and a normal exit could remove the temporary folder that the parent is
            // still using.
            _exit(dicho ? 0 : 1);
        });
        QCOMPARE(estado, 0);
        // The failed write must not have touched the old file, so a new picture has to be complete
        // before it takes the old one's place.
        QCOMPARE(Leer(destino), viejo);
        // A folder that does not exist: the system's reason.
        p.dialogos.respuesta_guardar = p.dir.filePath("no/hay/x.png");
        Elegir_del_menu(f, "accion_guardar");
        // The error recorded in the child stayed in the child's memory. The count here starts from
        // zero, and this is the parent's first error.
        QCOMPARE(p.dialogos.errores.size(), 1);
        QVERIFY(p.dialogos.errores[0].endsWith(QStringLiteral("No such file or directory")));
    }

    void zoom_lee_el_pixel()
    {
        // A one-pixel marker in the start button: the zoom names its place,
        // colour and piece, and follows every change of the preview.
        Programa p;
        Form1 &f = p.f();
        QImage logo = Bmp(20, 20, QColor(0x10, 0x20, 0x30));
        // The icon is 20 pixels high, so row 19 is the last one and this is its bottom-left
        // corner. That pixel gives the colour to be left out, and the marker has to have another.
        logo.setPixel(0, 19, qRgb(255, 0, 255));  // key colour
        logo.setPixel(5, 7, qRgb(0xAB, 0xCD, 0xEF));
        logo.save(p.dir.filePath("logo.bmp"), "BMP");
        Escribir(p.dir.filePath("m.skin"), "BGMODE=SOLID\r\nSOLIDCOLOR=000000\r\nLOGO=logo.bmp\r\n");
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(p.dir.filePath("m.skin"));
        Refrescar(f);
        Elegir_del_menu(f, "accion_zoom");
        Ventana_zoom &z = *Zoom(f);
        // The logo sits at the left edge, centred on the 26-pixel band: its row 7 is screen row 3 + 7.
        const Pieza &inicio = f.escena()[Id_pieza::pic_start_t];
        // The zoom counts from the screen's own corner, at 17, 201 in the window. Those two
        // numbers are taken off the icon's place, and the marker's 5 and 7 are added.
        const QPoint marca(int(inicio.left) - 17 + 5, int(inicio.top) - 201 + 7);
        QCOMPARE(z.factor(), 4);
        // At factor 4 each screen pixel is a block of 4 by 4. Adding (1, 1) aims inside the block
        // and not at its edge, where rounding could pick the neighbour.
        QTest::mouseMove(z.lienzo(), marca * z.factor() + QPoint(1, 1));
        // Named as the author knows it: key and element, no widget's name.
        QTRY_COMPARE(z.lectura(), QStringLiteral("%1, %2  ABCDEF  LOGO (Menú Inicio)")
                                      .arg(marca.x())
                                      .arg(marca.y()));
        // Row 100 lies below the 26-pixel bar, on the Today picture, while the point (100, 3) read
        // next is on the bar, to the right of the icon.
        z.Leer_en(QPoint(200, 100));
        QVERIFY2(z.lectura().endsWith(QStringLiteral("  TODAYTHEME (la imagen de Hoy)")), qPrintable(z.lectura()));
        z.Leer_en(QPoint(100, 3));
        QVERIFY2(z.lectura().endsWith(QStringLiteral("  BGMODE, TASKBAR, SOLIDCOLOR, LEFTGRAD, RIGHTGRAD (Barra de tareas)")),
                 qPrintable(z.lectura()));
        // In the language chosen.
        p.dialogos.respuesta =
            Dialogos::Eleccion{QStringLiteral("/elsewhere/ZRV_Lng_EN.txt"), QStringLiteral("ZRV_Lng_EN.txt")};
        Control<QPushButton>(f, "btn_idioma")->click();
        // The reading is written again in the new language with the pointer where it was: no new
        // point has been given since the last one.
        QVERIFY2(z.lectura().endsWith(QStringLiteral("  BGMODE, TASKBAR, SOLIDCOLOR, LEFTGRAD, RIGHTGRAD (Taskbar)")),
                 qPrintable(z.lectura()));
        z.Leer_en(marca);
        QVERIFY2(z.lectura().endsWith(QStringLiteral("  LOGO (Start Menu)")), qPrintable(z.lectura()));
        // Keys and the wheel change the factor within 2..8.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(&z, Qt::Key_Plus);
        // From 4, ten steps up stop at 8, and ten steps down from there stop at 2. The canvas
        // grows with the factor: 240 * 8 = 1920 by 320 * 8 = 2560.
        QCOMPARE(z.factor(), 8);
        QCOMPARE(z.lienzo()->size(), QSize(240 * 8, 320 * 8));
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(&z, Qt::Key_Minus);
        QCOMPARE(z.factor(), 2);
        // Unticking the start button shows in the zoom at once; a click there steps nothing.
        Control<QCheckBox>(f, "opc_start")->click();
        // The preview has changed under the zoom, so the same point is read again and must no
        // longer belong to the icon.
        z.Leer_en(marca);
        QVERIFY(!z.lectura().contains(QLatin1String("pic_start_t")));
        QTest::mouseClick(z.lienzo(), Qt::LeftButton, {}, marca * z.factor());
        QCOMPARE(f.modelo().estado_cerrar, 0);
    }

    // One problems window stays open throughout and must follow each save and each refresh. The
    // pointer to its list is taken once, so the list has to be refilled and not replaced.
    void lista_de_problemas()
    {
        Programa p;
        Form1 &f = p.f();
        const QString skin = p.dir.filePath("mal/mal.skin");
        // One problem on each line: SHADOWS is not a known key, and the bitmap of LOGO does not
        // exist. Both count as errors.
        Escribir(skin, "SHADOWS=YES\r\nLOGO=missing.bmp\r\n");
        Refrescar(f, skin);
        Elegir_del_menu(f, "accion_problemas");
        QTreeWidget *lista = Problemas(f)->lista();
        QCOMPARE(lista->topLevelItemCount(), 2);
        QCOMPARE(lista->topLevelItem(0)->text(0), QStringLiteral("1"));
        QCOMPARE(lista->topLevelItem(0)->text(1), QStringLiteral("unknown key"));
        QCOMPARE(lista->topLevelItem(1)->text(2), QStringLiteral("image LOGO: ") + p.dir.filePath("mal/missing.bmp"));
        QCOMPARE(lista->topLevelItem(1)->text(3), QStringLiteral("bitmap-not-found"));
        QCOMPARE(Problemas(f)->cuentas()->text(), QString::fromUtf8("Errores: 2 · Avisos: 0 · Notas: 0"));
        // FILE:LINE:COL, where the value starts.
        emit lista->itemDoubleClicked(lista->topLevelItem(1), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), skin + QStringLiteral(":2:6"));
        // Mended and saved: the list empties within half a second, without a click.
        Crear_bmp(p.dir.filePath("mal/missing.bmp"), 10, 10, Qt::red);
        Escribir(skin, "LOGO=missing.bmp\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(lista->topLevelItemCount(), 0, 500);
        QCOMPARE(f.lista_de_problemas().size(), 0);
        // Warnings and notes are listed with their severity, and counted in the menu.
        Escribir(skin, "LOGOO=missing.bmp\r\nBGMODE=PLAID\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(lista->topLevelItemCount(), 3, 1500);
        // The misspelt key gives two rows, the error and a note with the suggestion, and the
        // unknown BGMODE gives the warning. They are in the order of the file, not of severity.
        const QStringList severidades{"error", "note", "warning"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lista->topLevelItem(i)->toolTip(0), severidades[i]);
            QVERIFY(!lista->topLevelItem(i)->icon(0).isNull());
        }
        QCOMPARE(lista->topLevelItem(1)->text(2), QStringLiteral("did you mean 'LOGO'?"));
        QCOMPARE(lista->topLevelItem(2)->text(1), QStringLiteral("warning"));
        QCOMPARE(lista->topLevelItem(2)->text(3), QStringLiteral("bgmode-unknown"));
        QCOMPARE(Problemas(f)->cuentas()->text(), QString::fromUtf8("Errores: 1 · Avisos: 1 · Notas: 1"));
        Menu_de_vista(f, QPoint());
        // The index counts every action, separators included. The entry is the fifth that can be
        // chosen, and a separator before it moves it to index 5.
        QCOMPARE(Menu_abierto(f)->actions().at(5)->text(), QString::fromUtf8("Problemas (3)…"));
        Menu_abierto(f)->close();
        // What the skin silences is neither listed nor counted, as --check leaves it out.
        Escribir(skin, "LOGOO=missing.bmp\r\n# zarvel-check: disable=bgmode-unknown\r\nBGMODE=PLAID\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(lista->topLevelItemCount(), 2, 1500);
        // The comment line in the skin silences the warning by its code. The misspelt key and its
        // note stay, so the menu's number goes from 3 to 2.
        QCOMPARE(Problemas(f)->cuentas()->text(), QString::fromUtf8("Errores: 1 · Avisos: 0 · Notas: 1"));
        Menu_de_vista(f, QPoint());
        QCOMPARE(Menu_abierto(f)->actions().at(5)->text(), QString::fromUtf8("Problemas (2)…"));
        Menu_abierto(f)->close();
        // A skin that cannot be opened is the one entry, at the first line as --check puts it.
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(p.dir.filePath("mal/nada.skin"));
        Refrescar(f);
        // The rows of the skin that was open are dropped: what is listed belongs to the path last
        // tried.
        QCOMPARE(lista->topLevelItemCount(), 1);
        QCOMPARE(lista->topLevelItem(0)->text(0), QStringLiteral("1"));
        QCOMPARE(lista->topLevelItem(0)->text(3), QStringLiteral("cannot-open"));
        QCOMPARE(lista->topLevelItem(0)->text(1), QStringLiteral("No such file or directory"));
    }

    void los_problemas_a_la_vista()
    {
        // Under the screen frame, in the window's language: the counts of a
        // skin with two errors and a warning, a link to the list; nothing
        // for a clean skin.
        Programa p;
        Form1 &f = p.f();
        const QString skin = p.dir.filePath("mal/mal.skin");
        Escribir(skin, "LOGOO=x\r\nLOGO=falta.bmp\r\nBGMODE=PLAID\r\n");
        Refrescar(f, skin);
        QLabel *linea = Control<QLabel>(f, "lbl_problemas");
        // The line fills the strip under the frame exactly: 200 + 322 = 522, and 522 + 15 = 537 is
        // the bottom of the window.
        QCOMPARE(linea->geometry(), QRect(16, 522, 242, 15));
        // The label holds a link, so its text is HTML and has to be reduced to plain text before
        // it is compared. The misspelt key brings a note as well, which this line does not count.
        QCOMPARE(QTextDocumentFragment::fromHtml(linea->text()).toPlainText(), QStringLiteral("2 errores, un aviso"));
        // Finding problems must not open the window by itself. It may not even have been created
        // yet, hence the test for null first.
        QVERIFY(!Problemas(f) || !Problemas(f)->isVisible());
        emit linea->linkActivated(QStringLiteral("#"));
        QVERIFY(Problemas(f) && Problemas(f)->isVisible());
        Escribir(skin, "BGMODE=SOLID\r\nSOLIDCOLOR=2E7D32\r\n");
        Refrescar(f);
        // A skin without problems leaves the label empty, with no link left that would open an
        // empty list.
        QCOMPARE(linea->text(), QString());
    }

    void los_problemas_caben()
    {
        // At its first size the problems window shows each column's text
        // whole: the long texts of a fix are not cut.
        Programa p;
        Form1 &f = p.f();
        const QString skin = p.dir.filePath("mal/mal.skin");
        // Three kinds of problem with long explanations: a misspelt value, a font line with an
        // unknown last field and a misspelt key.
        Escribir(skin, "BGMODE=Gradiant\r\nTITLEFONT=Tahoma,9,FFFFFF,Z\r\nLOGOO=x\r\n");
        Refrescar(f, skin);
        emit Control<QLabel>(f, "lbl_problemas")->linkActivated(QStringLiteral("#"));
        QVERIFY(Problemas(f) && Problemas(f)->isVisible());
        QTreeWidget *lista = Problemas(f)->lista();
        QVERIFY(lista->topLevelItemCount() >= 3);
        for (int c = 0; c < lista->columnCount(); ++c)
            for (int i = 0; i < lista->topLevelItemCount(); ++i) {
                const QString texto = lista->topLevelItem(i)->text(c);
                // Strictly less, because a cell has some space around its text and an equal width
                // would already cut it.
                QVERIFY2(lista->fontMetrics().horizontalAdvance(texto) < lista->header()->sectionSize(c),
                         qPrintable(QStringLiteral("%1 px for %2").arg(lista->header()->sectionSize(c)).arg(texto)));
            }
        // Widening the columns must not make the window larger than the screen can show.
        QVERIFY(Problemas(f)->width() <= Problemas(f)->screen()->availableGeometry().width());
    }

    void una_casilla_dice_por_que_no_data()
    {
        QTest::addColumn<QByteArray>("skin");  // empty: a path with no file
        QTest::addColumn<QString>("casilla");
        QTest::addColumn<QString>("dice");
        // The bitmap this line names is written for each row that has a skin, so rows using it
        // alone describe an element that loads.
        const QByteArray menu = "MENU=menu.bmp\r\n";
        QTest::newRow("did not open") << QByteArray() << "opc_menu" << "No hay ninguna 'skin' abierta.";
        QTest::newRow("no key") << QByteArray("HOME=menu.bmp\r\n") << "opc_menu"
                                << "Esta 'skin' no tiene la clave MENU.";
        QTest::newRow("a pair, neither") << menu << "opc_conexion"
                                         << "Esta 'skin' no tiene ni CONNECTED ni DISCONNECTED.";
        // MENU is given twice, and the last entry is the one used. The first would load, but the
        // second names a file that does not exist, so the box is disabled and its tooltip quotes
        // the second.
        QTest::newRow("its bitmap failed") << QByteArray("MENU=menu.bmp\r\nMENU=Iconos\\falta.bmp\r\n")
                                           << "opc_menu" << "No se pudo cargar MENU=Iconos\\falta.bmp: file not found.";
        // The same two entries the other way round: the failure of the first no longer matters, so
        // the box is enabled and says nothing.
        QTest::newRow("its last entry loaded") << QByteArray("MENU=falta.bmp\r\n") + menu << "opc_menu" << "";
        // The title does not depend on a key that brings an image, so its box stays enabled for a
        // skin that has none.
        QTest::newRow("the title") << menu << "opc_titulo" << "";
    }
    void una_casilla_dice_por_que_no()
    {
        // A box a load disabled says why in its tooltip, in the window's language.
        QFETCH(QByteArray, skin);
        QFETCH(QString, casilla);
        QFETCH(QString, dice);
        Programa p;
        Form1 &f = p.f();
        const QString ruta = p.dir.filePath("s/s.skin");
        // For the row with no text nothing is written, so the refresh below is given a path that
        // leads to no file.
        if (!skin.isEmpty()) {
            Escribir(ruta, skin);
            Escribir(p.dir.filePath("s/menu.bmp"), Bmp_de(QImage(18, 17, QImage::Format_RGB32)));
        }
        Refrescar(f, ruta);
        QCheckBox *c = Control<QCheckBox>(f, qPrintable(casilla));
        // An enabled box has an empty tooltip and a disabled one gives its reason, so the one
        // expected text decides both checks.
        QCOMPARE(c->isEnabled(), dice.isEmpty());
        QCOMPARE(c->toolTip(), dice);
    }

    void comparar_con_los_ticks_del_usuario_data()
    {
        QTest::addColumn<bool>("al_reves");
        QTest::newRow("A sin MENU contra B") << false;
        QTest::newRow("B contra A sin MENU") << true;
    }
    void comparar_con_los_ticks_del_usuario()
    {
        // A's load clears the Menu box (A has no MENU): the other skin is
        // still drawn with the boxes as the user left them, so the lines
        // are the command's for the two.
        QFETCH(bool, al_reves);
        Programa p;
        Form1 &f = p.f();
        QString a = Copia_de_ejemplo("full", p.dir.filePath("a"));
        QString b = Copia_de_ejemplo("full", p.dir.filePath("b"));
        // The whole line goes, with its line end. If the example's spelling changed, nothing would
        // be removed and the check of the Menu box would fail.
        Escribir(a, Leer(a).replace("MENU=Icons\\Menu.bmp\r\n", ""));
        if (al_reves)
            std::swap(a, b);
        Refrescar(f, a);
        // The loaded skin is whichever is now called a. It has MENU only when the two were
        // swapped, so the expected tick is al_reves itself.
        QCOMPARE(Control<QCheckBox>(f, "opc_menu")->isChecked(), al_reves);
        Ventana_comparacion *v = Comparar_con(p, b);
        QVERIFY(v);
        QTRY_VERIFY_WITH_TIMEOUT(v->lista()->count() > 0, 5000);
        QStringList lista;
        for (int i = 0; i < v->lista()->count(); ++i)
            lista << v->lista()->item(i)->text();
        QProcess render;
        render.start(QStringLiteral(ZARVEL_RENDER), {"--diff", a, b, "--at", "2004-03-07T09:05"});
        QVERIFY(render.waitForFinished(60000));
        const QStringList lineas = QString::fromUtf8(render.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Guards against two lists that agree for the wrong reason: the command must really have
        // reported the removed icon.
        QVERIFY2(lineas.join('\n').contains("MENU Icons\\Menu.bmp"), qPrintable(lineas.join('\n')));
        QCOMPARE(lista, lineas);
    }

    void una_lectura_lenta_no_detiene_la_ventana()
    {
        // The other skin's read held open inside the file layer: a click on
        // a box is answered meanwhile; once the comparison is closed, the
        // other skin is never opened again.
        Programa p;
        Form1 &f = p.f();
        const auto [a, b] = Otra_de_otro_titulo(p);
        const QByteArray la_otra = QFile::encodeName(QFileInfo(b).absoluteFilePath());
        QSemaphore suelta;
        // The hook runs on whatever thread opens the file, and the test reads these values from
        // its own, so they are atomic.
        std::atomic<int> aperturas{0};
        std::atomic<bool> retenida{false}, retener{true};
        Antes_de_cada_apertura([&](const QString &ruta) {
            // Paths are compared as absolute file names in the system's bytes, so another spelling
            // of the same file is still recognised. Other files pass without delay.
            if (QFile::encodeName(QFileInfo(ruta).absoluteFilePath()) != la_otra)
                return;
            ++aperturas;
            // The window's own quick look, as the skin is chosen, is not held.
            if (!retener || QThread::currentThread() == qApp->thread())
                return;
            retenida = true;
            // The wait has a limit of ten seconds. If the test fails before it releases the
            // semaphore, the reading thread goes on by itself and the run does not hang.
            suelta.tryAcquire(1, 10000);
            retenida = false;
        });
        // The hook refers to the local variables above. This guard is declared after them and so
        // runs before they are destroyed: it takes the hook away first and then lets go any thread
        // still waiting.
        auto fin = qScopeGuard([&] {
            Antes_de_cada_apertura({});
            suelta.release(10);
        });
        Ventana_comparacion *v = Comparar_con(p, b);
        QVERIFY(v && v->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(retenida, 5000);
        QVERIFY(f.escena()[Id_pieza::pic_menu_t].visible);
        Control<QCheckBox>(f, "opc_menu")->click();
        QVERIFY(!f.escena()[Id_pieza::pic_menu_t].visible);
        // Still held after the click has had its effect, which proves that the window answered
        // while the other skin's read was standing still.
        QVERIFY2(retenida, "the click waited for the other skin's read");
        // Cleared before the release, so that a later opening is not held again.
        retener = false;
        suelta.release();
        QTRY_VERIFY_WITH_TIMEOUT(v->lista()->count() >= 1
                                     && v->lista()->item(0)->text().contains(QLatin1String("TITLEFONT colour")),
                                 5000);
        // Opened twice: to tell a package from a skin as it was chosen, and
        // read once; the click composed it again.
        QCOMPARE(aperturas.load(), 2);
        v->close();
        // The count at closing is the reference. The clicks and the save that follow are the
        // events that would have opened the other skin while the comparison was in use.
        const int hasta_cerrar = aperturas;
        Control<QCheckBox>(f, "opc_menu")->click();
        Renombrar_encima(b, Leer(a));
        QTest::qWait(300);
        Control<QCheckBox>(f, "opc_menu")->click();
        QTest::qWait(100);
        // Two clicks, a save and the waits after them add no opening: a closed comparison neither
        // composes nor watches.
        QCOMPARE(aperturas.load(), hasta_cerrar);
    }

    void la_comparacion_sigue_a_la_otra()
    {
        // A save of the other skin alone shows in the comparison; once it is
        // closed, the other skin's saves are no longer followed.
        Programa p;
        const auto [a, b] = Otra_de_otro_titulo(p);
        Ventana_comparacion *v = Comparar_con(p, b);
        QVERIFY(v && v->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(v->lista()->count() >= 2, 5000);
        // The other skin gets the current one's bytes, so the two become equal and the list
        // shrinks to the single line that says so.
        Renombrar_encima(b, Leer(a));
        QTRY_COMPARE_WITH_TIMEOUT(v->lista()->count(), 1, 1500);
        QCOMPARE(v->lista()->item(0)->text(), QString::fromUtf8("Sin cambios: las dos se ven igual."));
        v->close();
        Renombrar_encima(b, Leer(a).replace("TITLEFONT=Tahoma,9,FFFFFF", "TITLEFONT=Tahoma,9,FF0000"));
        // The save just made would bring the differences back if it were followed. The wait gives
        // that the time to happen, and the list must still hold its one line.
        QTest::qWait(300);
        QCOMPARE(v->lista()->count(), 1);
    }

    void comparar_con_un_paquete_de_varias()
    {
        // The other skin in a package of two: the list to choose from, as
        // opening it in the window offers, and the one chosen compared.
        Programa p;
        Form1 &f = p.f();
        const QString a = Copia_de_ejemplo("full", p.dir.filePath("a"));
        Copia_de_ejemplo("full", p.dir.filePath("col/full"));
        Copia_de_ejemplo("strip", p.dir.filePath("col/strip"));
        const QString zip = p.dir.filePath("varias.zip");
        if (Herramienta(p.dir.filePath("col"), "zip", {"-qr", zip, "full", "strip"}) != 0)
            QSKIP("zip is not installed");
        Refrescar(f, a);
        // The reply for the list is set before the comparison is asked for, since the file reply
        // names the package and the choice inside it follows at once.
        p.dialogos.respuesta_lista = QStringLiteral("full/full.skin");
        Ventana_comparacion *v = Comparar_con(p, zip);
        QCOMPARE(p.dialogos.listas.size(), 1);
        QCOMPARE(p.dialogos.listas[0].elementos, (QStringList{"full/full.skin", "strip/strip.skin"}));
        QVERIFY(v);
        // The same skin inside the package: nothing changed.
        QTRY_COMPARE_WITH_TIMEOUT(v->lista()->count(), 1, 5000);
        QCOMPARE(v->lista()->item(0)->text(), QString::fromUtf8("Sin cambios: las dos se ven igual."));
    }

    void comparar_con_otra()
    {
        // The window's comparison is the command's, and follows each save.
        Programa p;
        Form1 &f = p.f();
        const QString a = Copia_de_ejemplo("full", p.dir.filePath("a"));
        const QString b = Copia_de_ejemplo("full", p.dir.filePath("b"));
        QByteArray bytes = Leer(b);
        Escribir(b, bytes.replace("TITLEFONT=Tahoma,9,FFFFFF", "TITLEFONT=Tahoma,9,FFE0A0"));
        Refrescar(f, a);
        Ventana_comparacion *v = Comparar_con(p, b);
        QCOMPARE(p.dialogos.aperturas.last().titulo, QStringLiteral("Elija la 'skin' con que comparar"));
        QVERIFY(v && v->isVisible());
        QCOMPARE(v->windowTitle(), QString::fromUtf8("Comparación con full.skin"));
        // Runs the command on the files as they are at the time of the call and returns its
        // picture, with its lines through the pointer. Its output is the reference for what the
        // window shows.
        const auto del_comando = [&](QStringList *lineas) {
            QProcess render;
            render.start(QStringLiteral(ZARVEL_RENDER),
                         {"--diff", a, b, "-o", p.dir.filePath("diff.png"), "--at", "2004-03-07T09:05"});
            render.waitForFinished(60000);
            *lineas = QString::fromUtf8(render.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            return QImage(p.dir.filePath("diff.png")).convertToFormat(QImage::Format_RGB32);
        };
        const auto lista = [&] {
            QStringList r;
            for (int i = 0; i < v->lista()->count(); ++i)
                r << v->lista()->item(i)->text();
            return r;
        };
        QStringList lineas;
        const QImage esperada = del_comando(&lineas);
        // Three panels of 240 side by side make 720. The height is 320 with a strip of 16 above
        // the panels, which is why the panels are cut from y = 16 below.
        QCOMPARE(esperada.size(), QSize(720, 336));
        // Made off the GUI thread: shown when it is done.
        QTRY_COMPARE_WITH_TIMEOUT(v->imagen().convertToFormat(QImage::Format_RGB32), esperada, 5000);
        QCOMPARE(lista(), lineas);
        QVERIFY(lineas.size() >= 2);
        // The toggle flips the first panel to the other skin in place.
        v->alternar()->click();
        // With the toggle on, the first panel shows the other skin, which is what the second panel
        // holds from x = 240. Everything from there to the right must stay as it was.
        QCOMPARE(v->imagen().copy(0, 16, 240, 320), esperada.copy(240, 16, 240, 320));
        QCOMPARE(v->imagen().copy(240, 0, 480, 336), esperada.copy(240, 0, 480, 336));
        v->alternar()->click();
        QCOMPARE(v->imagen().convertToFormat(QImage::Format_RGB32), esperada);
        // Saving the current skin as the other: no change, without a click.
        Escribir(a, Leer(b));
        // The current skin's file is now equal to the other one. The reload that the save brings
        // also renews the comparison.
        QTRY_COMPARE_WITH_TIMEOUT(lista(), QStringList{QString::fromUtf8("Sin cambios: las dos se ven igual.")}, 1500);
        QCOMPARE(v->imagen().copy(0, 16, 240, 320), esperada.copy(240, 16, 240, 320));
        // A box ticked in the window is drawn in both, as --show would.
        Control<QCheckBox>(f, "opc_notify")->click();
        // Notifications are not ticked at first, so ticking them changes the picture. Both panels
        // must change alike, as one set of options is used to draw the two skins.
        QTRY_VERIFY_WITH_TIMEOUT(v->imagen().copy(0, 16, 240, 320) != esperada.copy(240, 16, 240, 320), 5000);
        QCOMPARE(v->imagen().copy(0, 16, 240, 320), v->imagen().copy(240, 16, 240, 320));
    }

    void lista_de_orden()
    {
        Programa p;
        Form1 &f = p.f();
        Control<QLineEdit>(f, "txt_ficheroskin")->setText(Ejemplo("full"));
        Refrescar(f);
        // The notifications icon has to be shown, because the moves below are followed by its
        // place in the bar.
        Control<QCheckBox>(f, "opc_notify")->click();
        const QImage antes = Vista(f)->imagen();
        // No selection: no move and no redraw.
        Control<Flechas_orden>(f, "UpDown1")->abajo->click();
        QCOMPARE(Vista(f)->imagen(), antes);
        Control<QListWidget>(f, "List1")->setCurrentRow(0);
        Control<Flechas_orden>(f, "UpDown1")->abajo->click();
        // Row 0 now holds element 2 and row 1 holds element 1. The selection went along with the
        // moved row, so further clicks keep moving the same element.
        QCOMPARE(Control<QListWidget>(f, "List1")->item(0)->data(Qt::UserRole).toInt(), 2);
        QCOMPARE(Control<QListWidget>(f, "List1")->item(1)->text(), QStringLiteral("Notificaciones"));
        QCOMPARE(Control<QListWidget>(f, "List1")->currentRow(), 1);
        // Notifications now stand right of the connection icon.
        const Pieza &con = f.escena()[Id_pieza::pic_conexion_t];
        // The icons stand side by side in list order, each starting where the one before it ends.
        QCOMPARE(f.escena()[Id_pieza::pic_notify_t].left, con.left + con.width);
        for (int i = 0; i < 8; ++i)
            Control<Flechas_orden>(f, "UpDown1")->abajo->click();
        // From row 1, eight clicks reach row 9, the last. One more must change neither the list
        // nor the picture, as the order does not wrap round.
        QCOMPARE(Control<QListWidget>(f, "List1")->item(9)->data(Qt::UserRole).toInt(), 1);
        const QImage abajo_del_todo = Vista(f)->imagen();
        Control<Flechas_orden>(f, "UpDown1")->abajo->click();
        QCOMPARE(Control<QListWidget>(f, "List1")->currentRow(), 9);
        QCOMPARE(Vista(f)->imagen(), abajo_del_todo);
        // The last element of the order ends at the right edge of the screen: 17 + 240 = 257.
        QCOMPARE(Derecha_de(f, Id_pieza::pic_notify_t), 257);
        Control<Flechas_orden>(f, "UpDown1")->arriba->click();
        QCOMPARE(Control<QListWidget>(f, "List1")->currentRow(), 8);
        // Going up one row changes places with the clock's neighbour, so element 10 is back at the
        // bottom, where it was at the start.
        QCOMPARE(Control<QListWidget>(f, "List1")->item(9)->data(Qt::UserRole).toInt(), 10);
    }

private:
    // The x just past the piece's last column, in window coordinates. A piece 20 wide that starts
    // at 237 gives 257, which is also where a piece to its right would begin.
    static int Derecha_de(Form1 &f, Id_pieza p) { return int(f.escena()[p].left) + f.escena()[p].width; }
};

// Makes the main function, with a QApplication, that runs the slots of the class. The class is
// declared in a source file, so the meta-object code has to be included after it, as the next line
// does.
QTEST_MAIN(Tst_ventana)
#include "tst_ventana.moc"
