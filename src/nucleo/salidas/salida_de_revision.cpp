/*
 * Writes the outcome of a check in the chosen format and words its summary. Salida_para picks a
 * sink, which then receives one call a skin: the text and JSON sinks write at once, while the
 * SARIF one gathers everything and writes only in Terminar. Every sink hands its lines, without
 * the final newline, to the writer it was given. Recuento adds up counts apart from the sinks, and
 * Par_de and Fragmento_de shape single problems.
 */
#include "salidas/salida_de_revision.h"
#include "salidas/json.h"
#include "salidas/sarif.h"
#include "lineas.h"

#include <algorithm>

namespace zarvel {

void Recuento::Anadir(const Cuentas &n)
{
    cuentas.errores += n.errores;
    cuentas.avisos += n.avisos;
    cuentas.notas += n.notas;
    // The comparison adds 1 or 0, so a skin with five problems still counts once.
    con_problemas += n.total() > 0;
    ++revisadas;
}

namespace {
// "3 errors", "1 warning": a count with its word.
QString Cuenta(int n, const char *palabra)
{
    // Only 1 is singular: 0 gives "0 errors".
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(palabra), n == 1 ? QString() : QStringLiteral("s"));
}
}  // namespace

QString Recuento::texto() const
{
    // The first arg call fills %1 to %4 together; the two after it take the lowest marker left, %5
    // and then %6, so their order matters.
    return QStringLiteral("%1 (%2, %3, %4) in %5 of %6")
        .arg(Cuenta(cuentas.total(), "problem"), Cuenta(cuentas.errores, "error"), Cuenta(cuentas.avisos, "warning"),
             Cuenta(cuentas.notas, "note"))
        .arg(con_problemas)
        .arg(Cuenta(revisadas, "skin"));
}

bool Falla(const Cuentas &n, bool estricto) { return n.errores > 0 || (estricto && n.avisos > 0); }

Par_de_problema Par_de(const Problema &p)
{
    if (p.motivo.isEmpty())
        return {Palabra_de_severidad(p.severidad()), p.mensaje};
    return {p.motivo, p.sobre};
}

QString Fragmento_de(const Problema &p)
{
    if (p.fuente.isEmpty())
        return QString();
    // Columns and widths index code points here, so a character outside the BMP counts once and is
    // not cut between its surrogates.
    const QList<uint> puntos = p.fuente.toUcs4();
    const auto trozo = [&](qsizetype desde, qsizetype n) {
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(puntos.constData()) + desde, n);
    };
    const qsizetype antes = std::min<qsizetype>(p.columna - 1, puntos.size());
    const qsizetype ancho = std::max<qsizetype>(1, std::min<qsizetype>(p.ancho, puntos.size() - antes));
    // What shows before the column takes as many cells in the caret's line:
    // escapes their width, a tab a tab.
    QString margen;
    for (const QChar c : Visible(trozo(0, antes)))
        margen += c == u'\t' ? c : QChar(u' ');
    // Measured after escaping, so the marks run under the field as it is shown, not as it is
    // stored.
    const qsizetype bajo = Visible(trozo(antes, ancho)).size();
    // The second line gets as many spaces as the number has digits, which keeps both bars aligned.
    const QString numero = QString::number(p.linea);
    // All five values go in with one arg call: a "%2" inside the skin's own text stays text, where
    // chained calls would fill it in.
    return QStringLiteral(" %1 | %2\n %3 | %4^%5\n")
        .arg(numero, Visible(p.fuente), QString(numero.size(), u' '), margen, QString(std::max<qsizetype>(0, bajo - 1), u'~'));
}

namespace {

// gcc's lines, for editors and CI annotators: what is silenced is left out.
class Salida_de_texto : public Salida_de_revision {
public:
    Salida_de_texto(Escritor_de_lineas escribir, bool color, bool fragmentos)
        : escribir_(std::move(escribir)), color_(color), fragmentos_(fragmentos)
    {
    }
    void Skin(const QString &skin, const Revision_de_skin &r) override
    {
        for (const Problema &p : r.problemas)
            if (!p.silenciado()) {
                escribir_(Linea_de_revision_en_bytes(skin, p, color_));
                // The snippet's last newline is cut because the writer takes lines without one;
                // the newline between its two lines stays, so both go in a single call.
                if (fragmentos_ && !p.fuente.isEmpty())
                    escribir_(Fragmento_de(p).chopped(1).toUtf8());
            }
        if (r.no_listados > 0)
            escribir_(Linea_de_revision_en_bytes(skin, Problema_de_no_listados(r.no_listados), color_));
    }
    // A line of its own, as any error: stderr says it too.
    void Sin_abrir(const QString &skin, const QString &motivo) override
    {
        escribir_(Linea_de_revision_en_bytes(skin, Problema_de_apertura(skin, motivo), color_));
    }

private:
    Escritor_de_lineas escribir_;
    bool color_, fragmentos_;
};

// One JSON object a skin, a line each (docs/check-json.md).
class Salida_json : public Salida_de_revision {
public:
    explicit Salida_json(Escritor_de_lineas escribir) : escribir_(std::move(escribir)) {}
    void Skin(const QString &skin, const Revision_de_skin &r) override
    {
        escribir_(Revision_en_json(skin, r));
    }
    void Sin_abrir(const QString &skin, const QString &motivo) override
    {
        escribir_(Revision_sin_abrir_en_json(skin, motivo));
    }

private:
    Escritor_de_lineas escribir_;
};

// One SARIF log of the whole check, written at its end.
class Salida_sarif : public Salida_de_revision {
public:
    explicit Salida_sarif(Escritor_de_lineas escribir) : escribir_(std::move(escribir)) {}
    void Skin(const QString &skin, const Revision_de_skin &r) override { registro_.Anadir(skin, r); }
    void Sin_abrir(const QString &skin, const QString &motivo) override { registro_.No_abre(skin, motivo); }
    // The indented document ends in a newline, which trimmed removes. Without this call nothing of
    // the log comes out.
    void Terminar() override { escribir_(registro_.Log().trimmed()); }

private:
    Escritor_de_lineas escribir_;
    // Holds the results of all skins until Terminar, so it grows with the check.
    Registro_sarif registro_;
};

}  // namespace

std::unique_ptr<Salida_de_revision> Salida_para(Formato_de_revision formato, Escritor_de_lineas escribir, bool color,
                                                bool fragmentos)
{
    // The text format leaves the switch and is built below it; only that sink uses color and
    // fragmentos.
    switch (formato) {
    case Formato_de_revision::json: return std::make_unique<Salida_json>(std::move(escribir));
    case Formato_de_revision::sarif: return std::make_unique<Salida_sarif>(std::move(escribir));
    case Formato_de_revision::texto: break;
    }
    return std::make_unique<Salida_de_texto>(std::move(escribir), color, fragmentos);
}

}  // namespace zarvel
