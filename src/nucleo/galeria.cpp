#include "galeria.h"
#include "pagina_de_galeria.h"
#include "Trabajo_con_paths.h"
#include "disposicion.h"
#include "ficheros.h"
#include "hoja_de_contactos.h"
#include "lineas.h"
#include "presentacion/composicion.h"
#include "salida_png.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <numeric>

namespace zarvel {

QString Resumen_de_galeria::texto() const
{
    return QStringLiteral("%1 skins, %2 with errors, %3 with warnings, %4 not opened")
        .arg(skins)
        .arg(con_errores)
        .arg(con_avisos)
        .arg(sin_abrir);
}

namespace {
// A bitmap's problem names the path it resolved to: a published gallery
// names it as the card's path is named, never by the machine's own path.
void Publicar_problemas(Ficha &f, const Hallada &h)
{
    for (Problema &p : f.problemas) {
        if (p.codigo != Codigo::bitmap_not_found && p.codigo != Codigo::bitmap_unreadable)
            continue;
        const qsizetype dos_puntos = p.sobre.indexOf(QLatin1String(": "));
        if (dos_puntos < 0)
            continue;
        p.sobre = p.sobre.left(dos_puntos + 2) + Publicable(h, p.sobre.mid(dos_puntos + 2));
        p.mensaje = p.sobre + QStringLiteral(": ") + p.motivo;
    }
}

Resumen_de_galeria Resumir(const QVector<Ficha> &fichas)
{
    Resumen_de_galeria r;
    r.skins = int(fichas.size());
    for (const Ficha &f : fichas) {
        // A card that did not open has no problems of its own to count.
        r.sin_abrir += !f.abierta;
        r.con_errores += f.abierta && f.errores > 0;
        r.con_avisos += f.abierta && f.avisos > 0;
    }
    return r;
}
}  // namespace

Ficha Hacer_ficha(const QString &skin, const Ajustes_de_galeria &a, const Escena &base,
                  Origenes_compartidos *compartidos)
{
    const Carga c = Cargar_y_componer(skin, a.opciones, base, a.estados, a.ahora, compartidos);
    if (compartidos)
        compartidos->Dejar(skin);
    Ficha f;
    f.skin = skin;
    f.abierta = c.abierto;
    if (!c.abierto) {
        f.motivo = c.diagnostico.motivo_apertura;
        return f;
    }
    f.caption = c.caption;
    f.problemas = Problemas_de(c.diagnostico);
    const Cuentas n = Contar(f.problemas);
    f.errores = n.errores, f.avisos = n.avisos, f.notas = n.notas;
    f.pantalla = c.escena.Renderizar_pantalla(a.escala);
    if (a.hojas)
        f.hoja = Hoja_de_contactos(c, a.ahora, 1);
    return f;
}

QString Nombre_de_ficha(int indice, int total, const QString &skin)
{
    QString nombre = Nombre_limpio(skin);
    const int cifras = std::max(4, int(QString::number(total).size()));
    // NNNN-NAME-sheet.png fits a file name of 255 bytes; NAME is ASCII by now,
    // so any cut falls between characters.
    nombre.truncate(255 - cifras - int(sizeof("--sheet.png") - 1));
    return QStringLiteral("%1-%2").arg(indice, cifras, 10, QLatin1Char('0')).arg(nombre);
}

namespace {

// A run's files are written in a folder of their own inside DIR and put in
// place only once all are written, so a run that fails (a full disk, a file
// size limit) leaves an earlier gallery exactly as it was and nothing of its
// own. One run at a time holds DIR: two would mix their pictures.
class Obra {
public:
    explicit Obra(const QString &dir)
        : dir_(dir), obra_(dir + QStringLiteral("/.gallery-new")), cerrojo_(dir + QStringLiteral("/gallery.lock"))
    {
    }
    ~Obra()
    {
        if (!puesta_)
            Deshacer();
        Soltar_cerrojo(fd_);
    }
    QString skins() const { return obra_ + QStringLiteral("/skins"); }
    QString en_obra(const QString &fichero) const { return obra_ + QLatin1Char('/') + fichero; }

    bool Empezar(QString *motivo)
    {
        dir_nuevo_ = !Existe(dir_);
        if (!Crear_carpetas(dir_))
            return Fallo(motivo, QStringLiteral("cannot make '%1': %2").arg(dir_, Motivo_del_sistema(errno)));
        cerrojo_nuevo_ = !Existe(cerrojo_);
        if ((fd_ = Tomar_cerrojo(cerrojo_)) < 0) {
            cerrojo_nuevo_ = false;  // another run's
            return Fallo(motivo, errno == EWOULDBLOCK
                                     ? QStringLiteral("cannot lock '%1': another run is writing a gallery there")
                                           .arg(cerrojo_)
                                     : QStringLiteral("cannot lock '%1': %2").arg(cerrojo_, Motivo_del_sistema(errno)));
        }
        Quitar_arbol(obra_);  // what a run that was killed left
        if (!Crear_carpetas(skins()))
            return Fallo(motivo, QStringLiteral("cannot make '%1': %2").arg(skins(), Motivo_del_sistema(errno)));
        return true;
    }

