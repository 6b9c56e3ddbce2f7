// The application object on Qt: the event loop, the error report, the icon
// and the close signals.
#include "QtSystem.h"
#include "MessageEvent.h"
#include "QtControls.h"
#include "QtGraphics.h"
#include "QtString.h"
#include "DisplaySystem.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QTimer>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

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
// Plain pointers, freed by StopApplication only: a program that exits while
// they live (the X server gone) must not free them after Qt's own state.
QApplication* g_app = nullptr;
QSocketNotifier* g_signalNotifier = nullptr;
// The application's own window: it only carries the title; on this desktop a
// window's own entry takes the place of the taskbar button, so it is never
// mapped. Nor is it made on the display: Qt announces every window it makes
// to the window manager, and a host listening on the root window logs that.
QWidget* g_applicationWindow = nullptr;
bool g_applicationWindowShown = false;

// A close signal: the bytes read, a request to stop.
void SignalReceived()
{
    char bytes[16];
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
    Events::StopRequested();
}

// SIGTERM, SIGINT and SIGHUP become requests to stop, one at a time, from the event loop.
QSocketNotifier* InstallSignalHandlers()
{
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { SignalReceived(); });
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kCloseSignals)
        sigaction(signal, &action, nullptr);
    return notifier;
}

}   // namespace

namespace {

// A monitor that comes, goes or changes is told once its signals are all
// delivered (one change of the display may bring several).
void WatchMonitors(QApplication& App)
{
    auto* due = new QTimer(&App);
    due->setSingleShot(true);
    due->setInterval(0);
    QObject::connect(due, &QTimer::timeout, [] { Events::MonitorsChanged(); });
    auto watch = [due](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, due, qOverload<>(&QTimer::start));
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(&App, &QGuiApplication::screenAdded, due, [due, watch](QScreen* screen) {
        watch(screen);
        due->start();
    });
    QObject::connect(&App, &QGuiApplication::screenRemoved, due, qOverload<>(&QTimer::start));
    QObject::connect(&App, &QGuiApplication::primaryScreenChanged, due, qOverload<>(&QTimer::start));
}

}   // namespace

void TQtSystem::StartApplication(int& argc, char** argv)
{
    // Without a session bus, D-Bus would start one of its own for Qt's
    // accessibility bridge (dbus-launch), which outlives the program for as
    // long as the display: with no bus there is nothing to talk to.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    g_app = new QApplication(argc, argv);
    InstallFormKeys(*g_app);
    ChooseDisplaySystem();
    DisplaySystem().Started();
    QApplication::setQuitOnLastWindowClosed(false);
    g_signalNotifier = InstallSignalHandlers();
    WatchMonitors(*g_app);
}

void TQtSystem::StopApplication()
{
    for (int signal : kCloseSignals)
        std::signal(signal, SIG_DFL);
    delete std::exchange(g_signalNotifier, nullptr);
    delete std::exchange(g_applicationWindow, nullptr);
    g_applicationWindowShown = false;
    DisplaySystem().Stopping();
    delete std::exchange(g_app, nullptr);
}

void TQtSystem::UseNoAccessibility()
{
    // Qt's accessibility bridge connects to the session bus, and asks it
    // where the accessibility bus is, as the first window is shown: a wait
    // before the first frame. With no bus, the bridge stays idle.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

int TQtSystem::ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

UnicodeString TQtSystem::DisplayName()
{
    return FromQString(DisplaySystem().Name());
}

void TQtSystem::UseDevicePixels()
{
    // Read by Qt when the application object is made: no scale from the
    // desktop's resolution, the user's factors or the screens' own.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
}

TWindowHandle TQtSystem::ApplicationWindow(const UnicodeString& Title)
{
    if (!g_applicationWindow) {
        g_applicationWindow = new QWidget;
        g_applicationWindow->setAttribute(Qt::WA_DontShowOnScreen);
        g_applicationWindow->setWindowTitle(ToQString(Title));
    }
    return reinterpret_cast<TWindowHandle>(g_applicationWindow);
}

QWidget* ApplicationWidget(TWindowHandle Window)
{
    return Window && Window == reinterpret_cast<TWindowHandle>(g_applicationWindow) ? g_applicationWindow : nullptr;
}

bool& ApplicationWindowShown()
{
    return g_applicationWindowShown;
}

void TQtSystem::SetApplicationTitle(const UnicodeString& Title)
{
    if (g_applicationWindow)
        g_applicationWindow->setWindowTitle(ToQString(Title));
}

void TQtSystem::ShowApplicationWindow(const UnicodeString& Title)
{
    // Made and shown, though never mapped, as the program's first window.
    ShowWindow(ApplicationWindow(Title), true);
}

void TQtSystem::SetApplicationIcon(const TBitmap& Icon)
{
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(QtImage(Icon))));
}

void TQtSystem::RunMessageLoop()
{
    QApplication::exec();
}

void TQtSystem::QuitMessageLoop()
{
    QCoreApplication::exit(0);
}

void TQtSystem::ShowErrorBox(const UnicodeString& Caption, const UnicodeString& Text)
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

void TQtSystem::CloseErrorBox()
{
    if (g_report)
        g_report->reject();
}

void TQtWindowHandle::PostFormMessage(const TMessage& Message)
{
    TForm& Form = static_cast<TForm&>(FControl);
    QApplication::postEvent(QtWidget(&Form), new TMessageEvent(Message));
}
