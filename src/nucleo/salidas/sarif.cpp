#include "salidas/sarif.h"

#include "nombres_de_bytes.h"
#include "proceso.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace zarvel {

namespace {

QJsonObject Texto(const QString &t) { return QJsonObject{{QStringLiteral("text"), t}}; }

// SARIF has no line 0: what is at no line is at line 1, with no column.
QJsonObject Lugar(const QString &skin, int linea, int columna)
{
    QJsonObject region{{QStringLiteral("startLine"), std::max(linea, 1)}};
    if (linea > 0 && columna > 0)
        region.insert(QStringLiteral("startColumn"), columna);
    return QJsonObject{
        {QStringLiteral("physicalLocation"),
         QJsonObject{{QStringLiteral("artifactLocation"), QJsonObject{{QStringLiteral("uri"), Uri_de_skin(skin)}}},
                     {QStringLiteral("region"), region}}}};
}

// The installed format document, where every code is told and mended.
QString Documento(const QString &ancla = QString())
{
    QUrl u = QUrl::fromLocalFile(Carpeta_de_documentos() + QStringLiteral("/skin-format.md"));
    if (!ancla.isEmpty())
        u.setFragment(ancla);
    return u.toString(QUrl::FullyEncoded);
}

// "unknown-key" as SARIF's friendly rule names go: "UnknownKey".
QString Nombre_amable(const QString &codigo)
{
    QString n;
    for (const QString &parte : codigo.split(QLatin1Char('-')))
        n += parte.left(1).toUpper() + parte.mid(1);
    return n;
}

QJsonArray Reglas()
{
    QJsonArray reglas;
    for (size_t i = 0; i < NUM_CODIGOS; ++i) {
        const Codigo c = Codigo(i);
        reglas.append(QJsonObject{
            {QStringLiteral("id"), Nombre_de_codigo(c)},
            {QStringLiteral("name"), Nombre_amable(Nombre_de_codigo(c))},
            {QStringLiteral("helpUri"), Documento(QStringLiteral("the-codes"))},
            {QStringLiteral("shortDescription"), Texto(Descripcion_de_codigo(c))},
            {QStringLiteral("defaultConfiguration"),
             QJsonObject{{QStringLiteral("level"), Palabra_de_severidad(Severidad_de_codigo(c))}}},
        });
    }
    return reglas;
}

}  // namespace

QString Uri_de_skin(const QString &skin)
{
    // The name's own bytes, percent-encoded: a name that is not UTF-8 is
    // reached by them, never by the text it reads as.
    const QString absoluta = QDir::current().absoluteFilePath(skin);
    const QString relativa = QDir::fromNativeSeparators(QDir::current().relativeFilePath(absoluta));
    const QByteArray propios = Bytes_de_ruta(absoluta);
    QByteArray bytes = relativa.toUtf8();
    if (propios != absoluta.toUtf8()) {
        // The folders climbed, then the path's last parts as its bytes have them.
        qsizetype subidas = 0;
        QStringView resto = relativa;
        while (resto.startsWith(QLatin1String("../"))) {
            ++subidas;
            resto = resto.mid(3);
        }
        const QList<QByteArray> partes = propios.split('/');
        const qsizetype ultimas = resto.count(QLatin1Char('/')) + 1;
        bytes = QByteArray("../").repeated(subidas) + partes.mid(partes.size() - ultimas).join('/');
    }
    return QString::fromLatin1(bytes.toPercentEncoding("/"));
}

void Registro_sarif::Anadir(const QString &skin, const Revision_de_skin &revision)
{
    if (revision.no_listados > 0)
        no_listados_.append(QJsonObject{{QStringLiteral("uri"), Uri_de_skin(skin)},
                                        {QStringLiteral("count"), qint64(revision.no_listados)}});
    for (const Problema &p : revision.problemas) {
        QJsonObject r{
            {QStringLiteral("ruleId"), Nombre_de_codigo(p.codigo)},
            {QStringLiteral("ruleIndex"), int(p.codigo)},
            {QStringLiteral("level"), Palabra_de_severidad(p.severidad())},
            {QStringLiteral("message"), Texto(p.mensaje)},
            {QStringLiteral("locations"), QJsonArray{Lugar(skin, p.linea, p.columna)}},
        };
        if (p.silenciado())
            r.insert(QStringLiteral("suppressions"),
                     QJsonArray{QJsonObject{{QStringLiteral("kind"), p.silencio == Problema::Silencio::en_la_skin
                                                                         ? QStringLiteral("inSource")
                                                                         : QStringLiteral("external")}}});
        resultados_.append(r);
    }
}

void Registro_sarif::No_abre(const QString &skin, const QString &motivo)
{
    avisos_.append(QJsonObject{
        {QStringLiteral("level"), QStringLiteral("error")},
        {QStringLiteral("message"), Texto(QStringLiteral("cannot open skin '%1': %2").arg(skin, motivo))},
        {QStringLiteral("locations"), QJsonArray{Lugar(skin, 0, 0)}},
    });
}

QByteArray Registro_sarif::Log() const
{
    const QJsonObject conductor{
        {QStringLiteral("name"), QStringLiteral("zarvel-render")},
        {QStringLiteral("version"), QStringLiteral(ZARVEL_VERSION)},
        {QStringLiteral("informationUri"), Documento()},
        {QStringLiteral("rules"), Reglas()},
    };
    QJsonObject ejecucion{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), conductor}}},
        {QStringLiteral("invocations"),
         QJsonArray{QJsonObject{{QStringLiteral("executionSuccessful"), avisos_.isEmpty()},
                                {QStringLiteral("toolExecutionNotifications"), avisos_}}}},
        {QStringLiteral("columnKind"), QStringLiteral("unicodeCodePoints")},
        {QStringLiteral("results"), resultados_},
    };
    if (!no_listados_.isEmpty())
        ejecucion.insert(QStringLiteral("properties"),
                         QJsonObject{{QStringLiteral("problemsNotShown"), no_listados_}});
    const QJsonObject log{
        {QStringLiteral("$schema"), QStringLiteral("https://json.schemastore.org/sarif-2.1.0.json")},
        {QStringLiteral("version"), QStringLiteral("2.1.0")},
        {QStringLiteral("runs"), QJsonArray{ejecucion}},
    };
    return QJsonDocument(log).toJson(QJsonDocument::Indented);
}

}  // namespace zarvel
