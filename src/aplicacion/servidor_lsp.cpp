/*
 * Serves one editor from an event loop: a read is cut into messages, the cancellations among them
 * are noted, and the messages are handled in order. An edit only changes a document's text and
 * marks its URI as changed. The check waits until no more input is ready, or until a request or
 * the preview needs that document up to date. A check lays the buffer over its file, loads the
 * skin by its path, keeps the problems and key lines that later answers draw on, and sends the
 * diagnostics.
 */
#include "servidor_lsp.h"

#include "acceso.h"
#include "bitmaps.h"
#include "carga.h"
#include "jsonrpc.h"
#include "lenguaje_lsp.h"
#include "opciones/Opciones.h"
#include "origen.h"
#include "presentacion/composicion.h"
#include "salidas/sarif.h"
#include "vigilancia.h"
#include "vista_lsp.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QSet>
#include <QSocketNotifier>
#include <QUrl>
#include <functional>
#include <map>
#include <poll.h>

namespace zarvel {

namespace {

// Its life follows initialize, shutdown and exit: iniciado_ and apagado_ go from false to true
// once and never back. The callbacks of the documents' watchers hold this, so a server with open
// documents must stay at its address.
class Servidor {
public:
    Servidor(int salida, Ajustes_de_servidor ajustes) : salida_(salida), vista_(std::move(ajustes)) {}
    // Before a read's messages are handled: the requests they cancel, so a
    // request still waiting is answered as cancelled, not worked.
    void Anotar_cancelados(const std::vector<Mensaje_rpc> &llegados);
    // Handles one message; whether the server goes on.
    bool Atender(const Mensaje_rpc &m);
    // The diagnostics of every document changed since the last call: only
    // its latest text is checked, whatever changes came meanwhile.
    void Publicar_cambiados();
    int Estado_de_salida() const { return apagado_ ? 0 : 1; }

private:
    void Enviar(QJsonObject m);  // the protocol's version added
    void Responder(const QJsonValue &id, const QJsonValue &resultado);
    void Error(const QJsonValue &id, Error_rpc codigo, const QString &mensaje);
    QJsonObject Inicializar(const QJsonObject &params);
    void Abrir(const QString &uri, const QJsonObject &params);
    void Cambiar(const QJsonObject &params);
    void Cerrar(const QString &uri);
    // A request about a document, answered from its latest text checked.
    bool Preguntar(const Mensaje_rpc &m, const QString &uri, const QJsonObject &params);
    void Publicar(const QString &uri, Documento &d);
    // Its latest text checked (and in the overlay) now, if it was not yet.
    void Al_dia(const QString &uri, Documento &d)
    {
        // remove tells whether the URI was waiting and takes it out in the same step, so the next
        // Publicar_cambiados does not check the same text again.
        if (cambiados_.remove(uri))
            Publicar(uri, d);
    }
    // workspace/executeCommand: zarvel.preview opens the preview on a buffer.
    void Ejecutar(const Mensaje_rpc &m, const QJsonObject &params);
    // The preview window on a buffer's skin, or why it cannot open.
    QString Abrir_vista(const QString &uri);
    void Enviar_diagnosticos(const QString &uri, const QJsonArray &diagnosticos, std::optional<int> version);

