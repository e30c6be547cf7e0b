/*
 * Loads two skins with one set of options, states and time, compares what was loaded, and turns
 * the result into an optional picture, text or JSON on standard output, and the exit status. An
 * output that cannot be written decides the status ahead of what was found.
 */
#include "comparar.h"

#include "diferencia.h"
#include "escritura.h"
#include "salida.h"

namespace zarvel::render {

int Comparar(const Peticion &r, const Escena &base)
{
    // Read once, before the loop: two readings of the clock could fall either side of a minute and
    // show a change neither skin has.
    const QDateTime momento = r.ahora ? *r.ahora : QDateTime::currentDateTime();
    Carga cargas[2];
    bool abiertas = true;
    for (int i = 0; i < 2; ++i) {
        cargas[i] = Cargar_y_componer(r.skins[i].second, r.opciones, base, r.estados, momento);
        if (!cargas[i].abierto) {
            Avisar(QStringLiteral("cannot open skin '%1': %2").arg(r.skins[i].first, cargas[i].diagnostico.motivo_apertura));
            abiertas = false;
        }
    }
    // Tested after both loads, so that one run names both skins when neither opens.
    if (!abiertas)
        return NO_ABRE;
    const QString a = r.skins[0].first + cargas[0].anadido, b = r.skins[1].first + cargas[1].anadido;
    const Diferencia d = Diferenciar(cargas[0], r.skins[0].second + cargas[0].anadido, cargas[1],
                                     r.skins[1].second + cargas[1].anadido);
    if (!r.salida.isEmpty()) {
        QString motivo;
        if (!Escribir_salida(Imagen_de_diferencia(d, r.escala), r.salida, false, motivo)) {
            Avisar(QStringLiteral("cannot write '%1': %2").arg(r.salida, motivo));
            return NO_ESCRIBE;
        }
    }
    if (r.json())
        Imprimir(QString::fromUtf8(Diferencia_en_json(a, b, d)));
    else
        for (const QString &l : Lineas_de_diferencia(b, d))
            Imprimir(l);
    if (!Volcar_stdout())
        return NO_ESCRIBE;
    return d.hay() ? PROBLEMAS : OK;
}

}  // namespace zarvel::render
