#include "Form1.h"
#include "arranque.h"
#include "presentacion/fuentes.h"
#include "proceso.h"
#include "servidor_lsp.h"

#include <QApplication>
#include <QStyleFactory>

using namespace zarvel;

int main(int argc, char **argv)
{
    Preparar_proceso();
    // The command line is judged before any window system is reached, so
    // --help, --version and bad usage work, and exit, without a display.
    QStringList argumentos;
    QList<QByteArray> crudos;
    for (int i = 0; i < argc; ++i) {
        argumentos << QString::fromLocal8Bit(argv[i]);
        if (i > 0)
            crudos << QByteArray(argv[i]);
    }
    const Linea_de_ordenes linea = Leer_linea_de_ordenes(Sin_opciones_de_qt(argumentos), crudos);
    if (linea.salida >= 0)
        return linea.salida;
    if (linea.lsp && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // An editor's server: headless without a display; with one, the
        // window system is reached only to open the preview when asked,
        // and one that cannot be reached leaves the server headless.
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "wayland;xcb;offscreen");
        else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
        else
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zarvel-preview"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Instalar_traducciones_de_qt(app, QLocale::system());
    Iniciar_nucleo();
    QApplication::setFont(Fuente_de_controles());
    if (linea.lsp) {
        // The preview is one window among the editor's: closing it ends
        // its link, not the server.
        QApplication::setQuitOnLastWindowClosed(false);
        Ajustes_de_servidor ajustes;
        ajustes.pantalla = QGuiApplication::platformName() != QLatin1String("offscreen");
        return Servir_lsp(0, 1, ajustes);
    }
    Form1 ventana;
    // Without FILE, start-up is as it always was: the last skin.
    if (!linea.fichero.isEmpty())
        ventana.Usar_skin_de_arranque(linea.fichero);
    ventana.show();
    return app.exec();
}
