#pragma once
#include "Dialogos.h"
#include <QStringList>

// Records what the window would show and answers the file dialog as told.
struct Dialogos_grabados : Dialogos {
    struct Apertura {
        QString titulo;
        QVector<Filtro> filtros;
        QString nombre;
    };
    QStringList errores;
    QVector<Apertura> aperturas;
    std::optional<Eleccion> respuesta;

    void mostrar_error(QWidget *, const QString &texto) override { errores << texto; }
    std::optional<Eleccion> abrir_fichero(QWidget *, const QString &titulo, const QVector<Filtro> &filtros,
                                          const QString &nombre) override
    {
        aperturas.append({titulo, filtros, nombre});
        return respuesta;
    }
};
