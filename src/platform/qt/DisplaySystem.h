// What lies under Qt's windows: an X server (src/platform/x11), a Wayland
// compositor (src/platform/wayland), or neither (Qt's offscreen platform, where
// Qt's own painting is all there is). Chosen once, as the application starts,
// from the platform Qt started on; the rest of the Qt backend asks the one
// chosen and never which one it is.
#pragma once

#include "QtControls.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>
#include <span>

class TDisplaySystem {
public:
    virtual ~TDisplaySystem() = default;

    // The application object has made its connection; it is about to go.
    virtual void Started() {}
    virtual void Stopping() {}

    // The display, as its own variable names it (Backend.h's DisplayName).
    virtual QString Name() const { return {}; }
    // Whether a form can be shown inside another program's window.
    virtual bool ForeignParents() const { return false; }
    // Whether a window that Qt does not paint can show our pictures straight
    // from our memory; and whether it then shows one picture that fills it
    // (or its colour), not pictures and colour side by side.
    virtual bool PaintsWindows() const { return false; }
    virtual bool OnePicturePerWindow() const { return false; }
    // A picture's pixels in memory the display reads straight from, null
    // where it has none (Backend.h's CreateScreenPixels).
    virtual std::unique_ptr<TBitmapHandle> CreateScreenPixels(int /*Width*/, int /*Height*/) { return nullptr; }
    // Paints Region of such a window: the control's colour where no picture
    // covers it, then its pictures.
    virtual void PaintWindow(TQtControlWindow&, const QRegion&) {}
    // Puts the Sources parts of Image at At in Widget's top-level window (a
    // view's, where View is not null), outside a paint. False where it cannot.
    virtual bool Present(QWidget&, const TFormView*, const QImage&, std::span<const QRect>, const QPoint&)
    {
        return false;
    }

    // A top-level window about to be shown (framed or not), and just shown.
    virtual void BeforeShowing(QWidget&, bool /*Framed*/) {}
    virtual void Shown(QWidget&) {}
    // Whether anything of a shown, exposed top-level window can be seen
    // (not wholly covered, the display on, its frames still asked for), and
    // Changed called, from the event loop, whenever that may have changed.
    virtual bool Seen(const QWidget&) const { return true; }
    virtual void WatchSight(QWidget&, std::function<void()> /*Changed*/) {}
    // Whether the pointer entering a window is told without a motion there,
    // where other systems tell both.
    virtual bool EntersWithoutMotion() const { return false; }
};

// The one chosen as the application started (ChooseDisplaySystem).
TDisplaySystem& DisplaySystem();
void ChooseDisplaySystem();

// The ones there are; each made in its own unit.
std::unique_ptr<TDisplaySystem> CreateX11System();
std::unique_ptr<TDisplaySystem> CreateWaylandSystem();

// Paints Region of Window into X window W, which shows it (the window's own,
// or the view that stands in for it in another program's window).
void PaintIntoXWindow(TQtControlWindow& Window, std::uint32_t W, const QRegion& Region);
