#include "lineas.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five undefined
// bytes keep their C1 code point so that no byte is lost.
const char16_t tabla_1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString Desde_1252(QByteArrayView bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *d = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(tabla_1252[b - 0x80]) : QChar(b);
    }
    return s;
}

QString Acortar(const QString &s)
{
    constexpr qsizetype maximo = 200;
    return s.size() <= maximo ? s : s.left(maximo) + QStringLiteral("…");
}

} // namespace

QString Decodificar_texto(const QByteArray &bytes)
{
    QByteArrayView datos(bytes);
    if (datos.startsWith("\xEF\xBB\xBF"))
        datos = datos.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(datos);
    if (!utf8.hasError())
        return texto;
    // Files written on the handheld's desktop are 8-bit Windows text.
    return Desde_1252(datos);
}

void Leer_lineas(const QByteArray &bytes, const Aplicar_clave &aplicar, const Informar_saltada &saltada)
{
    const QString texto = Decodificar_texto(bytes);
    const QChar *c = texto.constData();
    const qsizetype n = texto.size();
    qsizetype i = 0;
    int numero = 0;
    while (i < n) {
        // A line ends at CR LF, a lone CR or a lone LF.
        qsizetype fin = i;
        while (fin < n && c[fin] != u'\r' && c[fin] != u'\n')
            ++fin;
        ++numero;
        qsizetype a = i, b = fin;
        if (fin < n && c[fin] == u'\r' && fin + 1 < n && c[fin + 1] == u'\n')
            i = fin + 2;
        else
            i = fin + 1;

        // Only the space character is stripped; a tab is part of the line.
        while (a < b && c[a] == u' ')
            ++a;
        while (b > a && c[b - 1] == u' ')
            --b;
        if (a == b || c[a] == u'#')
            continue;
        const QStringView linea(c + a, b - a);
        const qsizetype igual = linea.indexOf(u'=');
        if (igual < 0) {
            if (saltada)
                saltada({numero, Acortar(linea.toString()), QStringLiteral("no \"=\"")});
            continue;
        }
        const QStringView clave = linea.left(igual);
        const bool conocida = aplicar(clave, linea.mid(igual + 1), numero);
        if (!conocida && saltada) {
            const bool con_espacios = clave != clave.trimmed();
            saltada({numero, Acortar(linea.toString()),
                     con_espacios ? QStringLiteral("key with spaces") : QStringLiteral("unknown key")});
        }
    }
}

bool Clave_es(QStringView clave, QLatin1String nombre)
{
    if (clave.size() != nombre.size())
        return false;
    bool ascii = true;
    for (QChar c : clave)
        ascii = ascii && c.unicode() < 128;
    // Only ASCII folds to ASCII the same way both ways; anything else (a dotless
    // i, say) is upper-cased as a whole first.
    if (ascii)
        return clave.compare(nombre, Qt::CaseInsensitive) == 0;
    return clave.toString().toUpper() == nombre;
}

bool Leer_fichero(const QString &ruta, QByteArray &bytes)
{
    bytes.clear();
    if (ruta.isEmpty() || QFileInfo(ruta).isDir())
        return false;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A read error part-way keeps what was read up to then.
    bytes = f.readAll();
    return true;
}
