#pragma once
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <functional>

namespace zarvel {

// The one key=value line discipline shared by skin files, the settings file
// and language files. Lines are split on the bytes: CR, LF, space, "#" and "="
// are the same byte in UTF-8 and in Windows-1252, so nothing is decoded until
// a caller asks for a key's or a value's text.

QString Decodificar_texto(const QByteArray &bytes);  // BOM dropped; UTF-8 if valid, else Windows-1252
bool Es_utf8_valido(QByteArrayView bytes);

// A key, a value or a whole line, as bytes of the file.
class Campo {
public:
    Campo() = default;
    Campo(QByteArrayView bytes, bool utf8) : bytes_(bytes), utf8_(utf8) {}
    QString texto() const;
    // The text in upper case equals nombre exactly.
    bool es(QLatin1String nombre) const;
    // Which of the names the text equals once upper-cased, or -1.
    int indice_en(const QByteArrayView *nombres, int cuantos) const;
    bool vacio() const { return bytes_.isEmpty(); }
    // The first n bytes at most.
    Campo prefijo(qsizetype n) const { return Campo(bytes_.first(std::min(n, bytes_.size())), utf8_); }

private:
    QByteArrayView bytes_;
    bool utf8_ = true;
};

enum class Motivo_saltada : quint8 { sin_igual, clave_desconocida, clave_con_espacios };

struct Linea_saltada {
    int numero = 0;  // from 1
    Motivo_saltada motivo = Motivo_saltada::sin_igual;
    Campo linea;     // the stripped line
    QString texto() const;   // shortened when very long
    QString motivo_texto() const;
};

// Called for each line that yields a key and a value; returns whether the key
// was one the caller knows (an unknown key is reported as a skipped line).
using Aplicar_clave = std::function<bool(const Campo &clave, const Campo &valor, int numero)>;
using Informar_saltada = std::function<void(const Linea_saltada &)>;

// The fields passed to the callbacks point into bytes, which must outlive them.
void Leer_lineas(const QByteArray &bytes, const Aplicar_clave &aplicar, const Informar_saltada &saltada = {});

} // namespace zarvel
