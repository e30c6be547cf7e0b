#include "pagina_de_galeria.h"

#include "Trabajo_con_paths.h"
#include "diferencia.h"
#include "disposicion.h"
#include "nombres_de_bytes.h"
#include "salidas/json.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>
#include <QUrl>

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
        // Trace for "a{{x}}b": abre is 1, cierra is 4, the name is "x", and desde moves on to 6,
        // past the closing braces. The search resumes in plantilla and not in r, which is why
        // inserted text is not scanned again.
        const qsizetype abre = plantilla.indexOf(QLatin1String("{{"), desde);
        const qsizetype cierra = abre < 0 ? -1 : plantilla.indexOf(QLatin1String("}}"), abre + 2);
        // Covers both no further "{{" and one that is never closed; the text from desde on is then
        // copied as it stands after the loop.
        if (cierra < 0)
            break;
        // The name is taken exactly as written between the braces: "{{ x }}" looks up " x ",
        // spaces included.
        const QString nombre = plantilla.mid(abre + 2, cierra - abre - 2);
        const auto valor = valores.constFind(nombre);
        r += QStringView(plantilla).mid(desde, abre - desde);
        r += valor != valores.constEnd() ? *valor : QStringView(plantilla).mid(abre, cierra + 2 - abre).toString();
        desde = cierra + 2;
    }
    r += QStringView(plantilla).mid(desde);
    return r;
}

// Qt escapes <, >, & and the double quote but not the single quote, so attributes built from this
// text must be delimited by double quotes.
QString Html(const QString &texto) { return texto.toHtmlEscaped(); }

QLatin1String Plural(qsizetype n) { return QLatin1String(n == 1 ? "" : "s"); }

// Errors red and warnings amber, each with its count; a clean card says so.
QString Insignias(const Ficha &f)
{
    if (!f.abierta)
        return {};
    if (f.cuentas.errores == 0 && f.cuentas.avisos == 0)
        return QStringLiteral("<p class=\"limpia\">No errors or warnings</p>\n");
    QString h = QStringLiteral("<p class=\"insignias\">");
    if (f.cuentas.errores)
        h += QStringLiteral("<span class=\"insignia errores\">%1 error%2</span> ").arg(f.cuentas.errores).arg(Plural(f.cuentas.errores));
    if (f.cuentas.avisos)
        h += QStringLiteral("<span class=\"insignia avisos\">%1 warning%2</span>").arg(f.cuentas.avisos).arg(Plural(f.cuentas.avisos));
    return h.trimmed() + QStringLiteral("</p>\n");
}

// A resource of the core, never a file on disk.
QString Leer_recurso(const QString &ruta) { return QString::fromUtf8(QResource(ruta).uncompressedData()); }

// The templates, read once from the core's resources.
const QString &Plantilla_de_pagina()
{
    // A function-local static is initialised once, even if several threads arrive together, so the
    // reference returned stays valid for later calls.
    static const QString p = Leer_recurso(QStringLiteral(":/zarvel/galeria/pagina.html"));
    return p;
}
const QString &Plantilla_de_ficha()
{
    static const QString p = Leer_recurso(QStringLiteral(":/zarvel/galeria/ficha.html"));
    return p;
}

// The first three problems in sight, the rest behind "N more".
QString Problemas_de_ficha(const Ficha &f, const QString &nombre)
{
    // A problem the skin silences is in gallery.json only, as --check --json keeps it.
    QStringList lineas;
    for (const Problema &p : f.problemas)
        if (!p.silenciado())
            lineas << QStringLiteral("<li>%1</li>\n").arg(Html(Linea_de_revision(nombre, p)));
    if (f.no_listados > 0)
        lineas << QStringLiteral("<li>%1</li>\n").arg(Html(Linea_de_revision(nombre, Problema_de_no_listados(f.no_listados))));
    if (lineas.isEmpty())
        return {};
    constexpr int A_LA_VISTA = 3;
    QString h = QStringLiteral("<ol class=\"problemas\">\n") + lineas.mid(0, A_LA_VISTA).join(QString())
        + QStringLiteral("</ol>\n");
    if (lineas.size() > A_LA_VISTA)
        h += QStringLiteral("<details><summary>%1 more</summary>\n<ol class=\"problemas\" start=\"%2\">\n")
                 .arg(lineas.size() - A_LA_VISTA)
                 .arg(A_LA_VISTA + 1)
            + lineas.mid(A_LA_VISTA).join(QString()) + QStringLiteral("</ol></details>\n");
    return h;
}

