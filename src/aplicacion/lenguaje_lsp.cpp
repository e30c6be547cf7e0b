#include "lenguaje_lsp.h"

#include "Trabajo_con_paths.h"
#include "acceso.h"
#include "bmp_completo.h"
#include "lineas.h"
#include "nombres_de_bytes.h"
#include "rutas.h"
#include "skin/preparacion.h"
#include "vocabulario.h"

#include <QFontDatabase>
#include <QImage>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace zarvel {

namespace {

// The code point at i (a surrogate pair read as one; a lone surrogate as
// itself) and how many UTF-16 units it takes.
std::pair<char32_t, int> Punto_en(QStringView t, qsizetype i)
{
    if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(t[i], t[i + 1]), 2};
    return {t[i].unicode(), 1};
}

// How many of the agreed units a code point takes.
int Unidades_de_punto(char32_t c, Unidades u)
{
    if (u == Unidades::utf32)
        return 1;
    if (u == Unidades::utf16)
        return c >= 0x10000 ? 2 : 1;
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

QJsonObject Posicion_en(int l, qint64 caracter)
{
    return {{QStringLiteral("line"), l}, {QStringLiteral("character"), caracter}};
}

}  // namespace

Texto_en_lineas::Texto_en_lineas(const QString &texto) : texto_(texto)
{
    inicios_.append(0);
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto[i] == u'\n' || (texto[i] == u'\r' && (i + 1 >= texto.size() || texto[i + 1] != u'\n')))
            inicios_.append(i + 1);
}

qsizetype Texto_en_lineas::inicio(int l) const
{
    return l < 0 ? 0 : l < inicios_.size() ? inicios_[l] : texto_.size();
}

QStringView Texto_en_lineas::linea(int l) const
{
    const qsizetype desde = inicio(l);
    qsizetype hasta = desde;
    while (hasta < texto_.size() && texto_[hasta] != u'\n' && texto_[hasta] != u'\r')
        ++hasta;
    return QStringView(texto_).mid(desde, hasta - desde);
}

qsizetype Texto_en_lineas::indice(int l, qint64 caracter, Unidades u) const
{
    const QStringView t = linea(l);
    qsizetype i = 0;
    for (qint64 visto = 0; i < t.size() && visto < caracter;) {
        const auto [punto, largo] = Punto_en(t, i);
        visto += Unidades_de_punto(punto, u);
        i += largo;
    }
    return inicio(l) + i;
}

qint64 Unidades_hasta(QStringView linea, qsizetype indice, Unidades u)
{
    qint64 r = 0;
    for (qsizetype i = 0; i < std::min(indice, linea.size());) {
        const auto [punto, largo] = Punto_en(linea, i);
        r += Unidades_de_punto(punto, u);
        i += largo;
    }
    return r;
}

QJsonObject Texto_en_lineas::posicion(int l, qsizetype en_linea, Unidades u) const
{
    return Posicion_en(l, Unidades_hasta(linea(l), en_linea, u));
}

QJsonObject Texto_en_lineas::posicion_de_columna(int linea_, int columna, Unidades u) const
{
    const int l = std::max(0, linea_ - 1);
    const QStringView t = linea(l);
    qsizetype i = 0;
    for (int puntos = std::max(0, columna - 1); i < t.size() && puntos > 0; --puntos)
        i += Punto_en(t, i).second;
    return posicion(l, i, u);
}

QString Ruta_de_uri(const QString &uri)
{
    const QUrl u(uri);
    if (!u.isLocalFile())
        return {};
    return Ruta_de_bytes(QByteArray::fromPercentEncoding(u.path(QUrl::FullyEncoded).toLatin1()));
}

QString Uri_de_ruta(const QString &ruta)
{
    return QStringLiteral("file://") + QString::fromLatin1(Bytes_de_ruta(ruta).toPercentEncoding("/"));
}

QJsonObject Rango_de(const QJsonObject &desde, const QJsonObject &hasta)
{
    return {{QStringLiteral("start"), desde}, {QStringLiteral("end"), hasta}};
}

Lugar Lugar_de(const Texto_en_lineas &t, const QJsonObject &params, Unidades u)
{
    const QJsonObject pos = params.value(QStringLiteral("position")).toObject();
    const int l = pos.value(QStringLiteral("line")).toInt();
    return {l, t.indice(l, pos.value(QStringLiteral("character")).toInteger(), u) - t.inicio(l)};
}

