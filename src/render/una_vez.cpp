#include "una_vez.h"

#include "coleccion.h"
#include "disposicion.h"
#include "escritura.h"
#include "hoja_de_contactos.h"
#include "salida.h"
#include "sarif.h"

#include <algorithm>

namespace zarvel::render {

namespace {

// The PNG of one run: the screen, or the contact sheet.
int Salida_png(const Peticion &r, const Carga &c, const QDateTime &momento)
{
    const QImage imagen = r.hoja ? Hoja_de_contactos(c, momento, r.escala) : c.escena.Renderizar_pantalla(r.escala);
    QString motivo;
    if (Escribir_salida(imagen, r.salida, r.vigilar, motivo))
        return OK;
    Avisar(r.a_stdout() ? QStringLiteral("cannot write standard output: %1").arg(motivo)
                        : QStringLiteral("cannot write '%1': %2").arg(r.salida, motivo));
    return NO_ESCRIBE;
}

// The --check lines of one run, for standard output: editor lines, or one
// JSON object (docs/check-json.md). What is silenced is neither printed nor
// counted.
int Salida_revision(const Peticion &r, const Carga &c, QVector<Problema> &problemas)
{
    // A package named alone is reported as the skin found in it.
    const QString skin = r.skin + c.anadido;
    problemas = Problemas_de(c.diagnostico, r.apagados);
    if (r.json())
        Imprimir(QString::fromUtf8(Revision_en_json(skin, c, problemas)));
    else if (r.formato == Peticion::Formato::texto)
        for (const Problema &problema : problemas)
            if (!problema.silenciado())
                Imprimir(Linea_de_revision(skin, problema, r.color));
    // SARIF is one log of the whole check: Revisar_varias writes it.
    // Errors fail a check; warnings only with --strict; notes never.
    const Cuentas n = Contar(problemas);
    return n.errores > 0 || (r.estricto && n.avisos > 0) ? PROBLEMAS : OK;
}

int No_abre(const Peticion &r, const Carga &c)
{
    // A check opens a package of several out into its skins.
    if (r.revisar && !r.vigilar && !c.varias.isEmpty())
        return VARIAS;
    if (c.varias.isEmpty()) {
        Avisar(QStringLiteral("cannot open skin '%1': %2").arg(r.skin, c.diagnostico.motivo_apertura));
    } else {
        Avisar(QStringLiteral("cannot open skin '%1': %2; name one as %1/%3:")
                   .arg(r.skin, c.diagnostico.motivo_apertura, c.varias.first()));
        for (const QString &dentro : std::as_const(c.varias))
            Avisar(QStringLiteral("  %1/%2").arg(r.skin, dentro));
    }
    if (r.json()) {
        Imprimir(QString::fromUtf8(Revision_en_json(r.skin, c)));
        if (!Volcar_stdout())
            return NO_ESCRIBE;
    }
    return NO_ABRE;
}

}  // namespace

int Una_vez(const Peticion &r, const Escena &base, Carga &c, const Huella_de_carga *mostrada,
            QVector<Problema> *problemas)
{
    const QDateTime momento = r.ahora ? *r.ahora : QDateTime::currentDateTime();
    c = Cargar_y_componer(r.ruta, r.opciones, base, r.estados, momento);
    if (mostrada && Pierde(*mostrada, c))
        return APLAZADA;
    if (!c.abierto)
        return No_abre(r, c);
    if (!r.salida.isEmpty())
        if (const int fallo = Salida_png(r, c, momento))
            return fallo;
    QVector<Problema> propios;
    const int resultado = r.revisar ? Salida_revision(r, c, problemas ? *problemas : propios) : OK;
    if (r.disposicion || (r.salida.isEmpty() && !r.revisar))
        Imprimir(QString::fromUtf8(Disposicion_en_texto(c)));
    return Volcar_stdout() ? resultado : NO_ESCRIBE;
}

namespace {
// "3 errors", "1 warning": a count with its word.
QString Cuenta(int n, const char *palabra)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(palabra), n == 1 ? QString() : QStringLiteral("s"));
}

