// zarvel-preview --lsp driven as an editor drives it: a JSON-RPC client on
// its standard input and output, through the protocol's edges.
#include "ayuda.h"
#include "jsonrpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QStandardPaths>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarvel;

namespace {

// One server, its messages read as they come.
class Cliente {
public:
    // entorno: the server's own environment, in place of the tests'.
    explicit Cliente(const std::optional<QProcessEnvironment> &entorno = std::nullopt)
    {
        p_.setProgram(QStringLiteral(ZARVEL_PREVIEW));
        p_.setArguments({QStringLiteral("--lsp")});
        if (entorno)
            p_.setProcessEnvironment(*entorno);
        p_.start();
    }
    ~Cliente()
    {
        p_.kill();
        p_.waitForFinished();
    }
    bool empezado() { return p_.waitForStarted(); }
    void Crudo(const QByteArray &bytes) { p_.write(bytes); }
    void Enviar(const QJsonObject &m)
    {
        QJsonObject con = m;
        con.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
        Crudo(Enmarcar_rpc(con));
    }
    void Pedir(int id, const QString &metodo, const QJsonObject &params = {})
    {
        Enviar({{QStringLiteral("id"), id}, {QStringLiteral("method"), metodo}, {QStringLiteral("params"), params}});
    }
    void Avisar(const QString &metodo, const QJsonObject &params = {})
    {
        Enviar({{QStringLiteral("method"), metodo}, {QStringLiteral("params"), params}});
    }
    // The next message from the server, or an empty object after a while.
    QJsonObject Siguiente(int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (std::optional<Mensaje_rpc> m = lector_.Siguiente())
                return m->entero;
            if (t.elapsed() > ms || !p_.waitForReadyRead(int(ms - t.elapsed())))
                if (p_.bytesAvailable() == 0)
                    return {};
            lector_.Anadir(p_.readAllStandardOutput());
        }
    }
    // The next message with this id, or publishing diagnostics.
    QJsonObject Respuesta(int id)
    {
        for (QJsonObject m = Siguiente(); !m.isEmpty(); m = Siguiente())
            if (m.value(QStringLiteral("id")) == QJsonValue(id))
                return m;
        return {};
    }
    // A request about a document, its answer's result.
    QJsonValue Sobre(int id, const QString &metodo, const QString &uri, QJsonObject params = {})
    {
        params.insert(QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}});
        Pedir(id, metodo, params);
        return Respuesta(id)[QStringLiteral("result")];
    }
    qint64 pid() const { return p_.processId(); }
    QJsonObject Diagnosticos()
    {
        for (QJsonObject m = Siguiente(); !m.isEmpty(); m = Siguiente())
            if (m.value(QStringLiteral("method")) == QLatin1String("textDocument/publishDiagnostics"))
                return m.value(QStringLiteral("params")).toObject();
        return {};
    }
    void Iniciar(const QJsonArray &codificaciones = {}, const QJsonObject &opciones = {})
    {
        QJsonObject capacidades;
        if (!codificaciones.isEmpty())
            capacidades.insert(QStringLiteral("general"),
                               QJsonObject{{QStringLiteral("positionEncodings"), codificaciones}});
        Pedir(1, QStringLiteral("initialize"),
              {{QStringLiteral("capabilities"), capacidades}, {QStringLiteral("initializationOptions"), opciones}});
        codificacion_ = Respuesta(1)[QStringLiteral("result")][QStringLiteral("capabilities")][QStringLiteral("positionEncoding")].toString();
        Avisar(QStringLiteral("initialized"));
    }
    QString codificacion() const { return codificacion_; }
    void Abrir(const QString &uri, const QString &texto, int version = 1)
    {
        Avisar(QStringLiteral("textDocument/didOpen"),
               {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri},
                                                             {QStringLiteral("languageId"), QStringLiteral("zarvel-skin")},
                                                             {QStringLiteral("version"), version},
                                                             {QStringLiteral("text"), texto}}}});
    }
    // Edits of an open document (Cambio), as its version.
    void Cambiar(const QString &uri, int version, const QJsonArray &cambios)
    {
        Avisar(QStringLiteral("textDocument/didChange"),
               {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("version"), version}}},
                {QStringLiteral("contentChanges"), cambios}});
    }
    void Cerrar(const QString &uri)
    {
        Avisar(QStringLiteral("textDocument/didClose"), {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}}});
    }
    // The exit status once the server ends by itself.
    int Fin()
    {
        p_.closeWriteChannel();
        if (!p_.waitForFinished(10000))
            return -1;
        return p_.exitStatus() == QProcess::NormalExit ? p_.exitCode() : -2;
    }
    QByteArray errores() { return p_.readAllStandardError(); }

private:
    QProcess p_;
    Lector_rpc lector_;
    QString codificacion_;
};

QJsonObject Pos(int l, int c) { return {{QStringLiteral("line"), l}, {QStringLiteral("character"), c}}; }
QJsonObject Rango(int l1, int c1, int l2, int c2) { return {{QStringLiteral("start"), Pos(l1, c1)}, {QStringLiteral("end"), Pos(l2, c2)}}; }
// One edit of a didChange: a range replaced, or the whole text.
QJsonObject Cambio(const QJsonObject &rango, const QString &texto)
{
    return {{QStringLiteral("range"), rango}, {QStringLiteral("text"), texto}};
}
QJsonObject Cambio(const QString &texto) { return {{QStringLiteral("text"), texto}}; }
QList<int> Extremos(const QJsonValue &rango)
{
    return {rango[QStringLiteral("start")][QStringLiteral("line")].toInt(), rango[QStringLiteral("start")][QStringLiteral("character")].toInt(),
            rango[QStringLiteral("end")][QStringLiteral("line")].toInt(), rango[QStringLiteral("end")][QStringLiteral("character")].toInt()};
}

