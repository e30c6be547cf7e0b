#include "Form1.h"
#include "arranque.h"
#include "presentacion/fuentes.h"

#include <QApplication>
#include <QStyleFactory>

using namespace zarvel;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zarvel-preview"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Instalar_traducciones_de_qt(app, QLocale::system());
    Iniciar_nucleo();
    QApplication::setFont(Fuente_de_controles());
    Form1 ventana;
    ventana.show();
    return app.exec();
}