    int salida_;
    bool iniciado_ = false, apagado_ = false;
    Unidades unidades_ = Unidades::utf16;
    // A map's nodes stay in place when other documents open or close, so a Documento & stays good
    // until its own entry is erased.
    std::map<QString, Documento> documentos_;
    // URIs whose latest text, or whose bitmaps, were not checked yet. Being a set, it makes ten
    // edits of one buffer a single check.
    QSet<QString> cambiados_;
    QSet<QString> cancelados_;  // ids (as JSON text) of requests of this read cancelled in it
    Vista_de_editor vista_;
    bool vista_al_abrir_ = false;  // initializationOptions.previewOnOpen
    QString ultimo_uri_;  // the document last opened or changed
};

const QString ORDEN_DE_VISTA = QStringLiteral("zarvel.preview");

// The prefix keeps a string id apart from a number: "7" becomes s7, while 7 becomes 7. Seventeen
// significant digits tell any two doubles apart, so two numeric ids do not fall together.
QString Clave_de_id(const QJsonValue &id)
{
    return id.isString() ? QLatin1Char('s') + id.toString() : QString::number(id.toDouble(), 'g', 17);
}

void Servidor::Anotar_cancelados(const std::vector<Mensaje_rpc> &llegados)
{
    // Emptied at each read, so a cancellation that came too late for its request cannot strike a
    // later one that uses the same id.
    cancelados_.clear();
    for (const Mensaje_rpc &m : llegados)
        if (m.tipo == Mensaje_rpc::Tipo::notificacion && m.metodo == QLatin1String("$/cancelRequest"))
            cancelados_.insert(Clave_de_id(m.params.toObject().value(QStringLiteral("id"))));
}

void Servidor::Enviar(QJsonObject m)
{
    m.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
    (void)Escribir_todo(salida_, Enmarcar_rpc(m));  // failing, the editor is gone: nothing is listening
}

void Servidor::Responder(const QJsonValue &id, const QJsonValue &resultado)
{
    Enviar({{QStringLiteral("id"), id}, {QStringLiteral("result"), resultado}});
}

void Servidor::Error(const QJsonValue &id, Error_rpc codigo, const QString &mensaje)
{
    Enviar({{QStringLiteral("id"), id},
            {QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), int(codigo)}, {QStringLiteral("message"), mensaje}}}});
}

QJsonObject Servidor::Inicializar(const QJsonObject &params)
{
    // The first of the editor's encodings this server counts in, in its order.
    const QJsonArray ofrecidas = params.value(QStringLiteral("capabilities"))
                                     .toObject()
                                     .value(QStringLiteral("general"))
                                     .toObject()
                                     .value(QStringLiteral("positionEncodings"))
                                     .toArray();
    // Stays when the editor offers no list, or none of the three known names, since UTF-16 is the
    // protocol's default. An offer of utf-7, utf-32, utf-8 gives utf-32: the unknown name is
    // passed over and the first known one wins.
    QString elegida = QStringLiteral("utf-16");
    for (const QJsonValue &v : ofrecidas)
        if (const QString e = v.toString(); e == QLatin1String("utf-8") || e == QLatin1String("utf-16") || e == QLatin1String("utf-32")) {
            elegida = e;
            break;
        }
    vista_al_abrir_ = params.value(QStringLiteral("initializationOptions")).toObject().value(QStringLiteral("previewOnOpen")).toBool();
    unidades_ = elegida == QLatin1String("utf-8") ? Unidades::utf8 : elegida == QLatin1String("utf-32") ? Unidades::utf32 : Unidades::utf16;
    // What is announced here has to match what Atender and Preguntar handle: an editor asks only
    // for what it was told of. colorProvider stands for two methods, documentColor and
    // colorPresentation, and change 2 promises the ranges that Cambiar applies.
    return {{QStringLiteral("capabilities"),
             QJsonObject{{QStringLiteral("positionEncoding"), elegida},
                         {QStringLiteral("textDocumentSync"),
                          QJsonObject{{QStringLiteral("openClose"), true},
                                      {QStringLiteral("change"), 2},  // incremental
                                      {QStringLiteral("save"), QJsonObject{{QStringLiteral("includeText"), false}}}}},
                         {QStringLiteral("hoverProvider"), true},
                         {QStringLiteral("completionProvider"),
                          QJsonObject{{QStringLiteral("triggerCharacters"), QJsonArray{QStringLiteral("=")}}}},
                         {QStringLiteral("definitionProvider"), true},
                         {QStringLiteral("documentLinkProvider"), QJsonObject{{QStringLiteral("resolveProvider"), false}}},
                         {QStringLiteral("colorProvider"), true},
                         {QStringLiteral("executeCommandProvider"),
                          QJsonObject{{QStringLiteral("commands"), QJsonArray{ORDEN_DE_VISTA}}}},
                         {QStringLiteral("codeActionProvider"),
                          QJsonObject{{QStringLiteral("codeActionKinds"), QJsonArray{QStringLiteral("quickfix")}}}}}},
            {QStringLiteral("serverInfo"),
             QJsonObject{{QStringLiteral("name"), QStringLiteral("zarvel-preview")},
                         {QStringLiteral("version"), QStringLiteral(ZARVEL_VERSION)}}}};
}

