#include "nombres_de_bytes.h"
#include "tabla_compartida.h"
#include "lineas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <climits>

namespace zarvel {

namespace {
// Every load may add names and every open reads them, on any thread.
Tabla_compartida<QString, QByteArray> recordados;
}  // namespace

void Recordar_bytes_de_ruta(const QString &ruta, const QByteArray &bytes) { recordados.Guardar(ruta, bytes); }

QString Ruta_de_bytes(const QByteArray &bytes)
{
    if (Es_utf8_valido(bytes))
        return QString::fromUtf8(bytes);
    // Each folder on the way is remembered from the first name that is not
    // UTF-8, not the whole path alone: the skin's folder, where its
    // bitmaps are looked for, is reached through its bytes too.
    QString ruta;
    QByteArray hecho;
    bool desde_aqui = false;
    const QList<QByteArray> partes = bytes.split('/');
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (i > 0) {
            ruta += QLatin1Char('/');
            hecho += '/';
        }
        const bool utf8 = Es_utf8_valido(partes[i]);
        ruta += Campo(partes[i], utf8).texto();
        hecho += partes[i];
        desde_aqui = desde_aqui || !utf8;
        if (desde_aqui && !partes[i].isEmpty())
            Recordar_bytes_de_ruta(ruta, hecho);
    }
    return ruta;
}

QString Ruta_de_argumento(const QString &argumento, const QList<QByteArray> &crudos)
{
    for (const QByteArray &crudo : crudos) {
        // Valid UTF-8 needs no bytes kept; another argument matches when it decodes to the same
        // text.
        if (Es_utf8_valido(crudo) || QString::fromLocal8Bit(crudo) != argumento)
            continue;
        QByteArray absoluta = crudo;
        if (!absoluta.startsWith('/'))
            absoluta = QFile::encodeName(QDir::currentPath()) + '/' + absoluta;
        return Ruta_de_bytes(absoluta);
    }
    return QFileInfo(argumento).absoluteFilePath();
}

QString Ruta_de_valor(const QString &valor, const QList<QByteArray> &crudos, bool absoluta)
{
    const auto en_bytes = [absoluta](QByteArray bytes) {
        if (absoluta && !bytes.startsWith('/'))
            bytes = QFile::encodeName(QDir::currentPath()) + '/' + bytes;
        return Ruta_de_bytes(bytes);
    };
    for (const QByteArray &crudo : crudos) {
        if (Es_utf8_valido(crudo))
            continue;
        const QString texto = QString::fromLocal8Bit(crudo);
        if (texto == valor)
            return en_bytes(crudo);
        // The option's name before it is ASCII: as many bytes as characters.
        const QString nombre = texto.chopped(std::min(texto.size(), valor.size()));
        // For -ocaf\xe9.bmp the text has 10 characters and the value 8, so the name is "-o" and
        // the file's bytes start at 2.
        if (texto.endsWith(valor) && nombre.startsWith(QLatin1Char('-'))
            && QByteArrayView(crudo).first(nombre.size()) == nombre.toLatin1())
            return en_bytes(crudo.mid(nombre.size()));
    }
    return absoluta && !valor.isEmpty() ? QFileInfo(valor).absoluteFilePath() : valor;
}

QString Nombrar_bajo(const QString &cabeza, const QByteArray &bytes_de_cabeza, const QString &h, const QString &ruta)
{
    const QString nombre = cabeza + h.mid(ruta.size());
    const QByteArray de_h = Bytes_de_ruta(h);
    if (de_h != h.toUtf8())
        Recordar_bytes_de_ruta(nombre, bytes_de_cabeza + de_h.mid(Bytes_de_ruta(ruta).size()));
    return nombre;
}

QByteArray Bytes_de_ruta(const QString &ruta)
{
    return recordados.Leer([&ruta](const QHash<QString, QByteArray> &r) {
        // Nothing to look up for a path the system would refuse anyway.
        if (r.isEmpty() || ruta.size() > PATH_MAX)
            return QFile::encodeName(ruta);
        // The longest remembered folder or file the path starts with.
        for (qsizetype fin = ruta.size(); fin > 0; fin = ruta.lastIndexOf(QLatin1Char('/'), fin - 1)) {
            // Cuts fall just before a slash, so a remembered "/a/b" serves "/a/b/x" but not
            // "/a/bc".
            const auto it = r.constFind(ruta.left(fin));
            if (it != r.constEnd())
                return it.value() + QFile::encodeName(ruta.mid(fin));
            if (fin == 0)
                break;
        }
        return QFile::encodeName(ruta);
    });
}

}  // namespace zarvel
