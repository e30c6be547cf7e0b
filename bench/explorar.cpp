// explorar FOLDER: opens the browse window on FOLDER, as a user would, waits
// until the thumbnails in view are made, then scrolls the whole list a
// screen at a time, waiting at each. Measured by pico-rss, its peak is what
// browsing that folder costs.
#include "Explorador.h"
#include "proceso.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QThread>
#include <cstdio>

namespace {
// Runs the event loop until the browser has nothing left to make.
bool Esperar(Explorador &e)
{
    QElapsedTimer reloj;
    reloj.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
        QApplication::processEvents();
    } while ((e.ocupado() || e.lista()->count() == 0) && reloj.elapsed() < 120000);
    return !e.ocupado();
}
}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    zarvel::Preparar_proceso();
    QApplication app(argc, argv);
    Explorador e(nullptr);
    e.show();
    e.Mostrar(QString::fromLocal8Bit(argv[1]));
    if (!Esperar(e))
        return 3;
    QScrollBar *barra = e.lista()->verticalScrollBar();
    for (int v = 0; v < barra->maximum(); v += barra->pageStep()) {
        barra->setValue(v);
        if (!Esperar(e))
            return 3;
    }
    barra->setValue(barra->maximum());
    if (!Esperar(e))
        return 3;
    std::fprintf(stderr, "%d skins, %d thumbnails made\n", e.lista()->count(), e.dibujadas());
    return e.dibujadas() == e.lista()->count() ? 0 : 4;
}