void Servidor::Abrir(const QString &uri, const QJsonObject &params)
{
    const QJsonObject doc = params.value(QStringLiteral("textDocument")).toObject();
    Cerrar(uri);  // opened again without a close: the new text wins
    Documento d;
    d.ruta = Ruta_de_uri(uri);
    d.texto = doc.value(QStringLiteral("text")).toString();
    d.version = doc.value(QStringLiteral("version")).toInt();
    if (!d.ruta.isEmpty()) {
        // A bitmap saved on disk checks the buffer again.
        d.vigilante = std::make_shared<Vigilante>();
        // The URI is captured by value, because the callback runs long after this call's reference
        // is gone. The watcher is also the connection's context, so the connection ends with it.
        QObject::connect(d.vigilante.get(), &Vigilante::Recargar, d.vigilante.get(), [this, uri] {
            Olvidar_bitmaps();  // decoded anew, whatever the file's times say
            cambiados_.insert(uri);
            // Checked at once: this callback comes from the watcher and not from a read, so no end
            // of a read would follow to do it.
            Publicar_cambiados();
        });
    }
    // Stored and marked before the preview is opened: Abrir_vista looks the document up by its
    // URI, and Al_dia checks it only if it is marked. Moving d leaves the watcher where it is, as
    // only the pointer to it moves.
    documentos_.insert_or_assign(uri, std::move(d));
    cambiados_.insert(uri);
    ultimo_uri_ = uri;
    // didOpen is a notification and has no reply to carry a failure, so the reason goes out as a
    // message of type 2, a warning. With this option each document opened becomes the one the
    // window follows.
    if (vista_al_abrir_)
        if (const QString por_que = Abrir_vista(uri); !por_que.isEmpty())
            Enviar({{QStringLiteral("method"), QStringLiteral("window/showMessage")},
                    {QStringLiteral("params"), QJsonObject{{QStringLiteral("type"), 2}, {QStringLiteral("message"), por_que}}}});
}

QString Servidor::Abrir_vista(const QString &uri)
{
    // Asked before the document is looked up, so that without a display the answer names the
    // display, whatever the URI was. An empty string returned means the window was asked for.
    if (!vista_.pantalla())
        return QStringLiteral("%1 needs a display: this server has none (DISPLAY and WAYLAND_DISPLAY are not set, "
                              "or no window system could be reached)")
            .arg(ORDEN_DE_VISTA);
    const auto it = documentos_.find(uri);
    if (it == documentos_.end() || it->second.ruta.isEmpty())
        return QStringLiteral("%1: no open document of a local file is %2").arg(ORDEN_DE_VISTA, uri);
    Al_dia(uri, it->second);  // the window reads the buffer's latest text, from the overlay
    vista_.Abrir(uri, it->second.ruta);
    return {};
}

void Servidor::Ejecutar(const Mensaje_rpc &m, const QJsonObject &params)
{
    const QString orden = params.value(QStringLiteral("command")).toString();
    if (orden != ORDEN_DE_VISTA)
        return Error(m.id, Error_rpc::invalid_params, QStringLiteral("unknown command: %1").arg(orden));
    // An empty or absent array gives an undefined value here, which is what the test for a missing
    // argument below relies on.
    const QJsonValue argumento = params.value(QStringLiteral("arguments")).toArray().first();
    // The URI itself, or a text document identifier.
    // Without one, the document last opened or changed: editors whose
    // command line runs a server's command without arguments (Helix).
    QString uri = argumento.isObject() ? argumento.toObject().value(QStringLiteral("uri")).toString() : argumento.toString();
    if (argumento.isUndefined() || argumento.isNull())
        uri = ultimo_uri_;
    // With a display, what failed is the URI given, so the parameters are blamed; without one the
    // request was well formed but cannot be carried out.
    if (const QString por_que = Abrir_vista(uri); !por_que.isEmpty())
        return Error(m.id, vista_.pantalla() ? Error_rpc::invalid_params : Error_rpc::request_failed, por_que);
    // Sent when the window is queued, not when it is shown: Vista_de_editor::Abrir leaves its work
    // to the event loop.
    Responder(m.id, QJsonValue::Null);
}

