#pragma once
// Collections: many skins found under folders and packages, each loaded and
// composed on its own, on as many threads as asked; the gallery that
// zarvel-render --gallery writes (index.html, gallery.json, one PNG a skin)
// and the thumbnails of the window's browser come from here.
#include "busqueda.h"
#include "fichas_de_galeria.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

namespace zarvel {

// Loads and composes one skin over base (Escena_inicial); safe to run on
// several threads at once. Through compartidos, the card is done with its
// package when it returns.
// carga, when given, receives the composed load.
Ficha Hacer_ficha(const QString &skin, const Ajustes_de_galeria &a, const Escena &base,
                  Origenes_compartidos *compartidos = nullptr, Carga *carga = nullptr);

// An earlier gallery, from DIR/gallery.json, or why it cannot be read or is
// no gallery.
Resultado<Linea_base> Leer_linea_base(const QString &dir);

// What a gallery run made: its cards, in the order of its skins, and what they add up to.
struct Galeria_hecha {
    QVector<Ficha> fichas;
    Resumen_de_galeria resumen;
};

// Writes DIR/index.html, DIR/gallery.json and DIR/skins/ID.png (and
// -sheet.png; against a baseline -diff.png, and removed-ID.png for each
// skin gone since, its old screen) for the skins, each (skin, source), on hilos threads; the
// files are the same bytes whatever hilos is. progreso is called, from any
// thread but one call at a time, as each skin is done. It fails when
// something could not be written; the cards made are in hecha either way.
Hecho Escribir_galeria(const QString &dir, const QVector<Hallada> &skins, const Ajustes_de_galeria &a, int hilos,
                       Galeria_hecha &hecha,
                       const std::function<void(int hechos, int total, const QString &skin)> &progreso = {},
                       Origenes_compartidos *compartidos = nullptr);

// The cards' file names, in the order of skins: each card's stable id
// (Id_de_skin), so that a skin added or removed renames no other card's
// pictures; the rare second card of one id gets "-2".
QStringList Nombres_de_fichas(const QVector<Hallada> &skins);

}  // namespace zarvel
