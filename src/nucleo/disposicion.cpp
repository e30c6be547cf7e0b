#include "disposicion.h"
#include "carga.h"
#include "skin/revision.h"

#include <QJsonArray>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace zarvel {

namespace {
QJsonObject Fuente_json(const Fuente_skin &f)
{
    return {{QStringLiteral("nombre"), f.nombre},
            {QStringLiteral("tamano"), f.tamano},
            {QStringLiteral("color"), static_cast<double>(static_cast<uint32_t>(f.color))},
            {QStringLiteral("negrita"), f.negrita},
            {QStringLiteral("cursiva"), f.cursiva},
            {QStringLiteral("sombra"), f.sombra}};
}

QJsonArray Colores_json(const std::array<Color_plataforma, 11> &c)
{
    QJsonArray a;
    for (Color_plataforma v : c)
        a.append(static_cast<double>(v));
    return a;
}

Fuente_skin Fuente_de_json(const QJsonObject &j)
{
    Fuente_skin f;
    f.nombre = j.value(QStringLiteral("nombre")).toString();
    f.tamano = int16_t(j.value(QStringLiteral("tamano")).toInt());
    f.color = Color_skin(uint32_t(j.value(QStringLiteral("color")).toDouble()));
    f.negrita = j.value(QStringLiteral("negrita")).toBool();
    f.cursiva = j.value(QStringLiteral("cursiva")).toBool();
    f.sombra = j.value(QStringLiteral("sombra")).toBool();
    return f;
}

void Colores_de_json(const QJsonValue &v, std::array<Color_plataforma, 11> &c)
{
    const QJsonArray a = v.toArray();
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = Color_plataforma(uint32_t(a.at(qsizetype(i)).toDouble()));
}

}  // namespace

std::optional<Carga> Carga_de_disposicion(const QJsonObject &j)
{
    if (!j.value(QStringLiteral("pieces")).isArray())
        return std::nullopt;
    Carga c;
    c.abierto = true;
    for (const QJsonValue &v : j.value(QStringLiteral("pieces")).toArray()) {
        const QJsonObject o = v.toObject();
        for (int i = 0; i < NUM_PIEZAS; ++i)
            if (o.value(QStringLiteral("name")).toString() == QLatin1String(Escena::nombre(Id_pieza(i)))) {
                Pieza &x = c.escena[Id_pieza(i)];
                x.visible = o.value(QStringLiteral("visible")).toBool();
                x.left = o.value(QStringLiteral("left")).toDouble();
                x.top = o.value(QStringLiteral("top")).toDouble();
                x.width = o.value(QStringLiteral("width")).toInt();
                x.height = o.value(QStringLiteral("height")).toInt();
                x.caption = o.value(QStringLiteral("caption")).toString();
            }
    }
    const QJsonObject fuentes = j.value(QStringLiteral("fonts")).toObject();
    c.modelo.fuente_titulo = Fuente_de_json(fuentes.value(QStringLiteral("fuente_titulo")).toObject());
    c.modelo.fuente_reloj = Fuente_de_json(fuentes.value(QStringLiteral("fuente_reloj")).toObject());
    c.modelo.fuente_reloj_pequeno = Fuente_de_json(fuentes.value(QStringLiteral("fuente_reloj_pequeno")).toObject());
    Colores_de_json(j.value(QStringLiteral("colores_bateria")), c.modelo.colores_bateria);
    Colores_de_json(j.value(QStringLiteral("colores_memoria")), c.modelo.colores_memoria);
    c.caption = j.value(QStringLiteral("caption")).toString();
    return c;
}

