/*
 * Loads both skins of a request with the same options, states and moment, works out their
 * difference, then writes the optional picture before it prints the lines or the JSON. A failure
 * to open or to write returns its own exit status ahead of the result.
 */
#include "comparar.h"

#include "diferencia.h"
#include "escritura.h"
#include "salida.h"

#include <optional>

namespace zarvel::render {

int Comparar(const Peticion &r, const Escena &base)
{
    // Read once, so that two clocks drawn without --at cannot show different minutes.
    const QDateTime momento = r.ahora ? *r.ahora : QDateTime::currentDateTime();
    Carga cargas[2];
    std::optional<Salida> fallida;  // both are said before the run ends
    for (int i = 0; i < 2; ++i) {
        cargas[i] = Cargar_y_componer(r.skins[i].second, r.opciones, base, r.estados, momento);
        if (!cargas[i].abierto)
            fallida = Fallar(QStringLiteral("cannot open skin '%1'").arg(r.skins[i].first), cargas[i].diagnostico.apertura);
    }
    if (fallida)
        return *fallida;
    const QString a = r.skins[0].first + cargas[0].anadido, b = r.skins[1].first + cargas[1].anadido;
    const Diferencia d = Diferenciar(cargas[0], r.skins[0].second + cargas[0].anadido, cargas[1],
                                     r.skins[1].second + cargas[1].anadido);
    if (!r.salida.isEmpty()) {
        if (const Hecho escrito = Escribir_salida(Imagen_de_diferencia(d, r.escala, a, b), r.salida, false); !escrito)
            return Fallar(QStringLiteral("cannot write '%1'").arg(r.salida), escrito.fallo());
    }
    if (r.json())
        Imprimir(QString::fromUtf8(Diferencia_en_json(a, b, d)));
    else
        for (const QString &l : Lineas_de_diferencia(a, b, d))
            Imprimir(l);
    // Output that could not be delivered outranks the status that tells of a difference.
    if (!Volcar_stdout())
        return NO_ESCRIBE;
    return d.hay() ? PROBLEMAS : OK;
}

}  // namespace zarvel::render
