#include "lector_skin.h"
#include "Trabajo_con_paths.h"
#include "presentacion/Escena.h"
#include "skin/preparacion.h"


namespace {

// Check box governed by an image key, if any.
bool Casilla_de_clave(Clave_imagen c, Op &op)
{
    switch (c) {
    case Clave_imagen::LOGO: op = Op::opc_start; return true;
    case Clave_imagen::HOME: op = Op::opc_home; return true;
    case Clave_imagen::NOTIFICATION: op = Op::opc_notify; return true;
    case Clave_imagen::BATTERY_MEMORY: op = Op::opc_bateria; return true;
    case Clave_imagen::MENU: op = Op::opc_menu; return true;
    case Clave_imagen::CUSTOM1: op = Op::opc_custom1; return true;
    case Clave_imagen::CUSTOM2: op = Op::opc_custom2; return true;
    default: return false;
    }
}

} // namespace

void Limpiar_skin(Modelo_skin &m, Opciones &o, Escena &e)
{
    m.fuente_reloj_pequeno.tamano = 1;
    m.fuente_reloj.tamano = 1;
    m.fuente_titulo.tamano = 1;

    m.colores_bateria[0] = 0x0000FF;
    m.colores_memoria[0] = 0x0000FF;
    for (int i = 1; i <= 10; ++i) {
        m.colores_bateria[i] = 0x00FF00;
        m.colores_memoria[i] = 0x00FFFF;
    }

    for (QString &s : m.ranuras)
        s.clear();
    for (Pz p : {Pz::pic_background, Pz::pic_start_t, Pz::pic_close_t, Pz::pic_home_t, Pz::pic_volumen_t,
                 Pz::pic_notify_t, Pz::pic_conexion_t, Pz::pic_bateria_t, Pz::pic_menu_t, Pz::pic_custom1_t,
                 Pz::pic_custom2_t, Pz::pic_menubar})
        e[p].visible = false;
    for (Op c : {Op::opc_start, Op::opc_home, Op::opc_volumen, Op::opc_notify, Op::opc_conexion,
                 Op::opc_bateria, Op::opc_menu, Op::opc_custom1, Op::opc_custom2})
        o.habilitar(c, false);

    for (QString &t : m.textos)
        t.clear();

    e[Pz::lbl_titulo_n].visible = false;
    e[Pz::lbl_titulo_s].visible = false;
    o.habilitar(Op::opc_titulo, false);
    e[Pz::lbl_new].visible = false;
    e[Pz::lbl_hora_n].visible = false;
    e[Pz::lbl_hora_s].visible = false;
    o.habilitar(Op::opc_reloj, false);

    Habilitar_opciones_reloj(o);
}

namespace {
// A raw text as the model keeps it: TODAYTHEME holds its resolved path.
QString Texto_crudo(Clave_texto c, const QString &ruta_skin, const Campo &valor, Listados_de_carpetas *listados)
{
    return c == Clave_texto::TODAYTHEME ? Resolver_ruta(Carpeta_de_path(ruta_skin), valor.texto(), listados)
                                        : valor.texto();
}
} // namespace

bool Aplicar_clave_skin(const QString &ruta_skin, const Campo &clave, const Campo &valor,
                        Modelo_skin &m, Opciones &o, Diagnostico_skin *diag, Listados_de_carpetas *listados,
                        Textos_pendientes *pendientes)
{
    // Only image keys and TODAYTHEME use the resolved path; resolving the
    // other entries too would touch the disk for nothing.
    auto resuelta = [&] { return Resolver_ruta(Carpeta_de_path(ruta_skin), valor.texto(), listados); };

    // The key is upper-cased once and looked up among the format's names:
    // the seventeen image keys, then the nine text keys.
    static const auto nombres = [] {
        std::array<QByteArrayView, NUM_CLAVES_IMAGEN + NUM_CLAVES_TEXTO> n;
        for (int i = 0; i < NUM_CLAVES_IMAGEN; ++i)
            n[i] = QByteArrayView(Nombre_clave_imagen(static_cast<Clave_imagen>(i)));
        for (int i = 0; i < NUM_CLAVES_TEXTO; ++i)
            n[NUM_CLAVES_IMAGEN + i] = QByteArrayView(Nombre_clave_texto(static_cast<Clave_texto>(i)));
        return n;
    }();
    const int indice = clave.indice_en(nombres.data(), static_cast<int>(nombres.size()));
    if (indice < 0)
        return false;
    if (indice < NUM_CLAVES_IMAGEN) {
        const auto c = static_cast<Clave_imagen>(indice);
        const QString ruta = resuelta();
        m.slot(c) = ruta;
        QString motivo;
        Op casilla;
        const bool gobierna = Casilla_de_clave(c, casilla);
        if (!Cargar_bitmap(ruta, m.imagen(c), &motivo)) {
            if (gobierna) {
                o.marcar(casilla, false);
                o.habilitar(casilla, false);
            }
            m.slot(c).clear();
            if (diag)
                diag->imagenes.append({QLatin1String(Nombre_clave_imagen(c)), ruta, motivo});
        } else if (gobierna) {
            o.habilitar(casilla, true);
        }
        return true;
    }
    const int i = indice - NUM_CLAVES_IMAGEN;
    const auto c = static_cast<Clave_texto>(i);
    if (pendientes)
        (*pendientes)[i] = valor;
    else
        m.texto(c) = Texto_crudo(c, ruta_skin, valor, listados);
    return true;
}

bool Cargar_skin(const QString &ruta, Modelo_skin &m, Opciones &o, Diagnostico_skin *diag)
{
    QByteArray bytes;
    if (!Leer_fichero(ruta, bytes)) {
        m.sin_skin = true;
        return false;
    }
    m.sin_skin = false;
    o.habilitar(Op::opc_titulo, true);
    o.habilitar(Op::opc_reloj, true);
    Habilitar_opciones_reloj(o);

    Listados_de_carpetas listados;
    Textos_pendientes pendientes;
    if (diag)
        diag->bytes = bytes;
    Leer_lineas(
        bytes,
        [&](const Campo &clave, const Campo &valor, int) {
            return Aplicar_clave_skin(ruta, clave, valor, m, o, diag, &listados, &pendientes);
        },
        [diag](const Linea_saltada &l) {
            if (diag)
                diag->lineas.append(l);
        });
    for (int i = 0; i < NUM_CLAVES_TEXTO; ++i)
        if (pendientes[i])
            m.texto(static_cast<Clave_texto>(i)) = Texto_crudo(static_cast<Clave_texto>(i), ruta, *pendientes[i], &listados);
    Preparar_skin(m, o);
    return true;
}
