// The settings dialog, driven with real clicks and keys.
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class SettingsDialog : public ::testing::Test {
protected:
    XSession X{800, 600};
    SaverProcess Saver{X};

    void TearDown() override { X.KeepArtifactsOnFailure(HasFailure()); }

    // Starts the dialog and waits for its first tick to set the caption; returns its client area.
    QRect Start(const QStringList& args = {})
    {
        Saver.Start(args);
        std::optional<QString> id;
        EXPECT_TRUE(WaitUntil([&] { return (id = X.FindWindow(QStringLiteral("About Kestrune XE"))).has_value(); }))
            << "the caption did not become About Kestrune XE";
        if (!id)
            return {};
        Id = *id;
        X.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), Id});
        return X.WindowGeometry(Id).value_or(QRect());
    }
    void ClickAt(const QRect& dialog, int x, int y)
    {
        X.MouseMove(dialog.x() + x, dialog.y() + y);
        X.Click(1);
    }
    QByteArray Settings() const
    {
        QFile f(Saver.IniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

    QString Id;
};

}   // namespace

TEST_F(SettingsDialog, UntickingGradualColorAndPressingEnterSavesTheRecord)
{
    const QRect dialog = Start();
    ASSERT_EQ(dialog.size(), QSize(353, 400));
    X.Screenshot(QStringLiteral("dialog"));
    // "Gradual color": Panel1 at 8,246, the box at 17,56 in it.
    ClickAt(dialog, 8 + 17 + 7, 246 + 56 + 8);
    X.Key(QStringLiteral("Return"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
    EXPECT_EQ(Settings().toHex(' '), QByteArray("00 00 80 00 c0 c0 c0 00 00 00 00 01"));
}

TEST_F(SettingsDialog, EffectsTicksGradualAndTheItalianFlagChangesTheCaption)
{
    Saver.WriteSettings(SettingsRecord(qRgb(0, 0, 128), qRgb(192, 192, 192), false, false, false, true));
    const QRect dialog = Start({QStringLiteral("/c")});
    ASSERT_FALSE(dialog.isEmpty());
    ClickAt(dialog, 8 + 183 + 7, 246 + 55 + 8);   // "Effects"
    ClickAt(dialog, 198 + 19, 8 + 13);   // the Italian flag
    EXPECT_TRUE(WaitUntil([&] { return X.FindWindow(QStringLiteral("Circa Kestrune XE")).has_value(); }));
    X.Screenshot(QStringLiteral("italian"));
    X.Key(QStringLiteral("Return"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
    EXPECT_EQ(Settings().toHex(' '), QByteArray("00 00 80 00 c0 c0 c0 00 01 01 00 01"));
}

// OK stops the preview before saving; when the save fails, the report's box
// lies over the stopped preview, which is painted again from its picture once
// the box closes (only the credits' text is white).
TEST_F(SettingsDialog, APreviewUnderAReportIsPaintedAgainWhenTheReportCloses)
{
    ASSERT_TRUE(QDir().mkdir(Saver.IniPath()));   // a folder in the settings file's place
    const QRect dialog = Start();
    ASSERT_FALSE(dialog.isEmpty());
    const QRect preview = QRect(12, 40, 330, 190).translated(dialog.topLeft());
    double white = 1;
    const auto littleWhite = [&](const QString& name) {
        const QImage shot = X.Screenshot(name).copy(preview);
        white = double(Histogram(shot).value(0xFFFFFFFFu)) / (shot.width() * shot.height());
        return white < 0.1;
    };
    // The colour wheel's first frame winds pure white on black; stop on a later one.
    ASSERT_TRUE(WaitUntil([&] { return littleWhite(QStringLiteral("before")); }))
        << "white over " << white * 100 << " % of the running preview";
    X.Key(QStringLiteral("Return"));
    std::optional<QString> box;
    ASSERT_TRUE(WaitUntil([&] { return (box = X.FindWindow(QStringLiteral("Kestrune XE"))).has_value(); }))
        << "no report of the failed save";
    X.Screenshot(QStringLiteral("report"));
    X.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), *box});
    X.Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitUntil([&] { return !X.FindWindow(QStringLiteral("Kestrune XE")).has_value(); }));

    EXPECT_TRUE(WaitUntil([&] { return littleWhite(QStringLiteral("after")); }))
        << "white over " << white * 100 << " % of the preview";
    EXPECT_TRUE(Saver.Running());
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
}

