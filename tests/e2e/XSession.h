// An X server of the test's own (Xvfb on a free display) and the tools that
// drive and watch it: xdotool, xwininfo and ImageMagick's import.
#pragma once

#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

// Rectangles in failure messages as xwininfo gives them.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << 'x' << r.height() << '+' << r.x() << '+' << r.y();
}

class XSession {
public:
    XSession(int width, int height);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const QString& Display() const { return FDisplay; }
    // Kills the X server at once, as a crash would.
    void Kill();
    QProcessEnvironment Environment() const;

    // Runs a tool on this display; returns its standard output, or nothing if it failed.
    std::optional<QString> Run(const QString& program, const QStringList& args, int timeoutMs = 30000) const;

    // The id of the first viewable window with this exact name.
    std::optional<QString> FindWindow(const QString& name) const;
    // Where xwininfo says the window is, and whether it is viewable.
    std::optional<QRect> WindowGeometry(const QString& id, bool* viewable = nullptr) const;

    // Takes a screenshot of the whole screen and keeps it under the test's name.
    QImage Screenshot(const QString& label);
    // Leaves the screenshots for a person to look at when the test failed.
    void KeepArtifactsOnFailure(bool failed);

    void Key(const QString& key) const { Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key}); }
    void MouseMove(int x, int y) const
    {
        Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
    }
    void Click(int button) const { Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)}); }

private:
    QProcess FServer;
    QString FDisplay;
    QString FArtifactDir;
    QTemporaryDir FRuntime;   // the programs' runtime folder, not the system's
    int FShots = 0;
};

// A desktop around the saver: a window manager (openbox) and a panel along the
// bottom edge that reserves its strip of the screen, as a taskbar does.
class XDesktop {
public:
    XDesktop(XSession& session, int panelHeight, QRgb panelColor);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    bool Ready() const { return FReady; }
    // The window that has the keyboard focus, as xdotool names it.
    std::optional<QString> FocusedWindow() const;
    // The window manager's active window, as a decimal id.
    std::optional<QString> ActiveWindow() const;

private:
    XSession& FSession;
    QProcess FManager;
    void* FDisplay = nullptr;   // the panel's own connection
    bool FReady = false;
};

// A plain top-level window of the test's own, as a screen-saver host makes one to draw in.
class XHostWindow {
public:
    // A child of Parent where it is given (the geometry then within it), else of the root.
    XHostWindow(XSession& session, const QRect& geometry, int border, QRgb color, unsigned long Parent = 0);
    ~XHostWindow();
    XHostWindow(const XHostWindow&) = delete;
    XHostWindow& operator=(const XHostWindow&) = delete;

    unsigned long Id() const { return FWindow; }
    QString HexId() const { return QStringLiteral("0x%1").arg(FWindow, 0, 16); }
    // The ids of its child windows, bottom first.
    std::vector<unsigned long> Children() const;
    void Resize(int width, int height);
    // Unmaps or maps it, waiting for the server.
    void Map(bool mapped);
    // Makes it a child of Parent at (x, y), as a window manager's frame takes it.
    void Reparent(unsigned long Parent, int x, int y);
    void Destroy();

private:
    void* FDisplay = nullptr;
    unsigned long FWindow = 0;
};

// As root, a system user and group made for this run, removed with this object
// together with what is left of its processes (each ended by its id); every
// process of it is one the run started. Not root: nothing is made, and the
// run's programs run as the current user.
class XRunUser {
public:
    XRunUser();
    ~XRunUser();
    XRunUser(const XRunUser&) = delete;
    XRunUser& operator=(const XRunUser&) = delete;

    bool Made() const { return !FName.isEmpty(); }
    const QString& Name() const { return FName; }
    // Gives it the file or folder.
    bool Own(const QString& path) const;
    // A command line that runs program as the user (as it is, not being root).
    QStringList As(const QStringList& command) const;

private:
    QString FName;
    unsigned FUid = 0, FGid = 0;
};

// Polls until the condition holds; false after the time-out.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000, int intervalMs = 100);

// The saver, copied into a directory of its own so it gets its own settings file.
class SaverProcess {
public:
    explicit SaverProcess(XSession& session);
    ~SaverProcess();

    QString IniPath() const { return FDir.filePath(QStringLiteral("Kestrune.ini")); }
    void WriteSettings(const QByteArray& record) const;
    // With CaptureErrors, standard error is kept for Errors() instead of passed on.
    void Start(const QStringList& args, bool CaptureErrors = false);
    // Further variables for the next Start.
    void SetEnvironment(const QString& name, const QString& value) { FExtraEnvironment.insert(name, value); }
    QString Errors() { return QString::fromLocal8Bit(FProcess.readAllStandardError()); }
    bool Running();
    qint64 Pid() const { return FProcess.processId(); }
    void Signal(int signal) const;
    QString Directory() const { return FDir.path(); }
    // Waits for the exit; nothing if it did not end in time.
    std::optional<int> WaitForExit(int timeoutMs = 30000);

private:
    XSession& FSession;
    QTemporaryDir FDir;
    QProcess FProcess;
    QProcessEnvironment FExtraEnvironment;
};

// The 12-byte settings record: two colours, then Gradual, Effects, Invert, Show date time.
QByteArray SettingsRecord(QRgb color1, QRgb color2, bool gradual, bool effects, bool invert, bool showDateTime);
// How many pixels of each colour (alpha set) the image has.
QHash<QRgb, int> Histogram(const QImage& image);
// The colour wheel's frames the image can be, by its colours: frame n has the
// wheel's colour 3n and its complement, together at least 70 % of the pixels
// (the rest is text). Each pair of colours is two frames of the wheel's 510,
// 255 apart.
std::vector<int> WheelFrames(const QImage& image);
// The fewest frames from one of the first frames to one of the second, round the wheel.
int WheelFramesBetween(const std::vector<int>& before, const std::vector<int>& after);
