#include "servidor_lsp.h"

#include "carga.h"
#include "jsonrpc.h"
#include "opciones/Opciones.h"
#include "origen.h"
#include "presentacion/composicion.h"
#include "salidas/sarif.h"
#include "skin/revision.h"
#include "Trabajo_con_paths.h"
#include "rutas.h"
#include "vocabulario.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QUrl>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace zarvel {

namespace {

// How positions count a line's characters, as the editor and the server
// agreed at initialize: UTF-16 code units unless the editor offered another.
enum class Unidades { utf8, utf16, utf32 };

struct Documento {
    QString ruta;  // the file the buffer stands for
    QString texto;
    int version = 0;
    QVector<Problema> problemas;  // of its last check, silenced ones left out
};

// A line's start in a text, by its number from 0 (the protocol's line ends:
// \n, \r\n and \r); the text's end past its last line.
qsizetype Inicio_de_linea(const QString &texto, int linea)
{
    qsizetype i = 0;
    for (int n = 0; n < linea && i < texto.size(); ++i)
        if (texto[i] == u'\n' || (texto[i] == u'\r' && (i + 1 >= texto.size() || texto[i + 1] != u'\n')))
            ++n;
    return i;
}

qsizetype Fin_de_linea(const QString &texto, qsizetype desde)
{
    while (desde < texto.size() && texto[desde] != u'\n' && texto[desde] != u'\r')
        ++desde;
    return desde;
}

// The code point at i (a surrogate pair read as one; a lone surrogate as
// itself) and how many UTF-16 units it takes.
std::pair<char32_t, int> Punto_en(const QString &t, qsizetype i, qsizetype fin)
{
    if (t[i].isHighSurrogate() && i + 1 < fin && t[i + 1].isLowSurrogate())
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

// A position's place in the text (UTF-16 units, as QString counts them):
// past the line's end it is the line's end, as the protocol asks.
qsizetype Indice_de(const QString &texto, int linea, qint64 caracter, Unidades u)
{
    const qsizetype inicio = Inicio_de_linea(texto, linea), fin = Fin_de_linea(texto, inicio);
    qsizetype i = inicio;
    for (qint64 visto = 0; i < fin && visto < caracter;) {
        const auto [punto, largo] = Punto_en(texto, i, fin);
        visto += Unidades_de_punto(punto, u);
        i += largo;
    }
    return i;
}

// The units of the first puntos code points of a line.
qint64 Unidades_de(const QString &linea, qint64 puntos, Unidades u)
{
    qint64 r = 0;
    for (qsizetype i = 0; i < linea.size() && puntos > 0; --puntos) {
        const auto [punto, largo] = Punto_en(linea, i, linea.size());
        r += Unidades_de_punto(punto, u);
        i += largo;
    }
    return r;
}

QString Linea_de(const QString &texto, int linea)
{
    const qsizetype inicio = Inicio_de_linea(texto, linea);
    return texto.mid(inicio, Fin_de_linea(texto, inicio) - inicio);
}

class Servidor {
public:
    explicit Servidor(int salida) : salida_(salida) {}
    // Handles one message; whether the server goes on.
    bool Atender(const Mensaje_rpc &m);
    // The diagnostics of every document changed since the last call: only
    // its latest text is checked, whatever changes came meanwhile.
    void Publicar_cambiados();
    int Estado_de_salida() const { return apagado_ ? 0 : 1; }

private:
    void Enviar(const QJsonObject &m);
    void Responder(const QJsonValue &id, const QJsonValue &resultado);
    void Error(const QJsonValue &id, Error_rpc codigo, const QString &mensaje);
    QJsonObject Inicializar(const QJsonObject &params);
    void Cambiar(const QJsonObject &params);
    void Publicar(const QString &uri, Documento &d);
    QJsonArray Acciones(const QString &uri, const QJsonObject &params);
    QJsonValue Informacion(const QString &uri, const QJsonObject &params) const;
    QJsonArray Completar(const QString &uri, const QJsonObject &params) const;
    QJsonObject Posicion(const QString &texto, int linea, int columna) const;
    void Enviar_diagnosticos(const QString &uri, const QJsonArray &diagnosticos, std::optional<int> version);

    int salida_;
    bool iniciado_ = false, apagado_ = false;
    Unidades unidades_ = Unidades::utf16;
    QHash<QString, Documento> documentos_;
    QSet<QString> cambiados_;
};

void Servidor::Enviar(const QJsonObject &m)
{
    QByteArray bytes = Enmarcar_rpc(m);
    for (qsizetype hecho = 0; hecho < bytes.size();) {
        const ssize_t n = ::write(salida_, bytes.constData() + hecho, size_t(bytes.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // the editor is gone: nothing is listening
        hecho += n;
    }
}

void Servidor::Responder(const QJsonValue &id, const QJsonValue &resultado)
{
    Enviar({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id},
            {QStringLiteral("result"), resultado}});
}

void Servidor::Error(const QJsonValue &id, Error_rpc codigo, const QString &mensaje)
{
    Enviar({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), int(codigo)}, {QStringLiteral("message"), mensaje}}}});
}

