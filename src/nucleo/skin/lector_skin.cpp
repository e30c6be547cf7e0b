#include "lector_skin.h"
#include "Trabajo_con_paths.h"
#include "origen.h"
#include "skin/preparacion.h"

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
    bool aplazar_textos = false;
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

QString Nombre_de_clave(int indice) { return QString::fromLatin1(Claves_de_skin().nombre(indice)); }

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
            d.repetidas.push_back({e[i].linea, k, e[0].linea, en_efecto});
    }
}

QString Texto_de_repetida(const Diagnostico_skin::Repetida &r)
{
    return r.en_efecto ? QStringLiteral("%1 is given again (first at line %2): line %3's value is in effect; give each "
                                        "key once")
                             .arg(Nombre_de_clave(r.clave))
                             .arg(r.primera)
                             .arg(r.en_efecto)
                       : QStringLiteral("%1 is given again (first at line %2): none of its bitmaps loaded; give each "
                                        "key once")
                             .arg(Nombre_de_clave(r.clave))
                             .arg(r.primera);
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

// Edit distance between two short names (insert, delete, replace a letter).
int Distancia(QStringView a, QStringView b)
{
    std::vector<int> fila(static_cast<size_t>(b.size()) + 1);
    for (size_t j = 0; j < fila.size(); ++j)
        fila[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = fila[0];
        fila[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int arriba = fila[size_t(j)];
            fila[size_t(j)] = std::min({arriba + 1, fila[size_t(j) - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = arriba;
        }
    }
    return fila.back();
}

// The known key an unknown one is nearest to, when it is at most two edits away.
QString Clave_parecida(const QString &clave)
{
    const QString k = clave.toUpper();
    QString mejor;
    int menor = 3;
    for (int i = 0; i < Claves_de_skin().cuantos(); ++i) {
        const QString nombre = Nombre_de_clave(i);
        const int d = Distancia(k, nombre);
        if (d > 0 && d < menor) {
            menor = d;
            mejor = nombre;
        }
    }
    return mejor;
}

bool Ruta_absoluta_de_windows(const QString &valor)
{
    return (valor.size() >= 3 && valor[0].isLetter() && valor[1] == u':' && (valor[2] == u'\\' || valor[2] == u'/'))
        || valor.startsWith(QLatin1String("\\\\"));
}

Problema Nota(int linea, const QString &texto)
{
    return {linea, QStringLiteral("note"), texto, false, Severidad::note};
}

}  // namespace

QVector<Problema> Problemas_de(const Diagnostico_skin &d)
{
    QVector<Problema> r;
    if (d.utf16)
        r.append({1, QStringLiteral("error"), QStringLiteral("this file is UTF-16: save it as ANSI or UTF-8"), false});
    for (const Linea_saltada &l : d.lineas) {
        r.append({l.numero, l.motivo_texto(), l.texto(), false});
        if (l.motivo != Motivo_saltada::clave_desconocida)
            continue;
        const QString texto = l.linea().texto();
        const QString parecida = Clave_parecida(texto.left(texto.indexOf(QLatin1Char('='))));
        if (!parecida.isEmpty())
            r.append(Nota(l.numero, QStringLiteral("did you mean '%1'?").arg(parecida)));
    }
    for (const Imagen_fallida &i : d.imagenes) {
        r.append({i.linea, i.motivo, QStringLiteral("image %1: %2").arg(i.clave, i.ruta), true});
        if (Ruta_absoluta_de_windows(i.valor))
            r.append(Nota(i.linea,
                          QStringLiteral("an absolute Windows path never loads: name the file relative to "
                                         "the skin's folder")));
    }
    for (const Diagnostico_skin::Del_paquete &p : d.del_paquete) {
        static const QString palabras[] = {QStringLiteral("error"), QStringLiteral("warning"), QStringLiteral("note")};
        r.append({0, palabras[int(p.severidad)], p.mensaje, false, p.severidad});
    }
    // A line's errors and their notes first, then its warnings.
    for (const Diagnostico_skin::Repetida &x : d.repetidas)
        r.append({x.linea, QStringLiteral("warning"), Texto_de_repetida(x), false, Severidad::warning});
    for (const Aviso &a : d.avisos)
        r.append({a.linea, QStringLiteral("warning"), a.mensaje, false, Severidad::warning});
    std::stable_sort(r.begin(), r.end(), [](const Problema &a, const Problema &b) { return a.linea < b.linea; });
    for (Problema &p : r) {
        if (p.severidad == Severidad::note)
            continue;
        const auto it = std::lower_bound(d.claves_por_linea.begin(), d.claves_por_linea.end(), std::pair(p.linea, 0));
        if (it != d.claves_por_linea.end() && it->first == p.linea)
            p.clave = Nombre_de_clave(it->second);
    }
    return r;
}

QString Linea_de_revision(const QString &skin, const Problema &p)
{
    const QString donde = p.linea > 0 ? QStringLiteral("%1:%2").arg(skin).arg(p.linea) : skin;
    const QString linea = p.imagen ? QStringLiteral("%1: %2: %3").arg(donde, p.texto, p.motivo)
                                   : QStringLiteral("%1: %2: %3").arg(donde, p.motivo, p.texto);
    // NUL, line breaks and other controls would hide or split the line; a
    // backslash stays as it is (the line is for reading, not for parsing back).
    QString visible;
    visible.reserve(linea.size());
    for (const QChar ch : linea) {
        const char16_t u = ch.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F))
            visible += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            visible += ch;
    }
    return visible;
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
}  // namespace

namespace {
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
            b.cargado = l.origen.Cargar_bitmap(ruta, b.imagen, &b.motivo);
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
                l.diagnostico->imagenes.append(
                    {QLatin1String(Nombre_clave_imagen(c)), ruta, motivo, valor.texto(), l.linea});
        } else if (gobierna) {
            o.habilitar(casilla, true);
        }
        Anotar_entrada(l, indice, leido->cargado);
        return true;
    }
    Anotar_entrada(l, indice, true);
    const int i = indice - NUM_CLAVES_IMAGEN;
    if (l.aplazar_textos)
        l.pendientes[i] = valor;
    else
        m.texto(static_cast<Clave_texto>(i)) = Texto_crudo(static_cast<Clave_texto>(i), ruta_skin, valor, l.origen);
    return true;
}

}  // namespace

