// The full-screen saver, started as a screen-saver host would, in a real X server.
#include "XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "common/SocketFile.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The same colours at every pixel; the byte above them is left out.
bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if ((la[x] ^ lb[x]) & 0xFFFFFF)
                return false;
    }
    return true;
}

// The bounding box of the pure white pixels.
QRect WhiteBox(const QImage& image)
{
    int minX = image.width(), maxX = -1, minY = image.height(), maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    return maxX < 0 ? QRect() : QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

// The saver's windows in view, left to right.
std::vector<QRect> WindowsInView(const XSession& x, const SaverProcess& saver)
{
    std::vector<QRect> rects;
    if (const auto ids = x.Run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                QString::number(saver.Pid())}))
        for (const QString& id : ids->split(u'\n', Qt::SkipEmptyParts))
            if (const auto rect = x.WindowGeometry(id))
                rects.push_back(*rect);
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return rects;
}

class FullScreen : public ::testing::Test {
protected:
    XSession X{kWidth, kHeight};
    SaverProcess Saver{X};

    void TearDown() override { X.KeepArtifactsOnFailure(HasFailure()); }

    // Starts the saver with these settings, the pointer parked in a corner, and
    // waits for its window.
    QString StartWith(const QByteArray& settings, const QString& mode)
    {
        Saver.WriteSettings(settings);
        X.MouseMove(3, 3);
        Saver.Start({mode});
        return WaitForWindow();
    }

    // Waits until the saver's window is viewable.
    QString WaitForWindow()
    {
        QString id;
        EXPECT_TRUE(WaitUntil([&] {
            const auto found = X.FindWindow(QStringLiteral("Form1"));
            if (found)
                id = *found;
            return found.has_value();
        })) << "no window named Form1";
        return id;
    }

    // Waits until a screenshot shows exactly the two colours, both in quantity.
    bool WaitForColours(QRgb a, QRgb b, const QString& label)
    {
        return WaitUntil([&] {
            const QHash<QRgb, int> h = Histogram(X.Screenshot(label));
            const int total = kWidth * kHeight;
            return h.size() == 2 && h.value(a | 0xFF000000u) > total / 10 && h.value(b | 0xFF000000u) > total / 10;
        });
    }
};

}   // namespace

TEST_F(FullScreen, CoversTheScreenInTheStoredColoursAndClosesOnEscapeOnly)
{
    const QRgb background = qRgb(10, 20, 200);
    const QRgb ribbon = qRgb(250, 200, 0);
    const QString id = StartWith(SettingsRecord(background, ribbon, false, false, false, false), QStringLiteral("/S"));
    ASSERT_FALSE(id.isEmpty());
    bool viewable = false;
    EXPECT_EQ(X.WindowGeometry(id, &viewable), QRect(0, 0, kWidth, kHeight));
    EXPECT_TRUE(viewable);
    ASSERT_TRUE(WaitForColours(background, ribbon, QStringLiteral("spiral")));

    // Tab and the wheel leave it running, and it goes on turning.
    X.Key(QStringLiteral("Tab"));
    X.Click(4);
    X.Click(5);
    const QImage before = X.Screenshot(QStringLiteral("after-tab-and-wheel"));
    EXPECT_TRUE(WaitUntil([&] { return X.Screenshot(QStringLiteral("turning")) != before; }));
    EXPECT_TRUE(Saver.Running());

    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
}