QJsonObject Servidor::Inicializar(const QJsonObject &params)
{
    // The first of the editor's encodings this server counts in, in its order.
    const QJsonArray ofrecidas = params.value(QStringLiteral("capabilities"))
                                     .toObject()
                                     .value(QStringLiteral("general"))
                                     .toObject()
                                     .value(QStringLiteral("positionEncodings"))
                                     .toArray();
    QString elegida = QStringLiteral("utf-16");
    for (const QJsonValue &v : ofrecidas)
        if (const QString e = v.toString(); e == QLatin1String("utf-8") || e == QLatin1String("utf-16") || e == QLatin1String("utf-32")) {
            elegida = e;
            break;
        }
    unidades_ = elegida == QLatin1String("utf-8") ? Unidades::utf8 : elegida == QLatin1String("utf-32") ? Unidades::utf32 : Unidades::utf16;
    return {{QStringLiteral("capabilities"),
             QJsonObject{{QStringLiteral("positionEncoding"), elegida},
                         {QStringLiteral("textDocumentSync"),
                          QJsonObject{{QStringLiteral("openClose"), true},
                                      {QStringLiteral("change"), 2},  // incremental
                                      {QStringLiteral("save"), QJsonObject{{QStringLiteral("includeText"), false}}}}},
                         {QStringLiteral("hoverProvider"), true},
                         {QStringLiteral("completionProvider"),
                          QJsonObject{{QStringLiteral("triggerCharacters"), QJsonArray{QStringLiteral("=")}}}},
                         {QStringLiteral("codeActionProvider"),
                          QJsonObject{{QStringLiteral("codeActionKinds"), QJsonArray{QStringLiteral("quickfix")}}}}}},
            {QStringLiteral("serverInfo"),
             QJsonObject{{QStringLiteral("name"), QStringLiteral("zarvel-preview")},
                         {QStringLiteral("version"), QStringLiteral(ZARVEL_VERSION)}}}};
}

void Servidor::Cambiar(const QJsonObject &params)
{
    const QJsonObject doc = params.value(QStringLiteral("textDocument")).toObject();
    const auto it = documentos_.find(doc.value(QStringLiteral("uri")).toString());
    if (it == documentos_.end())
        return;
    for (const QJsonValue &v : params.value(QStringLiteral("contentChanges")).toArray()) {
        const QJsonObject cambio = v.toObject();
        const QString texto = cambio.value(QStringLiteral("text")).toString();
        if (!cambio.contains(QStringLiteral("range"))) {
            it->texto = texto;
            continue;
        }
        const QJsonObject rango = cambio.value(QStringLiteral("range")).toObject();
        const auto indice = [&](const char *extremo) {
            const QJsonObject p = rango.value(QLatin1String(extremo)).toObject();
            return Indice_de(it->texto, p.value(QStringLiteral("line")).toInt(),
                             p.value(QStringLiteral("character")).toInteger(), unidades_);
        };
        const qsizetype desde = indice("start"), hasta = std::max(desde, indice("end"));
        it->texto.replace(desde, hasta - desde, texto);
    }
    it->version = doc.value(QStringLiteral("version")).toInt(it->version);
    cambiados_.insert(it.key());
}

