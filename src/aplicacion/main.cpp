#include "Form1.h"
#include "arranque.h"
#include "presentacion/fuentes.h"

#include <QApplication>
#include <QStyleFactory>

using namespace zarvel;

int main(int argc, char **argv)
{
    // --help and --version answer before any window system is reached, so
    // they work without a display.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h" || a == "--version") {
            QStringList argumentos;
            for (int j = 0; j < argc; ++j)
                argumentos << QString::fromLocal8Bit(argv[j]);
            const Linea_de_ordenes linea = Leer_linea_de_ordenes(argumentos);
            if (linea.salida >= 0)
                return linea.salida;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zarvel-preview"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Instalar_traducciones_de_qt(app, QLocale::system());
    Iniciar_nucleo();
    QApplication::setFont(Fuente_de_controles());
    // Qt has taken its own options (-platform, -style) out by now.
    const Linea_de_ordenes linea = Leer_linea_de_ordenes(QApplication::arguments());
    if (linea.salida >= 0)
        return linea.salida;
    Form1 ventana;
    // Without FILE, start-up is as it always was: the last skin.
    if (!linea.fichero.isEmpty())
        ventana.Usar_skin_de_arranque(linea.fichero);
    ventana.show();
    return app.exec();
}