void Servidor::Cambiar(const QJsonObject &params)
{
    const QJsonObject doc = params.value(QStringLiteral("textDocument")).toObject();
    const auto it = documentos_.find(doc.value(QStringLiteral("uri")).toString());
    if (it == documentos_.end())
        return;
    Documento &d = it->second;
    for (const QJsonValue &v : params.value(QStringLiteral("contentChanges")).toArray()) {
        const QJsonObject cambio = v.toObject();
        const QString texto = cambio.value(QStringLiteral("text")).toString();
        // A change without a range carries the whole text. The protocol allows it under
        // incremental sync too, and it may stand between changes that have ranges.
        if (!cambio.contains(QStringLiteral("range"))) {
            d.texto = texto;
            continue;
        }
        const QJsonObject rango = cambio.value(QStringLiteral("range")).toObject();
        const Texto_en_lineas lineas(d.texto);
        const auto indice = [&](const char *extremo) {
            const QJsonObject p = rango.value(QLatin1String(extremo)).toObject();
            return lineas.indice(p.value(QStringLiteral("line")).toInt(), p.value(QStringLiteral("character")).toInteger(),
                                 unidades_);
        };
        // Both ends are found before the replace, because lineas refers to d.texto itself and its
        // line starts are stale once that changes. An end before the start counts as the start, so
        // the length is never negative and the text is inserted there.
        const qsizetype desde = indice("start"), hasta = std::max(desde, indice("end"));
        d.texto.replace(desde, hasta - desde, texto);
    }
    // A missing version, or one that is not an integer, leaves the one known before.
    d.version = doc.value(QStringLiteral("version")).toInt(d.version);
    // Only marked here; the check is left to Publicar_cambiados, or to Al_dia if a request comes
    // first.
    cambiados_.insert(it->first);
    ultimo_uri_ = it->first;
}

void Servidor::Cerrar(const QString &uri)
{
    // A URI that is not open is no error: Abrir calls this for each document it opens, most often
    // with nothing to close.
    const auto it = documentos_.find(uri);
    if (it == documentos_.end())
        return;
    // Unhooked first, so a reload can no longer mark or check a URI that is being closed.
    if (it->second.vigilante)
        it->second.vigilante->disconnect();
    // Without this the closed buffer, with edits that may never have been saved, would go on
    // standing in for the file on disk.
    Quitar_superpuesto(it->second.ruta);
    // uri is used once more after the erase, so callers must not pass a reference to the map's own
    // key.
    documentos_.erase(it);
    cambiados_.remove(uri);
}

// Returns false only for a method it does not know, and then it has sent nothing, so the caller
// still owes the answer. True means a result or an error went out.
bool Servidor::Preguntar(const Mensaje_rpc &m, const QString &uri, const QJsonObject &params)
{
    using Respuesta = std::function<QJsonValue(const Documento &)>;
    const QString &uri_ = uri;
    const Unidades u = unidades_;
    // The functions take their captures by reference and do not outlive this call. A new request
    // about an open document needs a row here and its capability in Inicializar.
    const std::pair<const char *, Respuesta> preguntas[] = {
        {"textDocument/hover", [&](const Documento &d) { return Informacion(d, params, u); }},
        {"textDocument/completion", [&](const Documento &d) { return Completar(d, params, u); }},
        {"textDocument/definition", [&](const Documento &d) { return Definicion(d, uri_, params, u); }},
        {"textDocument/documentLink", [&](const Documento &d) { return Enlaces(d, u); }},
        {"textDocument/documentColor", [&](const Documento &d) { return Colores(d, u); }},
        {"textDocument/codeAction", [&](const Documento &d) { return Acciones(d, uri_, params, u); }},
    };
    for (const auto &[metodo, responder] : preguntas) {
        if (m.metodo != QLatin1String(metodo))
            continue;
        const auto it = documentos_.find(uri);
        if (it == documentos_.end()) {
            Error(m.id, Error_rpc::invalid_params, QStringLiteral("the document is not open: %1").arg(uri));
            return true;
        }
        Al_dia(uri, it->second);  // asked before its latest text was checked
        Responder(m.id, responder(it->second));
        return true;
    }
    // Answered from the parameters alone, so the document need not be open.
    if (m.metodo == QLatin1String("textDocument/colorPresentation")) {
        Responder(m.id, Presentaciones_de_color(params));
        return true;
    }
    return false;
}

