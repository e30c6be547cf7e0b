// The comparison: the current skin against another chosen for it, both
// drawn as zarvel-render --diff draws them, kept up while its window shows.
#include "Form1.h"
#include "Form1_privado.h"
#include "Herramientas.h"
#include "cancelacion.h"
#include "carga.h"
#include "diferencia.h"
#include "ficheros.h"
#include "presentacion/composicion.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

using namespace zarvel;

void Form1::Abrir_comparacion()
{
    std::optional<Dialogos::Eleccion> eleccion;
    {
        Modal abierto(*this);
        eleccion = d_->dialogos_->abrir_fichero(this, Texto("COMPARECHOOSE"), Filtros_de_skin(d_->textos_),
                                                d_->otra_skin_.isEmpty() ? d_->skin_actual_ : d_->otra_skin_);
    }
    if (!eleccion)
        return;
    // A package of several skins: which one, as the main window asks.
    const std::optional<QString> dentro = Elegir_dentro(eleccion->ruta);
    if (!dentro)
        return;
    d_->otra_skin_ = *dentro;
    if (!d_->comparacion_) {
        d_->comparacion_ = new Ventana_comparacion(this);
        d_->vigilante_otra_ = std::make_unique<Vigilante>();
        // A save of the other skin alone is shown too: it is read again.
        connect(d_->vigilante_otra_.get(), &Vigilante::Recargar, this, [this] {
            Olvidar_comparada(1);
            if (d_->comparacion_->isVisible())
                Actualizar_comparacion();
        });
        // Closed, it watches nothing and reads nothing, and what it was
        // reading is given up.
        connect(d_->comparacion_, &Ventana_comparacion::cerrada, this, [this] {
            d_->vigilante_otra_->Detener();
            Olvidar_comparada(0);
            Olvidar_comparada(1);
            ++*d_->comparaciones_;
        });
    }
    Aplicar_textos_de_herramientas();
    Actualizar_comparacion();
    d_->comparacion_->show();
    d_->comparacion_->raise();
}

void Form1::Olvidar_comparada(int cual)
{
    Form1_privado::Leida_para_comparar &l = d_->comparadas_[cual];
    ++*l.vez;  // a read of it still running gives up
    l.carga.reset();
    l.en_curso = false;
}

void Form1::Leer_para_comparar(int cual)
{
    Form1_privado::Leida_para_comparar &l = d_->comparadas_[cual];
    l.en_curso = true;
    const int vez = ++*l.vez;
    // The other skin is watched from before it is read, as the current one is.
    const QString vigilada = Fichero_vigilado(QFileInfo(l.ruta).absoluteFilePath());
    if (cual == 1)
        d_->vigilante_otra_->Antes_de_leer(vigilada);
    using Leida = std::shared_ptr<const Carga>;
    auto *espera = new QFutureWatcher<Leida>(this);
    connect(espera, &QFutureWatcher<Leida>::finished, this, [this, espera, cual, vez, vigilada] {
        espera->deleteLater();
        Form1_privado::Leida_para_comparar &l = d_->comparadas_[cual];
        if (vez != *l.vez || espera->future().resultCount() == 0)
            return;  // given up: a newer read, or the comparison closed
        l.en_curso = false;
        l.carga = espera->result();
        if (cual == 1)
            d_->vigilante_otra_->Vigilar(vigilada, l.carga->abierto ? Rutas_de_imagenes(*l.carga) : QStringList());
        Actualizar_comparacion();
    });
    // Off the GUI thread: a large package never holds the window.
    espera->setFuture(QtConcurrent::run([ruta = l.ruta, ultima = l.vez, vez]() -> Leida {
        Cancelable cancelable([&] { return *ultima != vez; });
        if (*ultima != vez)
            return nullptr;
        return std::make_shared<const Carga>(Leer_para_recomponer(ruta, Opciones_de_diseno(), Escena_inicial()));
    }));
}

namespace {
// One comparison as it is made off the GUI thread: what the window shows,
// or why the two could not be compared.
struct Comparada {
    Diferencia d;
    QString a, b, motivo;
    QStringList lineas;
};

Comparada Comparar(const QString (&rutas)[2], const std::shared_ptr<const Carga> (&leidas)[2],
                   const Opciones &opciones, const Estados_de_inicio &estados, const QDateTime &ahora)
{
    Comparada r;
    Carga cargas[2];
    for (int i = 0; i < 2; ++i) {
        if (!leidas[i]->abierto) {
            r.motivo = QStringLiteral("%1: %2").arg(rutas[i], leidas[i]->diagnostico.apertura.texto);
            return r;
        }
        cargas[i] = Recomponer(*leidas[i], opciones, estados, ahora);
    }
    r.a = rutas[0] + cargas[0].anadido;
    r.b = rutas[1] + cargas[1].anadido;
    r.d = Diferenciar(cargas[0], r.a, cargas[1], r.b);
    r.lineas = Lineas_de_diferencia(r.a, r.b, r.d);
    return r;
}
}  // namespace

void Form1::Actualizar_comparacion()
{
    if (!d_->comparacion_ || d_->otra_skin_.isEmpty())
        return;
    // Each skin is read once per change of it; until both are, the window
    // keeps what it shows, and each read that ends asks again.
    const QString rutas[2] = {d_->skin_actual_, d_->otra_skin_};
    bool faltan = false;
    for (int i = 0; i < 2; ++i) {
        Form1_privado::Leida_para_comparar &l = d_->comparadas_[i];
        if (l.ruta != rutas[i]) {
            Olvidar_comparada(i);
            l.ruta = rutas[i];
        }
        if (!l.carga) {
            faltan = true;
            if (!l.en_curso)
                Leer_para_comparar(i);
        }
    }
    if (faltan)
        return;
    // Both as zarvel-render --diff draws them: the boxes as the user ticked
    // them (not as this skin's load cleared them), the states and the moment
    // the preview shows.
    Opciones opciones = Leer_opciones();
    std::copy(d_->ticks_del_usuario_.begin(), d_->ticks_del_usuario_.end(), opciones.valor.begin());
    const Estados_de_inicio estados{d_->modelo_.estado_cerrar, d_->modelo_.estado_volumen, d_->modelo_.estado_conexion};
    const QDateTime ahora = d_->reloj_();
    // Composed and compared off the GUI thread too; only the latest asked
    // for is shown, and one still queued when a newer is asked for is not made.
    const int esta = ++*d_->comparaciones_;
    auto *espera = new QFutureWatcher<Comparada>(this);
    connect(espera, &QFutureWatcher<Comparada>::finished, this, [this, espera, esta] {
        espera->deleteLater();
        if (esta != *d_->comparaciones_ || espera->future().resultCount() == 0)
            return;  // a newer one is on its way
        const Comparada r = espera->result();
        if (!r.motivo.isEmpty())
            d_->comparacion_->Mostrar_motivo(r.motivo);
        else
            d_->comparacion_->Mostrar(r.d, r.lineas, r.a, r.b);
    });
    const std::shared_ptr<const Carga> leidas[2] = {d_->comparadas_[0].carga, d_->comparadas_[1].carga};
    espera->setFuture(QtConcurrent::run([rutas = std::to_array(rutas), a = leidas[0], b = leidas[1], opciones, estados,
                                         ahora, ultima = d_->comparaciones_, esta] {
        if (*ultima != esta)
            return Comparada{};
        const QString r[2] = {rutas[0], rutas[1]};
        const std::shared_ptr<const Carga> l[2] = {a, b};
        return Comparar(r, l, opciones, estados, ahora);
    }));
}