// A removed card kept only its screen.
bool Con_hoja(const Ficha &f, const Ajustes_de_galeria &a)
{
    // Used for both the page's link and the manifest's "sheet" key, so a change to the condition
    // reaches both.
    return f.abierta && a.hojas && f.cambio != Marca_de_cambio::quitada;
}

// The pictures a card may have beside its name: its screen, its contact
// sheet, the picture of its difference; and whether it has each.
struct Imagen_de_ficha {
    const char *sufijo;
    bool (*hay)(const Ficha &f, const Ajustes_de_galeria &a);
};
constexpr Imagen_de_ficha PANTALLA{"", [](const Ficha &f, const Ajustes_de_galeria &) { return f.abierta; }};
constexpr Imagen_de_ficha HOJA{"-sheet", Con_hoja};
constexpr Imagen_de_ficha DIFERENCIA{"-diff", [](const Ficha &f, const Ajustes_de_galeria &) { return f.con_diferencia; }};

// Where a card's name leads: the skin as published under --link-base, else
// its screen PNG.
QString Enlace_de_ficha(const Ficha &f, const QString &fichero, const Ajustes_de_galeria &a)
{
    if (!a.enlace_base.isEmpty()) {
        // The path's own bytes, percent-encoded: a name that is not UTF-8 is
        // published under them. A package's path is the start of the skin's.
        QByteArray bytes = Bytes_de_ruta(f.relativa);
        if (!f.publicada.isEmpty() && f.publicada != f.relativa)
            bytes.chop(f.relativa.mid(f.publicada.size()).toUtf8().size());
        return a.enlace_base + QString::fromLatin1(bytes.toPercentEncoding("/"));
    }
    return f.abierta ? QStringLiteral("skins/%1.png").arg(fichero) : QString();
}

// The taskbar and the menu bar enlarged (twice size at most), cut from the
// screen PNG by CSS (no file of their own), then the whole screen.
QString Imagenes_de_ficha(const Ficha &f, const QString &fichero, const QString &nombre, const Ajustes_de_galeria &a)
{
    if (!f.abierta)
        return QStringLiteral("<div class=\"sin-imagen\">cannot open: %1</div>\n").arg(Html(f.motivo));
    const QString png = QStringLiteral("skins/%1.png").arg(fichero);
    const QString tira = QStringLiteral("<div class=\"tira %1\"><img src=\"%2\" width=\"480\" height=\"640\" "
                                        "loading=\"lazy\" alt=\"\"></div>\n");
    return QStringLiteral("<div class=\"tiras\" role=\"img\" aria-label=\"Taskbar and menu bar of %1, "
                          "enlarged\">\n")
               .arg(Html(nombre))
        + tira.arg(QStringLiteral("barra"), png) + tira.arg(QStringLiteral("menu"), png)
        + QStringLiteral("</div>\n<a class=\"ampliar\" href=\"%1\"><img class=\"pantalla\" src=\"%1\" width=\"%2\" "
                         "height=\"%3\" loading=\"lazy\" alt=\"Screen of %4\"></a>\n")
              .arg(png)
              .arg(240 * a.escala)
              .arg(320 * a.escala)
              .arg(Html(nombre));
}

