// Forms on Qt widgets: their window, its placement and state, embedding in
// another program's window, activation and keys.
#include "QtSystem.h"
#include "MessageEvent.h"
#include "QtControls.h"
#include "QtGraphics.h"
#include "QtString.h"
#include "VirtualKeys.h"
#include "DisplaySystem.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/x11/X11.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// A form's window. Every event handler of the form runs through event().
class TFormWindow : public TQtControlWindow {
public:
    explicit TFormWindow(TWinControl& Control) : TQtControlWindow(Control) {}

    TForm& Form() const { return static_cast<TForm&>(Control()); }
    // The form is being destroyed: its events are no longer its own.
    bool Detached = false;
    // The frame size the form was last placed with: a window manager tells it
    // only once the window is mapped, and then the form is placed again.
    QSize PlacedFrame;
    QMetaObject::Connection ScreenWatch;
    // The resolution of the screen the window is on, followed.
    QMetaObject::Connection MovedWatch;
    QMetaObject::Connection ResolutionWatch;
    void WatchResolution();
    // What can be seen of the window: its exposure as Qt tells it (mapped or
    // not; on Wayland, whether the compositor still asks for frames) and, on
    // X11, whether other windows wholly cover it.
    bool WatchingSight = false;
    void WatchSight();
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Painted straight into its X window, without Qt's backing store: a
    // screen-sized second copy of the picture that the picture never needs.
    bool OnScreen = false;

    QPaintEngine* paintEngine() const override { return OnScreen ? nullptr : QWidget::paintEngine(); }
    // Inside another program's X window: the window that shows the form there.
    std::unique_ptr<TFormView> View;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    // Where Qt moves the focus by itself, it follows the form's own order.
    bool focusNextPrevChild(bool Next) override
    {
        if (Detached)
            return QWidget::focusNextPrevChild(Next);
        Events::FocusNext(Form(), Next);
        return true;
    }
};

// A form that shows only pictures is painted straight into its window, where
// the display reads our pictures, if the display can and no widget of Qt's is
// in the window.
bool OnScreenCapable(TForm& Form, const QWidget& Window)
{
    if (Window.devicePixelRatio() != 1.0 || !DisplaySystem().PaintsWindows())
        return false;
    for (const QObject* child : Window.children())
        if (child->isWidgetType())
            return false;
    return Form.ShowsOnlyPictures(DisplaySystem().OnePicturePerWindow());
}

TFormWindow& WindowOf(const TForm& Form)
{
    return *static_cast<TFormWindow*>(QtWidget(&Form));
}

bool Embedded(const TFormWindow& Window)
{
    return Window.View || (Window.windowHandle() && Window.windowHandle()->parent());
}

std::map<std::uint32_t, QWidget*>& Views()
{
    static std::map<std::uint32_t, QWidget*> views;
    return views;
}

}   // namespace

QWidget* CreateFormWindow(TWinControl& Control)
{
    return new TFormWindow(Control);
}

namespace {

// Gives every key to the form of the window it is pressed in before the
// focused widget sees it, as the form decides what its keys do.
class TFormKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Receiver, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress || !Receiver->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(Receiver);
        QWidget* top = widget->window();
        // Once, at its first receiver: a key the focused widget leaves goes on
        // to its parents, and past this filter again.
        if (widget != top->focusWidget() && (widget != top || top->focusWidget()))
            return false;
        auto* window = dynamic_cast<TFormWindow*>(top);
        if (!window || window->Detached)
            return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        TShiftState shift = ShiftState(key->modifiers());
        if (key->key() == Qt::Key_Backtab)
            shift |= ssShift;
        return Events::KeyDown(window->Form(), VirtualKey(key->key()), shift);
    }
};

}   // namespace

void InstallFormKeys(QApplication& App)
{
    App.installEventFilter(new TFormKeys(&App));
}

Backend::TCapabilities TQtSystem::Capabilities()
{
    // Only an X server shows other programs' windows to a program.
    const bool foreign = DisplaySystem().ForeignParents();
    return {.ForeignParent = foreign, .ForeignWindows = foreign, .SaverFlag = false};
}

Backend::TMonitor TQtSystem::PrimaryMonitor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return {FromQRect(screen->geometry()), FromQRect(screen->availableGeometry())};
}

