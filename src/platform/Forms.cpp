// Forms: their window, placement, embedding in another program's window, and keys.
#include "Forms.h"

#include "Buttons.h"
#include "qt/MessageEvent.h"
#include "qt/QtString.h"
#include "qt/VirtualKeys.h"
#include "qt/X11.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // The form is never a tab stop; with no focused control its keys come to it all the same.
    setFocusPolicy(Qt::NoFocus);
    UpdateWindowFlags();
    WindowProc = [this](TMessage& Message) { WndProc(Message); };
}

TForm::~TForm()
{
    // The controls leave this form while it is still whole.
    DestroyComponents();
}

void TForm::SetCaption(const UnicodeString& Value)
{
    setWindowTitle(ToQString(Value));
}

UnicodeString TForm::Caption() const
{
    return FromQString(windowTitle());
}

void TForm::SetBorderStyle(TFormBorderStyle Value)
{
    FBorderStyle = Value;
    UpdateWindowFlags();
}

void TForm::SetFormStyle(TFormStyle Value)
{
    FFormStyle = Value;
    UpdateWindowFlags();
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
    setWindowFlags(flags);
}

void TForm::SetParentWindow(HWND Value)
{
    FParentWindow = Value;
    CreateHandle();
}

void TForm::CreateHandle()
{
    if (!FParentWindow || (windowHandle() && windowHandle()->parent()))
        return;
    const auto host = static_cast<X11::Window>(FParentWindow);
    // A wrong id is an error here rather than an X error later.
    if (!X11::WindowExists(host))
        throw EOSError(Format("Cannot create a window inside window %s: there is no such window",
                              {FromQString(QStringLiteral("0x%1").arg(host, 0, 16))}));
    UpdateWindowFlags();
    winId();
    QWindow* foreign = QWindow::fromWinId(static_cast<WId>(host));
    // Freed with the application, after the forms: freeing it frees its child windows.
    static_cast<QObject*>(foreign)->setParent(qApp);
    windowHandle()->setParent(foreign);
    move(0, 0);
    // The form keeps the host's whole rectangle when the host changes size.
    X11::WatchResize(host, [form = QPointer<TForm>(this), host] {
        TRect r;
        if (form && X11::GetWindowRect(host, r))
            form->SetClientSize(r.Right - r.Left, r.Bottom - r.Top);
    });
    // The host going away ends the form through the normal close path.
    X11::WatchDestroy(host, [form = QPointer<TForm>(this)] {
        if (!form)
            return;
        form->FParentWindowGone = true;
        QApplication::postEvent(form, new TMessageEvent(TMessage{WM_CLOSE, 0, 0, 0}));
    });
}

void TForm::SetTabOrder(std::initializer_list<QWidget*> Controls)
{
    FTabOrder.assign(Controls);
    for (std::size_t i = 1; i < FTabOrder.size(); ++i)
        QWidget::setTabOrder(FTabOrder[i - 1], FTabOrder[i]);
}

void TForm::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CLOSE: Close(); break;
    case WM_SYSCOMMAND:
        if ((Message.WParam & 0xFFF0) == SC_CLOSE)
            Close();
        break;
    default: break;
    }
}

LRESULT TForm::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage message{Msg, WParam, LParam, 0};
    DispatchEvent(WindowProc, message);
    return message.Result;
}

void TForm::Show()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    if (Application && Application->MainForm() == this)
        Application->ShowHandleWindow();
    DispatchEvent(OnShow, this);
    if (FParentWindow) {
        // A view in another program's window: shown in place, never activated.
        if (!FParentWindowGone) {
            move(0, 0);
            QWidget::show();
        }
        return;
    }
    PlaceOnShow();
    QWidget::show();
    for (HWND owner : DisabledForeignWindows())
        X11::SetTransientFor(static_cast<X11::Window>(winId()), static_cast<X11::Window>(owner));
    raise();
    activateWindow();
}

