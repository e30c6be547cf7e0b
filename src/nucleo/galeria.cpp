#include "galeria.h"
#include "linea_base.h"
#include "pagina_de_galeria.h"
#include "Trabajo_con_paths.h"
#include "diferencia.h"
#include "disposicion.h"
#include "ficheros.h"
#include "hoja_de_contactos.h"
#include "lineas.h"
#include "presentacion/composicion.h"
#include "salida_png.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <map>
#include <numeric>

namespace zarvel {

QString Resumen_de_galeria::texto() const
{
    QString t = QStringLiteral("%1 skins, %2 with errors, %3 with warnings, %4 not opened")
                    .arg(skins)
                    .arg(con_errores)
                    .arg(con_avisos)
                    .arg(sin_abrir);
    if (con_base)
        t += QStringLiteral(", %1 changed, %2 new, %3 removed").arg(cambiadas).arg(nuevas).arg(quitadas);
    return t;
}

QString Nombre_de_marca(Marca_de_cambio m)
{
    switch (m) {
    case Marca_de_cambio::igual: return QStringLiteral("same");
    case Marca_de_cambio::cambiada: return QStringLiteral("changed");
    case Marca_de_cambio::nueva: return QStringLiteral("new");
    case Marca_de_cambio::quitada: return QStringLiteral("removed");
    case Marca_de_cambio::ninguna: break;
    }
    return {};
}

Resultado<Linea_base> Leer_linea_base(const QString &dir)
{
    const QString ruta = dir + QStringLiteral("/gallery.json");
    Resultado<Fichero_abierto> abierto = Abrir_regular(ruta);
    if (!abierto)
        return abierto.fallo().dicho(QStringLiteral("cannot read '%1': %2").arg(ruta, abierto.texto()));
    std::shared_ptr<const int> fd = Compartir_descriptor(abierto->fd);
    // Read as a stream, card by card: only each card's place is kept.
    Resultado<Linea_base> b = Indexar_linea_base(
        [&fd](char *destino, qint64 n) { return Leer_de(*fd, destino, n); }, ruta);
    if (!b)
        return b;
    b->carpeta = dir;
    b->descriptor = std::move(fd);
    return b;
}

namespace {
// A bitmap's problem names the path it resolved to: a published gallery
// names it as the card's path is named, never by the machine's own path.
void Publicar_problemas(Ficha &f, const Hallada &h)
{
    for (Problema &p : f.problemas)
        if (p.codigo == Codigo::bitmap_not_found || p.codigo == Codigo::bitmap_unreadable)
            Nombrar_ruta_de_bitmap(p, Publicable(h, p.ruta));
}

Resumen_de_galeria Resumir(const QVector<Ficha> &fichas, bool con_base)
{
    Resumen_de_galeria r;
    r.con_base = con_base;
    for (const Ficha &f : fichas) {
        r.iguales += f.cambio == Marca_de_cambio::igual;
        r.cambiadas += f.cambio == Marca_de_cambio::cambiada;
        r.nuevas += f.cambio == Marca_de_cambio::nueva;
        if (f.cambio == Marca_de_cambio::quitada) {
            ++r.quitadas;  // no skin of this run
            continue;
        }
        ++r.skins;
        // A card that did not open has no problems of its own to count.
        r.sin_abrir += !f.abierta;
        r.con_errores += f.abierta && f.cuentas.errores > 0;
        r.con_avisos += f.abierta && f.cuentas.avisos > 0;
    }
    return r;
}

// A slot's bitmap named as the card's path is, never by the machine's own path.
QString Ranura_publicable(const Hallada &h, const QString &ruta)
{
    return QDir::isRelativePath(ruta) ? ruta : Publicable(h, ruta);
}

// A screen at scale 1 again: an enlargement without smoothing repeats each
// pixel in a block, so one pixel of each block is the original.
QImage A_escala_1(const QImage &img, int escala)
{
    if (escala <= 1)
        return img.convertToFormat(QImage::Format_RGB32);
    const QImage x = img.convertToFormat(QImage::Format_RGB32);
    QImage r(x.width() / escala, x.height() / escala, QImage::Format_RGB32);
    for (int y = 0; y < r.height(); ++y) {
        const auto *de = reinterpret_cast<const QRgb *>(x.constScanLine(y * escala));
        auto *a = reinterpret_cast<QRgb *>(r.scanLine(y));
        for (int col = 0; col < r.width(); ++col)
            a[col] = de[col * escala];
    }
    return r;
}

// Two layouts alike but for their slots (bitmaps count by their pixels,
// not their paths), key by key: no copy of either.
bool Mismas_sin_ranuras(const QJsonObject &x, const QJsonObject &y)
{
    if (x.size() != y.size())
        return false;
    for (auto it = x.begin(); it != x.end(); ++it)
        if (it.key() != QLatin1String("slots") && it.value() != y.value(it.key()))
            return false;
    return true;
}

// The baseline's screen of a card, as its PNG's bytes; empty when it has
// none or it cannot be read.
QByteArray Leer_pantalla_de_base(const Linea_base &b, const Ficha_de_base &antes)
{
    if (antes.png.isEmpty())
        return {};
    return Leer_fichero(b.carpeta + QLatin1Char('/') + antes.png).valor_o({});
}

// A baseline card's text as gallery.json has it, read again by its place;
// empty when it cannot be read.
QByteArray Texto_de_base(const Linea_base &b, const Ficha_de_base &antes)
{
    return b.descriptor ? Leer_trozo(*b.descriptor, antes.desde, antes.largo).valor_o({}) : QByteArray();
}
QJsonObject Json_de_base(const Linea_base &b, const Ficha_de_base &antes)
{
    return QJsonDocument::fromJson(Texto_de_base(b, antes)).object();
}

// Whether a baseline card, as text, holds this card's layout and keys
// written as this run writes them (Json_de_ficha): then nothing of it needs
// parsing. The lines sought hold line ends, which no JSON string does.
// Any other writing of the same values (a hand-edited OLD) is compared as
// values instead (benchmark galeria_linea_base_vs_galeria_5000).
bool Igual_por_su_texto(const QByteArray &texto, const Ficha &f)
{
    // Each field found by its short head, its value compared in place.
    const auto tiene = [&texto](QByteArrayView cabeza, const QByteArray &valor) {
        const qsizetype en = texto.indexOf(cabeza);
        return en >= 0 && QByteArrayView(texto).sliced(en + cabeza.size()).startsWith(valor);
    };
    return tiene("\n            \"opened\": ", "true,\n")
        && tiene("\n            \"layout\": ", f.disposicion + ",\n")
        && tiene("\n            \"keys\": ", Json_indentado(f.claves, 12) + ",\n");
}

// The card against its baseline card (none: it is new). Identical PNG bytes
// and layouts (bitmaps by their pixels, not their paths) are the same card
// without decoding a picture; else the two screens and layouts are compared
// as --diff compares, and diferencia gets the picture of what changed.
void Comparar_con_base(Ficha &f, const Carga &c, const Ficha_de_base *antes, const Ajustes_de_galeria &a,
                       const QByteArray &png, QImage &diferencia)
{
    if (!antes) {
        f.cambio = Marca_de_cambio::nueva;
        return;
    }
    const QByteArray texto = Texto_de_base(*a.linea_base, *antes);
    const QByteArray bytes = f.abierta ? Leer_pantalla_de_base(*a.linea_base, *antes) : QByteArray();
    if (f.abierta && !bytes.isEmpty() && bytes == png && Igual_por_su_texto(texto, f)) {
        f.cambio = Marca_de_cambio::igual;
        return;
    }
    const QJsonObject json = QJsonDocument::fromJson(texto).object();
    if (json.isEmpty()) {  // its place in the file holds no card now
        f.cambio = Marca_de_cambio::cambiada;
        f.cambios << QStringLiteral("%1: change: the baseline's card of it cannot be read").arg(f.relativa);
        return;
    }
    const bool abria = json.value(QStringLiteral("opened")).toBool();
    f.cambio = Marca_de_cambio::igual;
    if (!f.abierta || !abria) {
        if (f.abierta != abria) {
            f.cambio = Marca_de_cambio::cambiada;
            f.cambios << QStringLiteral("%1: change: %2")
                             .arg(f.relativa, QLatin1String(f.abierta ? "opens now; it could not be opened before"
                                                                      : "cannot be opened now; it opened before"));
        }
        return;
    }
    const QJsonObject vieja = json.value(QStringLiteral("layout")).toObject();
    // A baseline from before 0.14 kept no keys: only its pixels and layout are compared.
    const QJsonValue claves_antes = json.value(QStringLiteral("keys"));
    const bool con_claves = claves_antes.isObject();
    const bool leido = !bytes.isEmpty();
    if (leido && bytes == png && Mismas_sin_ranuras(vieja, QJsonDocument::fromJson(f.disposicion).object())
        && (!con_claves || claves_antes.toObject() == f.claves))
        return;
    const int escala_base = a.linea_base->escala;
    const QImage pantalla = leido ? QImage::fromData(bytes, "PNG") : QImage();
    if (pantalla.size() != QSize(240, 320) * escala_base) {
        f.cambio = Marca_de_cambio::cambiada;
        f.cambios << QStringLiteral("%1: change: the baseline's picture of it cannot be read").arg(f.relativa);
        return;
    }
    const std::optional<Carga> de_antes = Carga_de_disposicion(vieja);
    const Valores_de_skin valores_antes = con_claves ? Valores_de_json(claves_antes.toObject()) : Valores_de(c, f.skin);
    const Diferencia d = Diferenciar_con_base(valores_antes, de_antes ? *de_antes : c, A_escala_1(pantalla, escala_base),
                                              c, f.skin, A_escala_1(f.pantalla, a.escala));
    if (!d.hay())
        return;
    f.cambio = Marca_de_cambio::cambiada;
    f.cambios = Lineas_de_diferencia(f.relativa, f.relativa, d);
    diferencia = Imagen_de_diferencia(d, a.escala, f.relativa, f.relativa);
    f.con_diferencia = true;
}

// A skin of the baseline this run did not find: its card as it was, its
// old screen to be copied in beside the others (removed-NAME.png).
Ficha Ficha_quitada(const Linea_base &b, const Ficha_de_base &antes, bool con_pantalla, QString &nombre)
{
    Ficha f = Ficha_de_json(Json_de_base(b, antes));
    f.cambio = Marca_de_cambio::quitada;
    nombre = QStringLiteral("removed-") + Id_de_ficha(f);
    f.abierta = f.abierta && con_pantalla;
    if (!f.abierta && f.motivo.isEmpty())
        f.motivo = QStringLiteral("the baseline has no picture of it");
    return f;
}

}  // namespace

Ficha Hacer_ficha(const QString &skin, const Ajustes_de_galeria &a, const Escena &base,
                  Origenes_compartidos *compartidos, Carga *carga)
{
    Carga c = Cargar_y_componer(skin, a.opciones, base, a.estados, a.ahora, compartidos);
    const auto dar = qScopeGuard([&] {
        if (carga)
            *carga = std::move(c);
    });
    if (compartidos)
        compartidos->Dejar(skin);
    Ficha f;
    f.skin = skin;
    f.abierta = c.abierto;
    if (!c.abierto) {
        f.motivo = c.diagnostico.apertura.texto;
        return f;
    }
    f.caption = c.caption;
    Revision_de_skin revision = Revisar_skin(c.diagnostico);
    f.problemas = std::move(revision.problemas);
    f.cuentas = revision.cuentas;
    f.no_listados = revision.no_listados;
    f.pantalla = c.escena.Renderizar_pantalla(a.escala);
    if (a.hojas)
        f.hoja = Hoja_de_contactos(c, a.ahora, 1);
    return f;
}

namespace {
// Two paths whose hashes begin alike would share their pictures: the later
// one, in the run's order, is told apart by a number.
QString Nombre_libre(const QString &id, const QSet<QString> &tomados)
{
    QString nombre = id;
    for (int n = 2; tomados.contains(nombre); ++n)
        nombre = id + QLatin1Char('-') + QString::number(n);
    return nombre;
}
}  // namespace

QStringList Nombres_de_fichas(const QVector<Hallada> &skins)
{
    QStringList nombres;
    QSet<QString> tomados;
    for (const Hallada &h : skins) {
        nombres << Nombre_libre(Id_de_skin(h.skin, h.relativa), tomados);
        tomados << nombres.constLast();
    }
    return nombres;
}

namespace {

// A run's files are written in a folder of their own inside DIR and put in
// place only once all are written, so a run that fails (a full disk, a file
// size limit) leaves an earlier gallery exactly as it was and nothing of its
// own. One run at a time holds DIR: two would mix their pictures. A run that
// cannot take the lock touches nothing in DIR: what is there is another
// run's work.
class Obra {
public:
    explicit Obra(const QString &dir)
        : dir_(dir), obra_(dir + QStringLiteral("/.gallery-new")), cerrojo_(dir + QStringLiteral("/.gallery.lock")),
          cerrojo_viejo_(dir + QStringLiteral("/gallery.lock"))
    {
    }
    ~Obra()
    {
        if (tenida_ && !puesta_)
            Deshacer();
        Soltar_cerrojo(fd_viejo_);
        Soltar_cerrojo(fd_);
    }
    QString skins() const { return obra_ + QStringLiteral("/skins"); }
    QString en_obra(const QString &fichero) const { return obra_ + QLatin1Char('/') + fichero; }

