#pragma once
// --check --json (docs/check-json.md): one object a skin. Its problems'
// array is gallery.json's too.
#include "skin/revision.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QVector>

namespace zarvel {

QJsonArray Problemas_en_json(const QVector<Problema> &problemas);
// A skin that opened, with its problems listed and how many more there are ("not_shown").
QByteArray Revision_en_json(const QString &skin, const Revision_de_skin &revision);
// One that did not, and why.
QByteArray Revision_sin_abrir_en_json(const QString &skin, const QString &motivo);

}  // namespace zarvel
