// The system calls that reach windows, on Qt and X11.
#include "MessageEvent.h"
#include "X11.h"
#include "platform/WinApi.h"

#include <QApplication>
#include <QWidget>

#include <map>

namespace {

// Disabled windows of other programs and the input-only window over each.
std::map<HWND, X11::Window> g_disabled;

QWidget* OurWindow(HWND hWnd)
{
    return hWnd ? QWidget::find(static_cast<WId>(hWnd)) : nullptr;
}

// Our visible top-level windows, the application's hidden one apart.
std::vector<QWidget*> ShownWindows()
{
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->testAttribute(Qt::WA_DontShowOnScreen) && w->internalWinId())
            shown.push_back(w);
    return shown;
}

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
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    QWidget* widget = OurWindow(hWnd);
    if (!widget)
        return 0;
    const bool wasVisible = widget->isVisible();
    widget->setVisible(nCmdShow != SW_HIDE);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd)
{
    const QWidget* widget = OurWindow(hWnd);
    return widget && widget->isVisible();
}

BOOL IsWindow(HWND hWnd)
{
    return OurWindow(hWnd) || X11::WindowExists(static_cast<X11::Window>(hWnd));
}

BOOL GetWindowRect(HWND hWnd, TRect* lpRect)
{
    if (!lpRect || !hWnd)
        return 0;
    if (const QWidget* widget = OurWindow(hWnd); widget && !X11::Available()) {
        const QRect r = widget->frameGeometry();
        *lpRect = Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        return 1;
    }
    return X11::GetWindowRect(static_cast<X11::Window>(hWnd), *lpRect);
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    QWidget* widget = OurWindow(hWnd);
    if (!widget)
        return 0;
    TMessageEvent event(TMessage{Msg, wParam, lParam, 0});
    QApplication::sendEvent(widget, &event);
    return event.Message.Result;
}

HWND GetForegroundWindow()
{
    return X11::ActiveWindow();
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    if (!hWnd)
        return 0;
    if (QWidget* widget = OurWindow(hWnd)) {
        const bool wasDisabled = !widget->isEnabled();
        widget->setEnabled(bEnable != 0);
        return wasDisabled;
    }
    const auto window = static_cast<X11::Window>(hWnd);
    const bool wasDisabled = g_disabled.contains(hWnd);
    if (!bEnable && !wasDisabled && X11::WindowExists(window)) {
        g_disabled[hWnd] = X11::CoverWithInputShield(window);
        X11::WatchFocus(window, ActivateOurWindow);
        for (QWidget* w : ShownWindows())
            X11::SetTransientFor(static_cast<X11::Window>(w->winId()), window);
    } else if (bEnable && wasDisabled) {
        X11::RemoveInputShield(g_disabled[hWnd]);
        X11::UnwatchFocus(window);
        g_disabled.erase(hWnd);
        for (QWidget* w : ShownWindows())
            X11::SetTransientFor(static_cast<X11::Window>(w->winId()), 0);
    }
    return wasDisabled;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    if (!hWnd || !IsWindow(hWnd))
        return 0;
    X11::Activate(static_cast<X11::Window>(hWnd));
    return 1;
}

std::vector<HWND> DisabledForeignWindows()
{
    std::vector<HWND> windows;
    for (const auto& [window, shield] : g_disabled)
        windows.push_back(window);
    return windows;
}
