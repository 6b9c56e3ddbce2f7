// The application object: the forms, the event loop, the error report and the
// close signals.
#include "Forms.h"

#include "Buttons.h"
#include "qt/MessageEvent.h"
#include "qt/QtGraphics.h"
#include "qt/QtString.h"
#include "qt/X11.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

TApplication* Application = nullptr;

namespace {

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

}   // namespace

UnicodeString ExceptionDisplayText(const UnicodeString& Message)
{
    if (!Message.IsEmpty() && Message.View().back() > u'.')
        return Message + u'.';
    return Message;
}

bool PrepareDisplay(const char* Program)
{
    return X11::PrepareDisplay(Program);
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr)
{
    if (ParamStr(0).IsEmpty())
        InitCommandLine(argc, argv);
    FApp = std::make_unique<QApplication>(argc, argv);
    X11::ReleaseDisplayProbe();
    QApplication::setQuitOnLastWindowClosed(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        SetScreenPixelsPerInch(qRound(screen->logicalDotsPerInchY()));
    Application = this;
    SetApplicationHandleException(HandleExceptionHook);
    InstallSignalHandlers();
    FIcon.OnChange = [this] { IconChanged(); };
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
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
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

void TApplication::IconChanged()
{
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(QtImage(FIcon))));
}

void TApplication::SetTitle(const UnicodeString& Value)
{
    FTitle = Value;
    if (FHandleWindow)
        FHandleWindow->setWindowTitle(ToQString(Value));
}

HWND TApplication::Handle()
{
    if (!FHandleWindow) {
        // It only carries the title; on this desktop a window's own entry takes
        // the place of the taskbar button, so it is never mapped.
        FHandleWindow = std::make_unique<QWidget>();
        FHandleWindow->setAttribute(Qt::WA_DontShowOnScreen);
        FHandleWindow->setWindowTitle(ToQString(FTitle));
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
    QMessageBox box(QMessageBox::Critical, ToQString(FTitle), QString(), QMessageBox::Ok);
    const QPointer<QMessageBox> outer = std::exchange(FReport, &box);
    // A message is plain text, even where it looks like markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(ExceptionDisplayText(E.Message())));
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
        report(Exception(UnicodeString::FromUtf8(e.what())));
    } catch (...) {
        report(Exception(UnicodeString()));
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
