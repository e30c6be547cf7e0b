#include "paquete.h"
#include "cancelacion.h"
#include "Trabajo_con_paths.h"
#include "lineas.h"

#include <QBuffer>
#include <algorithm>
#include <QDir>
#include <QImageReader>
#include <QStringTokenizer>
#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

namespace zarvel {

bool Paquete::contiene(const QString &ruta) const
{
    return ruta.startsWith(archivo) && (ruta.size() == archivo.size() || ruta[archivo.size()] == QLatin1Char('/'));
}

namespace {
// A name inside a package, "\\" read as "/", cleaned as Qt cleans paths:
// every name of a package goes through here.
QString Nombre_limpio(QString nombre)
{
    nombre.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(nombre);
}
}  // namespace

bool Paquete::interior(const QString &ruta, QString &nombre) const
{
    if (!contiene(ruta))
        return false;
    if (ruta.size() == archivo.size()) {
        nombre.clear();
        return true;
    }
    const QString limpia = Nombre_limpio(ruta.mid(archivo.size() + 1));
    if (limpia == QLatin1String("..") || limpia.startsWith(QLatin1String("../")) || limpia.startsWith(QLatin1Char('/')))
        return false;
    nombre = limpia == QLatin1String(".") ? QString() : limpia;
    return true;
}

QStringList Paquete::skins() const
{
    QStringList r;
    for (auto it = entradas.cbegin(); it != entradas.cend(); ++it)
        if (Es_nombre_de_skin(it.key()))
            r << it.key();
    r.sort();
    return r;
}

namespace {

// The first bytes of every stream and archive we read. A file that starts
// with one is a package, whole or cut short: the library cannot always tell
// a broken stream from text, but a skin never starts like this.
bool Lleva_firma(QByteArrayView cabeza)
{
    const auto empieza = [&](QByteArrayView firma, qsizetype en = 0) {
        return cabeza.size() >= en + firma.size() && cabeza.sliced(en, firma.size()) == firma;
    };
    static constexpr char bzip2_bloque[] = "1AY&SY", bzip2_fin[] = "\x17rE8P\x90";
    const bool bzip2 = empieza("BZh") && cabeza.size() >= 10 && cabeza[3] >= '1' && cabeza[3] <= '9'
                       && (empieza(bzip2_bloque, 4) || empieza(bzip2_fin, 4));
    return bzip2 || empieza("\x1f\x8b\x08") || empieza(QByteArrayView("\xfd" "7zXZ\0", 6))
           || empieza("\x28\xb5\x2f\xfd") || empieza("PK\x03\x04") || empieza("PK\x05\x06")
           || empieza("PK\x07\x08") || empieza("7z\xbc\xaf\x27\x1c") || empieza("Rar!\x1a\x07")
           || empieza(QByteArrayView("MSCF\0\0\0\0", 8)) || empieza("ustar", 257);
}
inline constexpr qsizetype CABEZA = 512;  // a tar header: every signature above is in it

}  // namespace

bool Empieza_como_paquete(int fd)
{
    char cabeza[CABEZA];
    const ssize_t n = ::pread(fd, cabeza, sizeof cabeza, 0);
    return n > 0 && Lleva_firma(QByteArrayView(cabeza, n));
}

bool Empieza_como_paquete(QByteArrayView inicio) { return Lleva_firma(inicio.first(std::min(inicio.size(), CABEZA))); }

namespace {

struct Lector_de_archivo {
    archive *a = archive_read_new();
    bool firmado = false;  // the file starts as an archive does (Lleva_firma)
    ~Lector_de_archivo() { archive_read_free(a); }
    // Only these: the catch-all would also take mtree, cpio or ar for a
    // plain text file.
    Lector_de_archivo()
    {
        archive_read_support_filter_gzip(a);
        archive_read_support_filter_bzip2(a);
        archive_read_support_filter_xz(a);
        archive_read_support_filter_zstd(a);
        archive_read_support_format_zip(a);
        archive_read_support_format_7zip(a);
        archive_read_support_format_tar(a);
        archive_read_support_format_rar(a);
        archive_read_support_format_rar5(a);
        archive_read_support_format_cab(a);
    }
    // The format and filters a first pass found, and no other.
    explicit Lector_de_archivo(const Paquete &p)
    {
        archive_read_support_format_by_code(a, p.formato);
        for (const int f : p.filtros)
            archive_read_support_filter_by_code(a, f);
    }
    bool zip() const { return (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP; }
    QString error() const
    {
        if (cancelada)
            return QLatin1String(CANCELADA);
        if (excedido)
            return QStringLiteral("more than %1 MiB to unpack to reach or pass its entries")
                .arg(DESCOMPRIMIDO_MAXIMO >> 20);
        // Some of libarchive's reasons end in a line break; ours never do.
        // Some failures (a 7z cut before its index) come with no reason at all.
        const char *e = archive_error_string(a);
        const QString motivo = e ? QString::fromLocal8Bit(e).trimmed() : QString();
        return Archivo_roto(motivo);
    }
    // The next header: 1, 0 past the last one, -1 when it cannot be read or
    // reaching it would unpack more than DESCOMPRIMIDO_MAXIMO.
    int siguiente(archive_entry *&e)
    {
        // Refused before the skip: libarchive unpacks a skipped entry whole
        // inside the next call.
        if (fin_de_entrada > DESCOMPRIMIDO_MAXIMO) {
            excedido = true;
            return -1;
        }
        if (Cancelacion_posible() && !Pasar_entrada())
            return -1;
        const int r = archive_read_next_header(a, &e);
        if (r == ARCHIVE_EOF)
            return 0;
        if (r < ARCHIVE_WARN)
            return -1;
        fin_de_entrada = Tras(e);
        return 1;
    }
    // Where the entry's data ends in what the pass unpacks. A compressed
    // stream (tar.gz, .xz, .zst, .bz2) counts what it has unpacked so far;
    // 7z, rar and cab, whose solid blocks unpack what comes before an entry
    // to reach it and what an entry holds to pass it, count every entry's
    // size; zip and a plain tar seek past an entry and count nothing.
    qint64 Tras(archive_entry *e)
    {
        const qint64 tamano = archive_entry_size_is_set(e) ? std::max<qint64>(0, archive_entry_size(e)) : 0;
        if (archive_filter_count(a) > 1)
            return archive_filter_bytes(a, 0) + tamano;
        switch (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) {
        case ARCHIVE_FORMAT_7ZIP:
        case ARCHIVE_FORMAT_RAR:
        case ARCHIVE_FORMAT_RAR_V5:
        case ARCHIVE_FORMAT_CAB:
            return fin_de_entrada + tamano;
        default:
            return 0;
        }
    }
    // A load that may be cancelled unpacks what a skip would unpack itself,
    // a MiB at a time, asking between them: inside libarchive's skip nobody
    // can ask. False once it is cancelled. A read error is left to the skip.
    bool Pasar_entrada()
    {
        if (Cancelacion_pedida()) {
            cancelada = true;
            return false;
        }
        if (fin_de_entrada == 0)  // nothing is unpacked to pass it
            return true;
        if (tirado.isEmpty())
            tirado = QByteArray(1 << 20, Qt::Uninitialized);  // one for the whole walk, not one an entry
        while (archive_read_data(a, tirado.data(), size_t(tirado.size())) > 0)
            if (Cancelacion_pedida()) {
                cancelada = true;
                return false;
            }
        return true;
    }
    QByteArray tirado;  // where Pasar_entrada unpacks what it passes
    qint64 fin_de_entrada = 0;
    bool excedido = false, cancelada = false;
    // Whether the content was taken for an archive at all.
    bool reconocido() const { return firmado || archive_format(a) != 0 || archive_filter_count(a) > 1; }
    // The archive from the start of fd, read as it streams: a seek where the
    // format allows one skips an entry without reading it.
    bool abrir(int fd)
    {
        firmado = Empieza_como_paquete(fd);
        return ::lseek(fd, 0, SEEK_SET) == 0 && archive_read_open_fd(a, fd, 64 << 10) == ARCHIVE_OK;
    }
};

}  // namespace

QString Nombre_de_zip(QByteArrayView crudo)
{
    return Es_utf8_valido(crudo) ? QString::fromUtf8(crudo) : Desde_cp437(crudo);
}

namespace {

// An entry's name as the archive means it. libarchive gives the name a zip
// marks as UTF-8 (its flag, or an Info-ZIP Unicode Path field whose CRC
// matches) as UTF-8; any other name comes as its stored bytes. Zip tools on
// Linux store UTF-8 without the flag, so valid UTF-8 is taken as UTF-8 and
// only the rest as the format's DOS code page.
QString Nombre_de_entrada(archive_entry *e, bool zip)
{
    const char *crudo = archive_entry_pathname(e);
    if (!crudo)
        return QString();
    const QByteArray b(crudo);
    if (zip)
        return Nombre_de_zip(b);
    if (Es_utf8_valido(b))
        return QString::fromUtf8(b);
    // Made on Windows: 8-bit Windows text, as a name unpacked on disk reads.
    return Campo(b, false).texto();
}

// The name an entry is found by: "\\" as "/", "." parts and a trailing "/"
// dropped. Empty, with why, for a name that would leave the package: a
// ".." part is refused even where it would stay inside, as unpackers do.
QString Normalizar(const QString &crudo, Rechazo &rechazo)
{
    // Refused before anything is made of its parts: listing the folders of a
    // name 32 000 parts deep cost the square of its depth.
    if (crudo.size() > NOMBRE_MAXIMO || crudo.toUtf8().size() > NOMBRE_MAXIMO) {
        rechazo = Rechazo::largo;
        return QString();
    }
    if (std::count_if(crudo.begin(), crudo.end(), [](QChar c) { return c == u'/' || c == u'\\'; }) >= PARTES_MAXIMAS) {
        rechazo = Rechazo::partes;
        return QString();
    }
    const QString n = Nombre_limpio(crudo);
    if (n.startsWith(QLatin1Char('/')) || (n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter())) {
        rechazo = Rechazo::absoluto;
        return QString();
    }
    QString sin_barra = crudo;
    sin_barra.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QStringView parte : QStringTokenizer(sin_barra, u'/'))
        if (parte == u"..") {
            rechazo = Rechazo::puntos;
            return QString();
        }
    if (n == QLatin1String(".") || n.isEmpty()) {
        rechazo = Rechazo::vacio;
        return QString();
    }
    return n;
}

// Each folder's names as a load matches them, and the names equal but for
// letter case.
void Listar_carpetas(const QHash<QString, QSet<QString>> &nombres_de, Paquete &p)
{
    for (auto it = nombres_de.cbegin(); it != nombres_de.cend(); ++it) {
        Listado l = Listado_de(it.value().values());
        for (const QString &n : l.nombres) {
            const QString primera = l.sin_mayusculas.value(n.toCaseFolded());
            if (primera != n) {
                const QString carpeta = it.key().isEmpty() ? QString() : it.key() + QLatin1Char('/');
                p.solo_mayusculas.append({carpeta + primera, carpeta + n});
            }
        }
        p.carpetas.insert(it.key(), l);
    }
    std::sort(p.solo_mayusculas.begin(), p.solo_mayusculas.end());
}

// Whether tamano more bytes kept would pass the package's total, and why.
bool Pasa_del_total(const Paquete &p, qint64 tamano, QString &motivo)
{
    if (p.guardado + tamano <= TOTAL_MAXIMO)
        return false;
    motivo = QStringLiteral("more than %1 MiB once unpacked").arg(TOTAL_MAXIMO >> 20);
    return true;
}

// Keeps an entry's bytes under its name, counted toward the total.
void Guardar(Paquete &p, const QString &nombre, const QByteArray &datos)
{
    p.guardado += datos.size();
    p.ficheros.insert(nombre, datos);
}

// Reads one entry's data whole, within the limits of what the package keeps.
bool Guardar_entrada(Lector_de_archivo &lector, archive_entry *e, const QString &nombre, const QString &crudo,
                     Paquete &p, QString &motivo)
{
    const auto demasiado = [&](qint64 tamano) {
        if (tamano <= ENTRADA_MAXIMA)
            return Pasa_del_total(p, tamano, motivo);
        motivo = QStringLiteral("entry '%1' is larger than %2 MiB").arg(crudo).arg(ENTRADA_MAXIMA >> 20);
        return true;
    };
    // A later entry of the same name replaces it, as unpacking would.
    if (const auto antes = p.ficheros.constFind(nombre); antes != p.ficheros.constEnd()) {
        p.guardado -= antes->size();
        p.ficheros.erase(antes);
    }
    // The header's size is only a claim: the limits hold for what unpacks.
    if (archive_entry_size_is_set(e) && demasiado(archive_entry_size(e)))
        return false;
    QByteArray datos;
    if (archive_entry_size_is_set(e))
        datos.reserve(qsizetype(archive_entry_size(e)));
    char bloque[64 << 10];
    for (int bloques = 1;; ++bloques) {
        const la_ssize_t n = archive_read_data(lector.a, bloque, sizeof bloque);
        if (n == 0)
            break;
        if (bloques % 16 == 0 && Cancelacion_pedida()) {  // a MiB read
            motivo = QLatin1String(CANCELADA);
            return false;
        }
        if (n < 0) {
            motivo = archive_entry_is_encrypted(e) ? QStringLiteral("encrypted entry '%1'").arg(crudo) : lector.error();
            return false;
        }
        if (demasiado(datos.size() + n))
            return false;
        datos.append(bloque, n);
    }
    Guardar(p, nombre, datos);
    return true;
}

// A hard link's bytes: the entry's, counted toward the total as a copy's.
bool Copiar_enlazada(Paquete &p, const QString &nombre, const QString &entrada, QString &motivo)
{
    const QByteArray datos = p.ficheros.value(entrada);
    if (Pasa_del_total(p, datos.size(), motivo))
        return false;
    Guardar(p, nombre, datos);
    return true;
}

// Whether an entry's first bytes read as a picture: enough for every format
// Qt's readers tell by their start. The rest is skipped, never unpacked.
bool Empieza_como_imagen(Lector_de_archivo &lector)
{
    QByteArray inicio(512, Qt::Uninitialized);
    qsizetype leidos = 0;
    while (leidos < inicio.size()) {
        const la_ssize_t n = archive_read_data(lector.a, inicio.data() + leidos, size_t(inicio.size() - leidos));
        if (n <= 0)
            break;
        leidos += n;
    }
    inicio.truncate(leidos);
    QBuffer b(&inicio);
    b.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&b).isEmpty();
}

// The earlier entry a hard link names, which it reads as unpacking makes
// it; empty for any other entry, and for a link to anything else (it leaves
// the package).
QString Entrada_enlazada(const Paquete &p, archive_entry *e, const QString &nombre)
{
    if (!archive_entry_hardlink(e) || archive_entry_filetype(e) == AE_IFLNK || p.enlaces.contains(nombre))
        return QString();
    Rechazo sin_uso;
    const QString destino = Normalizar(QString::fromUtf8(archive_entry_hardlink(e)), sin_uso);
    const QString entrada = p.enlaces.value(destino, destino);
    return !destino.isEmpty() && p.entradas.contains(entrada) ? entrada : QString();
}

// What the walk found, its reason in motivo when it failed.
enum class Recorrido { no_es_paquete, leido, fallo };

// The first pass's walk over every header: names normalised, refused names
// set aside, folders listed; with con_skins each .skin entry read.
Recorrido Recorrer(Lector_de_archivo &lector, Paquete &p, QString &motivo, bool con_skins)
{
    QHash<QString, QSet<QString>> nombres_de;  // folder inside -> the names in it
    nombres_de.insert(QString(), {});
    const auto anotar = [&](const QString &nombre) {
        // Each folder above the name holds the next part.
        QString carpeta;
        for (const QStringView parte : QStringTokenizer(nombre, u'/')) {
            const QString s = parte.toString();
            nombres_de[carpeta].insert(s);
            carpeta = carpeta.isEmpty() ? s : carpeta + QLatin1Char('/') + s;
        }
    };
    int entradas = 0;
    archive_entry *e = nullptr;
    for (int r; (r = lector.siguiente(e)) != 0;) {
        if (r < 0) {
            if (!lector.reconocido())
                return Recorrido::no_es_paquete;
            motivo = lector.error();
            return Recorrido::fallo;
        }
        if (++entradas > ENTRADAS_MAXIMAS) {
            motivo = QStringLiteral("more than %1 entries").arg(ENTRADAS_MAXIMAS);
            return Recorrido::fallo;
        }
        const QString crudo = Nombre_de_entrada(e, lector.zip());
        Rechazo por_que = Rechazo::vacio;
        const QString nombre = Normalizar(crudo, por_que);
        const mode_t tipo = archive_entry_filetype(e);
        if (nombre.isEmpty()) {
            if (tipo != AE_IFDIR || por_que != Rechazo::vacio)  // "./" is the root itself
                p.rechazadas.append({crudo, por_que});
            continue;
        }
        if (const QString entrada = Entrada_enlazada(p, e, nombre); !entrada.isEmpty()) {
            anotar(nombre);
            p.entradas.insert(nombre, p.entradas.value(entrada));
            p.enlaces.insert(nombre, entrada);
            if (con_skins && Es_nombre_de_skin(nombre) && p.ficheros.contains(entrada)
                && !Copiar_enlazada(p, nombre, entrada, motivo))
                return Recorrido::fallo;
            continue;
        }
        if (tipo == AE_IFLNK || archive_entry_hardlink(e)) {
            p.rechazadas.append({crudo, Rechazo::enlace});
            continue;
        }
        if (tipo == AE_IFDIR) {
            anotar(nombre);
            nombres_de.insert(nombre, nombres_de.value(nombre));
            continue;
        }
        if (tipo != AE_IFREG) {
            p.rechazadas.append({crudo, Rechazo::no_regular});
            continue;
        }
        if (archive_entry_is_encrypted(e)) {
            motivo = QStringLiteral("encrypted entry '%1'").arg(crudo);
            return Recorrido::fallo;
        }
        anotar(nombre);
        if (p.entradas.contains(nombre) && !p.enlaces.contains(nombre))
            p.repetidas[nombre] = p.repetidas.value(nombre, 1) + 1;
        p.enlaces.remove(nombre);  // a later entry of the name replaces a link, as unpacking would
        p.entradas.insert(nombre, entradas);
        p.crudos.insert(entradas, QByteArray(archive_entry_pathname(e)));
        if (con_skins && Es_nombre_de_skin(nombre) && !Guardar_entrada(lector, e, nombre, crudo, p, motivo))
            return Recorrido::fallo;
    }
    Listar_carpetas(nombres_de, p);
    return Recorrido::leido;
}

}  // namespace

