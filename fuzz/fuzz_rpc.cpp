// The language server's message reader on any bytes, cut into pieces of any
// size: the same messages, in the same order, however the stream is cut.
#include "jsonrpc.h"

#include <QJsonDocument>
#include <QList>
#include <cstddef>
#include <cstdint>

using namespace zarvel;

namespace {
QList<QByteArray> Mensajes(const QByteArray &bytes, qsizetype paso)
{
    Lector_rpc lector;
    QList<QByteArray> r;
    for (qsizetype i = 0; i < bytes.size(); i += paso) {
        lector.Anadir(bytes.mid(i, paso));
        while (const std::optional<Mensaje_rpc> m = lector.Siguiente())
            r << QByteArray::number(int(m->tipo)) + ' ' + m->metodo.toUtf8() + ' '
                     + QJsonDocument(m->entero).toJson(QJsonDocument::Compact);
    }
    if (lector.Pendientes() < 0 || lector.Pendientes() > bytes.size())
        __builtin_trap();
    return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    if (n == 0)
        return 0;
    const qsizetype paso = 1 + datos[0] % 9;
    const QByteArray bytes(reinterpret_cast<const char *>(datos) + 1, static_cast<qsizetype>(n - 1));
    if (Mensajes(bytes, bytes.size() + 1) != Mensajes(bytes, paso))
        __builtin_trap();
    return 0;
}