// Full screen and in a host's window it shows its pictures on windows of its
// own: one thread, and no toolkit loaded (no Qt library, nor the Qt module).
TEST_F(FullScreen, FullScreenAndThePreviewStartNoToolkit)
{
    const auto toolkitFree = [](qint64 Pid) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(Pid));
        const bool read = maps.open(QIODevice::ReadOnly);
        const QByteArray text = maps.readAll();
        const int threads =
            QDir(QStringLiteral("/proc/%1/task").arg(Pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        return read && !text.isEmpty() && !text.contains("libQt6") && !text.contains("kestrune-qt.so") && threads == 1;
    };
    // Without the date and time, no text is drawn: nor are the text libraries loaded.
    const auto textFree = [](qint64 Pid) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(Pid));
        return maps.open(QIODevice::ReadOnly) && !maps.readAll().contains("libfreetype");
    };
    ASSERT_FALSE(StartWith(SettingsRecord(qRgb(0, 0, 128), qRgb(192, 192, 192), false, false, false, false),
                           QStringLiteral("/s"))
                     .isEmpty());
    ASSERT_TRUE(WaitForColours(qRgb(0, 0, 128), qRgb(192, 192, 192), QStringLiteral("started")));
    EXPECT_TRUE(toolkitFree(Saver.Pid())) << "full screen started a toolkit";
    EXPECT_TRUE(textFree(Saver.Pid())) << "full screen without the date loaded the text libraries";
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);

    const QString root = X.Run(QStringLiteral("xwininfo"), {QStringLiteral("-root")})
                             .value_or(QString())
                             .section(QStringLiteral("Window id: "), 1)
                             .section(u' ', 0, 0);
    ASSERT_FALSE(root.isEmpty());
    SaverProcess preview(X);
    preview.WriteSettings(SettingsRecord(qRgb(0, 0, 128), qRgb(192, 192, 192), false, false, false, false));
    preview.Start({QStringLiteral("/p"), root});
    ASSERT_TRUE(WaitForColours(qRgb(0, 0, 128), qRgb(192, 192, 192), QStringLiteral("preview")));
    EXPECT_TRUE(toolkitFree(preview.Pid())) << "the preview started a toolkit";
    EXPECT_TRUE(textFree(preview.Pid())) << "the preview without the date loaded the text libraries";
    preview.Signal(SIGTERM);
    EXPECT_EQ(preview.WaitForExit(), 0);
}

// One saver at a time on a display: a second start while one runs ends at
// once and changes nothing; a preview runs beside it; once the first is gone,
// killed even, the next one starts.
TEST_F(FullScreen, ASecondStartWhileOneRunsEndsAtOnceAndChangesNothing)
{
    const QString id = StartWith(SettingsRecord(qRgb(10, 20, 200), qRgb(250, 200, 0), false, false, false, false),
                                 QStringLiteral("/s"));
    ASSERT_FALSE(id.isEmpty());
    auto shown = [&](const QString& name) {
        const auto ids = X.Run(QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QLatin1Char('^') + name + QLatin1Char('$')});
        // Their ids, one after another.
        return ids ? ids->split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' ')).toStdString()
                   : std::string();
    };
    SaverProcess second(X);
    second.Start({QStringLiteral("/s")});
    EXPECT_EQ(second.WaitForExit(), 0);
    EXPECT_TRUE(Saver.Running());
    EXPECT_EQ(shown(QStringLiteral("Form1")), id.toStdString());
    bool viewable = false;
    EXPECT_EQ(X.WindowGeometry(id, &viewable), QRect(0, 0, kWidth, kHeight));
    EXPECT_TRUE(viewable);

    SaverProcess preview(X);
    preview.Start({QStringLiteral("/p"), QStringLiteral("0")});
    EXPECT_TRUE(WaitUntil([&] { return !shown(QStringLiteral("Form2")).empty(); })) << "the preview did not run";
    preview.Signal(SIGTERM);
    EXPECT_EQ(preview.WaitForExit(), 0);

    Saver.Signal(SIGKILL);
    ASSERT_TRUE(Saver.WaitForExit());
    SaverProcess next(X);
    next.Start({QStringLiteral("/s")});
    EXPECT_TRUE(WaitUntil([&] { return !shown(QStringLiteral("Form1")).empty(); })) << "the next start did not run";
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(next.WaitForExit(), 0);
}

