#include "pagina_de_galeria.h"

#include "Trabajo_con_paths.h"
#include "disposicion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>

namespace zarvel {

namespace {

// Each {{name}} of plantilla replaced by its value, in one pass: a value is
// never read for placeholders, whatever it holds. An unknown name stays as written.
QString Rellenar_plantilla(const QString &plantilla, const QHash<QString, QString> &valores)
{
    QString r;
    r.reserve(plantilla.size());
    qsizetype desde = 0;
    for (;;) {
        const qsizetype abre = plantilla.indexOf(QLatin1String("{{"), desde);
        const qsizetype cierra = abre < 0 ? -1 : plantilla.indexOf(QLatin1String("}}"), abre + 2);
        if (cierra < 0)
            break;
        const QString nombre = plantilla.mid(abre + 2, cierra - abre - 2);
        const auto valor = valores.constFind(nombre);
        r += QStringView(plantilla).mid(desde, abre - desde);
        r += valor != valores.constEnd() ? *valor : QStringView(plantilla).mid(abre, cierra + 2 - abre).toString();
        desde = cierra + 2;
    }
    r += QStringView(plantilla).mid(desde);
    return r;
}

QString Html(const QString &texto) { return texto.toHtmlEscaped(); }

QLatin1String Plural(qsizetype n) { return QLatin1String(n == 1 ? "" : "s"); }

QString Cuentas(const Ficha &f)
{
    return QStringLiteral("%1 error%2, %3 warning%4")
        .arg(f.errores)
        .arg(Plural(f.errores))
        .arg(f.avisos)
        .arg(Plural(f.avisos));
}

// A resource of the core, never a file on disk.
QString Leer_recurso(const QString &ruta) { return QString::fromUtf8(QResource(ruta).uncompressedData()); }

// The templates, read once from the core's resources.
const QString &Plantilla_de_pagina()
{
    static const QString p = Leer_recurso(QStringLiteral(":/zarvel/galeria/pagina.html"));
    return p;
}
const QString &Plantilla_de_ficha()
{
    static const QString p = Leer_recurso(QStringLiteral(":/zarvel/galeria/ficha.html"));
    return p;
}

QString Problemas_de_ficha(const Ficha &f, const QString &nombre)
{
    // A problem the skin silences is in gallery.json only, as --check --json keeps it.
    const int n = Contar(f.problemas).total();
    if (n == 0)
        return {};
    QString h = QStringLiteral("<details><summary>%1 problem%2</summary>\n<ol>\n").arg(n).arg(Plural(n));
    for (const Problema &p : f.problemas)
        if (!p.silenciado())
            h += QStringLiteral("<li>%1</li>\n").arg(Html(Linea_de_revision(nombre, p)));
    return h + QStringLiteral("</ol></details>\n");
}

QString Html_de_ficha(const Ficha &f, const QString &fichero, const Ajustes_de_galeria &a)
{
    const QString nombre = Fichero_de_path(f.skin, true);
    const QString imagen = f.abierta
        ? QStringLiteral("<img src=\"skins/%1.png\" width=\"%2\" height=\"%3\" loading=\"lazy\" alt=\"%4\">\n")
              .arg(fichero)
              .arg(240 * a.escala)
              .arg(320 * a.escala)
              .arg(Html(nombre))
        : QStringLiteral("<div class=\"sin-imagen\">cannot open: %1</div>\n").arg(Html(f.motivo));
    return Rellenar_plantilla(
        Plantilla_de_ficha(),
        {
            {QStringLiteral("class"), f.errores ? QStringLiteral(" con-errores") : QString()},
            {QStringLiteral("picture"), imagen},
            {QStringLiteral("name"), Html(nombre)},
            {QStringLiteral("caption"),
             f.abierta ? QStringLiteral("<p class=\"caption\">%1</p>\n").arg(Html(f.caption)) : QString()},
            {QStringLiteral("path"), Html(f.skin)},
            {QStringLiteral("counts"),
             f.abierta ? QStringLiteral("<p class=\"cuentas\">%1</p>\n").arg(Cuentas(f)) : QString()},
            {QStringLiteral("problems"), Problemas_de_ficha(f, nombre)},
            {QStringLiteral("sheet"),
             f.abierta && a.hojas
                 ? QStringLiteral("<p><a href=\"skins/%1-sheet.png\">contact sheet</a></p>\n").arg(fichero)
                 : QString()},
        });
}

}  // namespace

// The page: a grid of cards that reflows with the window; no script.
QByteArray Html_de_galeria(const QVector<Ficha> &fichas, const QStringList &nombres, const Ajustes_de_galeria &a,
                           const Resumen_de_galeria &resumen)
{
    QString fichas_html;
    for (qsizetype i = 0; i < fichas.size(); ++i)
        fichas_html += Html_de_ficha(fichas[i], nombres[i], a);
    const int ancho = 240 * a.escala;
    return Rellenar_plantilla(
               Plantilla_de_pagina(),
               {
                   {QStringLiteral("count"), QString::number(fichas.size())},
                   {QStringLiteral("card_width"), QString::number(std::max(ancho, 240) + 24)},
                   {QStringLiteral("rendering"), a.escala > 1 ? QStringLiteral("pixelated") : QStringLiteral("auto")},
                   {QStringLiteral("width"), QString::number(ancho)},
                   {QStringLiteral("summary"), Html(resumen.texto())},
                   {QStringLiteral("at"), Html(a.ahora.toString(Qt::ISODate))},
                   {QStringLiteral("cards"), fichas_html},
               })
        .toUtf8();
}

QByteArray Json_de_galeria(const QVector<Ficha> &fichas, const QStringList &nombres, const Ajustes_de_galeria &a,
                           const Resumen_de_galeria &r)
{
    QJsonArray skins;
    for (qsizetype i = 0; i < fichas.size(); ++i) {
        const Ficha &f = fichas[i];
        const auto fichero = [&](const char *sufijo, bool hay) {
            return hay ? QJsonValue(QStringLiteral("skins/%1%2.png").arg(nombres[i], QLatin1String(sufijo)))
                       : QJsonValue(QJsonValue::Null);
        };
        skins.append(QJsonObject{
            {QStringLiteral("index"), int(i + 1)},
            {QStringLiteral("skin"), f.skin},
            {QStringLiteral("source"), f.fuente},
            {QStringLiteral("opened"), f.abierta},
            {QStringLiteral("reason"), f.abierta ? QJsonValue(QJsonValue::Null) : QJsonValue(f.motivo)},
            {QStringLiteral("caption"), f.abierta ? QJsonValue(f.caption) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("png"), fichero("", f.abierta)},
            {QStringLiteral("sheet"), fichero("-sheet", f.abierta && a.hojas)},
            {QStringLiteral("errors"), f.errores},
            {QStringLiteral("warnings"), f.avisos},
            {QStringLiteral("notes"), f.notas},
            {QStringLiteral("problems"), Problemas_en_json(f.problemas)},
        });
    }
    const QJsonObject j{
        {QStringLiteral("generator"), QStringLiteral("zarvel-render " ZARVEL_VERSION)},
        {QStringLiteral("at"), a.ahora.toString(Qt::ISODate)},
        {QStringLiteral("scale"), a.escala},
        {QStringLiteral("width"), 240 * a.escala},
        {QStringLiteral("height"), 320 * a.escala},
        {QStringLiteral("skins"), skins},
        {QStringLiteral("summary"),
         QJsonObject{{QStringLiteral("skins"), r.skins},
                     {QStringLiteral("with_errors"), r.con_errores},
                     {QStringLiteral("with_warnings"), r.con_avisos},
                     {QStringLiteral("not_opened"), r.sin_abrir}}},
    };
    return QJsonDocument(j).toJson(QJsonDocument::Indented);
}

}  // namespace zarvel
