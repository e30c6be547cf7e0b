#pragma once
// The layout of a composed load as JSON, the format docs/layout-json.md
// documents: what zarvel-render --layout prints, for scripts and tests.
#include "carga.h"
#include "skin/revision.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <optional>

namespace zarvel {


QJsonObject Disposicion(const Carga &c);
// What a layout tells of a load again (its pieces' places and captions, its
// fonts and colour tables; nothing else), for comparing with a later one;
// none when j has no pieces.
std::optional<Carga> Carga_de_disposicion(const QJsonObject &j);
// The same as QJsonDocument(Disposicion(c)).toJson(Indented) without its
// line end, each line after the first led by sangria more spaces, slots
// through ranura when given (a gallery names them as published). Written
// directly: building the object and then its text took a gallery card a
// fifth of its time (benchmarks disposicion_en_texto_vs_qjson,
// galeria_vs_suelo).
QByteArray Disposicion_indentada(const Carga &c, int sangria,
                                 const std::function<QString(const QString &)> &ranura = {});
// j as QJsonDocument::Indented writes it, without the final line end, each
// line after the first led by sangria more spaces: a value set in place in
// a larger indented text.
QByteArray Json_indentado(const QJsonObject &j, int sangria);
// Indented, without the final line end.
QByteArray Disposicion_en_texto(const Carga &c);


}  // namespace zarvel