// While nothing of it can be seen, covered or unmapped, it draws nothing;
// seen again, it goes on from the frame where it stopped.
TEST_F(FullScreen, UnseenItDrawsNothingAndGoesOnWhereItStopped)
{
    const QString id = StartWith(SettingsRecord(0, 0, true, false, false, false), QStringLiteral("/s"));
    ASSERT_FALSE(id.isEmpty());
    for (const bool cover : {true, false}) {
        SCOPED_TRACE(cover ? "covered" : "unmapped");
        std::vector<int> before;
        ASSERT_TRUE(WaitUntil([&] { return !(before = WheelFrames(X.Screenshot(QStringLiteral("seen")))).empty(); }));
        std::optional<XHostWindow> over;
        if (cover)
            over.emplace(X, QRect(0, 0, kWidth, kHeight), 0, qRgb(40, 40, 40));
        else
            X.Run(QStringLiteral("xdotool"), {QStringLiteral("windowunmap"), QStringLiteral("--sync"), id});
        // 125 frames' time, had it gone on drawing.
        QThread::msleep(5000);
        if (cover)
            over.reset();
        else
            X.Run(QStringLiteral("xdotool"), {QStringLiteral("windowmap"), QStringLiteral("--sync"), id});
        std::vector<int> after;
        ASSERT_TRUE(
            WaitUntil([&] { return !(after = WheelFrames(X.Screenshot(QStringLiteral("seen-again")))).empty(); }));
        // Frames drawn between the two screenshots, which take a while each.
        EXPECT_LT(WheelFramesBetween(before, after), 50);
        EXPECT_TRUE(Saver.Running());
    }
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
}

TEST_F(FullScreen, TheSixthMouseMoveCloses)
{
    ASSERT_FALSE(StartWith(SettingsRecord(qRgb(0, 0, 128), qRgb(192, 192, 192), false, false, false, false),
                           QStringLiteral("/s"))
                     .isEmpty());
    ASSERT_TRUE(WaitForColours(qRgb(0, 0, 128), qRgb(192, 192, 192), QStringLiteral("started")));

    for (int i = 1; i <= 5; ++i) {
        X.MouseMove(100 + 40 * i, 100 + 30 * i);
        // Give the move time to arrive before calling the window still open.
        EXPECT_FALSE(WaitUntil([&] { return !Saver.Running(); }, 700)) << "closed after move " << i;
    }
    X.MouseMove(600, 500);
    EXPECT_EQ(Saver.WaitForExit(), 0);
}

TEST_F(FullScreen, TheTickerRunsAlongAPickedLine)
{
    ASSERT_FALSE(
        StartWith(SettingsRecord(qRgb(0, 0, 96), qRgb(96, 0, 0), false, false, false, true), QStringLiteral("/s"))
            .isEmpty());

    // The generator starts from seed 1; the first line is picked at the design
    // height and the second at the first resize, to the screen's height.
    std::uint64_t state = 22695478;
    auto next = [&] {
        state = state * ((std::uint64_t{346} << 32) + 20021) + 1;
        return static_cast<int>(state >> 32 & 0x7FFFFFFF);
    };
    next();
    const int band = kHeight / 10;
    const int line = band + next() % (kHeight - 3 * band);

    QRect first;
    QElapsedTimer clock;
    ASSERT_TRUE(WaitUntil([&] {
        // Timed from before the capture, so the time is never short of the frames drawn.
        clock.start();
        const QImage shot = X.Screenshot(QStringLiteral("ticker"));
        // Until the first tick the surface is still white from its resize.
        if (Histogram(shot).value(qRgb(0, 0, 96)) < kWidth * kHeight / 10)
            return false;
        first = WhiteBox(shot);
        return first.width() > 50;
    })) << "no white text on a drawn frame";
    EXPECT_GE(first.top(), line);
    EXPECT_LE(first.bottom(), line + band);
    EXPECT_GE(first.height(), band / 2);

    QRect second;
    qint64 elapsed = 0;
    ASSERT_TRUE(WaitUntil([&] {
        second = WhiteBox(X.Screenshot(QStringLiteral("ticker-later")));
        elapsed = clock.elapsed();
        return second.right() >= first.right() + 40;
    })) << "the text did not move right";
    EXPECT_GE(second.top(), line);
    EXPECT_LE(second.bottom(), line + band);
    // 1024 / 250 = 4 pixels a frame, at most one frame every 40 ms (and a glyph's width of slack).
    EXPECT_LE(second.right() - first.right(), (elapsed / 40 + 2) * 4 + band);

    X.Key(QStringLiteral("space"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
}

TEST_F(FullScreen, AnUnopenableSettingsFileIsReportedAndTheWindowStillOpens)
{
    // A socket in the settings file's place exists but cannot be opened.
    const TSocketFile socket(Saver.IniPath());

    Saver.Start({QStringLiteral("/s")});
    std::optional<QString> box;
    ASSERT_TRUE(WaitUntil([&] { return (box = X.FindWindow(QStringLiteral("Kestrune XE"))).has_value(); }))
        << "no report captioned Kestrune XE";
    X.Screenshot(QStringLiteral("report"));
    X.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), *box});
    X.Key(QStringLiteral("Return"));

    // Without its engine the window shows its black colour and still closes on a key.
    const QString id = WaitForWindow();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(X.WindowGeometry(id), QRect(0, 0, kWidth, kHeight));
    EXPECT_TRUE(WaitUntil([&] {
        const QHash<QRgb, int> h = Histogram(X.Screenshot(QStringLiteral("black")));
        return h.size() == 1 && h.contains(0xFF000000u);
    }));
    EXPECT_TRUE(Saver.Running());
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
}