QJsonObject Disposicion(const Carga &c)
{
    const Modelo_skin &m = c.modelo;
    const Opciones &o = c.opciones;
    const Escena &e = c.escena;
    QJsonArray piezas;
    for (int i = 0; i < NUM_PIEZAS; ++i) {
        const auto p = static_cast<Id_pieza>(i);
        const Pieza &x = e[p];
        QJsonObject j{{QStringLiteral("name"), QLatin1String(Escena::nombre(p))},
                      {QStringLiteral("visible"), x.visible},
                      {QStringLiteral("left"), x.left},
                      {QStringLiteral("top"), x.top},
                      {QStringLiteral("width"), x.width},
                      {QStringLiteral("height"), x.height}};
        if (x.tipo == Tipo_pieza::Etiqueta)
            j.insert(QStringLiteral("caption"), x.caption);
        piezas.append(j);
    }
    QJsonObject ranuras;
    for (int i = 0; i < NUM_CLAVES_IMAGEN; ++i)
        ranuras.insert(QLatin1String(Nombre_clave_imagen(static_cast<Clave_imagen>(i))), m.ranuras[i]);
    QJsonObject opciones;
    for (int i = 0; i <= static_cast<int>(Opcion::opc_mostrarfecha); ++i)
        opciones.insert(
            QLatin1String(Nombre_opcion(static_cast<Opcion>(i))),
            QJsonObject{{QStringLiteral("value"), o.valor[i]}, {QStringLiteral("enabled"), o.habilitado[i]}});
    QJsonArray orden;
    for (int id : o.orden)
        orden.append(id);
    return {
        {QStringLiteral("caption"), c.caption},
        {QStringLiteral("sin_skin"), m.sin_skin},
        {QStringLiteral("borde_derecho"), c.borde_derecho},
        {QStringLiteral("pieces"), piezas},
        {QStringLiteral("slots"), ranuras},
        {QStringLiteral("options"), opciones},
        {QStringLiteral("states"),
         QJsonObject{{QStringLiteral("estado_cerrar"), m.estado_cerrar},
                     {QStringLiteral("estado_volumen"), m.estado_volumen},
                     {QStringLiteral("estado_conexion"), m.estado_conexion}}},
        {QStringLiteral("order"), orden},
        {QStringLiteral("fonts"),
         QJsonObject{{QStringLiteral("fuente_titulo"), Fuente_json(m.fuente_titulo)},
                     {QStringLiteral("fuente_reloj"), Fuente_json(m.fuente_reloj)},
                     {QStringLiteral("fuente_reloj_pequeno"), Fuente_json(m.fuente_reloj_pequeno)}}},
        {QStringLiteral("colores_bateria"), Colores_json(m.colores_bateria)},
        {QStringLiteral("colores_memoria"), Colores_json(m.colores_memoria)},
    };
}


namespace {

// JSON text as QJsonDocument::toJson(Indented) writes it: four spaces a
// level, keys in order, strings in UTF-8 with its escapes, numbers as
// QByteArray::number gives them.
class Texto_json {
public:
    explicit Texto_json(int sangria) : sangria_(sangria) {}
    QByteArray texto;
    bool posible = true;  // false: a string held what this writer does not write as Qt does

    void Abrir(char c)
    {
        texto += c;
        primero_ = true;
        ++nivel_;
    }
    void Cerrar(char c)
    {
        --nivel_;
        Linea();
        texto += c;
        primero_ = false;
    }
    void Clave(const char *clave)
    {
        Elemento();
        Cadena(QLatin1String(clave));
        texto += ": ";
    }
    void Elemento()
    {
        if (!primero_)
            texto += ',';
        primero_ = false;
        Linea();
    }
    void Cadena(const QString &s)
    {
        for (const QChar ch : s)
            posible = posible && !ch.isSurrogate();
        texto += '"';
        for (const char b : s.toUtf8()) {
            const auto u = static_cast<unsigned char>(b);
            switch (b) {
            case '"': texto += "\\\""; break;
            case '\\': texto += "\\\\"; break;
            case '\b': texto += "\\b"; break;
            case '\f': texto += "\\f"; break;
            case '\n': texto += "\\n"; break;
            case '\r': texto += "\\r"; break;
            case '\t': texto += "\\t"; break;
            default:
                if (u < 0x20) {
                    static const char cifras[] = "0123456789abcdef";
                    texto += "\\u00";
                    texto += cifras[u >> 4];
                    texto += cifras[u & 15];
                } else {
                    texto += b;
                }
            }
        }
        texto += '"';
    }
    void Numero(double d) { texto += QByteArray::number(d, 'g', QLocale::FloatingPointShortest); }
    void Entero(qint64 n) { texto += QByteArray::number(n); }
    void Logico(bool v) { texto += v ? "true" : "false"; }

private:
    void Linea()
    {
        texto += '\n';
        texto.append(sangria_ + 4 * nivel_, ' ');
    }
    int sangria_, nivel_ = 0;
    bool primero_ = true;
};

void Fuente_en_texto(Texto_json &t, const char *clave, const Fuente_skin &f)
{
    t.Clave(clave);
    t.Abrir('{');
    t.Clave("color");
    t.Numero(static_cast<double>(static_cast<uint32_t>(f.color)));
    t.Clave("cursiva");
    t.Logico(f.cursiva);
    t.Clave("negrita");
    t.Logico(f.negrita);
    t.Clave("nombre");
    t.Cadena(f.nombre);
    t.Clave("sombra");
    t.Logico(f.sombra);
    t.Clave("tamano");
    t.Entero(f.tamano);
    t.Cerrar('}');
}

void Colores_en_texto(Texto_json &t, const char *clave, const std::array<Color_plataforma, 11> &c)
{
    t.Clave(clave);
    t.Abrir('[');
    for (Color_plataforma v : c) {
        t.Elemento();
        t.Numero(static_cast<double>(v));
    }
    t.Cerrar(']');
}

// Names in the order QJsonObject keeps its keys.
template <class Nombre>
std::vector<std::pair<QByteArray, int>> En_orden(int n, Nombre nombre)
{
    std::vector<std::pair<QByteArray, int>> r;
    for (int i = 0; i < n; ++i)
        r.emplace_back(QByteArray(nombre(i)), i);
    std::sort(r.begin(), r.end());
    return r;
}

void Opciones_en_texto(Texto_json &t, const Opciones &o)
{
    t.Clave("options");
    t.Abrir('{');
    static const auto opciones = En_orden(static_cast<int>(Opcion::opc_mostrarfecha) + 1,
                                          [](int i) { return Nombre_opcion(static_cast<Opcion>(i)); });
    for (const auto &[nombre, i] : opciones) {
        t.Clave(nombre.constData());
        t.Abrir('{');
        t.Clave("enabled");
        t.Logico(o.habilitado[i]);
        t.Clave("value");
        t.Logico(o.valor[i]);
        t.Cerrar('}');
    }
    t.Cerrar('}');
}

void Piezas_en_texto(Texto_json &t, const Escena &e)
{
    t.Clave("pieces");
    t.Abrir('[');
    for (int i = 0; i < NUM_PIEZAS; ++i) {
        const auto p = static_cast<Id_pieza>(i);
        const Pieza &x = e[p];
        t.Elemento();
        t.Abrir('{');
        if (x.tipo == Tipo_pieza::Etiqueta) {
            t.Clave("caption");
            t.Cadena(x.caption);
        }
        t.Clave("height");
        t.Entero(x.height);
        t.Clave("left");
        t.Numero(x.left);
        t.Clave("name");
        t.Cadena(QLatin1String(Escena::nombre(p)));
        t.Clave("top");
        t.Numero(x.top);
        t.Clave("visible");
        t.Logico(x.visible);
        t.Clave("width");
        t.Entero(x.width);
        t.Cerrar('}');
    }
    t.Cerrar(']');
}

void Ranuras_en_texto(Texto_json &t, const Modelo_skin &m, const std::function<QString(const QString &)> &ranura)
{
    t.Clave("slots");
    t.Abrir('{');
    static const auto ranuras =
        En_orden(NUM_CLAVES_IMAGEN, [](int i) { return Nombre_clave_imagen(static_cast<Clave_imagen>(i)); });
    for (const auto &[nombre, i] : ranuras) {
        t.Clave(nombre.constData());
        t.Cadena(ranura ? ranura(m.ranuras[i]) : m.ranuras[i]);
    }
    t.Cerrar('}');
}

}  // namespace

