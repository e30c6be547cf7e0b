#pragma once
// The lint: what a check reports of a load, one record per problem (its
// severity, its code, its words), told by one formatter per output: the
// editor line, the JSON, the window's list. The package audit is here too.
#include "origen_de_ficheros.h"
#include "rechazo.h"
#include "skin/diagnostico.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace zarvel {

// A fix that is certain: the bytes [desde, hasta) of the skin file replaced
// by nuevo (in the file's own encoding), the same as a region of its lines
// (from linea:columna to linea_fin:columna_fin, the end excluded, in code
// points as columns count) and as text, for SARIF and editors.
struct Arreglo {
    qsizetype desde = 0, hasta = 0;
    QByteArray nuevo;
    int linea = 0, columna = 0, linea_fin = 0, columna_fin = 0;
    QString texto;
};

struct Problema {
    // From 1; a problem of the whole file or package, or a skin that did not
    // open, is at 1:1. 0 only before a check places it.
    int linea = 0;
    Codigo codigo = Codigo::unknown_key;  // its severity is the code's, and nowhere else
    Severidad severidad() const { return Severidad_de_codigo(codigo); }
    // A line the reader skipped and a bitmap that did not load have a reason
    // ("unknown key", "file not found") and what it concerns (the line's
    // text, "image KEY: path"). Every other problem has neither: only its message.
    QString motivo, sobre;
    // The whole message as the editor line writes it: "unknown key: LOGOO=x",
    // "image MENU: m.bmp: file not found", a warning's or a note's words.
    QString mensaje;
    QString clave;  // the known key of the line, if it has one
    // What it concerns beside its line, typed: for a bitmap that did not
    // load, the image key and where its value resolved; for a package's
    // entry, the entry as stored, and why it was refused.
    QString imagen, ruta;
    QString entrada;
    std::optional<Rechazo> rechazo;
    // The column of the faulty field (the value, one field of a font record,
    // the key for a problem of the key), in code points of the line as
    // decoded, from 1, leading spaces counted; 1 where no column means anything.
    int columna = 0;
    // Silenced by a zarvel-check directive of the skin, or else by --disable:
    // kept for --json and SARIF, not printed and not counted.
    enum class Silencio : quint8 { no, en_la_skin, por_opcion } silencio = Silencio::no;
    // A note on the problem right before it (did you mean, a Windows path):
    // silenced with it.
    bool de_la_anterior = false;
    bool silenciado() const { return silencio != Silencio::no; }
    // How many characters the faulty field spans from the column (at least 1),
    // and the skin's line it is on, as decoded, for a caret under it.
    int ancho = 1;
    QString fuente;
    std::optional<Arreglo> arreglo;
};

// In line order, as an editor lists them; a line's own problem first, a
// note right after the problem it is a hint on. The file's zarvel-check
// directives and apagados (--disable) mark problems silenced; a directive
// that names no code adds a warning of its own.
QVector<Problema> Problemas_de(const Diagnostico_skin &d, const Codigos &apagados = {});
// The counts a check reports: what is silenced is not counted.
struct Cuentas {
    int errores = 0, avisos = 0, notas = 0;
    int total() const { return errores + avisos + notas; }
};
// How many problems a check lists of one skin: a skin of millions would cost
// memory without end. The rest are counted, never written out.
inline constexpr int PROBLEMAS_LISTADOS = 1000;
// A check of one skin: the problems listed (at most PROBLEMAS_LISTADOS, the
// first in line order, silenced or not), how many more there are, and the
// counts of every problem not silenced, listed or not.
struct Revision_de_skin {
    QVector<Problema> problemas;
    qsizetype no_listados = 0;
    Cuentas cuentas;
};
Revision_de_skin Revisar_skin(const Diagnostico_skin &d, const Codigos &apagados = {});
// The note a listing ends with when a skin has more problems than it lists:
// "N more problems not shown", at 1:1. Itself no problem of the skin: it is
// never counted.
Problema Problema_de_no_listados(qsizetype n);
// A skin that did not open, as every output tells it: an error at 1:1,
// "cannot open: REASON" (the window lists the reason and the skin).
Problema Problema_de_apertura(const QString &skin, const QString &motivo);

// "error", "warning", "note".
QString Palabra_de_severidad(Severidad s);
// The stable code: "unknown-key", "bitmap-not-found", ...
QString Nombre_de_codigo(Codigo c);
// The code of a name, if it is one.
std::optional<Codigo> Codigo_de_nombre(const QString &nombre);
// Every code's name, in the order of Codigo.
QStringList Nombres_de_codigos();
// What a kind of problem is, in one sentence, and its severity.
QString Descripcion_de_codigo(Codigo c);
// How to mend it, in one sentence: the fix the codes table gives.
QString Arreglo_de_codigo(Codigo c);
Cuentas Contar(const QVector<Problema> &problemas);

// Where a line points: "SKIN:LINE:COL", "SKIN:LINE" with no column (0),
// "SKIN" at no line (0).
QString Lugar_de(const QString &skin, int linea, int columna = 0);

// The form editors and CI annotators read, gcc's:
// "SKIN:LINE:COL: error|warning|note: message [code]", every problem at a
// line and a column. Characters an editor cannot show are written \xNN.
// With color, the place is bold and the severity word red, magenta or cyan,
// in gcc's escapes.
QString Linea_de_revision(const QString &skin, const Problema &p, bool color = false);
// The same line as bytes, the skin named by its own bytes where its name is
// not UTF-8 (only its control bytes written \xNN), so an editor opens that file.
QByteArray Linea_de_revision_en_bytes(const QString &skin, const Problema &p, bool color = false);

// A bitmap's problem named at another path (a gallery publishes it
// relative): its words follow.
void Nombrar_ruta_de_bitmap(Problema &p, const QString &ruta);

// The source's own problems for a check of the skin at ruta_skin: refused
// names, names equal but for letter case, and bitmaps that nothing in
// nombradas (the paths the read resolved) names.
void Auditar_origen(const Origen_de_ficheros &origen, const QString &ruta_skin, const QStringList &nombradas,
                    Diagnostico_skin &d);

}  // namespace zarvel
