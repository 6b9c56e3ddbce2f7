// The preview inside a host's window, and the program without a display.
#include "XSession.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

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

} // namespace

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

TEST(NoDisplay, SaysWhatIsMissingAndExitsWithOne)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTRUNE_SCR), {QStringLiteral("/s")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "it crashed";
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("DISPLAY"))) << err.toStdString();

    // A display that cannot be opened is explained too.
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTRUNE_SCR), {QStringLiteral("/s")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError()).contains(QStringLiteral(":4711")));
}