QByteArray Disposicion_indentada(const Carga &c, int sangria, const std::function<QString(const QString &)> &ranura)
{
    const Modelo_skin &m = c.modelo;
    const Opciones &o = c.opciones;
    Texto_json t(sangria);
    t.Abrir('{');
    t.Clave("borde_derecho");
    t.Entero(c.borde_derecho);
    t.Clave("caption");
    t.Cadena(c.caption);
    Colores_en_texto(t, "colores_bateria", m.colores_bateria);
    Colores_en_texto(t, "colores_memoria", m.colores_memoria);
    t.Clave("fonts");
    t.Abrir('{');
    Fuente_en_texto(t, "fuente_reloj", m.fuente_reloj);
    Fuente_en_texto(t, "fuente_reloj_pequeno", m.fuente_reloj_pequeno);
    Fuente_en_texto(t, "fuente_titulo", m.fuente_titulo);
    t.Cerrar('}');
    Opciones_en_texto(t, o);
    t.Clave("order");
    t.Abrir('[');
    for (int id : o.orden) {
        t.Elemento();
        t.Entero(id);
    }
    t.Cerrar(']');
    Piezas_en_texto(t, c.escena);
    t.Clave("sin_skin");
    t.Logico(m.sin_skin);
    Ranuras_en_texto(t, m, ranura);
    t.Clave("states");
    t.Abrir('{');
    t.Clave("estado_cerrar");
    t.Entero(m.estado_cerrar);
    t.Clave("estado_conexion");
    t.Entero(m.estado_conexion);
    t.Clave("estado_volumen");
    t.Entero(m.estado_volumen);
    t.Cerrar('}');
    t.Cerrar('}');
    if (t.posible)
        return t.texto;
    // A lone surrogate: Qt's own writer, as the object would give it.
    QJsonObject j = Disposicion(c);
    if (ranura) {
        QJsonObject r = j.value(QStringLiteral("slots")).toObject();
        for (auto it = r.begin(); it != r.end(); ++it)
            it.value() = ranura(it.value().toString());
        j.insert(QStringLiteral("slots"), r);
    }
    return Json_indentado(j, sangria);
}

QByteArray Json_indentado(const QJsonObject &j, int sangria)
{
    QByteArray q = QJsonDocument(j).toJson(QJsonDocument::Indented);
    q.chop(1);
    return q.replace('\n', "\n" + QByteArray(sangria, ' '));
}

QByteArray Disposicion_en_texto(const Carga &c)
{
    return QJsonDocument(Disposicion(c)).toJson(QJsonDocument::Indented).trimmed();
}

}  // namespace zarvel
