// A baseline's gallery.json read as a stream, on any bytes, in parts of any size.
#include "linea_base.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace zarvel;

namespace {
// The index of bytes handed over paso bytes at a time.
Resultado<Linea_base> Indice(const QByteArray &bytes, qint64 paso)
{
    qint64 hecho = 0;
    return Indexar_linea_base(
        [&](char *destino, qint64 n) {
            const qint64 k = std::min({n, paso, qint64(bytes.size()) - hecho});
            std::memcpy(destino, bytes.constData() + hecho, size_t(k));
            hecho += k;
            return k;
        },
        QStringLiteral("gallery.json"));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    if (n == 0)
        return 0;
    const qint64 paso = 1 + datos[0] % 7;
    const QByteArray bytes(reinterpret_cast<const char *>(datos) + 1, static_cast<qsizetype>(n - 1));
    const Resultado<Linea_base> entero = Indice(bytes, qint64(1) << 20), partido = Indice(bytes, paso);
    // However the stream is cut, the same answer.
    if (bool(entero) != bool(partido))
        __builtin_trap();
    if (!entero)
        return 0;
    if (entero->fichas.size() != partido->fichas.size() || entero->opciones != partido->opciones)
        __builtin_trap();
    // A card is walked, not parsed, so the index may take what Qt's parser
    // refuses; of a file Qt reads, each card's place holds that card.
    QJsonParseError error;
    const QJsonObject j = QJsonDocument::fromJson(bytes, &error).object();
    if (error.error != QJsonParseError::NoError)
        return 0;
    if (!j.value(QStringLiteral("skins")).isArray())
        __builtin_trap();
    for (const Ficha_de_base &f : entero->fichas) {
        if (f.desde < 0 || f.largo < 2 || f.desde + f.largo > bytes.size())
            __builtin_trap();
        const QJsonObject card = QJsonDocument::fromJson(bytes.mid(f.desde, f.largo)).object();
        if (card.value(QStringLiteral("skin")).toString() != f.skin)
            __builtin_trap();
    }
    return 0;
}