    // The new pictures take the old ones' place in one step, then each page.
    // What else the old folder held (pictures of skins gone since, a
    // curator's files) is moved across, as a run in place would leave it.
    bool Poner(const QStringList &paginas, const QSet<QString> &hechos, QString *motivo)
    {
        const QString en_dir = dir_ + QStringLiteral("/skins");
        const bool habia = Existe(en_dir);
        QString por_que;
        if (!Poner_carpeta(skins(), en_dir, &por_que))
            return Fallo(motivo, QStringLiteral("cannot write '%1': %2").arg(en_dir, por_que));
        for (const QString &p : paginas)
            if (!Renombrar(en_obra(p), dir_ + QLatin1Char('/') + p, &por_que)) {
                // The old pictures back, for the old page.
                habia ? Poner_carpeta(skins(), en_dir) : Renombrar(en_dir, skins());
                return Fallo(motivo, QStringLiteral("cannot write '%1': %2").arg(dir_ + QLatin1Char('/') + p, por_que));
            }
        puesta_ = true;
        QList<QByteArray> viejos;
        bool movidos = Listar_nombres(skins(), viejos);
        for (const QByteArray &n : std::as_const(viejos))
            if (const QString nombre = Ruta_de_bytes(n); !hechos.contains(nombre))
                movidos = Renombrar(skins() + QLatin1Char('/') + nombre, en_dir + QLatin1Char('/') + nombre) && movidos;
        if (movidos)
            Quitar_arbol(obra_);  // now the old pictures; else the next run clears it
        return true;
    }

private:
    void Deshacer()
    {
        Quitar_arbol(obra_);
        if (cerrojo_nuevo_)
            Quitar(cerrojo_);
        if (dir_nuevo_)
            Quitar(dir_);  // only when empty
    }
    QString dir_, obra_, cerrojo_;
    int fd_ = -1;
    bool dir_nuevo_ = false, cerrojo_nuevo_ = false, puesta_ = false;
};

}  // namespace

bool Escribir_galeria(const QString &dir, const QVector<Hallada> &skins,
                      const Ajustes_de_galeria &a, int hilos, Galeria_hecha &hecha, QString *motivo,
                      const std::function<void(int, int, const QString &)> &progreso, Origenes_compartidos *compartidos)
{
    const std::shared_ptr<Origenes_compartidos> propios = compartidos ? nullptr : Origenes_de_coleccion();
    Origenes_compartidos &origenes = compartidos ? *compartidos : *propios;
    const int total = int(skins.size());
    QVector<Ficha> &fichas = hecha.fichas;
    fichas = QVector<Ficha>(total);
    hecha.resumen = {};
    QStringList nombres;
    for (int i = 0; i < total; ++i)
        nombres << Nombre_de_ficha(i + 1, total, skins[i].skin);
    Obra obra(dir);
    if (!obra.Empezar(motivo))
        return false;
    const QString carpeta = obra.skins();
    QStringList todas;
    for (const Hallada &s : skins)
        todas << s.skin;
    origenes.Reservar(todas);  // each package let go after its last card
    const Escena base = Escena_inicial();
    std::mutex cerrojo;  // the first write failure and the progress count
    QString fallo;
    std::atomic<bool> parar = false;  // a write failed: the run is lost, the rest is not made
    int hechos = 0;
    std::vector<int> indices(static_cast<size_t>(total));
    std::iota(indices.begin(), indices.end(), 0);
    QThreadPool hilera;
    hilera.setMaxThreadCount(std::clamp(hilos, 1, std::max(1, total)));  // no thread without a card
    QtConcurrent::blockingMap(&hilera, indices, [&](int i) {
        if (parar)
            return;
        Ficha f = Hacer_ficha(skins[i].skin, a, base, &origenes);
        f.fuente = skins[i].fuente;
        f.relativa = skins[i].relativa;
        Publicar_problemas(f, skins[i]);
        QString por_que;
        const QString png = carpeta + QLatin1Char('/') + nombres[i] + QStringLiteral(".png");
        const QString hoja = carpeta + QLatin1Char('/') + nombres[i] + QStringLiteral("-sheet.png");
        const bool escrito = !f.abierta
            || (Escribir_directo(png, Png_de(f.pantalla), &por_que)
                && (!a.hojas || Escribir_directo(hoja, Png_de(f.hoja), &por_que)));
        // Only what the page needs is kept: a thousand skins hold no pictures.
        f.pantalla = QImage();
        f.hoja = QImage();
        fichas[i] = std::move(f);
        const std::lock_guard cerrado(cerrojo);
        if (!escrito && fallo.isEmpty()) {
            fallo = QStringLiteral("cannot write '%1': %2").arg(png, por_que);
            parar = true;
        }
        ++hechos;
        if (progreso)
            progreso(hechos, total, skins[i].skin);
    });
    if (!fallo.isEmpty())
        return Fallo(motivo, fallo);
    hecha.resumen = Resumir(fichas);
    QString por_que;
    for (const auto &[fichero, datos] :
         {std::pair{QStringLiteral("index.html"), Html_de_galeria(fichas, nombres, a, hecha.resumen)},
          std::pair{QStringLiteral("gallery.json"), Json_de_galeria(fichas, nombres, a, hecha.resumen)}})
        if (!Escribir_directo(obra.en_obra(fichero), datos, &por_que))
            return Fallo(motivo, QStringLiteral("cannot write '%1': %2").arg(obra.en_obra(fichero), por_que));
    QSet<QString> de_la_ejecucion;  // what this run makes in skins/
    for (const QString &n : std::as_const(nombres))
        de_la_ejecucion << n + QStringLiteral(".png") << n + QStringLiteral("-sheet.png");
    return obra.Poner({QStringLiteral("index.html"), QStringLiteral("gallery.json")}, de_la_ejecucion, motivo);
}

}  // namespace zarvel