TEST_F(FullScreen, ASigtermWhileTheReportIsOpenClosesItAndEndsTheProgram)
{
    const TSocketFile socket(Saver.IniPath());
    Saver.Start({QStringLiteral("/s")});
    ASSERT_TRUE(WaitUntil([&] { return X.FindWindow(QStringLiteral("Kestrune XE")).has_value(); })) << "no report";
    Saver.Signal(SIGTERM);
    EXPECT_EQ(Saver.WaitForExit(10000), 0) << "the report outlived SIGTERM";
    EXPECT_TRUE(WaitUntil([&] { return !X.FindWindow(QStringLiteral("Kestrune XE")).has_value(); }))
        << "the report stayed on the screen";
}

TEST_F(FullScreen, UnderAWindowManagerItCoversThePanelAndTakesTheFocus)
{
    const QRgb panel = qRgb(0, 255, 0);
    XDesktop desktop(X, 40, panel);
    ASSERT_TRUE(desktop.Ready()) << "openbox and the panel did not come up";
    X.Screenshot(QStringLiteral("desktop"));

    const QRgb background = qRgb(0, 0, 128);
    const QRgb ribbon = qRgb(192, 192, 192);
    const QString id = StartWith(SettingsRecord(background, ribbon, false, false, false, false), QStringLiteral("/s"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return X.WindowGeometry(id) == QRect(0, 0, kWidth, kHeight); }))
        << "the window does not cover the screen";
    EXPECT_TRUE(WaitForColours(background, ribbon, QStringLiteral("over-the-panel"))) << "the panel still shows";
    EXPECT_TRUE(WaitUntil([&] { return desktop.FocusedWindow() == id; })) << "the saver has no keyboard focus";

    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
}

// A desktop scale of 2 (Xft.dpi 192): the spiral is still drawn pixel for pixel.
// Drawn at half size and doubled, every colour edge would fall between an odd and
// an even column or row; drawn at the screen's pixels, edges fall on both.
TEST(FullScreenScaled, DrawsAtTheScreensOwnPixels)
{
    XSession x(1600, 1200);
    SaverProcess saver(x);
    QTemporaryFile resources;
    ASSERT_TRUE(resources.open());
    resources.write("Xft.dpi: 192\n");
    resources.close();
    ASSERT_TRUE(x.Run(QStringLiteral("xrdb"), {QStringLiteral("-merge"), resources.fileName()}));
    saver.WriteSettings(SettingsRecord(qRgb(0, 0, 128), qRgb(192, 192, 192), false, false, false, false));
    saver.SetEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    x.MouseMove(3, 3);
    saver.Start({QStringLiteral("/s")});
    std::optional<QString> id;
    ASSERT_TRUE(WaitUntil([&] { return (id = x.FindWindow(QStringLiteral("Form1"))).has_value(); }));
    EXPECT_EQ(x.WindowGeometry(*id), QRect(0, 0, 1600, 1200));

    QImage shot;
    ASSERT_TRUE(WaitUntil([&] {
        shot = x.Screenshot(QStringLiteral("scaled"));
        return Histogram(shot).size() == 2;
    })) << "not the two stored colours";
    int evenEdges = 0;
    int oddEdges = 0;
    for (int y = 0; y + 1 < shot.height(); ++y)
        for (int x1 = 0; x1 + 1 < shot.width(); ++x1) {
            if (shot.pixel(x1, y) != shot.pixel(x1 + 1, y))
                ++(x1 % 2 ? oddEdges : evenEdges);
            if (shot.pixel(x1, y) != shot.pixel(x1, y + 1))
                ++(y % 2 ? oddEdges : evenEdges);
        }
    EXPECT_GT(evenEdges, oddEdges / 3) << "drawn in 2x2 blocks: " << evenEdges << " even, " << oddEdges << " odd edges";
    x.KeepArtifactsOnFailure(::testing::Test::HasFailure());
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitForExit(), 0);
}