namespace {

// A field of an entry's value: where it is in its line, blanks at either
// end left out.
struct Tramo {
    qsizetype desde = 0, hasta = 0;
    QString texto(QStringView linea) const { return linea.mid(desde, hasta - desde).toString(); }
    bool vacio() const { return hasta <= desde; }
};

Tramo Sin_blancos_alrededor(QStringView linea, qsizetype desde, qsizetype hasta)
{
    const auto blanco = [&](qsizetype i) { return linea[i] == u' ' || linea[i] == u'\t'; };
    while (desde < hasta && blanco(desde))
        ++desde;
    while (hasta > desde && blanco(hasta - 1))
        --hasta;
    return {desde, hasta};
}

// The value after the line's first "=".
std::optional<Tramo> Valor_de(QStringView linea)
{
    const qsizetype igual = linea.indexOf(u'=');
    if (igual < 0)
        return std::nullopt;
    return Sin_blancos_alrededor(linea, igual + 1, linea.size());
}

bool Es_fuente(int clave)
{
    return clave == Indice_de_clave(Clave_texto::TITLEFONT) || clave == Indice_de_clave(Clave_texto::CLOCKFONT)
        || clave == Indice_de_clave(Clave_texto::SMALLCLOCKFONT);
}

bool Es_fondo(int clave)
{
    return clave == Indice_de_clave(Clave_texto::SOLIDCOLOR) || clave == Indice_de_clave(Clave_texto::LEFTGRAD)
        || clave == Indice_de_clave(Clave_texto::RIGHTGRAD);
}

// The colour of an entry: a background key's whole value, a font record's
// third field; none for other keys.
std::optional<Tramo> Campo_de_color(QStringView linea, int clave)
{
    const std::optional<Tramo> valor = Valor_de(linea);
    if (!valor || !(Es_fondo(clave) || Es_fuente(clave)))
        return std::nullopt;
    if (Es_fondo(clave))
        return valor;
    const qsizetype igual = linea.indexOf(u'=');
    qsizetype desde = igual + 1;
    for (int comas = 0; comas < 2; ++comas) {
        const qsizetype coma = linea.indexOf(u',', desde);
        if (coma < 0)
            return Tramo{linea.size(), linea.size()};  // missing parts are empty
        desde = coma + 1;
    }
    const qsizetype coma = linea.indexOf(u',', desde);
    return Sin_blancos_alrededor(linea, desde, coma < 0 ? linea.size() : coma);
}

// A colour field as the load reads it: an empty font colour is F0 alone,
// an empty background black.
Color_skin Color_leido(const QString &campo, int clave)
{
    if (campo.isEmpty())
        return Es_fuente(clave) ? 0xF0 : 0;
    return Leer_color(campo);
}

// The known key of an entry by its line from 1, as the last check read it.
int Clave_en(const Documento &d, int linea)
{
    const auto it = std::lower_bound(d.claves.begin(), d.claves.end(), std::pair<int, int>(linea, -1));
    return it != d.claves.end() && it->first == linea ? it->second : -1;
}

// A picture file's size and bits a pixel as stored: a BMP's own count
// from its header (Qt reads every BMP into 32 bits), else the decoded
// picture's. Read through its bytes, as the load reads it.
QString Descripcion_de_imagen(const QString &fichero)
{
    const std::optional<QByteArray> bytes = Leer_si_cabe(fichero, qint64(64) << 20);
    QImage imagen;
    if (!bytes || !imagen.loadFromData(*bytes))
        return QStringLiteral("not found or not a picture");
    const int bits = Bits_de_bmp(*bytes);
    return QStringLiteral("%1 × %2, %3 bits").arg(imagen.width()).arg(imagen.height()).arg(bits ? bits : imagen.depth());
}

QString Por_defecto(int clave)
{
    using T = Clave_texto;
    if (Es_de_imagen(clave))
        return QStringLiteral("no bitmap");
    if (Es_fondo(clave))
        return QStringLiteral("black");
    if (Es_fuente(clave))
        return QStringLiteral("Arial, 8 points, colour F0 (0, 0, 240), no bold, italic or shadow");
    if (clave == Indice_de_clave(T::BGMODE))
        return QStringLiteral("none of SOLID, GRADIENT, FILE: a white strip");
    if (clave == Indice_de_clave(T::CUSTOMBATTERYCOLOR))
        return QStringLiteral("NO: the built-in battery and memory colours");
    return QStringLiteral("none");
}

// What a key is, in the words of the pieces it fills, and its default;
// with an entry's line, its colour as read and drawn, or for a bitmap's
// value the file it names as the load finds it (letter case and "\" as a
// skin made on Windows writes them), with its size and depth.
QString Texto_de_clave(QStringView linea, int clave, const QString &carpeta)
{
    QStringList piezas;
    for (int i = 0; i < NUM_PIEZAS; ++i) {
        const Palabras_de_pieza &p = Palabras_de(Id_pieza(i));
        if (!p.sombra && std::find(p.claves.begin(), p.claves.end(), clave) != p.claves.end())
            piezas << Nombre_de_pieza(Id_pieza(i));
    }
    QString h = QStringLiteral("**%1**").arg(Nombre_de_clave(clave));
    h += piezas.isEmpty() ? QStringLiteral(": a setting of the skin, drawn by no piece of its own.")
                          : QStringLiteral(" draws: %1.").arg(piezas.join(QStringLiteral(", ")));
    h += QStringLiteral("\n\nDefault: %1.").arg(Por_defecto(clave));
    if (const std::optional<Tramo> color = Campo_de_color(linea, clave)) {
        const Color_skin v = Color_leido(color->texto(linea), clave);
        h += QStringLiteral("\n\nColour: ") + Leido_y_dibujado(v);
    }
    const std::optional<Tramo> valor = Valor_de(linea);
    if (Es_de_imagen(clave) && valor && !valor->vacio()) {
        const QString fichero = Resolver_ruta(carpeta, valor->texto(linea));
        h += QStringLiteral("\n\n`%1`: %2").arg(fichero, Descripcion_de_imagen(fichero));
    }
    return h;
}

// The key an entry's line writes, matched as the reader matches it, or -1.
int Clave_escrita(QStringView linea)
{
    const qsizetype igual = linea.indexOf(u'=');
    if (igual < 0)
        return -1;
    const QStringView clave = linea.left(igual).trimmed();
    for (int c = 0; c < NUM_CLAVES; ++c)
        if (clave.compare(Nombre_de_clave(c), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The bitmaps under a skin's folder, as a value names them (its folders
// by "\\", as skins made on Windows write them): at most a few hundred.
// Listed through the core's access layer, so a name made on Windows
// (caf\xe9.bmp) is offered as the value that finds it, "café.bmp".
void Mapas_en(const QString &carpeta, const QString &prefijo, int hondura, QStringList &r)
{
    const Resultado<QList<QByteArray>> nombres = Listar_nombres(carpeta);
    if (!nombres || hondura > 8)
        return;
    for (const QByteArray &n : *nombres) {
        if (r.size() >= 500)
            return;
        const QString nombre = Campo(n, Es_utf8_valido(n)).texto();
        const QString ruta = Ruta_de_bytes(Bytes_de_ruta(carpeta) + '/' + n);
        if (Es_carpeta(ruta))
            Mapas_en(ruta, prefijo + nombre + QLatin1Char('\\'), hondura + 1, r);
        else if (nombre.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
            r << prefijo + nombre;
    }
}

QStringList Mapas_bajo(const QString &carpeta)
{
    QStringList r;
    Mapas_en(carpeta, QString(), 0, r);
    r.sort(Qt::CaseInsensitive);
    return r;
}

// A bitmap entry's file, found; empty when it names none that is there.
QString Fichero_de_mapa(const Documento &d, QStringView linea, int clave)
{
    const std::optional<Tramo> valor = Valor_de(linea);
    if (!Es_de_imagen(clave) || !valor || valor->vacio())
        return {};
    const QString fichero = Resolver_ruta(Carpeta_de_path(d.ruta), valor->texto(linea));
    return Es_fichero(fichero) ? fichero : QString();
}

QJsonObject Lugar_en(const QString &uri, const QJsonObject &rango)
{
    return {{QStringLiteral("uri"), uri}, {QStringLiteral("range"), rango}};
}

QJsonObject Markdown(const QString &texto)
{
    return {{QStringLiteral("kind"), QStringLiteral("markdown")}, {QStringLiteral("value"), texto}};
}

}  // namespace

QJsonValue Informacion(const Documento &d, const QJsonObject &params, Unidades u)
{
    const Texto_en_lineas t(d.texto);
    const QStringView linea = t.linea(Lugar_de(t, params, u).linea);
    const int clave = Clave_escrita(linea);
    if (clave < 0 || linea.trimmed().startsWith(u'#'))
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("contents"), Markdown(Texto_de_clave(linea, clave, Carpeta_de_path(d.ruta)))}};
}

// What may be written at a place of a line: a key not yet given (before
// "="), else the key's values: BGMODE's words, a font record's families
// installed here, a bitmap key's files under the skin's folder.
QJsonArray Completar(const Documento &d, const QJsonObject &params, Unidades u)
{
    const Texto_en_lineas t(d.texto);
    const Lugar lugar = Lugar_de(t, params, u);
    const QStringView antes = t.linea(lugar.linea).left(lugar.en_linea);
    const auto item = [](const QString &etiqueta, int tipo, const QString &detalle = QString()) {
        QJsonObject o{{QStringLiteral("label"), etiqueta}, {QStringLiteral("kind"), tipo}};
        if (!detalle.isEmpty())
            o.insert(QStringLiteral("documentation"), Markdown(detalle));
        return o;
    };
    QJsonArray r;
    const QString carpeta = Carpeta_de_path(d.ruta);
    if (!antes.contains(u'=')) {
        QSet<QString> dadas;
        for (int l = 0; l < t.cuantas(); ++l)
            if (const QStringView otra = t.linea(l); otra.contains(u'='))
                dadas.insert(otra.left(otra.indexOf(u'=')).trimmed().toString().toUpper());
        for (int c = 0; c < NUM_CLAVES; ++c)
            if (const QString k = Nombre_de_clave(c); !dadas.contains(k))
                r.append(item(k, 10, Texto_de_clave(QStringView(), c, carpeta)));
        return r;
    }
    const qsizetype igual = antes.indexOf(u'=');
    const QString clave = antes.left(igual).trimmed().toString().toUpper();
    if (clave == QLatin1String("BGMODE")) {
        for (const char *m : {"SOLID", "GRADIENT", "FILE"})
            r.append(item(QLatin1String(m), 20));
    } else if (clave.endsWith(QLatin1String("FONT")) && !antes.mid(igual).contains(u',')) {
        for (const QString &f : QFontDatabase::families())
            r.append(item(f, 20));
    } else {
        for (int c = 0; c < NUM_CLAVES_IMAGEN; ++c)
            if (clave == Nombre_de_clave(c))
                for (const QString &m : Mapas_bajo(carpeta))
                    r.append(item(m, 17));
    }
    return r;
}

QJsonValue Definicion(const Documento &d, const QString &uri, const QJsonObject &params, Unidades u)
{
    const Texto_en_lineas t(d.texto);
    const Lugar lugar = Lugar_de(t, params, u);
    const QStringView linea = t.linea(lugar.linea);
    const int clave = Clave_en(d, lugar.linea + 1);
    const int primera = d.primeras.value(lugar.linea + 1);
    const qsizetype igual = linea.indexOf(u'=');
    const QJsonObject arriba = Posicion_en(0, 0);
    // On the key of an entry given again: where it was first given.
    if (primera > 0 && (igual < 0 || lugar.en_linea <= igual || !Es_de_imagen(clave))) {
        const QJsonObject alli = t.posicion(primera - 1, 0, u);
        return Lugar_en(uri, Rango_de(alli, alli));
    }
    if (const QString fichero = Fichero_de_mapa(d, linea, clave); !fichero.isEmpty())
        return Lugar_en(Uri_de_ruta(fichero), Rango_de(arriba, arriba));
    return QJsonValue::Null;
}

QJsonArray Enlaces(const Documento &d, Unidades u)
{
    const Texto_en_lineas t(d.texto);
    QJsonArray r;
    for (const auto &[numero, clave] : d.claves) {
        const QStringView linea = t.linea(numero - 1);
        const QString fichero = Fichero_de_mapa(d, linea, clave);
        if (fichero.isEmpty())
            continue;
        const Tramo v = *Valor_de(linea);
        r.append(QJsonObject{
            {QStringLiteral("range"), Rango_de(t.posicion(numero - 1, v.desde, u), t.posicion(numero - 1, v.hasta, u))},
            {QStringLiteral("target"), Uri_de_ruta(fichero)},
            {QStringLiteral("tooltip"), fichero}});
    }
    return r;
}

QJsonArray Colores(const Documento &d, Unidades u)
{
    const Texto_en_lineas t(d.texto);
    QJsonArray r;
    for (const auto &[numero, clave] : d.claves) {
        const QStringView linea = t.linea(numero - 1);
        const std::optional<Tramo> campo = Campo_de_color(linea, clave);
        if (!campo || campo->vacio())
            continue;
        const Color_skin v = Color_leido(campo->texto(linea), clave);
        r.append(QJsonObject{{QStringLiteral("range"), Rango_de(t.posicion(numero - 1, campo->desde, u),
                                                                 t.posicion(numero - 1, campo->hasta, u))},
                             {QStringLiteral("color"), QJsonObject{{QStringLiteral("red"), Componente_rojo(v) / 255.0},
                                                                   {QStringLiteral("green"), Componente_verde(v) / 255.0},
                                                                   {QStringLiteral("blue"), Componente_azul(v) / 255.0},
                                                                   {QStringLiteral("alpha"), 1.0}}}});
    }
    return r;
}

// The colour the editor's picker chose, written as a skin writes it: six
// hex digits (a skin colour has no alpha).
QJsonArray Presentaciones_de_color(const QJsonObject &params)
{
    const QJsonObject color = params.value(QStringLiteral("color")).toObject();
    const auto componente = [&](const char *nombre) {
        const double v = std::clamp(color.value(QLatin1String(nombre)).toDouble(), 0.0, 1.0);
        return QStringLiteral("%1").arg(int(std::lround(v * 255)), 2, 16, QLatin1Char('0')).toUpper();
    };
    const QString etiqueta = componente("red") + componente("green") + componente("blue");
    return {QJsonObject{{QStringLiteral("label"), etiqueta},
                        {QStringLiteral("textEdit"), QJsonObject{{QStringLiteral("range"), params.value(QStringLiteral("range"))},
                                                                 {QStringLiteral("newText"), etiqueta}}}}};
}

// The quick fixes for the lines asked: each of the check's certain fixes,
// then silencing each problem's code on its line or in the whole file.
QJsonArray Acciones(const Documento &d, const QString &uri, const QJsonObject &params, Unidades u)
{
    const Texto_en_lineas t(d.texto);
    const QJsonObject rango = params.value(QStringLiteral("range")).toObject();
    const int primera = rango.value(QStringLiteral("start")).toObject().value(QStringLiteral("line")).toInt() + 1;
    const int ultima = rango.value(QStringLiteral("end")).toObject().value(QStringLiteral("line")).toInt() + 1;
    const auto accion = [&uri](const QString &titulo, const QJsonObject &edicion, bool preferida) {
        return QJsonObject{{QStringLiteral("title"), titulo},
                           {QStringLiteral("kind"), QStringLiteral("quickfix")},
                           {QStringLiteral("isPreferred"), preferida},
                           {QStringLiteral("edit"),
                            QJsonObject{{QStringLiteral("changes"), QJsonObject{{uri, QJsonArray{edicion}}}}}}};
    };
    const auto edicion = [](const QJsonObject &desde, const QJsonObject &hasta, const QString &nuevo) {
        return QJsonObject{{QStringLiteral("range"), Rango_de(desde, hasta)}, {QStringLiteral("newText"), nuevo}};
    };
    QJsonArray acciones, silencios;
    for (const Problema &p : d.problemas) {
        if (p.linea < primera || p.linea > ultima)
            continue;
        if (p.arreglo) {
            const Arreglo &a = *p.arreglo;
            acciones.append(accion(
                a.texto.isEmpty() ? QStringLiteral("Remove it") : QStringLiteral("Write '%1'").arg(a.texto),
                edicion(t.posicion_de_columna(a.linea, a.columna, u), t.posicion_de_columna(a.linea_fin, a.columna_fin, u),
                        a.texto),
                true));
        }
        const QString codigo = Nombre_de_codigo(p.codigo);
        const QJsonObject inicio = t.posicion_de_columna(p.linea, 1, u), arriba = Posicion_en(0, 0);
        silencios.append(accion(QStringLiteral("Silence %1 on this line").arg(codigo),
                                edicion(inicio, inicio, QStringLiteral("# zarvel-check: disable=%1\r\n").arg(codigo)),
                                false));
        silencios.append(accion(QStringLiteral("Silence %1 in this file").arg(codigo),
                                edicion(arriba, arriba, QStringLiteral("# zarvel-check: disable-file=%1\r\n").arg(codigo)),
                                false));
    }
    for (const QJsonValue &s : std::as_const(silencios))
        acciones.append(s);
    return acciones;
}

}  // namespace zarvel