    Hecho Empezar()
    {
        dir_nuevo_ = !Existe(dir_);
        if (Hecho hecha = Crear_carpetas(dir_); !hecha)
            return hecha.fallo().dicho(QStringLiteral("cannot make '%1': %2").arg(dir_, hecha.texto()));
        const bool nuevo = !Existe(cerrojo_);
        if (const Resultado<int> cerrojo = Tomar_cerrojo(cerrojo_); !cerrojo) {
            if (dir_nuevo_)
                Quitar(dir_);  // only when empty: never while another run is in it
            return Sin_cerrojo(cerrojo_, cerrojo.fallo());
        } else {
            fd_ = *cerrojo;
        }
        // The name earlier versions lock, so that none of them writes here meanwhile.
        const bool viejo_nuevo = !Existe(cerrojo_viejo_);
        if (const Resultado<int> cerrojo = Tomar_cerrojo(cerrojo_viejo_); !cerrojo) {
            if (nuevo)
                Quitar(cerrojo_);
            if (dir_nuevo_)
                Quitar(dir_);  // only when empty
            return Sin_cerrojo(cerrojo_viejo_, cerrojo.fallo());
        } else {
            fd_viejo_ = *cerrojo;
        }
        tenida_ = true;
        cerrojo_nuevo_ = nuevo;
        viejo_nuevo_ = viejo_nuevo;
        Quitar_arbol(obra_);  // what a run that was killed left
        if (Hecho hecha = Crear_carpetas(skins()); !hecha)
            return hecha.fallo().dicho(QStringLiteral("cannot make '%1': %2").arg(skins(), hecha.texto()));
        return {};
    }

