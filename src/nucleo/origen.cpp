#include "origen.h"
#include "rutas.h"
#include "Trabajo_con_paths.h"
#include "acceso.h"
#include "lineas.h"

#include <QDir>
#include <QStringTokenizer>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <unistd.h>

namespace zarvel {

namespace {

struct Lector_de_archivo {
    archive *a = archive_read_new();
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
    QString error() const
    {
        const char *e = archive_error_string(a);
        return e ? QString::fromLocal8Bit(e) : QStringLiteral("broken archive");
    }
    // Whether the content was taken for an archive at all.
    bool reconocido() const { return archive_format(a) != 0 || archive_filter_count(a) > 1; }
};

QString Nombre_de_entrada(archive_entry *e)
{
    if (const char *utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    const char *crudo = archive_entry_pathname(e);
    if (!crudo)
        return QString();
    const QByteArray b(crudo);
    // Made on Windows: 8-bit Windows text, as a name unpacked on disk reads.
    return Es_utf8_valido(b) ? QString::fromUtf8(b) : Campo(b, false).texto();
}

// The name an entry is found by: "\" as "/", "." parts and a trailing "/"
// dropped. Empty, with why, for a name that would leave the package.
QString Normalizar(const QString &crudo, QString &motivo)
{
    QString n = crudo;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')) || (n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter())) {
        motivo = QStringLiteral("an absolute name");
        return QString();
    }
    QStringList partes;
    for (const QStringView parte : QStringTokenizer(n, u'/', Qt::SkipEmptyParts)) {
        if (parte == u"..") {
            motivo = QStringLiteral("a name with a '..' part");
            return QString();
        }
        if (parte != u".")
            partes << parte.toString();
    }
    if (partes.isEmpty())
        motivo = QStringLiteral("an empty name");
    return partes.join(QLatin1Char('/'));
}

enum class Resultado { no_es_paquete, leido, fallo };

// Reads every entry, or with solo_nombres only the names. Reads from the
// given bytes, else from the file.
Resultado Leer_paquete(const QString &archivo, const QByteArray *bytes, bool solo_nombres, Paquete &p, QString &motivo)
{
    p = Paquete();
    p.archivo = archivo;
    Lector_de_archivo lector;
    int fd = -1;
    if (bytes) {
        if (archive_read_open_memory(lector.a, bytes->constData(), size_t(bytes->size())) != ARCHIVE_OK)
            return lector.reconocido() ? (motivo = lector.error(), Resultado::fallo) : Resultado::no_es_paquete;
    } else {
        int error = 0;
        fd = Abrir_regular(archivo, error);
        if (fd < 0) {
            motivo = Motivo_del_sistema(error);
            return Resultado::fallo;
        }
        if (archive_read_open_fd(lector.a, fd, 64 << 10) != ARCHIVE_OK) {
            ::close(fd);
            return lector.reconocido() ? (motivo = lector.error(), Resultado::fallo) : Resultado::no_es_paquete;
        }
    }
    struct Cierre {
        int fd;
        ~Cierre()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } cierre{fd};

    QHash<QString, QStringList> nombres_de;  // folder inside -> the names in it
    nombres_de.insert(QString(), {});
    const auto anotar = [&](const QString &nombre) {
        // Each folder above the name holds the next part.
        QString carpeta;
        for (const QStringView parte : QStringTokenizer(nombre, u'/')) {
            QStringList &en = nombres_de[carpeta];
            const QString s = parte.toString();
            if (!en.contains(s))
                en << s;
            carpeta = carpeta.isEmpty() ? s : carpeta + QLatin1Char('/') + s;
        }
    };
    qint64 total = 0;
    int entradas = 0;
    archive_entry *e = nullptr;
    for (;;) {
        const int r = archive_read_next_header(lector.a, &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN) {
            if (!lector.reconocido())
                return Resultado::no_es_paquete;
            motivo = lector.error();
            return Resultado::fallo;
        }
        if (++entradas > ENTRADAS_MAXIMAS) {
            motivo = QStringLiteral("more than %1 entries").arg(ENTRADAS_MAXIMAS);
            return Resultado::fallo;
        }
        const QString crudo = Nombre_de_entrada(e);
        QString por_que;
        const QString nombre = Normalizar(crudo, por_que);
        const mode_t tipo = archive_entry_filetype(e);
        if (nombre.isEmpty()) {
            if (tipo != AE_IFDIR || !por_que.startsWith(QLatin1String("an empty")))  // "./" is the root itself
                p.rechazadas.append({crudo, por_que});
            continue;
        }
        if (tipo == AE_IFLNK || archive_entry_hardlink(e)) {
            p.rechazadas.append({crudo, QStringLiteral("a link")});
            continue;
        }
        if (tipo == AE_IFDIR) {
            anotar(nombre);
            nombres_de.insert(nombre, nombres_de.value(nombre));
            continue;
        }
        if (tipo != AE_IFREG) {
            p.rechazadas.append({crudo, QStringLiteral("not a regular file")});
            continue;
        }
        if (archive_entry_is_encrypted(e)) {
            motivo = QStringLiteral("encrypted entry '%1'").arg(crudo);
            return Resultado::fallo;
        }
        anotar(nombre);
        if (solo_nombres) {
            p.ficheros.insert(nombre, QByteArray());
            continue;
        }
        const auto demasiado = [&](qint64 tamano) {
            if (tamano > ENTRADA_MAXIMA)
                motivo = QStringLiteral("entry '%1' is larger than %2 MiB").arg(crudo).arg(ENTRADA_MAXIMA >> 20);
            else if (total + tamano > TOTAL_MAXIMO)
                motivo = QStringLiteral("more than %1 MiB once unpacked").arg(TOTAL_MAXIMO >> 20);
            else
                return false;
            return true;
        };
        // The header's size is only a claim: the limits hold for what unpacks.
        if (archive_entry_size_is_set(e) && demasiado(archive_entry_size(e)))
            return Resultado::fallo;
        QByteArray datos;
        if (archive_entry_size_is_set(e))
            datos.reserve(qsizetype(archive_entry_size(e)));
        char bloque[64 << 10];
        for (;;) {
            const la_ssize_t n = archive_read_data(lector.a, bloque, sizeof bloque);
            if (n == 0)
                break;
            if (n < 0) {
                motivo =
                    archive_entry_is_encrypted(e) ? QStringLiteral("encrypted entry '%1'").arg(crudo) : lector.error();
                return Resultado::fallo;
            }
            if (demasiado(datos.size() + n))
                return Resultado::fallo;
            datos.append(bloque, n);
        }
        total += datos.size();
        // A later entry of the same name replaces it, as unpacking would.
        if (const auto antes = p.ficheros.constFind(nombre); antes != p.ficheros.constEnd())
            total -= antes->size();
        p.ficheros.insert(nombre, datos);
    }
    for (auto it = nombres_de.cbegin(); it != nombres_de.cend(); ++it) {
        Listado l = Listado_de(it.value());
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
    return Resultado::leido;
}

// The file a path goes into: the deepest part of it that is a regular file
// on disk, when a part below it does not exist (x.zip/inner.skin). Empty
// when no such part.
QString Archivo_en(const QString &ruta)
{
    qsizetype fin = ruta.size();
    for (;;) {
        fin = ruta.lastIndexOf(QLatin1Char('/'), fin - 1);
        if (fin <= 0)
            return QString();
        const QString arriba = ruta.left(fin);
        const Estado_de_ruta e = Estado_de(arriba);
        if (e.regular)
            return arriba;
        if (e.existe)
            return QString();
    }
}

bool Elegir_skin(const Paquete &p, const QString &dentro, Skin_abierta &s, QString *motivo)
{
    QString nombre = dentro;
    if (nombre.isEmpty()) {
        const QStringList skins = p.skins();
        if (skins.isEmpty())
            return Fallo(motivo, QStringLiteral("no skin inside"));
        if (skins.size() > 1) {
            s.varias = skins;
            return Fallo(motivo, QStringLiteral("it holds %1 skins").arg(skins.size()));
        }
        nombre = skins.first();
        s.anadido = QLatin1Char('/') + nombre;
    }
    Listados_de_carpetas listados;
    listados.paquete = &p;
    const QString ruta = Resolver_ruta(p.archivo, nombre, &listados);
    QString hallado;
    if (!p.interior(ruta, hallado) || !p.ficheros.contains(hallado))
        return Fallo(motivo,
                     p.carpetas.contains(hallado) && !hallado.isEmpty()
                         ? Motivo_del_sistema(EISDIR)
                         : QStringLiteral("'%1' is not in the package").arg(dentro));
    s.ruta = p.archivo + QLatin1Char('/') + hallado;
    s.bytes = p.ficheros.value(hallado);
    return true;
}

}  // namespace

bool Abrir_skin(const QString &ruta, Skin_abierta &s, QString *motivo)
{
    s = Skin_abierta();
    s.ruta = ruta;
    QString del_sistema, por_que;
    auto p = std::make_shared<Paquete>();
    if (Leer_fichero(ruta, s.bytes, &del_sistema)) {
        // A skin file is read whole anyway; most are no archive.
        switch (Leer_paquete(ruta, &s.bytes, false, *p, por_que)) {
        case Resultado::no_es_paquete: return true;
        case Resultado::fallo: s.bytes.clear(); return Fallo(motivo, por_que);
        case Resultado::leido: break;
        }
        s.bytes.clear();
        s.paquete = p;
        return Elegir_skin(*p, QString(), s, motivo);
    }
    const QString archivo = Archivo_en(ruta);
    if (archivo.isEmpty())
        return Fallo(motivo, del_sistema);
    switch (Leer_paquete(archivo, nullptr, false, *p, por_que)) {
    case Resultado::no_es_paquete: return Fallo(motivo, del_sistema);  // a plain file in the path
    case Resultado::fallo: return Fallo(motivo, por_que);
    case Resultado::leido: break;
    }
    s.paquete = p;
    return Elegir_skin(*p, ruta.mid(archivo.size() + 1), s, motivo);
}

QStringList Skins_de_paquete(const QString &ruta)
{
    Paquete p;
    QString motivo;
    if (!Es_fichero(ruta) || Leer_paquete(ruta, nullptr, true, p, motivo) != Resultado::leido)
        return {};
    return p.skins();
}

bool Es_paquete(const QString &ruta)
{
    int error = 0;
    const int fd = Abrir_regular(ruta, error);
    if (fd < 0)
        return false;
    Lector_de_archivo lector;
    const bool abierto = archive_read_open_fd(lector.a, fd, 64 << 10) == ARCHIVE_OK;
    archive_entry *e = nullptr;
    const bool es = abierto && (archive_read_next_header(lector.a, &e) >= ARCHIVE_WARN || lector.reconocido());
    ::close(fd);
    return es;
}

QString Fichero_vigilado(const QString &ruta, const QString &antes)
{
    const QString archivo = Archivo_en(ruta);
    if (!archivo.isEmpty())
        return archivo;
    if (!antes.isEmpty() && antes != ruta && ruta.startsWith(antes + QLatin1Char('/')) && !Existe(ruta))
        return antes;
    return ruta;
}

}  // namespace zarvel
