#include "linea_base.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

namespace zarvel {

namespace {

// The top-level object's text with its "skins" left empty, and each card's
// bytes while it is read: nothing else of the file is held.
constexpr qsizetype ARRIBA_MAXIMO = qsizetype(16) << 20;

// One walk over JSON text, a byte at a time, keeping the structure it needs:
// where each card of "skins" starts and ends, what the card names, and the
// rest of the top-level object.
class Escaner {
public:
    explicit Escaner(const QString &nombre) : nombre_(nombre) {}

    bool Leer(const char *p, qint64 n, qint64 base)
    {
        for (qint64 i = 0; i < n; ++i) {
            // Inside a card's string nobody keeps, only its end and its
            // length matter: run to the next quote or backslash.
            if (en_cadena_ && !escape_ && en_skins_ && !Se_guarda_la_cadena()) {
                qint64 j = i;
                while (j < n && p[j] != '"' && p[j] != '\\')
                    ++j;
                largo_cadena_ += j - i;
                if (largo_cadena_ > CAMPO_MAXIMO)
                    demasiado_ = true;
                i = j;
                if (i == n)
                    break;
            } else if (!en_cadena_ && en_skins_ && hondura_ >= 4) {
                // Deep in a card only strings and nesting matter.
                qint64 j = i;
                while (j < n && p[j] != '"' && p[j] != '{' && p[j] != '}' && p[j] != '[' && p[j] != ']')
                    ++j;
                i = j;
                if (i == n)
                    break;
            }
            if (!Byte(p[i], base + i))
                return false;
        }
        return true;
    }

    Resultado<Linea_base> Terminar()
    {
        if (!fallo_.isEmpty())
            return Fallo{Clase_de_fallo::no_se_lee, fallo_, {}};
        if (hondura_ != 0 || !visto_objeto_ || !con_skins_)
            return Fallo{Clase_de_fallo::no_se_lee, No_es(), {}};
        QJsonParseError error;
        const QJsonObject j = QJsonDocument::fromJson(arriba_, &error).object();
        if (error.error != QJsonParseError::NoError)
            return Fallo{Clase_de_fallo::no_se_lee, No_es(), {}};
        b_.opciones = j.value(QStringLiteral("options")).toObject();
        // A gallery from before 0.11 recorded no options, only its "now" and
        // scale: those are the baseline's, so its own --at and --scale match.
        if (!j.contains(QStringLiteral("options"))) {
            if (const QJsonValue ahora = j.value(QStringLiteral("at")); ahora.isString())
                b_.opciones.insert(QStringLiteral("at"), ahora);
            b_.opciones.insert(QStringLiteral("scale"), QString::number(j.value(QStringLiteral("scale")).toInt(1)));
        }
        b_.escala = std::clamp(j.value(QStringLiteral("scale")).toInt(1), 1, 16);
        return std::move(b_);
    }

private:
    QString No_es() const { return QStringLiteral("'%1' is not a gallery's gallery.json").arg(nombre_); }
    bool Mal(const QString &motivo = QString())
    {
        fallo_ = motivo.isEmpty() ? No_es() : motivo;
        return false;
    }
    bool En_ficha() const { return en_skins_ && hondura_ >= 3; }
    // A string's text is kept only where it may be a key or a field the index keeps.
    bool Se_guarda_la_cadena() const { return hondura_ == 1 || (En_ficha() && hondura_ == 3); }
    // Where a byte of the text goes: the card's bytes, or the top level's.
    bool Guardar(char c)
    {
        if (en_skins_)
            return true;  // a card stays in the file
        arriba_ += c;
        return arriba_.size() <= ARRIBA_MAXIMO || Mal(QStringLiteral("'%1' is too large above its cards").arg(nombre_));
    }

    bool Cadena(char c)
    {
        if (!Guardar(c))
            return false;
        if (escape_) {
            escape_ = false;
        } else if (c == '\\') {
            escape_ = true;
        } else if (c == '"') {
            en_cadena_ = false;
            Fin_de_cadena();
            return true;
        }
        if (++largo_cadena_ > CAMPO_MAXIMO) {
            if (!En_ficha())
                return Mal(QStringLiteral("'%1' has a field of more than %2 MiB").arg(nombre_).arg(CAMPO_MAXIMO >> 20));
            demasiado_ = true;  // the rest of the card is walked; it is refused at its end
        } else if (cadena_.size() < 4096 && Se_guarda_la_cadena()) {
            cadena_ += c;
        }
        return true;
    }
    // A string ended: a top-level key, or a card's key or value.
    void Fin_de_cadena()
    {
        if (hondura_ == 1 && esperando_clave_) {
            clave_ = cadena_;
            esperando_clave_ = false;
        } else if (En_ficha() && hondura_ == 3) {
            // The card's own fields the index keeps: its path, its mark, its screen.
            if (esperando_clave_ficha_)
                clave_ficha_ = cadena_;
            else if (clave_ficha_ == "skin")
                skin_ = Texto_json(cadena_);
            else if (clave_ficha_ == "change")
                cambio_ = cadena_;
            else if (clave_ficha_ == "png")
                png_ = Texto_json(cadena_);
            esperando_clave_ficha_ = false;
        }
    }