void TForm::PlaceOnShow()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (FWindowState == wsMaximized) {
        // A borderless maximized window covers the whole primary screen, panels
        // included. It is sized here too, as without a window manager nobody else
        // would, also when the screen changes its size.
        if (!FScreenWatch)
            FScreenWatch = QObject::connect(screen, &QScreen::geometryChanged, this, [this] {
                if (isVisible() && FWindowState == wsMaximized)
                    PlaceOnShow();
            });
        const bool borderless = FBorderStyle == bsNone;
        const QRect area = borderless ? screen->geometry() : screen->availableGeometry();
        move(area.topLeft());
        SetClientSize(area.width(), area.height());
        setWindowState(borderless ? Qt::WindowFullScreen : Qt::WindowMaximized);
    } else if (FPosition == poDefault && FBorderStyle == bsNone) {
        // Where the system puts a borderless window of its own choosing.
        move(screen->geometry().topLeft());
    } else if (FPosition == poScreenCenter) {
        CenterFrame();
    }
}

void TForm::CenterFrame()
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
        hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::DoCreate()
{
    FLoading = false;
    FNotifiedSize = size();
    DispatchEvent(OnCreate, this);
}

void TForm::DoDestroy()
{
    if (!std::exchange(FDestroyed, true))
        DispatchEvent(OnDestroy, this);
}

void TForm::SetClientSize(int Width, int Height)
{
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    // A dialog frame is not resizable: equal minimum and maximum size.
    if (FBorderStyle == bsDialog)
        setFixedSize(Width, Height);
    else
        resize(Width, Height);
    // A hidden widget hears of its new size only when shown; tell the handler now.
    ClientResized();
}

void TForm::ClientResized()
{
    // A hidden form hears of no resize event, so it aligns its controls itself.
    AlignControls();
    if (FLoading || FDestroyed || size() == FNotifiedSize)
        return;
    FNotifiedSize = size();
    DispatchEvent(OnResize, this);
}

bool TForm::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (DialogKey(key))
            return true;
        const bool ctrlOrAlt = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Tab and Shift+Tab belong to the dialog-key handling: they move the focus.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !ctrlOrAlt) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        Word vk = VirtualKey(key->key());
        DispatchEvent(OnKeyDown, this, vk, ShiftState(key->modifiers()));
        return true;
    }
    case QEvent::Move:
        if (FPosition == poScreenCenter && isVisible() && FWindowState != wsMaximized
            && frameGeometry().size() != FCenteredFrame)
            CenterFrame();
        return TWinControl::event(Event);
    case QEvent::Resize:
        // ClientResized aligns the controls, as for a hidden form.
        QWidget::event(Event);
        ClientResized();
        return true;
    case QEvent::WindowActivate:
        // Activated with nothing focused, the first control in the tab order takes the focus.
        if (!focusWidget() || focusWidget() == this) {
            if (!FTabOrder.empty() && FTabOrder.front()->isEnabled())
                FTabOrder.front()->setFocus(Qt::ActiveWindowFocusReason);
            else
                focusNextPrevChild(true);
        }
        return TWinControl::event(Event);
    case QEvent::Show: UpdateCursor(mapFromGlobal(QCursor::pos())); return TWinControl::event(Event);
    case QEvent::Close:
        // Closing by the window manager is a close message.
        static_cast<QCloseEvent*>(Event)->ignore();
        Perform(WM_CLOSE, 0, 0);
        return true;
    default:
        if (Event->type() == TMessageEvent::EventType()) {
            TMessage& message = static_cast<TMessageEvent*>(Event)->Message;
            message.Result = Perform(message.Msg, message.WParam, message.LParam);
            return true;
        }
        return TWinControl::event(Event);
    }
}

bool TForm::DialogKey(QKeyEvent* Key)
{
    // Enter clicks the focused button or else the default one, Escape the cancel
    // button; both only without Shift, Ctrl or Alt.
    if (Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
    if (!enter && Key->key() != Qt::Key_Escape)
        return false;
    TBitBtn* target = enter ? dynamic_cast<TBitBtn*>(focusWidget()) : nullptr;
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (target)
            break;
        auto* bitBtn = dynamic_cast<TBitBtn*>(button);
        if (bitBtn && bitBtn->isEnabled() && (enter ? bitBtn->Default() : bitBtn->Cancel()))
            target = bitBtn;
    }
    if (!target)
        return false;
    target->click();
    return true;
}
