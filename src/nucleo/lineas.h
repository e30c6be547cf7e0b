#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// The one key=value line discipline shared by skin files, the settings file
// and language files.
QString Decodificar_texto(const QByteArray &bytes);  // BOM dropped; UTF-8 if valid, else Windows-1252

struct Linea_saltada {
    int numero = 0;       // from 1
    QString texto;        // the stripped line, shortened when very long
    QString motivo;
};

// Called for each line that yields a key and a value; returns whether the key
// was one the caller knows (an unknown key is reported as a skipped line).
using Aplicar_clave = std::function<bool(QStringView clave, QStringView valor, int numero)>;
using Informar_saltada = std::function<void(const Linea_saltada &)>;

void Leer_lineas(const QByteArray &bytes, const Aplicar_clave &aplicar,
                 const Informar_saltada &saltada = {});

// The reader's key test: the key in upper case equals the name exactly.
bool Clave_es(QStringView clave, QLatin1String nombre);

// Reads a whole file in one call. False when it cannot be opened (missing,
// a folder, no access).
bool Leer_fichero(const QString &ruta, QByteArray &bytes);
