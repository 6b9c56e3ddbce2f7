// Qt's windows on an X server: pictures put straight into their X windows
// from shared memory, and what of them can be seen.
#include "DisplaySystem.h"
#include "QtGraphics.h"
#include "platform/Events.h"
#include "platform/x11/X11.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QVarLengthArray>
#include <QVariant>

#include <vector>

namespace {

// Set on the widgets that show pictures outside Qt's backing store.
constexpr const char* kPresents = "kestrune.presents";

// A control canvas on an X window that Qt does not paint: fills and the
// pictures of image controls, which the server reads from our memory.
class TX11Canvas : public TControlCanvas {
public:
    TX11Canvas(X11::Window Window, const QRegion& Region) : FWindow(Window), FRegion(Region) {}
    void FillRect(const TRect& Rect, TColor Color) override
    {
        for (const QRect& r : FRegion.intersected(ToQRect(Rect)))
            X11::FillRect(FWindow, FromQRect(r), ColorToPixel(Color));
    }
    void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) override
    {
        // The window keeps what the screen showed until the first picture.
        if (Bitmap.Blank())
            return;
        const QImage& image = QtImage(Bitmap);
        // In the picture's coordinates: the parts to paint again.
        QVarLengthArray<TRect, 16> parts;
        for (const QRect& r : FRegion.intersected(QRect(X, Y, Width, Height)))
            parts.append(FromQRect(r.translated(-X, -Y)));
        if (image.isNull() || parts.isEmpty())
            return;
        X11::PutParts(FWindow, reinterpret_cast<const std::uint32_t*>(image.constBits()), image.bytesPerLine() / 4,
                      image.width(), image.height(), {parts.constData(), static_cast<std::size_t>(parts.size())},
                      TPoint{X, Y});
    }
    // Such a window holds image controls only.
    void DrawTransparent(int, int, const TBitmap&) override {}
    void TextRect(const TRect&, const UnicodeString&) override {}

private:
    X11::Window FWindow;
    const QRegion& FRegion;
};

X11::Window XWindowOf(const QWidget& Window)
{
    return static_cast<X11::Window>(Window.winId());
}

// A picture in shared memory, which the server may still be reading.
class TSharedBitmap final : public TQtBitmap {
public:
    TSharedBitmap(std::shared_ptr<std::uint32_t[]> Pixels, int Width, int Height)
        : TQtBitmap(QImage(reinterpret_cast<uchar*>(Pixels.get()), Width, Height, static_cast<qsizetype>(Width) * 4,
                           QImage::Format_RGB32)),
          FPixels(std::move(Pixels))
    {}
    ~TSharedBitmap() override
    {
        // The picture lets go of the pixels before they go.
        Image = QImage();
    }
    void Changing() override { X11::WaitForSharedPixels(FPixels.get()); }

private:
    std::shared_ptr<std::uint32_t[]> FPixels;
};

// Qt's events from the X server, seen by the X11 glue first.
class TEventFeed final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) override
    {
        return EventType == "xcb_generic_event_t" && X11::HandleEvent(static_cast<const xcb_generic_event_t*>(Message));
    }
};

class TX11System : public TDisplaySystem {
public:
    // The connection made to check the display goes once Qt has its own,
    // which the X11 glue then uses.
    void Started() override
    {
        X11::ReleaseDisplayProbe();
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11)
            return;
        X11::UseConnection(x11->connection(), [](std::function<void()> Call) {
            QMetaObject::invokeMethod(qGuiApp, std::move(Call), Qt::QueuedConnection);
        });
        qGuiApp->installNativeEventFilter(&FFeed);
    }
    void Stopping() override
    {
        qGuiApp->removeNativeEventFilter(&FFeed);
        X11::StopUsingConnection();
    }

    // Host and display number, without the screen, as the X11 glue names it.
    QString Name() const override { return QString::fromStdString(X11::DisplayName()); }
    bool ForeignParents() const override { return true; }
    bool PaintsWindows() const override { return X11::SharedPixelsUsable(); }
    std::unique_ptr<TBitmapHandle> CreateScreenPixels(int Width, int Height) override
    {
        std::shared_ptr<std::uint32_t[]> shared = X11::CreateSharedPixels(Width, Height);
        return shared ? std::make_unique<TSharedBitmap>(std::move(shared), Width, Height) : nullptr;
    }
    void PaintWindow(TQtControlWindow& Window, const QRegion& Region) override
    {
        PaintIntoXWindow(Window, XWindowOf(Window), Region);
    }

    bool Present(QWidget& Widget, const TFormView* View, const QImage& Image, std::span<const QRect> Sources,
                 const QPoint& At) override
    {
        QWidget* top = Widget.window();
        const X11::Window window = View ? View->Window() : XWindowOf(*top);
        std::vector<TRect> sources;
        sources.reserve(Sources.size());
        for (const QRect& source : Sources)
            sources.push_back(FromQRect(source));
        if (!X11::PutSharedPixels(window, reinterpret_cast<const std::uint32_t*>(Image.constBits()), Image.width(),
                                  Image.height(), sources, TPoint{At.x(), At.y()}))
            return false;
        // A view paints all it shows wherever it is exposed.
        if (View)
            return true;
        // Qt's backing store never holds what went straight to the window:
        // where it is exposed, each widget that shows pictures so paints them
        // again. Set once: setting a dynamic property sends the widget an
        // event each time.
        if (!Widget.property(kPresents).toBool())
            Widget.setProperty(kPresents, true);
        if (!top->property(kPresents).toBool()) {
            top->setProperty(kPresents, true);
            X11::WatchExpose(window, [top = QPointer<QWidget>(top)](const TRect& Exposed) {
                const QRect exposed = ToQRect(Exposed);
                if (!top)
                    return;
                QList<QWidget*> widgets = top->findChildren<QWidget*>();
                widgets.append(top);
                for (QWidget* w : widgets)
                    if (w->property(kPresents).toBool())
                        w->update(QRect(w->mapFrom(top, exposed.topLeft()), exposed.size()));
            });
        }
        return true;
    }

    // Not wholly covered by other windows, and the display on.
    bool Seen(const QWidget& Window) const override { return X11::Visible(XWindowOf(Window)) && X11::DisplayOn(); }
    void WatchSight(QWidget& Window, std::function<void()> Changed) override
    {
        X11::WatchSight(XWindowOf(Window), std::move(Changed));
    }

private:
    TEventFeed FFeed;
};

}   // namespace

void PaintIntoXWindow(TQtControlWindow& Window, std::uint32_t W, const QRegion& Region)
{
    // The colour where no image covers it, then the images.
    for (const QRect& r : Window.Uncovered(Region))
        X11::FillRect(W, FromQRect(r), ColorToPixel(Window.Control().Color()));
    TX11Canvas canvas(W, Region);
    Events::Paint(Window.Control(), canvas);
}

std::unique_ptr<TDisplaySystem> CreateX11System()
{
    return std::make_unique<TX11System>();
}
