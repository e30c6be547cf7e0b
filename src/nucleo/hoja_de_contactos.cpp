#include "hoja_de_contactos.h"
#include "presentacion/composicion.h"

#include <QFont>
#include <QPainter>

namespace zarvel {

namespace {
// What cell k (0..7) shows, and its caption: the five close/OK states, volume
// off, disconnected, and the other clock style.
QString Caption_de_celda(int k, const Opciones &o)
{
    switch (k) {
    case 0: return QStringLiteral("close: CLOSE");
    case 1: return QStringLiteral("close: TAPHOLDCLOSE");
    case 2: return QStringLiteral("close: OK");
    case 3: return QStringLiteral("close: TAPHOLDOK");
    case 4: return QStringLiteral("close: hidden");
    case 5: return QStringLiteral("volume off");
    case 6: return QStringLiteral("disconnected");
    default:
        return o.marcada(Opcion::opc_relojpequeno) ? QStringLiteral("clock: standard") : QStringLiteral("clock: small");
    }
}
}  // namespace

namespace {
// Cell k's composition of a load: the load's own options and all three states
// at 0, but for what the cell names.
Carga Celda_de_hoja(const Carga &c, int k, const QDateTime &ahora)
{
    Carga celda = c;
    Modelo_skin &m = celda.modelo;
    m.estado_cerrar = m.estado_volumen = m.estado_conexion = 0;
    if (k <= 4)
        m.estado_cerrar = static_cast<int16_t>(k);
    else if (k == 5)
        m.estado_volumen = 1;
    else if (k == 6)
        m.estado_conexion = 1;
    else {
        // The clock style the options do not show, ticked: the standard one
        // with both time and date.
        Opciones &o = celda.opciones;
        const bool a_estandar = o.marcada(Opcion::opc_relojpequeno);
        o.marcar(Opcion::opc_reloj, true);
        o.marcar(Opcion::opc_relojestandar, a_estandar);
        o.marcar(Opcion::opc_relojpequeno, !a_estandar);
        if (a_estandar) {
            o.marcar(Opcion::opc_mostrarhora, true);
            o.marcar(Opcion::opc_mostrarfecha, true);
        }
        Habilitar_opciones_reloj(o);
    }
    Componer_carga(celda, ahora);
    return celda;
}
}  // namespace

QPoint Esquina_de_celda(int k, int escala)
{
    const int columna = k % 4, fila = k / 4;
    return {16 + columna * (240 * escala + 16), 16 + fila * (320 * escala + 36)};
}

QSize Tamano_de_hoja(int escala) { return {16 + 4 * (240 * escala + 16), 16 + 2 * (320 * escala + 36)}; }

QImage Hoja_de_contactos(const Carga &c, const QDateTime &ahora, int escala)
{
    QImage hoja(Tamano_de_hoja(escala), QImage::Format_RGB32);
    hoja.fill(QColor(240, 240, 240));
    QPainter pintor(&hoja);
    QFont fuente(QStringLiteral("DejaVu Sans"));
    fuente.setPixelSize(12);
    pintor.setFont(fuente);
    pintor.setPen(Qt::black);
    for (int k = 0; k < CELDAS_DE_HOJA; ++k) {
        const QPoint esquina = Esquina_de_celda(k, escala);
        pintor.drawImage(esquina, Celda_de_hoja(c, k, ahora).escena.Renderizar_pantalla(escala));
        pintor.drawText(QRect(esquina.x(), esquina.y() + 320 * escala, 240 * escala, 20), Qt::AlignCenter,
                        Caption_de_celda(k, c.opciones));
    }
    return hoja;
}

}  // namespace zarvel