namespace {
// Whether what the reader was opened on is an archive: its first header
// reads, or its format or a filter was recognised.
bool Tomado_por_archivo(Lector_de_archivo &lector, bool abierto)
{
    archive_entry *e = nullptr;
    return abierto ? lector.siguiente(e) != -1 || lector.reconocido() : lector.reconocido();
}
}  // namespace

QString Texto_de_rechazo(Rechazo r)
{
    switch (r) {
    case Rechazo::largo: return QStringLiteral("a name longer than %1 bytes").arg(NOMBRE_MAXIMO);
    case Rechazo::partes: return QStringLiteral("a name of more than %1 parts").arg(PARTES_MAXIMAS);
    case Rechazo::absoluto: return QStringLiteral("an absolute name");
    case Rechazo::puntos: return QStringLiteral("a name with a '..' part");
    case Rechazo::vacio: return QStringLiteral("an empty name");
    case Rechazo::enlace: return QStringLiteral("a link");
    case Rechazo::no_regular: break;
    }
    return QStringLiteral("not a regular file");
}

namespace {
// A package that cannot be read, in the archive library's words or a limit's.
Fallo Roto(const QString &motivo) { return {Clase_de_fallo::no_se_lee, motivo, {}}; }
}  // namespace

QString Archivo_roto(const QString &motivo)
{
    return QStringLiteral("broken archive: ") + (motivo.isEmpty() ? QStringLiteral("damaged or cut short") : motivo);
}

