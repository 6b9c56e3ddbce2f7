// The test's own X server and its tools.
#include "XSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <csignal>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Starts a private Xvfb server for a test and supplies what is needed to put a desktop, host
// windows and the saver on it and to judge what was drawn. An XSession comes first and has to
// outlive the XDesktop and SaverProcess objects, which keep a reference to it and take their
// environment from it. Window queries run command-line tools through XSession::Run and parse their
// text, while the panel and the host windows are made over Xlib connections of their own.
// Screenshots come back as 32-bit images, which Histogram counts and WheelFrames turns into
// possible frame numbers. XRunUser stands apart and gives a run as root a throwaway account.
XSession::XSession(int width, int height)
{
    // -displayfd picks a free display and writes its number to our standard output.
    FServer.setProgram(QStringLiteral("Xvfb"));
    // With -noreset the server keeps its state when its last client disconnects, which short-lived
    // tools would otherwise bring about again and again.
    FServer.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    FServer.start();
    QString number;
    QDeadlineTimer deadline(30000);
    // The number can arrive in pieces, so reading goes on to the newline: "1" may be only the
    // start of "12".
    while (!number.endsWith(u'\n') && !deadline.hasExpired()) {
        FServer.waitForReadyRead(500);
        number += QString::fromLatin1(FServer.readAllStandardOutput());
    }
    if (number.trimmed().isEmpty())
        throw std::runtime_error("Xvfb did not start: " + FServer.readAllStandardError().toStdString());
    FDisplay = u':' + number.trimmed();

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    FArtifactDir = QStringLiteral(KESTRUNE_ARTIFACTS "/%1.%2")
                       .arg(QString::fromLatin1(info ? info->test_suite_name() : "session"),
                            QString::fromLatin1(info ? info->name() : "run"));
    // Screenshots of an earlier run of the same test go first, so whatever is found here later is
    // from this run. Screenshot() makes the folder again when it is needed.
    QDir(FArtifactDir).removeRecursively();
}

void XSession::Kill()
{
    FServer.kill();
    FServer.waitForFinished(5000);
}

XSession::~XSession()
{
    // SIGTERM lets the server remove its lock file and socket; SIGKILL follows only if it has not
    // ended within five seconds.
    FServer.terminate();
    if (!FServer.waitForFinished(5000))
        FServer.kill();
    FServer.waitForFinished(5000);
}

QProcessEnvironment XSession::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
    // With either of these left in place, a Qt program could choose another platform than the X
    // display set above.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// A tool that can't be started, runs out of time, crashes or exits with a code other than 0 gives
// the same empty result, so callers can't tell these apart. Success with no output is an empty
// string instead.
std::optional<QString> XSession::Run(const QString& program, const QStringList& args, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

std::optional<QString> XSession::FindWindow(const QString& name) const
{
    // xdotool takes the name as a regular expression; the anchors keep "host" from also finding
    // "host 2".
    const auto out = Run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QStringLiteral("^%1$").arg(name)});
    if (!out || out->trimmed().isEmpty())
        return std::nullopt;
    return out->split(u'\n', Qt::SkipEmptyParts).first().trimmed();
}

std::optional<QRect> XSession::WindowGeometry(const QString& id, bool* viewable) const
{
    const auto out = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    if (!out)
        return std::nullopt;
    // Finds the first line that starts with the label and a colon and returns the rest: "  Width:
    // 800" gives "800". A label that isn't there gives an empty string, which toInt() below turns
    // into 0.
    auto field = [&](const QString& label) {
        for (const QString& line : out->split(u'\n')) {
            const QString t = line.trimmed();
            if (t.startsWith(label + u':'))
                return t.mid(label.size() + 1).trimmed();
        }
        return QString();
    };
    // Written only when xwininfo succeeded; after an empty result the caller's variable still has
    // its old value.
    if (viewable)
        *viewable = field(QStringLiteral("Map State")) == QLatin1String("IsViewable");
    return QRect(field(QStringLiteral("Absolute upper-left X")).toInt(),
                 field(QStringLiteral("Absolute upper-left Y")).toInt(), field(QStringLiteral("Width")).toInt(),
                 field(QStringLiteral("Height")).toInt());
}