// A changed card's review: A and B at life size under the names the
// difference gives them, cut by CSS from its picture's first two panels
// (OLD may be this very folder: no old file is left to link), the way to
// compare them (side by side; with script, blink or a slider), and the
// picture of the difference itself.
QString Revision_de_ficha(const Ficha &f, const QString &fichero, const QString &nombre, const Ajustes_de_galeria &a)
{
    const int s = a.escala, ancho = 240 * s, alto = 320 * s;
    const QString png = QStringLiteral("skins/%1-diff.png").arg(fichero);
    const auto panel = [&](int i, const QString &clase, const QString &rotulo) {
        return QStringLiteral("<div class=\"panel %1\" role=\"img\" aria-label=\"%2\" style=\"width: %3px; height: "
                              "%4px; background-image: url('%5'); background-size: %6px %7px; background-position: "
                              "-%8px -%9px\"></div>")
            // In one pass: a path holding "%3" is never read for placeholders.
            .arg(clase, Html(rotulo), QString::number(ancho), QString::number(alto), png, QString::number(3 * ancho),
                 QString::number(alto + FILA_DE_NOMBRES * s), QString::number(i * ancho),
                 QString::number(FILA_DE_NOMBRES * s));
    };
    const QString rotulo_a = QStringLiteral("A: ") + f.relativa, rotulo_b = QStringLiteral("B: ") + f.relativa;
    const QString a_b = panel(0, QStringLiteral("a"), rotulo_a + QStringLiteral(", the baseline")) +
                        panel(1, QStringLiteral("b"), rotulo_b + QStringLiteral(", this run"));
    return QStringLiteral(
               "<div class=\"revision\">\n"
               "<div class=\"modos\" role=\"group\" aria-label=\"Compare A and B of %1\" hidden>"
               "<button type=\"button\" data-modo=\"lados\" aria-pressed=\"true\">Side by side</button>"
               "<button type=\"button\" data-modo=\"parpadeo\" aria-pressed=\"false\">Blink</button>"
               "<button type=\"button\" data-modo=\"cortina\" aria-pressed=\"false\">Slider</button></div>\n"
               "<div class=\"lados\">"
               "<figure>%2<figcaption>%3 <span class=\"de-cual\">(baseline)</span></figcaption></figure>"
               "<figure>%4<figcaption>%5 <span class=\"de-cual\">(this run)</span></figcaption></figure></div>\n"
               "<div class=\"parpadeo\" hidden><div class=\"pila\">%6</div><p class=\"rotulo\">A</p>"
               "<button type=\"button\" class=\"parar\" aria-pressed=\"false\">Stop</button></div>\n"
               "<div class=\"cortina\" hidden><div class=\"pila\">%6</div><label class=\"control\">B over A "
               "<input type=\"range\" min=\"0\" max=\"100\" value=\"50\"></label></div>\n"
               "<p><a href=\"%7\"><img class=\"diferencia\" src=\"%7\" width=\"%8\" height=\"%9\" loading=\"lazy\" "
               "alt=\"%1 before, after and what changed\"></a></p>\n</div>\n")
        .arg(Html(nombre), panel(0, QStringLiteral("a"), rotulo_a + QStringLiteral(", the baseline")), Html(rotulo_a),
             panel(1, QStringLiteral("b"), rotulo_b + QStringLiteral(", this run")), Html(rotulo_b), a_b, png,
             QString::number(3 * ancho), QString::number(alto + FILA_DE_NOMBRES * s));
}

// Against a baseline: the card's mark, and for a changed card its review
// and its change lines.
QString Cambio_de_ficha(const Ficha &f, const QString &fichero, const QString &nombre, const Ajustes_de_galeria &a)
{
    if (f.cambio == Marca_de_cambio::ninguna)
        return {};
    const QString marca = Nombre_de_marca(f.cambio);
    QString h = QStringLiteral("<p class=\"cambio %1\">%1</p>\n").arg(marca);
    if (f.con_diferencia)
        h += Revision_de_ficha(f, fichero, nombre, a);
    if (!f.cambios.isEmpty()) {
        h += QStringLiteral("<ul class=\"cambios\">\n");
        for (const QString &l : f.cambios)
            h += QStringLiteral("<li>%1</li>\n").arg(Html(l));
        h += QStringLiteral("</ul>\n");
    }
    return h;
}

