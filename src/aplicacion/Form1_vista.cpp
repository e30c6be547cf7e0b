// Form1: the option controls, the order list, and the preview with its clicks.
#include "Form1.h"
#include "Form1_privado.h"
#include "Herramientas.h"
#include "Vista_previa.h"
#include "presentacion/composicion.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace zarvel;

Opciones Form1::Leer_opciones() const
{
    Opciones o;
    for (int i = 0; i < NUM_OPCIONES; ++i) {
        QWidget *w = d_->control_op_[i];
        o.habilitado[i] = w->isEnabled();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            o.valor[i] = b->isChecked();
    }
    o.formato_hora = d_->txt_formatohora->text();
    o.formato_fecha = d_->txt_formatofecha->text();
    o.orden = Orden_de_lista(Leer_lista());
    return o;
}

void Form1::Aplicar_opciones(const Opciones &o)
{
    for (int i = 0; i < NUM_OPCIONES; ++i) {
        QWidget *w = d_->control_op_[i];
        w->setEnabled(o.habilitado[i]);
        if (auto *b = qobject_cast<QCheckBox *>(w))
            b->setChecked(o.valor[i]);
    }
    // Option buttons: selecting one clears the other.
    if (o.marcada(Opcion::opc_relojestandar))
        d_->opc_relojestandar->setChecked(true);
    else if (o.marcada(Opcion::opc_relojpequeno))
        d_->opc_relojpequeno->setChecked(true);
    Explicar_casillas();
}

void Form1::Explicar_casillas()
{
    // An element box the load disabled says why: no skin, no key for it, or
    // its bitmap failed (the key's last entry is the one in effect).
    for (int i = 0; i < NUM_ELEMENTOS; ++i) {
        QWidget *w = d_->control_op_[i];
        const QVector<Clave_imagen> claves = Claves_de_casilla(Opcion(i));
        QString por_que;
        if (w->isEnabled() || claves.isEmpty()) {
        } else if (d_->modelo_.sin_skin) {
            por_que = Texto("BOXNOSKIN");
        } else {
            QStringList nombres;
            for (Clave_imagen c : claves)
                nombres << QLatin1String(Nombre_clave_imagen(c));
            for (const Imagen_fallida &f : std::as_const(d_->diagnostico_.imagenes))
                if (nombres.contains(f.clave))
                    por_que = Texto("BOXFAILED").arg(f.clave, f.valor, f.motivo);
            if (por_que.isEmpty())
                por_que = nombres.size() == 1 ? Texto("BOXNOKEY").arg(nombres[0])
                                              : Texto("BOXNOKEYS").arg(nombres[0], nombres[1]);
        }
        w->setToolTip(por_que);
    }
}

Lista_orden Form1::Leer_lista() const
{
    Lista_orden l;
    for (int i = 0; i < d_->List1->count(); ++i)
        l.filas.append({d_->List1->item(i)->text(), d_->List1->item(i)->data(Qt::UserRole).toInt()});
    const auto sel = d_->List1->selectedItems();
    l.seleccionado = sel.isEmpty() ? -1 : d_->List1->row(sel.first());
    return l;
}

void Form1::Escribir_lista(const Lista_orden &l)
{
    d_->List1->clear();
    for (const Fila_orden &f : l.filas) {
        auto *item = new QListWidgetItem(f.texto, d_->List1);
        item->setData(Qt::UserRole, f.id);
    }
    if (l.seleccionado >= 0 && l.seleccionado < d_->List1->count()) {
        d_->List1->setCurrentRow(l.seleccionado);
        d_->List1->scrollToItem(d_->List1->item(l.seleccionado));
    }
}

void Form1::Llenar_orden()
{
    Lista_orden l;
    Llenar_lista_de_orden(l, d_->textos_);
    Escribir_lista(l);
}

void Form1::Mover_fila(bool (*mover)(Lista_orden &, Lista_orden &))
{
    Lista_orden l = Leer_lista();
    if (!mover(l, d_->List2))
        return;  // nothing moved: nothing is drawn
    Escribir_lista(l);
    Dibujar_pantalla();
}

void Form1::UpDown1_UpClick() { Mover_fila(Subir_fila); }
void Form1::UpDown1_DownClick() { Mover_fila(Bajar_fila); }

void Form1::Dibujar_pantalla()
{
    // Without a skin the preview stays as the reset left it. The order arrows
    // stay enabled, and composing then would show "New" and, after a failed
    // load, icons of the previous skin that the hidden pictures still hold.
    if (d_->modelo_.sin_skin)
        return;
    d_->borde_derecho_ = Componer_pantalla(d_->escena_, d_->modelo_, Leer_opciones(), d_->reloj_());
    Pintar_vista();
    // A closed comparison loads nothing at each redraw.
    if (d_->comparacion_ && d_->comparacion_->isVisible())
        Actualizar_comparacion();
}

void Form1::Timer1_Timer()
{
    if (Actualizar_reloj(d_->escena_, Leer_opciones(), d_->reloj_()))
        Pintar_vista();
}

void Form1::Opciones_de_reloj_Click()
{
    Opciones o = Leer_opciones();
    Habilitar_opciones_reloj(o);
    Aplicar_opciones(o);
    Dibujar_pantalla();
}

void Form1::Pintar_vista()
{
    d_->vista_->Mostrar(d_->escena_.Renderizar());
    QList<QRect> lugares;
    for (Id_pieza id : PIEZAS_CON_PARADA) {
        const Pieza &p = d_->escena_[id];
        lugares << (p.visible ? QRect(int(p.left), int(p.top), p.width, p.height) : QRect());
    }
    d_->vista_->Colocar_paradas(lugares);
    if (d_->zoom_)
        d_->zoom_->Mostrar(d_->escena_);  // the zoom follows every change of the preview
}

void Form1::pic_close_t_Click()
{
    d_->modelo_.estado_cerrar = static_cast<int16_t>((d_->modelo_.estado_cerrar + 1) % 5);
    Dibujar_pantalla();
}

void Form1::pic_volumen_t_Click()
{
    d_->modelo_.estado_volumen = static_cast<int16_t>((d_->modelo_.estado_volumen + 1) % 2);
    Dibujar_pantalla();
}

void Form1::pic_conexion_t_Click()
{
    d_->modelo_.estado_conexion = static_cast<int16_t>((d_->modelo_.estado_conexion + 1) % 2);
    Dibujar_pantalla();
}

void Form1::Clic_en_vista(QPointF punto)
{
    // The topmost visible piece under the pointer takes the click.
    if (!Escena::interior().contains(punto.toPoint()))
        return;
    switch (static_cast<Id_pieza>(d_->escena_.Pieza_en(punto))) {
    case Id_pieza::pic_close_t: pic_close_t_Click(); break;
    case Id_pieza::pic_volumen_t: pic_volumen_t_Click(); break;
    case Id_pieza::pic_conexion_t: pic_conexion_t_Click(); break;
    default: break;
    }
}
