/*
 * Keeps a per-thread stack of cancellation questions, of which only the innermost Cancelable's is
 * asked.
 */
#include "cancelacion.h"

namespace zarvel {

namespace {
thread_local const std::function<bool()> *pedida_aqui = nullptr;
}

Cancelable::Cancelable(std::function<bool()> pedida) : pedida_(std::move(pedida)), anterior_(pedida_aqui)
{
    pedida_aqui = &pedida_;
}

// Nested ones must end innermost first, on their own thread, or pedida_aqui is left pointing into
// a destroyed object.
Cancelable::~Cancelable() { pedida_aqui = anterior_; }

bool Cancelacion_posible() { return pedida_aqui != nullptr; }

bool Cancelacion_pedida() { return pedida_aqui && (*pedida_aqui)(); }

}  // namespace zarvel
