#include "fuentes.h"
#include "proceso.h"
#include "tabla_compartida.h"
#include "Escena.h"

#include "acceso.h"
#include <QFontDatabase>
#include <QHash>
#include <cmath>

// Qt's resource initialiser cannot be called from inside a namespace.
static void Iniciar_recursos() { Q_INIT_RESOURCE(recursos_nucleo); }

namespace zarvel {

namespace {
// Built once from the font database and read by every composition, on
// whatever thread.
Tabla_compartida<QString, QString> familias;

void Cargar_familias(QHash<QString, QString> &f)
{
    if (!f.isEmpty())
        return;
    const QStringList familias = QFontDatabase::families();
    for (const QString &fam : familias)
        f.insert(fam.toLower(), fam);
    // When two foundries supply one family, Qt lists it as "Name [foundry]";
    // a skin names the family alone. The first foundry listed answers for it,
    // unless a family of that very name exists.
    for (const QString &fam : familias) {
        const qsizetype corchete = fam.lastIndexOf(QLatin1String(" ["));
        if (corchete > 0 && fam.endsWith(QLatin1Char(']'))) {
            const QString base = fam.left(corchete).toLower();
            if (!f.contains(base))
                f.insert(base, fam);
        }
    }
    // Skins name Windows fonts; the Liberation fonts are their metric twins.
    const std::pair<const char *, const char *> gemelas[] = {
        {"arial", "Liberation Sans"},     {"times new roman", "Liberation Serif"}, {"courier new", "Liberation Mono"},
        {"ms serif", "Liberation Serif"}, {"ms sans serif", "Liberation Sans"},
    };
    for (const auto &[nombre, gemela] : gemelas)
        if (!f.contains(QLatin1String(nombre)))
            f.insert(QLatin1String(nombre), QLatin1String(gemela));
    // Names fontconfig maps to whatever family it likes, not families a
    // handheld has: like any name not installed, they draw as arial.
    for (const char *alias : {"serif", "sans", "sans serif", "sans-serif", "monospace"})
        f.remove(QLatin1String(alias));
    f.insert(QString(), QString());  // marks the table as built
}
}  // namespace

void Registrar_fuentes()
{
    for (const char *ruta : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (Es_fichero(QLatin1String(ruta)))
            QFontDatabase::addApplicationFont(QLatin1String(ruta));
    familias.Vaciar();
    Olvidar_medidas_de_texto();
}

bool Familia_de_fuente(const QString &nombre, QString &familia)
{
    if (nombre.isEmpty())
        return false;
    const std::optional<QString> hallada = familias.Cambiar([&](QHash<QString, QString> &f) -> std::optional<QString> {
        Cargar_familias(f);
        const auto it = f.constFind(nombre.toLower());
        return it == f.constEnd() ? std::nullopt : std::optional<QString>(it.value());
    });
    if (!hallada)
        return false;
    familia = *hallada;
    return true;
}

QString Familia_o_arial(const QString &nombre)
{
    QString familia;
    if (Familia_de_fuente(nombre, familia))
        return familia;
    Familia_de_fuente(QStringLiteral("arial"), familia);
    return familia;
}

QFont Fuente_en_puntos(const QString &familia, int puntos, bool negrita, bool cursiva)
{
    // Skins that give no size draw at 8 points; any other size is drawn as
    // given, so the title-fitting rule decides what a huge one shows.
    if (puntos < 1)
        puntos = 8;
    QFont f(familia);
    f.setPixelSize(static_cast<int>(std::lround(puntos * 96.0 / 72.0)));
    f.setBold(negrita);
    f.setItalic(cursiva);
    f.setStyleStrategy(QFont::NoSubpixelAntialias);
    return f;
}

QFont Fuente_de_control(const QString &nombre, const QString &si_falta, int pixeles)
{
    QString familia;
    if (!Familia_de_fuente(nombre, familia))
        familia = si_falta;
    QFont f(familia);
    f.setPixelSize(pixeles);
    return f;
}

QFont Fuente_de_controles()
{
    return Fuente_de_control(QStringLiteral("tahoma"), QStringLiteral("Liberation Sans"), 11);
}

void Iniciar_nucleo()
{
    Caracteres_utf8();
    Iniciar_recursos();
    Registrar_fuentes();
}

}  // namespace zarvel