QImage XSession::Screenshot(const QString& label)
{
    QDir().mkpath(FArtifactDir);
    // The counter goes up before use and is padded to two digits, so the files sort in the order
    // they were taken: the first shot labelled "start" is 01-start.png.
    const QString file =
        QStringLiteral("%1/%2-%3.png").arg(FArtifactDir).arg(++FShots, 2, 10, QLatin1Char('0')).arg(label);
    if (!Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}))
        return {};
    // Histogram reads the rows as 32-bit pixels, so the format is fixed here whatever the PNG was
    // stored as.
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

void XSession::KeepArtifactsOnFailure(bool failed)
{
    // The variable only has to be set; its value is not looked at.
    failed = failed || qEnvironmentVariableIsSet("KESTRUNE_KEEP_SCREENSHOTS");
    if (failed)
        std::printf("screenshots kept in %s\n", qPrintable(FArtifactDir));
    else
        QDir(FArtifactDir).removeRecursively();
}

XRunUser::XRunUser()
{
    // FName stays empty here, which makes Made() false and turns Own(), As() and the destructor
    // into no-ops.
    if (::getuid() != 0)
        return;
    // 32 random bits as eight hex digits, for example kestrune-0000002a, keep runs on the same
    // machine from asking for the same name.
    const QString name =
        QStringLiteral("kestrune-%1").arg(qulonglong(QRandomGenerator::system()->generate()), 8, 16, QLatin1Char('0'));
    const int made = QProcess::execute(QStringLiteral("useradd"),
                                       {QStringLiteral("--system"), QStringLiteral("--user-group"),
                                        QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                                        QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                                        QStringLiteral("/usr/sbin/nologin"), name});
    // getpwnam returns a pointer to storage that a later call may overwrite, so the ids are copied
    // out below.
    const passwd* user = made == 0 ? ::getpwnam(name.toLocal8Bit().constData()) : nullptr;
    if (!user)
        throw std::runtime_error("useradd " + name.toStdString() + " failed");
    FName = name;
    FUid = user->pw_uid;
    FGid = user->pw_gid;
}

XRunUser::~XRunUser()
{
    if (!Made())
        return;
    // What it still runs, by process id: a second's grace, then SIGKILL.
    const auto left = [this] {
        std::vector<pid_t> pids;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            struct stat st {};
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            // The owner of a /proc entry is the user the process runs as. A process that ends
            // between the listing and this call makes stat fail and is left out.
            if (number && ::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &st) == 0
                && st.st_uid == FUid)
                pids.push_back(pid);
        }
        return pids;
    };
    // The processes are listed afresh for each signal, so one started after SIGTERM went out still
    // gets SIGKILL. The loop ends early once none are left.
    for (int signal : {SIGTERM, SIGKILL}) {
        for (pid_t pid : left())
            ::kill(pid, signal);
        if (WaitUntil([&] { return left().empty(); }, 1000, 50))
            break;
    }
    // This comes after the processes are ended, because userdel refuses a user that still has some
    // running.
    QProcess::execute(QStringLiteral("userdel"), {FName});
    // userdel may already have removed the group of the same name, so groupdel runs only if getent
    // still finds it. The name reaches the script as $0 and is not pasted into its text.
    QProcess::execute(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("! getent group \"$0\" >/dev/null || groupdel \"$0\""), FName});
}

bool XRunUser::Own(const QString& path) const
{
    // Changes the owner of the path itself, not of what a folder contains. Without a made user
    // there is nothing to do, and that counts as success.
    return !Made() || ::chown(path.toLocal8Bit().constData(), FUid, FGid) == 0;
}

