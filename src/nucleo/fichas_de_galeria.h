#pragma once
// What a gallery is made of: its settings, one card a skin, and what the
// cards add up to. The cards (galeria) and the page that shows them
// (pagina_de_galeria) both read these.
#include "carga.h"
#include "skin/revision.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVector>

namespace zarvel {

// What every skin of a gallery is drawn with: one "now" for all.
struct Ajustes_de_galeria {
    Opciones opciones = Opciones_de_diseno();
    QDateTime ahora;
    int escala = 1;
    bool hojas = false;
    Estados_de_inicio estados;
    QString enlace_base;  // --link-base: where the skins themselves are published
};

// One skin's card.
struct Ficha {
    QString skin;  // as the load names it
    QString fuente;  // the source it was found under, as a published gallery names it
    QString relativa;  // its path relative to that source (Hallada)
    bool abierta = false;
    QString motivo;  // why it did not open
    QString caption;
    QVector<Problema> problemas;
    int errores = 0, avisos = 0, notas = 0;
    QImage pantalla, hoja;  // the hoja only when asked for
};
// What a run's cards add up to, counted once: the page, gallery.json,
// stderr and --strict all read this.
struct Resumen_de_galeria {
    int skins = 0;
    int con_errores = 0;  // opened, with at least one error
    int con_avisos = 0;  // opened, with at least one warning
    int sin_abrir = 0;  // could not be opened
    // "N skins, E with errors, W with warnings, U not opened"
    QString texto() const;
};

}  // namespace zarvel