bool Parece_paquete(const QByteArray &bytes)
{
    // A signature says it alone; the library is asked only of the rest.
    if (Lleva_firma(QByteArrayView(bytes).first(std::min(bytes.size(), CABEZA))))
        return true;
    Lector_de_archivo lector;
    return Tomado_por_archivo(
        lector, archive_read_open_memory(lector.a, bytes.constData(), size_t(bytes.size())) == ARCHIVE_OK);
}

bool Parece_paquete(int fd)
{
    if (Empieza_como_paquete(fd))
        return true;
    Lector_de_archivo lector;
    return Tomado_por_archivo(lector, lector.abrir(fd));
}

Resultado<Lectura_de_paquete> Indexar_paquete(int fd, const QString &archivo, Paquete &p, bool solo_nombres)
{
    p = Paquete();
    p.archivo = archivo;
    Lector_de_archivo lector;
    if (!lector.abrir(fd)) {
        if (lector.reconocido())
            return Roto(lector.error());
        return Lectura_de_paquete::no_es_paquete;
    }
    QString motivo;
    const Recorrido r = Recorrer(lector, p, motivo, !solo_nombres);
    p.formato = archive_format(lector.a);
    for (int i = 0; i + 1 < archive_filter_count(lector.a); ++i)  // the last is the file itself
        p.filtros << archive_filter_code(lector.a, i);
    switch (r) {
    case Recorrido::no_es_paquete: return Lectura_de_paquete::no_es_paquete;
    case Recorrido::leido: return Lectura_de_paquete::leido;
    case Recorrido::fallo: break;
    }
    return Roto(motivo);
}

