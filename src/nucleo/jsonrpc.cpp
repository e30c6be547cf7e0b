#include "jsonrpc.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace zarvel {

namespace {

Mensaje_rpc Malo(Error_rpc error, const QString &motivo, const QJsonValue &id = QJsonValue::Null)
{
    Mensaje_rpc m;
    m.error = error;
    m.motivo = motivo;
    m.id = id;
    return m;
}

// The length a header block gives, or nothing when it gives none or one
// that is no number. Other headers (Content-Type) are read past.
std::optional<qint64> Largo_de_cabecera(QByteArrayView bloque)
{
    std::optional<qint64> largo;
    for (QByteArrayView linea : QByteArray(bloque.toByteArray()).split('\n')) {
        if (linea.endsWith('\r'))
            linea.chop(1);
        const qsizetype dos_puntos = linea.indexOf(':');
        if (dos_puntos < 0)
            continue;
        if (linea.first(dos_puntos).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        bool bien = false;
        const qint64 n = linea.sliced(dos_puntos + 1).trimmed().toLongLong(&bien);
        if (!bien || n < 0)
            return std::nullopt;
        largo = n;
    }
    return largo;
}

}  // namespace

Mensaje_rpc Leer_mensaje_rpc(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument d = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return Malo(Error_rpc::parse_error, QStringLiteral("not JSON: %1").arg(error.errorString()));
    if (!d.isObject())
        return Malo(Error_rpc::invalid_request, QStringLiteral("a message must be an object"));
    const QJsonObject o = d.object();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const bool con_id = id.isDouble() || id.isString();
    if (o.value(QStringLiteral("jsonrpc")) != QJsonValue(QStringLiteral("2.0")))
        return Malo(Error_rpc::invalid_request, QStringLiteral("\"jsonrpc\" must be \"2.0\""), con_id ? id : QJsonValue());
    if (o.contains(QStringLiteral("id")) && !con_id && !id.isNull())
        return Malo(Error_rpc::invalid_request, QStringLiteral("\"id\" must be a number or a string"));
    Mensaje_rpc m;
    m.entero = o;
    m.id = con_id ? id : QJsonValue(QJsonValue::Null);
    const QJsonValue metodo = o.value(QStringLiteral("method"));
    if (metodo.isUndefined()) {
        // A response; one to a message that could not be read has a null id.
        if ((!con_id && !id.isNull()) || (!o.contains(QStringLiteral("result")) && !o.contains(QStringLiteral("error"))))
            return Malo(Error_rpc::invalid_request, QStringLiteral("neither a request, a notification nor a response"),
                        m.id);
        m.tipo = Mensaje_rpc::Tipo::respuesta;
        return m;
    }
    if (!metodo.isString())
        return Malo(Error_rpc::invalid_request, QStringLiteral("\"method\" must be a string"), m.id);
    m.metodo = metodo.toString();
    m.params = o.value(QStringLiteral("params"));
    if (!m.params.isUndefined() && !m.params.isObject() && !m.params.isArray())
        return Malo(Error_rpc::invalid_request, QStringLiteral("\"params\" must be an object or an array"), m.id);
    m.tipo = con_id ? Mensaje_rpc::Tipo::peticion : Mensaje_rpc::Tipo::notificacion;
    return m;
}

std::optional<Mensaje_rpc> Lector_rpc::Siguiente()
{
    for (;;) {
        if (resincronizar_) {
            // After a header block with no length, its body's end is unknown:
            // what follows is read past up to the next header that gives one.
            const qsizetype otra = pendiente_.indexOf("Content-Length", desde_);
            if (otra < 0) {
                desde_ = std::max(desde_, pendiente_.size() - 13);  // a header cut short may still come
                break;
            }
            desde_ = otra;
            resincronizar_ = false;
        }
        if (a_saltar_ > 0) {
            const qint64 n = std::min<qint64>(a_saltar_, pendiente_.size() - desde_);
            desde_ += n;
            a_saltar_ -= n;
            if (a_saltar_ > 0)
                break;
        }
        const qsizetype inicio = desde_, fin = pendiente_.indexOf("\r\n\r\n", desde_);
        if (fin < 0)
            break;
        const std::optional<qint64> largo = Largo_de_cabecera(QByteArrayView(pendiente_).sliced(desde_, fin - desde_));
        desde_ = fin + 4;
        if (!largo) {
            resincronizar_ = true;
            return Malo(Error_rpc::parse_error, QStringLiteral("a header without a Content-Length"));
        }
        if (*largo > CUERPO_MAXIMO) {
            a_saltar_ = *largo;  // refused, never held: read past as it comes
            return Malo(Error_rpc::parse_error,
                        QStringLiteral("a message of %1 bytes, more than %2").arg(*largo).arg(CUERPO_MAXIMO));
        }
        if (pendiente_.size() - desde_ < *largo) {
            desde_ = inicio;  // not whole yet: its header is read again with the rest
            break;
        }
        const QByteArray cuerpo = pendiente_.mid(desde_, qsizetype(*largo));
        desde_ += qsizetype(*largo);
        return Leer_mensaje_rpc(cuerpo);
    }
    // What was read is let go once it is a good part of what is held.
    if (desde_ > 0 && desde_ * 2 >= pendiente_.size()) {
        pendiente_.remove(0, desde_);
        desde_ = 0;
    }
    return std::nullopt;
}

QByteArray Enmarcar_rpc(const QJsonObject &mensaje)
{
    const QByteArray json = QJsonDocument(mensaje).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
}

}  // namespace zarvel
