/*
 * Keeps one slot per timer: programar stores a deadline counted from t, and avanzar runs the
 * callbacks that fall due, one at a time, earliest first.
 */
#pragma once
#include "vigilancia.h"

#include <functional>

// Time that moves only when the test says: the watcher's timers fire in
// order as it is moved on.
struct Reloj_de_prueba : zarvel::Reloj_de_vigilancia {
    qint64 t = 0;
    struct Programado {
        qint64 cuando = -1;
        std::function<void()> f;
    } p[NUM_TEMPORIZADORES];
    qint64 ahora_ms() const override { return t; }
    void programar(Temporizador k, int ms, std::function<void()> f) override { p[k] = {t + ms, std::move(f)}; }
    void cancelar(Temporizador k) override { p[k].cuando = -1; }
    bool programado(Temporizador k) const override { return p[k].cuando >= 0; }
    void avanzar(int ms)
    {
        const qint64 fin = t + ms;
        for (;;) {
            int siguiente = -1;
            for (int k = 0; k < NUM_TEMPORIZADORES; ++k)
                if (p[k].cuando >= 0 && p[k].cuando <= fin && (siguiente < 0 || p[k].cuando < p[siguiente].cuando))
                    siguiente = k;
            if (siguiente < 0)
                break;
            t = p[siguiente].cuando;
            // The slot is freed and its callback moved out before the call, so f may program the
            // same timer again; a new deadline no later than fin still fires in this avanzar.
            p[siguiente].cuando = -1;
            std::function<void()> f = std::move(p[siguiente].f);
            f();
        }
        t = fin;
    }
};