std::vector<TRect> TQtSystem::MonitorRects()
{
    std::vector<TRect> rects;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        rects.insert(screen == primary ? rects.begin() : rects.end(), FromQRect(screen->geometry()));
    }
    return rects;
}

void TQtWindowHandle::CreateFormWindow()
{
    TForm& Form = static_cast<TForm&>(FControl);
    // A top-level form's window is Qt's to make when it is shown.
    TFormWindow& window = WindowOf(Form);
    if (!Form.ParentWindow() || Embedded(window))
        return;
    const auto host = static_cast<X11::Window>(Form.ParentWindow());
    if (OnScreenCapable(Form, window))
        if (const X11::Window view = X11::CreateView(host, TRect{0, 0, window.width(), window.height()})) {
            window.View = std::make_unique<TFormView>(window, view);
            window.OnScreen = true;
        }
    if (!window.View) {
        // Transparent for input before the native window is made.
        UpdateFormStyle();
        window.winId();
        QWindow* foreign = QWindow::fromWinId(static_cast<WId>(host));
        // Freed with the application, after the forms: freeing it frees its child windows.
        static_cast<QObject*>(foreign)->setParent(qApp);
        window.windowHandle()->setParent(foreign);
    }
    window.move(0, 0);
    X11::WatchResize(host, [widget = QPointer<QWidget>(&window)] {
        if (auto* form = static_cast<TForm*>(ControlOf(widget)))
            Events::HostResized(*form);
    });
    // The host going away ends the form through the normal close path, once
    // X11's report of it is done with.
    X11::WatchDestroy(host, [widget = QPointer<QWidget>(&window)] {
        QMetaObject::invokeMethod(
            widget,
            [widget] {
                if (auto* form = static_cast<TForm*>(ControlOf(widget)))
                    Events::HostGone(*form);
            },
            Qt::QueuedConnection);
    });
}

TWindowHandle TQtWindowHandle::FormHandle()
{
    TForm& Form = static_cast<TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    return window.View ? window.View->Window() : static_cast<TWindowHandle>(window.winId());
}

void TQtWindowHandle::UpdateFormStyle()
{
    TForm& Form = static_cast<TForm&>(FControl);
    Qt::WindowFlags flags = Qt::Window;
    if (Form.BorderStyle() == bsNone)
        flags |= Qt::FramelessWindowHint;
    else if (Form.BorderStyle() == bsDialog)
        // A caption with a close button only; the client size fixes the size.
        flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint;
    if (Form.FormStyle() == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (Form.ParentWindow())
        flags |= Qt::WindowTransparentForInput;
    WindowOf(Form).setWindowFlags(flags);
}

void TQtWindowHandle::SetFormCaption(const UnicodeString& Caption)
{
    TForm& Form = static_cast<TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    window.setWindowTitle(ToQString(Caption));
    if (window.View)
        X11::SetTitle(window.View->Window(), window.windowTitle().toStdString());
}

UnicodeString TQtWindowHandle::FormCaption()
{
    const TForm& Form = static_cast<const TForm&>(FControl);
    return FromQString(WindowOf(Form).windowTitle());
}

TRect TQtWindowHandle::FormFrame()
{
    const TForm& Form = static_cast<const TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    const QRect r = window.frameGeometry();
    window.PlacedFrame = r.size();
    return FromQRect(r);
}

void TQtWindowHandle::MoveForm(int X, int Y)
{
    TForm& Form = static_cast<TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    window.move(X, Y);
    if (window.View)
        window.View->Place(window.geometry());
}

void TQtWindowHandle::SetFormClientSize(int Width, int Height)
{
    TForm& Form = static_cast<TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    // A dialog frame is not resizable: equal minimum and maximum size.
    if (Form.BorderStyle() == bsDialog)
        window.setFixedSize(Width, Height);
    else
        window.resize(Width, Height);
    if (window.View)
        window.View->Place(window.geometry());
}

namespace {

void WatchPrimaryScreen(TFormWindow& Window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && !Window.ScreenWatch)
        Window.ScreenWatch = QObject::connect(screen, &QScreen::geometryChanged, &Window, [&Window] {
            if (!Window.Detached)
                Events::ScreenChanged(Window.Form());
        });
}

}   // namespace

void TQtWindowHandle::SetFormFullScreen()
{
    TForm& Form = static_cast<TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    WatchPrimaryScreen(window);
    window.setWindowState(Qt::WindowFullScreen);
}