// The skins a check names: a folder is searched as a gallery searches it;
// any other SKIN is itself (a package of several is opened out once it is
// read). Each is (as named, its path). A folder that cannot be read is
// said, and makes legibles false.
QVector<std::pair<QString, QString>> Skins_de_la_revision(const Peticion &r, bool &legibles)
{
    legibles = true;
    QVector<std::pair<QString, QString>> todas;
    for (const auto &[skin, ruta] : r.skins) {
        if (!Es_carpeta(ruta)) {
            todas.append({skin, ruta});
            continue;
        }
        QStringList halladas;
        bool entera = true;
        Buscar_fuente(skin, ruta, r.hilos, nullptr, halladas, entera);
        legibles = legibles && entera;
        // Named as the user named the folder: its own text, then the rest.
        for (const QString &h : std::as_const(halladas))
            todas.append({skin + h.mid(ruta.size()), h});
    }
    return todas;
}
}  // namespace

int Revisar_varias(const Peticion &r, const Escena &base)
{
    Carga c;
    bool legibles = true;
    QVector<std::pair<QString, QString>> skins = Skins_de_la_revision(r, legibles);
    bool no_abre = !legibles, problemas = false;
    int errores = 0, avisos = 0, notas = 0, con_problemas = 0, revisadas = 0;
    // Many skins show how far the check is, as a gallery does; the line is
    // erased before a skin's own lines reach the terminal.
    Progreso progreso(true);
    Registro_sarif sarif;
    for (qsizetype i = 0; i < skins.size(); ++i) {
        const auto [skin, ruta] = skins[i];
        Peticion una = r;
        una.skin = skin;
        una.ruta = ruta;
        progreso.Borrar();
        QVector<Problema> hallados;
        const int resultado = Una_vez(una, base, c, nullptr, &hallados);
        if (resultado == VARIAS) {
            // A package of several: each of its skins is checked in its place.
            for (qsizetype j = 0; j < c.varias.size(); ++j)
                skins.insert(i + 1 + j, {skin + QLatin1Char('/') + c.varias[j], ruta + QLatin1Char('/') + c.varias[j]});
            continue;
        }
        ++revisadas;
        if (resultado == NO_ESCRIBE)
            return NO_ESCRIBE;
        no_abre = no_abre || resultado == NO_ABRE;
        problemas = problemas || resultado == PROBLEMAS;
        // What the lint found; a skin that cannot be opened says so itself.
        if (c.abierto) {
            sarif.Anadir(skin + c.anadido, hallados);
            const Cuentas n = Contar(hallados);
            errores += n.errores, avisos += n.avisos, notas += n.notas;
            con_problemas += n.total() > 0;
        } else {
            sarif.No_abre(skin, c.diagnostico.motivo_apertura);
        }
        if (skins.size() > 20)
            progreso.Dibujar(revisadas, int(skins.size()), skin);
    }
    progreso.Borrar();
    if (r.formato == Peticion::Formato::sarif) {
        Imprimir(QString::fromUtf8(sarif.Log()).trimmed());
        if (!Volcar_stdout())
            return NO_ESCRIBE;
    }
    // Silence stays the clean result: the summary comes only with a finding.
    if (const int total = errores + avisos + notas; total > 0)
        Avisar(QStringLiteral("%1 (%2, %3, %4) in %5 of %6")
                   .arg(Cuenta(total, "problem"), Cuenta(errores, "error"), Cuenta(avisos, "warning"),
                        Cuenta(notas, "note"))
                   .arg(con_problemas)
                   .arg(Cuenta(revisadas, "skin")));
    return no_abre ? NO_ABRE : problemas ? PROBLEMAS : OK;
}

}  // namespace zarvel::render
