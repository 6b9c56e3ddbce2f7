// The preview inside a host's window, and the program without a display.
#include "XSession.h"

#include "common/SocketFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <optional>
#include <vector>

namespace {

constexpr QRgb kBackground = qRgb(20, 120, 40);
constexpr QRgb kRibbon = qRgb(240, 230, 10);

class Preview : public ::testing::Test {
protected:
    XSession X{800, 600};
    SaverProcess Saver{X};

    void TearDown() override { X.KeepArtifactsOnFailure(HasFailure()); }

    // Waits until the host has exactly one child, viewable, and returns it.
    QString WaitForOnlyChild(const XHostWindow& host)
    {
        QString id;
        EXPECT_TRUE(WaitUntil([&] {
            const auto children = host.Children();
            if (children.size() != 1)
                return false;
            id = QStringLiteral("0x%1").arg(children.front(), 0, 16);
            bool viewable = false;
            return X.WindowGeometry(id, &viewable) && viewable;
        })) << "the host has no single viewable child";
        return id;
    }

    // Waits until the rectangle shows exactly the two stored colours, both in quantity.
    bool WaitForSpiralIn(const QRect& area, const QString& label)
    {
        return WaitUntil([&] {
            const QHash<QRgb, int> h = Histogram(X.Screenshot(label).copy(area));
            const int total = area.width() * area.height();
            return h.size() == 2 && h.value(kBackground) > total / 10 && h.value(kRibbon) > total / 20;
        });
    }

    // Answers one error report captioned with the title, after checking its text.
    void DismissReport(const QString& label)
    {
        std::optional<QString> box;
        ASSERT_TRUE(WaitUntil([&] { return (box = X.FindWindow(QStringLiteral("Kestrune XE"))).has_value(); }))
            << "no report captioned Kestrune XE (" << label.toStdString() << ")";
        X.Screenshot(label);
        X.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), *box});
        X.Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitUntil([&] { return X.FindWindow(QStringLiteral("Kestrune XE")) != box; }));
    }
};

}   // namespace

TEST_F(Preview, CoversABorderlessHostAndEndsWhenTheHostIsDestroyed)
{
    XHostWindow host(X, QRect(50, 60, 320, 200), 0, qRgb(255, 0, 255));
    Saver.WriteSettings(SettingsRecord(kBackground, kRibbon, false, false, false, false));
    Saver.Start({QStringLiteral("/p"), QString::number(host.Id())});

    const QString child = WaitForOnlyChild(host);
    ASSERT_FALSE(child.isEmpty());
    EXPECT_EQ(X.WindowGeometry(child), QRect(50, 60, 320, 200));
    EXPECT_TRUE(WaitForSpiralIn(QRect(50, 60, 320, 200), QStringLiteral("preview"))) << "no spiral in the host";

    host.Destroy();
    EXPECT_EQ(Saver.WaitForExit(5000), 0) << "the preview outlived its host";
}