void TQtWindowHandle::MaximizeForm()
{
    TForm& Form = static_cast<TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    WatchPrimaryScreen(window);
    window.setWindowState(Qt::WindowMaximized);
}

void TQtWindowHandle::ShowForm(bool Activate)
{
    TForm& Form = static_cast<TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    if (window.View) {
        window.View->Show(true);
        return;
    }
    if (!window.OnScreen && OnScreenCapable(Form, window)) {
        window.OnScreen = true;
        window.setAttribute(Qt::WA_PaintOnScreen);
        window.setAttribute(Qt::WA_NoSystemBackground);
    }
    DisplaySystem().BeforeShowing(window, Form.BorderStyle() != bsNone);
    window.show();
    if (DisplaySystem().EntersWithoutMotion())
        window.windowHandle()->installEventFilter(&window);
    if (!Activate)
        return;
    for (TWindowHandle owner : DisabledForeignWindows())
        X11::SetTransientFor(static_cast<X11::Window>(window.winId()), static_cast<X11::Window>(owner));
    window.raise();
    window.activateWindow();
}

void TQtWindowHandle::HideForm()
{
    TForm& Form = static_cast<TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    if (window.View)
        window.View->Show(false);
    else
        window.hide();
}

void TQtWindowHandle::ActivateForm()
{
    TForm& Form = static_cast<TForm&>(FControl);
    TFormWindow& window = WindowOf(Form);
    if (window.View)
        return;
    window.raise();
    window.activateWindow();
}

void TQtWindowHandle::ReleaseForm()
{
    TForm& Form = static_cast<TForm&>(FControl);
    WindowOf(Form).Detached = true;
}

void TFormWindow::paintEvent(QPaintEvent* Event)
{
    if (!OnScreen) {
        TQtControlWindow::paintEvent(Event);
        return;
    }
    DisplaySystem().PaintWindow(*this, Event->region());
}

TFormView::TFormView(QWidget& Form, std::uint32_t Window) : FForm(Form), FWindow(Window)
{
    Views()[Window] = &Form;
    X11::SetTitle(Window, Form.windowTitle().toStdString());
    X11::WatchExpose(Window, [this](const TRect& Rect) { Invalidate(ToQRect(Rect)); });
    X11::WatchSight(Window, [this] {
        if (auto& window = static_cast<TFormWindow&>(FForm); !window.Detached)
            Events::SightChanged(window.Form());
    });
}

TFormView::~TFormView()
{
    Views().erase(FWindow);
    X11::DestroyView(FWindow);
}

void TFormView::Show(bool Show)
{
    if (std::exchange(FShown, Show) == Show)
        return;
    X11::ShowView(FWindow, Show);
    if (auto& window = static_cast<TFormWindow&>(FForm); !window.Detached)
        Events::SightChanged(window.Form());
}

void TFormView::Place(const QRect& Rect)
{
    X11::PlaceView(FWindow, FromQRect(Rect));
}

void TFormView::Invalidate(const QRect& Rect)
{
    const bool queued = !FPending.isEmpty();
    FPending += Rect.intersected(FForm.rect());
    if (queued || FPending.isEmpty())
        return;
    QMetaObject::invokeMethod(
        &FForm,
        [form = QPointer<QWidget>(&FForm)] {
            if (TFormView* view = Of(form))
                view->Paint();
        },
        Qt::QueuedConnection);
}

void TFormView::Paint()
{
    const QRegion region = std::exchange(FPending, QRegion());
    // A view shown again is exposed whole.
    if (FShown && !static_cast<TFormWindow&>(FForm).Detached)
        PaintIntoXWindow(static_cast<TFormWindow&>(FForm), FWindow, region);
}

TFormView* TFormView::Of(const QWidget* Widget)
{
    const auto* window = dynamic_cast<const TFormWindow*>(Widget);
    return window ? window->View.get() : nullptr;
}

QWidget* TFormView::FormOf(TWindowHandle Window)
{
    const auto it = Views().find(static_cast<std::uint32_t>(Window));
    return it != Views().end() ? it->second : nullptr;
}

