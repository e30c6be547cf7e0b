#include "coleccion.h"

#include "busqueda.h"
#include "galeria.h"
#include "lineas.h"
#include "salida.h"

#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace zarvel::render {

bool Buscar_fuente(const QString &nombrada, const QString &ruta, int hilos, Origenes_compartidos *compartidos,
                   QStringList &halladas, bool &entera)
{
    QString motivo;
    QList<std::pair<QString, QString>> sin_leer;
    if (!Buscar_skins(ruta, halladas, &motivo, hilos, compartidos, &sin_leer)) {
        Avisar(QStringLiteral("cannot read '%1': %2").arg(nombrada, motivo));
        entera = false;
        return false;
    }
    for (const auto &[carpeta, por_que] : std::as_const(sin_leer))
        Avisar(QStringLiteral("cannot read '%1': %2").arg(carpeta, por_que));
    entera = sin_leer.isEmpty();
    return true;
}

namespace {

// The skins of every source, each with the source it was found under, and
// how many sources could be read, if only in part. What could not be read
// (a source, a folder under one) is said, and makes enteras false.
int Buscar_todas(const Peticion &r, QVector<std::pair<QString, QString>> &skins, Origenes_compartidos *compartidos,
                 bool &enteras)
{
    int leidas = 0;
    enteras = true;
    for (const auto &[fuente, ruta] : r.skins) {
        QStringList halladas;
        bool entera = true;
        const bool leida = Buscar_fuente(fuente, ruta, r.hilos, compartidos, halladas, entera);
        enteras = enteras && entera;
        if (!leida)
            continue;
        ++leidas;
        for (const QString &h : std::as_const(halladas))
            skins.append({h, fuente});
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
    a.estados = r.estados;
    return a;
}

}  // namespace

int Galeria(const Peticion &r)
{
    // Each package is indexed as it is found and read once for all its cards.
    const std::shared_ptr<Origenes_compartidos> compartidos = Origenes_de_coleccion();
    QVector<std::pair<QString, QString>> skins;
    bool todas = true;
    const int leidas = Buscar_todas(r, skins, compartidos.get(), todas);
    // Nothing read (a mistyped SOURCE, say): an earlier gallery in DIR stays as it is.
    if (leidas == 0)
        return NO_ABRE;
    Quitar_repetidas(skins);  // SOURCEs that overlap find some skins twice
    Progreso progreso(true);
    Galeria_hecha hecha;
    QString motivo;
    const bool escrita = Escribir_galeria(
        r.galeria, skins, Ajustes_de(r), r.hilos, hecha, &motivo,
        [&progreso](int hechos, int total, const QString &skin) { progreso.Dibujar(hechos, total, skin); },
        compartidos.get());
    progreso.Borrar();
    if (!escrita) {
        Avisar(motivo);
        return NO_ESCRIBE;
    }
    const Resumen_de_galeria &resumen = hecha.resumen;
    Avisar(resumen.texto());
    if (!todas)
        return NO_ABRE;
    return r.estricto && (resumen.con_errores > 0 || resumen.sin_abrir > 0) ? PROBLEMAS : OK;
}

}  // namespace zarvel::render
