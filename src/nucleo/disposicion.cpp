#include "disposicion.h"
#include "carga.h"
#include "skin/revision.h"

#include <QJsonArray>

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

QJsonArray Problemas_en_json(const QVector<Problema> &lista)
{
    QJsonArray problemas;
    for (const Problema &p : lista) {
        // The documented pair: an error is its reason ("error" for one told
        // as a message) and what it concerns; a warning or a note is its message.
        const bool error = p.severidad == Severidad::error, dicho = p.motivo.isEmpty();
        problemas.append(QJsonObject{
            {QStringLiteral("line"), p.linea},
            {QStringLiteral("severity"), Palabra_de_severidad(p.severidad)},
            {QStringLiteral("key"), p.clave.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(p.clave)},
            {QStringLiteral("message"),
             !dicho      ? p.motivo
                 : error ? QStringLiteral("error")
                         : p.mensaje},
            {QStringLiteral("text"),
             !dicho      ? p.sobre
                 : error ? p.mensaje
                         : QString()},
            {QStringLiteral("code"), Nombre_de_codigo(p.codigo)},
            {QStringLiteral("column"), p.columna > 0 ? QJsonValue(p.columna) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("silenced"), p.silenciado()},
        });
    }
    return problemas;
}

QByteArray Revision_en_json(const QString &skin, const Carga &c, const QVector<Problema> &problemas)
{
    QJsonObject j{{QStringLiteral("skin"), skin}, {QStringLiteral("opened"), c.abierto}};
    if (!c.abierto)
        j.insert(QStringLiteral("reason"), c.diagnostico.motivo_apertura);
    j.insert(QStringLiteral("problems"), c.abierto ? Problemas_en_json(problemas) : QJsonArray());
    return QJsonDocument(j).toJson(QJsonDocument::Compact);
}

QByteArray Disposicion_en_texto(const Carga &c)
{
    return QJsonDocument(Disposicion(c)).toJson(QJsonDocument::Indented).trimmed();
}

}  // namespace zarvel