void TFormWindow::WatchResolution()
{
    QWindow* window = windowHandle();
    if (!window || MovedWatch)
        return;
    // The form was laid out for the screen's resolution as it was made; from
    // now on it follows the screen it is on: moved to another, or the same one changed.
    const auto follow = [this](QScreen* Screen, bool Moved) {
        QObject::disconnect(ResolutionWatch);
        if (!Screen || Detached)
            return;
        const auto changed = [this, Screen] {
            if (!Detached)
                Events::ResolutionChanged(Form(), qRound(Screen->logicalDotsPerInchY()));
        };
        ResolutionWatch = QObject::connect(Screen, &QScreen::logicalDotsPerInchChanged, this, changed);
        if (Moved)
            changed();
    };
    MovedWatch =
        QObject::connect(window, &QWindow::screenChanged, this, [follow](QScreen* Screen) { follow(Screen, true); });
    follow(window->screen(), false);
}

void TFormWindow::WatchSight()
{
    QWindow* window = windowHandle();
    if (!window || std::exchange(WatchingSight, true))
        return;
    window->installEventFilter(this);
    const auto changed = [self = QPointer<TFormWindow>(this)] {
        if (self && !self->Detached)
            Events::SightChanged(self->Form());
    };
    DisplaySystem().WatchSight(*this, changed);
}

bool TFormWindow::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != windowHandle() || Detached)
        return false;
    if (Event->type() == QEvent::Expose)
        Events::SightChanged(Form());
    if (Event->type() == QEvent::Enter && DisplaySystem().EntersWithoutMotion()) {
        // After Qt's own handling of the entering.
        const QPoint local = static_cast<QEnterEvent*>(Event)->position().toPoint();
        QMetaObject::invokeMethod(
            this,
            [this, local] {
                if (Detached)
                    return;
                QWidget* target = childAt(local);
                if (!target || !ControlOf(target))
                    target = this;
                const QPoint at = target->mapFrom(this, local);
                if (auto* window = dynamic_cast<TQtControlWindow*>(target))
                    window->UpdateCursor(at);
                Events::PointerAppeared(
                    *ControlOf(target),
                    ShiftState(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons()), at.x(), at.y());
                // Qt gives the compositor a window's pointer shape only when it
                // changes, and not at all when it was set before the window was
                // made: it is given again at each entering.
                if (QWindow* window = windowHandle()) {
                    const QCursor shape = target->cursor();
                    window->unsetCursor();
                    window->setCursor(shape);
                }
            },
            Qt::QueuedConnection);
    }
    return false;
}

bool TQtWindowHandle::FormSeen()
{
    const TForm& Form = static_cast<const TForm&>(FControl);
    const TFormWindow& window = WindowOf(Form);
    if (const TFormView* view = window.View.get())
        return view->Shown() && X11::Visible(view->Window()) && X11::DisplayOn();
    if (!window.isVisible() || window.isMinimized())
        return false;
    if (const QWindow* handle = window.windowHandle(); handle && !handle->isExposed())
        return false;
    return DisplaySystem().Seen(window);
}

bool TFormWindow::event(QEvent* Event)
{
    if (Detached)
        return QWidget::event(Event);
    TForm& form = Form();
    switch (Event->type()) {
    case QEvent::Move:
        // The window manager has told the frame's size.
        if (isVisible() && frameGeometry().size() != PlacedFrame)
            Events::FrameKnown(form);
        return TQtControlWindow::event(Event);
    case QEvent::Resize:
        // ClientResized aligns the controls, as for a hidden form.
        QWidget::event(Event);
        Events::Resized(form);
        return true;
    case QEvent::WindowActivate: Events::Activated(form); return TQtControlWindow::event(Event);
    case QEvent::WindowDeactivate: Events::Deactivated(form); return TQtControlWindow::event(Event);
    case QEvent::Show:
        UpdateCursor(mapFromGlobal(QCursor::pos()));
        WatchResolution();
        WatchSight();
        return TQtControlWindow::event(Event);
    case QEvent::Hide:
    case QEvent::WindowStateChange: Events::SightChanged(form); return TQtControlWindow::event(Event);
    case QEvent::Close:
        // Closing by the window manager is a close message.
        static_cast<QCloseEvent*>(Event)->ignore();
        Events::CloseRequested(form);
        return true;
    default:
        if (Event->type() == TMessageEvent::EventType()) {
            Events::Message(form, static_cast<TMessageEvent*>(Event)->Message);
            return true;
        }
        return TQtControlWindow::event(Event);
    }
}