// The server's resident memory, from the system's own account.
long Residente_kib(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The first diagnostic of a code, as [line, start, end], or nothing.
QList<int> Donde(const QJsonObject &diagnosticos, const QString &codigo)
{
    for (const QJsonValue &v : diagnosticos[QStringLiteral("diagnostics")].toArray())
        if (v[QStringLiteral("code")].toString() == codigo)
            return {v[QStringLiteral("range")][QStringLiteral("start")][QStringLiteral("line")].toInt(), v[QStringLiteral("range")][QStringLiteral("start")][QStringLiteral("character")].toInt(),
                    v[QStringLiteral("range")][QStringLiteral("end")][QStringLiteral("character")].toInt()};
    return {};
}

// A display of its own for the test: Xvfb on the first free number.
class Pantalla_virtual {
public:
    Pantalla_virtual()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        x_.setProgram(QStringLiteral("Xvfb"));
        x_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        x_.start();
        if (x_.waitForReadyRead(10000))
            nombre_ = QLatin1Char(':') + QString::fromLatin1(x_.readLine().trimmed());
    }
    ~Pantalla_virtual()
    {
        x_.terminate();
        x_.waitForFinished(5000);
    }
    QString nombre() const { return nombre_; }
    // What it shows, as the author would see it.
    QImage Captura() const
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), nombre_);
        p.setProcessEnvironment(e);
        p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
        p.waitForFinished(20000);
        return QImage::fromData(p.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    }

private:
    QProcess x_;
    QString nombre_;
};

// Whether a picture shows another, pixel for pixel, somewhere.
bool Contiene(const QImage &grande, const QImage &pequena)
{
    if (pequena.isNull() || grande.isNull())
        return false;
    const QImage g = grande.convertToFormat(QImage::Format_RGB32), p = pequena.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + p.height() <= g.height(); ++y)
        for (int x = 0; x + p.width() <= g.width(); ++x) {
            bool igual = true;
            for (int fila = 0; igual && fila < p.height(); ++fila)
                igual = std::memcmp(g.constScanLine(y + fila) + 4 * x, p.constScanLine(fila), size_t(4 * p.width())) == 0;
            if (igual)
                return true;
        }
    return false;
}

