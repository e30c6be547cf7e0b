#pragma once
// The layout of a composed load as JSON, the format docs/layout-json.md
// documents: what zarvel-render --layout prints, for scripts and tests.
#include "skin/revision.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zarvel {

struct Carga;

QJsonObject Disposicion(const Carga &c);
// Indented, without the final line end.
QByteArray Disposicion_en_texto(const Carga &c);

// What --check --json prints for one skin: one line of JSON, the format
// docs/check-json.md documents, with the problems the check found in it.
QByteArray Revision_en_json(const QString &skin, const Carga &c, const QVector<Problema> &problemas = {});
// The problems of a check as that format gives them.
QJsonArray Problemas_en_json(const QVector<Problema> &problemas);

}  // namespace zarvel