bool Servidor::Atender(const Mensaje_rpc &m)
{
    using T = Mensaje_rpc::Tipo;
    if (m.tipo == T::malo) {
        Error(m.id, m.error, m.motivo);  // a notification's fault is answered too: nothing else tells the editor
        return true;
    }
    if (m.tipo == T::respuesta)
        return true;  // this server asks nothing yet
    const QJsonObject params = m.params.toObject();
    if (m.metodo == QLatin1String("exit"))
        return false;
    if (!iniciado_ && m.metodo != QLatin1String("initialize")) {
        if (m.tipo == T::peticion)
            Error(m.id, Error_rpc::server_not_initialized, QStringLiteral("initialize comes first"));
        return true;
    }
    if (m.metodo == QLatin1String("initialize")) {
        if (iniciado_)
            Error(m.id, Error_rpc::invalid_request, QStringLiteral("initialize was already asked"));
        else if (m.tipo == T::peticion)
            Responder(m.id, Inicializar(params));
        iniciado_ = iniciado_ || m.tipo == T::peticion;
        return true;
    }
    if (m.metodo == QLatin1String("shutdown")) {
        apagado_ = true;
        Responder(m.id, QJsonValue::Null);
        return true;
    }
    if (m.tipo == T::peticion && apagado_) {
        Error(m.id, Error_rpc::invalid_request, QStringLiteral("the server is shutting down"));
        return true;
    }
    const QString uri = params.value(QStringLiteral("textDocument")).toObject().value(QStringLiteral("uri")).toString();
    if (m.metodo == QLatin1String("textDocument/didOpen")) {
        const QJsonObject doc = params.value(QStringLiteral("textDocument")).toObject();
        documentos_.insert(uri, {QUrl(uri).toLocalFile(), doc.value(QStringLiteral("text")).toString(),
                                 doc.value(QStringLiteral("version")).toInt(), {}});
        cambiados_.insert(uri);
    } else if (m.metodo == QLatin1String("textDocument/didChange")) {
        Cambiar(params);
    } else if (m.metodo == QLatin1String("textDocument/didSave")) {
        cambiados_.insert(uri);  // its bitmaps may have changed beside it
    } else if (m.metodo == QLatin1String("textDocument/didClose")) {
        if (const auto it = documentos_.constFind(uri); it != documentos_.constEnd()) {
            Quitar_superpuesto(it->ruta);
            documentos_.erase(it);
            cambiados_.remove(uri);
            Enviar_diagnosticos(uri, {}, std::nullopt);
        }
    } else if (m.metodo == QLatin1String("textDocument/completion") && m.tipo == T::peticion) {
        Responder(m.id, Completar(uri, params));
    } else if (m.metodo == QLatin1String("textDocument/hover") && m.tipo == T::peticion) {
        Responder(m.id, Informacion(uri, params));
    } else if (m.metodo == QLatin1String("textDocument/codeAction") && m.tipo == T::peticion) {
        Responder(m.id, Acciones(uri, params));
    } else if (m.tipo == T::peticion) {
        Error(m.id, Error_rpc::method_not_found, QStringLiteral("unknown method: %1").arg(m.metodo));
    }
    // Unknown notifications ($/cancelRequest for a request already answered, $/setTrace...) need nothing.
    return true;
}

QJsonObject Rango_de(const QJsonObject &desde, const QJsonObject &hasta)
{
    return {{QStringLiteral("start"), desde}, {QStringLiteral("end"), hasta}};
}

// A line and column of the check (from 1, code points) as a position.
QJsonObject Servidor::Posicion(const QString &texto, int linea, int columna) const
{
    const int l = std::max(0, linea - 1);
    return {{QStringLiteral("line"), l},
            {QStringLiteral("character"), Unidades_de(Linea_de(texto, l), std::max(0, columna - 1), unidades_)}};
}

