#include "galeria.h"
#include "Trabajo_con_paths.h"
#include "disposicion.h"
#include "ficheros.h"
#include "hoja_de_contactos.h"
#include "lineas.h"
#include "presentacion/composicion.h"
#include "salida_png.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <numeric>

namespace zarvel {

namespace {

bool Es_skin(const QString &nombre) { return nombre.endsWith(QLatin1String(".skin"), Qt::CaseInsensitive); }

// Every skin of a package, when the file is one; a package with none, or
// one that cannot be read, is a card of its own that says why.
bool Anadir_paquete(const QString &archivo, QStringList &skins, Origenes_compartidos &compartidos)
{
    QStringList dentro;
    if (!compartidos.Es_paquete(archivo, dentro))
        return false;
    for (const QString &d : std::as_const(dentro))
        skins << archivo + QLatin1Char('/') + d;
    if (dentro.isEmpty())
        skins << archivo;
    return true;
}

// What one folder holds: its skins and packages' skins, and its folders.
struct Contenido {
    int error = 0;  // why it could not be listed (errno), else 0
    QStringList skins;
    QList<std::pair<QString, std::pair<quint64, quint64>>> carpetas;  // path, (device, inode)
};
Contenido Mirar(const QString &carpeta, Origenes_compartidos &compartidos)
{
    Contenido c;
    QList<QByteArray> crudos;
    if (!Listar_nombres(carpeta, crudos)) {
        c.error = errno;
        return c;
    }
    const QByteArray bytes_carpeta = Bytes_de_ruta(carpeta);
    for (const QByteArray &crudo : std::as_const(crudos)) {
        const QString ruta = Ruta_de_bytes(bytes_carpeta + '/' + crudo);
        const Estado_de_ruta de = Estado_de(ruta);
        if (de.carpeta)
            c.carpetas.append({ruta, {de.dispositivo, de.inodo}});
        else if (de.regular && Anadir_paquete(ruta, c.skins, compartidos))  // whatever its name: pack.skin may be a zip
            continue;
        else if (de.regular && Es_skin(ruta))
            c.skins << ruta;
    }
    return c;
}

// A folder and the folders under it, one level at a time, each level's
// folders looked into on hilos threads (every file is looked at, for
// packages). A folder reached again (a link to one above) is not searched
// twice. The root's errno when it cannot be listed, else 0.
int Buscar_en(const QString &raiz, QStringList &skins, int hilos, Origenes_compartidos &compartidos)
{
    const Contenido primero = Mirar(raiz, compartidos);
    if (primero.error)
        return primero.error;
    QThreadPool hilera;
    hilera.setMaxThreadCount(std::max(1, hilos));
    const Estado_de_ruta e = Estado_de(raiz);
    QSet<std::pair<quint64, quint64>> vistas{{e.dispositivo, e.inodo}};
    QList<Contenido> contenidos{primero};
    for (;;) {
        QStringList nivel;
        for (const Contenido &c : contenidos) {
            skins += c.skins;
            for (const auto &[ruta, identidad] : c.carpetas)
                if (!vistas.contains(identidad)) {
                    vistas.insert(identidad);
                    nivel << ruta;
                }
        }
        if (nivel.isEmpty())
            return 0;
        contenidos = QtConcurrent::blockingMapped(
            &hilera, nivel, [&compartidos](const QString &carpeta) { return Mirar(carpeta, compartidos); });
    }
}

// Byte order of the paths as the disk has them.
void Ordenar(QStringList &rutas)
{
    std::sort(rutas.begin(), rutas.end(),
              [](const QString &a, const QString &b) { return Bytes_de_ruta(a) < Bytes_de_ruta(b); });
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

// The page: a grid of cards that reflows with the window; no script.
QByteArray Html_de_galeria(const QVector<Ficha> &fichas, const QStringList &nombres, const Ajustes_de_galeria &a)
{
    const int ancho = 240 * a.escala, alto = 320 * a.escala;
    QString h;
    h += QStringLiteral(
             "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
             "<link rel=\"icon\" href=\"data:,\">\n"
             "<title>Zarvel skins: %1</title>\n<style>\n"
             ":root { color-scheme: light dark; font-family: system-ui, sans-serif; }\n"
             "body { margin: 1.5rem; background: Canvas; color: CanvasText; }\n"
             "h1 { font-size: 1.4rem; font-weight: 600; }\n"
             ".resumen { color: GrayText; margin-top: -0.5rem; }\n"
             ".fichas { display: grid; gap: 1.25rem; grid-template-columns: repeat(auto-fill, minmax(%2px, 1fr)); "
             "padding: 0; }\n"
             ".ficha { list-style: none; border: 1px solid color-mix(in srgb, CanvasText 15%, transparent); "
             "border-radius: 8px; padding: 0.75rem; overflow-wrap: anywhere; }\n"
             ".ficha img { display: block; margin: 0 auto 0.5rem; max-width: 100%; height: auto; "
             "image-rendering: %3; box-shadow: 0 1px 4px rgb(0 0 0 / 0.25); }\n"
             ".ficha h2 { font-size: 1rem; margin: 0.25rem 0; }\n"
             ".caption { font-size: 0.85rem; margin: 0.25rem 0; }\n"
             ".ruta { font-family: ui-monospace, monospace; font-size: 0.8rem; color: GrayText; margin: 0.25rem 0; }\n"
             ".cuentas { font-size: 0.9rem; margin: 0.25rem 0; }\n"
             ".con-errores .cuentas { color: #c62828; }\n"
             ".sin-imagen { display: flex; align-items: center; justify-content: center; text-align: center; "
             "aspect-ratio: 3 / 4; max-width: %4px; margin: 0 auto 0.5rem; padding: 1rem; box-sizing: border-box; "
             "border: 2px dashed #c62828; color: #c62828; }\n"
             "details li { font-family: ui-monospace, monospace; font-size: 0.8rem; }\n"
             "</style>\n</head>\n<body>\n<h1>Zarvel skins</h1>\n")
             .arg(fichas.size())
             .arg(std::max(ancho, 240) + 24)
             .arg(a.escala > 1 ? QStringLiteral("pixelated") : QStringLiteral("auto"))
             .arg(ancho);
    h += QStringLiteral("<p class=\"resumen\">%1, drawn at %2.</p>\n<ol class=\"fichas\">\n")
             .arg(Html(Resumir(fichas).texto()), Html(a.ahora.toString(Qt::ISODate)));
    for (qsizetype i = 0; i < fichas.size(); ++i) {
        const Ficha &f = fichas[i];
        const QString nombre = Fichero_de_path(f.skin, true);
        h += QStringLiteral("<li class=\"ficha%1\">\n").arg(f.errores ? QStringLiteral(" con-errores") : QString());
        if (f.abierta)
            h += QStringLiteral("<img src=\"skins/%1.png\" width=\"%2\" height=\"%3\" loading=\"lazy\" alt=\"%4\">\n")
                     .arg(nombres[i])
                     .arg(ancho)
                     .arg(alto)
                     .arg(Html(nombre));
        else
            h += QStringLiteral("<div class=\"sin-imagen\">cannot open: %1</div>\n").arg(Html(f.motivo));
        h += QStringLiteral("<h2>%1</h2>\n").arg(Html(nombre));
        if (f.abierta)
            h += QStringLiteral("<p class=\"caption\">%1</p>\n").arg(Html(f.caption));
        h += QStringLiteral("<p class=\"ruta\">%1</p>\n").arg(Html(f.skin));
        if (f.abierta)
            h += QStringLiteral("<p class=\"cuentas\">%1</p>\n").arg(Cuentas(f));
        if (!f.problemas.isEmpty()) {
            h += QStringLiteral("<details><summary>%1 problem%2</summary>\n<ol>\n")
                     .arg(f.problemas.size())
                     .arg(Plural(f.problemas.size()));
            for (const Problema &p : f.problemas)
                h += QStringLiteral("<li>%1</li>\n").arg(Html(Linea_de_revision(nombre, p)));
            h += QStringLiteral("</ol></details>\n");
        }
        if (f.abierta && a.hojas)
            h += QStringLiteral("<p><a href=\"skins/%1-sheet.png\">contact sheet</a></p>\n").arg(nombres[i]);
        h += QStringLiteral("</li>\n");
    }
    h += QStringLiteral("</ol>\n</body>\n</html>\n");
    return h.toUtf8();
}

QByteArray Json_de_galeria(const QVector<Ficha> &fichas, const QStringList &nombres, const Ajustes_de_galeria &a)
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
    const Resumen_de_galeria r = Resumir(fichas);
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

}  // namespace

QString Resumen_de_galeria::texto() const
{
    return QStringLiteral("%1 skins, %2 with errors, %3 with warnings, %4 not opened")
        .arg(skins)
        .arg(con_errores)
        .arg(con_avisos)
        .arg(sin_abrir);
}

Resumen_de_galeria Resumir(const QVector<Ficha> &fichas)
{
    Resumen_de_galeria r;
    r.skins = int(fichas.size());
    for (const Ficha &f : fichas) {
        // A card that did not open has no problems of its own to count.
        r.sin_abrir += !f.abierta;
        r.con_errores += f.abierta && f.errores > 0;
        r.con_avisos += f.abierta && f.avisos > 0;
    }
    return r;
}

std::shared_ptr<Origenes_compartidos> Origenes_de_coleccion()
{
    return std::make_shared<Origenes_compartidos>(Valores_de_ficheros_de_skin);
}

bool Buscar_skins(const QString &fuente, QStringList &skins, QString *motivo, int hilos,
                  Origenes_compartidos *compartidos)
{
    skins.clear();
    const std::shared_ptr<Origenes_compartidos> propios = compartidos ? nullptr : Origenes_de_coleccion();
    Origenes_compartidos &o = compartidos ? *compartidos : *propios;
    const Estado_de_ruta e = Estado_de(fuente);
    if (e.carpeta) {
        if (const int error = Buscar_en(fuente, skins, hilos, o))
            return Fallo(motivo, Motivo_del_sistema(error));
    } else if (e.regular) {
        // A package gives its skins; any other file is a skin, whatever its name.
        if (!Anadir_paquete(fuente, skins, o))
            skins << fuente;
    } else {
        // Not on disk as it is: a path into a package, or nothing.
        Skin_abierta s;
        QString por_que;
        if (!o.Abrir(fuente, s, &por_que) && s.varias.isEmpty())
            return Fallo(motivo, e.existe ? Motivo_del_sistema(EINVAL) : por_que);
        skins << fuente;
    }
    Ordenar(skins);
    return true;
}

Ficha Hacer_ficha(const QString &skin, const Ajustes_de_galeria &a, const Escena &base,
                  Origenes_compartidos *compartidos)
{
    const Carga c = Cargar_y_componer(skin, a.opciones, base, a.estados, a.ahora, compartidos);
    if (compartidos)
        compartidos->Dejar(skin);
    Ficha f;
    f.skin = skin;
    f.abierta = c.abierto;
    if (!c.abierto) {
        f.motivo = c.diagnostico.motivo_apertura;
        return f;
    }
    f.caption = c.caption;
    f.problemas = Problemas_de(c.diagnostico);
    for (const Problema &p : std::as_const(f.problemas))
        ++(p.severidad == Severidad::error ? f.errores : p.severidad == Severidad::warning ? f.avisos : f.notas);
    f.pantalla = c.escena.Renderizar_pantalla(a.escala);
    if (a.hojas)
        f.hoja = Hoja_de_contactos(c, a.ahora, 1);
    return f;
}

QString Nombre_de_ficha(int indice, int total, const QString &skin)
{
    QString nombre = Fichero_de_path(skin, false);
    for (QChar &ch : nombre)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != u'-' && ch != u'_' && ch != u'.')
            ch = u'_';
    if (nombre.isEmpty())
        nombre = QStringLiteral("skin");
    const int cifras = std::max(4, int(QString::number(total).size()));
    return QStringLiteral("%1-%2").arg(indice, cifras, 10, QLatin1Char('0')).arg(nombre);
}

bool Escribir_galeria(const QString &dir, const QVector<std::pair<QString, QString>> &skins,
                      const Ajustes_de_galeria &a, int hilos, QVector<Ficha> &fichas, QString *motivo,
                      const std::function<void(int, int, const QString &)> &progreso,
                      Origenes_compartidos *compartidos)
{
    const std::shared_ptr<Origenes_compartidos> propios = compartidos ? nullptr : Origenes_de_coleccion();
    Origenes_compartidos &origenes = compartidos ? *compartidos : *propios;
    const int total = int(skins.size());
    fichas = QVector<Ficha>(total);
    QStringList nombres;
    for (int i = 0; i < total; ++i)
        nombres << Nombre_de_ficha(i + 1, total, skins[i].first);
    const QString carpeta = dir + QStringLiteral("/skins");
    if (!Crear_carpetas(carpeta))
        return Fallo(motivo, QStringLiteral("cannot make '%1': %2").arg(carpeta, Motivo_del_sistema(errno)));

    QStringList todas;
    for (const auto &s : skins)
        todas << s.first;
    origenes.Reservar(todas);  // each package let go after its last card
    const Escena base = Escena_inicial();
    std::mutex cerrojo;  // the first write failure and the progress count
    QString fallo;
    int hechos = 0;
    std::vector<int> indices(static_cast<size_t>(total));
    std::iota(indices.begin(), indices.end(), 0);
    QThreadPool hilera;
    hilera.setMaxThreadCount(std::max(1, hilos));
    QtConcurrent::blockingMap(&hilera, indices, [&](int i) {
        Ficha f = Hacer_ficha(skins[i].first, a, base, &origenes);
        f.fuente = skins[i].second;
        QString por_que;
        const QString png = carpeta + QLatin1Char('/') + nombres[i] + QStringLiteral(".png");
        const QString hoja = carpeta + QLatin1Char('/') + nombres[i] + QStringLiteral("-sheet.png");
        const bool escrito = !f.abierta
            || (Escribir_directo(png, Png_de(f.pantalla), &por_que)
                && (!a.hojas || Escribir_directo(hoja, Png_de(f.hoja), &por_que)));
        // Only what the page needs is kept: a thousand skins hold no pictures.
        f.pantalla = QImage();
        f.hoja = QImage();
        fichas[i] = std::move(f);
        const std::lock_guard cerrado(cerrojo);
        if (!escrito && fallo.isEmpty())
            fallo = QStringLiteral("cannot write '%1': %2").arg(png, por_que);
        ++hechos;
        if (progreso)
            progreso(hechos, total, skins[i].first);
    });
    if (!fallo.isEmpty())
        return Fallo(motivo, fallo);
    QString por_que;
    for (const auto &[fichero, datos] :
         {std::pair{QStringLiteral("/index.html"), Html_de_galeria(fichas, nombres, a)},
          std::pair{QStringLiteral("/gallery.json"), Json_de_galeria(fichas, nombres, a)}})
        if (!Escribir_renombrando(dir + fichero, datos, &por_que))
            return Fallo(motivo, QStringLiteral("cannot write '%1': %2").arg(dir + fichero, por_que));
    return true;
}

}  // namespace zarvel
