#pragma once
// A table that loads on several threads share, behind its one lock: the
// caches of the core (text measures, font families, the bytes of names
// read as Windows-1252, folder listings) are each one of these.
#include <QHash>
#include <mutex>
#include <optional>
#include <shared_mutex>

namespace zarvel {

template <class Clave, class Valor> class Tabla_compartida {
public:
    std::optional<Valor> Buscar(const Clave &k) const
    {
        const std::shared_lock cerrado(cerrojo_);
        const auto it = tabla_.constFind(k);
        return it == tabla_.constEnd() ? std::nullopt : std::optional<Valor>(it.value());
    }
    // Emptied first when it holds more than limite: a bound for a long session.
    void Guardar(const Clave &k, Valor v, qsizetype limite = -1)
    {
        const std::unique_lock cerrado(cerrojo_);
        if (limite >= 0 && tabla_.size() > limite)
            tabla_.clear();
        tabla_.insert(k, std::move(v));
    }
    // The value of k, taken out of the table; nothing when it has none.
    std::optional<Valor> Tomar(const Clave &k)
    {
        const std::unique_lock cerrado(cerrojo_);
        const auto it = tabla_.find(k);
        if (it == tabla_.end())
            return std::nullopt;
        std::optional<Valor> v(std::move(it.value()));
        tabla_.erase(it);
        return v;
    }
    void Vaciar()
    {
        const std::unique_lock cerrado(cerrojo_);
        tabla_.clear();
    }
    // f(const QHash &) with many readers at once; f(QHash &) alone.
    template <class F> auto Leer(F &&f) const
    {
        const std::shared_lock cerrado(cerrojo_);
        return f(std::as_const(tabla_));
    }
    template <class F> auto Cambiar(F &&f)
    {
        const std::unique_lock cerrado(cerrojo_);
        return f(tabla_);
    }

private:
    mutable std::shared_mutex cerrojo_;
    QHash<Clave, Valor> tabla_;
};

}  // namespace zarvel
