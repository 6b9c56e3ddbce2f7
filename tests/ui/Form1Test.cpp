// The full-screen saver window: its life, its closing rules, its failures.
#include "UiSupport.h"

#include "app/Kestrune.h"
#include "windows/KestruneU1.h"

#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "common/SocketFile.h"

namespace {

// Drives the real saver form through the Application object: a test creates and shows it, feeds it
// input or lets its timer run, and then looks at the window, the global frame and mouse counters
// and the collected errors. Creation builds the engine and raises the system's screen saver flag,
// and the flag is checked again once DestroyForms has run. The last test leaves the form out and
// checks how host options and an environment variable turn into saver arguments.
bool ScreenSaverRunning()
{
    BOOL running = 0;
    SystemParametersInfo(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running != 0;
}

// Application creates and destroys the form; Form1 only points to it. After DestroyForms a test
// must create a form again before using the pointer.
struct TForm1Test : ::testing::Test, TUiTest {
    TForm1* Form1 = nullptr;

    void CreateAndShow()
    {
        // Without this, moves counted for an earlier form would bring the closing move of this one
        // forward.
        MouseMoveCount = 0;
        Application->CreateForm(Form1);
        Form1->Show();
    }
    // False as long as the window is visible, whatever the application's state, so it can be asked
    // before and after an input on the same form.
    bool Closed() const { return !W(Form1)->isVisible() && Application->Terminated(); }
};

}   // namespace

TEST_F(TForm1Test, LifeFromCreationToDestruction)
{
    // Seeded before the form exists, because creation draws from the generator and its state is
    // compared exactly below.
    RandSeed(1);
    Application->CreateForm(Form1);
    // Created at its design size: the engine sized its surface and drew the first ticker line.
    EXPECT_TRUE(ScreenSaverRunning());
    ASSERT_NE(Form1->Spiral(), nullptr);
    EXPECT_EQ(Form1->Spiral()->GetIniPath(), IniPath());
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Width(), 536);
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Height(), 343);
    // One multiply-and-add step from 22695478, in unsigned 64-bit arithmetic that wraps. A further
    // draw during creation would change the state and fail here.
    EXPECT_EQ(RandomState(), (22695478u * ((std::uint64_t{346} << 32) + 20021) + 1));
    EXPECT_EQ(Form1->Caption(), QStringLiteral("Form1"));
    EXPECT_TRUE(W(Form1)->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(W(Form1)->windowFlags() & Qt::WindowStaysOnTopHint);

    // Shown maximized over the whole primary screen; the first resize picks the next line.
    Form1->Show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(W(Form1)->geometry(), screen);
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Width(), screen.width());
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Height(), screen.height());
    // A plain TForm brings the application's own window up when shown as the main form; this form
    // must leave it hidden.
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    EXPECT_EQ(W(Form1)->cursor().shape(), Qt::BlankCursor);

    // The timer animates it.
    const std::int64_t start = FrameCount;
    // FrameCount is global, so progress is measured from its value here. Three further frames show
    // that the timer keeps firing, not just once.
    ASSERT_TRUE(WaitFor([&] { return FrameCount >= start + 3; }));
    EXPECT_TRUE(ReportedErrors.empty());

    Application->DestroyForms();
    EXPECT_FALSE(ScreenSaverRunning());
}

// What reaches the screen changes from tick to tick: the window system's copy
// of the window, not a fresh paint of it.
TEST_F(TForm1Test, EachTickIsPresented)
{
    CreateAndShow();
    QScreen* screen = QGuiApplication::primaryScreen();
    const std::int64_t start = FrameCount;
    // Lets the animation run before the first grab, so that the picture compared against is one of
    // its frames.
    ASSERT_TRUE(WaitFor([&] { return FrameCount >= start + 2; }));
    const QImage first = screen->grabWindow(W(Form1)->winId()).toImage();
    const std::int64_t shown = FrameCount;
    ASSERT_TRUE(WaitFor([&] { return FrameCount >= shown + 2; }));
    // Grabs again until the picture differs, since the window system may present a frame later
    // than FrameCount counts it.
    ASSERT_TRUE(WaitFor([&] { return screen->grabWindow(W(Form1)->winId()).toImage() != first; }, 5000))
        << "the presented picture stayed as it was";
}

TEST_F(TForm1Test, KeysCloseItButTab)
{
    // Only Tab with no modifier or with Shift leaves the form open, and Qt reports Shift+Tab as
    // Key_Backtab. Ctrl+Tab closes it, and so does a modifier key pressed alone.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, false},     {Qt::Key_Backtab, Qt::ShiftModifier, false},
        {Qt::Key_Escape, Qt::NoModifier, true},   {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Left, Qt::NoModifier, true},     {Qt::Key_Shift, Qt::NoModifier, true},
        {Qt::Key_Control, Qt::NoModifier, true},  {Qt::Key_Alt, Qt::NoModifier, true},
        {Qt::Key_Tab, Qt::ControlModifier, true}, {Qt::Key_Q, Qt::NoModifier, true},
    };
    for (const auto& c : cases) {
        // Each key gets a form of its own, as most cases close the one they are given.
        CreateAndShow();
        PressKey(Form1, c.key, c.modifiers);
        EXPECT_EQ(Closed(), c.closes) << QKeySequence(c.key).toString().toStdString();
        Application->DestroyForms();
    }
}

