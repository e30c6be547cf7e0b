// zarvel-render: the preview of a skin as PNG, as layout JSON, or as a list of
// the problems found while reading it. Same core calls as the window.
#include "arranque.h"
#include "coleccion.h"
#include "comparar.h"
#include "peticion.h"
#include "presentacion/composicion.h"
#include "presentacion/fuentes.h"
#include "proceso.h"
#include "salida.h"
#include "una_vez.h"
#include "vigilar.h"

#include <QGuiApplication>

using namespace zarvel;
using namespace zarvel::render;

namespace {

int Ejecutar(const Peticion &r)
{
    if (r.solo != Peticion::Solo::nada) {
        Imprimir(r.solo == Peticion::Solo::ayuda ? r.ayuda
                                                 : Texto_de_version(QStringLiteral("zarvel-render")).trimmed());
        return Volcar_stdout() ? OK : NO_ESCRIBE;
    }
    if (!r.galeria.isEmpty())
        return Galeria(r);
    const Escena base = Escena_inicial();
    if (r.diferenciar)
        return Comparar(r, base);
    // A check, of one skin or several, ends with its summary.
    if (r.skins.size() > 1 || (r.revisar && !r.vigilar))
        return Revisar_varias(r, base);
    if (r.vigilar)
        return Vigilar(r, base);
    Carga c;
    return Una_vez(r, base, c);
}

}  // namespace

int main(int argc, char **argv)
{
    Preparar_proceso();
    const QByteArray runtime = Antes_de_la_aplicacion();
    QGuiApplication app(argc, argv);
    Despues_de_la_aplicacion(runtime);
    Iniciar_nucleo();
    QList<QByteArray> crudos;
    for (int i = 1; i < argc; ++i)
        crudos << QByteArray(argv[i]);
    try {
        return Ejecutar(Leer_peticion(QGuiApplication::arguments(), crudos));
    } catch (const Error_de_uso &e) {
        Avisar(e.mensaje);
        Decir(stderr, QStringLiteral("Try 'zarvel-render --help'."));
        return USO;
    }
}