bool Hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::optional<QString> Base_de_enlace(const QString &dada, QString *motivo)
{
    // Read as a browser reads an href: spaces and controls around it
    // dropped, tabs and line ends inside it too, so "java\tscript:" is
    // the scheme it looks like to the browser.
    QString vista;
    for (QChar c : dada.trimmed())
        if (c != u'\t' && c != u'\n' && c != u'\r')
            vista += c;
    // A scheme: a letter, then letters, digits, "+", "-" or ".", up to a
    // ":" that comes before any "/", "?" or "#".
    qsizetype i = 0;
    while (i < vista.size() && vista[i].unicode() < 128
           && (vista[i].isLetterOrNumber() || vista[i] == u'+' || vista[i] == u'-' || vista[i] == u'.'))
        ++i;
    if (i > 0 && i < vista.size() && vista[i] == u':' && vista[0].isLetter()) {
        const QString esquema = vista.left(i).toLower();
        if (esquema != QLatin1String("http") && esquema != QLatin1String("https")) {
            if (motivo)
                *motivo = QStringLiteral("--link-base must be an http:, https: or relative URL, not \"%1\"").arg(dada);
            return std::nullopt;
        }
    }
    // What a URL may hold as it is stays; the rest (spaces, controls,
    // quotes, non-ASCII as UTF-8) is percent-encoded.
    const QByteArray bytes = dada.toUtf8();
    QString base;
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        const bool escape = b == '%' && k + 2 < bytes.size() && Hex(bytes[k + 1]) && Hex(bytes[k + 2]);
        if (escape || (b != '%' && b > 0x20 && b < 0x7f && !QByteArrayView("\"<>\\^`{|}").contains(char(b))))
            base += QLatin1Char(char(b));
        else
            base += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

QByteArray Html_de_ficha(const Ficha &f, int indice, const QString &fichero, const Ajustes_de_galeria &a)
{
    const QString nombre = Fichero_de_path(f.skin, true);
    const QString enlace = Enlace_de_ficha(f, fichero, a);
    const int problemas = Contar(f.problemas).total();
    return Rellenar_plantilla(
        Plantilla_de_ficha(),
        {
            {QStringLiteral("class"), QLatin1String(f.cuentas.errores ? " con-errores" : "")
                                          + QLatin1String(f.con_diferencia ? " con-revision" : "")},
            {QStringLiteral("id"), Id_de_ficha(f)},
            {QStringLiteral("index"), QString::number(indice)},
            {QStringLiteral("change"), Nombre_de_marca(f.cambio)},
            {QStringLiteral("changes"), Cambio_de_ficha(f, fichero, nombre, a)},
            {QStringLiteral("opened"), f.abierta ? QStringLiteral("true") : QStringLiteral("false")},
            {QStringLiteral("errors"), QString::number(f.cuentas.errores)},
            {QStringLiteral("warnings"), QString::number(f.cuentas.avisos)},
            {QStringLiteral("count"), QString::number(problemas)},
            {QStringLiteral("title"), enlace.isEmpty()
                                          ? Html(nombre)
                                          : QStringLiteral("<a href=\"%1\">%2</a>").arg(Html(enlace), Html(nombre))},
            {QStringLiteral("picture"), Imagenes_de_ficha(f, fichero, nombre, a)},
            {QStringLiteral("name"), Html(nombre)},
            {QStringLiteral("path"), Html(f.relativa)},
            {QStringLiteral("badges"), Insignias(f)},
            {QStringLiteral("problems"), Problemas_de_ficha(f, nombre)},
            {QStringLiteral("sheet"),
             Con_hoja(f, a)
                 ? QStringLiteral("<p><a href=\"skins/%1-sheet.png\">contact sheet</a></p>\n").arg(fichero)
                 : QString()},
        })
        .toUtf8();
}

QString Nombre_limpio(const QString &skin)
{
    QString nombre = Fichero_de_path(skin, false);
    // isLetterOrNumber() also accepts letters such as "é", hence the limit at 128. Each unit is
    // replaced by itself, so "my skin (1)" gives "my_skin__1_", and different names can end up
    // equal.
    for (QChar &ch : nombre)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != u'-' && ch != u'_' && ch != u'.')
            ch = u'_';
    return nombre.isEmpty() ? QStringLiteral("skin") : nombre;
}

QString Id_de_skin(const QString &skin, const QString &relativa)
{
    const QByteArray huella = QCryptographicHash::hash(relativa.toUtf8(), QCryptographicHash::Sha1).toHex();
    return Nombre_limpio(skin).left(64) + QLatin1Char('-') + QString::fromLatin1(huella.left(8));
}

QString Id_de_ficha(const Ficha &f) { return Id_de_skin(f.skin, f.relativa); }

// The page: a grid of cards that reflows with the window, its search,
// filters and sorts a small inline script (without it every card shows).
// The template is cut at its cards, so the summary, known only at the end, is
// filled in without the cards ever being held as one text.
QString Nombre_de_pagina(int numero)
{
    return numero <= 1 ? QStringLiteral("index.html") : QStringLiteral("page-%1.html").arg(numero);
}

