#pragma once
// The command line's grammar: what a run asks for, read and checked once.
#include "carga.h"
#include "fichas_de_galeria.h"
#include "salidas/salida_de_revision.h"
#include "skin/diagnostico.h"
#include "opciones/Opciones.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <utility>

namespace zarvel::render {

struct Error_de_uso {
    QString mensaje;
};

struct Peticion {
    enum class Solo { nada, ayuda, version } solo = Solo::nada;
    QString ayuda;  // the text --help prints
    QString skin;  // as given: messages and --check lines name it so
    QString ruta;  // absolute, opened through argv's own bytes when they are not UTF-8
    // --check alone takes several: each as given, and its path.
    QVector<std::pair<QString, QString>> skins;
    QString salida;  // -o FILE, "-" for standard output; empty without -o
    QString galeria;  // --gallery DIR; the positional arguments are then its sources
    QString enlace_base;  // --link-base URL
    int por_pagina = Ajustes_de_galeria::POR_PAGINA;  // --per-page N
    QString linea_base;  // --baseline OLD: an earlier gallery folder
    // The options that decide how a skin is drawn, as given, each by its long
    // name ("show": "clock,home", "time": "true"): a gallery records them
    // (gallery.json's "options") and a later one against it is held to them.
    QJsonObject dibujo;
    int hilos = 1;
    bool hojas = false;
    bool hoja = false, disposicion = false, revisar = false, vigilar = false, estricto = false;
    // --max-warnings N: a check with more warnings than N in all fails (-1:
    // no bound; --strict is 0). --quiet: only errors are printed.
    int max_avisos = -1;
    bool solo_errores = false;
    // --fix: the certain fixes written to each skin file; --dry-run: shown
    // as a unified diff instead. --snippets: the skin's line and a caret
    // under each text line, decided for this run's stdout.
    bool arreglar = false, en_seco = false, fragmentos = false;
    bool diferenciar = false;  // --diff A B: the two are skins[0] and skins[1]
    using Formato = Formato_de_revision;  // the check's sinks, one a format
    Formato formato = Formato::texto;  // --format, --json
    bool color = false;  // --color, decided for this run's stdout
    bool json() const { return formato == Formato::json; }
    int escala = 1;
    Opciones opciones = Opciones_de_diseno();
    Codigos apagados;  // --disable, less a later --enable
    std::optional<QDateTime> ahora;  // without --at every run shows the time it runs at
    Estados_de_inicio estados;
    bool a_stdout() const { return salida == QLatin1String("-"); }
};

// A gallery against a baseline draws as the baseline did: each drawing
// option not given takes the baseline's value (options, gallery.json's).
// The options given with another value than the baseline's, as
// "--show", for a usage error that names them; nothing is applied then.
QStringList Fijar_con_linea_base(Peticion &r, const QJsonObject &opciones);

// argumentos as Qt decoded them, crudos as argv's own bytes (without the
// program's name). Throws Error_de_uso for bad usage.
Peticion Leer_peticion(const QStringList &argumentos, const QList<QByteArray> &crudos);

}  // namespace zarvel::render
