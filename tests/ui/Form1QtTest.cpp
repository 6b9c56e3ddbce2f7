// The full-screen saver window where Linux alone decides: a settings file that
// is a socket, and the Linux hosts' own options. Its life and closing rules are
// tested on every system (tests/forms/Form1Test.cpp).
#include "UiSupport.h"

#include "app/Kestrune.h"
#include "windows/KestruneU1.h"

#include <QTest>

#include <gtest/gtest.h>

#include "common/SocketFile.h"

namespace {

// The flag starts at 0, so a query that leaves it untouched reads as no saver running.
bool ScreenSaverRunning()
{
    BOOL running = 0;
    SystemParametersInfo(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running != 0;
}

struct TForm1Test : ::testing::Test, TUiTest {
    TForm1* Form1 = nullptr;

    // The move counter is shared beyond the form, so it is zeroed before the form exists; a count
    // left by an earlier test would otherwise carry over.
    void CreateAndShow()
    {
        MouseMoveCount = 0;
        Application->CreateForm(Form1);
        Form1->Show();
    }
    // Needs both signs, a hidden window and a terminated application. It reads the form's widget,
    // so ask before DestroyForms.
    bool Closed() const { return !W(Form1)->isVisible() && Application->Terminated(); }
};

}   // namespace

TEST_F(TForm1Test, AnUnopenableSettingsFileIsReportedAndTheFlagStillCleared)
{
    // In place before the form is made, because the failed open is expected while the form is
    // created and shown.
    const TSocketFile socket(IniPath());

    CreateAndShow();
    EXPECT_EQ(
        ReportedErrors,
        (std::vector<QString>{QStringLiteral("Cannot open file \"%1\". No such device or address").arg(IniPath())}));
    // The failed open leaves no engine, yet the window stays up and the running flag stays set
    // until the form goes.
    EXPECT_EQ(Form1->Spiral(), nullptr);
    EXPECT_TRUE(ScreenSaverRunning());
    EXPECT_TRUE(W(Form1)->isVisible());
    // Without an engine the ticks and the resize do nothing, and fail nowhere.
    for (int i = 0; i < 3; ++i)
        DispatchEvent(Form1->Timer1->OnTimer, Form1->Timer1);
    W(Form1)->resize(300, 200);
    // Still the one report from the start: neither the three ticks nor the resize added another.
    EXPECT_EQ(ReportedErrors.size(), 1u);
    QTest::keyClick(W(Form1), Qt::Key_Escape);
    EXPECT_TRUE(Closed());
    // The flag is read only after the forms are destroyed, so this does not pin down whether
    // closing or destroying clears it.
    Application->DestroyForms();
    EXPECT_FALSE(ScreenSaverRunning());
}

// The Linux hosts' own options become the command line the modes are read from.
TEST(SaverMode, HostOptionsBecomeThePreviewOrFullScreen)
{
    // In window, nullptr unsets the variable and "" sets it empty; with -root both give /s, while
    // 0x2a00007 gives /p 0x2a00007. An explicit --window-id 77 wins over a variable of 12.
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
        if (c.window)
            qputenv("XSCREENSAVER_WINDOW", c.window);
        else
            qunsetenv("XSCREENSAVER_WINDOW");
        SetCommandLine(Args(QStringList{QStringLiteral("/opt/Kestrune.scr")} + c.args));
        // The return value tells whether the arguments were rewritten: true for -root turned into
        // /s, false for the empty row, which stays empty.
        EXPECT_EQ(ApplyHostCommandLine(), c.result != c.args);
        QStringList result;
        // Starts at 1 because entry 0 is the program's path, which must survive the rewrite and is
        // checked separately.
        for (int i = 1; i <= ParamCount(); ++i)
            result << Q(ParamStr(i));
        EXPECT_EQ(result, c.result) << c.args.join(u' ').toStdString();
        EXPECT_EQ(ParamStr(0), QStringLiteral("/opt/Kestrune.scr"));
    }
    qputenv("XSCREENSAVER_WINDOW", saved);
}
