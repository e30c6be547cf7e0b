/*
 * Gathers the results of a whole check and builds one SARIF 2.1.0 log from them. Anadir and
 * No_abre append to arrays held by Registro_sarif, and Log wraps those in a single run together
 * with a table of rules, one for each code. Results point into that table by position, so the
 * table's order and the codes' numeric values have to agree. Skins are named by percent-encoded
 * URIs relative to the current folder, made from the bytes of their names.
 */
#include "salidas/sarif.h"

#include "nombres_de_bytes.h"
#include "proceso.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace zarvel {

namespace {

// SARIF wants messages and descriptions as an object with a "text" member, not as a bare string.
QJsonObject Texto(const QString &t) { return QJsonObject{{QStringLiteral("text"), t}}; }

QJsonObject Lugar(const QString &skin, int linea, int columna)
{
    // SARIF counts lines and columns from 1, so a problem at no place (0, 0), such as a skin that
    // did not open, is put at the file's start.
    const QJsonObject region{{QStringLiteral("startLine"), std::max(linea, 1)},
                             {QStringLiteral("startColumn"), std::max(columna, 1)}};
    return QJsonObject{
        {QStringLiteral("physicalLocation"),
         QJsonObject{{QStringLiteral("artifactLocation"), QJsonObject{{QStringLiteral("uri"), Uri_de_skin(skin)}}},
                     {QStringLiteral("region"), region}}}};
}

QString Documento(const QString &ancla = QString()) { return Documento_de_codigo(ancla); }

// A key and its value, the value left out when it is empty.
void Poner_si_hay(QJsonObject &o, const QString &clave, const QString &valor)
{
    if (!valor.isEmpty())
        o.insert(clave, valor);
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
    // Walks the codes by value from 0, so rule i describes Codigo(i). Anadir_resultados writes
    // int(p.codigo) as ruleIndex and depends on this: skipping or sorting rules here would make
    // results point at the wrong one.
    for (size_t i = 0; i < NUM_CODIGOS; ++i) {
        const Codigo c = Codigo(i);
        // The severity's word is written unchanged as a SARIF level, which can only be "none",
        // "note", "warning" or "error"; other wording in Palabra_de_severidad would make the log
        // invalid.
        const QString codigo = Nombre_de_codigo(c), severidad = Palabra_de_severidad(Severidad_de_codigo(c));
        // The log stands on its own: what the code means and how to mend it,
        // with no document to reach.
        QJsonObject regla{
            {QStringLiteral("id"), codigo},
            {QStringLiteral("name"), Nombre_amable(codigo)},
            {QStringLiteral("shortDescription"), Texto(Descripcion_de_codigo(c))},
            {QStringLiteral("fullDescription"),
             Texto(QStringLiteral("%1 (%2, %3)").arg(Descripcion_de_codigo(c), codigo, severidad))},
            {QStringLiteral("help"),
             QJsonObject{{QStringLiteral("text"), Arreglo_de_codigo(c)},
                         {QStringLiteral("markdown"), QStringLiteral("**%1** (%2): %3\n\nFix: %4")
                                                          .arg(codigo, severidad, Descripcion_de_codigo(c),
                                                               Arreglo_de_codigo(c))}}},
            {QStringLiteral("defaultConfiguration"), QJsonObject{{QStringLiteral("level"), severidad}}},
        };
        // Added after the object is built because it may be absent: with no documentation address
        // there is no helpUri at all, rather than an empty one.
        Poner_si_hay(regla, QStringLiteral("helpUri"), Documento(codigo));
        reglas.append(regla);
    }
    return reglas;
}

}  // namespace

// The code itself is the anchor: "unknown-key" gives the base address followed by "#unknown-key",
// so the document's headings must produce those anchors. An empty code gives the page itself, and
// an empty base gives an empty string whatever the code.
QString Documento_de_codigo(const QString &codigo)
{
    const QString base = QStringLiteral(ZARVEL_DOC_URL);
    if (base.isEmpty())
        return QString();
    return codigo.isEmpty() ? base : base + QLatin1Char('#') + codigo;
}

QString Uri_de_skin(const QString &skin)
{
    // The name's own bytes, percent-encoded: a name that is not UTF-8 is
    // reached by them, never by the text it reads as.
    const QString absoluta = QDir::current().absoluteFilePath(skin);
    // Relative to the folder the program runs in, so the log's URIs only resolve from there.
    const QString relativa = QDir::fromNativeSeparators(QDir::current().relativeFilePath(absoluta));
    const QByteArray propios = Bytes_de_ruta(absoluta);
    QByteArray bytes = relativa.toUtf8();
    // True when the name's bytes are not the UTF-8 of its text. The relative path is then rebuilt
    // from the bytes, since encoding the text would name another file.
    if (propios != absoluta.toUtf8()) {
        // The folders climbed, then the path's last parts as its bytes have them.
        qsizetype subidas = 0;
        QStringView resto = relativa;
        while (resto.startsWith(QLatin1String("../"))) {
            ++subidas;
            resto = resto.mid(3);
        }
        const QList<QByteArray> partes = propios.split('/');
        // The parts left after the "../" steps: one more than the slashes between them.
        const qsizetype ultimas = resto.count(QLatin1Char('/')) + 1;
        bytes = QByteArray("../").repeated(subidas) + partes.mid(partes.size() - ultimas).join('/');
    }
    // Slashes stay as separators and everything else outside the unreserved set is encoded, so a
    // colon in a folder's name cannot be read as a URI scheme. The result is plain ASCII, and
    // fromLatin1 loses nothing.
    return QString::fromLatin1(bytes.toPercentEncoding("/"));
}