// The skin as zarvel-render draws it at this minute, the clock as the
// window's shows it.
QImage Render_de(const QString &skin)
{
    const QString png = skin + QStringLiteral(".png");
    QProcess p;
    p.start(QStringLiteral(ZARVEL_RENDER),
            {skin, QStringLiteral("-o"), png, QStringLiteral("--at"),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm"))});
    p.waitForFinished(20000);
    return QImage(png);
}

}  // namespace

class Tst_lsp : public QObject {
    Q_OBJECT
private slots:
    void ciclo_de_vida_data()
    {
        QTest::addColumn<QJsonArray>("ofrecidas");
        QTest::addColumn<QString>("elegida");
        QTest::newRow("ninguna") << QJsonArray() << "utf-16";
        QTest::newRow("utf-8 primero") << QJsonArray{"utf-8", "utf-16"} << "utf-8";
        QTest::newRow("utf-32") << QJsonArray{"utf-32"} << "utf-32";
        QTest::newRow("desconocida") << QJsonArray{"latin1"} << "utf-16";
    }
    void ciclo_de_vida()
    {
        // Before initialize only -32002; the encoding is the editor's first
        // one the server counts in; shutdown is answered twice; exit ends it
        // with 0 after shutdown.
        QFETCH(QJsonArray, ofrecidas);
        QFETCH(QString, elegida);
        Cliente c;
        QVERIFY(c.empezado());
        c.Pedir(7, QStringLiteral("textDocument/hover"));
        QCOMPARE(c.Respuesta(7)[QStringLiteral("error")][QStringLiteral("code")].toInt(), int(Error_rpc::server_not_initialized));
        c.Iniciar(ofrecidas);
        QCOMPARE(c.codificacion(), elegida);
        c.Pedir(2, QStringLiteral("shutdown"));
        QVERIFY(c.Respuesta(2).contains(QStringLiteral("result")));
        c.Pedir(3, QStringLiteral("shutdown"));
        QVERIFY(c.Respuesta(3).contains(QStringLiteral("result")));
        c.Avisar(QStringLiteral("exit"));
        QCOMPARE(c.Fin(), 0);
    }

    void sin_shutdown_y_entrada_cortada()
    {
        // exit before shutdown is status 1; so is standard input closed in
        // the middle of a message, which is never answered.
        Cliente a;
        QVERIFY(a.empezado());
        a.Iniciar();
        a.Avisar(QStringLiteral("exit"));
        QCOMPARE(a.Fin(), 1);
        Cliente b;
        QVERIFY(b.empezado());
        b.Iniciar();
        b.Crudo("Content-Length: 100\r\n\r\n{\"jsonrpc\": \"2.0\", \"id\": 9, \"meth");
        QCOMPARE(b.Fin(), 1);
        QVERIFY(b.Siguiente(200).isEmpty());
    }

    void mensajes_malos_data()
    {
        QTest::addColumn<QByteArray>("crudo");
        QTest::addColumn<int>("codigo");
        const auto con = [](const QByteArray &cuerpo) {
            return "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo;
        };
        QTest::newRow("no es JSON") << con("{\"jsonrpc\": \"2.0\", \"id\": 4,") << int(Error_rpc::parse_error);
        QTest::newRow("sin longitud") << QByteArray("Content-Type: x\r\n\r\n{}") << int(Error_rpc::parse_error);
        QTest::newRow("una lista") << con("[1, 2]") << int(Error_rpc::invalid_request);
        QTest::newRow("sin jsonrpc") << con("{\"id\": 4, \"method\": \"x\"}") << int(Error_rpc::invalid_request);
        QTest::newRow("metodo no texto") << con("{\"jsonrpc\": \"2.0\", \"id\": 4, \"method\": 5}")
                                         << int(Error_rpc::invalid_request);
        QTest::newRow("metodo desconocido") << con("{\"jsonrpc\": \"2.0\", \"id\": 4, \"method\": \"zarvel/nada\"}")
                                            << int(Error_rpc::method_not_found);
    }
    void mensajes_malos()
    {
        // Each is answered with its code, and the server goes on: the
        // request after it, in the same write, is answered too. An unknown
        // notification is answered with nothing at all.
        QFETCH(QByteArray, crudo);
        QFETCH(int, codigo);
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        c.Avisar(QStringLiteral("$/zarvel-nada"));
        c.Crudo(crudo);
        c.Pedir(8, QStringLiteral("shutdown"));
        const QJsonObject error = c.Siguiente();
        QCOMPARE(error[QStringLiteral("error")][QStringLiteral("code")].toInt(), codigo);
        QVERIFY(c.Siguiente()[QStringLiteral("id")] == QJsonValue(8));
    }

    void columnas_por_codificacion_data()
    {
        QTest::addColumn<QString>("codificacion");
        QTest::addColumn<int>("desde");
        // "TITLEFONT=" then "😀Tahoma,9," before the colour: 20 code points,
        // the emoji two UTF-16 units and four UTF-8 bytes.
        QTest::newRow("utf-32") << "utf-32" << 20;
        QTest::newRow("utf-16") << "utf-16" << 21;
        QTest::newRow("utf-8") << "utf-8" << 23;
    }
    void columnas_por_codificacion()
    {
        QFETCH(QString, codificacion);
        QFETCH(int, desde);
        QTemporaryDir d;
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar({codificacion});
        const QString uri = QUrl::fromLocalFile(d.filePath("c.skin")).toString();
        c.Abrir(uri, QStringLiteral("BGMODE=SOLID\r\nTITLEFONT=\U0001F600Tahoma,9,GGHHII,T\r\n"));
        const QList<int> donde = Donde(c.Diagnosticos(), QStringLiteral("colour-not-rrggbb"));
        QCOMPARE(donde, (QList<int>{1, desde, desde + 6}));
    }

    void una_clave_repetida()
    {
        // A key given again points at its first line; with no documentation
        // URL in the build, no link is made up.
        QTemporaryDir d;
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("r.skin")).toString();
        c.Abrir(uri, QStringLiteral("BGMODE=SOLID\r\nSOLIDCOLOR=102030\r\nBGMODE=SOLID\r\n"));
        const QJsonArray todos = c.Diagnosticos()[QStringLiteral("diagnostics")].toArray();
        QJsonObject repetida;
        for (const QJsonValue &v : todos)
            if (v[QStringLiteral("code")].toString() == QLatin1String("key-repeated"))
                repetida = v.toObject();
        QCOMPARE(repetida[QStringLiteral("range")][QStringLiteral("start")][QStringLiteral("line")].toInt(), 2);
        const QJsonObject alli = repetida[QStringLiteral("relatedInformation")][0][QStringLiteral("location")].toObject();
        QCOMPARE(alli[QStringLiteral("uri")].toString(), uri);
        QCOMPARE(alli[QStringLiteral("range")][QStringLiteral("start")][QStringLiteral("line")].toInt(), 0);
        if (QStringLiteral(ZARVEL_DOC_URL).isEmpty())
            QVERIFY(!repetida.contains(QStringLiteral("codeDescription")));
        else
            QVERIFY(repetida[QStringLiteral("codeDescription")][QStringLiteral("href")].toString().endsWith(
                QStringLiteral("#key-repeated")));
    }

    void arreglos_y_silencios()
    {
        // The did-you-mean fix is the first quick fix of its line, marked
        // preferred; made as the editor makes it, the warning goes. A
        // silence on the line, made the same way, silences it too.
        QTemporaryDir d;
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("f.skin")).toString();
        c.Abrir(uri, QStringLiteral("BGMODE=Gradiant\r\n"));
        QCOMPARE(Donde(c.Diagnosticos(), QStringLiteral("bgmode-unknown")), (QList<int>{0, 7, 15}));
        const auto acciones = [&](int id) {
            c.Pedir(id, QStringLiteral("textDocument/codeAction"),
                    {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}},
                     {QStringLiteral("range"), Rango(0, 0, 0, 0)},
                     {QStringLiteral("context"), QJsonObject{{QStringLiteral("diagnostics"), QJsonArray()}}}});
            return c.Respuesta(id)[QStringLiteral("result")].toArray();
        };
        const auto hacer = [&](const QJsonObject &accion, int version) {
            const QJsonArray ediciones =
                accion[QStringLiteral("edit")][QStringLiteral("changes")][uri].toArray();
            QJsonArray cambios;
            for (const QJsonValue &e : ediciones)
                cambios.append(QJsonObject{{QStringLiteral("range"), e[QStringLiteral("range")]},
                                           {QStringLiteral("text"), e[QStringLiteral("newText")]}});
            c.Cambiar(uri, version, cambios);
            return c.Diagnosticos();
        };
        const QJsonArray primeras = acciones(20);
        QVERIFY(!primeras.isEmpty());
        QCOMPARE(primeras[0][QStringLiteral("title")].toString(), QStringLiteral("Write 'GRADIENT'"));
        QVERIFY(primeras[0][QStringLiteral("isPreferred")].toBool());
        QJsonObject silencio;
        for (const QJsonValue &a : primeras)
            if (a[QStringLiteral("title")].toString() == QLatin1String("Silence bgmode-unknown on this line"))
                silencio = a.toObject();
        QVERIFY(!silencio.isEmpty());
        QVERIFY(Donde(hacer(silencio, 2), QStringLiteral("bgmode-unknown")).isEmpty());
        // Undone, then fixed instead.
        c.Cambiar(uri, 3, {Cambio(QStringLiteral("BGMODE=Gradiant\r\n"))});
        QVERIFY(!Donde(c.Diagnosticos(), QStringLiteral("bgmode-unknown")).isEmpty());
        const QJsonObject despues = hacer(acciones(21)[0].toObject(), 4);
        QVERIFY(Donde(despues, QStringLiteral("bgmode-unknown")).isEmpty());
        QVERIFY(Donde(despues, QStringLiteral("did-you-mean")).isEmpty());
    }

    void informacion_de_una_clave()
    {
        // A key says which pieces it draws; a bitmap's value, the file it
        // names as found (another letter case, "\\"), its size and depth.
        QTemporaryDir d;
        Crear_bmp(d.filePath("iconos/logo.bmp"), 30, 20, Qt::red, QColor(255, 0, 255));
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("h.skin")).toString();
        c.Abrir(uri, QStringLiteral("TITLEFONT=Tahoma,9,FFFFFF,T\r\nLOGO=Iconos\\Logo.BMP\r\n# LOGO=x\r\n"));
        const auto sobre = [&](int id, int linea) -> QJsonValue {
            c.Pedir(id, QStringLiteral("textDocument/hover"),
                    {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}},
                     {QStringLiteral("position"),
                      QJsonObject{{QStringLiteral("line"), linea}, {QStringLiteral("character"), 3}}}});
            return c.Respuesta(id)[QStringLiteral("result")];
        };
        const QString titulo = sobre(30, 0)[QStringLiteral("contents")][QStringLiteral("value")].toString();
        QVERIFY2(titulo.startsWith(QStringLiteral("**TITLEFONT** draws: ")), qPrintable(titulo));
        QVERIFY2(titulo.contains(QStringLiteral("title")), qPrintable(titulo));
        const QString logo = sobre(31, 1)[QStringLiteral("contents")][QStringLiteral("value")].toString();
        QVERIFY2(logo.contains(d.filePath("iconos/logo.bmp") + QStringLiteral("`: 30 × 20, ")), qPrintable(logo));
        QVERIFY(sobre(32, 2).isNull());  // a comment is no key
        // An OS/2 bitmap keeps its depth where its shorter header has it.
        const QString os2 = QStringLiteral(ZARVEL_BMPSUITE_DIR) + QStringLiteral("/g/pal8os2.bmp");
        if (!QFileInfo::exists(os2))
            QSKIP("the BMP suite is not here (its OS/2 bitmap)");
        QVERIFY(QFile::copy(os2, d.filePath("os2.bmp")));
        c.Cambiar(uri, 2, {Cambio(QStringLiteral("MENU=os2.bmp\r\n"))});
        QVERIFY(!c.Diagnosticos().isEmpty());
        const QString menu = sobre(33, 0)[QStringLiteral("contents")][QStringLiteral("value")].toString();
        QVERIFY2(menu.contains(QStringLiteral("`: 127 × 64, 8 bits")), qPrintable(menu));
    }

    void completar()
    {
        // Keys not yet given, with their words; BGMODE's values; a bitmap
        // key's files under the skin's folder.
        QTemporaryDir d;
        Crear_bmp(d.filePath("iconos/menu.bmp"), 16, 16, Qt::blue);
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("k.skin")).toString();
        c.Abrir(uri, QStringLiteral("BGMODE=\r\n\r\nMENU=\r\n"));
        const auto etiquetas = [&](int id, int linea, int caracter) {
            c.Pedir(id, QStringLiteral("textDocument/completion"),
                    {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}},
                     {QStringLiteral("position"),
                      QJsonObject{{QStringLiteral("line"), linea}, {QStringLiteral("character"), caracter}}}});
            QStringList r;
            for (const QJsonValue &v : c.Respuesta(id)[QStringLiteral("result")].toArray())
                r << v[QStringLiteral("label")].toString();
            return r;
        };
        QCOMPARE(etiquetas(40, 0, 7), (QStringList{"SOLID", "GRADIENT", "FILE"}));
        const QStringList claves = etiquetas(41, 1, 0);
        QVERIFY(claves.contains(QStringLiteral("TITLEFONT")));
        QVERIFY(!claves.contains(QStringLiteral("BGMODE")) && !claves.contains(QStringLiteral("MENU")));
        QCOMPARE(etiquetas(42, 2, 5), (QStringList{"iconos\\menu.bmp"}));
    }

    void el_buffer_es_la_skin()
    {
        // The buffer, never saved, is what is checked; changes are applied
        // by their ranges (one across lines, one after a character outside
        // the BMP); of a burst of changes only the last text is checked.
        QTemporaryDir d;
        const QString ruta = d.filePath("b.skin");
        Escribir(ruta, "BGMODE=SOLID\r\n");  // on disk: nothing wrong
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(ruta).toString();
        c.Abrir(uri, QStringLiteral("BGMODE=Gradiant\r\nLOGO=falta.bmp\r\n"));
        const QJsonObject primero = c.Diagnosticos();
        QCOMPARE(Donde(primero, QStringLiteral("bgmode-unknown")), (QList<int>{0, 7, 15}));
        QCOMPARE(Donde(primero, QStringLiteral("bitmap-not-found")), (QList<int>{1, 5, 14}));
        const auto cambiar = [&](int version, const QJsonObject &rango, const QString &texto) {
            c.Cambiar(uri, version, {Cambio(rango, texto)});
        };
        // "Gradiant\r\nLOGO=falta.bmp" becomes "GRADIENT\r\nLOGO=\U0001F600x.bmp".
        cambiar(2, Rango(0, 7, 1, 5), QStringLiteral("GRADIENT\r\nLOGO=\U0001F600"));
        const QJsonObject segundo = c.Diagnosticos();
        QCOMPARE(segundo[QStringLiteral("version")].toInt(), 2);
        QVERIFY(Donde(segundo, QStringLiteral("bgmode-unknown")).isEmpty());
        QCOMPARE(Donde(segundo, QStringLiteral("bitmap-not-found")), (QList<int>{1, 5, 16}));
        for (int v = 3; v < 1003; ++v)
            cambiar(v, Rango(1, 7, 1, 12), v % 2 ? QStringLiteral("falta") : QStringLiteral("otrax"));
        int publicados = 0;
        QJsonObject ultimo;
        for (QJsonObject m = c.Diagnosticos(); !m.isEmpty(); m = c.Diagnosticos()) {
            ++publicados;
            ultimo = m;
            if (m[QStringLiteral("version")].toInt() == 1002)
                break;
        }
        QCOMPARE(ultimo[QStringLiteral("version")].toInt(), 1002);
        QVERIFY2(publicados < 100, qPrintable(QString::number(publicados)));
        QVERIFY(ultimo[QStringLiteral("diagnostics")].toArray().first()[QStringLiteral("message")].toString().contains(QStringLiteral("otrax.bmp")));
        // A buffer of no file yet is not checked: its bitmaps have no folder.
        c.Abrir(QStringLiteral("untitled:Untitled-1"), QStringLiteral("BGMODE=Gradiant\r\nLOGO=a.bmp\r\n"));
        const QJsonObject sin_fichero = c.Diagnosticos();
        QCOMPARE(sin_fichero[QStringLiteral("uri")].toString(), QStringLiteral("untitled:Untitled-1"));
        QVERIFY(sin_fichero[QStringLiteral("diagnostics")].toArray().isEmpty());
        // Closed: its diagnostics are cleared, and the file is itself again.
        c.Cerrar(uri);
        QVERIFY(c.Diagnosticos()[QStringLiteral("diagnostics")].toArray().isEmpty());
    }

    void en_trozos_y_cancelado()
    {
        // A message that comes in pieces is answered once, whole; a request
        // cancelled in the same read as it came is answered as cancelled,
        // unworked; a cancel of one already answered changes nothing.
        QTemporaryDir d;
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("t.skin")).toString();
        c.Abrir(uri, QStringLiteral("BGMODE=SOLID\r\n"));
        const auto pedir = [&](int id) {
            return Enmarcar_rpc({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                 {QStringLiteral("id"), id},
                                 {QStringLiteral("method"), QStringLiteral("textDocument/hover")},
                                 {QStringLiteral("params"), QJsonObject{{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}},
                                                                        {QStringLiteral("position"), Pos(0, 2)}}}});
        };
        const QByteArray entero = pedir(49);
        for (qsizetype i = 0; i < entero.size(); i += 7) {
            c.Crudo(entero.mid(i, 7));
            QTest::qWait(1);
        }
        QVERIFY(c.Respuesta(49)[QStringLiteral("result")][QStringLiteral("contents")].isObject());
        const QByteArray anular = Enmarcar_rpc({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                                {QStringLiteral("method"), QStringLiteral("$/cancelRequest")},
                                                {QStringLiteral("params"), QJsonObject{{QStringLiteral("id"), 50}}}});
        c.Crudo(pedir(50) + anular);
        QCOMPARE(c.Respuesta(50)[QStringLiteral("error")][QStringLiteral("code")].toInt(), int(Error_rpc::request_cancelled));
        c.Crudo(anular);
        QVERIFY(c.Sobre(51, QStringLiteral("textDocument/hover"), uri, {{QStringLiteral("position"), Pos(0, 2)}}).isObject());
    }

    void ir_a_y_enlaces()
    {
        // A bitmap value goes to its file as found (another letter case,
        // "\\"), and is a link to it; a key given again goes to its first
        // line; a bitmap that is not there goes nowhere and links nowhere.
        QTemporaryDir d;
        Crear_bmp(d.filePath("iconos/logo.bmp"), 30, 20, Qt::red);
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("n.skin")).toString();
        const QString logo = QUrl::fromLocalFile(d.filePath("iconos/logo.bmp")).toString();
        c.Abrir(uri, QStringLiteral("LOGO=Iconos\\Logo.BMP\r\nBGMODE=SOLID\r\nBGMODE=FILE\r\nMENU=falta.bmp\r\n"));
        QVERIFY(!c.Diagnosticos().isEmpty());
        const auto ir = [&](int id, int l, int col) {
            return c.Sobre(id, QStringLiteral("textDocument/definition"), uri, {{QStringLiteral("position"), Pos(l, col)}});
        };
        QCOMPARE(ir(60, 0, 9)[QStringLiteral("uri")].toString(), logo);
        const QJsonValue primera = ir(61, 2, 2);
        QCOMPARE(primera[QStringLiteral("uri")].toString(), uri);
        QCOMPARE(Extremos(primera[QStringLiteral("range")]), (QList<int>{1, 0, 1, 0}));
        QVERIFY(ir(62, 3, 7).isNull());
        const QJsonArray enlaces = c.Sobre(63, QStringLiteral("textDocument/documentLink"), uri).toArray();
        QCOMPARE(enlaces.size(), 1);
        QCOMPARE(enlaces[0][QStringLiteral("target")].toString(), logo);
        QCOMPARE(Extremos(enlaces[0][QStringLiteral("range")]), (QList<int>{0, 5, 0, 20}));
    }

    void colores_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QList<int>>("donde");  // start and end character
        QTest::addColumn<QList<int>>("rgb");  // as drawn
        QTest::newRow("fondo") << "SOLIDCOLOR=FF8000" << QList<int>{11, 17} << QList<int>{255, 128, 0};
        QTest::newRow("de una fuente") << "TITLEFONT=Tahoma,9, 00ff00 ,T" << QList<int>{20, 26} << QList<int>{0, 255, 0};
        QTest::newRow("con almohadilla") << "LEFTGRAD=#FF8000" << QList<int>{9, 16} << QList<int>{0, 0, 240};
        QTest::newRow("tres cifras") << "RIGHTGRAD=ABC" << QList<int>{10, 13} << QList<int>{15, 10, 188};
    }
    void colores()
    {
        // Each colour as the load reads and draws it, on its field alone;
        // the hover says the same; the picker's colour is written RRGGBB.
        QFETCH(QString, linea);
        QFETCH(QList<int>, donde);
        QFETCH(QList<int>, rgb);
        QTemporaryDir d;
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("c.skin")).toString();
        c.Abrir(uri, linea + QStringLiteral("\r\nBGMODE=SOLID\r\n"));
        const QJsonArray colores = c.Sobre(70, QStringLiteral("textDocument/documentColor"), uri).toArray();
        QCOMPARE(colores.size(), 1);
        QCOMPARE(Extremos(colores[0][QStringLiteral("range")]), (QList<int>{0, donde[0], 0, donde[1]}));
        const QJsonValue color = colores[0][QStringLiteral("color")];
        QCOMPARE((QList<int>{int(std::lround(color[QStringLiteral("red")].toDouble() * 255)),
                             int(std::lround(color[QStringLiteral("green")].toDouble() * 255)),
                             int(std::lround(color[QStringLiteral("blue")].toDouble() * 255))}),
                 rgb);
        const QString sobre = c.Sobre(71, QStringLiteral("textDocument/hover"), uri, {{QStringLiteral("position"), Pos(0, 1)}})
                                  [QStringLiteral("contents")][QStringLiteral("value")].toString();
        const QString dibujado = QStringLiteral("drawn as (%1, %2, %3)").arg(rgb[0]).arg(rgb[1]).arg(rgb[2]);
        QVERIFY2(sobre.contains(dibujado), qPrintable(sobre));
        const QJsonArray escrito = c.Sobre(72, QStringLiteral("textDocument/colorPresentation"), uri,
                                           {{QStringLiteral("color"), QJsonObject{{QStringLiteral("red"), 1.0}, {QStringLiteral("green"), 0.5},
                                                                                  {QStringLiteral("blue"), 0.0}, {QStringLiteral("alpha"), 1.0}}},
                                            {QStringLiteral("range"), colores[0][QStringLiteral("range")]}})
                                       .toArray();
        QCOMPARE(escrito[0][QStringLiteral("label")].toString(), QStringLiteral("FF8000"));
        QCOMPARE(escrito[0][QStringLiteral("textEdit")][QStringLiteral("newText")].toString(), QStringLiteral("FF8000"));
        QCOMPARE(Extremos(escrito[0][QStringLiteral("textEdit")][QStringLiteral("range")]), (QList<int>{0, donde[0], 0, donde[1]}));
    }

    void un_mapa_guardado_en_disco()
    {
        // The buffer is checked again, unasked, when a bitmap it names is
        // saved beside it: one that was missing, then one written over in
        // place with another picture of the same file size (the server
        // keeps bitmaps decoded between keystrokes; this one is read anew).
        QTemporaryDir d;
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("m.skin")).toString();
        c.Abrir(uri, QStringLiteral("BGMODE=FILE\r\nLOGO=logo.bmp\r\nTASKBAR=barra.bmp\r\n"));
        Crear_bmp(d.filePath("barra.bmp"), 240, 26, Qt::blue);
        QVERIFY(!Donde(c.Diagnosticos(), QStringLiteral("bitmap-not-found")).isEmpty());
        Crear_bmp(d.filePath("logo.bmp"), 8, 8, Qt::green);
        QJsonObject despues;
        for (QJsonObject m = c.Diagnosticos(); !m.isEmpty(); m = c.Diagnosticos())
            if (Donde(despues = m, QStringLiteral("bitmap-not-found")).isEmpty())
                break;
        QVERIFY(Donde(despues, QStringLiteral("bitmap-not-found")).isEmpty());
        QVERIFY(Donde(despues, QStringLiteral("taskbar-too-small")).isEmpty());
        const qint64 tamano = QFileInfo(d.filePath("barra.bmp")).size();
        Crear_bmp(d.filePath("barra.bmp"), 120, 52, Qt::red);  // 360 bytes a row either way
        QCOMPARE(QFileInfo(d.filePath("barra.bmp")).size(), tamano);
        for (QJsonObject m = c.Diagnosticos(); !m.isEmpty(); m = c.Diagnosticos())
            if (!Donde(despues = m, QStringLiteral("taskbar-too-small")).isEmpty())
                break;
        QVERIFY(!Donde(despues, QStringLiteral("taskbar-too-small")).isEmpty());
    }

    void nombres_de_windows()
    {
        // A skin unpacked from a Windows archive: its folder, its own name
        // and its bitmap's in Windows-1252 bytes. The editor's URI carries
        // those bytes; the buffer (decoded by the editor) finds the bitmap,
        // columns count UTF-8 bytes, and the definition names the bitmap by
        // its bytes too.
        QTemporaryDir d;
        const QByteArray carpeta = QFile::encodeName(d.path()) + "/ni\xf1o";
        QVERIFY(::mkdir(carpeta.constData(), 0755) == 0);
        QByteArray bmp;
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        Bmp(8, 8, Qt::blue).save(&b, "BMP");
        const auto escribir = [](const QByteArray &ruta, const QByteArray &bytes) {
            const int fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            return fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::close(fd) == 0;
        };
        QVERIFY(escribir(carpeta + "/caf\xe9.bmp", bmp));
        QVERIFY(escribir(carpeta + "/men\xfa.skin", "LOGO=caf\xe9.bmp\r\nTITLEFONT=caf\xe9,9,GGHHII,T\r\n"));
        const auto uri_de = [](const QByteArray &ruta) { return QStringLiteral("file://") + QString::fromLatin1(ruta.toPercentEncoding("/")); };
        const QString uri = uri_de(carpeta + "/men\xfa.skin");
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar({"utf-8"});
        c.Abrir(uri, QStringLiteral("LOGO=caf\u00e9.bmp\r\nTITLEFONT=caf\u00e9,9,GGHHII,T\r\n"));
        const QJsonObject diagnosticos = c.Diagnosticos();
        QCOMPARE(diagnosticos[QStringLiteral("uri")].toString(), uri);
        QVERIFY2(Donde(diagnosticos, QStringLiteral("bitmap-not-found")).isEmpty(),
                 QJsonDocument(diagnosticos).toJson().constData());
        QCOMPARE(Donde(diagnosticos, QStringLiteral("colour-not-rrggbb")), (QList<int>{1, 18, 24}));
        const QJsonValue ir = c.Sobre(80, QStringLiteral("textDocument/definition"), uri, {{QStringLiteral("position"), Pos(0, 7)}});
        QCOMPARE(ir[QStringLiteral("uri")].toString(), uri_de(carpeta + "/caf\xe9.bmp"));
        // Offered as the value that finds it.
        const QJsonArray ofrecidos = c.Sobre(81, QStringLiteral("textDocument/completion"), uri,
                                             {{QStringLiteral("position"), Pos(0, 5)}}).toArray();
        QCOMPARE(ofrecidos.size(), 1);
        QCOMPARE(ofrecidos[0][QStringLiteral("label")].toString(), QStringLiteral("caf\u00e9.bmp"));
    }

    void memoria_plana_y_un_buffer_grande()
    {
        // 10 000 changes of a 40-line skin, each checked: the server's
        // memory after them is what it was after the first thousand. Then
        // one change of a 10 MB buffer is checked, at its right line.
        QTemporaryDir d;
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("p.skin")).toString();
        QString skin = QStringLiteral("BGMODE=SOLID\r\nSOLIDCOLOR=102030\r\n");
        for (int i = 2; i < 40; ++i)
            skin += QStringLiteral("# line %1\r\n").arg(i);
        c.Abrir(uri, skin);
        QVERIFY(!c.Diagnosticos().isEmpty());
        long tras_mil = 0;
        for (int v = 2; v <= 10001; ++v) {
            c.Cambiar(uri, v, {Cambio(Rango(1, 11, 1, 17), QStringLiteral("%1").arg(v % 0x1000000, 6, 16, QLatin1Char('0')))});
            const QJsonObject m = c.Diagnosticos();
            QCOMPARE(m[QStringLiteral("version")].toInt(), v);
            if (v == 1001)
                tras_mil = Residente_kib(c.pid());
        }
        const long al_final = Residente_kib(c.pid());
        QVERIFY(tras_mil > 0);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer holds freed memory back (its quarantine), so the
        // resident size grows by design; the plain build measures it.
        qInfo("memory not judged under AddressSanitizer: %ld KiB after 1000 changes, %ld after 10000", tras_mil, al_final);
