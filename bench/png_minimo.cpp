// Baseline for zarvel-render's wall time: a Qt GUI process that only writes a
// 240 x 320 PNG.
#include <QGuiApplication>
#include <QImage>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage img(240, 320, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img.save(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("minimo.png"), "PNG") ? 0 : 1;
}
