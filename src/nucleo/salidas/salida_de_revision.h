#pragma once
// What a check reports, one sink per output: the editor lines, JSON Lines,
// SARIF here; the window's problems list in the window. A check is one loop
// over its skins that hands each to the sink chosen, and adds up its counts
// once (Recuento) for every reader: the summary, --strict, the exit status.
#include "skin/revision.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace zarvel {

class Salida_de_revision {
public:
    virtual ~Salida_de_revision() = default;
    virtual void Empezar() {}
    // One skin that opened, named as the lines name it, and its check: the
    // problems listed (the silenced ones too: each output decides what it
    // keeps of them), how many more, and the counts of all.
    virtual void Skin(const QString &skin, const Revision_de_skin &revision) = 0;
    // One that did not open, and why.
    virtual void Sin_abrir(const QString &skin, const QString &motivo) = 0;
    virtual void Terminar() {}
};

// The counts of a whole check: what is silenced is not counted.
struct Recuento {
    Cuentas cuentas;
    int con_problemas = 0;  // skins with at least one problem counted
    int revisadas = 0;  // skins checked, opened or not
    void Anadir(const Cuentas &n);
    // A skin that did not open: its line says it, and its exit status (1);
    // the summary counts the problems of the skins that opened.
    void Sin_abrir() { ++revisadas; }
    // "3 problems (2 errors, 1 warning, 0 notes) in 2 of 5 skins"
    QString texto() const;
};

// Errors fail a check; warnings only when strict; notes never.
bool Falla(const Cuentas &n, bool estricto);

// A problem's two columns as the window lists them and JSON pairs them: a
// problem with a reason gives it and what it concerns ("file not found",
// "image LOGO: a.bmp"); any other, its severity's word and its message.
struct Par_de_problema {
    QString motivo, texto;
};
Par_de_problema Par_de(const Problema &p);

// Where a sink writes: one call a line, as bytes (a line may hold a whole
// JSON document; a text line names a skin by its own bytes).
using Escritor_de_lineas = std::function<void(const QByteArray &linea)>;

enum class Formato_de_revision { texto, json, sarif };
// The sink of a format, writing through escribir; color for the text
// lines, and fragmentos for the skin's line and a caret under each.
std::unique_ptr<Salida_de_revision> Salida_para(Formato_de_revision formato, Escritor_de_lineas escribir,
                                                bool color = false, bool fragmentos = false);
// gcc's snippet of a problem: its line, escaped as messages are, and a caret
// at its column with '~' under the rest of the field, each line ending in
// '\n'; empty for a problem at no line of the file's text.
QString Fragmento_de(const Problema &p);

}  // namespace zarvel