#else
        QVERIFY2(al_final - tras_mil < 1024, qPrintable(QStringLiteral("%1 KiB after 1000 changes, %2 after 10000").arg(tras_mil).arg(al_final)));
#endif
        QString grande = skin;
        grande.reserve(10 << 20);
        while (grande.size() < (10 << 20))
            grande += QStringLiteral("# a long comment to make the buffer large, line after line\r\n");
        const int lineas = int(grande.count(QLatin1Char('\n')));
        c.Cambiar(uri, 20000, {Cambio(grande + QStringLiteral("BGMODE=SOLIDO\r\n"))});
        const QJsonObject m = c.Diagnosticos();
        QCOMPARE(m[QStringLiteral("version")].toInt(), 20000);
        QCOMPARE(Donde(m, QStringLiteral("bgmode-unknown")), (QList<int>{lineas, 7, 13}));
    }

    void vista_previa_sin_pantalla()
    {
        // Without a display the command says why it cannot open a window.
        QTemporaryDir d;
        Cliente c;
        QVERIFY(c.empezado());
        c.Iniciar();
        const QString uri = QUrl::fromLocalFile(d.filePath("v.skin")).toString();
        c.Abrir(uri, QStringLiteral("BGMODE=SOLID\r\n"));
        c.Pedir(90, QStringLiteral("workspace/executeCommand"),
                {{QStringLiteral("command"), QStringLiteral("zarvel.preview")}, {QStringLiteral("arguments"), QJsonArray{uri}}});
        const QJsonObject error = c.Respuesta(90)[QStringLiteral("error")].toObject();
        QCOMPARE(error[QStringLiteral("code")].toInt(), int(Error_rpc::request_failed));
        QVERIFY2(error[QStringLiteral("message")].toString().contains(QStringLiteral("needs a display")),
                 qPrintable(error[QStringLiteral("message")].toString()));
    }

    void vista_previa_sigue_el_buffer_data()
    {
        QTest::addColumn<bool>("al_abrir");
        QTest::addColumn<bool>("con_uri");  // the command names its document
        QTest::newRow("la orden") << false << true;
        QTest::newRow("la orden, sin argumento") << false << false;
        QTest::newRow("previewOnOpen") << true << false;
    }
    void vista_previa_sigue_el_buffer()
    {
        // On a display of its own, the preview opens on the buffer and
        // draws each change, unsaved, exactly as zarvel-render draws the
        // changed text.
        QFETCH(bool, al_abrir);
        QFETCH(bool, con_uri);
        if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            QSKIP("needs Xvfb and ImageMagick's import (Debian's xvfb and imagemagick)");
        const Pantalla_virtual x;
        if (x.nombre().isEmpty())
            QSKIP("needs Xvfb and ImageMagick's import (Debian's xvfb and imagemagick)");
        QTemporaryDir d;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("QT_QPA_PLATFORM"));
        e.insert(QStringLiteral("DISPLAY"), x.nombre());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), d.filePath("config"));  // the window's first start
        Cliente c(e);
        QVERIFY(c.empezado());
        c.Iniciar({}, {{QStringLiteral("previewOnOpen"), al_abrir}});
        const QString ruta = d.filePath("v.skin");
        const QString uri = QUrl::fromLocalFile(ruta).toString();
        const QString texto = QStringLiteral("BGMODE=SOLID\r\nSOLIDCOLOR=203040\r\nTITLEFONT=Tahoma,9,FFFF00,T\r\n");
        Escribir(ruta, texto.toUtf8());
        if (!al_abrir) {
            // Another document first: without an argument the command
            // shows the one last opened.
            c.Abrir(QUrl::fromLocalFile(d.filePath("otra.skin")).toString(), QStringLiteral("BGMODE=FILE\r\n"));
            QVERIFY(!c.Diagnosticos().isEmpty());
        }
        c.Abrir(uri, texto);
        QVERIFY(!c.Diagnosticos().isEmpty());
        if (!al_abrir) {
            QJsonObject orden{{QStringLiteral("command"), QStringLiteral("zarvel.preview")}};
            if (con_uri)
                orden.insert(QStringLiteral("arguments"), QJsonArray{uri});
            c.Pedir(91, QStringLiteral("workspace/executeCommand"), orden);
            const QJsonObject r = c.Respuesta(91);
            QVERIFY2(r.contains(QStringLiteral("result")), QJsonDocument(r).toJson().constData());
        }
        const auto muestra = [&](const QString &cual) {
            Escribir(d.filePath("esperada.skin"), cual.toUtf8());
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 15000)
                if (Contiene(x.Captura(), Render_de(d.filePath("esperada.skin"))))
                    return true;
            return false;
        };
        QVERIFY(muestra(texto));
        c.Cambiar(uri, 2, {Cambio(Rango(1, 11, 1, 17), QStringLiteral("C04020"))});
        QCOMPARE(c.Diagnosticos()[QStringLiteral("version")].toInt(), 2);
        QString cambiado = texto;
        cambiado.replace(QStringLiteral("203040"), QStringLiteral("C04020"));
        QVERIFY(Leer(ruta) == texto.toUtf8());  // never saved
        QVERIFY(muestra(cambiado));
        // The document closed, its window goes with it.
        c.Cerrar(uri);
        QVERIFY(c.Diagnosticos()[QStringLiteral("diagnostics")].toArray().isEmpty());
        const auto vacia = [](const QImage &captura) {  // the bare root window: one colour
            for (int y = 0; y < captura.height(); ++y)
                for (int xx = 0; xx < captura.width(); ++xx)
                    if (captura.pixel(xx, y) != captura.pixel(0, 0))
                        return false;
            return !captura.isNull();
        };
        QTRY_VERIFY_WITH_TIMEOUT(vacia(x.Captura()), 10000);
    }
};

QTEST_MAIN(Tst_lsp)
#include "tst_lsp.moc"
