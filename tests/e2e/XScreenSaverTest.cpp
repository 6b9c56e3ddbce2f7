// Kestrune as the one saver of a real XScreenSaver daemon.
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pids of the running (not yet exited) processes whose command line starts with Program.
std::vector<int> RunningProcesses(const QString& program)
{
    std::vector<int> pids;
    // Numeric entries in /proc are process ids; names such as "self" fail the conversion and are
    // skipped.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and these opens, so one that can't be read counts
        // as gone.
        if (!cmdline.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray args = cmdline.readAll();
        const QByteArray state = stat.readAll();
        // The process name in stat stands in parentheses and may itself hold spaces or a ")", so
        // the last ")" is the one to count from. In "12 (a) b) Z 1" it is at index 7, and the
        // state letter follows two places on, at 9.
        const qsizetype close = state.lastIndexOf(')');
        const bool zombie = close > 0 && state.mid(close + 2, 1) == "Z";
        // Arguments in cmdline end in a NUL. With it in the prefix the whole first argument must
        // match, so "/b/x" doesn't find "/b/x2", nor a process that only has the path as a later
        // argument.
        if (!zombie && args.startsWith(program.toLocal8Bit() + '\0'))
            pids.push_back(pid);
    }
    return pids;
}

// SetUp lays out a private home, binary and configuration; the test then starts the daemon itself,
// and TearDown ends it while the X session and the folder still exist.
class XScreenSaver : public ::testing::Test {
protected:
    // The daemon refuses to run savers as root: as root it runs as a user of the run's own.
    XRunUser User;
    XSession X{640, 480};
    QTemporaryDir Base;
    QString Home;
    // Goes into the daemon's configuration and is also what RunningProcesses looks for, so both
    // must use the same spelling of the path.
    QString Binary;

    void SetUp() override
    {
        // The daemon runs its savers as an unprivileged user, who must reach the binary.
        Home = Base.filePath(QStringLiteral("home"));
        Binary = Base.filePath(QStringLiteral("bin/Kestrune.scr"));
        QDir().mkpath(Home + QStringLiteral("/run"));
        QDir().mkpath(Base.filePath(QStringLiteral("bin")));
        QFile::copy(QStringLiteral(KESTRUNE_SCR), Binary);
        QFile::copy(QStringLiteral(KESTRUNE_QT_MODULE), Base.filePath(QStringLiteral("bin/kestrune-qt.so")));
        // QTemporaryDir makes its folder for the owner alone; other users need the execute bit on
        // each folder to pass through it.
        for (const QString& dir : {Base.path(), Base.filePath(QStringLiteral("bin"))})
            QFile::setPermissions(dir,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(Binary,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // The test counts pixels of exactly these two colours.
        QFile settings(Base.filePath(QStringLiteral("bin/Kestrune.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(SettingsRecord(qRgb(0, 0, 128), qRgb(192, 192, 192), false, false, false, false));
        settings.close();
        QFile::setPermissions(settings.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

        QFile config(Home + QStringLiteral("/.xscreensaver"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The 30 minute timeout keeps the daemon from blanking on its own during the test, so
        // "-activate" sets the moment. "\\n\n" writes a backslash and an n, then a real line end.
        config.write(QStringLiteral("mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\n"
                                    "splash: False\ndpmsEnabled: False\ntimeout: 0:30:00\n"
                                    "programs: %1 /p $XSCREENSAVER_WINDOW \\n\n")
                         .arg(Binary)
                         .toLocal8Bit());
        config.close();
        for (const QString& path : {Home, Home + QStringLiteral("/run"), config.fileName()})
            ASSERT_TRUE(User.Own(path)) << path.toStdString();
        QFile::setPermissions(Home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        // A polite exit comes first and its result is ignored, as the daemon may never have
        // started; only one still running after the wait is killed.
        Command(QStringLiteral("-exit"));
        Daemon.waitForFinished(5000);
        if (Daemon.state() != QProcess::NotRunning) {
            Daemon.kill();
            Daemon.waitForFinished(5000);
        }
        X.KeepArtifactsOnFailure(HasFailure());
    }

    QStringList As(const QString& program, const QStringList& args) const
    {
        // The list begins with the program to execute, which callers take off before passing on
        // the rest.
        return User.As(QStringList{QStringLiteral("env"), QStringLiteral("HOME=") + Home,
                                   QStringLiteral("XDG_RUNTIME_DIR=") + Home + QStringLiteral("/run"),
                                   QStringLiteral("DISPLAY=") + X.Display(), program}
                       + args);
    }

    void StartDaemon()
    {
        QStringList command = As(QStringLiteral("xscreensaver"), {QStringLiteral("--no-splash")});
        Daemon.setProcessEnvironment(X.Environment());
        Daemon.setProcessChannelMode(QProcess::MergedChannels);
        // start() takes the list by reference, so it sees it with the program already removed.
        Daemon.start(command.takeFirst(), command);
        // This proves only that the process was launched, not that it answers commands yet.
        ASSERT_TRUE(Daemon.waitForStarted(30000));
    }

    bool Command(const QString& what) const
    {
        QStringList command = As(QStringLiteral("xscreensaver-command"), {what});
        const QString program = command.takeFirst();
        return X.Run(program, command, 10000).has_value();
    }

    QProcess Daemon;
};

}   // namespace

TEST_F(XScreenSaver, RunsTheSpiralInItsWindowAndStopsIt)
{
    StartDaemon();
    // The daemon takes commands once it is up.
    ASSERT_TRUE(WaitUntil([&] { return Command(QStringLiteral("-activate")); }, 60000)) << "the daemon does not answer";
    ASSERT_TRUE(WaitUntil([&] { return !RunningProcesses(Binary).empty(); }, 60000)) << "Kestrune was not started";

    // The spiral in the stored colours fills the daemon's window, which covers the screen.
    EXPECT_TRUE(WaitUntil([&] {
        // Two colours in all means nothing else shows anywhere on the screen. Of its 307200 pixels
        // more than 30720 must have the first colour and more than 15360 the second; a shot taken
        // too early is simply retried.
        const QHash<QRgb, int> h = Histogram(X.Screenshot(QStringLiteral("active")));
        return h.size() == 2 && h.value(qRgb(0, 0, 128)) > 640 * 480 / 10
            && h.value(qRgb(192, 192, 192)) > 640 * 480 / 20;
    })) << "no spiral on the screen";

    ASSERT_TRUE(Command(QStringLiteral("-deactivate")));
    // A saver that has exited but isn't yet reaped counts as stopped.
    EXPECT_TRUE(WaitUntil([&] { return RunningProcesses(Binary).empty(); }, 5000)) << "Kestrune still runs";
}
