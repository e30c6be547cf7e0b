#include "coleccion.h"

#include "busqueda.h"
#include "galeria.h"
#include "lineas.h"
#include "salida.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonValue>
#include <cstdio>
#include <future>
#include <malloc.h>
#include <unistd.h>

namespace zarvel::render {

bool Buscar_fuente(const QString &nombrada, const QString &ruta, int hilos, Origenes_compartidos *compartidos,
                   QStringList &halladas, bool &entera)
{
    QList<std::pair<QString, QString>> sin_leer;
    Resultado<QStringList> buscadas = Buscar_skins(ruta, hilos, compartidos, &sin_leer);
    if (!buscadas) {
        Avisar(QStringLiteral("cannot read '%1': %2").arg(nombrada, buscadas.texto()));
        entera = false;
        return false;
    }
    halladas = *std::move(buscadas);
    for (const auto &[carpeta, por_que] : std::as_const(sin_leer))
        Avisar(QStringLiteral("cannot read '%1': %2").arg(carpeta, por_que));
    entera = sin_leer.isEmpty();
    return true;
}

namespace {

QString Ultima_parte(const QString &ruta)
{
    const QString limpia = QDir::cleanPath(ruta);
    const QString ultima = limpia.section(QLatin1Char('/'), -1);
    return ultima.isEmpty() ? QStringLiteral("source") : ultima;
}

// How a gallery names a source: as given when relative, else by its last
// component; its skins' paths lead with that component, the n-th source of
// one name with "-n" after it (before the extension, for a file).
struct Publicada {
    QString fuente, etiqueta, raiz, prefijo;
};
Publicada Publicar_fuente(const QString &nombrada, const QString &ruta, int n)
{
    Publicada p;
    const QString ultima = Ultima_parte(ruta);
    p.fuente = QDir::isRelativePath(nombrada) ? nombrada : ultima;
    const bool fichero = !Es_carpeta(ruta);
    p.etiqueta = ultima;
    if (n > 1) {
        const qsizetype punto = fichero ? ultima.lastIndexOf(QLatin1Char('.')) : -1;
        p.etiqueta = punto > 0 ? ultima.left(punto) + QStringLiteral("-%1").arg(n) + ultima.mid(punto)
                               : ultima + QStringLiteral("-%1").arg(n);
    }
    // A folder's paths are written from its name; a file's from its own folder.
    p.raiz = fichero ? QFileInfo(ruta).absolutePath() : ruta;
    p.prefijo = fichero ? QString() : p.etiqueta;
    return p;
}

// A source's label as its own bytes (its last component, with "-n" as the
// text has it): a found skin's path relative to its source is named by them.
QByteArray Etiqueta_en_bytes(const QString &ruta, const Publicada &p, int n)
{
    const QByteArray de_ruta = Bytes_de_ruta(QDir::cleanPath(ruta));
    QByteArray etiqueta = de_ruta.mid(de_ruta.lastIndexOf('/') + 1);
    if (n > 1) {
        const qsizetype punto = p.prefijo.isEmpty() ? etiqueta.lastIndexOf('.') : -1;
        etiqueta.insert(punto > 0 ? punto : etiqueta.size(), "-" + QByteArray::number(n));
    }
    return etiqueta;
}

// The skins of every source, each with the source it was found under, and
// how many sources could be read, if only in part. What could not be read
// (a source, a folder under one) is said, and makes enteras false.
int Buscar_todas(const Peticion &r, QVector<Hallada> &skins, Origenes_compartidos *compartidos, bool &enteras)
{
    int leidas = 0;
    enteras = true;
    QHash<QString, int> etiquetas;  // each source's last component, and how many sources had it
    for (const auto &[fuente, ruta] : r.skins) {
        QStringList halladas;
        bool entera = true;
        const bool leida = Buscar_fuente(fuente, ruta, r.hilos, compartidos, halladas, entera);
        enteras = enteras && entera;
        if (!leida)
            continue;
        ++leidas;
        const int n = ++etiquetas[Ultima_parte(ruta)];
        const Publicada p = Publicar_fuente(fuente, ruta, n);
        const QByteArray etiqueta = Etiqueta_en_bytes(ruta, p, n);
        for (const QString &h : std::as_const(halladas))
            skins.append({h, p.fuente, Nombrar_bajo(p.etiqueta, etiqueta, h, ruta), p.raiz, p.prefijo});
    }
    return leidas;
}

Ajustes_de_galeria Ajustes_de(const Peticion &r)
{
    Ajustes_de_galeria a;
    a.opciones = r.opciones;
    a.ahora = r.ahora ? *r.ahora : QDateTime::currentDateTime();
    a.escala = r.escala;
    a.hojas = r.hojas;
    a.enlace_base = r.enlace_base;
    a.por_pagina = r.por_pagina;
    a.estados = r.estados;
    // The options as given, and what a later run must draw alike: the moment
    // and the scale even when they were not given.
    a.opciones_de_dibujo = r.dibujo;
    a.opciones_de_dibujo.insert(QStringLiteral("at"), a.ahora.toString(Qt::ISODate));
    a.opciones_de_dibujo.insert(QStringLiteral("scale"), QString::number(r.escala));
    return a;
}

// A card's screen, PNG rows and compressed output each pass glibc's default
// trim threshold, so the heap went back to the system after every card and
// was faulted in again for the next: some 120 page faults a card
// (galeria_vs_suelo in bench/). Held up to 4 MiB, they are reused; scale 3
// still fits.
void Guardar_el_monton_entre_fichas()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
}

// OLD as read (on its own thread), checked against the run: -1 when it is
// taken, else the exit status of a run that must stop here.
int Tomar_linea_base(Peticion &r, std::future<Resultado<Linea_base>> &leyendo, Linea_base &linea_base)
{
    Resultado<Linea_base> leida = leyendo.get();
    if (!leida)
        return Fallar(QStringLiteral("--baseline"), leida.fallo());
    linea_base = *std::move(leida);
    if (const QStringList distintas = Fijar_con_linea_base(r, linea_base.opciones); !distintas.isEmpty()) {
        QStringList cada;
        for (const QString &o : distintas) {
            const QJsonValue suya = linea_base.opciones.value(o.mid(2));
            cada << QStringLiteral("%1 %2 (the baseline's: %3)")
                        .arg(o, r.dibujo.value(o.mid(2)).toString(),
                             suya.isString() ? suya.toString() : QStringLiteral("not given"));
        }
        Avisar(QStringLiteral("--baseline: drawn otherwise than the baseline: %1; leave %2 out or give the "
                              "baseline's")
                   .arg(cada.join(QStringLiteral("; ")), QLatin1String(distintas.size() == 1 ? "it" : "them")));
        Decir(stderr, QStringLiteral("Try 'zarvel-render --help'."));
        return USO;
    }
    return -1;
}

}  // namespace

