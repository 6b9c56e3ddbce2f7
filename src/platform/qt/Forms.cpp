// Forms on Qt widgets: their window, placement, embedding in another
// program's window, activation and keys.
#include "MessageEvent.h"
#include "QtControls.h"
#include "QtString.h"
#include "VirtualKeys.h"
#include "X11.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

// A form's window. Every event handler of the form runs through event().
class TFormWindow : public TQtControlWindow {
public:
    explicit TFormWindow(TWinControl& Control) : TQtControlWindow(Control) {}

    TForm& Form() const { return static_cast<TForm&>(Control()); }
    void UpdateWindowFlags();
    void PlaceOnShow();
    void CenterFrame();
    // The form is being destroyed: its events are no longer its own.
    bool Detached = false;

protected:
    bool event(QEvent* Event) override;

private:
    QSize FCenteredFrame;   // the frame size the form was last centred with
    QMetaObject::Connection FScreenWatch;
};

QWidget* CreateFormWindow(TWinControl& Control)
{
    return new TFormWindow(Control);
}

namespace {

TFormWindow& WindowOf(const TForm& Form)
{
    return *static_cast<TFormWindow*>(QtWidget(&Form));
}

}   // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::Form)
{
    // The form is never a tab stop; with no focused control its keys come to it all the same.
    SetTabStop(false);
    UpdateWindowFlags();
    WindowProc = [this](TMessage& Message) { WndProc(Message); };
}

TForm::~TForm()
{
    WindowOf(*this).Detached = true;
    // The controls leave this form while it is still whole.
    DestroyComponents();
}

TWindowHandle TForm::Handle()
{
    return static_cast<TWindowHandle>(WindowOf(*this).winId());
}

void TForm::SetCaption(const UnicodeString& Value)
{
    WindowOf(*this).setWindowTitle(ToQString(Value));
}

UnicodeString TForm::Caption() const
{
    return FromQString(WindowOf(*this).windowTitle());
}

void TForm::SetTabOrder(std::initializer_list<TWinControl*> Controls)
{
    FTabOrder.assign(Controls);
    for (std::size_t i = 1; i < FTabOrder.size(); ++i)
        QWidget::setTabOrder(QtWidget(FTabOrder[i - 1]), QtWidget(FTabOrder[i]));
}

void TForm::UpdateWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    if (FBorderStyle == bsNone)
        flags |= Qt::FramelessWindowHint;
    else if (FBorderStyle == bsDialog)
        // A caption with a close button only; SetClientSize fixes the size.
        flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint;
    if (FFormStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (FParentWindow)
        flags |= Qt::WindowTransparentForInput;
    WindowOf(*this).setWindowFlags(flags);
}

void TForm::CreateHandle()
{
    TFormWindow& window = WindowOf(*this);
    if (!FParentWindow || (window.windowHandle() && window.windowHandle()->parent()))
        return;
    const auto host = static_cast<X11::Window>(FParentWindow);
    // A wrong id is an error here rather than an X error later.
    if (!X11::WindowExists(host))
        throw EOSError(Format("Cannot create a window inside window %s: there is no such window",
                              {FromQString(QStringLiteral("0x%1").arg(host, 0, 16))}));
    UpdateWindowFlags();
    window.winId();
    QWindow* foreign = QWindow::fromWinId(static_cast<WId>(host));
    // Freed with the application, after the forms: freeing it frees its child windows.
    static_cast<QObject*>(foreign)->setParent(qApp);
    window.windowHandle()->setParent(foreign);
    window.move(0, 0);
    // The form keeps the host's whole rectangle when the host changes size.
    X11::WatchResize(host, [widget = QPointer<QWidget>(&window), host] {
        TRect r;
        if (auto* form = static_cast<TForm*>(ControlOf(widget)); form && X11::GetWindowRect(host, r))
            form->SetClientSize(r.Right - r.Left, r.Bottom - r.Top);
    });
    // The host going away ends the form through the normal close path.
    X11::WatchDestroy(host, [widget = QPointer<QWidget>(&window)] {
        auto* form = static_cast<TForm*>(ControlOf(widget));
        if (!form)
            return;
        form->FParentWindowGone = true;
        QApplication::postEvent(widget, new TMessageEvent(TMessage{WM_CLOSE, 0, 0, 0}));
    });
}

