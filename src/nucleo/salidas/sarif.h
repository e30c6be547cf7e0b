#pragma once
// --check --format sarif: the whole check as one SARIF 2.1.0 log, one run,
// for code-scanning services and editors that read what linters write.
#include "skin/revision.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QVector>

namespace zarvel {

class Registro_sarif {
public:
    // The problems of a skin, named as the editor lines name it.
    // Past what it lists, a skin's further problems are counted in the run's
    // properties (problemsNotShown: each skin's uri and count).
    void Anadir(const QString &skin, const Revision_de_skin &revision);
    // A skin that cannot be opened: a cannot-open result at 1:1, and a
    // notification of the run (it did not read all it was given).
    void No_abre(const QString &skin, const QString &motivo);
    QByteArray Log() const;

private:
    void Anadir_resultados(const QString &skin, const QVector<Problema> &problemas);
    QJsonArray resultados_, avisos_, no_listados_;
};

// Where the build publishes the skin format's document (ZARVEL_DOC_URL), at
// a code's anchor ("unknown-key"), or at its start without one: empty when
// the build names none, and then every link is left out (a link to this
// machine's own files would be dead on any other).
QString Documento_de_codigo(const QString &codigo = QString());

// A skin's name as a SARIF artifact's uri: relative to the current folder,
// percent-encoded as RFC 3986 asks of a path.
QString Uri_de_skin(const QString &skin);

}  // namespace zarvel
