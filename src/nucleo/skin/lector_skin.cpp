#include "lector_skin.h"
#include "Trabajo_con_paths.h"
#include "origen.h"
#include "skin/preparacion.h"
#include "skin/revision.h"

#include <algorithm>

namespace zarvel {

namespace {

// What a read carries from one entry to the next.
using Textos_pendientes = std::array<std::optional<Campo>, NUM_CLAVES_TEXTO>;
struct Lectura_skin {
    Diagnostico_skin *diagnostico = nullptr;  // where problems go, when wanted
    Origen_de_ficheros origen;  // the files of this read, its folders listed for it only
    // Raw texts kept as bytes until the whole file is read: only the last
    // entry of each key is ever decoded.
    Textos_pendientes pendientes;
    int linea = 0;  // the line of the entry being applied
    // Each bitmap this read has decoded (or failed to), by path: a skin that
    // names one file thousands of times decodes it once.
    struct Bitmap_leido {
        bool cargado = false;
        QImage imagen;
        QString motivo;
    };
    QHash<QString, Bitmap_leido> bitmaps;
    // Every entry of each key (images first, then texts): its line, and for
    // an image whether its bitmap loaded.
    struct Entrada {
        int linea;
        bool cargada;
    };
    std::array<QVector<Entrada>, NUM_CLAVES_IMAGEN + NUM_CLAVES_TEXTO> entradas;
};

// The names a skin file may give, image keys first, then text keys: the
// index of a name is the reader's index of its key.
const Claves_conocidas &Claves_de_skin()
{
    static const Claves_conocidas claves = [] {
        std::array<QByteArrayView, NUM_CLAVES_IMAGEN + NUM_CLAVES_TEXTO> n;
        for (int i = 0; i < NUM_CLAVES_IMAGEN; ++i)
            n[i] = QByteArrayView(Nombre_clave_imagen(static_cast<Clave_imagen>(i)));
        for (int i = 0; i < NUM_CLAVES_TEXTO; ++i)
            n[NUM_CLAVES_IMAGEN + i] = QByteArrayView(Nombre_clave_texto(static_cast<Clave_texto>(i)));
        return Claves_conocidas(n);
    }();
    return claves;
}

// What a check needs of each entry of a known key; a load nobody checks keeps nothing.
void Anotar_entrada(Lectura_skin &l, int indice, bool cargada)
{
    if (!l.diagnostico)
        return;
    l.entradas[size_t(indice)].append({l.linea, cargada});
    l.diagnostico->claves_por_linea.emplace_back(l.linea, indice);
}

// A key given again: each later entry says which line's value is in effect,
// from what the read really kept (a later image entry that fails leaves the
// earlier bitmap).
void Avisar_repetidas(const Lectura_skin &l, Diagnostico_skin &d)
{
    for (int k = 0; k < NUM_CLAVES_IMAGEN + NUM_CLAVES_TEXTO; ++k) {
        const QVector<Lectura_skin::Entrada> &e = l.entradas[size_t(k)];
        int en_efecto = 0;
        for (const Lectura_skin::Entrada &x : e)
            if (x.cargada)
                en_efecto = x.linea;
        if (k < NUM_CLAVES_IMAGEN)
            d.linea_de_imagen[size_t(k)] = en_efecto;
        else
            d.linea_de_texto[size_t(k - NUM_CLAVES_IMAGEN)] = en_efecto;
        for (qsizetype i = 1; i < e.size(); ++i)
            d.repetidas.push_back({e[i].linea, k, e[0].linea, en_efecto, e[i - 1].linea});
    }
}

// Check box governed by an image key, if any.
bool Casilla_de_clave(Clave_imagen c, Opcion &op)
{
    switch (c) {
    case Clave_imagen::LOGO: op = Opcion::opc_start; return true;
    case Clave_imagen::HOME: op = Opcion::opc_home; return true;
    case Clave_imagen::NOTIFICATION: op = Opcion::opc_notify; return true;
    case Clave_imagen::BATTERY_MEMORY: op = Opcion::opc_bateria; return true;
    case Clave_imagen::MENU: op = Opcion::opc_menu; return true;
    case Clave_imagen::CUSTOM1: op = Opcion::opc_custom1; return true;
    case Clave_imagen::CUSTOM2: op = Opcion::opc_custom2; return true;
    default: return false;
    }
}

}  // namespace

QVector<Clave_imagen> Claves_de_casilla(Opcion o)
{
    // The pairs as the preparation takes them: either bitmap enables the box.
    if (o == Opcion::opc_conexion)
        return {Clave_imagen::CONNECTED, Clave_imagen::DISCONNECTED};
    if (o == Opcion::opc_volumen)
        return {Clave_imagen::VOLUMEON, Clave_imagen::VOLUMEOFF};
    QVector<Clave_imagen> r;
    for (int i = 0; i < NUM_CLAVES_IMAGEN; ++i)
        if (Opcion c; Casilla_de_clave(Clave_imagen(i), c) && c == o)
            r << Clave_imagen(i);
    return r;
}

void Limpiar_skin(Modelo_skin &m, Opciones &o)
{
    m.fuente_reloj_pequeno.tamano = 1;
    m.fuente_reloj.tamano = 1;
    m.fuente_titulo.tamano = 1;

    m.colores_bateria[0] = 0x0000FF;
    m.colores_memoria[0] = 0x0000FF;
    for (int i = 1; i <= 10; ++i) {
        m.colores_bateria[i] = 0x00FF00;
        m.colores_memoria[i] = 0x00FFFF;
    }

    for (QString &s : m.ranuras)
        s.clear();
    for (QString &t : m.textos)
        t.clear();
    // Every element box waits for the read to say whether its image loaded.
    for (Opcion c : {Opcion::opc_start, Opcion::opc_home, Opcion::opc_volumen, Opcion::opc_notify, Opcion::opc_conexion,
                     Opcion::opc_bateria, Opcion::opc_menu, Opcion::opc_custom1, Opcion::opc_custom2,
                     Opcion::opc_titulo, Opcion::opc_reloj})
        o.habilitar(c, false);
    Habilitar_opciones_reloj(o);
}

namespace {
// A raw text as the model keeps it: TODAYTHEME holds its resolved path.
QString Texto_crudo(Clave_texto c, const QString &ruta_skin, const Campo &valor, Origen_de_ficheros &origen)
{
    return c == Clave_texto::TODAYTHEME ? Resolver_ruta(Carpeta_de_path(ruta_skin), valor.texto(), &origen)
                                        : valor.texto();
}

// Applies one entry; false for a key that is not part of the format.
bool Aplicar_clave_skin(const QString &ruta_skin, const Campo &clave, const Campo &valor, Modelo_skin &m, Opciones &o,
                        Lectura_skin &l)
{
    const int indice = clave.indice_en(Claves_de_skin());
    if (indice < 0)
        return false;
    if (indice < NUM_CLAVES_IMAGEN) {
        // The bitmap loads at once; its element box follows whether it did.
        const auto c = static_cast<Clave_imagen>(indice);
        const QString ruta = Resolver_ruta(Carpeta_de_path(ruta_skin), valor.texto(), &l.origen);
        m.slot(c) = ruta;
        if (l.diagnostico) {
            QString escrita = Carpeta_de_path(ruta_skin) + QLatin1Char('/') + valor.texto();
            escrita.replace(QLatin1Char('\\'), QLatin1Char('/'));
            l.diagnostico->ruta_escrita[size_t(indice)] = escrita != ruta ? escrita : QString();
        }
        QString motivo;
        Opcion casilla = Opcion::opc_start;
        const bool gobierna = Casilla_de_clave(c, casilla);
        auto leido = l.bitmaps.find(ruta);
        if (leido == l.bitmaps.end()) {
            Lectura_skin::Bitmap_leido b;
            if (Resultado<QImage> cargada = l.origen.Cargar_bitmap(ruta)) {
                b.cargado = true;
                b.imagen = *std::move(cargada);
            } else {
                b.motivo = cargada.texto();
            }
            leido = l.bitmaps.insert(ruta, b);
        }
        motivo = leido->motivo;
        if (leido->cargado)
            m.imagen(c) = leido->imagen;  // shared, not copied
        if (!leido->cargado) {
            if (gobierna) {
                o.marcar(casilla, false);
                o.habilitar(casilla, false);
            }
            m.slot(c).clear();
            if (l.diagnostico)
                // Not found, rather than unreadable, by the file's state: never by the words.
                l.diagnostico->imagenes.append({QLatin1String(Nombre_clave_imagen(c)), ruta, motivo,
                                                !l.origen.Estado(ruta).existe, valor.texto(), l.linea, QString()});
        } else if (gobierna) {
            o.habilitar(casilla, true);
        }
        Anotar_entrada(l, indice, leido->cargado);
        return true;
    }
    Anotar_entrada(l, indice, true);
    const int i = indice - NUM_CLAVES_IMAGEN;
    l.pendientes[i] = valor;
    return true;
}

}  // namespace

QStringList Valores_de_ficheros_de_skin(const QByteArray &bytes)
{
    QStringList valores;
    const Fichero_de_texto fichero(bytes);
    Leer_lineas(
        fichero,
        [&](const Campo &clave, const Campo &valor, int) {
            const int indice = clave.indice_en(Claves_de_skin());
            if (indice >= 0 && indice < NUM_CLAVES_IMAGEN)
                valores << valor.texto();
            return indice >= 0;
        },
        [](const Linea_saltada &) {});
    valores.removeDuplicates();
    return valores;
}

bool Cargar_skin(const QString &ruta_dada, Modelo_skin &m, Opciones &o, Diagnostico_skin *diag, Skin_abierta *abierta,
                 Origenes_compartidos *compartidos)
{
    Resultado<Skin_abierta> abriendo =
        compartidos ? compartidos->Abrir(ruta_dada) : Abrir_skin(ruta_dada, Valores_de_ficheros_de_skin);
    if (!abriendo) {
        if (diag)
            diag->apertura = abriendo.fallo();
        m.sin_skin = true;
        return false;
    }
    Skin_abierta propia;
    Skin_abierta &s = abierta ? *abierta : propia;
    s = *std::move(abriendo);
    const QString &ruta = s.ruta;
    const QByteArray bytes = std::exchange(s.bytes, QByteArray());
    m.sin_skin = false;
    o.habilitar(Opcion::opc_titulo, true);
    o.habilitar(Opcion::opc_reloj, true);
    Habilitar_opciones_reloj(o);

    Lectura_skin lectura;
    lectura.diagnostico = diag;
    lectura.origen = s.origen.Para_otra_carga();
    if (diag) {
        diag->bytes = bytes;
        diag->utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    }
    const Fichero_de_texto fichero(bytes);  // the pending texts are decoded after the read
    Leer_lineas(
        fichero,
        [&](const Campo &clave, const Campo &valor, int numero) {
            lectura.linea = numero;
            return Aplicar_clave_skin(ruta, clave, valor, m, o, lectura);
        },
        [diag](const Linea_saltada &l) {
            if (diag && !diag->utf16)
                diag->lineas.push_back(l);
        });
    for (int i = 0; i < NUM_CLAVES_TEXTO; ++i)
        if (lectura.pendientes[i])
            m.texto(static_cast<Clave_texto>(i)) =
                Texto_crudo(static_cast<Clave_texto>(i), ruta, *lectura.pendientes[i], lectura.origen);
    if (diag && !diag->utf16)
        Avisar_repetidas(lectura, *diag);
    Preparar_skin(m, o, diag);
    if (diag)
        Auditar_origen(lectura.origen, ruta, lectura.bitmaps.keys() << m.texto(Clave_texto::TODAYTHEME), *diag);
    return true;
}

}  // namespace zarvel