// The quick fixes for the lines asked: each of the check's certain fixes,
// then silencing each problem's code on its line or in the whole file.
QJsonArray Servidor::Acciones(const QString &uri, const QJsonObject &params)
{
    const auto it = documentos_.find(uri);
    if (it == documentos_.end())
        return {};
    if (cambiados_.remove(uri))
        Publicar(uri, *it);  // asked before its latest text was checked
    const QJsonObject rango = params.value(QStringLiteral("range")).toObject();
    const int primera = rango.value(QStringLiteral("start")).toObject().value(QStringLiteral("line")).toInt() + 1;
    const int ultima = rango.value(QStringLiteral("end")).toObject().value(QStringLiteral("line")).toInt() + 1;
    const auto accion = [&uri](const QString &titulo, const QJsonArray &ediciones, bool preferida) {
        return QJsonObject{{QStringLiteral("title"), titulo},
                           {QStringLiteral("kind"), QStringLiteral("quickfix")},
                           {QStringLiteral("isPreferred"), preferida},
                           {QStringLiteral("edit"),
                            QJsonObject{{QStringLiteral("changes"), QJsonObject{{uri, ediciones}}}}}};
    };
    const auto edicion = [](const QJsonObject &desde, const QJsonObject &hasta, const QString &nuevo) {
        return QJsonObject{{QStringLiteral("range"), Rango_de(desde, hasta)}, {QStringLiteral("newText"), nuevo}};
    };
    QJsonArray acciones, silencios;
    for (const Problema &p : std::as_const(it->problemas)) {
        if (p.linea < primera || p.linea > ultima)
            continue;
        if (p.arreglo) {
            const Arreglo &a = *p.arreglo;
            acciones.append(accion(
                a.texto.isEmpty() ? QStringLiteral("Remove it") : QStringLiteral("Write '%1'").arg(a.texto),
                {edicion(Posicion(it->texto, a.linea, a.columna), Posicion(it->texto, a.linea_fin, a.columna_fin),
                         a.texto)},
                true));
        }
        const QString codigo = Nombre_de_codigo(p.codigo);
        const QJsonObject inicio = Posicion(it->texto, p.linea, 1), arriba{{QStringLiteral("line"), 0},
                                                                           {QStringLiteral("character"), 0}};
        silencios.append(accion(QStringLiteral("Silence %1 on this line").arg(codigo),
                                {edicion(inicio, inicio, QStringLiteral("# zarvel-check: disable=%1\r\n").arg(codigo))},
                                false));
        silencios.append(accion(QStringLiteral("Silence %1 in this file").arg(codigo),
                                {edicion(arriba, arriba, QStringLiteral("# zarvel-check: disable-file=%1\r\n").arg(codigo))},
                                false));
    }
    for (const QJsonValue &s : std::as_const(silencios))
        acciones.append(s);
    return acciones;
}

// A picture file's bits a pixel as stored: a BMP's own count from its
// header (Qt reads every BMP into 32 bits), else the decoded picture's.
int Bits_de(const QString &fichero)
{
    QFile f(fichero);
    const QByteArray cabeza = f.open(QIODevice::ReadOnly) ? f.read(30) : QByteArray();
    if (cabeza.size() == 30 && cabeza.startsWith("BM"))
        return quint8(cabeza[28]) | quint8(cabeza[29]) << 8;
    return QImage(fichero).depth();
}

// What a key is, in the words of the pieces it fills, and for a bitmap's
// value the file it names as the load finds it (letter case and "\" as a
// skin made on Windows writes them), with its size and depth.
QString Texto_de_clave(const QString &linea, int clave, const QString &carpeta)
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
    const QString valor = linea.section(QLatin1Char('='), 1).trimmed();
    if (Es_de_imagen(clave) && !valor.isEmpty()) {
        const QString fichero = Resolver_ruta(carpeta, valor);
        QImageReader lector(fichero);
        h += lector.canRead() ? QStringLiteral("\n\n`%1`: %2 × %3, %4 bits")
                                    .arg(fichero)
                                    .arg(lector.size().width())
                                    .arg(lector.size().height())
                                    .arg(Bits_de(fichero))
                              : QStringLiteral("\n\n`%1`: not found or not a picture").arg(fichero);
    }
    return h;
}

