#pragma once
// The window driven as its user drives it: the refresh button, clicks on the
// preview, its context menu and the windows it opens, the clock's tick.
// Tests and benchmarks share these; the window keeps its handlers private.
#include "Control_por_nombre.h"
#include "Explorador.h"
#include "Form1.h"
#include "Herramientas.h"
#include "Vista_previa.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QMouseEvent>
#include <QTimerEvent>

inline Vista_previa *Vista(Form1 &f) { return Control<Vista_previa>(f, "pantallappc"); }

// The refresh button, as the user presses it; with a skin, typed in first.
inline void Refrescar(Form1 &f) { Control<QPushButton>(f, "btn_actualizar")->click(); }
inline void Refrescar(Form1 &f, const QString &skin)
{
    Control<QLineEdit>(f, "txt_ficheroskin")->setText(skin);
    Refrescar(f);
}

// A left click on the middle of a piece of the preview, where the user sees it.
inline void Clic_en(Form1 &f, zarvel::Id_pieza p)
{
    const zarvel::Pieza &x = f.escena()[p];
    Vista_previa *v = Vista(f);
    const QPointF punto = QPointF(int(x.left) + x.width / 2, int(x.top) + x.height / 2) - v->geometry().topLeft();
    const QPointF global = v->mapToGlobal(punto);
    QMouseEvent pulsado(QEvent::MouseButtonPress, punto, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent soltado(QEvent::MouseButtonRelease, punto, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v, &pulsado);
    QCoreApplication::sendEvent(v, &soltado);
}

// The preview's context menu, opened as a right click at global opens it.
inline QMenu *Menu_de_vista(Form1 &f, QPoint global = QPoint())
{
    Vista_previa *v = Vista(f);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, v->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(v, &ev);
    return f.findChild<QMenu *>(QStringLiteral("menu_vista"));
}
// The menu as it stands, or nullptr before it was first opened.
inline QMenu *Menu_abierto(Form1 &f) { return f.findChild<QMenu *>(QStringLiteral("menu_vista")); }

// A command of the preview's menu, chosen there: accion_guardar, accion_copiar,
// accion_hoja, accion_zoom, accion_problemas, accion_explorar.
inline void Elegir_del_menu(Form1 &f, const char *accion)
{
    QMenu *m = Menu_de_vista(f);
    QAction *a = m->findChild<QAction *>(QLatin1String(accion));
    if (!a)
        qFatal("no menu command %s", accion);
    a->trigger();
    m->close();
}

// The tool windows the menu opens, once opened.
inline Ventana_zoom *Zoom(Form1 &f) { return f.findChild<Ventana_zoom *>(); }
inline Ventana_problemas *Problemas(Form1 &f) { return f.findChild<Ventana_problemas *>(); }
inline Explorador *Explorador_de(Form1 &f) { return f.findChild<Explorador *>(); }

inline QTimer *Temporizador(Form1 &f) { return f.findChild<QTimer *>(QStringLiteral("Timer1")); }
// One tick of the clock's timer now, as its own timer event delivers it.
inline void Tic(Form1 &f)
{
    QTimer *t = Temporizador(f);
    QTimerEvent ev(t->timerId());
    QCoreApplication::sendEvent(t, &ev);
}
