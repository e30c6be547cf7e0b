#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace zarvel {

// The option controls whose value or enabled flag the core reads or decides,
// one row each by its control's name; the element boxes come first.
#define ZARVEL_OPCIONES(X) \
    X(opc_start) \
    X(opc_titulo) \
    X(opc_notify) \
    X(opc_conexion) \
    X(opc_custom1) \
    X(opc_custom2) \
    X(opc_bateria) \
    X(opc_volumen) \
    X(opc_menu) \
    X(opc_home) \
    X(opc_reloj) \
    X(opc_relojestandar) \
    X(opc_relojpequeno) \
    X(opc_mostrarhora) \
    X(opc_mostrarfecha) \
    X(lbl_formatohora) \
    X(txt_formatohora) \
    X(lbl_formatofecha) \
    X(txt_formatofecha)

enum class Opcion : int {
#define ZARVEL_OPCION(n) n,
    ZARVEL_OPCIONES(ZARVEL_OPCION)
#undef ZARVEL_OPCION
};
#define ZARVEL_UNA(n) +1
constexpr int NUM_OPCIONES = 0 ZARVEL_OPCIONES(ZARVEL_UNA);
#undef ZARVEL_UNA
constexpr int NUM_ELEMENTOS = 11;  // the element check boxes, opc_start..opc_reloj
const char *Nombre_opcion(Opcion o);
// Every element's short name, in the order of Opcion: "start", "title", ...
QStringList Nombres_de_elementos();
bool Opcion_por_nombre_corto(const QString &nombre, Opcion &o);  // "start", "title", ... as zarvel-render names them

// A snapshot of the option controls at the moment a core step runs; the window
// reads its controls into one and applies what comes back.
struct Opciones {
    std::array<bool, NUM_OPCIONES> valor{};  // ticked, or selected for the option buttons
    std::array<bool, NUM_OPCIONES> habilitado{};
    QString formato_hora, formato_fecha;
    std::array<int, 10> orden{};  // item data of the rows of List1, top first

    bool marcada(Opcion o) const { return valor[static_cast<int>(o)]; }
    bool activa(Opcion o) const { return habilitado[static_cast<int>(o)]; }
    void marcar(Opcion o, bool v) { valor[static_cast<int>(o)] = v; }
    void habilitar(Opcion o, bool v) { habilitado[static_cast<int>(o)] = v; }
};

Opciones Opciones_de_diseno();
void Habilitar_opciones_reloj(Opciones &o);

// The right-hand taskbar elements, as the order list's item data names them.
enum class Elemento_orden : int {
    notificaciones = 1,
    conexion,
    custom1,
    custom2,
    bateria,
    volumen,
    menu,
    home,
    reloj,
    cerrar,
};

// The element order list: rows with a text and an Elemento_orden id.
struct Fila_orden {
    QString texto;
    int id = 0;
};
struct Lista_orden {
    QVector<Fila_orden> filas;
    int seleccionado = -1;
};
class Textos_idioma;
void Llenar_lista_de_orden(Lista_orden &List1, const Textos_idioma &t);
void Retitular_orden(Lista_orden &List1, const Textos_idioma &t);
// Return whether a row moved (and so whether the preview is drawn again).
bool Subir_fila(Lista_orden &List1, Lista_orden &List2);
bool Bajar_fila(Lista_orden &List1, Lista_orden &List2);
std::array<int, 10> Orden_de_lista(const Lista_orden &List1);

}  // namespace zarvel
