#include "una_vez.h"

#include "arreglos.h"
#include "coleccion.h"
#include "disposicion.h"
#include "escritura.h"
#include "hoja_de_contactos.h"
#include "ficheros.h"
#include "nombres_de_bytes.h"
#include "salida.h"

#include <algorithm>

namespace zarvel::render {

namespace {

// The PNG of one run: the screen, or the contact sheet.
int Salida_png(const Peticion &r, const Carga &c, const QDateTime &momento)
{
    const QImage imagen = r.hoja ? Hoja_de_contactos(c, momento, r.escala) : c.escena.Renderizar_pantalla(r.escala);
    const Hecho escrito = Escribir_salida(imagen, r.salida, r.vigilar);
    if (escrito)
        return OK;
    return Fallar(r.a_stdout() ? QStringLiteral("cannot write standard output")
                               : QStringLiteral("cannot write '%1'").arg(r.salida),
                  escrito.fallo());
}

// One run's check: its problems handed to the sink. What is silenced is
// neither printed nor counted.
int Salida_revision(const Peticion &r, const Carga &c, Salida_de_revision &salida, Cuentas &cuentas)
{
    // A package named alone is reported as the skin found in it.
    Revision_de_skin revision = Revisar_skin(c.diagnostico, r.apagados);
    // --quiet prints errors alone; the counts keep every problem.
    if (r.solo_errores)
        revision.problemas.removeIf([](const Problema &p) { return p.severidad() != Severidad::error; });
    salida.Skin(r.skin + c.anadido, revision);
    cuentas = revision.cuentas;
    return Falla(cuentas, r.estricto) ? PROBLEMAS : OK;
}

int No_abre(const Peticion &r, const Carga &c, Salida_de_revision *salida)
{
    // A check opens a package of several out into its skins.
    const Fallo &f = c.diagnostico.apertura;
    if (r.revisar && !r.vigilar && f.clase == Clase_de_fallo::varias)
        return VARIAS;
    if (f.clase != Clase_de_fallo::varias) {
        Avisar(QStringLiteral("cannot open skin '%1': %2").arg(r.skin, f.texto));
    } else {
        Avisar(QStringLiteral("cannot open skin '%1': %2; name one as %1/%3:").arg(r.skin, f.texto, f.varias.first()));
        for (const QString &dentro : f.varias)
            Avisar(QStringLiteral("  %1/%2").arg(r.skin, dentro));
    }
    if (r.revisar && salida) {
        salida->Sin_abrir(r.skin, f.texto);
        if (!Volcar_stdout())
            return NO_ESCRIBE;
    }
    return Salida_de(f);
}

}  // namespace

std::unique_ptr<Salida_de_revision> Salida_de_la_revision(const Peticion &r)
{
    return Salida_para(r.formato, [](const QByteArray &l) { Imprimir(l); }, r.color, r.fragmentos);
}

int Una_vez(const Peticion &r, const Escena &base, Carga &c, const Huella_de_carga *mostrada,
            Salida_de_revision *salida, Cuentas *cuentas)
{
    const QDateTime momento = r.ahora ? *r.ahora : QDateTime::currentDateTime();
    c = Cargar_y_componer(r.ruta, r.opciones, base, r.estados, momento);
    if (mostrada && Pierde(*mostrada, c))
        return APLAZADA;
    if (!c.abierto)
        return No_abre(r, c, salida);
    if (!r.salida.isEmpty())
        if (const int fallo = Salida_png(r, c, momento))
            return fallo;
    Cuentas propias;
    const int resultado = r.revisar && salida ? Salida_revision(r, c, *salida, cuentas ? *cuentas : propias) : OK;
    if (r.disposicion || (r.salida.isEmpty() && !r.revisar))
        Imprimir(QString::fromUtf8(Disposicion_en_texto(c)));
    return Volcar_stdout() ? resultado : NO_ESCRIBE;
}

namespace {
// The skins a check names: a folder is searched as a gallery searches it;
// any other SKIN is itself (a package of several is opened out once it is
// read). Each is (as named, its path). A folder that cannot be read is
// said, and makes legibles false.
QVector<std::pair<QString, QString>> Skins_de_la_revision(const Peticion &r, bool &legibles)
{
    legibles = true;
    QVector<std::pair<QString, QString>> todas;
    for (const auto &[skin, ruta] : r.skins) {
        if (!Es_carpeta(ruta)) {
            todas.append({skin, ruta});
            continue;
        }
        QStringList halladas;
        bool entera = true;
        Buscar_fuente(skin, ruta, r.hilos, nullptr, halladas, entera);
        legibles = legibles && entera;
        // Named as the user named the folder: its own text, then the rest.
        for (const QString &h : std::as_const(halladas)) {
            todas.append({Nombrar_bajo(skin, Bytes_de_ruta(skin), h, ruta), h});
        }
    }
    return todas;
}
// --fix on one skin: its certain fixes written to its file, atomically
// and every other byte as it was; with --dry-run printed as a unified diff,
// nothing written. A skin inside a package is told, never rewritten. The
// check that follows says what is left. False when the file cannot be
// written (said); cambia: whether anything would change.
bool Arreglar(const Peticion &r, const Escena &base, const QString &skin, const QString &ruta, bool &cambia)
{
    // Its problems are the read's: nothing is composed.
    const Carga c = Cargar_presentacion(ruta, Modelo_skin(), r.opciones, base);
    if (!c.abierto)
        return true;  // the check says why
    const QVector<Arreglo> arreglos = Arreglos_de(Revisar_skin(c.diagnostico, r.apagados).problemas);
    if (arreglos.isEmpty())
        return true;
    cambia = true;
    if (!c.fichero_comun.isEmpty()) {
        Avisar(QStringLiteral("%1 is inside a package: its fixes are told, not written").arg(skin + c.anadido));
        return true;
    }
    if (r.en_seco) {
        Imprimir(Diferencia_unificada(Bytes_de_ruta(skin), c.diagnostico.bytes, arreglos).chopped(1));
        return true;
    }
    if (const Hecho escrito = Escribir_atomico(ruta, Aplicar_arreglos(c.diagnostico.bytes, arreglos)); !escrito) {
        Fallar(QStringLiteral("cannot write '%1'").arg(skin), escrito.fallo());
        return false;
    }
    Avisar(QStringLiteral("fixed %1 in %2").arg(arreglos.size() == 1 ? QStringLiteral("1 problem")
                                                                     : QStringLiteral("%1 problems").arg(arreglos.size()),
                                                 skin));
    return true;
}

}  // namespace

int Revisar_varias(const Peticion &r, const Escena &base)
{
    Carga c;
    bool legibles = true;
    QVector<std::pair<QString, QString>> skins = Skins_de_la_revision(r, legibles);
    bool no_abre = !legibles, problemas = false;
    // --fix first mends each skin it can, then the check below says what is left;
    // --dry-run prints the changes alone, and fails (3) when there are any.
    if (r.arreglar) {
        bool cambia = false, escrito = true;
        for (const auto &[skin, ruta] : std::as_const(skins))
            escrito = Arreglar(r, base, skin, ruta, cambia) && escrito;
        if (!escrito || !Volcar_stdout())
            return NO_ESCRIBE;
        if (r.en_seco)
            return cambia ? PROBLEMAS : OK;
    }
    Recuento recuento;
    const std::unique_ptr<Salida_de_revision> salida = Salida_de_la_revision(r);
    salida->Empezar();
    // Many skins show how far the check is, as a gallery does; the line is
    // erased before a skin's own lines reach the terminal.
    Progreso progreso(true);
    for (qsizetype i = 0; i < skins.size(); ++i) {
        const auto [skin, ruta] = skins[i];
        Peticion una = r;
        una.skin = skin;
        una.ruta = ruta;
        progreso.Borrar();
        Cuentas halladas;
        const int resultado = Una_vez(una, base, c, nullptr, salida.get(), &halladas);
        if (resultado == VARIAS) {
            // A package of several: each of its skins is checked in its place.
            const QStringList &varias = c.diagnostico.apertura.varias;
            for (qsizetype j = 0; j < varias.size(); ++j)
                skins.insert(i + 1 + j, {skin + QLatin1Char('/') + varias[j], ruta + QLatin1Char('/') + varias[j]});
            continue;
        }
        if (resultado == NO_ESCRIBE)
            return NO_ESCRIBE;
        no_abre = no_abre || resultado == NO_ABRE;
        problemas = problemas || resultado == PROBLEMAS;
        // What the lint found; a skin that cannot be opened says so itself.
        c.abierto ? recuento.Anadir(halladas) : recuento.Sin_abrir();
        if (skins.size() > 20)
            progreso.Dibujar(recuento.revisadas, int(skins.size()), skin);
    }
    progreso.Borrar();
    salida->Terminar();
    if (!Volcar_stdout())
        return NO_ESCRIBE;
    // Silence stays the clean result: the summary comes only with a finding.
    if (recuento.cuentas.total() > 0)
        Avisar(recuento.texto());
    // --max-warnings counts the warnings of the whole check, as ESLint does.
    problemas = problemas || (r.max_avisos >= 0 && recuento.cuentas.avisos > r.max_avisos);
    return no_abre ? NO_ABRE : problemas ? PROBLEMAS : OK;
}

}  // namespace zarvel::render