// While nothing of the preview can be seen (its host's window covered by
// another, hidden, inside a window that is hidden, or taken into another
// window, as a window manager's frame takes it, that is then hidden) it draws
// nothing, and goes on from the frame where it stopped once it is seen again.
TEST_F(Preview, UnseenInItsHostItDrawsNothingAndGoesOnWhereItStopped)
{
    const QRect place(50, 60, 320, 200);
    XHostWindow outer(X, place.adjusted(-20, -20, 20, 20), 0, qRgb(0, 0, 255));
    XHostWindow frame(X, place.adjusted(-20, -20, 20, 20), 0, qRgb(0, 255, 255));
    frame.Map(false);
    // Destroyed before the windows around it.
    XHostWindow host(X, QRect(QPoint(20, 20), place.size()), 0, qRgb(255, 0, 255), outer.Id());
    Saver.WriteSettings(SettingsRecord(0, 0, true, false, false, false));
    Saver.Start({QStringLiteral("/p"), QString::number(host.Id())});
    ASSERT_FALSE(WaitForOnlyChild(host).isEmpty());
    enum TWay { kCovered, kHostHidden, kAncestorHidden, kNewAncestorHidden };
    for (const TWay way : {kCovered, kHostHidden, kAncestorHidden, kNewAncestorHidden}) {
        const char* const names[] = {"covered", "host hidden", "an ancestor hidden",
                                     "re-parented, the new ancestor hidden"};
        SCOPED_TRACE(names[way]);
        if (way == kNewAncestorHidden) {
            // Into the frame, which is then shown in the outer window's place.
            host.Reparent(frame.Id(), 20, 20);
            outer.Map(false);
            frame.Map(true);
        }
        std::vector<int> before;
        ASSERT_TRUE(WaitUntil(
            [&] { return !(before = WheelFrames(X.Screenshot(QStringLiteral("seen")).copy(place))).empty(); }));
        std::optional<XHostWindow> over;
        XHostWindow& hidden = way == kHostHidden ? host : way == kAncestorHidden ? outer : frame;
        if (way == kCovered)
            over.emplace(X, place.adjusted(-10, -10, 10, 10), 0, qRgb(40, 40, 40));
        else
            hidden.Map(false);
        QThread::msleep(5000);   // 125 frames' time, had it gone on drawing
        if (way == kCovered)
            over.reset();
        else
            hidden.Map(true);
        std::vector<int> after;
        ASSERT_TRUE(WaitUntil(
            [&] { return !(after = WheelFrames(X.Screenshot(QStringLiteral("seen-again")).copy(place))).empty(); }));
        EXPECT_LT(WheelFramesBetween(before, after), 50);
        EXPECT_TRUE(Saver.Running());
    }
}

TEST_F(Preview, OverhangsABorderedHostByItsBordersAndEndsOnSigterm)
{
    // The hexadecimal form, as XScreenSaver passes it, and arguments past the second ignored.
    XHostWindow host(X, QRect(100, 80, 240, 150), 6, qRgb(255, 0, 255));
    Saver.WriteSettings(SettingsRecord(kBackground, kRibbon, false, false, true, false));
    Saver.Start({QStringLiteral("/P"), host.HexId(), QStringLiteral("extra")});

    const QString child = WaitForOnlyChild(host);
    ASSERT_FALSE(child.isEmpty());
    // Inside the border, at the top-left corner, as large as the whole window rectangle.
    EXPECT_EQ(X.WindowGeometry(child), QRect(106, 86, 252, 162));
    EXPECT_TRUE(WaitForSpiralIn(QRect(106, 86, 240, 150), QStringLiteral("bordered")));

    Saver.Signal(SIGTERM);
    EXPECT_EQ(Saver.WaitForExit(5000), 0);
}

TEST_F(Preview, WithoutAHandleItReportsAndAnimatesTopLevelInTheCorner)
{
    Saver.WriteSettings(SettingsRecord(kBackground, kRibbon, false, false, false, false));
    Saver.Start({QStringLiteral("/p")});
    DismissReport(QStringLiteral("not-an-integer"));

    std::optional<QString> id;
    ASSERT_TRUE(WaitUntil([&] { return (id = X.FindWindow(QStringLiteral("Form2"))).has_value(); }));
    EXPECT_EQ(X.WindowGeometry(*id), QRect(0, 0, 193, 144));
    EXPECT_TRUE(WaitForSpiralIn(QRect(0, 0, 193, 144), QStringLiteral("corner")));
    EXPECT_TRUE(Saver.Running());
    Saver.Signal(SIGINT);
    EXPECT_EQ(Saver.WaitForExit(5000), 0);
}