    // The new pictures take the old ones' place in one step, then each page.
    // A gallery is only what its run made: the old folder goes whole.
    Hecho Poner(const QStringList &paginas)
    {
        const QString en_dir = dir_ + QStringLiteral("/skins");
        const bool habia = Existe(en_dir);
        if (Hecho puesta = Poner_carpeta(skins(), en_dir); !puesta)
            return puesta.fallo().dicho(QStringLiteral("cannot write '%1': %2").arg(en_dir, puesta.texto()));
        for (const QString &p : paginas)
            if (Hecho renombrada = Renombrar(en_obra(p), dir_ + QLatin1Char('/') + p); !renombrada) {
                // The old pictures back, for the old page.
                (void)(habia ? Poner_carpeta(skins(), en_dir) : Renombrar(en_dir, skins()));
                return renombrada.fallo().dicho(
                    QStringLiteral("cannot write '%1': %2").arg(dir_ + QLatin1Char('/') + p, renombrada.texto()));
            }
        puesta_ = true;
        // An earlier run's pages past this run's last.
        int k = int(std::count_if(paginas.cbegin(), paginas.cend(), [](const QString &p) {
            return p == Nombre_de_pagina(1) || p.startsWith(QLatin1String("page-"));
        }));
        while (Quitar(dir_ + QLatin1Char('/') + Nombre_de_pagina(++k)))
            continue;
        Quitar_arbol(obra_);  // now the old pictures; what stays, the next run clears
        Quitar(cerrojo_viejo_);  // still held: no earlier version gets in before it goes
        return {};
    }

private:
    static Fallo Sin_cerrojo(const QString &ruta, const Fallo &f)
    {
        return f.dicho(f.clase == Clase_de_fallo::ocupado
                           ? QStringLiteral("cannot lock '%1': another run is writing a gallery there").arg(ruta)
                           : QStringLiteral("cannot lock '%1': %2").arg(ruta, f.texto));
    }
    void Deshacer()
    {
        Quitar_arbol(obra_);
        if (viejo_nuevo_)
            Quitar(cerrojo_viejo_);
        if (cerrojo_nuevo_)
            Quitar(cerrojo_);
        if (dir_nuevo_)
            Quitar(dir_);  // only when empty
    }
    QString dir_, obra_, cerrojo_, cerrojo_viejo_;
    int fd_ = -1, fd_viejo_ = -1;
    bool tenida_ = false, dir_nuevo_ = false, cerrojo_nuevo_ = false, viejo_nuevo_ = false, puesta_ = false;
};

// The path a card inside a zip had before 0.13, which read a name stored
// without the UTF-8 flag as CP437 even where it was UTF-8: a baseline's card
// of that path is this card. Empty when it would be the same path.
QString Ruta_de_antes(const Ficha &f)
{
    if (f.publicada.size() >= f.relativa.size())
        return {};
    const QString antes = f.publicada + Desde_cp437(f.relativa.mid(f.publicada.size()).toUtf8());
    return antes == f.relativa ? QString() : antes;
}

// One skin's card, its pictures written at ruta (.png, -sheet.png,
// -diff.png), or why one cannot be written.
Hecho Escribir_ficha(const Hallada &h, const QString &ruta, const Ajustes_de_galeria &a, const Escena &base,
                     Origenes_compartidos &origenes, Ficha &ficha)
{
    Carga c;
    Ficha f = Hacer_ficha(h.skin, a, base, &origenes, &c);
    f.fuente = h.fuente;
    f.relativa = h.relativa;
    // A skin inside a package: the package's own path, cut from relativa.
    const qsizetype dentro = h.skin.size() - Fichero_vigilado(h.skin).size();
    f.publicada = dentro > 0 && dentro < f.relativa.size() ? f.relativa.chopped(dentro) : f.relativa;
    Publicar_problemas(f, h);
    if (f.abierta) {
        f.disposicion = Disposicion_indentada(c, 12, [&h](const QString &r) { return Ranura_publicable(h, r); });
        f.claves = Valores_en_json(Valores_de(c, h.skin));
    }
    const QByteArray bytes = f.abierta ? Png_de(f.pantalla) : QByteArray();
    QImage diferencia;
    if (a.linea_base) {
        qsizetype k = a.linea_base->por_ruta.value(f.relativa, -1);
        if (const QString antes = Ruta_de_antes(f); k < 0 && !antes.isEmpty())
            k = a.linea_base->por_ruta.value(antes, -1);
        Comparar_con_base(f, c, k < 0 ? nullptr : &a.linea_base->fichas[k], a, bytes, diferencia);
    }
    Hecho escrito;
    if (f.abierta)
        (escrito = Escribir_directo(ruta + QStringLiteral(".png"), bytes))
            && (!a.hojas || (escrito = Escribir_directo(ruta + QStringLiteral("-sheet.png"), Png_de(f.hoja))))
            && (!f.con_diferencia
                || (escrito = Escribir_directo(ruta + QStringLiteral("-diff.png"), Png_de(diferencia))));
    // Only what the page needs is kept: a thousand skins hold no pictures.
    f.pantalla = QImage();
    f.hoja = QImage();
    ficha = std::move(f);
    return escrito;
}

// The baseline's cards of skins this run did not find, after the others.
Hecho Anadir_quitadas(const Linea_base &b, const QString &carpeta, QVector<Ficha> &fichas, QStringList &nombres)
{
    QSet<QString> halladas;
    for (const Ficha &f : std::as_const(fichas))
        halladas << f.relativa << Ruta_de_antes(f);
    QSet<QString> tomados(nombres.cbegin(), nombres.cend());
    for (const Ficha_de_base &antes : b.fichas)
        if (!halladas.contains(antes.skin)) {
            QString nombre;
            const QByteArray pantalla = Leer_pantalla_de_base(b, antes);
            const Ficha f = Ficha_quitada(b, antes, !pantalla.isEmpty(), nombre);
            nombre = Nombre_libre(nombre, tomados);
            tomados << nombre;
            const QString png = carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png");
            if (Hecho escrito = f.abierta ? Escribir_directo(png, pantalla) : Hecho(); !escrito)
                return escrito.fallo().dicho(QStringLiteral("cannot write '%1': %2").arg(png, escrito.texto()));
            fichas.append(f);
            nombres << nombre;
        }
    return {};
}

// gallery.json written card by card as the cards are done, on any thread
// and in any order, each in its place: only a card done early waits, so a
// thousand layouts are never held at once.
class Manifiesto {
public:
    Hecho Abrir(const QString &ruta, const Ajustes_de_galeria &a)
    {
        a_ = &a;
        Resumen_de_galeria r;
        r.con_base = a.linea_base != nullptr;  // all the part before the cards says of the summary
        Hecho hecho = e_.Abrir(ruta);
        return hecho ? e_.Escribir(Json_de_galeria_alrededor(a, r).first) : hecho;
    }
    // Card i, from 0.
    Hecho Poner(int i, QByteArray ficha)
    {
        esperan_.emplace(i, std::move(ficha));
        for (auto it = esperan_.find(siguiente_); it != esperan_.end(); it = esperan_.find(siguiente_)) {
            if (Hecho hecho = siguiente_ > 0 ? e_.Escribir(",\n") : Hecho(); !hecho)
                return hecho;
            if (Hecho hecho = e_.Escribir(it->second); !hecho)
                return hecho;
            esperan_.erase(it);
            ++siguiente_;
        }
        return {};
    }
    Hecho Cerrar(const Resumen_de_galeria &r)
    {
        if (Hecho hecho = siguiente_ > 0 ? e_.Escribir("\n") : Hecho(); !hecho)
            return hecho;
        if (Hecho hecho = e_.Escribir(Json_de_galeria_alrededor(*a_, r).second); !hecho)
            return hecho;
        return e_.Cerrar();
    }
private:
    const Ajustes_de_galeria *a_ = nullptr;
    Escritura_directa e_;
    std::map<int, QByteArray> esperan_;
    int siguiente_ = 0;
};

// A file written in parts, a part at a time: a thousand cards' text is
// never held at once. parte(i) for i from 0 to partes.
Hecho Escribir_por_partes(const QString &ruta, const QByteArray &antes, qsizetype partes,
                          const std::function<QByteArray(qsizetype)> &parte, const QByteArray &despues)
{
    Escritura_directa e;
    if (Hecho abierta = e.Abrir(ruta); !abierta)
        return abierta.fallo().dicho(QStringLiteral("cannot write '%1': %2").arg(ruta, abierta.texto()));
    Hecho escrito = e.Escribir(antes);
    for (qsizetype i = 0; escrito && i < partes; ++i)
        escrito = e.Escribir(parte(i));
    if (escrito)
        escrito = e.Escribir(despues);
    Hecho cerrada = e.Cerrar();
    const Hecho &primero = !escrito ? escrito : cerrada;  // the first failure is the one to tell
    return primero ? primero : primero.fallo().dicho(QStringLiteral("cannot write '%1': %2").arg(ruta, primero.texto()));
}

// The pages (index.html, page-2.html...) and the search index, in the
// run's folder: their names, or the first failure.
Resultado<QStringList> Escribir_paginas(const Obra &obra, const QVector<Ficha> &fichas, const QStringList &nombres,
                                        const Ajustes_de_galeria &a, const Resumen_de_galeria &r)
{
    const int paginas = Paginas_de(fichas.size(), a);
    const qsizetype n = std::max(1, a.por_pagina);
    QStringList escritas;
    for (int k = 1; k <= paginas; ++k) {
        const qsizetype desde = (k - 1) * n, hasta = std::min<qsizetype>(fichas.size(), desde + n);
        const auto [antes, despues] = Html_de_galeria_alrededor(fichas.size(), a, r, k);
        escritas << Nombre_de_pagina(k);
        if (Hecho hecha = Escribir_por_partes(
                obra.en_obra(escritas.last()), antes, hasta - desde,
                [&](qsizetype i) { return Html_de_ficha(fichas[desde + i], int(desde + i + 1), nombres[desde + i], a); },
                despues);
            !hecha)
            return hecha.fallo();
    }
    const auto [antes, despues] = Indice_alrededor();
    escritas << QString::fromLatin1(INDICE_DE_BUSQUEDA);
    if (Hecho hecho = Escribir_por_partes(
            obra.en_obra(escritas.last()), antes, fichas.size(),
            [&](qsizetype i) {
                return (i ? ",\n" : "") + Indice_de_ficha(fichas[i], nombres[i], int(i / n) + 1);
            },
            despues);
        !hecho)
        return hecho.fallo();
    return escritas;
}

// Every picture the cards name is in carpeta: something else (a run of an
// earlier version, a curator's clean-up) may have removed one meanwhile,
// and a gallery short of a picture is not reported done.
// A staging folder that cannot be listed is a gallery that cannot be
// written: the run's own output, not what it was given.
Hecho Todas_sus_imagenes(const QString &carpeta, const QVector<Ficha> &fichas, const QStringList &nombres,
                         const Ajustes_de_galeria &a)
{
    const Resultado<QList<QByteArray>> lista = Listar_nombres(carpeta);
    if (!lista)
        return Fallo{Clase_de_fallo::no_se_escribe, QStringLiteral("cannot read '%1': %2").arg(carpeta, lista.texto()), {}};
    const QSet<QByteArray> hay(lista->cbegin(), lista->cend());
    for (qsizetype i = 0; i < fichas.size(); ++i)
        for (const QString &fichero : Imagenes_de_ficha(fichas[i], nombres[i], a))
            if (!hay.contains(Bytes_de_ruta(fichero)))
                return Fallo{Clase_de_fallo::no_se_escribe,
                             QStringLiteral("cannot write '%1/%2': it was removed while the run wrote the gallery")
                                 .arg(carpeta, fichero),
                             {}};
    return {};
}

}  // namespace

Hecho Escribir_galeria(const QString &dir, const QVector<Hallada> &skins, const Ajustes_de_galeria &a, int hilos,
                       Galeria_hecha &hecha, const std::function<void(int, int, const QString &)> &progreso,
                       Origenes_compartidos *compartidos)
{
    const std::shared_ptr<Origenes_compartidos> propios = compartidos ? nullptr : Origenes_de_coleccion();
    Origenes_compartidos &origenes = compartidos ? *compartidos : *propios;
    const int total = int(skins.size());
    QVector<Ficha> &fichas = hecha.fichas;
    fichas = QVector<Ficha>(total);
    hecha.resumen = {};
    QStringList nombres = Nombres_de_fichas(skins);
    Obra obra(dir);
    if (Hecho empezada = obra.Empezar(); !empezada)
        return empezada;
    const QString carpeta = obra.skins();
    QStringList todas;
    for (const Hallada &s : skins)
        todas << s.skin;
    origenes.Reservar(todas);  // each package let go after its last card
    const Escena base = Escena_inicial();
    Manifiesto manifiesto;
    const QString ruta_manifiesto = obra.en_obra(QStringLiteral("gallery.json"));
    const auto en_manifiesto = [&ruta_manifiesto](const Hecho &h) {
        return h.fallo().dicho(QStringLiteral("cannot write '%1': %2").arg(ruta_manifiesto, h.texto()));
    };
    if (Hecho abierto = manifiesto.Abrir(ruta_manifiesto, a); !abierto)
        return en_manifiesto(abierto);
    std::mutex cerrojo;  // the manifest, the first write failure and the progress count
    Hecho estado;  // the run so far: its first failure
    std::atomic<bool> parar = false;  // a write failed: the run is lost, the rest is not made
    int hechos = 0;
    std::vector<int> indices(static_cast<size_t>(total));
    std::iota(indices.begin(), indices.end(), 0);
    QThreadPool hilera;
    hilera.setMaxThreadCount(std::clamp(hilos, 1, std::max(1, total)));  // no thread without a card
    QtConcurrent::blockingMap(&hilera, indices, [&](int i) {
        if (parar)
            return;
        const QString ruta = carpeta + QLatin1Char('/') + nombres[i];
        Ficha &f = fichas[i];
        const Hecho escrito = Escribir_ficha(skins[i], ruta, a, base, origenes, f);
        QByteArray json = Json_de_ficha(f, i + 1, nombres[i], a);
        f.disposicion = QByteArray();
        f.claves = QJsonObject();
        const std::lock_guard cerrado(cerrojo);
        // The message is made only on a failure: this runs for every card, under the lock.
        const Hecho puesta = escrito ? manifiesto.Poner(i, std::move(json)) : Hecho();
        if ((!escrito || !puesta) && estado) {
            estado = !escrito ? escrito.fallo().dicho(
                                   QStringLiteral("cannot write '%1': %2").arg(ruta + QStringLiteral(".png"), escrito.texto()))
                             : en_manifiesto(puesta);
            parar = true;
        }
        ++hechos;
        if (progreso)
            progreso(hechos, total, skins[i].skin);
    });
    if (estado && a.linea_base)
        estado = Anadir_quitadas(*a.linea_base, carpeta, fichas, nombres);
    for (qsizetype i = total; estado && i < fichas.size(); ++i) {
        if (Hecho puesta = manifiesto.Poner(int(i), Json_de_ficha(fichas[i], int(i + 1), nombres[i], a)); !puesta)
            estado = en_manifiesto(puesta);
        fichas[i].disposicion = QByteArray();
    }
    if (!estado)
        return estado;
    hecha.resumen = Resumir(fichas, a.linea_base != nullptr);
    if (Hecho cerrado = manifiesto.Cerrar(hecha.resumen); !cerrado)
        return en_manifiesto(cerrado);
    Resultado<QStringList> paginas = Escribir_paginas(obra, fichas, nombres, a, hecha.resumen);
    if (!paginas)
        return paginas.fallo();
    if (Hecho todas = Todas_sus_imagenes(carpeta, fichas, nombres, a); !todas)
        return todas;
    paginas->append(QStringLiteral("gallery.json"));
    return obra.Poner(*paginas);
}

}  // namespace zarvel