QSet<QString> Sin_nombrar_de(const Paquete &p, const QStringList &skins, const QSet<QString> &nombradas)
{
    const auto carpeta_de = [](const QString &n) {
        const qsizetype barra = n.lastIndexOf(QLatin1Char('/'));
        return barra < 0 ? QString() : n.left(barra);
    };
    QSet<QString> con_skin, de_estas;  // folders inside: holding any skin, holding one of these
    for (const QString &n : p.skins())
        con_skin.insert(carpeta_de(n));
    for (const QString &n : skins)
        de_estas.insert(carpeta_de(n));
    QSet<QString> r;
    for (auto it = p.entradas.cbegin(); it != p.entradas.cend(); ++it) {
        const QString &n = it.key();
        if (Es_nombre_de_skin(n) || nombradas.contains(n))
            continue;
        // Up from the entry to the first folder that holds a skin.
        QString c = carpeta_de(n);
        while (!con_skin.contains(c) && !c.isEmpty())
            c = carpeta_de(c);
        if (de_estas.contains(c) && con_skin.contains(c))
            r.insert(n);
    }
    return r;
}

namespace {
bool Leer_entradas_en(int fd, Paquete &p, const QSet<QString> &nombres, const QSet<QString> &mirar, QString &motivo)
{
    // Only each name's last header is read: whole, or its start to tell a picture.
    // A hard link is read as the entry it names, then copied.
    const auto entrada_de = [&p](const QString &n) { return p.enlaces.value(n, n); };
    QHash<int, std::pair<QString, bool>> por_lugar;
    for (const QString &n : mirar)
        if (const auto it = p.entradas.constFind(entrada_de(n)); it != p.entradas.constEnd())
            por_lugar.insert(it.value(), {entrada_de(n), false});
    for (const QString &n : nombres)
        if (const auto it = p.entradas.constFind(entrada_de(n));
            it != p.entradas.constEnd() && !p.ficheros.contains(entrada_de(n)))
            por_lugar.insert(it.value(), {entrada_de(n), true});
    const auto copiar_enlazadas = [&] {
        for (const QString &n : mirar)
            if (p.enlaces.contains(n) && p.imagenes.contains(entrada_de(n)))
                p.imagenes.insert(n);
        for (const QString &n : nombres)
            if (p.enlaces.contains(n) && !p.ficheros.contains(n) && p.ficheros.contains(entrada_de(n))
                && !Copiar_enlazada(p, n, entrada_de(n), motivo))
                return false;
        return true;
    };
    if (por_lugar.isEmpty())
        return copiar_enlazadas();
    Lector_de_archivo lector(p);
    if (!lector.abrir(fd)) {
        motivo = lector.error();
        return false;
    }
    // Entries are found by their place: a name is decoded only where one is read.
    int faltan = int(por_lugar.size()), lugar = 0;
    archive_entry *e = nullptr;
    for (int r; (r = lector.siguiente(e)) != 0;) {
        if (r < 0) {
            motivo = lector.error();
            return false;
        }
        const auto it = por_lugar.constFind(++lugar);
        if (it == por_lugar.constEnd())
            continue;
        // The stored name as the first pass saw it: no decoding to compare.
        if (QByteArrayView(archive_entry_pathname(e)) != p.crudos.value(lugar)
            || archive_entry_filetype(e) != AE_IFREG) {
            motivo = QStringLiteral("the archive changed while it was read");
            return false;
        }
        if (!it->second) {
            if (Empieza_como_imagen(lector))
                p.imagenes.insert(it->first);
        } else if (!Guardar_entrada(lector, e, it->first, Nombre_de_entrada(e, lector.zip()), p, motivo)) {
            return false;
        }
        if (--faltan == 0)
            break;
    }
    return copiar_enlazadas();
}

}  // namespace

Hecho Leer_entradas(int fd, Paquete &p, const QSet<QString> &nombres, const QSet<QString> &mirar)
{
    QString motivo;
    if (!Leer_entradas_en(fd, p, nombres, mirar, motivo))
        return Roto(motivo);
    return {};
}

}  // namespace zarvel
