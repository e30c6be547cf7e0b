#pragma once
// What a gallery says of its cards: index.html, filled from the page and
// card templates (resources galeria/pagina.html and galeria/ficha.html), and
// gallery.json (docs/gallery-json.md). Both read the run's one summary.
#include "fichas_de_galeria.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QJsonObject>
#include <QVector>
#include <optional>
#include <utility>

namespace zarvel {

// A skin's file name without extension, made safe in a URL and a file name
// (what is not an ASCII letter, digit, "-", "_" or "." becomes "_").
QString Nombre_limpio(const QString &skin);
// A card's stable id and permalink: NAME (Nombre_limpio, at most 64
// characters), "-", the first 8 hex digits of the SHA-1 of its relative
// path; another card never moves it.
QString Id_de_ficha(const Ficha &f);
// The same of a skin by its path and its path relative to its source.
QString Id_de_skin(const QString &skin, const QString &relativa);

// --link-base as a card's link starts: an http:, https: or relative URL,
// percent-encoded as a URL path (an escape already written stays as it
// is), ending in "/". Nothing, with motivo, for any other scheme: a link
// of the page must never run script or open anything but a page.
std::optional<QString> Base_de_enlace(const QString &dada, QString *motivo = nullptr);

// A gallery's pages: index.html holds the first --per-page cards, then
// page-2.html and on; numero counts from 1.
QString Nombre_de_pagina(int numero);
int Paginas_de(qsizetype fichas, const Ajustes_de_galeria &a);
// The search index beside the pages, a script every page loads (a page
// opened from file:// may not fetch JSON): every card's id, name, path and
// status, and its page. Made in parts as the pages are.
inline constexpr char INDICE_DE_BUSQUEDA[] = "search-index.js";
std::pair<QByteArray, QByteArray> Indice_alrededor();
QByteArray Indice_de_ficha(const Ficha &f, const QString &nombre, int pagina);
// The text a search matches, folded as the page folds what is typed:
// accents dropped, lower case ("Café" and "cafe" alike).
QString Plegado(const QString &texto);

// A page, made in parts as gallery.json is: what goes before its cards and
// after them (fichas: the gallery's whole count), and each card (nombre:
// its file name, Nombres_de_fichas), written one after the other.
std::pair<QByteArray, QByteArray> Html_de_galeria_alrededor(qsizetype fichas, const Ajustes_de_galeria &a,
                                                            const Resumen_de_galeria &resumen, int pagina = 1);
QByteArray Html_de_ficha(const Ficha &f, int indice, const QString &nombre, const Ajustes_de_galeria &a);
// gallery.json, made in parts so that a thousand cards are never whole in
// memory: what goes before the cards and after them, and each card as an
// element of "skins" (without a line end: the cards are joined by ",\n"
// and the last is followed by "\n").
std::pair<QByteArray, QByteArray> Json_de_galeria_alrededor(const Ajustes_de_galeria &a,
                                                            const Resumen_de_galeria &resumen);
QByteArray Json_de_ficha(const Ficha &f, int indice, const QString &nombre, const Ajustes_de_galeria &a);
// The files of skins/ a card names (NAME.png, NAME-sheet.png, NAME-diff.png),
// as its png, sheet and diff fields do.
QStringList Imagenes_de_ficha(const Ficha &f, const QString &nombre, const Ajustes_de_galeria &a);
// A card read back from gallery.json, by the same table of fields: what a
// later run keeps of a card (its path, source, caption, reason, counts,
// layout, whether it opened); its place, files, link and marks are made anew.
Ficha Ficha_de_json(const QJsonObject &j);

}  // namespace zarvel
