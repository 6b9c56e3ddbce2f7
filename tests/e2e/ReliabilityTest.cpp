// Every mode under signals and when its X server dies, and the largest screens.
#include "XSession.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// The modes and what shows once each is up: the full-screen saver, the
// preview inside a host window, and the settings dialog.
struct TMode {
    const char* Name;
    QStringList Args;   // "%host" stands for the host window's id
};

const TMode kModes[] = {
    {"full screen", {QStringLiteral("/s")}},
    {"preview", {QStringLiteral("/p"), QStringLiteral("%host")}},
    {"settings", {QStringLiteral("/c")}},
};

// A host program, ended with the test.
struct THost : QProcess {
    ~THost() override
    {
        kill();
        waitForFinished(5000);
    }
};

// Starts the mode and waits until its window shows. The preview's host is
// another program's window (xmessage), which goes when its X server goes.
bool StartMode(XSession& x, SaverProcess& saver, std::unique_ptr<THost>& host, const TMode& mode,
               bool captureErrors = false)
{
    QStringList args = mode.Args;
    if (args.contains(QStringLiteral("%host"))) {
        host = std::make_unique<THost>();
        host->setProcessEnvironment(x.Environment());
        host->start(QStringLiteral("xmessage"),
                    {QStringLiteral("-geometry"), QStringLiteral("320x200+40+40"), QStringLiteral("Kestrune host")});
        std::optional<QString> id;
        if (!WaitUntil([&] { return (id = x.FindWindow(QStringLiteral("xmessage"))).has_value(); }))
            return false;
        args.replace(args.indexOf(QStringLiteral("%host")), *id);
    }
    saver.Start(args, captureErrors);
    const QString caption = mode.Args.front() == QStringLiteral("/s") ? QStringLiteral("Form1")
        : mode.Args.front() == QStringLiteral("/p")                   ? QStringLiteral("Form2")
                                                                      : QStringLiteral("About Kestrune XE");
    return WaitUntil([&] { return x.FindWindow(caption).has_value(); });
}

}   // namespace

TEST(Reliability, EverySignalClosesEveryModeNormally)
{
    XSession x(800, 600);
    for (const TMode& mode : kModes) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SaverProcess saver(x);
            std::unique_ptr<THost> host;
            ASSERT_TRUE(StartMode(x, saver, host, mode)) << mode.Name << ": no window";
            saver.Signal(signal);
            EXPECT_EQ(saver.WaitForExit(10000), 0) << mode.Name << ", signal " << signal;
        }
    }
}

// Without its display a mode cannot go on: it ends at once, says why on
// standard error, and reports failure.
TEST(Reliability, EveryModeEndsWhenTheXServerGoesAway)
{
    for (const TMode& mode : kModes) {
        XSession x(800, 600);
        SaverProcess saver(x);
        std::unique_ptr<THost> host;
        ASSERT_TRUE(StartMode(x, saver, host, mode, true)) << mode.Name << ": no window";
        x.Kill();
        const std::optional<int> code = saver.WaitForExit(10000);
        ASSERT_TRUE(code.has_value()) << mode.Name << ": still running without its X server";
        EXPECT_NE(*code, 0) << mode.Name;
        EXPECT_NE(*code, -1) << mode.Name << ": crashed";
        const QString errors = saver.Errors();
        EXPECT_TRUE(errors.contains(QStringLiteral("X11 connection broke")))
            << mode.Name << ": " << errors.toStdString();
    }
}

TEST(Reliability, TheFullScreenSaverRunsOnAnEightKScreen)
{
    XSession x(7680, 4320);
    SaverProcess saver(x);
    saver.Start({QStringLiteral("/s")});
    std::optional<QString> id;
    ASSERT_TRUE(WaitUntil([&] { return (id = x.FindWindow(QStringLiteral("Form1"))).has_value(); }, 60000));
    bool viewable = false;
    const auto geometry = x.WindowGeometry(*id, &viewable);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_TRUE(viewable);
    EXPECT_EQ(*geometry, QRect(0, 0, 7680, 4320));
    // Frames keep coming: the colour wheel moves the background on between two looks.
    const auto background = [&](const QString& label) {
        const QHash<QRgb, int> h = Histogram(x.Screenshot(label).scaled(768, 432));
        QRgb most = 0;
        for (auto it = h.begin(); it != h.end(); ++it)
            if (it.value() > h.value(most))
                most = it.key();
        return std::make_pair(most, h.size());
    };
    const auto first = background(QStringLiteral("8k-first"));
    EXPECT_TRUE(WaitUntil([&] { return background(QStringLiteral("8k-later")).first != first.first; }, 30000, 500));
    x.Key(QStringLiteral("Escape"));
    EXPECT_EQ(saver.WaitForExit(10000), 0);
    x.KeepArtifactsOnFailure(::testing::Test::HasFailure());
}
