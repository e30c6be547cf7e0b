#include "lineas.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace zarvel {

namespace {
// Files written on the handheld's desktop are 8-bit Windows text. Qt's
// decoder keeps the five bytes 1252 leaves undefined as their C1 code
// points (0x81 -> U+0081), so no byte is lost.
QString Desde_1252(QByteArrayView bytes)
{
    thread_local QStringDecoder decodificador("windows-1252", QStringDecoder::Flag::Stateless);
    return decodificador.decode(bytes);
}
}  // namespace

bool Es_utf8_valido(QByteArrayView bytes) { return bytes.isValidUtf8(); }

QString Desde_cp437(QByteArrayView bytes)
{
    thread_local QStringDecoder cp437("IBM437", QStringDecoder::Flag::Stateless);
    return cp437.decode(bytes);
}

Fichero_de_texto::Fichero_de_texto(QByteArrayView bytes) : datos_(Sin_bom(bytes)) {}

const Fichero_de_texto &Fichero_de_texto::De_codificacion(bool utf8)
{
    static const Fichero_de_texto de_utf8(Estado::utf8), de_1252(Estado::windows_1252);
    return utf8 ? de_utf8 : de_1252;
}

QString Visible(const QString &texto)
{
    QString visible;
    visible.reserve(texto.size());
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F))
            visible += QStringLiteral("\\x") + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            // The bidirectional embeddings, overrides and isolates: raw, they
            // reorder what a terminal or an editor shows of the rest of the line.
            visible += QStringLiteral("\\u{%1}").arg(QString::number(u, 16).toUpper());
        else
            visible += ch;
    }
    return visible;
}

QString Campo::texto() const
{
    if (Es_ascii(bytes_))
        return QString::fromLatin1(bytes_);
    if (!fichero_->utf8())
        return Desde_1252(bytes_);
    // Only the file's own byte-order mark is dropped (before splitting); one at
    // the start of a later key or value is a character like any other.
    thread_local QStringDecoder utf8(QStringDecoder::Utf8,
                                     QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes_);
}

namespace {
bool Antes(QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) < 0; }
}  // namespace

Claves_conocidas::Claves_conocidas(std::vector<QByteArrayView> nombres) : nombres_(std::move(nombres))
{
    orden_.resize(nombres_.size());
    for (size_t i = 0; i < orden_.size(); ++i)
        orden_[i] = static_cast<int>(i);
    std::sort(orden_.begin(), orden_.end(), [this](int a, int b) { return Antes(nombres_[a], nombres_[b]); });
}

int Claves_conocidas::buscar_ascii(QByteArrayView clave) const
{
    const auto it = std::lower_bound(orden_.begin(), orden_.end(), clave,
                                     [this](int i, QByteArrayView k) { return Antes(nombres_[i], k); });
    return it != orden_.end() && nombres_[*it].compare(clave, Qt::CaseInsensitive) == 0 ? *it : -1;
}

int Campo::Indice_por_unicode(const Claves_conocidas &claves) const
{
    // Only ASCII folds to ASCII the same way both ways; anything else (a
    // dotless i, say) is upper-cased as a whole text first.
    const QString t = texto().toUpper();
    for (int k = 0; k < claves.cuantos(); ++k)
        if (t == QLatin1String(claves.nombre(k)))
            return k;
    return -1;
}

bool Campo::es(QLatin1String nombre) const
{
    if (Es_ascii(bytes_))
        return QLatin1String(bytes_.data(), bytes_.size()).compare(nombre, Qt::CaseInsensitive) == 0;
    return texto().toUpper() == nombre;
}

QString Linea_saltada::texto() const
{
    // Only the kept bytes are decoded: a skipped line may be the whole of a
    // huge file.
    const QString t = linea().texto();
    if (t.size() <= MAXIMO_TEXTO)
        return t;
    qsizetype corte = MAXIMO_TEXTO;
    if (t[corte - 1].isHighSurrogate())
        --corte;  // never half a character
    return t.left(corte) + QStringLiteral("…");
}

QString Linea_saltada::motivo_texto() const
{
    switch (motivo) {
    case Motivo_saltada::sin_igual: return QStringLiteral("no \"=\"");
    case Motivo_saltada::clave_con_espacios: return QStringLiteral("key with spaces");
    case Motivo_saltada::clave_desconocida: break;
    }
    return QStringLiteral("unknown key");
}

namespace {
// Edits from a to b: a letter put in, left out or changed, or two
// neighbours swapped ("MNEU" is one from "MENU"), as a slip of the hand makes them.
int Distancia(QStringView a, QStringView b)
{
    const size_t ancho = size_t(b.size()) + 1;
    std::vector<int> anterior(ancho), previa(ancho), fila(ancho);  // rows i - 2, i - 1, i
    for (size_t j = 0; j < ancho; ++j)
        previa[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        fila[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const size_t k = size_t(j);
            fila[k] = std::min({previa[k] + 1, fila[k - 1] + 1, previa[k - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                fila[k] = std::min(fila[k], anterior[k - 2] + 1);
        }
        std::swap(anterior, previa);
        std::swap(previa, fila);
    }
    return previa.back();
}
}  // namespace

QString Nombre_parecido(const QString &escrito, const QStringList &conocidos)
{
    const qsizetype n = escrito.size();
    if (n <= 2)
        return QString();
    const int permitida = n <= 4 ? 1 : int(n / 3);
    QString mejor;
    int menor = permitida + 1, empates = 0;
    for (const QString &nombre : conocidos) {
        const int d = Distancia(escrito, nombre);
        if (d == 0 || d > menor)
            continue;
        empates = d == menor ? empates + 1 : 1;
        menor = d;
        mejor = nombre;
    }
    return empates == 1 && menor <= permitida ? mejor : QString();
}

}  // namespace zarvel
