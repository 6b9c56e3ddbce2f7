// Forms and the application object.
#include "Forms.h"

#include "Buttons.h"
#include "X11.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

TApplication* Application = nullptr;

namespace {

// The virtual-key code of a key: letters and digits as their upper-case
// character, the common named keys as their codes, anything else 0xFF.
Word VirtualKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<Word>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<Word>(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: case Qt::Key_Super_L: return 0x5B;
    case Qt::Key_Super_R: return 0x5C;
    case Qt::Key_Menu: return 0x5D;
    default: return 0xFF;
    }
}

// SIGTERM, SIGINT and SIGHUP reach the event loop through this pipe.
int g_signalPipe[2] = {-1, -1};
constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnCloseSignal(int signal)
{
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void HandleExceptionHook(std::exception_ptr error)
{
    if (Application)
        Application->HandleException(error);
}

} // namespace

UnicodeString ExceptionDisplayText(const UnicodeString& Message)
{
    if (!Message.isEmpty() && Message.back() > u'.')
        return Message + u'.';
    return Message;
}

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
        flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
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
                              {QStringLiteral("0x%1").arg(host, 0, 16)}));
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
    case WM_CLOSE:
        Close();
        break;
    case WM_SYSCOMMAND:
        if ((Message.WParam & 0xFFF0) == SC_CLOSE)
            Close();
        break;
    default:
        break;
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
        if (FPosition == poScreenCenter && isVisible() && FWindowState != wsMaximized &&
            frameGeometry().size() != FCenteredFrame)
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
    case QEvent::Show:
        UpdateCursor(mapFromGlobal(QCursor::pos()));
        return TWinControl::event(Event);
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

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr)
{
    if (ParamStr(0).isEmpty())
        InitCommandLine(argc, argv);
    FApp = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        SetScreenPixelsPerInch(qRound(screen->logicalDotsPerInchY()));
    Application = this;
    SetApplicationHandleException(HandleExceptionHook);
    InstallSignalHandlers();
}

TApplication::~TApplication()
{
    for (int signal : kCloseSignals)
        std::signal(signal, SIG_DFL);
    FSignalNotifier.reset();
    DestroyForms();
    FHandleWindow.reset();
    SetApplicationHandleException(nullptr);
    Application = nullptr;
}

void TApplication::InstallSignalHandlers()
{
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [this] { SignalReceived(); });
    FSignalNotifier.reset(notifier);
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kCloseSignals)
        sigaction(signal, &action, nullptr);
}

void TApplication::UseDevicePixels()
{
    // Read by Qt when the application object is made: no scale from the
    // desktop's resolution, the user's factors or the screens' own.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
}

void TApplication::SignalReceived()
{
    char bytes[16];
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // A report waiting for OK does not outlive the request, and none follows it.
    FStopRequested = true;
    if (FReport)
        FReport->reject();
    // A request to stop, as a host sends it: the main form gets a close message.
    if (FMainForm)
        QApplication::postEvent(FMainForm, new TMessageEvent(TMessage{WM_CLOSE, 0, 0, 0}));
    else
        Terminate();
}

void TApplication::SetIcon(const QImage& Value)
{
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(Value)));
}

void TApplication::SetTitle(const UnicodeString& Value)
{
    FTitle = Value;
    if (FHandleWindow)
        FHandleWindow->setWindowTitle(Value);
}

HWND TApplication::Handle()
{
    if (!FHandleWindow) {
        // It only carries the title; on this desktop a window's own entry takes
        // the place of the taskbar button, so it is never mapped.
        FHandleWindow = std::make_unique<QWidget>();
        FHandleWindow->setAttribute(Qt::WA_DontShowOnScreen);
        FHandleWindow->setWindowTitle(FTitle);
    }
    return static_cast<HWND>(FHandleWindow->winId());
}

void TApplication::ShowHandleWindow()
{
    ShowWindow(Handle(), SW_SHOW);
}

void TApplication::AddForm(TForm* Form)
{
    FForms.push_back(Form);
    Form->DoCreate();
    if (!FMainForm)
        FMainForm = Form;
    if (Form->FVisible)
        Form->Show();
    // The main form needs its window now; one asked for inside a missing window fails again here.
    Form->CreateHandle();
}

void TApplication::Run()
{
    if (FMainForm && !FMainForm->isVisible() && !FTerminated)
        FMainForm->Show();
    if (!FTerminated) {
        FRunning = true;
        QApplication::exec();
        FRunning = false;
    }
}

void TApplication::Terminate()
{
    FTerminated = true;
    // Qt's exit also stops every event loop started after it until the main loop
    // runs again, so it is only asked for while the main loop runs.
    if (FRunning)
        QCoreApplication::exit(0);
}

void TApplication::ShowException(const Exception& E)
{
    if (dynamic_cast<const EAbort*>(&E) || FStopRequested)
        return;
    QMessageBox box(QMessageBox::Critical, FTitle, QString(), QMessageBox::Ok);
    const QPointer<QMessageBox> outer = std::exchange(FReport, &box);
    // A message is plain text, even where it looks like markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(ExceptionDisplayText(E.Message()));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    FReport = outer;
}

void TApplication::HandleException(std::exception_ptr Error)
{
    auto report = [this](const Exception& e) {
        if (dynamic_cast<const EAbort*>(&e))
            return;
        if (OnException)
            OnException(this, e);
        else
            ShowException(e);
    };
    try {
        std::rethrow_exception(Error);
    } catch (const Exception& e) {
        report(e);
    } catch (const std::exception& e) {
        report(Exception(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        report(Exception(QString()));
    }
}

void TApplication::DestroyForms()
{
    while (!FForms.empty()) {
        TForm* form = FForms.back();
        FForms.pop_back();
        form->DoDestroy();
        if (form == FMainForm)
            FMainForm = nullptr;
        delete form;
    }
    FTerminated = false;
    FStopRequested = false;
}
