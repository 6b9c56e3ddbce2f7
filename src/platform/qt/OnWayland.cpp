// Qt's windows on a Wayland compositor: a borderless window over a whole
// monitor shown full screen there, painted as Qt paints.
#include "DisplaySystem.h"
#include "platform/wayland/Wayland.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class TWaylandSystem : public TDisplaySystem {
public:
    void Stopping() override { Wayland::BeforeDisconnecting(); }

    // The compositor's socket, as the client library finds it.
    QString Name() const override
    {
        const QString socket = qEnvironmentVariable("WAYLAND_DISPLAY");
        return QStringLiteral("wayland:") + (socket.isEmpty() ? QStringLiteral("wayland-0") : socket);
    }

    void BeforeShowing(QWidget& Window, bool Framed) override
    {
        // A compositor places windows itself and tells no program where they
        // are: a frameless window placed over a whole monitor is shown full
        // screen on that monitor.
        if (!Framed)
            for (QScreen* screen : QGuiApplication::screens())
                if (screen->geometry() == Window.geometry()) {
                    Window.setScreen(screen);
                    Window.setWindowState(Window.windowState() | Qt::WindowFullScreen);
                    break;
                }
        Wayland::BeforeShowing(Framed);
    }

    bool EntersWithoutMotion() const override { return true; }
};

}   // namespace

std::unique_ptr<TDisplaySystem> CreateWaylandSystem()
{
    return std::make_unique<TWaylandSystem>();
}
