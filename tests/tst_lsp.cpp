// zarvel-preview --lsp driven as an editor drives it: a JSON-RPC client on
// its standard input and output, through the protocol's edges.
#include "ayuda.h"
#include "jsonrpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace zarvel;

namespace {

// One server, its messages read as they come.
class Cliente {
public:
    Cliente()
    {
        p_.setProgram(QStringLiteral(ZARVEL_PREVIEW));
        p_.setArguments({QStringLiteral("--lsp")});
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
    QJsonObject Diagnosticos()
    {
        for (QJsonObject m = Siguiente(); !m.isEmpty(); m = Siguiente())
            if (m.value(QStringLiteral("method")) == QLatin1String("textDocument/publishDiagnostics"))
                return m.value(QStringLiteral("params")).toObject();
        return {};
    }
    void Iniciar(const QJsonArray &codificaciones = {})
    {
        QJsonObject capacidades;
        if (!codificaciones.isEmpty())
            capacidades.insert(QStringLiteral("general"),
                               QJsonObject{{QStringLiteral("positionEncodings"), codificaciones}});
        Pedir(1, QStringLiteral("initialize"), {{QStringLiteral("capabilities"), capacidades}});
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

QJsonObject Rango(int l1, int c1, int l2, int c2)
{
    const auto pos = [](int l, int c) { return QJsonObject{{QStringLiteral("line"), l}, {QStringLiteral("character"), c}}; };
    return {{QStringLiteral("start"), pos(l1, c1)}, {QStringLiteral("end"), pos(l2, c2)}};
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
            c.Avisar(QStringLiteral("textDocument/didChange"),
                     {{QStringLiteral("textDocument"),
                       QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("version"), version}}},
                      {QStringLiteral("contentChanges"), cambios}});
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
        c.Avisar(QStringLiteral("textDocument/didChange"),
                 {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("version"), 3}}},
                  {QStringLiteral("contentChanges"),
                   QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("BGMODE=Gradiant\r\n")}}}}});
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
            c.Avisar(QStringLiteral("textDocument/didChange"),
                     {{QStringLiteral("textDocument"),
                       QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("version"), version}}},
                      {QStringLiteral("contentChanges"),
                       QJsonArray{QJsonObject{{QStringLiteral("range"), rango}, {QStringLiteral("text"), texto}}}}});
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
        // Closed: its diagnostics are cleared, and the file is itself again.
        c.Avisar(QStringLiteral("textDocument/didClose"),
                 {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}}});
        QVERIFY(c.Diagnosticos()[QStringLiteral("diagnostics")].toArray().isEmpty());
    }
};

QTEST_MAIN(Tst_lsp)
#include "tst_lsp.moc"
