// The backend's windows by handle, on Qt and X11.
#include "QtSystem.h"
#include "MessageEvent.h"
#include "QtControls.h"
#include "QtGraphics.h"
#include "platform/Backend.h"
#include "platform/x11/X11.h"

#include <QApplication>
#include <QWidget>

#include <map>
#include <utility>

namespace {

// Disabled windows of other programs and the input-only window over each.
std::map<TWindowHandle, X11::Window> g_disabled;

// Finds the widget for a handle, or null for another program's window. The application's record
// and the form views come first because Qt's own lookup does not know their handles.
QWidget* OurWindow(TWindowHandle Window)
{
    if (QWidget* application = ApplicationWidget(Window))
        return application;
    if (QWidget* form = TFormView::FormOf(Window))
        return form;
    return Window ? QWidget::find(static_cast<WId>(Window)) : nullptr;
}

// Our visible top-level windows, the application's hidden one apart.
std::vector<QWidget*> ShownWindows()
{
    std::vector<QWidget*> shown;
    // Widgets without a native window are left out, so the winId() calls on the result do not
    // create one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->testAttribute(Qt::WA_DontShowOnScreen) && w->internalWinId())
            shown.push_back(w);
    return shown;
}

// Runs when a disabled window of another program gets the focus, and hands it on to the active
// modal dialog, or else to the first of our shown windows.
void ActivateOurWindow()
{
    QWidget* target = QApplication::activeModalWidget();
    if (!target) {
        const auto shown = ShownWindows();
        if (shown.empty())
            return;
        target = shown.front();
    }
    X11::Activate(static_cast<X11::Window>(target->winId()));
}

}   // namespace

QEvent::Type TMessageEvent::EventType()
{
    // registerEventType gives a new number at each call; the static keeps the first one, so that
    // sender and receiver compare the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool TQtSystem::ShowWindow(TWindowHandle Window, bool Show)
{
    // The application's window is never mapped, so showing it just swaps the recorded flag and
    // returns the old one.
    if (ApplicationWidget(Window))
        return std::exchange(ApplicationWindowShown(), Show);
    QWidget* widget = OurWindow(Window);
    if (!widget)
        return false;
    // A form with a view keeps its widget hidden, so the view's state is the one to read and
    // change.
    if (TFormView* view = TFormView::Of(widget)) {
        const bool wasVisible = view->Shown();
        view->Show(Show);
        return wasVisible;
    }
    const bool wasVisible = widget->isVisible();
    widget->setVisible(Show);
    return wasVisible;
}

bool TQtSystem::IsWindowVisible(TWindowHandle Window)
{
    if (ApplicationWidget(Window))
        return ApplicationWindowShown();
    const QWidget* widget = OurWindow(Window);
    if (const TFormView* view = TFormView::Of(widget))
        return view->Shown();
    return widget && widget->isVisible();
}

bool TQtSystem::IsWindow(TWindowHandle Window)
{
    // Windows of other programs count too, as long as the X server knows them.
    return OurWindow(Window) || X11::WindowExists(static_cast<X11::Window>(Window));
}

bool TQtSystem::GetWindowRect(TWindowHandle Window, TRect& Rect)
{
    // As the X server has it, frame included, where there is one.
    if (X11::GetWindowRect(static_cast<X11::Window>(Window), Rect))
        return true;
    const QWidget* widget = OurWindow(Window);
    if (widget)
        Rect = FromQRect(widget->frameGeometry());
    return widget != nullptr;
}

LRESULT TQtSystem::SendMessage(TWindowHandle Window, const TMessage& Message)
{
    QWidget* widget = OurWindow(Window);
    if (!widget)
        return 0;
    // The event holds its own copy of the message. sendEvent returns after the handler has run, so
    // the result is read from that copy, not from the caller's message.
    TMessageEvent event(Message);
    QApplication::sendEvent(widget, &event);
    return event.Message.Result;
}

TWindowHandle TQtSystem::ForegroundWindow()
{
    return static_cast<TWindowHandle>(X11::ActiveWindow());
}

bool TQtSystem::EnableWindow(TWindowHandle Window, bool Enable)
{
    // Qt can disable our own windows itself; the input shield below is for windows of other
    // programs.
    if (QWidget* widget = OurWindow(Window)) {
        const bool wasDisabled = !widget->isEnabled();
        widget->setEnabled(Enable);
        return wasDisabled;
    }
    const auto window = static_cast<X11::Window>(Window);
    const bool wasDisabled = g_disabled.contains(Window);
    // Disabling twice adds no second shield, so one enabling call undoes it. A window that no
    // longer exists is not recorded.
    if (!Enable && !wasDisabled && X11::WindowExists(window)) {
        g_disabled[Window] = X11::CoverWithInputShield(window);
        X11::WatchFocus(window, ActivateOurWindow);
        // This reaches the windows shown now; those shown later learn of it from
        // DisabledForeignWindows.
        for (QWidget* w : ShownWindows())
            X11::SetTransientFor(static_cast<X11::Window>(w->winId()), window);
    } else if (Enable && wasDisabled) {
        // The shield must be removed before the entry is erased, since the map holds its only
        // record here.
        X11::RemoveInputShield(g_disabled[Window]);
        X11::UnwatchFocus(window);
        g_disabled.erase(Window);
        for (QWidget* w : ShownWindows())
            X11::SetTransientFor(static_cast<X11::Window>(w->winId()), 0);
    }
    return wasDisabled;
}

bool TQtSystem::SetForegroundWindow(TWindowHandle Window)
{
    if (!Backend::Current().IsWindow(Window))
        return false;
    X11::Activate(static_cast<X11::Window>(Window));
    return true;
}

// No flag of the desktop's tells that a saver runs here (Capabilities says
// so): these are never called.
bool TQtSystem::ScreenSaverRunning()
{
    return false;
}

void TQtSystem::SetScreenSaverRunning(bool) {}

std::vector<TWindowHandle> DisabledForeignWindows()
{
    // A copy, so the caller may enable windows, which erases entries from the map, while going
    // through it.
    std::vector<TWindowHandle> windows;
    for (const auto& [window, shield] : g_disabled)
        windows.push_back(window);
    return windows;
}