// Two monitors side by side and a third that mirrors part of the primary: the
// spiral on the primary (the mirror shows it, no cover over it), the other
// covered in black (the desktop under it magenta), and a click on either ends
// the saver.
TEST(FullScreenTwoMonitors, EveryOtherMonitorIsCoveredAndItsInputEndsTheSaver)
{
    XSession x(1440, 600);
    x.Run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("magenta")});
    x.Run(QStringLiteral("xrandr"),
          {QStringLiteral("--setmonitor"), QStringLiteral("LEFT"), QStringLiteral("800/212x600/159+0+0"),
           QStringLiteral("screen")});
    x.Run(QStringLiteral("xrandr"),
          {QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"), QStringLiteral("640/170x480/127+800+0"),
           QStringLiteral("none")});
    x.Run(QStringLiteral("xrandr"),
          {QStringLiteral("--setmonitor"), QStringLiteral("MIRROR"), QStringLiteral("400/106x300/80+0+0"),
           QStringLiteral("none")});
    const QRgb navy = qRgb(0, 0, 128), silver = qRgb(192, 192, 192);
    for (const QPoint click : {QPoint(1000, 200), QPoint(300, 300)}) {
        SaverProcess saver(x);
        saver.WriteSettings(SettingsRecord(navy, silver, false, false, false, false));
        saver.Start({QStringLiteral("/s")});
        EXPECT_TRUE(WaitUntil([&] {
            const QImage shot = x.Screenshot(QStringLiteral("two-monitors"));
            const QHash<QRgb, int> primary = Histogram(shot.copy(0, 0, 800, 600));
            const QHash<QRgb, int> other = Histogram(shot.copy(800, 0, 640, 480));
            return primary.size() == 2 && primary.contains(navy) && primary.contains(silver) && other.size() == 1
                && other.contains(qRgb(0, 0, 0));
        })) << "the primary does not show the spiral, or the other monitor is not black";
        // Its windows in view: the spiral's and the one cover; none over the
        // mirror, which a window manager could stack above the spiral.
        EXPECT_EQ(WindowsInView(x, saver), (std::vector<QRect>{QRect(0, 0, 800, 600), QRect(800, 0, 640, 480)}));
        x.MouseMove(click.x(), click.y());
        x.Click(1);
        EXPECT_EQ(saver.WaitForExit(), 0) << "a click at " << click.x() << "," << click.y();
    }
}

