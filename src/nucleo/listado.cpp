#include "listado.h"

namespace zarvel {

Listado Listado_de(QStringList nombres)
{
    Listado l;
    l.abierta = true;
    nombres.sort();  // the first match in name order, whatever the disk's order
    for (const QString &n : std::as_const(nombres)) {
        l.nombres.insert(n);
        const QString plegado = n.toCaseFolded();
        if (!l.sin_mayusculas.contains(plegado))
            l.sin_mayusculas.insert(plegado, n);
    }
    return l;
}

}  // namespace zarvel
