#pragma once
// How the file and package layer answers: the value asked for, or a Fallo
// that says what kind of failure it was and the words to show. The kind is
// what a caller acts on (the command's exit status, a bitmap's words in the
// problems list); the text is never parsed.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <variant>

namespace zarvel {

enum class Clase_de_fallo {
    // What was given could not be read:
    no_existe,   // nothing at the path
    es_carpeta,  // a folder where a file was wanted
    no_regular,  // a pipe, a device: a read could block or never end
    varias,      // a package of several skins, and none named
    no_se_lee,   // any other reason: permission, I/O, an archive broken or past a limit
    // What was asked for could not be written:
    ocupado,     // another process holds the lock
    no_se_escribe,
};

struct Fallo {
    Clase_de_fallo clase = Clase_de_fallo::no_se_lee;
    QString texto;
    QStringList varias;  // for varias: the skins inside, in order

    // Whether the failure was of reading what was given (else of writing).
    bool al_leer() const { return clase < Clase_de_fallo::ocupado; }
    // The same failure told in other words (with the path it was about).
    Fallo dicho(const QString &otro) const
    {
        Fallo f = *this;
        f.texto = otro;
        return f;
    }
};

// A reading or a writing that the system refused, with errno's reason in
// the system's words.
Fallo Fallo_al_leer(int error);
Fallo Fallo_al_escribir(int error);

template <class T>
class [[nodiscard]] Resultado {
public:
    Resultado(T valor) : v_(std::in_place_index<0>, std::move(valor)) {}
    Resultado(Fallo fallo) : v_(std::in_place_index<1>, std::move(fallo)) {}

    explicit operator bool() const { return v_.index() == 0; }
    T &operator*() & { return std::get<0>(v_); }
    const T &operator*() const & { return std::get<0>(v_); }
    T &&operator*() && { return std::get<0>(std::move(v_)); }
    T *operator->() { return &std::get<0>(v_); }
    const T *operator->() const { return &std::get<0>(v_); }
    const Fallo &fallo() const { return std::get<1>(v_); }
    const QString &texto() const { return fallo().texto; }
    // The value, or otro where there is none (a caller to whom why does not matter).
    T valor_o(T otro) const & { return v_.index() == 0 ? std::get<0>(v_) : std::move(otro); }
    T valor_o(T otro) && { return v_.index() == 0 ? std::get<0>(std::move(v_)) : std::move(otro); }

private:
    std::variant<T, Fallo> v_;
};

template <>
class [[nodiscard]] Resultado<void> {
public:
    Resultado() = default;
    Resultado(Fallo fallo) : fallo_(std::move(fallo)) {}

    explicit operator bool() const { return !fallo_; }
    const Fallo &fallo() const { return *fallo_; }
    const QString &texto() const { return fallo_->texto; }

private:
    std::optional<Fallo> fallo_;
};
// A thing done, or why not.
using Hecho = Resultado<void>;

}  // namespace zarvel