QJsonValue Servidor::Informacion(const QString &uri, const QJsonObject &params) const
{
    const auto it = documentos_.constFind(uri);
    if (it == documentos_.constEnd())
        return QJsonValue::Null;
    const int l = params.value(QStringLiteral("position")).toObject().value(QStringLiteral("line")).toInt();
    const QString linea = Linea_de(it->texto, l);
    const QString clave = linea.section(QLatin1Char('='), 0, 0).trimmed();
    if (!linea.contains(QLatin1Char('=')) || clave.startsWith(QLatin1Char('#')))
        return QJsonValue::Null;
    for (int c = 0; c < NUM_CLAVES; ++c)
        if (clave.compare(Nombre_de_clave(c), Qt::CaseInsensitive) == 0)
            return QJsonObject{{QStringLiteral("contents"),
                                QJsonObject{{QStringLiteral("kind"), QStringLiteral("markdown")},
                                            {QStringLiteral("value"), Texto_de_clave(linea, c, Carpeta_de_path(it->ruta))}}}};
    return QJsonValue::Null;
}

// The bitmaps under a skin's folder, as a value names them (its folders
// by "\\", as skins made on Windows write them): at most a few hundred.
QStringList Mapas_bajo(const QString &carpeta)
{
    QStringList r;
    for (QDirIterator it(carpeta, {QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext() && r.size() < 500;)
        r << QDir(carpeta).relativeFilePath(it.next()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    r.sort(Qt::CaseInsensitive);
    return r;
}

// What may be written at a place of a line: a key not yet given (before
// "="), else the key's values: BGMODE's words, a font record's families
// installed here, a bitmap key's files under the skin's folder.
QJsonArray Servidor::Completar(const QString &uri, const QJsonObject &params) const
{
    const auto it = documentos_.constFind(uri);
    if (it == documentos_.constEnd())
        return {};
    const QJsonObject pos = params.value(QStringLiteral("position")).toObject();
    const int l = pos.value(QStringLiteral("line")).toInt();
    const QString linea = Linea_de(it->texto, l);
    const qsizetype hasta = Indice_de(linea, 0, pos.value(QStringLiteral("character")).toInteger(), unidades_);
    const QString antes = linea.left(hasta);
    const auto item = [](const QString &etiqueta, int tipo, const QString &detalle = QString()) {
        QJsonObject o{{QStringLiteral("label"), etiqueta}, {QStringLiteral("kind"), tipo}};
        if (!detalle.isEmpty())
            o.insert(QStringLiteral("documentation"),
                     QJsonObject{{QStringLiteral("kind"), QStringLiteral("markdown")}, {QStringLiteral("value"), detalle}});
        return o;
    };
    QJsonArray r;
    const QString carpeta = Carpeta_de_path(it->ruta);
    if (!antes.contains(QLatin1Char('='))) {
        QSet<QString> dadas;
        for (const QString &otra : it->texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
            dadas.insert(otra.section(QLatin1Char('='), 0, 0).trimmed().toUpper());
        for (int c = 0; c < NUM_CLAVES; ++c)
            if (const QString k = Nombre_de_clave(c); !dadas.contains(k))
                r.append(item(k, 10, Texto_de_clave(QString(), c, carpeta)));
        return r;
    }
    const QString clave = antes.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
    const QString valor = antes.section(QLatin1Char('='), 1);
    if (clave == QLatin1String("BGMODE")) {
        for (const char *m : {"SOLID", "GRADIENT", "FILE"})
            r.append(item(QLatin1String(m), 20));
    } else if (clave.endsWith(QLatin1String("FONT")) && !valor.contains(QLatin1Char(','))) {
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

void Servidor::Publicar(const QString &uri, Documento &d)
{
    Superponer(d.ruta, d.texto.toUtf8());
    const Carga c = Cargar_y_componer(d.ruta, Opciones_de_diseno(), Escena_inicial(), {}, QDateTime::currentDateTime());
    QVector<Problema> problemas = c.abierto ? Revisar_skin(c.diagnostico).problemas
                                            : QVector<Problema>{Problema_de_apertura(d.ruta, c.diagnostico.apertura.texto)};
    problemas.removeIf([](const Problema &p) { return p.silenciado(); });
    d.problemas = problemas;
    // A repeated key's first line, by the line it is repeated at.
    QHash<int, int> primeras;
    for (const Diagnostico_skin::Repetida &r : c.diagnostico.repetidas)
        primeras.insert(r.linea, r.primera);
    QJsonArray diagnosticos;
    for (const Problema &p : std::as_const(problemas)) {
        // The faulty field: from its column, as many code points as it spans.
        const int columna = std::max(1, p.columna);
        const Severidad s = p.severidad();
        QJsonObject diagnostico{
            {QStringLiteral("range"), Rango_de(Posicion(d.texto, p.linea, columna),
                                               Posicion(d.texto, p.linea, columna + std::max(1, p.ancho)))},
            {QStringLiteral("severity"), s == Severidad::error ? 1 : s == Severidad::warning ? 2 : 3},
            {QStringLiteral("code"), Nombre_de_codigo(p.codigo)},
            {QStringLiteral("source"), QStringLiteral("zarvel")},
            {QStringLiteral("message"), p.mensaje},
        };
        if (const QString enlace = Documento_de_codigo(Nombre_de_codigo(p.codigo)); !enlace.isEmpty())
            diagnostico.insert(QStringLiteral("codeDescription"), QJsonObject{{QStringLiteral("href"), enlace}});
        if (const int primera = primeras.value(p.linea); p.codigo == Codigo::key_repeated && primera > 0) {
            const QJsonObject alli = Posicion(d.texto, primera, 1);
            diagnostico.insert(
                QStringLiteral("relatedInformation"),
                QJsonArray{QJsonObject{{QStringLiteral("location"), QJsonObject{{QStringLiteral("uri"), uri},
                                                                                {QStringLiteral("range"), Rango_de(alli, alli)}}},
                                       {QStringLiteral("message"), QStringLiteral("first given here")}}});
        }
        diagnosticos.append(diagnostico);
    }
    Enviar_diagnosticos(uri, diagnosticos, d.version);
}

void Servidor::Enviar_diagnosticos(const QString &uri, const QJsonArray &diagnosticos, std::optional<int> version)
{
    QJsonObject params{{QStringLiteral("uri"), uri}, {QStringLiteral("diagnostics"), diagnosticos}};
    if (version)
        params.insert(QStringLiteral("version"), *version);
    Enviar({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("method"), QStringLiteral("textDocument/publishDiagnostics")},
            {QStringLiteral("params"), params}});
}

void Servidor::Publicar_cambiados()
{
    const QSet<QString> cambiados = std::exchange(cambiados_, {});
    for (const QString &uri : cambiados)
        if (const auto it = documentos_.find(uri); it != documentos_.end())
            Publicar(uri, *it);
}

}  // namespace

int Servir_lsp(int entrada, int salida)
{
    Servidor servidor(salida);
    Lector_rpc lector;
    char bloque[1 << 16];
    for (;;) {
        const ssize_t n = ::read(entrada, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return servidor.Estado_de_salida();  // the editor's end of the pipe closed
        lector.Anadir(QByteArray(bloque, qsizetype(n)));
        while (const std::optional<Mensaje_rpc> m = lector.Siguiente())
            if (!servidor.Atender(*m))
                return servidor.Estado_de_salida();
        // A burst of changes is checked once, at its latest text: only
        // when nothing more waits to be read.
        pollfd espera{entrada, POLLIN, 0};
        if (::poll(&espera, 1, 0) <= 0)
            servidor.Publicar_cambiados();
    }
}

}  // namespace zarvel
