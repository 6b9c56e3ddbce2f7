// Qt's windows on a Wayland compositor: a borderless window over a whole
// monitor shown full screen there, pictures sent from buffers of our own, and
// whether the compositor still asks for frames.
#include "DisplaySystem.h"
#include "QtGraphics.h"
#include "platform/Events.h"
#include "platform/wayland/Wayland.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

// Such a window shows the picture that fills it, or its colour before there
// is one (or while the picture is being made again at a new size).
class TWaylandCanvas : public TControlCanvas {
public:
    explicit TWaylandCanvas(const QSize& Size) : FSize(Size) {}
    void FillRect(const TRect&, TColor) override {}
    void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) override
    {
        if (X == 0 && Y == 0 && Width >= FSize.width() && Height >= FSize.height() && !Bitmap.Blank()
            && QtImage(Bitmap).size() == FSize)
            Picture = &QtImage(Bitmap);
    }
    void DrawTransparent(int, int, const TBitmap&) override {}
    void TextRect(const TRect&, const UnicodeString&) override {}

    const QImage* Picture = nullptr;

private:
    QSize FSize;
};

class TWaylandSystem : public TDisplaySystem {
public:
    void Stopping() override { Wayland::BeforeDisconnecting(); }

    // The compositor's socket, as the client library finds it.
    QString Name() const override
    {
        const QString socket = qEnvironmentVariable("WAYLAND_DISPLAY");
        return QStringLiteral("wayland:") + (socket.isEmpty() ? QStringLiteral("wayland-0") : socket);
    }

    bool PaintsWindows() const override { return Wayland::SharedBuffersUsable(); }
    // A buffer shows the whole window.
    bool OnePicturePerWindow() const override { return true; }
    void PaintWindow(TQtControlWindow& Window, const QRegion&) override
    {
        TWaylandCanvas canvas(Window.size());
        Events::Paint(Window.Control(), canvas);
        const QRect whole = Window.rect();
        if (QWindow* window = Window.windowHandle();
            window && !(canvas.Picture && Wayland::Present(*window, *canvas.Picture, {&whole, 1})))
            Wayland::Fill(*window, Window.size(), ColorToPixel(Window.Control().Color()));
    }

    // Only into a window Qt does not paint, which the form keeps for one
    // picture that fills it, once that picture has the window's size.
    bool Present(QWidget& Widget, const TFormView*, const QImage& Image, std::span<const QRect> Sources,
                 const QPoint&) override
    {
        QWidget* top = Widget.window();
        return &Widget == top && top->testAttribute(Qt::WA_PaintOnScreen) && top->windowHandle()
            && Image.size() == top->size() && Wayland::Present(*top->windowHandle(), Image, Sources);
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

    // Whether the compositor still asks for the frames shown in it.
    bool Seen(const QWidget& Window) const override
    {
        const QWindow* window = Window.windowHandle();
        return !window || Wayland::FramesTaken(*window);
    }
    void WatchSight(QWidget& Window, std::function<void()> Changed) override
    {
        if (QWindow* window = Window.windowHandle())
            Wayland::WatchFrames(*window, std::move(Changed));
    }
    bool EntersWithoutMotion() const override { return true; }
};

}   // namespace

std::unique_ptr<TDisplaySystem> CreateWaylandSystem()
{
    return std::make_unique<TWaylandSystem>();
}
