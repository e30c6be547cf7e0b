#include "preparacion.h"
#include "ficheros.h"
#include "lineas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zarvel {

const char *const MARCA_SOLIDO = "~~~~#SOLIDCOLOR#~~~~";
const char *const MARCA_DEGRADADO = "~~~~#GRADIENT#~~~~";
const char *const MARCA_NOVALIDO = "~~~~#NOVALIDO#~~~~";

namespace {

QString Sin_blancos(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n')
            r += c;
    return r;
}

int Valor_hex(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// a takes b's file and the picture already decoded from it: the same pixels,
// with no second read of a file that may have changed since.
void Copiar(Modelo_skin &m, Clave_imagen a, Clave_imagen b)
{
    m.slot(a) = m.slot(b);
    m.imagen(a) = m.imagen(b);  // shared, not copied
}

// slot a empty and b not: a takes b's file.
bool Tomar_de(Modelo_skin &m, Clave_imagen a, Clave_imagen b)
{
    if (!m.slot(a).isEmpty() || m.slot(b).isEmpty())
        return false;
    Copiar(m, a, b);
    return true;
}

void Pareja(Modelo_skin &m, Opciones &o, Clave_imagen on, Clave_imagen off, Opcion casilla)
{
    if (!m.slot(on).isEmpty() || !m.slot(off).isEmpty()) {
        Tomar_de(m, off, on);
        Tomar_de(m, on, off);
        o.habilitar(casilla, true);
    } else {
        o.marcar(casilla, false);
        o.habilitar(casilla, false);
    }
}

QImage Tira(QRgb color)
{
    QImage img(240, 26, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

}  // namespace

Color_skin Leer_color(const QString &texto, int *digitos_leidos)
{
    const QString t = Sin_blancos(texto);
    uint32_t digitos = 0;
    int n = 0;
    while (n < t.size() && Valor_hex(t[n]) >= 0) {
        if (n < 8)
            digitos = (digitos << 4) | static_cast<uint32_t>(Valor_hex(t[n]));
        ++n;
    }
    if (digitos_leidos)
        *digitos_leidos = n;
    if (n == 2 || n == 5 || n >= 7)
        return 0;
    return static_cast<Color_skin>((0xF0u << (4 * n)) | digitos);
}

namespace {
// Code points in a text: a column counts them, not UTF-16 units.
int Puntos_de(QStringView t)
{
    return int(std::count_if(t.begin(), t.end(), [](QChar c) { return !c.isLowSurrogate(); }));
}

// Where a field of a value starts for a column: its first character that
// is no blank, in code points from the value's start.
int Inicio_de_campo(const QString &valor, qsizetype desde)
{
    while (desde < valor.size() && (valor[desde] == u' ' || valor[desde] == u'\t'))
        ++desde;
    return Puntos_de(QStringView(valor).left(desde));
}

// The six digits a colour plainly meant, written with a '#', "0x" or
// blanks: the hint gives the author's own value, not an example.
QString Color_querido(const QString &texto)
{
    QString t = Sin_blancos(texto);
    for (const char *prefijo : {"#", "0x", "0X", "&H", "&h"})
        if (t.startsWith(QLatin1String(prefijo))) {
            t = t.mid(qsizetype(qstrlen(prefijo)));
            break;
        }
    if (t.size() != 6 || !std::all_of(t.begin(), t.end(), [](QChar c) { return Valor_hex(c) >= 0; }))
        return QString();
    return t.toUpper();
}

}  // namespace

QString Leido_y_dibujado(Color_skin v)
{
    return QStringLiteral("read as %1, drawn as (%2, %3, %4)")
        .arg(QString::number(static_cast<uint32_t>(v), 16).toUpper())
        .arg(Componente_rojo(v))
        .arg(Componente_verde(v))
        .arg(Componente_azul(v));
}

namespace {
// A colour text read once; with d, one that is not RRGGBB is a warning
// saying what it is read as and what shows. donde: where the colour's
// first character is in its entry's value, for the column.
Color_skin Leer_color_avisando(const QString &texto, Diagnostico_skin *d, int linea, const QString &que, int donde)
{
    int n = 0;
    const Color_skin v = Leer_color(texto, &n);
    if (!d || n == 6)
        return v;
    const QString como = Leido_y_dibujado(v);
    const QString querido = Color_querido(texto);
    const QString escribir = querido.isEmpty() ? QStringLiteral("write RRGGBB") : QStringLiteral("write %1").arg(querido);
    if (n == 0)
        d->avisar(linea, Codigo::colour_not_rrggbb,
                  QStringLiteral("%1 '%2' has no leading hex digit: %3; %4")
                      .arg(que, texto, como,
                           querido.isEmpty() ? QStringLiteral("write RRGGBB, e.g. FF8000") : escribir),
                  donde, QString(), querido);
    else
        d->avisar(linea, Codigo::colour_not_rrggbb,
                  QStringLiteral("%1 '%2' has %3 leading hex digits, not six: %4; %5")
                      .arg(que, texto)
                      .arg(n)
                      .arg(como, escribir),
                  donde, QString(), querido);
    return v;
}
}  // namespace

int16_t Leer_tamano(const QString &parte, Lectura_de_tamano *como)
{
    Lectura_de_tamano sin_uso;
    Lectura_de_tamano &c = como ? *como : sin_uso;
    c = Lectura_de_tamano::numero;
    const QString t = Sin_blancos(parte);
    // The decimal number at the start: sign, digits, point, digits.
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    const qsizetype inicio_digitos = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    bool hay = i > inicio_digitos;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        const qsizetype d = i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            ++i;
        hay = hay || i > d;
    }
    bool ok = false;
    double v = hay ? t.left(i).toDouble(&ok) : 0;
    if (!ok) {
        c = Lectura_de_tamano::sin_numero;
        return 0;
    }
    v = std::nearbyint(v);  // halves to the even neighbour
    // Sizes past the 16-bit range are outside the format; hold them at its ends.
    if (v > std::numeric_limits<int16_t>::max() || v < std::numeric_limits<int16_t>::min()) {
        c = Lectura_de_tamano::fuera_de_rango;
        return v > 0 ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int16_t>::min();
    }
    return static_cast<int16_t>(v);
}

Fuente_skin Leer_fuente(const QString &texto, Diagnostico_skin *d, int linea, const char *clave)
{
    QString partes[6];
    int inicio[6] = {};  // where each field starts in the value, for its column
    QString resto = texto;
    qsizetype leido = 0;
    for (int i = 0; i < 6; ++i) {
        inicio[i] = Inicio_de_campo(texto, std::min(leido, texto.size()));
        const qsizetype coma = resto.indexOf(QLatin1Char(','));
        if (coma < 0) {
            partes[i] = resto;
            resto.clear();
            for (int j = i + 1; j < 6; ++j) {
                partes[j].clear();
                inicio[j] = inicio[i];
            }
            break;
        }
        partes[i] = resto.left(coma);
        resto = resto.mid(coma + 1);
        leido += coma + 1;
    }
    auto bandera = [](const QString &p) { return p == QLatin1String("T") || p == QLatin1String("t"); };
    Fuente_skin f;
    f.nombre = partes[0];
    Lectura_de_tamano como;
    f.tamano = Leer_tamano(partes[1], &como);
    const QString k = QLatin1String(clave);
    if (d && como == Lectura_de_tamano::sin_numero && !Sin_blancos(partes[1]).isEmpty())
        d->avisar(linea, Codigo::font_size_not_number,
                  QStringLiteral("%1 size '%2' is no number: drawn at 8 points; write the size in points, e.g. 9")
                      .arg(k, partes[1]),
                  inicio[1]);
    else if (d && como == Lectura_de_tamano::fuera_de_rango)
        d->avisar(linea, Codigo::font_size_out_of_range,
                  QStringLiteral("%1 size '%2' is out of range: read as %3").arg(k, partes[1]).arg(f.tamano),
                  inicio[1]);
    f.color = partes[2].isEmpty() ? 0xF0
                                  : Leer_color_avisando(partes[2], d, linea, k + QStringLiteral(" colour"), inicio[2]);
    f.negrita = bandera(partes[3]);
    f.cursiva = bandera(partes[4]);
    f.sombra = bandera(partes[5]);
    const char *nombres[] = {"bold", "italic", "shadow"};
    for (int i = 0; d && i < 3; ++i) {
        const QString &p = partes[3 + i];
        if (!p.isEmpty() && p != QLatin1String("T") && p != QLatin1String("t") && p != QLatin1String("F")
            && p != QLatin1String("f"))
            d->avisar(
                linea, Codigo::font_flag_not_tf,
                QStringLiteral("%1 %2 flag '%3' is read as false; write T or F").arg(k, QLatin1String(nombres[i]), p),
                inicio[3 + i]);
    }
    return f;
}

QImage Dibujar_degradado(Color_skin izquierdo, Color_skin derecho)
{
    QImage img(240, 26, QImage::Format_RGB32);
    const int iz[3] = {Componente_rojo(izquierdo), Componente_verde(izquierdo), Componente_azul(izquierdo)};
    const int de[3] = {Componente_rojo(derecho), Componente_verde(derecho), Componente_azul(derecho)};
    float paso[3], acumulado[3];
    for (int k = 0; k < 3; ++k) {
        paso[k] = static_cast<float>(static_cast<double>(de[k] - iz[k]) / 95.0);
        acumulado[k] = static_cast<float>(iz[k]);
    }
    for (int x = 0; x <= 95; ++x) {
        int comp[3];
        for (int k = 0; k < 3; ++k) {
            // A sum a hair below zero floors to -1; that is taken as 0.
            comp[k] = std::clamp(static_cast<int>(std::floor(acumulado[k])), 0, 255);
        }
        reinterpret_cast<QRgb *>(img.scanLine(0))[x] = qRgb(comp[0], comp[1], comp[2]);
        for (int k = 0; k < 3; ++k)
            acumulado[k] = static_cast<float>(acumulado[k] + paso[k]);
    }
    auto *primera = reinterpret_cast<QRgb *>(img.scanLine(0));
    std::fill(primera + 96, primera + 240, qRgb(de[0], de[1], de[2]));
    // Every column is a vertical line: the other rows repeat the first.
    for (int y = 1; y < 26; ++y)
        std::copy(primera, primera + 240, reinterpret_cast<QRgb *>(img.scanLine(y)));
    return img;
}

void Colorear_bateria(Modelo_skin &m)
{
    QImage &img = m.imagen(Clave_imagen::BATTERY_MEMORY);
    if (img.isNull())
        return;
    // The colours once as pixels; then row by row on the RGB32 rows.
    std::array<QRgb, 11> bateria, memoria;
    for (int i = 0; i <= 10; ++i) {
        bateria[i] = Qrgb_de_color(m.colores_bateria[i]);
        memoria[i] = Qrgb_de_color(m.colores_memoria[i]);
    }
    for (int y = 0; y < img.height(); ++y) {
        auto *fila = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = fila[x];
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (r != 255)
                continue;
            // Marker values 240..244 pick colours 1..5, 245..249 colour 0.
            if (b == 255 && g >= 240 && g <= 249)
                fila[x] = bateria[g <= 244 ? g - 240 + 1 : 0];
            else if (g == 255 && b >= 240 && b <= 249)
                fila[x] = memoria[b <= 244 ? b - 240 + 1 : 0];
        }
    }
}

namespace {

// The line a key was read from, for the lint; 0 without one.
int Linea(const Diagnostico_skin *d, Clave_texto t) { return d ? d->linea_de_texto[size_t(t)] : 0; }
int Linea(const Diagnostico_skin *d, Clave_imagen c) { return d ? d->linea_de_imagen[size_t(c)] : 0; }

// Close/OK images fill each other's gaps: a skin that draws only one
// close or OK image still shows a button in every state; the hidden state
// is a black picture of the close image's size.
void Completar_cerrar(Modelo_skin &m)
{
    using C = Clave_imagen;
    if (!m.slot(C::CLOSE).isEmpty() || !m.slot(C::TAPHOLDCLOSE).isEmpty() || !m.slot(C::OK).isEmpty()
        || !m.slot(C::TAPHOLDOK).isEmpty()) {
        Tomar_de(m, C::TAPHOLDCLOSE, C::CLOSE);
        Tomar_de(m, C::CLOSE, C::TAPHOLDCLOSE);
        Tomar_de(m, C::TAPHOLDOK, C::OK);
        Tomar_de(m, C::OK, C::TAPHOLDOK);
        if (!m.slot(C::CLOSE).isEmpty() && m.slot(C::OK).isEmpty()) {
            Copiar(m, C::OK, C::CLOSE);
            Copiar(m, C::TAPHOLDOK, C::TAPHOLDCLOSE);
        }
        if (m.slot(C::CLOSE).isEmpty() && !m.slot(C::OK).isEmpty()) {
            Copiar(m, C::CLOSE, C::OK);
            Copiar(m, C::TAPHOLDCLOSE, C::TAPHOLDOK);
        }
        const QImage &cerrar = m.imagen(C::CLOSE);
        if (cerrar.width() > 0 && cerrar.height() > 0) {
            m.pic_close_invisible_n = QImage(cerrar.size(), QImage::Format_RGB32);
            m.pic_close_invisible_n.fill(qRgb(0, 0, 0));
        } else {
            m.pic_close_invisible_n = QImage();
        }
    }
}

// The three fonts and the background colours, from their raw texts.
void Leer_fuentes_y_colores(Modelo_skin &m, Diagnostico_skin *d)
{
    using T = Clave_texto;
    m.fuente_titulo = Leer_fuente(m.texto(T::TITLEFONT), d, Linea(d, T::TITLEFONT), "TITLEFONT");
    m.fuente_reloj = Leer_fuente(m.texto(T::CLOCKFONT), d, Linea(d, T::CLOCKFONT), "CLOCKFONT");
    m.fuente_reloj_pequeno = Leer_fuente(m.texto(T::SMALLCLOCKFONT), d, Linea(d, T::SMALLCLOCKFONT), "SMALLCLOCKFONT");
    // The background colours; a colour the skin leaves out is black.
    auto fondo = [&m, d](Clave_texto t) {
        if (m.texto(t).isEmpty())
            return Color_skin(0);
        return Leer_color_avisando(m.texto(t), d, Linea(d, t), QLatin1String(Nombre_clave_texto(t)),
                                   Inicio_de_campo(m.texto(t), 0));
    };
    m.color_solido = fondo(Clave_texto::SOLIDCOLOR);
    m.color_degradado_izquierdo = fondo(Clave_texto::LEFTGRAD);
    m.color_degradado_derecho = fondo(Clave_texto::RIGHTGRAD);
}

// The 240 x 26 taskbar strip: a plain colour, a gradient, the TASKBAR
// bitmap (FILE), or white for a mode the format does not know. Gives the mode.
QString Preparar_tira(Modelo_skin &m, Diagnostico_skin *d)
{
    using C = Clave_imagen;
    using T = Clave_texto;
    const QString modo = m.texto(Clave_texto::BGMODE).toUpper();
    if (modo == QLatin1String("SOLID")) {
        m.slot(C::TASKBAR) = QLatin1String(MARCA_SOLIDO);
        m.imagen(C::TASKBAR) = Tira(Qrgb_de_color(Color_de_skin(m.color_solido)));
    } else if (modo == QLatin1String("GRADIENT")) {
        m.slot(C::TASKBAR) = QLatin1String(MARCA_DEGRADADO);
        m.imagen(C::TASKBAR) = Dibujar_degradado(m.color_degradado_izquierdo, m.color_degradado_derecho);
    } else if (modo != QLatin1String("FILE")) {
        const QString parecido = Nombre_parecido(
            Sin_blancos(modo), {QStringLiteral("SOLID"), QStringLiteral("GRADIENT"), QStringLiteral("FILE")});
        m.slot(C::TASKBAR) = QLatin1String(MARCA_NOVALIDO);
        m.imagen(C::TASKBAR) = Tira(qRgb(255, 255, 255));
        if (d && Linea(d, T::BGMODE))
            d->avisar(Linea(d, T::BGMODE), Codigo::bgmode_unknown,
                      QStringLiteral("BGMODE '%1' is none of SOLID, GRADIENT, FILE: the taskbar is "
                                     "drawn white")
                          .arg(m.texto(T::BGMODE)),
                      Inicio_de_campo(m.texto(T::BGMODE), 0), parecido, parecido);
    } else if (d && m.slot(C::TASKBAR).isEmpty()) {
        d->avisar(Linea(d, T::BGMODE), Codigo::taskbar_bitmap_missing,
                  QStringLiteral("BGMODE=FILE but no TASKBAR bitmap loaded: the white screen "
                                 "shows where the taskbar is"));
    }
    return modo;
}

// Bitmaps of a size that shows less than they hold.
void Avisar_tamanos(const Modelo_skin &m, const QString &modo, Diagnostico_skin *d)
{
    using C = Clave_imagen;
    // A taskbar strip smaller than 240 x 26 is drawn at its own size, so the
    // white screen shows beside or below it. The menu bar's holder stretches
    // any picture to 240 x 26: nothing shows there.
    const QImage &banda = m.imagen(C::TASKBAR);
    if (d && modo == QLatin1String("FILE") && Linea(d, C::TASKBAR) && !m.slot(C::TASKBAR).isEmpty()
        && (banda.width() < 240 || banda.height() < 26))
        d->avisar(Linea(d, C::TASKBAR), Codigo::taskbar_too_small,
                  QStringLiteral("the TASKBAR bitmap is %1 x %2, smaller than 240 x 26: the white "
                                 "screen shows beside and below it")
                      .arg(banda.width())
                      .arg(banda.height()));
    // Icons show their middle 26 rows.
    if (d)
        for (int i = 0; i < NUM_CLAVES_IMAGEN; ++i) {
            const auto c = static_cast<C>(i);
            if (c == C::TASKBAR || c == C::MENUBAR || !Linea(d, c) || m.imagen(c).height() <= 26)
                continue;
            d->avisar(Linea(d, c), Codigo::icon_too_tall,
                      QStringLiteral("the %1 bitmap is %2 rows high: only its middle 26 rows show")
                          .arg(QLatin1String(Nombre_clave_imagen(c)))
                          .arg(m.imagen(c).height()));
        }
}

// Battery and memory colours: the bitmap's two rightmost columns may carry
// the skin's own tables, then the marker pixels are painted with them.
void Preparar_bateria(Modelo_skin &m, const Opciones &o, Diagnostico_skin *d)
{
    using C = Clave_imagen;
    using T = Clave_texto;
    const QString bateria_propia = m.texto(T::CUSTOMBATTERYCOLOR).toUpper();
    if (d && Linea(d, T::CUSTOMBATTERYCOLOR) && bateria_propia != QLatin1String("YES")
        && bateria_propia != QLatin1String("NO")) {
        const QString parecido =
            Nombre_parecido(Sin_blancos(bateria_propia), {QStringLiteral("YES"), QStringLiteral("NO")});
        d->avisar(Linea(d, T::CUSTOMBATTERYCOLOR), Codigo::yes_no_expected,
                  QStringLiteral("CUSTOMBATTERYCOLOR '%1' is read as NO; write YES or NO")
                      .arg(m.texto(T::CUSTOMBATTERYCOLOR)),
                  Inicio_de_campo(m.texto(T::CUSTOMBATTERYCOLOR), 0), parecido, parecido);
    }
    if (o.activa(Opcion::opc_bateria)) {
        QImage &bat = m.imagen(C::BATTERY_MEMORY);
        if (bateria_propia == QLatin1String("YES")) {
            const int w = bat.width(), h = bat.height();
            if (d && (w < 2 || h < 11))
                d->avisar(
                    Linea(d, C::BATTERY_MEMORY), Codigo::battery_too_small,
                    QStringLiteral("the BATTERY/MEMORY bitmap is %1 x %2, too small for its two colour columns of "
                                   "11 rows: the colours it lacks keep their built-in values")
                        .arg(w)
                        .arg(h));
            // A bitmap too small for the two columns gives what it has; the
            // rest of each table keeps its value.
            for (int i = 0; i <= 10; ++i) {
                const int y = h - 1 - i;
                if (y < 0)
                    break;
                if (w - 1 >= 0)
                    m.colores_bateria[i] = Color_de_qrgb(bat.pixel(w - 1, y));
                if (w - 2 >= 0)
                    m.colores_memoria[i] = Color_de_qrgb(bat.pixel(w - 2, y));
            }
            bat = w > 2 ? bat.copy(0, 0, w - 2, h) : QImage();
        }
        Colorear_bateria(m);
    }
}

}  // namespace

void Preparar_skin(Modelo_skin &m, Opciones &o, Diagnostico_skin *d)
{
    using C = Clave_imagen;
    Completar_cerrar(m);
    // Connection and volume come in on/off pairs: either image stands in for
    // a missing partner, and a pair with neither disables its box.
    Pareja(m, o, C::CONNECTED, C::DISCONNECTED, Opcion::opc_conexion);
    Pareja(m, o, C::VOLUMEON, C::VOLUMEOFF, Opcion::opc_volumen);
    // An element the skin cannot show loses its tick.
    for (Opcion c : {Opcion::opc_start, Opcion::opc_notify, Opcion::opc_conexion, Opcion::opc_custom1,
                     Opcion::opc_custom2, Opcion::opc_bateria, Opcion::opc_volumen, Opcion::opc_menu, Opcion::opc_home})
        if (!o.activa(c))
            o.marcar(c, false);
    // Every load starts the preview states over.
    m.estado_cerrar = m.estado_volumen = m.estado_conexion = 0;
    Leer_fuentes_y_colores(m, d);
    const QString modo = Preparar_tira(m, d);
    Avisar_tamanos(m, modo, d);
    Preparar_bateria(m, o, d);
}

}  // namespace zarvel
