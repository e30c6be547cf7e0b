#pragma once
// What a gallery is made of: its settings, one card a skin, and what the
// cards add up to. The cards (galeria) and the page that shows them
// (pagina_de_galeria) both read these.
#include "carga.h"
#include "skin/revision.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QVector>
#include <memory>

namespace zarvel {

// What an earlier gallery (--baseline) kept: its drawing options and its
// cards, each by its path relative to its source (gallery.json's "skin").
// A card itself stays in the file, read again by its place when needed.
struct Ficha_de_base {
    QString skin;
    QString png;  // its screen, relative to that gallery's folder; empty: none
    qint64 desde = 0, largo = 0;  // the card's bytes in gallery.json
};
struct Linea_base {
    QJsonObject opciones;
    int escala = 1;
    QVector<Ficha_de_base> fichas;
    QHash<QString, qsizetype> por_ruta;
    QString carpeta;  // the gallery's folder
    // gallery.json, held open: a run into the same folder replaces it by a
    // rename, and the cards are still read from the file indexed.
    std::shared_ptr<const int> descriptor;
};

// What became of a card since the baseline.
enum class Marca_de_cambio { ninguna, igual, cambiada, nueva, quitada };
QString Nombre_de_marca(Marca_de_cambio m);  // same, changed, new, removed; empty for none

// What every skin of a gallery is drawn with: one "now" for all.
struct Ajustes_de_galeria {
    Opciones opciones = Opciones_de_diseno();
    QDateTime ahora;
    int escala = 1;
    bool hojas = false;
    Estados_de_inicio estados;
    QString enlace_base;  // --link-base: where the skins themselves are published
    QJsonObject opciones_de_dibujo;  // the drawing options as given, gallery.json's "options"
    const Linea_base *linea_base = nullptr;  // --baseline
    int por_pagina = POR_PAGINA;  // --per-page: cards a page
    // 200 cards a page: the first page of 20 000 cards is ready about as
    // soon as a gallery of 200 (pagina_lista_20000_vs_200 in bench/).
    static constexpr int POR_PAGINA = 200;
};

// One skin's card.
struct Ficha {
    QString skin;  // as the load names it
    QString fuente;  // the source it was found under, as a published gallery names it
    QString relativa;  // its path relative to that source (Hallada)
    // What --link-base links to, relative as relativa is: the skin's file,
    // or the package it is in (a static host serves no path into an archive).
    QString publicada;
    bool abierta = false;
    QString motivo;  // why it did not open
    QString caption;
    QVector<Problema> problemas;
    Cuentas cuentas;  // of every problem, listed or not; a removed card's, as its baseline had them
    qsizetype no_listados = 0;  // problems past those listed
    QImage pantalla, hoja;  // the hoja only when asked for
    // The layout as gallery.json has it in the card (its lines after the
    // first led by twelve spaces, as they stand in the file), slots named as
    // published; empty: none.
    QByteArray disposicion;
    // Each key's value as read and its bitmap's digest (Valores_en_json):
    // what a later review compares, with no old skin at hand.
    QJsonObject claves;
    // Against a baseline: the mark, the change lines, and whether there is
    // a picture of the difference (ID-diff.png). A removed card's
    // screen is the baseline's, copied.
    Marca_de_cambio cambio = Marca_de_cambio::ninguna;
    QStringList cambios;
    bool con_diferencia = false;
};
// What a run's cards add up to, counted once: the page, gallery.json,
// stderr and --strict all read this.
struct Resumen_de_galeria {
    int skins = 0;
    int con_errores = 0;  // opened, with at least one error
    int con_avisos = 0;  // opened, with at least one warning
    int sin_abrir = 0;  // could not be opened
    // Against a baseline (con_base); a removed card is none of the above.
    bool con_base = false;
    int iguales = 0, cambiadas = 0, nuevas = 0, quitadas = 0;
    bool algo_cambio() const { return cambiadas + nuevas + quitadas > 0; }
    // "N skins, E with errors, W with warnings, U not opened", and against
    // a baseline ", C changed, N new, R removed"
    QString texto() const;
};

}  // namespace zarvel
