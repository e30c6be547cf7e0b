// The floor of zarvel-render's wall time and memory: a Qt GUI process that
// loads one bitmap, draws one line of text on a 240 x 320 picture (so it pays
// for fontconfig as the command does) and writes the PNG.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QImage img(240, 320, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter pintor(&img);
        pintor.drawImage(QPoint(0, 0), QImage(QString::fromLocal8Bit(argv[1])));
        QFont fuente(QStringLiteral("Liberation Sans"));
        fuente.setPixelSize(11);
        pintor.setFont(fuente);
        pintor.drawText(QPoint(4, 300), QStringLiteral("Zarvel Preview 9:05"));
    }
    return img.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
