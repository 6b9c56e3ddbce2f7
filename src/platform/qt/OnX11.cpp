// Qt's windows on an X server: pictures put straight into their X windows
// from shared memory, and what of them can be seen.
#include "DisplaySystem.h"
#include "QtGraphics.h"
#include "platform/Events.h"
#include "platform/x11/X11.h"

#include <QList>
#include <QPointer>
#include <QVarLengthArray>
#include <QVariant>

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
            X11::FillRect(FWindow, r, ColorToPixel(Color));
    }
    void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) override
    {
        // The window keeps what the screen showed until the first picture.
        if (Bitmap.Blank())
            return;
        const QImage& image = QtImage(Bitmap);
        // In the picture's coordinates: the parts to paint again.
        QVarLengthArray<QRect, 16> parts;
        for (const QRect& r : FRegion.intersected(QRect(X, Y, Width, Height)))
            parts.append(r.translated(-X, -Y));
        if (image.isNull() || parts.isEmpty()
            || X11::PutSharedImage(FWindow, image, {parts.constData(), static_cast<std::size_t>(parts.size())},
                                   QPoint(X, Y)))
            return;
        for (const QRect& part : parts)
            X11::PutImage(FWindow, image, part, part.topLeft() + QPoint(X, Y));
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
    using TQtBitmap::TQtBitmap;
    void Changing() override { X11::WaitForSharedImage(Image); }
};

class TX11System : public TDisplaySystem {
public:
    // The connection made to check the display goes once Qt has its own.
    void Started() override { X11::ReleaseDisplayProbe(); }

    // Host and display number, without the screen (":0.0" is ":0").
    QString Name() const override
    {
        QString display = qEnvironmentVariable("DISPLAY");
        const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
        if (const qsizetype dot = display.indexOf(QLatin1Char('.'), colon); colon >= 0 && dot > colon)
            display.truncate(dot);
        return QStringLiteral("x11:") + display;
    }
    bool ForeignParents() const override { return true; }
    bool PaintsWindows() const override { return X11::SharedImagesUsable(); }
    std::unique_ptr<TBitmapHandle> CreateScreenPixels(int Width, int Height) override
    {
        QImage shared = X11::CreateSharedImage(Width, Height);
        return shared.isNull() ? nullptr : std::make_unique<TSharedBitmap>(std::move(shared));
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
        if (!X11::PutSharedImage(window, Image, Sources, At))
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
            X11::WatchExpose(window, [top = QPointer<QWidget>(top)](const QRect& Rect) {
                if (!top)
                    return;
                QList<QWidget*> widgets = top->findChildren<QWidget*>();
                widgets.append(top);
                for (QWidget* w : widgets)
                    if (w->property(kPresents).toBool())
                        w->update(QRect(w->mapFrom(top, Rect.topLeft()), Rect.size()));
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
};

}   // namespace

void PaintIntoXWindow(TQtControlWindow& Window, std::uint32_t W, const QRegion& Region)
{
    // The colour where no image covers it, then the images.
    for (const QRect& r : Window.Uncovered(Region))
        X11::FillRect(W, r, ColorToPixel(Window.Control().Color()));
    TX11Canvas canvas(W, Region);
    Events::Paint(Window.Control(), canvas);
}

std::unique_ptr<TDisplaySystem> CreateX11System()
{
    return std::make_unique<TX11System>();
}