TEST_F(TForm1Test, AButtonClosesItAndTheWheelDoesNot)
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        CreateAndShow();
        // An angle delta of 120 is one notch of an ordinary wheel.
        QWheelEvent wheel(QPointF(50, 50), QPointF(W(Form1)->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(W(Form1), &wheel);
        // The wheel goes first on the same form, so the closing seen below is due to the button
        // alone.
        EXPECT_FALSE(Closed());
        // There is no release: the press by itself must close the form.
        QTest::mousePress(W(Form1), button, Qt::NoModifier, QPoint(10, 10));
        EXPECT_TRUE(Closed()) << button;
        Application->DestroyForms();
    }
}

TEST_F(TForm1Test, TheSixthMouseMoveCloses)
{
    CreateAndShow();
    // The same position every time: every notification counts, moved or not.
    for (int i = 1; i <= 5; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(W(Form1)->mapToGlobal(QPoint(20, 20))),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, and unlike a real pointer it does not
        // drop a move to the same place.
        QApplication::sendEvent(W(Form1), &move);
        EXPECT_FALSE(Closed()) << i;
    }
    // The count stands at 5 with the form still open, so the next move is the sixth and closes it.
    EXPECT_EQ(MouseMoveCount, 5);
    QTest::mouseMove(W(Form1), QPoint(21, 20));
    EXPECT_TRUE(Closed());
}

TEST_F(TForm1Test, AnUnopenableSettingsFileIsReportedAndTheFlagStillCleared)
{
    // Lives until the test ends, so the path stays unopenable during the whole life of the form.
    const TSocketFile socket(IniPath());

    CreateAndShow();
    EXPECT_EQ(
        ReportedErrors,
        (std::vector<QString>{QStringLiteral("Cannot open file \"%1\". No such device or address").arg(IniPath())}));
    // The failure leaves the form without an engine but does not stop its creation: it is shown
    // and has raised the flag.
    EXPECT_EQ(Form1->Spiral(), nullptr);
    EXPECT_TRUE(ScreenSaverRunning());
    EXPECT_TRUE(W(Form1)->isVisible());
    // Without an engine the ticks and the resize do nothing, and fail nowhere.
    for (int i = 0; i < 3; ++i)
        DispatchEvent(Form1->Timer1->OnTimer, Form1->Timer1);
    W(Form1)->resize(300, 200);
    EXPECT_EQ(ReportedErrors.size(), 1u);
    // Closing by key must work without an engine too, or a bad settings file would leave a
    // full-screen window that cannot be dismissed.
    QTest::keyClick(W(Form1), Qt::Key_Escape);
    EXPECT_TRUE(Closed());
    Application->DestroyForms();
    EXPECT_FALSE(ScreenSaverRunning());
}

// The Linux hosts' own options become the command line the modes are read from.
TEST(SaverMode, HostOptionsBecomeThePreviewOrFullScreen)
{
    // In these cases a host option is recognised only as the first argument and in lower case: /s
    // -root and -ROOT stay as they are. A --window-id with no value still selects /p, followed by
    // an empty id.
    const struct {
        QStringList args;
        const char* window;
        QStringList result;
    } cases[] = {
        {{QStringLiteral("-root")}, "0x2a00007", {QStringLiteral("/p"), QStringLiteral("0x2a00007")}},
        {{QStringLiteral("--root")}, "", {QStringLiteral("/s")}},
        {{QStringLiteral("-root")}, nullptr, {QStringLiteral("/s")}},
        {{QStringLiteral("-root"), QStringLiteral("--window-id"), QStringLiteral("77")},
         "12",
         {QStringLiteral("/p"), QStringLiteral("77")}},
        {{QStringLiteral("--window-id"), QStringLiteral("0x10")}, "12", {QStringLiteral("/p"), QStringLiteral("0x10")}},
        {{QStringLiteral("-window-id"), QStringLiteral("$10")}, nullptr, {QStringLiteral("/p"), QStringLiteral("$10")}},
        {{QStringLiteral("--window-id")}, nullptr, {QStringLiteral("/p"), QString()}},
        // Everything else keeps its meaning.
        {{QStringLiteral("/p"), QStringLiteral("5"), QStringLiteral("--window-id"), QStringLiteral("6")},
         "7",
         {QStringLiteral("/p"), QStringLiteral("5"), QStringLiteral("--window-id"), QStringLiteral("6")}},
        {{QStringLiteral("/s"), QStringLiteral("-root")}, "7", {QStringLiteral("/s"), QStringLiteral("-root")}},
        {{QStringLiteral("-ROOT")}, "7", {QStringLiteral("-ROOT")}},
        {{QStringLiteral("root")}, "7", {QStringLiteral("root")}},
        {{}, "7", {}},
    };
    const QByteArray saved = qgetenv("XSCREENSAVER_WINDOW");
    for (const auto& c : cases) {
        // Unset and empty are separate cases, so a null entry has to remove the variable instead
        // of storing an empty value.
        if (c.window)
            qputenv("XSCREENSAVER_WINDOW", c.window);
        else
            qunsetenv("XSCREENSAVER_WINDOW");
        SetCommandLine(Args(QStringList{QStringLiteral("/opt/Kestrune.scr")} + c.args));
        ApplyHostCommandLine();
        QStringList result;
        for (int i = 1; i <= ParamCount(); ++i)
            result << Q(ParamStr(i));
        EXPECT_EQ(result, c.result) << c.args.join(u' ').toStdString();
        // The rewrite replaces the arguments only; the program's path must survive it.
        EXPECT_EQ(ParamStr(0), QStringLiteral("/opt/Kestrune.scr"));
    }
    qputenv("XSCREENSAVER_WINDOW", saved);
}
