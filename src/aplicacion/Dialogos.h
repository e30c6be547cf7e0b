#pragma once
#include <QString>
#include <QVector>
#include <optional>

class QWidget;

// The six modal dialogs the window uses (the error box, open, save, a
// choice from a list, a folder, a yes-or-no question), behind a seam so tests can record what
// would be shown and answer for the user.
class Dialogos {
public:
    struct Filtro {
        QString descripcion, patron;
    };
    struct Eleccion {
        QString ruta;  // full path of the chosen file
        QString titulo;  // its name without the folder
    };
    virtual ~Dialogos() = default;
    // Modal, title "Error", stop icon, OK.
    virtual void mostrar_error(QWidget *padre, const QString &texto) = 0;
    // Empty when the user cancels.
    virtual std::optional<Eleccion> abrir_fichero(QWidget *padre, const QString &titulo, const QVector<Filtro> &filtros,
                                                  const QString &nombre_inicial) = 0;
    // Where to save a file; empty when the user cancels. The dialog asks
    // before replacing an existing file.
    virtual std::optional<QString> guardar_fichero(QWidget *padre, const QString &titulo, const Filtro &filtro,
                                                   const QString &nombre_inicial) = 0;
    // One of several items, from a list; empty when the user cancels.
    virtual std::optional<QString> elegir_de_lista(QWidget *padre, const QString &titulo, const QString &texto,
                                                   const QStringList &elementos) = 0;
    // An existing folder; empty when the user cancels.
    virtual std::optional<QString> elegir_carpeta(QWidget *padre, const QString &titulo, const QString &inicial) = 0;
    // A question answered yes (true) or no.
    virtual bool preguntar(QWidget *padre, const QString &titulo, const QString &texto) = 0;
};

class Dialogos_qt : public Dialogos {
public:
    void mostrar_error(QWidget *padre, const QString &texto) override;
    std::optional<Eleccion> abrir_fichero(QWidget *padre, const QString &titulo, const QVector<Filtro> &filtros,
                                          const QString &nombre_inicial) override;
    std::optional<QString> guardar_fichero(QWidget *padre, const QString &titulo, const Filtro &filtro,
                                           const QString &nombre_inicial) override;
    std::optional<QString> elegir_de_lista(QWidget *padre, const QString &titulo, const QString &texto,
                                           const QStringList &elementos) override;
    std::optional<QString> elegir_carpeta(QWidget *padre, const QString &titulo, const QString &inicial) override;
    bool preguntar(QWidget *padre, const QString &titulo, const QString &texto) override;
};

// The name filter handed to Qt's dialog for one pair: with details hidden the
// entry reads exactly the description.
QString Filtro_para_qt(const Dialogos::Filtro &f);