TEST_F(Preview, AHandleThatNamesNoWindowIsReportedTwiceAndNothingShows)
{
    Saver.Start({QStringLiteral("/p"), QStringLiteral("12345")});
    DismissReport(QStringLiteral("first-report"));
    DismissReport(QStringLiteral("second-report"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
    EXPECT_FALSE(X.FindWindow(QStringLiteral("Form2")));
}

// Behind a host's own window (started with the hosts' options: --window-id,
// -root with $XSCREENSAVER_WINDOW) nobody can see or answer a message box: a
// report is the one line on standard error, the host's log, and the preview
// goes on in the default settings. A full screen of its own reports in the box.
TEST_F(Preview, UnderAHostAReportIsTheLineOnStandardErrorAndTheDefaultsGoOn)
{
    const QRect place(50, 60, 320, 200);
    const QRgb hostColour = qRgb(255, 0, 255);
    for (const bool root : {false, true}) {
        SCOPED_TRACE(root ? "-root, a FIFO for the settings file" : "--window-id, a socket for the settings file");
        SaverProcess saver(X);
        std::optional<TSocketFile> socket;
        if (root)
            ASSERT_EQ(::mkfifo(QFile::encodeName(saver.IniPath()).constData(), 0600), 0);
        else
            socket.emplace(saver.IniPath());   // exists, but cannot be opened
        XHostWindow host(X, place, 0, hostColour);
        if (root) {
            saver.SetEnvironment(QStringLiteral("XSCREENSAVER_WINDOW"), host.HexId());
            saver.Start({QStringLiteral("-root")}, true);
        } else {
            saver.Start({QStringLiteral("--window-id"), QString::number(host.Id())}, true);
        }
        // The defaults: the colour wheel, the ribbon and the ticker over all of the host's window.
        EXPECT_TRUE(WaitUntil([&] {
            const QHash<QRgb, int> h = Histogram(X.Screenshot(QStringLiteral("defaults")).copy(place));
            return h.size() >= 3 && !h.contains(hostColour);
        })) << "the host's window does not show the spiral";
        EXPECT_FALSE(X.FindWindow(QStringLiteral("Kestrune XE"))) << "a message box nobody can answer";
        saver.Signal(SIGTERM);
        EXPECT_EQ(saver.WaitForExit(), 0);
        const QString errors = saver.Errors();
        const QString line =
            QStringLiteral("Kestrune XE: Cannot open file \"%1\".").arg(QFileInfo(saver.IniPath()).canonicalFilePath());
        EXPECT_EQ(errors.count(line), 1) << errors.toStdString();
        EXPECT_EQ(errors.count(QLatin1Char('\n')), 1) << errors.toStdString();
    }

    SaverProcess fullScreen(X);
    const TSocketFile other(fullScreen.IniPath());
    fullScreen.Start({QStringLiteral("/s")}, true);
    DismissReport(QStringLiteral("full-screen"));
    EXPECT_TRUE(WaitUntil([&] { return X.FindWindow(QStringLiteral("Form1")).has_value(); }));
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(fullScreen.WaitForExit(), 0);
    EXPECT_FALSE(fullScreen.Errors().contains(QStringLiteral("Kestrune XE:")));
}

// How the Linux hosts start a saver: XSecureLock and MATE with -root and the
// window in $XSCREENSAVER_WINDOW, XScreenSaver's settings with --window-id.
TEST_F(Preview, TheHostsOwnOptionsPreviewInTheirWindow)
{
    Saver.WriteSettings(SettingsRecord(kBackground, kRibbon, false, false, false, false));
    for (const bool root : {true, false}) {
        XHostWindow host(X, QRect(60, 50, 300, 200), 0, qRgb(255, 0, 255));
        SaverProcess saver(X);
        saver.WriteSettings(SettingsRecord(kBackground, kRibbon, false, false, false, false));
        if (root) {
            saver.SetEnvironment(QStringLiteral("XSCREENSAVER_WINDOW"), host.HexId());
            saver.Start({QStringLiteral("-root")});
        } else {
            saver.Start({QStringLiteral("--window-id"), QString::number(host.Id())});
        }
        const QString child = WaitForOnlyChild(host);
        ASSERT_FALSE(child.isEmpty()) << "root " << root;
        EXPECT_EQ(X.WindowGeometry(child), QRect(60, 50, 300, 200)) << "root " << root;
        EXPECT_TRUE(WaitForSpiralIn(QRect(60, 50, 300, 200), QStringLiteral("host-option"))) << "root " << root;
        saver.Signal(SIGTERM);
        EXPECT_EQ(saver.WaitForExit(5000), 0) << "root " << root;
    }
}

// XScreenSaver resizes its window when the screen changes size: the preview
// takes each new rectangle and the spiral fills it, centred.
TEST_F(Preview, FollowsItsHostsSize)
{
    XHostWindow host(X, QRect(40, 30, 320, 240), 0, qRgb(255, 0, 255));
    Saver.WriteSettings(SettingsRecord(kBackground, kRibbon, false, false, false, false));
    Saver.Start({QStringLiteral("/p"), host.HexId()});
    const QString child = WaitForOnlyChild(host);
    ASSERT_FALSE(child.isEmpty());
    for (const QSize size : {QSize(500, 350), QSize(200, 120)}) {
        host.Resize(size.width(), size.height());
        const QRect area(QPoint(40, 30), size);
        EXPECT_TRUE(WaitUntil([&] { return X.WindowGeometry(child) == area; }))
            << "still " << X.WindowGeometry(child).value_or(QRect()).width() << " wide at " << size.width();
        EXPECT_TRUE(WaitForSpiralIn(area, QStringLiteral("host-%1").arg(size.width()))) << size.width();
        // Centred: the ribbon's inner end lies in the middle of the host.
        const QImage middle = X.Screenshot(QStringLiteral("centre-%1").arg(size.width()))
                                  .copy(QRect(area.center() - QPoint(6, 6), QSize(13, 13)));
        EXPECT_GT(Histogram(middle).value(kRibbon), 0) << size.width();
    }
    Saver.Signal(SIGTERM);
    EXPECT_EQ(Saver.WaitForExit(5000), 0);
}

// A report waiting for OK does not keep the program alive against a host's SIGTERM.
TEST_F(Preview, ASigtermClosesAnOpenReportAndEndsTheProgram)
{
    Saver.Start({QStringLiteral("/p"), QStringLiteral("0x7fffff")});
    ASSERT_TRUE(WaitUntil([&] { return X.FindWindow(QStringLiteral("Kestrune XE")).has_value(); })) << "no report";
    Saver.Signal(SIGTERM);
    EXPECT_EQ(Saver.WaitForExit(10000), 0) << "the report outlived SIGTERM";
    EXPECT_FALSE(X.FindWindow(QStringLiteral("Kestrune XE"))) << "a second report showed";
}

TEST_F(Preview, FullScreenEndsOnSigtermAndSighupToo)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SaverProcess saver(X);
        saver.Start({QStringLiteral("/s")});
        ASSERT_TRUE(WaitUntil([&] { return X.FindWindow(QStringLiteral("Form1")).has_value(); }));
        saver.Signal(signal);
        EXPECT_EQ(saver.WaitForExit(5000), 0) << "signal " << signal;
    }
}

