/*
 * Turns the fixes attached to problems into one ordered list of byte ranges, then either edits the
 * text with it or prints the edit as a diff. Each range runs from desde up to but not including
 * hasta, counted in the original bytes. Arreglos_de makes the list sorted and free of overlaps,
 * and the other two functions need it so, as they walk it once from front to back. The diff builds
 * its new lines by running Aplicar_arreglos on each changed block.
 */
#include "arreglos.h"

#include <algorithm>

namespace zarvel {

QVector<Arreglo> Arreglos_de(const QVector<Problema> &problemas)
{
    QVector<Arreglo> todos;
    for (const Problema &p : problemas)
        if (p.arreglo && !p.silenciado())
            todos.append(*p.arreglo);
    // Stable, so of two fixes starting at the same byte the one whose problem is listed first
    // stays first.
    std::stable_sort(todos.begin(), todos.end(), [](const Arreglo &a, const Arreglo &b) { return a.desde < b.desde; });
    QVector<Arreglo> r;
    // Ranges that only touch are both kept: of [2,5), [4,6) and [5,7) the second is dropped, and
    // the third stays because 5 >= 5.
    for (const Arreglo &a : std::as_const(todos))
        if (r.isEmpty() || a.desde >= r.back().hasta)
            r.append(a);
    return r;
}

QByteArray Aplicar_arreglos(const QByteArray &bytes, const QVector<Arreglo> &arreglos)
{
    QByteArray r;
    r.reserve(bytes.size());
    qsizetype hecho = 0;
    for (const Arreglo &a : arreglos) {
        // Copies the untouched bytes since the last fix; an unsorted or overlapping list would
        // make this length negative.
        r += QByteArrayView(bytes).sliced(hecho, a.desde - hecho);
        r += a.nuevo;
        hecho = a.hasta;
    }
    r += QByteArrayView(bytes).sliced(hecho);
    return r;
}

namespace {
// Where each line starts, and one past the last: a line's bytes keep its line end.
QVector<qsizetype> Inicios(const QByteArray &b)
{
    // "a\r\nb" gives 0, 3, 4: CR LF ends one line, not two. Empty text gives just 0, so the size
    // less one is the number of lines.
    QVector<qsizetype> r{0};
    for (qsizetype i = 0; i < b.size(); ++i)
        if (b[i] == '\n' || (b[i] == '\r' && (i + 1 >= b.size() || b[i + 1] != '\n')))
            r.append(i + 1);
    if (r.back() != b.size())
        r.append(b.size());
    return r;
}

// The line of a byte offset, from 0.
qsizetype Linea_de(const QVector<qsizetype> &inicios, qsizetype offset)
{
    return std::upper_bound(inicios.begin(), inicios.end(), offset) - inicios.begin() - 1;
}

void Lineas(QByteArray &salida, char marca, const QByteArray &texto)
{
    const QVector<qsizetype> inicios = Inicios(texto);
    for (qsizetype i = 0; i + 1 < inicios.size(); ++i) {
        const QByteArray l = texto.mid(inicios[i], inicios[i + 1] - inicios[i]);
        salida += marca + l;
        if (!l.endsWith('\n') && !l.endsWith('\r'))
            salida += "\n\\ No newline at end of file\n";
    }
}
}  // namespace

QByteArray Diferencia_unificada(const QByteArray &nombre, const QByteArray &antes, const QVector<Arreglo> &arreglos)
{
    if (arreglos.isEmpty())
        return QByteArray();
    const QVector<qsizetype> inicios = Inicios(antes);
    const qsizetype lineas = inicios.size() - 1;
    // Each change: the old lines it touches [primera, ultima] and its fixes.
    struct Cambio {
        qsizetype primera, ultima;
        QVector<Arreglo> arreglos;
    };
    QVector<Cambio> cambios;
    for (const Arreglo &a : arreglos) {
        const qsizetype primera = Linea_de(inicios, a.desde);
        // hasta is exclusive, so a fix ending just after a line break does not claim the next
        // line; the inner max covers an insertion, where hasta - 1 falls before desde.
        const qsizetype ultima = std::max(primera, Linea_de(inicios, std::max(a.desde, a.hasta - 1)));
        // Fixes sharing a line go into one change, as each old line may appear only once in the
        // diff.
        if (!cambios.isEmpty() && primera <= cambios.back().ultima) {
            cambios.back().ultima = std::max(cambios.back().ultima, ultima);
            cambios.back().arreglos.append(a);
        } else {
            cambios.append({primera, ultima, {a}});
        }
    }
    constexpr qsizetype CONTEXTO = 3;
    QByteArray r = "--- " + nombre + "\n+++ " + nombre + "\n";
    qsizetype desfase = 0;  // new lines less old lines, before the hunk
    for (qsizetype k = 0; k < cambios.size();) {
        // A hunk: changes whose contexts touch.
        qsizetype fin = k;
        while (fin + 1 < cambios.size() && cambios[fin + 1].primera - cambios[fin].ultima <= 2 * CONTEXTO + 1)
            ++fin;
        const qsizetype desde = std::max<qsizetype>(0, cambios[k].primera - CONTEXTO);
        const qsizetype hasta = std::min(lineas - 1, cambios[fin].ultima + CONTEXTO);
        QByteArray cuerpo;
        // linea is the next old line still to be printed.
        qsizetype viejas = 0, nuevas = 0, linea = desde;
        const auto texto_de = [&](qsizetype a, qsizetype b) { return antes.mid(inicios[a], inicios[b + 1] - inicios[a]); };
        for (qsizetype j = k; j <= fin; ++j) {
            const Cambio &c = cambios[j];
            if (linea < c.primera) {
                Lineas(cuerpo, ' ', texto_de(linea, c.primera - 1));
                viejas += c.primera - linea;
                nuevas += c.primera - linea;
            }
            const QByteArray viejo = texto_de(c.primera, c.ultima);
            QVector<Arreglo> propios = c.arreglos;
            for (Arreglo &a : propios) {
                // Aplicar_arreglos sees only this block, so offsets are made relative to its
                // start.
                a.desde -= inicios[c.primera];
                a.hasta -= inicios[c.primera];
            }
            const QByteArray nuevo = Aplicar_arreglos(viejo, propios);
            Lineas(cuerpo, '-', viejo);
            Lineas(cuerpo, '+', nuevo);
            viejas += c.ultima - c.primera + 1;
            nuevas += Inicios(nuevo).size() - 1;
            linea = c.ultima + 1;
        }
        if (linea <= hasta) {
            Lineas(cuerpo, ' ', texto_de(linea, hasta));
            viejas += hasta - linea + 1;
            nuevas += hasta - linea + 1;
        }
        // A range of no lines starts at the line before it.
        const qsizetype inicio_viejo = viejas ? desde + 1 : desde, inicio_nuevo = nuevas ? desde + 1 + desfase : desde + desfase;
        r += "@@ -" + QByteArray::number(inicio_viejo) + ',' + QByteArray::number(viejas) + " +"
            + QByteArray::number(inicio_nuevo) + ',' + QByteArray::number(nuevas) + " @@\n" + cuerpo;
        // If this hunk turned one line into two, later hunks start one line further down on the
        // new side.
        desfase += nuevas - viejas;
        k = fin + 1;
    }
    return r;
}

}  // namespace zarvel
