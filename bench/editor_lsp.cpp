/*
 * Speaks the Language Server Protocol as a client over two descriptors, to time edits. Both
 * constructors end in the same handshake, which opens one buffer, and every later exchange is a
 * write followed by a blocking read loop that runs until a wanted message arrives. Messages passed
 * over on the way are dropped, so one exchange must finish before the next begins. The reader's
 * buffer and the document version carry over between calls.
 */
#include "editor_lsp.h"

#include "acceso.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QUrl>
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarvel;

Editor_lsp::Editor_lsp(const QString &programa, const QString &skin, const QString &texto)
    : uri_(QUrl::fromLocalFile(skin).toString())
{
    int hacia[2], desde[2];
    if (::pipe2(hacia, O_CLOEXEC) != 0 || ::pipe2(desde, O_CLOEXEC) != 0)
        std::perror("pipe2");
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    // The copies made by dup2 lose close-on-exec while the four originals keep it, so the server
    // holds just descriptors 0 and 1. Had it inherited hacia[1], closing entrada_ would never give
    // it end of input.
    posix_spawn_file_actions_adddup2(&acciones, hacia[0], 0);
    posix_spawn_file_actions_adddup2(&acciones, desde[1], 1);
    const QByteArray ruta = QFile::encodeName(programa);
    char *argv[] = {const_cast<char *>(ruta.constData()), const_cast<char *>("--lsp"), nullptr};
    if (posix_spawn(&pid_, ruta.constData(), &acciones, nullptr, argv, environ) != 0)
        std::perror("posix_spawn");
    // The parent must also drop its copies of the child's ends: with desde[1] still open here, a
    // read would block forever after the server exits.
    posix_spawn_file_actions_destroy(&acciones);
    ::close(hacia[0]);
    ::close(desde[1]);
    entrada_ = hacia[1];
    salida_ = desde[0];
    Abrir(texto);
}

// pid_ stays -1 here, so the destructor closes the descriptors but waits for no process.
Editor_lsp::Editor_lsp(int entrada, int salida, const QString &skin, const QString &texto)
    : entrada_(entrada), salida_(salida), uri_(QUrl::fromLocalFile(skin).toString())
{
    Abrir(texto);
}

void Editor_lsp::Abrir(const QString &texto)
{
    Pedir(QStringLiteral("initialize"), {{QStringLiteral("capabilities"), QJsonObject()}});
    Enviar({{QStringLiteral("method"), QStringLiteral("initialized")}, {QStringLiteral("params"), QJsonObject()}});
    Enviar({{QStringLiteral("method"), QStringLiteral("textDocument/didOpen")},
            {QStringLiteral("params"),
             QJsonObject{{QStringLiteral("textDocument"),
                          QJsonObject{{QStringLiteral("uri"), uri_}, {QStringLiteral("languageId"), QStringLiteral("zarvel-skin")},
                                      {QStringLiteral("version"), version_}, {QStringLiteral("text"), texto}}}}}});
    Esperar([](const QJsonObject &m) {
        return m.value(QStringLiteral("method")) == QLatin1String("textDocument/publishDiagnostics");
    });
}

QJsonObject Editor_lsp::Pedir(const QString &metodo, const QJsonObject &params)
{
    const int id = ++pedidos_;
    Enviar({{QStringLiteral("id"), id}, {QStringLiteral("method"), metodo}, {QStringLiteral("params"), params}});
    QJsonObject respuesta;
    // Each message overwrites respuesta, and the loop stops at the first with this id, so the last
    // copy is the answer.
    Esperar([&](const QJsonObject &m) {
        respuesta = m;
        return m.value(QStringLiteral("id")) == QJsonValue(id);
    });
    return respuesta;
}

Editor_lsp::~Editor_lsp()
{
    ::close(entrada_);  // its input ends: the server ends
    ::close(salida_);
    // Must follow the closes: a server still waiting for input would never exit, and this wait
    // would not return.
    if (pid_ > 0)
        ::waitpid(pid_, nullptr, 0);
}

void Editor_lsp::Enviar(QJsonObject m)
{
    m.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    if (!Escribir_todo(entrada_, Enmarcar_rpc(m)))
        std::fprintf(stderr, "the language server is gone\n");
}

bool Editor_lsp::Esperar(const std::function<bool(const QJsonObject &)> &es)
{
    for (;;) {
        // Buffered messages go first, since one read can bring several; reading again too soon
        // could block on an answer already held. Those after the match stay for the next call.
        while (std::optional<Mensaje_rpc> m = lector_.Siguiente())
            if (es(m->entero))
                return true;
        char bloque[1 << 16];
        const qint64 n = Leer_de(salida_, bloque, sizeof bloque);
        if (n <= 0) {
            std::fprintf(stderr, "the language server ended\n");
            return false;
        }
        lector_.Anadir(QByteArray(bloque, qsizetype(n)));
    }
}

double Editor_lsp::Cambiar(int linea, int desde, int hasta, const QString &texto)
{
    const auto pos = [](int l, int c) { return QJsonObject{{QStringLiteral("line"), l}, {QStringLiteral("character"), c}}; };
    // The buffer was opened as version 1, so the first change sends 2 and waits for diagnostics
    // marked 2. A missing version reads as 0 and never matches.
    const int version = ++version_;
    QElapsedTimer t;
    t.start();
    // The end is exclusive: desde 4 and hasta 6 replace characters 4 and 5, and equal values
    // insert.
    Enviar({{QStringLiteral("method"), QStringLiteral("textDocument/didChange")},
            {QStringLiteral("params"),
             QJsonObject{{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri_}, {QStringLiteral("version"), version}}},
                         {QStringLiteral("contentChanges"),
                          QJsonArray{QJsonObject{{QStringLiteral("range"), QJsonObject{{QStringLiteral("start"), pos(linea, desde)},
                                                                                       {QStringLiteral("end"), pos(linea, hasta)}}},
                                                 {QStringLiteral("text"), texto}}}}}}});
    Esperar([version](const QJsonObject &m) {
        return m.value(QStringLiteral("method")) == QLatin1String("textDocument/publishDiagnostics")
            && m.value(QStringLiteral("params")).toObject().value(QStringLiteral("version")).toInt() == version;
    });
    return t.nsecsElapsed() / 1e9;
}