QStringList XRunUser::As(const QStringList& command) const
{
    if (!Made())
        return command;
    // setpriv replaces itself with the command, so the process id the caller sees is that of the
    // program. Clearing the groups drops the supplementary ones inherited from root.
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=") + FName,
                       QStringLiteral("--regid=") + FName, QStringLiteral("--clear-groups")}
    + command;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int intervalMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the clock, so it runs at least once even with a time-out of
    // 0, and once more after the last sleep. A slow condition is not cut short and can carry the
    // wait past its time-out.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(intervalMs));
    }
    return true;
}

SaverProcess::SaverProcess(XSession& session) : FSession(session)
{
    const QString exe = FDir.filePath(QStringLiteral("Kestrune.scr"));
    QFile::copy(QStringLiteral(KESTRUNE_SCR), exe);
    // The copy has to be executable for Start().
    QFile::setPermissions(exe, QFile::permissions(QStringLiteral(KESTRUNE_SCR)));
    // With the Qt module it loads for its dialog and reports.
    QFile::copy(QStringLiteral(KESTRUNE_QT_MODULE), FDir.filePath(QStringLiteral("kestrune-qt.so")));
}

SaverProcess::~SaverProcess()
{
    // The saver must be gone before the members are destroyed, since FDir then deletes the
    // directory it runs from.
    if (Running()) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

bool SaverProcess::Running()
{
    // The state is only brought up to date by a wait.
    return FProcess.state() != QProcess::NotRunning && !FProcess.waitForFinished(0);
}

void SaverProcess::WriteSettings(const QByteArray& record) const
{
    QFile f(IniPath());
    // WriteOnly also truncates, so nothing of a longer earlier record stays behind.
    if (f.open(QIODevice::WriteOnly))
        f.write(record);
}

void SaverProcess::Start(const QStringList& args, bool CaptureErrors)
{
    QProcessEnvironment env = FSession.Environment();
    // Inserted after the session's own variables, so a name set through SetEnvironment wins over
    // them, DISPLAY included.
    for (const QString& name : FExtraEnvironment.keys())
        env.insert(name, FExtraEnvironment.value(name));
    FProcess.setProcessEnvironment(env);
    // ForwardedOutputChannel passes on standard output alone and leaves standard error in the
    // process object for Errors() to read.
    FProcess.setProcessChannelMode(CaptureErrors ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
    FProcess.start(FDir.filePath(QStringLiteral("Kestrune.scr")), args);
    FProcess.waitForStarted(30000);
}

std::optional<int> SaverProcess::WaitForExit(int timeoutMs)
{
    // waitForFinished also returns false for a process already known to have ended, for example
    // after Running() noticed it. Asking Running() again separates that case from a real time-out.
    if (!FProcess.waitForFinished(timeoutMs) && Running())
        return std::nullopt;
    // An exit code lies between 0 and 255, so -1 can't be mistaken for one; it means the saver
    // crashed or was ended by a signal.
    if (FProcess.exitStatus() != QProcess::NormalExit)
        return -1;
    return FProcess.exitCode();
}

XDesktop::XDesktop(XSession& session, int panelHeight, QRgb panelColor) : FSession(session)
{
    // A failure here or in starting openbox leaves FReady false instead of throwing, so callers
    // have to check Ready().
    Display* display = XOpenDisplay(session.Display().toLatin1().constData());
    if (!display)
        return;
    FDisplay = display;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    // The server runs at depth 24, where a pixel is 0xRRGGBB: red 0, green 128, blue 255 becomes
    // 0x0080FF.
    const unsigned long pixel = (qRed(panelColor) << 16) | (qGreen(panelColor) << 8) | qBlue(panelColor);
    const Window panel =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, height - panelHeight, static_cast<unsigned>(width),
                            static_cast<unsigned>(panelHeight), 0, 0, pixel);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock),
                    1);
    // left, right, top, bottom, then the start and end of each strip
    const long strut[12] = {0, 0, 0, panelHeight, 0, 0, 0, 0, 0, 0, 0, width - 1};
    // Xlib reads properties of format 32 as an array of long, even where long has 64 bits, so the
    // strut can't be an array of int. On a screen 1024 wide with a panel of 40, entry 3 is 40 and
    // the bottom strip runs from 0 to 1023 in the last two.
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    // The older form of the property is the first four entries of the same array.
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XSizeHints hints{};
    // A position marked as chosen by the user keeps the window manager from placing the panel
    // itself.
    hints.flags = USPosition | PPosition | USSize | PSize;
    hints.x = 0;
    hints.y = height - panelHeight;
    hints.width = width;
    hints.height = panelHeight;
    XSetWMNormalHints(display, panel, &hints);
    XMapWindow(display, panel);
    // XMapWindow only queues a request; XSync returns once the server has handled it.
    XSync(display, False);

    // The panel is mapped first, so the window manager finds it when it starts
    // and there is no race between the two.
    FManager.setProcessEnvironment(session.Environment());
    FManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!FManager.waitForStarted(30000))
        return;
    // Up once the window manager has taken the panel's strip from the work area.
    FReady = WaitUntil(
        [&] {
            // xprop prints x, y, width and height. At 1024x768 with a panel of 40 the text changes
            // from "0, 0, 1024, 768" to "0, 0, 1024, 728", and ", 728" is what is looked for.
            const auto out =
                session.Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
            return out && out->contains(QStringLiteral(", %1").arg(height - panelHeight));
        },
        60000);
}