int Paginas_de(qsizetype fichas, const Ajustes_de_galeria &a)
{
    const qsizetype n = std::max(1, a.por_pagina);
    return int(std::max<qsizetype>(1, (fichas + n - 1) / n));
}

namespace {
// Links to every page, this one marked: plain links, so the pages are
// walked without script.
QString Enlaces_de_paginas(int pagina, int paginas, const QString &nombre)
{
    if (paginas <= 1)
        return {};
    QString h = QStringLiteral("<nav class=\"paginas\" aria-label=\"%1\"><ol>").arg(nombre);
    for (int k = 1; k <= paginas; ++k)
        h += k == pagina ? QStringLiteral("<li><a href=\"%1\" aria-current=\"page\">%2</a></li>").arg(Nombre_de_pagina(k)).arg(k)
                         : QStringLiteral("<li><a href=\"%1\">%2</a></li>").arg(Nombre_de_pagina(k)).arg(k);
    return h + QStringLiteral("</ol></nav>\n");
}

}  // namespace

QString Plegado(const QString &texto)
{
    QString r;
    const QString d = texto.normalized(QString::NormalizationForm_D);
    r.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toLower();
}

std::pair<QByteArray, QByteArray> Indice_alrededor()
{
    // One array a card: id, name, path, folded name and path, page, opened,
    // errors, warnings, problems, change, file name (empty when the id).
    return {"window.ZARVEL_INDICE = [\n", "\n];\n"};
}

QByteArray Indice_de_ficha(const Ficha &f, const QString &nombre, int pagina)
{
    const QString id = Id_de_ficha(f), visible = Fichero_de_path(f.skin, true);
    return QJsonDocument(QJsonArray{id, visible, f.relativa, Plegado(visible + QLatin1Char('\n') + f.relativa), pagina,
                                    f.abierta ? 1 : 0, f.cuentas.errores, f.cuentas.avisos, Contar(f.problemas).total(),
                                    Nombre_de_marca(f.cambio), nombre == id ? QString() : nombre})
        .toJson(QJsonDocument::Compact);
}

std::pair<QByteArray, QByteArray> Html_de_galeria_alrededor(qsizetype fichas, const Ajustes_de_galeria &a,
                                                            const Resumen_de_galeria &resumen, int pagina)
{
    const int ancho = 240 * a.escala;
    const int paginas = Paginas_de(fichas, a);
    const QHash<QString, QString> valores{
        {QStringLiteral("count"), QString::number(fichas)},
        {QStringLiteral("title_page"),
         paginas > 1 ? QStringLiteral(", page %1 of %2").arg(pagina).arg(paginas) : QString()},
        {QStringLiteral("page"), QString::number(pagina)},
        {QStringLiteral("pages"), Enlaces_de_paginas(pagina, paginas, QStringLiteral("Pages"))},
        {QStringLiteral("pages_end"), Enlaces_de_paginas(pagina, paginas, QStringLiteral("Pages, again"))},
        {QStringLiteral("index_script"), QString::fromLatin1(INDICE_DE_BUSQUEDA)},
        {QStringLiteral("card_width"), QString::number(std::max(ancho, 240) + 24)},
        {QStringLiteral("rendering"), a.escala > 1 ? QStringLiteral("pixelated") : QStringLiteral("auto")},
        {QStringLiteral("width"), QString::number(ancho)},
        {QStringLiteral("height"), QString::number(320 * a.escala)},
        {QStringLiteral("grid_width"), QString::number(std::max(300, ancho + 26))},
        {QStringLiteral("summary"), Html(resumen.texto())},
        {QStringLiteral("at"), Html(a.ahora.toString(Qt::ISODate))},
        {QStringLiteral("change_filters"),
         resumen.con_base ? QStringLiteral("<option value=\"changed\">changed</option><option "
                                           "value=\"new\">new</option><option value=\"removed\">removed"
                                           "</option><option value=\"same\">same</option>")
                          : QString()},
        // A review opens on what it is for: the first of its marks that has cards.
        {QStringLiteral("default_filter"), resumen.cambiadas ? QStringLiteral("changed")
                                           : resumen.nuevas  ? QStringLiteral("new")
                                           : resumen.quitadas ? QStringLiteral("removed")
                                                              : QStringLiteral("all")},
    };
    const QString &p = Plantilla_de_pagina();
    const QLatin1String hueco("{{cards}}");
    const qsizetype en = p.indexOf(hueco);
    return {Rellenar_plantilla(p.left(en), valores).toUtf8(),
            Rellenar_plantilla(p.mid(en + hueco.size()), valores).toUtf8()};
}