    bool Byte(char c, qint64 en)
    {
        if (en_cadena_)
            return Cadena(c);
        // Between the cards: blanks, one comma between two, nothing else.
        if (en_skins_ && hondura_ == 2 && c != '{' && c != ']') {
            if (c == ',' && tras_ficha_) {
                tras_ficha_ = false;
                return true;
            }
            return c == ' ' || c == '\n' || c == '\r' || c == '\t' || Mal();
        }
        switch (c) {
        case '"':
            en_cadena_ = true;
            largo_cadena_ = 0;
            cadena_.clear();
            return Guardar(c);
        case '{':
        case '[':
            if (hondura_ == 0) {
                if (c != '{' || visto_objeto_)
                    return Mal();
                visto_objeto_ = esperando_clave_ = true;
            } else if (hondura_ == 1 && clave_ == "skins" && !con_skins_) {
                if (c != '[')
                    return Mal();
                con_skins_ = true;
                arriba_ += "[]";
                en_skins_ = true;
                hondura_ = 2;
                return true;
            } else if (en_skins_ && hondura_ == 2) {
                if (c != '{' || tras_ficha_)
                    return Mal();
                tras_ficha_ = true;
                Empezar_ficha(en);
                hondura_ = 3;
                return true;
            }
            if (!Guardar(c))
                return false;
            if (++hondura_ > 256)
                return Mal();
            return true;
        case '}':
        case ']':
            if (hondura_ <= 0)
                return Mal();
            if (en_skins_ && hondura_ == 2) {  // the end of "skins", not after a comma
                en_skins_ = false;
                hondura_ = 1;
                return (c == ']' && (tras_ficha_ || fichas_vistas_ == 0)) || Mal();
            }
            if (!Guardar(c))
                return false;
            --hondura_;
            return en_skins_ && hondura_ == 2 ? Terminar_ficha(en) : true;
        case ',':
            if (hondura_ == 1)
                esperando_clave_ = true;
            if (En_ficha() && hondura_ == 3)
                esperando_clave_ficha_ = true;
            return Guardar(c);
        default:
            if (hondura_ == 0 && c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return Mal();
            return hondura_ == 0 || Guardar(c);
        }
    }

    void Empezar_ficha(qint64 en)
    {
        inicio_ficha_ = en;
        demasiado_ = false;
        esperando_clave_ficha_ = true;
        clave_ficha_.clear();
        cambio_.clear();
        skin_.clear();
        png_.clear();
        ++fichas_vistas_;
    }
    // A string's JSON text as text: its escapes read by Qt's parser.
    static QString Texto_json(const QByteArray &crudo)
    {
        if (!crudo.contains('\\'))
            return QString::fromUtf8(crudo);
        return QJsonDocument::fromJson("[\"" + crudo + "\"]").array().at(0).toString();
    }
    bool Terminar_ficha(qint64 en)
    {
        if (demasiado_)
            return Mal(QStringLiteral("'%1': the card of '%2' has a field of more than %3 MiB")
                           .arg(nombre_, skin_.isEmpty() ? QStringLiteral("#%1").arg(fichas_vistas_) : skin_)
                           .arg(CAMPO_MAXIMO >> 20));
        const QString skin = skin_;
        // A card of its own removed list is gone for good; the same path twice, once.
        if (cambio_ == "removed" || b_.por_ruta.contains(skin))
            return true;
        // Only a picture of the gallery's own skins/ folder is read.
        const QString png = png_;
        const bool suya = png.startsWith(QLatin1String("skins/")) && !png.mid(6).contains(QLatin1Char('/'))
            && png != QLatin1String("skins/..") && png != QLatin1String("skins/.");
        b_.por_ruta.insert(skin, b_.fichas.size());
        b_.fichas.append({skin, suya ? png : QString(), inicio_ficha_, en + 1 - inicio_ficha_});
        return true;
    }

    QString nombre_, fallo_;
    Linea_base b_;
    int hondura_ = 0, fichas_vistas_ = 0;
    bool visto_objeto_ = false, con_skins_ = false, en_skins_ = false;
    bool en_cadena_ = false, escape_ = false, esperando_clave_ = false;
    bool esperando_clave_ficha_ = false, demasiado_ = false;
    bool tras_ficha_ = false;  // a card ended and no comma came yet
    qint64 largo_cadena_ = 0, inicio_ficha_ = 0;
    QByteArray cadena_, clave_, arriba_, clave_ficha_, cambio_;
    QString skin_, png_;
};

}  // namespace

Resultado<Linea_base> Indexar_linea_base(const Lector_de_flujo &lector, const QString &nombre)
{
    Escaner e(nombre);
    QByteArray trozo(1 << 20, Qt::Uninitialized);
    for (qint64 leidos = 0;;) {
        const qint64 n = lector(trozo.data(), trozo.size());
        if (n < 0)
            return Fallo{Clase_de_fallo::no_se_lee, QStringLiteral("cannot read '%1'").arg(nombre), {}};
        if (n == 0 || !e.Leer(trozo.constData(), n, leidos))
            break;
        leidos += n;
    }
    return e.Terminar();
}

}  // namespace zarvel