XDesktop::~XDesktop()
{
    // The panel goes with its connection, as the server destroys a client's windows when it
    // disconnects.
    if (FDisplay)
        XCloseDisplay(static_cast<Display*>(FDisplay));
    FManager.terminate();
    if (!FManager.waitForFinished(5000))
        FManager.kill();
}

std::optional<QString> XDesktop::ActiveWindow() const
{
    const auto out = FSession.Run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    if (!out)
        return std::nullopt;
    return out->trimmed();
}

std::optional<QString> XDesktop::FocusedWindow() const
{
    // This asks the X server for the input focus, while ActiveWindow() relies on what the window
    // manager publishes, so the two can differ.
    const auto out = FSession.Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    if (!out)
        return std::nullopt;
    return out->trimmed();
}

void SaverProcess::Signal(int signal) const
{
    // The id is 0 when nothing runs, and kill(0, ...) would signal the test's own process group.
    if (FProcess.processId() > 0)
        ::kill(static_cast<pid_t>(FProcess.processId()), signal);
}

XHostWindow::XHostWindow(XSession& session, const QRect& geometry, int border, QRgb color, unsigned long Parent)
{
    Display* display = XOpenDisplay(session.Display().toLatin1().constData());
    if (!display)
        return;
    FDisplay = display;
    const unsigned long pixel = (qRed(color) << 16) | (qGreen(color) << 8) | qBlue(color);
    FWindow = XCreateSimpleWindow(display, Parent ? Parent : DefaultRootWindow(display), geometry.x(), geometry.y(),
                                  static_cast<unsigned>(geometry.width()), static_cast<unsigned>(geometry.height()),
                                  static_cast<unsigned>(border), 0xFF00FFul, pixel);
    XStoreName(display, FWindow, "host");
    XMapWindow(display, FWindow);
    // Other clients can use the id only once the server has made the window, so the constructor
    // waits for that.
    XSync(display, False);
}

XHostWindow::~XHostWindow()
{
    // Does nothing if the test has already destroyed the window, as FWindow is then 0.
    Destroy();
    if (FDisplay)
        XCloseDisplay(static_cast<Display*>(FDisplay));
}

std::vector<unsigned long> XHostWindow::Children() const
{
    std::vector<unsigned long> ids;
    if (!FDisplay || !FWindow)
        return ids;
    auto* display = static_cast<Display*>(FDisplay);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The server's list is copied because Xlib allocated it and it has to be released with XFree.
    // A window without children gives an empty vector.
    if (XQueryTree(display, FWindow, &root, &parent, &children, &count)) {
        ids.assign(children, children + count);
        XFree(children);
    }
    return ids;
}