// The order of the tests matters: exit is obeyed in any state, even before initialize, and a
// cancelled request is answered before any work is done for it.
bool Servidor::Atender(const Mensaje_rpc &m)
{
    using T = Mensaje_rpc::Tipo;
    if (m.tipo == T::malo) {
        Error(m.id, m.error, m.motivo);  // a notification's fault is answered too: nothing else tells the editor
        return true;
    }
    if (m.tipo == T::respuesta)
        return true;  // this server asks nothing yet
    const QJsonObject params = m.params.toObject();
    if (m.metodo == QLatin1String("exit"))
        return false;
    // Before initialize a request is refused with an error, while a notification is dropped in
    // silence, since it has no id to answer.
    if (!iniciado_ && m.metodo != QLatin1String("initialize")) {
        if (m.tipo == T::peticion)
            Error(m.id, Error_rpc::server_not_initialized, QStringLiteral("initialize comes first"));
        return true;
    }
    if (m.tipo == T::peticion && cancelados_.contains(Clave_de_id(m.id))) {
        Error(m.id, Error_rpc::request_cancelled, QStringLiteral("cancelled"));
        return true;
    }
    if (m.metodo == QLatin1String("initialize")) {
        if (iniciado_)
            Error(m.id, Error_rpc::invalid_request, QStringLiteral("initialize was already asked"));
        else if (m.tipo == T::peticion)
            Responder(m.id, Inicializar(params));
        // Only a request starts the server. An initialize sent as a notification gets no
        // capabilities, so it leaves the server waiting for a real one.
        iniciado_ = iniciado_ || m.tipo == T::peticion;
        return true;
    }
    if (m.metodo == QLatin1String("shutdown")) {
        // The server keeps reading after this and ends at exit or at the end of input; the flag is
        // what turns its exit status from 1 to 0.
        apagado_ = true;
        Responder(m.id, QJsonValue::Null);
        return true;
    }
    // Only requests are refused after shutdown; notifications such as didChange still go through
    // below.
    if (m.tipo == T::peticion && apagado_) {
        Error(m.id, Error_rpc::invalid_request, QStringLiteral("the server is shutting down"));
        return true;
    }
    // Empty when the parameters name no document, as with workspace/executeCommand.
    const QString uri = params.value(QStringLiteral("textDocument")).toObject().value(QStringLiteral("uri")).toString();
    if (m.metodo == QLatin1String("textDocument/didOpen")) {
        Abrir(uri, params);
    } else if (m.metodo == QLatin1String("textDocument/didChange")) {
        Cambiar(params);
    } else if (m.metodo == QLatin1String("textDocument/didSave")) {
        // The saved text is not read, as Inicializar asks the editor to leave it out: the buffer
        // already holds it through didChange.
        if (documentos_.count(uri)) {
            Olvidar_bitmaps();  // its bitmaps may have changed beside it
            cambiados_.insert(uri);
        }
    } else if (m.metodo == QLatin1String("textDocument/didClose")) {
        if (documentos_.count(uri)) {
            vista_.Cerrar(uri);
            Cerrar(uri);
            // An editor keeps showing the last list sent for a URI, so an empty one clears it. It
            // goes last, and Cerrar has already unmarked the URI, so no later check puts the
            // problems back.
            Enviar_diagnosticos(uri, {}, std::nullopt);
        }
    } else if (m.tipo == T::peticion && m.metodo == QLatin1String("workspace/executeCommand")) {
        Ejecutar(m, params);
    } else if (m.tipo == T::peticion && !Preguntar(m, uri, params)) {
        // Preguntar answers the methods it knows inside the condition above, so this is reached
        // only when nothing was sent yet.
        Error(m.id, Error_rpc::method_not_found, QStringLiteral("unknown method: %1").arg(m.metodo));
    }
    // Unknown notifications ($/cancelRequest for a request already answered, $/setTrace...) need nothing.
    return true;
}

