/*
 * Keeps the option names and their starting state, works out which clock controls are enabled, and
 * edits the element order list. Tables indexed by Opcion or by order id tie the enums to their
 * names, so table and enum must keep the same order. The order list is filled with ids 1 to 10,
 * its rows are swapped by the move functions, and Orden_de_lista turns it back into the id array
 * that Opciones holds. Row ids travel with their rows, so texts can be replaced after any
 * reordering.
 */
#include "Opciones.h"
#include "idioma/Textos_idioma.h"

namespace zarvel {

namespace {
const char *const nombres_opcion[NUM_OPCIONES] = {
#define ZARVEL_NOMBRE(n) #n,
    ZARVEL_OPCIONES(ZARVEL_NOMBRE)
#undef ZARVEL_NOMBRE
};
// Indexed by Opcion: entry i names the i-th option of ZARVEL_OPCIONES, so both must change
// together.
const char *const nombres_cortos[NUM_ELEMENTOS] = {
    "start", "title", "notifications", "connection", "custom1", "custom2", "battery", "volume", "menu", "home", "clock",
};
// Row text of each Elemento_orden id.
const char *const claves_orden[10] = {
    "NOTIFICATIONS", "CONNECTION", "CUSTOM1", "CUSTOM2",  "BATTERYMEMORY",
    "VOLUME",        "MENU",       "HOME",    "TIMEDATE", "OKCLOSE",
};

// Copies the rows only; seleccionado stays as it was, so callers set it afterwards.
void Rellenar(Lista_orden &destino, const Lista_orden &origen)
{
    destino.filas.clear();
    for (const Fila_orden &f : origen.filas)
        destino.filas.append(f);
}
}  // namespace

const char *Nombre_opcion(Opcion o) { return nombres_opcion[static_cast<int>(o)]; }

QStringList Nombres_de_elementos()
{
    QStringList r;
    for (const char *n : nombres_cortos)
        r << QLatin1String(n);
    return r;
}

bool Opcion_por_nombre_corto(const QString &nombre, Opcion &o)
{
    for (int i = 0; i < NUM_ELEMENTOS; ++i)
        if (nombre == QLatin1String(nombres_cortos[i])) {
            o = static_cast<Opcion>(i);
            return true;
        }
    return false;
}

Opciones Opciones_de_diseno()
{
    Opciones o;
    o.habilitado.fill(true);
    for (Opcion m : {Opcion::opc_start, Opcion::opc_titulo, Opcion::opc_conexion, Opcion::opc_volumen, Opcion::opc_menu,
                     Opcion::opc_reloj, Opcion::opc_relojpequeno})
        o.marcar(m, true);
    // With the clock and the small clock both ticked above, this matches what
    // Habilitar_opciones_reloj computes.
    o.habilitar(Opcion::opc_mostrarhora, false);
    o.habilitar(Opcion::opc_mostrarfecha, false);
    o.formato_hora = QStringLiteral("H:mm");
    o.formato_fecha = QStringLiteral("dd/MM/yy");
    for (int i = 0; i < 10; ++i)
        o.orden[i] = i + 1;
    return o;
}

void Habilitar_opciones_reloj(Opciones &o)
{
    const bool mostrado = o.marcada(Opcion::opc_reloj) && o.activa(Opcion::opc_reloj);
    for (Opcion c :
         {Opcion::opc_relojestandar, Opcion::opc_relojpequeno, Opcion::opc_mostrarhora, Opcion::opc_mostrarfecha,
          Opcion::lbl_formatohora, Opcion::txt_formatohora, Opcion::lbl_formatofecha, Opcion::txt_formatofecha})
        o.habilitar(c, mostrado);
    // Must follow the loop, which would otherwise enable these two again. Only enabled flags
    // change; ticks are kept.
    if (mostrado && o.marcada(Opcion::opc_relojpequeno)) {
        o.habilitar(Opcion::opc_mostrarfecha, false);
        o.habilitar(Opcion::opc_mostrarhora, false);
    }
}

void Llenar_lista_de_orden(Lista_orden &List1, const Textos_idioma &t)
{
    List1.filas.clear();
    List1.seleccionado = -1;
    for (int id = 1; id <= 10; ++id)
        List1.filas.append({t.texto(QLatin1String(claves_orden[id - 1])), id});
}

void Retitular_orden(Lista_orden &List1, const Textos_idioma &t)
{
    const qsizetype n = List1.filas.size();
    QString ultimo;
    for (qsizetype i = 0; i < n; ++i) {
        const int id = List1.filas[i].id;
        if (id >= 1 && id <= 10)
            ultimo = t.texto(QLatin1String(claves_orden[id - 1]));
        // An id outside 1..10 repeats the text of the row above, or gets an empty one on the first
        // row.
        List1.filas[i].texto = ultimo;
    }
}

bool Bajar_fila(Lista_orden &List1, Lista_orden &List2)
{
    const int s = List1.seleccionado;
    const int n = static_cast<int>(List1.filas.size());
    // Also refuses an empty list and no selection (-1).
    if (s < 0 || s >= n - 1)
        return false;
    // List2 is scratch space and must be a different object from List1, whose rows are still read
    // below. With rows A B C D and s = 1 it receives A, C, B, D.
    List2.filas.clear();
    for (int i = 0; i < s; ++i)
        List2.filas.append(List1.filas[i]);
    List2.filas.append(List1.filas[s + 1]);
    List2.filas.append(List1.filas[s]);
    for (int i = s + 2; i < n; ++i)
        List2.filas.append(List1.filas[i]);
    Rellenar(List1, List2);
    List1.seleccionado = s + 1;
    return true;
}

bool Subir_fila(Lista_orden &List1, Lista_orden &List2)
{
    const int s = List1.seleccionado;
    const int n = static_cast<int>(List1.filas.size());
    if (s <= 0 || s >= n)
        return false;
    List2.filas.clear();
    // For A B C D and s = 2 this copies A, then C, B and D follow.
    for (int i = 0; i < s - 1; ++i)
        List2.filas.append(List1.filas[i]);
    List2.filas.append(List1.filas[s]);
    List2.filas.append(List1.filas[s - 1]);
    for (int i = s + 1; i < n; ++i)
        List2.filas.append(List1.filas[i]);
    Rellenar(List1, List2);
    List1.seleccionado = s - 1;
    return true;
}

std::array<int, 10> Orden_de_lista(const Lista_orden &List1)
{
    // Zero-filled, so a list shorter than ten rows leaves 0 in the remaining places.
    std::array<int, 10> orden{};
    for (int i = 0; i < 10 && i < List1.filas.size(); ++i)
        orden[i] = List1.filas[i].id;
    return orden;
}

}  // namespace zarvel
