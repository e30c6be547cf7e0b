#pragma once
// A control of a window by its design name, which every control carries as
// its objectName: tests and benchmarks reach the window's widgets this way,
// the window keeps them to itself.
#include <QWidget>
#include <QtGlobal>

template <class T> T *Control(QWidget &ventana, const char *nombre)
{
    T *c = ventana.findChild<T *>(QLatin1String(nombre));
    if (!c)
        qFatal("no control %s of that type", nombre);
    return c;
}
