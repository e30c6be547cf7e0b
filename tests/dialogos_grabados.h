#pragma once
#include "Dialogos.h"
#include <QStringList>
#include <functional>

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
    std::optional<QString> respuesta_guardar;
    QStringList guardados;  // the titles of the save dialogs shown
    std::function<void()> al_mostrar_error;  // runs while the "box" is open
    std::function<void()> al_abrir;  // runs while the "dialog" is open
    struct Lista {
        QString titulo, texto;
        QStringList elementos;
    };
    QVector<Lista> listas;  // the list dialogs shown
    std::optional<QString> respuesta_lista;
    QStringList carpetas_pedidas;  // where each folder dialog started
    std::optional<QString> respuesta_carpeta;

    void mostrar_error(QWidget *, const QString &texto) override
    {
        errores << texto;
        if (al_mostrar_error)
            al_mostrar_error();
    }
    std::optional<Eleccion> abrir_fichero(QWidget *, const QString &titulo, const QVector<Filtro> &filtros,
                                          const QString &nombre) override
    {
        aperturas.append({titulo, filtros, nombre});
        if (al_abrir)
            al_abrir();
        return respuesta;
    }
    std::optional<QString> guardar_fichero(QWidget *, const QString &titulo, const Filtro &, const QString &) override
    {
        guardados << titulo;
        return respuesta_guardar;
    }
    std::optional<QString> elegir_de_lista(QWidget *, const QString &titulo, const QString &texto,
                                           const QStringList &elementos) override
    {
        listas.append({titulo, texto, elementos});
        return respuesta_lista;
    }
    std::optional<QString> elegir_carpeta(QWidget *, const QString &, const QString &inicial) override
    {
        carpetas_pedidas << inicial;
        return respuesta_carpeta;
    }
    QStringList preguntas;  // the questions asked, answered respuesta_pregunta
    bool respuesta_pregunta = false;
    bool preguntar(QWidget *, const QString &, const QString &texto) override
    {
        preguntas << texto;
        return respuesta_pregunta;
    }
};
