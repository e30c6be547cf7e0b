#include "nombres_de_bytes.h"
#include "lineas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <climits>
#include <mutex>
#include <shared_mutex>

namespace zarvel {

namespace {
// Every load may add names and every open reads them, on any thread.
QHash<QString, QByteArray> &Bytes_recordados()
{
    static QHash<QString, QByteArray> recordados;
    return recordados;
}
std::shared_mutex cerrojo_de_bytes;
}  // namespace

void Recordar_bytes_de_ruta(const QString &ruta, const QByteArray &bytes)
{
    const std::unique_lock cerrado(cerrojo_de_bytes);
    Bytes_recordados().insert(ruta, bytes);
}

QString Ruta_de_bytes(const QByteArray &bytes)
{
    if (Es_utf8_valido(bytes))
        return QString::fromUtf8(bytes);
    QStringList partes;
    for (const QByteArray &parte : bytes.split('/'))
        partes << Campo(parte, Es_utf8_valido(parte)).texto();
    const QString ruta = partes.join(QLatin1Char('/'));
    Recordar_bytes_de_ruta(ruta, bytes);
    return ruta;
}

QString Ruta_de_argumento(const QString &argumento, const QList<QByteArray> &crudos)
{
    for (const QByteArray &crudo : crudos) {
        if (Es_utf8_valido(crudo) || QString::fromLocal8Bit(crudo) != argumento)
            continue;
        QByteArray absoluta = crudo;
        if (!absoluta.startsWith('/'))
            absoluta = QFile::encodeName(QDir::currentPath()) + '/' + absoluta;
        return Ruta_de_bytes(absoluta);
    }
    return QFileInfo(argumento).absoluteFilePath();
}

QByteArray Bytes_de_ruta(const QString &ruta)
{
    const std::shared_lock cerrado(cerrojo_de_bytes);
    const QHash<QString, QByteArray> &recordados = Bytes_recordados();
    // Nothing to look up for a path the system would refuse anyway.
    if (recordados.isEmpty() || ruta.size() > PATH_MAX)
        return QFile::encodeName(ruta);
    // The longest remembered folder or file the path starts with.
    for (qsizetype fin = ruta.size(); fin > 0; fin = ruta.lastIndexOf(QLatin1Char('/'), fin - 1)) {
        const auto it = recordados.constFind(ruta.left(fin));
        if (it != recordados.constEnd())
            return it.value() + QFile::encodeName(ruta.mid(fin));
        if (fin == 0)
            break;
    }
    return QFile::encodeName(ruta);
}

}  // namespace zarvel