void Servidor::Publicar(const QString &uri, Documento &d)
{
    if (d.ruta.isEmpty()) {
        // A buffer of no file (untitled:...) has no folder for its bitmaps:
        // every one would be "not found". It is checked once saved.
        Enviar_diagnosticos(uri, {}, d.version);
        return;
    }
    // The watch is set again only when the buffer names other files: kept
    // in place, it tells a save made while this check reads them.
    const bool primera = d.vigiladas.isEmpty();
    // primera means that no files are on record, which holds at the first check and again after
    // one that named none. The watcher is told before the load, because no list of files is in
    // place while it runs.
    if (d.vigilante && primera)
        d.vigilante->Antes_de_leer(d.ruta);
    // The load below is given only a path; the overlay is what makes it see the buffer's text
    // instead of the file's, so it has to be set first.
    Superponer(d.ruta, d.texto.toUtf8());
    const Carga c = Cargar_y_componer(d.ruta, Opciones_de_diseno(), Escena_inicial(), {}, QDateTime::currentDateTime());
    // The lists are compared in order, so the same files named in another order set the watch
    // again too.
    if (QStringList rutas = Rutas_de_imagenes(c); d.vigilante && (primera || rutas != d.vigiladas)) {
        d.vigilante->Vigilar(d.ruta, rutas);
        d.vigiladas = std::move(rutas);
    }
    // A skin that did not open has nothing to review, and its one problem is the reason it did not
    // open.
    QVector<Problema> problemas = c.abierto ? Revisar_skin(c.diagnostico).problemas
                                            : QVector<Problema>{Problema_de_apertura(d.ruta, c.diagnostico.apertura.texto)};
    problemas.removeIf([](const Problema &p) { return p.silenciado(); });
    d.problemas = problemas;
    d.claves = c.diagnostico.claves_por_linea;
    d.primeras.clear();
    for (const Diagnostico_skin::Repetida &r : c.diagnostico.repetidas)
        d.primeras.insert(r.linea, r.primera);
    const Texto_en_lineas t(d.texto);
    QJsonArray diagnosticos;
    for (const Problema &p : std::as_const(problemas)) {
        // The faulty field: from its column, as many code points as it spans.
        const int columna = std::max(1, p.columna);
        // The protocol's numbers are 1 for an error, 2 for a warning and 3 for information;
        // whatever is neither of the first two goes out as 3.
        const Severidad s = p.severidad();
        // Columns count from 1 and a range's end is exclusive: column 5 with width 3 runs from 5
        // to 8. A width of 0 is taken as 1, so the range asked for is not empty, and a column
        // below 1 is taken as 1.
        QJsonObject diagnostico{
            {QStringLiteral("range"), Rango_de(t.posicion_de_columna(p.linea, columna, unidades_),
                                               t.posicion_de_columna(p.linea, columna + std::max(1, p.ancho), unidades_))},
            {QStringLiteral("severity"), s == Severidad::error ? 1 : s == Severidad::warning ? 2 : 3},
            {QStringLiteral("code"), Nombre_de_codigo(p.codigo)},
            {QStringLiteral("source"), QStringLiteral("zarvel")},
            {QStringLiteral("message"), p.mensaje},
        };
        if (const QString enlace = Documento_de_codigo(Nombre_de_codigo(p.codigo)); !enlace.isEmpty())
            diagnostico.insert(QStringLiteral("codeDescription"), QJsonObject{{QStringLiteral("href"), enlace}});
        if (const int primera = d.primeras.value(p.linea); p.codigo == Codigo::key_repeated && primera > 0) {
            const QJsonObject alli = t.posicion_de_columna(primera, 1, unidades_);
            diagnostico.insert(
                QStringLiteral("relatedInformation"),
                QJsonArray{QJsonObject{{QStringLiteral("location"), QJsonObject{{QStringLiteral("uri"), uri},
                                                                                {QStringLiteral("range"), Rango_de(alli, alli)}}},
                                       {QStringLiteral("message"), QStringLiteral("first given here")}}});
        }
        diagnosticos.append(diagnostico);
    }
    // The version tells the editor which text these belong to, so it can discard them if it has
    // moved on.
    Enviar_diagnosticos(uri, diagnosticos, d.version);
    // Comes after the overlay holds the new text, which is what the window will read. The view
    // ignores a URI it does not follow.
    vista_.Redibujar(uri);
}