TEST(NoDisplay, SaysWhatIsMissingInOneLineAndExitsWithOne)
{
    struct Case {
        QStringList Environment;   // NAME=VALUE, or NAME alone to unset it
        QString Argument;
        QString Said;
    };
    const Case cases[] = {
        {{"DISPLAY", "WAYLAND_DISPLAY"}, "/s", "neither WAYLAND_DISPLAY nor DISPLAY is set"},
        {{"DISPLAY=:4711", "WAYLAND_DISPLAY"}, "/s", "\":4711\""},
        // A Wayland session whose compositor is gone, and one with no runtime folder.
        {{"DISPLAY", "WAYLAND_DISPLAY=kestrune-nowhere", "XDG_RUNTIME_DIR=/tmp"}, "/s", "\"kestrune-nowhere\""},
        {{"DISPLAY", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR"}, "/s", "XDG_RUNTIME_DIR"},
        // An X window to show inside needs X, whatever the session.
        {{"DISPLAY", "WAYLAND_DISPLAY=wayland-0"}, "/p", "the window to show inside is an X window"},
        {{"QT_QPA_PLATFORM=wayland"}, "/p", "cannot show inside an X window"},
        {{"QT_QPA_PLATFORM=kestrune-nosuch"}, "/s", "platform \"kestrune-nosuch\""},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (const QString& setting : c.Environment) {
            const qsizetype equals = setting.indexOf(u'=');
            if (equals < 0)
                env.remove(setting);
            else
                env.insert(setting.left(equals), setting.mid(equals + 1));
        }
        QProcess process;
        process.setProcessEnvironment(env);
        QStringList arguments{c.Argument};
        if (c.Argument == QLatin1String("/p"))
            arguments << QStringLiteral("12345");
        process.start(QStringLiteral(KESTRUNE_SCR), arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        SCOPED_TRACE(c.Environment.join(u' ').toStdString() + " " + c.Argument.toStdString() + ": "
                     + err.toStdString());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "it crashed";
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(err.count(u'\n'), 1);
        EXPECT_TRUE(err.contains(c.Said));
    }
}
