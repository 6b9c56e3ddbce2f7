// The application object on Qt: the event loop, the error report, the icon
// and the close signals.
#include "MessageEvent.h"
#include "QtControls.h"
#include "QtGraphics.h"
#include "QtString.h"
#include "X11.h"
#include "platform/Backend.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

struct TApplication::TSystem {
    std::unique_ptr<QApplication> App;
    std::unique_ptr<QSocketNotifier> SignalNotifier;
    std::unique_ptr<QWidget> HandleWindow;
};

namespace {

// SIGTERM, SIGINT and SIGHUP reach the event loop through this pipe.
int g_signalPipe[2] = {-1, -1};
constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnCloseSignal(int signal)
{
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

QPointer<QMessageBox> g_report;   // the error report on screen, if any

// A close signal: the bytes read, a request to stop.
void SignalReceived()
{
    char bytes[16];
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
    if (Application)
        Application->StopRequest();
}

// SIGTERM, SIGINT and SIGHUP become requests to stop, one at a time, from the event loop.
std::unique_ptr<QSocketNotifier> InstallSignalHandlers()
{
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [] { SignalReceived(); });
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kCloseSignals)
        sigaction(signal, &action, nullptr);
    return notifier;
}

void HandleExceptionHook(std::exception_ptr error)
{
    if (Application)
        Application->HandleException(error);
}

}   // namespace

bool PrepareDisplay(const char* Program)
{
    return X11::PrepareDisplay(Program);
}

bool TerminalOptions()
{
    return true;
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr), FSystem(std::make_unique<TSystem>())
{
    if (ParamStr(0).IsEmpty())
        InitCommandLine(argc, argv);
    FSystem->App = std::make_unique<QApplication>(argc, argv);
    X11::ReleaseDisplayProbe();
    QApplication::setQuitOnLastWindowClosed(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        SetScreenPixelsPerInch(qRound(screen->logicalDotsPerInchY()));
    Application = this;
    SetApplicationHandleException(HandleExceptionHook);
    FSystem->SignalNotifier = InstallSignalHandlers();
    FIcon.OnChange = [this] { IconChanged(); };
}

TApplication::~TApplication()
{
    for (int signal : kCloseSignals)
        std::signal(signal, SIG_DFL);
    FSystem->SignalNotifier.reset();
    DestroyForms();
    FSystem->HandleWindow.reset();
    SetApplicationHandleException(nullptr);
    Application = nullptr;
    FSystem.reset();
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

void TApplication::IconChanged()
{
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(QtImage(FIcon))));
}

void TApplication::SetTitle(const UnicodeString& Value)
{
    FTitle = Value;
    if (FSystem->HandleWindow)
        FSystem->HandleWindow->setWindowTitle(ToQString(Value));
}

TWindowHandle TApplication::Handle()
{
    if (!FSystem->HandleWindow) {
        // It only carries the title; on this desktop a window's own entry takes
        // the place of the taskbar button, so it is never mapped.
        FSystem->HandleWindow = std::make_unique<QWidget>();
        FSystem->HandleWindow->setAttribute(Qt::WA_DontShowOnScreen);
        FSystem->HandleWindow->setWindowTitle(ToQString(FTitle));
    }
    return static_cast<TWindowHandle>(FSystem->HandleWindow->winId());
}

void TApplication::ShowHandleWindow()
{
    Backend::ShowWindow(Handle(), true);
}

void Backend::RunMessageLoop()
{
    QApplication::exec();
}

void Backend::QuitMessageLoop()
{
    QCoreApplication::exit(0);
}

void Backend::ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text)
{
    QMessageBox box(QMessageBox::Critical, ToQString(Caption), QString(), QMessageBox::Ok);
    const QPointer<QMessageBox> outer = std::exchange(g_report, &box);
    // A message is plain text, even where it looks like markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(Text));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    g_report = outer;
}

void Backend::CloseErrorBox()
{
    if (g_report)
        g_report->reject();
}

void Backend::PostFormMessage(TForm& Form, const TMessage& Message)
{
    QApplication::postEvent(QtWidget(&Form), new TMessageEvent(Message));
}
