/*
 * Turns the outcome of one skin's check into a compact JSON object. Both object builders take
 * their array from Problemas_en_json, so a skin that would not open lists its failure in the same
 * shape as any other problem, and "opened" tells the two cases apart. Nothing is kept between
 * calls.
 */
#include "salidas/json.h"
#include "salidas/salida_de_revision.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zarvel {

QJsonArray Problemas_en_json(const QVector<Problema> &lista)
{
    QJsonArray problemas;
    for (const Problema &p : lista) {
        // The documented pair: an error is its reason ("error" for one told
        // as a message) and what it concerns; a warning or a note is its message.
        Par_de_problema par = Par_de(p);
        // Par_de puts the severity's word first when there is no reason. For a warning saying "x"
        // that gives ("warning", "x"), turned here into ("x", ""); an error keeps ("error", "x").
        if (p.severidad() != Severidad::error && p.motivo.isEmpty())
            par = {par.texto, QString()};
        // QJsonObject sorts its keys, so the order written here is not the order in the output.
        problemas.append(QJsonObject{
            {QStringLiteral("line"), p.linea},
            {QStringLiteral("severity"), Palabra_de_severidad(p.severidad())},
            {QStringLiteral("key"), p.clave.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(p.clave)},
            {QStringLiteral("message"), par.motivo},
            {QStringLiteral("text"), par.texto},
            {QStringLiteral("code"), Nombre_de_codigo(p.codigo)},
            {QStringLiteral("column"), p.columna},
            {QStringLiteral("silenced"), p.silenciado()},
        });
    }
    return problemas;
}

QByteArray Revision_en_json(const QString &skin, const Revision_de_skin &r)
{
    const QJsonObject j{{QStringLiteral("skin"), skin},
                        {QStringLiteral("opened"), true},
                        {QStringLiteral("problems"), Problemas_en_json(r.problemas)},
                        {QStringLiteral("not_shown"), qint64(r.no_listados)}};
    return QJsonDocument(j).toJson(QJsonDocument::Compact);
}

QByteArray Revision_sin_abrir_en_json(const QString &skin, const QString &motivo)
{
    // The reason goes in twice: bare, and as a one-problem list for readers that only walk
    // "problems".
    const QJsonObject j{{QStringLiteral("skin"), skin},
                        {QStringLiteral("opened"), false},
                        {QStringLiteral("reason"), motivo},
                        {QStringLiteral("problems"), Problemas_en_json({Problema_de_apertura(skin, motivo)})},
                        {QStringLiteral("not_shown"), 0}};
    return QJsonDocument(j).toJson(QJsonDocument::Compact);
}

}  // namespace zarvel
