// The floor of zarvel-render's wall time and memory: a Qt GUI process that
// loads one bitmap, draws one line of text on a 240 x 320 picture (so it pays
// for fontconfig as the command does) and writes the PNG the way the command
// must: to a temporary file, flushed to disk, renamed over the old one. The
// flush waits on the disk, and on this machine's shared disk that wait swings
// with other tenants' writes; a floor that skipped it would count those
// swings as ours.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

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
    QSaveFile salida(QString::fromLocal8Bit(argv[2]));
    if (!salida.open(QIODevice::WriteOnly) || !img.save(&salida, "PNG"))
        return 1;
    return salida.commit() ? 0 : 1;
}