void XHostWindow::Resize(int width, int height)
{
    if (FDisplay && FWindow) {
        XResizeWindow(static_cast<Display*>(FDisplay), FWindow, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XSync(static_cast<Display*>(FDisplay), False);
    }
}

void XHostWindow::Map(bool mapped)
{
    if (FDisplay && FWindow) {
        (mapped ? XMapWindow : XUnmapWindow)(static_cast<Display*>(FDisplay), FWindow);
        XSync(static_cast<Display*>(FDisplay), False);
    }
}

void XHostWindow::Reparent(unsigned long Parent, int x, int y)
{
    if (FDisplay && FWindow) {
        // The server unmaps a mapped window before the move and maps it again afterwards, so
        // watchers see both events.
        XReparentWindow(static_cast<Display*>(FDisplay), FWindow, Parent, x, y);
        XSync(static_cast<Display*>(FDisplay), False);
    }
}

void XHostWindow::Destroy()
{
    if (FDisplay && FWindow) {
        XDestroyWindow(static_cast<Display*>(FDisplay), FWindow);
        XSync(static_cast<Display*>(FDisplay), False);
        // With the id cleared, later calls of Resize(), Map(), Reparent() and Destroy() do
        // nothing; using a destroyed id would raise an X error, which by default ends the program.
        FWindow = 0;
    }
}

QByteArray SettingsRecord(QRgb color1, QRgb color2, bool gradual, bool effects, bool invert, bool showDateTime)
{
    QByteArray b;
    // Each colour takes four bytes, red, green, blue and a zero: qRgb(0, 0, 128) is stored as 00
    // 00 80 00.
    for (QRgb c : {color1, color2})
        b.append(static_cast<char>(qRed(c)))
            .append(static_cast<char>(qGreen(c)))
            .append(static_cast<char>(qBlue(c)))
            .append('\0');
    // One byte per flag, in a fixed order that makes up bytes 8 to 11.
    for (bool flag : {gradual, effects, invert, showDateTime})
        b.append(flag ? '\1' : '\0');
    return b;
}

QHash<QRgb, int> Histogram(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The top byte of an RGB32 pixel carries no meaning; setting it makes the keys equal to
        // what qRgb() returns, which WheelFrames looks up.
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    return counts;
}

std::vector<int> WheelFrames(const QImage& image)
{
    const QHash<QRgb, int> h = Histogram(image);
    std::vector<int> frames;
    for (int n = 0; n < 510; ++n) {
        // Six ramps of 255 steps, 85 frames each, run from black through red, yellow, green, cyan
        // and blue back towards black. Frame 100 has v = 300 and the colour (255, 45, 0), with the
        // complement (0, 210, 255). Frame 355 has v = 1065 and that complement as its own colour,
        // so an image of either gives both numbers.
        const int v = 3 * n;
        const int r = v < 255 ? v : v < 510 ? 255 : v < 765 ? 765 - v : 0;
        const int g = v < 255 ? 0 : v < 510 ? v - 255 : v < 1020 ? 255 : v < 1275 ? 1275 - v : 0;
        const int b = v < 765 ? 0 : v < 1020 ? v - 765 : v < 1275 ? 255 : 1530 - v;
        const int both = h.value(qRgb(r, g, b)) + h.value(qRgb(255 - r, 255 - g, 255 - b));
        // Both colours must be present, as one alone could fill 70 % of the image; this also
        // rejects each frame for an empty image, where 0 >= 0 would hold. The share is compared in
        // whole numbers: 10000 pixels need at least 7000.
        if (h.contains(qRgb(r, g, b)) && h.contains(qRgb(255 - r, 255 - g, 255 - b))
            && both * 10 >= image.width() * image.height() * 7)
            frames.push_back(n);
    }
    return frames;
}

int WheelFramesBetween(const std::vector<int>& before, const std::vector<int>& after)
{
    // Larger than any real distance, which is 509 at most, so 510 means that one of the lists was
    // empty.
    int fewest = 510;
    for (int a : before)
        for (int b : after)
            fewest = std::min(fewest, (b - a + 510) % 510);
    return fewest;
}