// Covered by another window, the dialog's preview draws nothing and goes on
// from the frame where it stopped once it is seen again.
TEST_F(SettingsDialog, CoveredItsPreviewDrawsNothingAndGoesOnWhereItStopped)
{
    const QRect dialog = Start();
    ASSERT_FALSE(dialog.isEmpty());
    const QRect preview = QRect(12, 40, 330, 190).translated(dialog.topLeft());
    std::vector<int> before;
    ASSERT_TRUE(
        WaitUntil([&] { return !(before = WheelFrames(X.Screenshot(QStringLiteral("seen")).copy(preview))).empty(); }));
    {
        XHostWindow over(X, QRect(0, 0, 800, 600), 0, qRgb(40, 40, 40));
        QThread::msleep(5000);   // 125 frames' time, had it gone on drawing
    }
    std::vector<int> after;
    ASSERT_TRUE(WaitUntil(
        [&] { return !(after = WheelFrames(X.Screenshot(QStringLiteral("seen-again")).copy(preview))).empty(); }));
    EXPECT_LT(WheelFramesBetween(before, after), 50);
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
}

TEST_F(SettingsDialog, EscapeWritesNothing)
{
    ASSERT_FALSE(Start({QStringLiteral("/s5")}).isEmpty());
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
    EXPECT_FALSE(QFile::exists(Saver.IniPath()));
}

TEST_F(SettingsDialog, TheWindowActiveAtStartIsCoveredUntilTheDialogCloses)
{
    XDesktop desktop(X, 30, qRgb(0, 0, 255));
    ASSERT_TRUE(desktop.Ready());
    XHostWindow owner(X, QRect(20, 20, 500, 400), 0, qRgb(255, 255, 0));
    const QString ownerId = QString::number(owner.Id());
    X.Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), ownerId});
    ASSERT_TRUE(WaitUntil([&] { return desktop.ActiveWindow() == ownerId; })) << "the owner is not active";

    const QRect dialog = Start();
    ASSERT_FALSE(dialog.isEmpty());
    const QString dialogId = QString::number(
        X.Run(QStringLiteral("xdotool"),
              {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^About Kestrune XE$")})
            ->split(u'\n')
            .first()
            .trimmed()
            .toULong());
    // An input-only window of the dialog's lies over the owner, and the dialog is transient for it.
    EXPECT_TRUE(WaitUntil([&] { return owner.Children().size() == 1; }));
    const auto transient =
        X.Run(QStringLiteral("xprop"), {QStringLiteral("-id"), dialogId, QStringLiteral("WM_TRANSIENT_FOR")});
    ASSERT_TRUE(transient);
    EXPECT_TRUE(transient->contains(QStringLiteral("0x%1").arg(owner.Id(), 0, 16))) << transient->toStdString();

    // A click on the owner, beside the dialog, leaves the dialog active.
    const QRect ownerArea = X.WindowGeometry(ownerId).value_or(QRect());
    ASSERT_FALSE(ownerArea.isEmpty());
    X.MouseMove(ownerArea.left() + 20, ownerArea.bottom() - 20);
    X.Click(1);
    EXPECT_TRUE(WaitUntil([&] { return desktop.ActiveWindow() == dialogId; }, 10000)) << "the owner took the focus";
    X.Screenshot(QStringLiteral("owner-covered"));

    X.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialogId});
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
    EXPECT_TRUE(WaitUntil([&] { return owner.Children().empty(); })) << "the cover stayed";
    EXPECT_TRUE(WaitUntil([&] { return desktop.ActiveWindow() == ownerId; })) << "the owner is not active again";
}

