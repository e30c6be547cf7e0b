/*
 * Turns a loaded layout into JSON, as an object or as indented text, and reads such an object back
 * into a Carga. One template, Campos_de_disposicion, walks the fields and hands them to a visitor:
 * A_objeto builds a QJsonObject, A_texto writes the text directly through Texto_json, and
 * De_objeto fills the fields in. The three visitors therefore share the same method names and
 * parameter shapes, and a field added to the walk reaches them all. A_texto writes keys in the
 * order they arrive, so the walk itself must keep them sorted for both writers to agree.
 */
#include "disposicion.h"
#include "carga.h"
#include "skin/revision.h"

#include <QJsonArray>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace zarvel {

namespace {

// JSON text as QJsonDocument::toJson(Indented) writes it: four spaces a
// level, keys in order, strings in UTF-8 with its escapes, numbers as
// QByteArray::number gives them.
class Texto_json {
public:
    explicit Texto_json(int sangria) : sangria_(sangria) {}
    QByteArray texto;
    bool posible = true;  // false: a string held what this writer does not write as Qt does

    // The opening character goes where the text stands, with no line break of its own: Clave or
    // Elemento has already placed it. The break comes with the first element inside.
    void Abrir(char c)
    {
        texto += c;
        primero_ = true;
        ++nivel_;
    }
    void Cerrar(char c)
    {
        // The level drops before the break, so the closing character lines up with the line that
        // opened the container. An empty list still gets the break: "[", a new line, "]".
        --nivel_;
        Linea();
        texto += c;
        primero_ = false;
    }
    void Clave(const char *clave)
    {
        // A key is an element of its object, so the comma and the line break come from here. A
        // value written after Clave must not call Elemento again, while a value in a list needs
        // its own call first.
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
        // Any surrogate clears the flag, whether it stands alone or in a pair, so a character
        // beyond U+FFFF does too. Writing goes on regardless; the caller looks at posible once the
        // text is complete.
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
    // One flag serves for all levels: Abrir sets it for the new container, and Cerrar clears it
    // because the container just closed was itself an element of the one around it.
    bool primero_ = true;
};

// Names in the order QJsonObject keeps its keys.
template <class Nombre>
std::vector<std::pair<QByteArray, int>> En_orden(int n, Nombre nombre)
{
    std::vector<std::pair<QByteArray, int>> r;
    // The index travels with the name, so that after sorting the caller still reaches the right
    // array entry: names "b", "a" give ("a", 1), ("b", 0).
    for (int i = 0; i < n; ++i)
        r.emplace_back(QByteArray(nombre(i)), i);
    std::sort(r.begin(), r.end());
    return r;
}

const std::vector<std::pair<QByteArray, int>> &Opciones_en_orden()
{
    // Sorted once, on the first call, and kept. The count comes from the last option named here,
    // so an option placed after it in the enum would be left out of the layout.
    static const auto r = En_orden(static_cast<int>(Opcion::opc_mostrarfecha) + 1,
                                   [](int i) { return Nombre_opcion(static_cast<Opcion>(i)); });
    return r;
}

const std::vector<std::pair<QByteArray, int>> &Ranuras_en_orden()
{
    static const auto r =
        En_orden(NUM_CLAVES_IMAGEN, [](int i) { return Nombre_clave_imagen(static_cast<Clave_imagen>(i)); });
    return r;
}

const char *Nombre_de_pieza(int i) { return Escena::nombre(Id_pieza(i)); }

template <class V, class F>
void Campos_de_fuente(V &v, const char *nombre, F &f)
{
    // These keys must stay in alphabetical order too, for the text writer does not sort them.
    v.Objeto(nombre, [&] {
        v.Color("color", f.color);
        v.Logico("cursiva", f.cursiva);
        v.Logico("negrita", f.negrita);
        v.Cadena("nombre", f.nombre);
        v.Logico("sombra", f.sombra);
        v.Entero("tamano", f.tamano);
    });
}

// The layout's fields, each once, in the order Qt's writer keeps keys (by
// name): the object writer, the text writer and the reader all walk this.
// C is const Carga for a writer and Carga for the reader.
template <class V, class C>
void Campos_de_disposicion(V &v, C &c)
{
    auto &m = c.modelo;
    auto &o = c.opciones;
    v.Entero("borde_derecho", c.borde_derecho);
    v.Cadena("caption", c.caption);
    v.Colores("colores_bateria", m.colores_bateria);
    v.Colores("colores_memoria", m.colores_memoria);
    v.Objeto("fonts", [&] {
        Campos_de_fuente(v, "fuente_reloj", m.fuente_reloj);
        Campos_de_fuente(v, "fuente_reloj_pequeno", m.fuente_reloj_pequeno);
        Campos_de_fuente(v, "fuente_titulo", m.fuente_titulo);
    });
    v.Objeto("options", [&] {
        // The index is copied into the capture by name because a structured binding cannot be
        // captured by reference in C++17.
        for (const auto &[nombre, i] : Opciones_en_orden())
            v.Objeto(nombre.constData(), [&, i = i] {
                v.Logico("enabled", o.habilitado[size_t(i)]);
                v.Logico("value", o.valor[size_t(i)]);
            });
    });
    v.Enteros("order", o.orden);
    // Each piece by its name, in the order of the pieces.
    v.Lista("pieces", NUM_PIEZAS, "name", Nombre_de_pieza, [&](int i) {
        auto &x = c.escena[Id_pieza(i)];
        // Only a label's caption is written. The reader ignores this condition and goes by whether
        // the key is present, as the kind of piece is not among the layout's fields.
        v.Cadena_si(x.tipo == Tipo_pieza::Etiqueta, "caption", x.caption);
        v.Entero("height", x.height);
        v.Numero("left", x.left);
        v.Nombre("name", Nombre_de_pieza(i));
        v.Numero("top", x.top);
        v.Logico("visible", x.visible);
        v.Entero("width", x.width);
    });
    v.Logico("sin_skin", m.sin_skin);
    v.Objeto("slots", [&] {
        for (const auto &[nombre, i] : Ranuras_en_orden())
            v.Ranura(nombre.constData(), m.ranuras[size_t(i)]);
    });
    v.Objeto("states", [&] {
        v.Entero("estado_cerrar", m.estado_cerrar);
        v.Entero("estado_conexion", m.estado_conexion);
        v.Entero("estado_volumen", m.estado_volumen);
    });
}

// Writes the fields into a QJsonObject.
class A_objeto {
public:
    QJsonObject Tomar() { return pila_.back(); }
    template <class N>
    void Entero(const char *clave, N n) { Poner(clave, int(n)); }
    void Numero(const char *clave, double d) { Poner(clave, d); }
    void Logico(const char *clave, bool b) { Poner(clave, b); }
    void Cadena(const char *clave, const QString &s) { Poner(clave, s); }
    void Cadena_si(bool si, const char *clave, const QString &s)
    {
        if (si)
            Poner(clave, s);
    }
    void Nombre(const char *clave, const char *nombre) { Poner(clave, QLatin1String(nombre)); }
    void Ranura(const char *clave, const QString &s) { Poner(clave, s); }
    // Through uint32_t, so a colour with its top bit set stays positive: 0xFF000000 is written as
    // 4278190080. A double holds every 32-bit value exactly.
    template <class T>
    void Color(const char *clave, T c) { Poner(clave, static_cast<double>(static_cast<uint32_t>(c))); }
    template <class Lista>
    void Colores(const char *clave, const Lista &l)
    {
        QJsonArray a;
        for (const auto v : l)
            a.append(static_cast<double>(v));
        Poner(clave, a);
    }
    template <class Lista>
    void Enteros(const char *clave, const Lista &l)
    {
        QJsonArray a;
        for (const int v : l)
            a.append(v);
        Poner(clave, a);
    }
    template <class F>
    void Objeto(const char *clave, F f)
    {
        pila_.emplace_back();
        f();
        // Copied out before the pop, which destroys the top object; Poner must run after it, or
        // the object would go into itself instead of its parent.
        QJsonObject hecho = pila_.back();
        pila_.pop_back();
        Poner(clave, hecho);
    }
    template <class F>
    void Lista(const char *clave, int n, const char *, const char *(*)(int), F f)
    {
        QJsonArray a;
        for (int i = 0; i < n; ++i) {
            pila_.emplace_back();
            f(i);
            a.append(pila_.back());
            pila_.pop_back();
        }
        Poner(clave, a);
    }

private:
    void Poner(const char *clave, const QJsonValue &v) { pila_.back().insert(QLatin1String(clave), v); }
    std::vector<QJsonObject> pila_{QJsonObject()};
};

// Writes the fields as Qt's indented text, directly (benchmark
// disposicion_en_texto_vs_qjson).
class A_texto {
public:
    A_texto(int sangria, const std::function<QString(const QString &)> &ranura) : t(sangria), ranura_(ranura) {}
    Texto_json t;
    template <class N>
    void Entero(const char *clave, N n) { t.Clave(clave), t.Entero(n); }
    void Numero(const char *clave, double d) { t.Clave(clave), t.Numero(d); }
    void Logico(const char *clave, bool b) { t.Clave(clave), t.Logico(b); }
    void Cadena(const char *clave, const QString &s) { t.Clave(clave), t.Cadena(s); }
    void Cadena_si(bool si, const char *clave, const QString &s)
    {
        if (si)
            Cadena(clave, s);
    }
    void Nombre(const char *clave, const char *nombre) { Cadena(clave, QLatin1String(nombre)); }
    void Ranura(const char *clave, const QString &s) { Cadena(clave, ranura_ ? ranura_(s) : s); }
    template <class T>
    void Color(const char *clave, T c) { Numero(clave, static_cast<double>(static_cast<uint32_t>(c))); }
    template <class Lista>
    void Colores(const char *clave, const Lista &l)
    {
        t.Clave(clave);
        t.Abrir('[');
        for (const auto v : l) {
            t.Elemento();
            t.Numero(static_cast<double>(v));
        }
        t.Cerrar(']');
    }
    template <class Lista>
    void Enteros(const char *clave, const Lista &l)
    {
        t.Clave(clave);
        t.Abrir('[');
        for (const int v : l) {
            t.Elemento();
            t.Entero(v);
        }
        t.Cerrar(']');
    }
    template <class F>
    void Objeto(const char *clave, F f)
    {
        t.Clave(clave);
        t.Abrir('{');
        f();
        t.Cerrar('}');
    }
    template <class F>
    void Lista(const char *clave, int n, const char *, const char *(*)(int), F f)
    {
        t.Clave(clave);
        t.Abrir('[');
        for (int i = 0; i < n; ++i) {
            t.Elemento();
            t.Abrir('{');
            f(i);
            t.Cerrar('}');
        }
        t.Cerrar(']');
    }

private:
    // Held by reference, so the function must outlive the writer. When it is empty the slots are
    // written as they are.
    const std::function<QString(const QString &)> &ranura_;
};

// Reads the fields back from a layout; what it lacks keeps its default.
class De_objeto {
public:
    explicit De_objeto(const QJsonObject &j) : pila_{j} {}
    template <class N>
    void Entero(const char *clave, N &n) { n = N(Valor(clave).toInt()); }
    void Numero(const char *clave, double &d) { d = Valor(clave).toDouble(); }
    void Logico(const char *clave, bool &b) { b = Valor(clave).toBool(); }
    void Cadena(const char *clave, QString &s) { s = Valor(clave).toString(); }
    void Cadena_si(bool, const char *clave, QString &s)
    {
        if (pila_.back().contains(QLatin1String(clave)))
            Cadena(clave, s);
    }
    void Nombre(const char *, const char *) {}
    void Ranura(const char *clave, QString &s) { Cadena(clave, s); }
    // Read as a double, since toInt() would give 0 for a value above the int range, such as
    // 4278190080.
    template <class T>
    void Color(const char *clave, T &c) { c = T(uint32_t(Valor(clave).toDouble())); }
    template <class Lista>
    void Colores(const char *clave, Lista &l)
    {
        const QJsonArray a = Valor(clave).toArray();
        // The list keeps its own size: surplus entries in the array are ignored, and at() past its
        // end gives an undefined value, which becomes 0. Enteros does the same.
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = typename Lista::value_type(uint32_t(a.at(qsizetype(i)).toDouble()));
    }
    template <class Lista>
    void Enteros(const char *clave, Lista &l)
    {
        const QJsonArray a = Valor(clave).toArray();
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = a.at(qsizetype(i)).toInt();
    }
    template <class F>
    void Objeto(const char *clave, F f)
    {
        pila_.push_back(Valor(clave).toObject());
        f();
        pila_.pop_back();
    }
    // Each element found by its name, wherever it stands.
    template <class F>
    void Lista(const char *clave, int n, const char *clave_nombre, const char *(*nombre)(int), F f)
    {
        QHash<QString, QJsonObject> por_nombre;
        // When two elements share a name the later one replaces the earlier, and a name that
        // belongs to no piece is never looked up.
        for (const QJsonValue &v : Valor(clave).toArray())
            por_nombre.insert(v.toObject().value(QLatin1String(clave_nombre)).toString(), v.toObject());
        for (int i = 0; i < n; ++i) {
            const auto it = por_nombre.constFind(QLatin1String(nombre(i)));
            // A piece the layout does not mention is left as the new Carga made it.
            if (it == por_nombre.constEnd())
                continue;
            pila_.push_back(*it);
            f(i);
            pila_.pop_back();
        }
    }

private:
    // Looks only in the object on top of the stack. An absent key gives an undefined value, which
    // the callers turn into 0, false, or an empty string, array or object.
    QJsonValue Valor(const char *clave) const { return pila_.back().value(QLatin1String(clave)); }
    std::vector<QJsonObject> pila_;
};

}  // namespace

std::optional<Carga> Carga_de_disposicion(const QJsonObject &j)
{
    // The one check made on the input: without an array of pieces it is not taken for a layout. An
    // empty array passes.
    if (!j.value(QStringLiteral("pieces")).isArray())
        return std::nullopt;
    Carga c;
    // Set by hand, because the walk does not cover it.
    c.abierto = true;
    De_objeto leer(j);
    Campos_de_disposicion(leer, c);
    return c;
}

QJsonObject Disposicion(const Carga &c)
{
    A_objeto escribir;
    Campos_de_disposicion(escribir, c);
    return escribir.Tomar();
}

QByteArray Disposicion_indentada(const Carga &c, int sangria, const std::function<QString(const QString &)> &ranura)
{
    A_texto escribir(sangria, ranura);
    // The outermost braces are not a field, so they are written around the walk. The first one
    // gets no indentation, which lets the caller put the text straight after a key.
    escribir.t.Abrir('{');
    Campos_de_disposicion(escribir, c);
    escribir.t.Cerrar('}');
    if (escribir.t.posible)
        return escribir.t.texto;
    // A lone surrogate: Qt's own writer, as the object would give it.
    QJsonObject j = Disposicion(c);
    // The object holds the slots unconverted, so the conversion that A_texto makes while writing
    // is applied here, on a copy that then replaces the original.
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
    // Qt ends the text with a line break; it goes first, or the replacement would leave a last
    // line of spaces. Breaks inside strings are escaped, so only those of the layout are indented:
    // with sangria 4, a first-level key gets 8 spaces, as in Texto_json.
    q.chop(1);
    return q.replace('\n', "\n" + QByteArray(sangria, ' '));
}

QByteArray Disposicion_en_texto(const Carga &c)
{
    return QJsonDocument(Disposicion(c)).toJson(QJsonDocument::Indented).trimmed();
}

}  // namespace zarvel