// A monitor that comes while it runs is covered at once, in black, and one
// that goes leaves no window behind.
TEST(FullScreenTwoMonitors, AMonitorThatComesIsCoveredAndOneThatGoesLeavesNoWindow)
{
    XSession x(1440, 600);
    x.Run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("magenta")});
    x.Run(QStringLiteral("xrandr"),
          {QStringLiteral("--setmonitor"), QStringLiteral("LEFT"), QStringLiteral("800/212x600/159+0+0"),
           QStringLiteral("screen")});
    const QRgb navy = qRgb(0, 0, 128), silver = qRgb(192, 192, 192);
    SaverProcess saver(x);
    saver.WriteSettings(SettingsRecord(navy, silver, false, false, false, false));
    saver.Start({QStringLiteral("/s")});
    auto shown = [&] { return WindowsInView(x, saver); };
    auto right = [&](QRgb colour) {
        const QHash<QRgb, int> h = Histogram(x.Screenshot(QStringLiteral("monitors")).copy(800, 0, 640, 480));
        return h.size() == 1 && h.contains(colour);
    };
    const std::vector<QRect> primary{QRect(0, 0, 800, 600)};
    EXPECT_TRUE(WaitUntil([&] { return shown() == primary && right(qRgb(255, 0, 255)); }))
        << "the saver does not cover the one monitor alone";
    x.Run(QStringLiteral("xrandr"),
          {QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"), QStringLiteral("640/170x480/127+800+0"),
           QStringLiteral("none")});
    EXPECT_TRUE(WaitUntil([&] { return right(qRgb(0, 0, 0)); }, 10000)) << "the new monitor is not covered";
    EXPECT_EQ(shown(), (std::vector<QRect>{QRect(0, 0, 800, 600), QRect(800, 0, 640, 480)}));
    x.Run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")});
    EXPECT_TRUE(WaitUntil([&] { return shown() == primary; }, 10000)) << "a window outlived its monitor";
    EXPECT_TRUE(WaitUntil([&] { return right(qRgb(255, 0, 255)); }));
    x.KeepArtifactsOnFailure(::testing::Test::HasFailure());
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitForExit(), 0);
}

// In stored colours a frame sends only what changed since the one before; the
// screen still shows whole frames, each one of the turn's 60 as drawn afresh.
TEST(FullScreenStoredColours, TheScreenShowsWholeFramesOnly)
{
    constexpr int w = 480, h = 360;
    XSession x(w, h);
    SaverProcess saver(x);
    saver.WriteSettings(SettingsRecord(qRgb(0, 90, 60), qRgb(240, 240, 200), false, false, false, false));
    const QString frames = saver.Directory() + QStringLiteral("/turn.ppm");
    ASSERT_EQ(QProcess::execute(QStringLiteral(KESTRUNE_FRAME_SHOT),
                                {saver.Directory(), QString::number(w), QString::number(h), QStringLiteral("0"), frames,
                                 QStringLiteral("60")}),
              0);
    QFile file(frames);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    const QByteArray header = QStringLiteral("P6\n%1 %2\n255\n").arg(w).arg(h).toLatin1();
    const qsizetype size = header.size() + qsizetype{w} * h * 3;
    ASSERT_EQ(all.size(), 60 * size);
    std::vector<QImage> turn;
    for (int i = 0; i < 60; ++i)
        turn.push_back(QImage::fromData(all.mid(i * size, size), "PPM").convertToFormat(QImage::Format_RGB32));
    file.remove();

    x.MouseMove(3, 3);
    QElapsedTimer clock;
    clock.start();
    saver.Start({QStringLiteral("/s")});
    // From the second turn (2.4 s) on, each frame is painted over the one before.
    int whole = 0;
    QImage last;
    EXPECT_TRUE(WaitUntil(
        [&] {
            last = x.Screenshot(QStringLiteral("stored")).convertToFormat(QImage::Format_RGB32);
            if (clock.elapsed() > 4000
                && std::any_of(turn.begin(), turn.end(), [&](const QImage& frame) { return SamePixels(last, frame); }))
                ++whole;
            return whole >= 3;
        },
        60000, 300))
        << "screenshots that were whole frames: " << whole << "; the last differs from the nearest frame in " <<
        [&] {
            long nearest = LONG_MAX;
            for (const QImage& frame : turn) {
                long n = 0;
                for (int y = 0; y < h && !last.isNull(); ++y)
                    for (int x1 = 0; x1 < w; ++x1)
                        n += (last.pixel(x1, y) ^ frame.pixel(x1, y)) & 0xFFFFFF ? 1 : 0;
                nearest = std::min(nearest, n);
            }
            return nearest;
        }()
        << " pixels";
    x.KeepArtifactsOnFailure(::testing::Test::HasFailure());
    x.Key(QStringLiteral("Escape"));
    EXPECT_EQ(saver.WaitForExit(), 0);
}