namespace {
// The source's own lines for a check: refused names, names equal but for
// letter case, and bitmaps no key of this skin names.
void Revisar_origen(const QString &ruta_skin, const Lectura_skin &l, const QString &tema, Diagnostico_skin &d)
{
    using S = Severidad;
    QStringList nombradas = l.bitmaps.keys();
    nombradas << tema;
    const Revision_de_origen r = l.origen.Revisar(ruta_skin, nombradas);
    for (const auto &[nombre, motivo] : r.rechazadas)
        d.del_paquete.append(
            {S::error, QStringLiteral("entry '%1' refused (%2): it never matches").arg(nombre, motivo)});
    for (const auto &[a, b] : r.solo_mayusculas)
        d.del_paquete.append(
            {S::warning,
             QStringLiteral("entries '%1' and '%2' differ only in letter case: the handheld keeps one").arg(a, b)});
    for (const QString &n : r.sin_usar)
        d.del_paquete.append({S::note, QStringLiteral("unused: no key names the bitmap '%1'").arg(n)});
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
    Skin_abierta propia;
    Skin_abierta &s = abierta ? *abierta : propia;
    QString *motivo = diag ? &diag->motivo_apertura : nullptr;
    if (!(compartidos ? compartidos->Abrir(ruta_dada, s, motivo)
                      : Abrir_skin(ruta_dada, s, motivo, Valores_de_ficheros_de_skin))) {
        m.sin_skin = true;
        return false;
    }
    const QString &ruta = s.ruta;
    const QByteArray bytes = std::exchange(s.bytes, QByteArray());
    m.sin_skin = false;
    o.habilitar(Opcion::opc_titulo, true);
    o.habilitar(Opcion::opc_reloj, true);
    Habilitar_opciones_reloj(o);

    Lectura_skin lectura;
    lectura.diagnostico = diag;
    lectura.aplazar_textos = true;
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
        Revisar_origen(ruta, lectura, m.texto(Clave_texto::TODAYTHEME), *diag);
    return true;
}

}  // namespace zarvel
