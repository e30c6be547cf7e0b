#pragma once
// JSON-RPC 2.0 as the Language Server Protocol frames it on a stream: each
// message a "Content-Length: N" header block, a blank line, then N bytes of
// JSON. The reader takes the stream's bytes as they come, in pieces of any
// size, and gives back whole messages, or what was wrong with one.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace zarvel {

// The protocol's own error codes.
enum class Error_rpc : int {
    parse_error = -32700,
    invalid_request = -32600,
    method_not_found = -32601,
    invalid_params = -32602,
    internal_error = -32603,
    server_not_initialized = -32002,
    request_cancelled = -32800,
    content_modified = -32801,
    request_failed = -32803,
};

struct Mensaje_rpc {
    enum class Tipo { peticion, notificacion, respuesta, malo };
    Tipo tipo = Tipo::malo;
    QJsonValue id;  // a request's or a response's (number or string); null otherwise
    QString metodo;
    QJsonValue params;
    QJsonObject entero;  // the message as received
    // For a bad one: the code to answer with (parse_error, invalid_request)
    // and why, in words.
    Error_rpc error = Error_rpc::invalid_request;
    QString motivo;
};

// A message's JSON read and judged: a request (id and method), a notification
// (method, no id), a response (id, result or error), or bad.
Mensaje_rpc Leer_mensaje_rpc(const QByteArray &json);

class Lector_rpc {
public:
    // The largest body taken: a larger one is refused without being held.
    static constexpr qint64 CUERPO_MAXIMO = qint64(64) << 20;
    void Anadir(const QByteArray &bytes) { pendiente_ += bytes; }
    // The next whole message, if one has arrived. A header block that cannot
    // be read, or a body past CUERPO_MAXIMO, is a bad message (parse_error)
    // and the reader goes on at the next header block.
    std::optional<Mensaje_rpc> Siguiente();
    // Bytes received and not yet part of a whole message: at the end of the
    // stream, a message cut short.
    qsizetype Pendientes() const { return pendiente_.size() - desde_; }

private:
    QByteArray pendiente_;
    qsizetype desde_ = 0;
    qint64 a_saltar_ = 0;  // of a refused body still to come
    bool resincronizar_ = false;  // a header block gave no length
};

// A message as the stream carries it: its header and its JSON.
QByteArray Enmarcar_rpc(const QJsonObject &mensaje);

}  // namespace zarvel