namespace {

// What a card's fields are written from.
struct Para_la_ficha {
    const Ficha &f;
    int indice;
    const QString &nombre;
    const Ajustes_de_galeria &a;
    QJsonValue Fichero(const Imagen_de_ficha &i) const
    {
        return i.hay(f, a) ? QJsonValue(QStringLiteral("skins/%1%2.png").arg(nombre, QLatin1String(i.sufijo)))
                           : QJsonValue(QJsonValue::Null);
    }
};

QJsonValue O_nulo(bool hay, const QJsonValue &v) { return hay ? v : QJsonValue(QJsonValue::Null); }

// A card of gallery.json, one row a field: its name, how it is written,
// and how a card is read back from it (none for what is made again: a
// removed card gets its own place, files and link).
struct Campo_de_ficha {
    const char *nombre;
    QJsonValue (*escribir)(const Para_la_ficha &);
    void (*leer)(Ficha &f, const QJsonValue &v);
};

const std::vector<Campo_de_ficha> &Campos_de_ficha()
{
    using P = const Para_la_ficha &;
    static const std::vector<Campo_de_ficha> campos{
        {"index", [](P p) { return QJsonValue(p.indice); }, nullptr},
        {"id", [](P p) { return QJsonValue(Id_de_ficha(p.f)); }, nullptr},
        {"skin", [](P p) { return QJsonValue(p.f.relativa); },
         [](Ficha &f, const QJsonValue &v) { f.skin = f.relativa = v.toString(); }},
        {"source", [](P p) { return QJsonValue(p.f.fuente); }, [](Ficha &f, const QJsonValue &v) { f.fuente = v.toString(); }},
        {"link",
         [](P p) {
             const QString enlace = Enlace_de_ficha(p.f, p.nombre, p.a);
             return O_nulo(!enlace.isEmpty(), enlace);
         },
         nullptr},
        {"opened", [](P p) { return QJsonValue(p.f.abierta); }, [](Ficha &f, const QJsonValue &v) { f.abierta = v.toBool(); }},
        {"reason", [](P p) { return O_nulo(!p.f.abierta, p.f.motivo); },
         [](Ficha &f, const QJsonValue &v) { f.motivo = v.toString(); }},
        {"caption", [](P p) { return O_nulo(p.f.abierta, p.f.caption); },
         [](Ficha &f, const QJsonValue &v) { f.caption = v.toString(); }},
        {"png", [](P p) { return p.Fichero(PANTALLA); }, nullptr},
        {"sheet", [](P p) { return p.Fichero(HOJA); }, nullptr},
        {"change",
         [](P p) { return O_nulo(p.f.cambio != Marca_de_cambio::ninguna, Nombre_de_marca(p.f.cambio)); }, nullptr},
        {"changes", [](P p) { return QJsonValue(QJsonArray::fromStringList(p.f.cambios)); }, nullptr},
        {"diff", [](P p) { return p.Fichero(DIFERENCIA); }, nullptr},
        // Spliced in as it comes written (Json_de_ficha); read back indented as it stands.
        {"layout", [](P) { return QJsonValue(QJsonValue::Null); },
         [](Ficha &f, const QJsonValue &v) {
             if (const QJsonObject d = v.toObject(); !d.isEmpty())
                 f.disposicion = Json_indentado(d, 12);
         }},
        {"keys", [](P p) { return O_nulo(p.f.abierta, p.f.claves); },
         [](Ficha &f, const QJsonValue &v) { f.claves = v.toObject(); }},
        {"errors", [](P p) { return QJsonValue(p.f.cuentas.errores); },
         [](Ficha &f, const QJsonValue &v) { f.cuentas.errores = v.toInt(); }},
        {"warnings", [](P p) { return QJsonValue(p.f.cuentas.avisos); },
         [](Ficha &f, const QJsonValue &v) { f.cuentas.avisos = v.toInt(); }},
        {"notes", [](P p) { return QJsonValue(p.f.cuentas.notas); },
         [](Ficha &f, const QJsonValue &v) { f.cuentas.notas = v.toInt(); }},
        {"problems", [](P p) { return QJsonValue(Problemas_en_json(p.f.problemas)); }, nullptr},
        {"not_shown", [](P p) { return QJsonValue(qint64(p.f.no_listados)); }, nullptr},
    };
    return campos;
}

}  // namespace

