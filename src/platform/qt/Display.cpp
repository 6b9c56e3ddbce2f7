// Which of Qt's platforms the program starts on, decided once, before the
// application object exists: Wayland where the session is Wayland, X11 where
// the window to show inside is an X window or there is only an X display. What
// is missing is said in one line on standard error, never in Qt's abort.
#include "DisplaySystem.h"
#include "QtSystem.h"
#include "platform/Forms.h"
#include "platform/x11/X11.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>

#include <cstdarg>
#include <cstdio>
#include <unistd.h>
#include <wayland-client-core.h>

namespace {

const char* g_program = "";
QtMessageHandler g_previousHandler = nullptr;

void SayMissing(const char* Format, const QByteArray& A = {}, const QByteArray& B = {})
{
    std::fprintf(stderr, "%s: ", g_program);
    std::fprintf(stderr, Format, A.constData(), B.constData());
    std::fputc('\n', stderr);
}

// Qt ends a program whose platform cannot start in an abort, after several
// lines of its own; the program ends with one line and exit code 1 instead.
void PlatformMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Type == QtFatalMsg && Message.contains(QLatin1String("platform plugin"))) {
        QByteArray available = Message.section(QLatin1String("Available platform plugins are: "), 1).toLocal8Bit();
        while (available.endsWith('.') || available.endsWith('\n'))
            available.chop(1);
        SayMissing("Qt cannot start the platform \"%s\" (it has %s); set QT_QPA_PLATFORM to one of those, or unset it",
                   qgetenv("QT_QPA_PLATFORM"), available);
        std::fflush(stderr);
        ::_exit(1);
    }
    // Its warnings on the way there are what the line above says.
    if (Context.category && QByteArray(Context.category) == "qt.qpa.plugin")
        return;
    g_previousHandler(Type, Context, Message);
}

void Quiet(const char* /*Format*/, va_list /*Arguments*/) {}

// Whether the Wayland compositor of WAYLAND_DISPLAY (or wayland-0) answers.
bool WaylandAnswers()
{
    // A socket handed over by the compositor can be taken only once, by Qt.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    static const bool answers = [] {
        // What fails is said in the program's own line.
        wl_log_set_handler_client(Quiet);
        wl_display* display = wl_display_connect(nullptr);
        if (display)
            wl_display_disconnect(display);
        return display != nullptr;
    }();
    return answers;
}

// Whether this Qt has a Wayland platform (Debian's qt6-wayland).
bool QtHasWayland()
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms"));
    return !plugins.entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty();
}

// The Wayland compositor's name, as the client library looks for it.
QByteArray WaylandName()
{
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "wayland-0" : qgetenv("WAYLAND_DISPLAY");
}

// WaylandTried: the Wayland session's compositor did not answer either.
bool OpenX(bool InsideOtherWindow, bool WaylandTried = false)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        if (InsideOtherWindow)
            SayMissing("no X display: the window to show inside is an X window, and DISPLAY is not set; "
                       "set DISPLAY to its X server (for example DISPLAY=:0)");
        else
            SayMissing("no display: neither WAYLAND_DISPLAY nor DISPLAY is set; run it in a desktop session "
                       "or set one of them (for example DISPLAY=:0)");
        return false;
    }
    if (!X11::OpenDisplayProbe(display.constData())) {
        if (WaylandTried)
            SayMissing("cannot connect to the Wayland compositor \"%s\" nor open the X display \"%s\": set "
                       "WAYLAND_DISPLAY to a running compositor's socket in $XDG_RUNTIME_DIR, or DISPLAY to a "
                       "running X server",
                       WaylandName(), display);
        else
            SayMissing("cannot open the X display \"%s\": set DISPLAY to a running X server", display);
        return false;
    }
    return true;
}

bool ConnectWayland()
{
    if (WaylandAnswers())
        return true;
    const QByteArray name = WaylandName();
    if (!name.startsWith('/') && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        SayMissing("cannot connect to the Wayland compositor \"%s\": XDG_RUNTIME_DIR, the folder of its socket, "
                   "is not set; set it (for example XDG_RUNTIME_DIR=/run/user/$UID)",
                   name);
        return false;
    }
    SayMissing("cannot connect to the Wayland compositor \"%s\": set WAYLAND_DISPLAY to a running compositor's "
               "socket in $XDG_RUNTIME_DIR, or run it on X11 (DISPLAY, and QT_QPA_PLATFORM=xcb)",
               name);
    return false;
}

std::unique_ptr<TDisplaySystem>& Chosen()
{
    static std::unique_ptr<TDisplaySystem> chosen;
    return chosen;
}

}   // namespace

// Whether Qt can show windows here, choosing its platform.
bool TQtSystem::CanStart(const char* Program, bool InsideOtherWindow)
{
    g_program = Program;
    g_previousHandler = qInstallMessageHandler(PlatformMessages);

    // A platform the user chose is kept, and checked where it needs a display.
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM").split(';').value(0).split(':').value(0);
    if (chosen.startsWith("wayland")) {
        if (InsideOtherWindow) {
            SayMissing("QT_QPA_PLATFORM=%s cannot show inside an X window; unset QT_QPA_PLATFORM or set it to xcb",
                       chosen);
            return false;
        }
        return ConnectWayland();
    }
    if (chosen == "xcb")
        return OpenX(InsideOtherWindow);
    if (!chosen.isEmpty())
        return true;

    // Natively on Wayland, unless the window to show inside is an X window.
    const bool waylandSession =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_SOCKET");
    if (waylandSession && !InsideOtherWindow && QtHasWayland() && WaylandAnswers()) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    if (waylandSession && qEnvironmentVariableIsEmpty("DISPLAY") && !InsideOtherWindow) {
        if (!QtHasWayland()) {
            SayMissing("this Qt has no Wayland platform and DISPLAY is not set; install qt6-wayland, or set DISPLAY "
                       "to an X server (Xwayland's)");
            return false;
        }
        return ConnectWayland();
    }
    // A Wayland session whose compositor did not answer falls back to X11; where that fails too, both are said.
    if (!OpenX(InsideOtherWindow, waylandSession && !InsideOtherWindow && QtHasWayland()))
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

void ChooseDisplaySystem()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        Chosen() = CreateX11System();
    else if (platform.startsWith(QLatin1String("wayland")))
        Chosen() = CreateWaylandSystem();
    else
        Chosen() = std::make_unique<TDisplaySystem>();
}

TDisplaySystem& DisplaySystem()
{
    // Before an application object, or with one made elsewhere: Qt's windows alone.
    if (!Chosen())
        Chosen() = std::make_unique<TDisplaySystem>();
    return *Chosen();
}