TEST_F(SettingsDialog, UnderAWindowManagerTheFrameIsFixedCentredAndTheCaptionsWhole)
{
    XDesktop desktop(X, 30, qRgb(0, 0, 255));
    ASSERT_TRUE(desktop.Ready());
    QRect client = Start();
    ASSERT_EQ(client.size(), QSize(353, 400));
    auto property = [&](const char* name) {
        return X.Run(QStringLiteral("xprop"), {QStringLiteral("-id"), Id, QString::fromLatin1(name)})
            .value_or(QString());
    };

    // Not resizable: equal minimum and maximum size, and the window manager offers neither resize nor maximise.
    const QString hints = property("WM_NORMAL_HINTS");
    EXPECT_TRUE(hints.contains(QStringLiteral("minimum size: 353 by 400"))) << hints.toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral("maximum size: 353 by 400"))) << hints.toStdString();
    QString actions;
    EXPECT_TRUE(WaitUntil([&] {
        return (actions = property("_NET_WM_ALLOWED_ACTIONS")).contains(QStringLiteral("_NET_WM_ACTION_CLOSE"));
    }));
    EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE"))) << actions.toStdString();
    EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE"))) << actions.toStdString();
    X.Run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), Id, QStringLiteral("600"), QStringLiteral("520")});
    EXPECT_FALSE(WaitUntil([&] { return X.WindowGeometry(Id).value_or(QRect()).size() != QSize(353, 400); }, 3000))
        << "resized to " << X.WindowGeometry(Id).value_or(QRect()).width();

    // The whole frame, title bar included, is centred on the 800x600 screen.
    QRect frame;
    const bool centred = WaitUntil([&] {
        const QStringList extents = property("_NET_FRAME_EXTENTS").section(u'=', 1).split(u',');
        client = X.WindowGeometry(Id).value_or(QRect());
        if (extents.size() != 4 || client.isEmpty())
            return false;
        frame = client.adjusted(-extents[0].trimmed().toInt(), -extents[2].trimmed().toInt(),
                                extents[1].trimmed().toInt(), extents[3].trimmed().toInt());
        return frame.height() > client.height() && std::abs(2 * frame.x() + frame.width() - 800) <= 2
            && std::abs(2 * frame.y() + frame.height() - 600) <= 2;
    });
    EXPECT_TRUE(centred) << "frame at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                         << frame.height();

    // "Invert rotation" (Panel1 at 8,246, the box at 183,88, 97 wide): its ink starts
    // right after the box and stops short of the box's right edge.
    const QImage shot = X.Screenshot(QStringLiteral("invert-rotation"));
    const QRect box(client.x() + 8 + 183, client.y() + 246 + 88, 97, 17);
    const QRgb face = shot.pixel(box.right(), box.top());
    int inkLeft = box.width();
    int inkRight = -1;
    for (int x = 14; x < box.width(); ++x)
        for (int y = 0; y < box.height(); ++y)
            if (qGray(shot.pixel(box.x() + x, box.y() + y)) < qGray(face) - 64) {
                inkLeft = std::min(inkLeft, x);
                inkRight = x;
            }
    EXPECT_LE(inkLeft, 19) << "the caption starts at " << inkLeft;
    EXPECT_GT(inkRight, 80) << "the caption ends at " << inkRight;
    EXPECT_LT(inkRight, box.width() - 1) << "the caption runs into the edge";
    X.Key(QStringLiteral("Escape"));
    EXPECT_EQ(Saver.WaitForExit(), 0);
}

// On a screen smaller than the dialog it is not centred off the screen: its
// top left, the caption bar, stays on the screen, within reach.
TEST(SettingsDialogOnASmallScreen, ItsTopLeftStaysOnTheScreen)
{
    XSession x(320, 240);
    SaverProcess saver{x};
    saver.Start({});
    std::optional<QString> id;
    ASSERT_TRUE(WaitUntil([&] { return (id = x.FindWindow(QStringLiteral("About Kestrune XE"))).has_value(); }));
    QRect dialog;
    EXPECT_TRUE(WaitUntil([&] { return (dialog = x.WindowGeometry(*id).value_or(QRect())).topLeft() == QPoint(0, 0); }))
        << "the dialog is at " << dialog.x() << "," << dialog.y();
    EXPECT_EQ(dialog.size(), QSize(353, 400));
    x.Key(QStringLiteral("Escape"));
    EXPECT_EQ(saver.WaitForExit(), 0);
    x.KeepArtifactsOnFailure(::testing::Test::HasFailure());
}
