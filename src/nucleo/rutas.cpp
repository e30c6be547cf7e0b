#include "rutas.h"
#include "acceso.h"

#include <QStringList>
#include <QStringTokenizer>
#include <climits>

namespace zarvel {

namespace {

// Matches each component of a relative path in its folder, starting from base:
// the exact name when the folder has it, else the first name equal to it
// without regard to case. Empty when a component matches nothing, names
// something that is not a folder, or the path grows past what the system can
// open; so a value of many thousands of ".." costs time in proportion to its
// length, never to its square.
QString Resolver_desde(const QString &base, const QString &relativa, Origen_de_ficheros &origen,
                       bool *como_escrita = nullptr)
{
    if (como_escrita)
        *como_escrita = true;
    QString actual = base;
    for (const QStringView trozo : QStringTokenizer(relativa, u'/', Qt::SkipEmptyParts)) {
        QString hallada;
        if (trozo == u"." || trozo == u"..") {
            hallada = trozo.toString();  // the system resolves these; nothing to match
        } else {
            const Listado &l = origen.Listar(actual.isEmpty() ? QStringLiteral(".") : actual);
            if (!l.abierta)
                return QString();
            const QString parte = trozo.toString();
            if (l.nombres.contains(parte)) {
                hallada = parte;
            } else {
                hallada = l.sin_mayusculas.value(parte.toCaseFolded());
                if (hallada.isEmpty())
                    return QString();
                if (como_escrita)
                    *como_escrita = false;
            }
        }
        if (!actual.isEmpty() && !actual.endsWith(QLatin1Char('/')))
            actual += QLatin1Char('/');
        actual += hallada;
        if (actual.size() > PATH_MAX)
            return QString();
    }
    return actual;
}

}  // namespace

namespace {
QString Resolver_mayusculas(const QString &ruta, Origen_de_ficheros *origen)
{
    if (ruta.isEmpty() || Existe(ruta))
        return ruta;
    Origen_de_ficheros disco;
    const bool absoluta = ruta.startsWith(QLatin1Char('/'));
    const QString r = Resolver_desde(absoluta ? QStringLiteral("/") : QString(), absoluta ? ruta.mid(1) : ruta,
                                     origen ? *origen : disco);
    return r.isEmpty() ? ruta : r;
}
}  // namespace

QString Resolver_ruta(const QString &carpeta, const QString &valor, Origen_de_ficheros *origen)
{
    QString v = valor;
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString completa = carpeta + QLatin1Char('/') + v;
    // The skin's folder is nearly always there as written: match only the
    // value's parts, in the listings this read has already made, which asks
    // the system nothing, where a stat first fails for every name written in
    // another case (benchmark refresco_vs_decodificar).
    Origen_de_ficheros disco;
    Origen_de_ficheros &o = origen ? *origen : disco;
    const bool listada = !carpeta.isEmpty() && o.Listar(carpeta).abierta;
    if (listada) {
        bool como_escrita = false;
        const QString r = Resolver_desde(carpeta, v, o, &como_escrita);
        if (!r.isEmpty())
            return como_escrita ? completa : r;  // as written, the value keeps its own spelling
    }
    // Where the source alone answers (inside a package), its listings are
    // all there is: the disk has no say.
    if (o.Abarca(carpeta))
        return completa;
    // Longer than the system opens: no stat of it or of its parts can find
    // it, and asking costs copies of a path that size (resolver_puntos_100k_vs_10k).
    if (completa.size() > PATH_MAX)
        return completa;
    // A folder that can be entered but not listed, say.
    if (Existe(completa))
        return completa;
    return listada ? completa : Resolver_mayusculas(completa, &o);
}

}  // namespace zarvel