void TForm::Show()
{
    TFormWindow& window = WindowOf(*this);
    if (window.isVisible()) {
        window.raise();
        window.activateWindow();
        return;
    }
    if (Application && Application->MainForm() == this)
        Application->ShowHandleWindow();
    DispatchEvent(OnShow, this);
    if (FParentWindow) {
        // A view in another program's window: shown in place, never activated.
        if (!FParentWindowGone) {
            window.move(0, 0);
            window.show();
        }
        return;
    }
    window.PlaceOnShow();
    window.show();
    for (TWindowHandle owner : DisabledForeignWindows())
        X11::SetTransientFor(static_cast<X11::Window>(window.winId()), static_cast<X11::Window>(owner));
    window.raise();
    window.activateWindow();
}

void TFormWindow::PlaceOnShow()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    TForm& form = Form();
    if (form.FWindowState == wsMaximized) {
        // A borderless maximized window covers the whole primary screen, panels
        // included. It is sized here too, as without a window manager nobody else
        // would, also when the screen changes its size.
        if (!FScreenWatch)
            FScreenWatch = QObject::connect(screen, &QScreen::geometryChanged, this, [this] {
                if (isVisible() && Form().FWindowState == wsMaximized)
                    PlaceOnShow();
            });
        const bool borderless = form.FBorderStyle == bsNone;
        const QRect area = borderless ? screen->geometry() : screen->availableGeometry();
        move(area.topLeft());
        form.SetClientSize(area.width(), area.height());
        setWindowState(borderless ? Qt::WindowFullScreen : Qt::WindowMaximized);
    } else if (form.FPosition == poDefault && form.FBorderStyle == bsNone) {
        // Where the system puts a borderless window of its own choosing.
        move(screen->geometry().topLeft());
    } else if (form.FPosition == poScreenCenter) {
        CenterFrame();
    }
}

void TFormWindow::CenterFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole frame is centred; a window manager tells its size only once the
    // window is mapped, so this runs again when it does (see event()).
    const QRect area = screen->geometry();
    FCenteredFrame = frameGeometry().size();
    move(area.left() + (area.width() - FCenteredFrame.width()) / 2,
         area.top() + (area.height() - FCenteredFrame.height()) / 2);
}

void TForm::Close()
{
    // A window destroyed with its host is gone already.
    if (!FParentWindowGone)
        WindowOf(*this).hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::SetClientSize(int Width, int Height)
{
    TFormWindow& window = WindowOf(*this);
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    // A dialog frame is not resizable: equal minimum and maximum size.
    if (FBorderStyle == bsDialog)
        window.setFixedSize(Width, Height);
    else
        window.resize(Width, Height);
    // A hidden widget hears of its new size only when shown; tell the handler now.
    ClientResized();
}

bool TFormWindow::event(QEvent* Event)
{
    if (Detached)
        return QWidget::event(Event);
    TForm& form = Form();
    switch (Event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(Event);
        const bool ctrlOrAlt = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Tab and Shift+Tab belong to the dialog keys: they move the focus.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !ctrlOrAlt) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        form.KeyPressed(VirtualKey(key->key()), ShiftState(key->modifiers()));
        return true;
    }
    case QEvent::Move:
        if (form.FPosition == poScreenCenter && isVisible() && form.FWindowState != wsMaximized
            && frameGeometry().size() != FCenteredFrame)
            CenterFrame();
        return TQtControlWindow::event(Event);
    case QEvent::Resize:
        // ClientResized aligns the controls, as for a hidden form.
        QWidget::event(Event);
        form.ClientResized();
        return true;
    case QEvent::WindowActivate:
        // Activated with nothing focused, the first control in the tab order takes the focus.
        if (!focusWidget() || focusWidget() == this) {
            QWidget* first = form.FTabOrder.empty() ? nullptr : QtWidget(form.FTabOrder.front());
            if (first && first->isEnabled())
                first->setFocus(Qt::ActiveWindowFocusReason);
            else
                focusNextPrevChild(true);
        }
        return TQtControlWindow::event(Event);
    case QEvent::Show: UpdateCursor(mapFromGlobal(QCursor::pos())); return TQtControlWindow::event(Event);
    case QEvent::Close:
        // Closing by the window manager is a close message.
        static_cast<QCloseEvent*>(Event)->ignore();
        form.Perform(WM_CLOSE, 0, 0);
        return true;
    default:
        if (Event->type() == TMessageEvent::EventType()) {
            TMessage& message = static_cast<TMessageEvent*>(Event)->Message;
            message.Result = form.Perform(message.Msg, message.WParam, message.LParam);
            return true;
        }
        return TQtControlWindow::event(Event);
    }
}