void Registro_sarif::Anadir(const QString &skin, const Revision_de_skin &revision)
{
    // Problems past the listing limit have no result of their own; their number is kept by skin
    // for the run's properties.
    if (revision.no_listados > 0)
        no_listados_.append(QJsonObject{{QStringLiteral("uri"), Uri_de_skin(skin)},
                                        {QStringLiteral("count"), qint64(revision.no_listados)}});
    Anadir_resultados(skin, revision.problemas);
}

void Registro_sarif::Anadir_resultados(const QString &skin, const QVector<Problema> &problemas)
{
    for (const Problema &p : problemas) {
        // The level is the problem's own, which takes precedence over the default level of its
        // rule.
        QJsonObject r{
            {QStringLiteral("ruleId"), Nombre_de_codigo(p.codigo)},
            {QStringLiteral("ruleIndex"), int(p.codigo)},
            {QStringLiteral("level"), Palabra_de_severidad(p.severidad())},
            {QStringLiteral("message"), Texto(p.mensaje)},
            {QStringLiteral("locations"), QJsonArray{Lugar(skin, p.linea, p.columna)}},
        };
        // A certain fix, as code scanning offers it: the region replaced.
        if (p.arreglo) {
            const Arreglo &a = *p.arreglo;
            // SARIF's end column is the one just after the region, and columna_fin is passed on as
            // it is, so it must mean the same: replacing "x9" at column 7 runs from 7 to 9.
            QJsonObject reemplazo{{QStringLiteral("deletedRegion"),
                                   QJsonObject{{QStringLiteral("startLine"), a.linea},
                                               {QStringLiteral("startColumn"), a.columna},
                                               {QStringLiteral("endLine"), a.linea_fin},
                                               {QStringLiteral("endColumn"), a.columna_fin}}}};
            // A replacement without insertedContent is a pure deletion in SARIF.
            if (!a.texto.isEmpty())
                reemplazo.insert(QStringLiteral("insertedContent"), Texto(a.texto));
            // An empty text is described as dropping the fix's first line; any other, as writing
            // that text.
            r.insert(QStringLiteral("fixes"),
                     QJsonArray{QJsonObject{
                         {QStringLiteral("description"),
                          Texto(a.texto.isEmpty() ? QStringLiteral("drop line %1").arg(a.linea)
                                                  : QStringLiteral("write '%1'").arg(a.texto))},
                         {QStringLiteral("artifactChanges"),
                          QJsonArray{QJsonObject{
                              {QStringLiteral("artifactLocation"), QJsonObject{{QStringLiteral("uri"), Uri_de_skin(skin)}}},
                              {QStringLiteral("replacements"), QJsonArray{reemplazo}}}}}}});
        }
        // Silenced problems stay in the log, marked as suppressed: "inSource" when the skin itself
        // silences them, "external" for any other way.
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
    // A result, so code scanning shows it on the file, and the tool's own
    // notification of a run that could not read all it was given.
    Anadir_resultados(skin, {Problema_de_apertura(skin, motivo)});
    // Each entry here also makes Log report executionSuccessful as false.
    avisos_.append(QJsonObject{
        {QStringLiteral("level"), QStringLiteral("error")},
        {QStringLiteral("message"), Texto(QStringLiteral("cannot open skin '%1': %2").arg(skin, motivo))},
        {QStringLiteral("locations"), QJsonArray{Lugar(skin, 0, 0)}},
    });
}

// Builds the document afresh from what has been gathered and changes nothing, so it reflects the
// skins added up to the call.
QByteArray Registro_sarif::Log() const
{
    QJsonObject conductor{
        {QStringLiteral("name"), QStringLiteral("zarvel-render")},
        {QStringLiteral("version"), QStringLiteral(ZARVEL_VERSION)},
        {QStringLiteral("rules"), Reglas()},
    };
    Poner_si_hay(conductor, QStringLiteral("informationUri"), Documento());
    // Success means every skin could be opened; errors found inside skins do not change it. The
    // columnKind tells readers that columns count code points, as Fragmento_de does, and not
    // SARIF's UTF-16 units.
    QJsonObject ejecucion{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), conductor}}},
        {QStringLiteral("invocations"),
         QJsonArray{QJsonObject{{QStringLiteral("executionSuccessful"), avisos_.isEmpty()},
                                {QStringLiteral("toolExecutionNotifications"), avisos_}}}},
        {QStringLiteral("columnKind"), QStringLiteral("unicodeCodePoints")},
        {QStringLiteral("results"), resultados_},
    };
    // Goes in the property bag, SARIF's place for data the format does not define, and only when
    // some skin had problems left out.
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
