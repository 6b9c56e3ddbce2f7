// An X server of the test's own (Xvfb on a free display) and the tools that
// drive and watch it: xdotool, xwininfo and ImageMagick's import.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

class XSession {
public:
    XSession(int width, int height);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const QString& Display() const { return FDisplay; }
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

private:
    XSession& FSession;
    QProcess FManager;
    void* FDisplay = nullptr;   // the panel's own connection
    bool FReady = false;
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
    void Start(const QStringList& args);
    bool Running();
    // Waits for the exit; nothing if it did not end in time.
    std::optional<int> WaitForExit(int timeoutMs = 30000);

private:
    XSession& FSession;
    QTemporaryDir FDir;
    QProcess FProcess;
};
