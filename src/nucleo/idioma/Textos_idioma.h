#pragma once
#include <QString>
#include <QStringList>
#include <array>

namespace zarvel {

// The window's 30 designed texts, then those of the author tools (the
// preview's menu, the zoom and problems windows, the save dialogs).
constexpr int NUM_TEXTOS_DE_DISENO = 30;
constexpr int NUM_TEXTOS = NUM_TEXTOS_DE_DISENO + 41;

// The localisable texts, keyed by their language-file key, in table order.
class Textos_idioma {
public:
    static const std::array<const char *, NUM_TEXTOS> &claves();

    QString texto(QLatin1String clave) const;
    QString texto(int i) const { return textos_[i]; }
    void poner(int i, const QString &t) { textos_[i] = t; }

    void Textos_por_defecto();
    // Replaces the first entry whose key equals the upper-cased key; false when none does.
    bool Aplicar_clave_idioma(const QString &clave, const QString &valor);
    bool operator==(const Textos_idioma &) const = default;

private:
    std::array<QString, NUM_TEXTOS> textos_;
};

// The file of that name in the first folder that holds it; empty when none does.
QString Buscar_fichero_idioma(const QStringList &carpetas, const QString &fichero_idioma);
// Leer_idioma: false when the file cannot be found or opened (no entry changes).
bool Leer_idioma(Textos_idioma &t, const QStringList &carpetas, const QString &fichero_idioma);

QString Espaciar_texto(const QString &texto, int16_t cantidad);

}  // namespace zarvel