int Galeria(const Peticion &pedida)
{
    Guardar_el_monton_entre_fichas();
    Peticion r = pedida;
    // OLD is indexed on a thread of its own while the collection is searched
    // (the search needs nothing of it): at 5 000 skins its index was a
    // twentieth of an eight-thread run (galeria_linea_base_vs_galeria_5000).
    std::future<Resultado<Linea_base>> leyendo;
    if (!r.linea_base.isEmpty())
        leyendo = std::async(std::launch::async, [ruta = r.linea_base] { return Leer_linea_base(ruta); });
    // Each package is indexed as it is found and read once for all its cards.
    const std::shared_ptr<Origenes_compartidos> compartidos = Origenes_de_coleccion();
    compartidos->Recordar_lo_visto();  // each file opened and each folder listed once in the run
    QVector<Hallada> skins;
    bool todas = true;
    const int leidas = Buscar_todas(r, skins, compartidos.get(), todas);
    Linea_base linea_base;
    if (leyendo.valid())
        if (const int salida = Tomar_linea_base(r, leyendo, linea_base); salida >= 0)
            return salida;
    // Nothing read (a mistyped SOURCE, say): an earlier gallery in DIR stays as it is.
    if (leidas == 0)
        return NO_ABRE;
    Quitar_repetidas(skins, compartidos->Vistos());  // SOURCEs that overlap find some skins twice
    Progreso progreso(true);
    Galeria_hecha hecha;
    Ajustes_de_galeria ajustes = Ajustes_de(r);
    if (!r.linea_base.isEmpty())
        ajustes.linea_base = &linea_base;
    const Hecho escrita = Escribir_galeria(
        r.galeria, skins, ajustes, r.hilos, hecha,
        [&progreso](int hechos, int total, const QString &skin) { progreso.Dibujar(hechos, total, skin); },
        compartidos.get());
    progreso.Borrar();
    if (!escrita) {
        Avisar(escrita.texto());
        return Salida_de(escrita.fallo());
    }
    const Resumen_de_galeria &resumen = hecha.resumen;
    Avisar(resumen.texto());
    if (!todas)
        return NO_ABRE;
    // Against a baseline, an unreviewed visual change fails a strict run too.
    return r.estricto && (resumen.con_errores > 0 || resumen.sin_abrir > 0 || resumen.algo_cambio()) ? PROBLEMAS
                                                                                                      : OK;
}

}  // namespace zarvel::render