void Servidor::Enviar_diagnosticos(const QString &uri, const QJsonArray &diagnosticos, std::optional<int> version)
{
    QJsonObject params{{QStringLiteral("uri"), uri}, {QStringLiteral("diagnostics"), diagnosticos}};
    if (version)
        params.insert(QStringLiteral("version"), *version);
    Enviar({{QStringLiteral("method"), QStringLiteral("textDocument/publishDiagnostics")},
            {QStringLiteral("params"), params}});
}

void Servidor::Publicar_cambiados()
{
    // Taken out whole before the loop, so a URI marked during a check stays for the next call and
    // the set being walked does not change.
    const QSet<QString> cambiados = std::exchange(cambiados_, {});
    for (const QString &uri : cambiados)
        if (const auto it = documentos_.find(uri); it != documentos_.end())
            Publicar(uri, it->second);
}

}  // namespace

int Servir_lsp(int entrada, int salida, Ajustes_de_servidor ajustes)
{
    // A keystroke checks the buffer again with the bitmaps it had: those
    // unchanged on disk are not decoded again (benchmark
    // diagnosticos_lsp_vs_revision).
    Recordar_bitmaps(true);
    // Declared before the server, so it is destroyed after it, once the documents and the view are
    // gone.
    struct Al_salir {
        ~Al_salir() { Recordar_bitmaps(false); }  // a caller that goes on loads as before
    } al_salir;
    Servidor servidor(salida, std::move(ajustes));
    Lector_rpc lector;
    QSocketNotifier aviso(entrada, QSocketNotifier::Read);
    QEventLoop bucle;
    const auto terminar = [&] {
        // A descriptor at its end stays readable, so without this the notifier could fire again
        // before the loop stops.
        aviso.setEnabled(false);
        bucle.exit(servidor.Estado_de_salida());
    };
    QObject::connect(&aviso, &QSocketNotifier::activated, &bucle, [&] {
        char bloque[1 << 16];
        const qint64 n = Leer_de(entrada, bloque, sizeof bloque);
        if (n <= 0)
            return terminar();  // the editor's end of the pipe closed
        // A read may end inside a message; lector lives outside this callback so that the part
        // already received is there when the rest comes.
        lector.Anadir(QByteArray(bloque, qsizetype(n)));
        // The whole read is collected before any of it is handled: a cancellation comes behind its
        // request, and it must be known by the time the request's turn comes.
        std::vector<Mensaje_rpc> llegados;
        while (std::optional<Mensaje_rpc> m = lector.Siguiente())
            llegados.push_back(std::move(*m));
        servidor.Anotar_cancelados(llegados);
        for (const Mensaje_rpc &m : llegados)
            if (!servidor.Atender(m))
                return terminar();
        // A burst of changes is checked once, at its latest text: only
        // when nothing more waits to be read.
        pollfd espera{entrada, POLLIN, 0};
        // The zero timeout makes this a question, not a wait. A positive answer leaves the marks
        // for the next activation, while 0 means quiet input. A failed poll, below 0, checks too,
        // so the changes are not held back.
        if (::poll(&espera, 1, 0) <= 0)
            servidor.Publicar_cambiados();
    });
    // Returns what terminar gave to the loop's exit, the status of Estado_de_salida.
    return bucle.exec();
}

}  // namespace zarvel
