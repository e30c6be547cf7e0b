#pragma once
// A load that may be given up half-way (the window's comparison, whose
// other skin may be a large package): the worker running it names, for its
// thread and while the load runs, what says it is no longer wanted. The
// package reader asks between entries and at every MiB it unpacks, and
// gives up with CANCELADA as its reason. Other loads never pay for it.
#include <functional>

namespace zarvel {

inline constexpr const char *CANCELADA = "cancelled";

class Cancelable {
public:
    explicit Cancelable(std::function<bool()> pedida);
    ~Cancelable();
    Cancelable(const Cancelable &) = delete;
    Cancelable &operator=(const Cancelable &) = delete;

private:
    std::function<bool()> pedida_;
    const std::function<bool()> *anterior_;
};

// Whether this thread's load runs under a Cancelable at all, and whether it was given up.
bool Cancelacion_posible();
bool Cancelacion_pedida();

}  // namespace zarvel