QByteArray Json_de_ficha(const Ficha &f, int indice, const QString &nombre, const Ajustes_de_galeria &a)
{
    const Para_la_ficha para{f, indice, nombre, a};
    QJsonObject j;
    for (const Campo_de_ficha &c : Campos_de_ficha())
        j.insert(QLatin1String(c.nombre), c.escribir(para));
    // As an element of the manifest's "skins": two levels in. The layout,
    // the card's largest part, comes written as it stands there
    // (Disposicion_indentada) and goes in its place among the keys
    // (benchmark galeria_vs_suelo).
    QByteArray r = Json_indentado(j, 8);
    if (!f.disposicion.isEmpty()) {
        const QByteArray nulo = "\n            \"layout\": null,\n";
        r.replace(r.indexOf(nulo), nulo.size(), "\n            \"layout\": " + f.disposicion + ",\n");
    }
    return "        " + r;
}

QStringList Imagenes_de_ficha(const Ficha &f, const QString &nombre, const Ajustes_de_galeria &a)
{
    QStringList r;
    for (const Imagen_de_ficha &i : {PANTALLA, HOJA, DIFERENCIA})
        if (i.hay(f, a))
            r << nombre + QLatin1String(i.sufijo) + QStringLiteral(".png");
    return r;
}

Ficha Ficha_de_json(const QJsonObject &j)
{
    Ficha f;
    for (const Campo_de_ficha &c : Campos_de_ficha())
        if (c.leer)
            c.leer(f, j.value(QLatin1String(c.nombre)));
    return f;
}

namespace {
// Where the cards go: the one element of "skins", alone on its line, where
// no key's line can look like it.
constexpr char HUECO[] = "zarvel-cards-go-here";
}

std::pair<QByteArray, QByteArray> Json_de_galeria_alrededor(const Ajustes_de_galeria &a,
                                                            const Resumen_de_galeria &r)
{
    const QJsonObject j{
        {QStringLiteral("generator"), QStringLiteral("zarvel-render " ZARVEL_VERSION)},
        {QStringLiteral("at"), a.ahora.toString(Qt::ISODate)},
        {QStringLiteral("scale"), a.escala},
        {QStringLiteral("width"), 240 * a.escala},
        {QStringLiteral("height"), 320 * a.escala},
        {QStringLiteral("options"), a.opciones_de_dibujo},
        {QStringLiteral("baseline"), r.con_base},
        {QStringLiteral("skins"), QJsonArray{QLatin1String(HUECO)}},
        {QStringLiteral("summary"),
         QJsonObject{{QStringLiteral("skins"), r.skins},
                     {QStringLiteral("with_errors"), r.con_errores},
                     {QStringLiteral("with_warnings"), r.con_avisos},
                     {QStringLiteral("not_opened"), r.sin_abrir},
                     // Unknown without a baseline, not none.
                     {QStringLiteral("same"), r.con_base ? QJsonValue(r.iguales) : QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("changed"), r.con_base ? QJsonValue(r.cambiadas) : QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("new"), r.con_base ? QJsonValue(r.nuevas) : QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("removed"), r.con_base ? QJsonValue(r.quitadas) : QJsonValue(QJsonValue::Null)}}},
    };
    const QByteArray todo = QJsonDocument(j).toJson(QJsonDocument::Indented);
    // Qt indents by 4 spaces a level, so an element of "skins" sits at 8. Being the only element,
    // it has no comma after it.
    const QByteArray hueco = QByteArray("        \"") + HUECO + "\"\n";
    const qsizetype en = todo.indexOf(hueco);
    // The placeholder's whole line goes, its line break included: the head ends just after the
    // line that opens the array, and the tail begins with the line that closes it.
    return {todo.left(en), todo.mid(en + hueco.size())};
}

}  // namespace zarvel
