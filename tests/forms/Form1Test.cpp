// The full-screen saver window on every system: its life and its closing rules.
#include "Driver.h"

#include "app/Kestrune.h"
#include "engine/Spiral.h"
#include "platform/WinApi.h"
#include "windows/KestruneU1.h"

#include "common/Scratch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

bool ScreenSaverRunning()
{
    BOOL running = 0;
    SystemParametersInfo(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running != 0;
}

struct Form1Life : ::testing::Test {
    TScratchProgram Program{u"/s"};
    TForm1* Form1 = nullptr;

    Form1Life() { Driver::ReportedErrors().clear(); }
    ~Form1Life() override
    {
        Application->DestroyForms();
        MouseMoveCount = 0;   // a program's count, which the next test's program starts afresh
    }
    void CreateAndShow()
    {
        MouseMoveCount = 0;
        Application->CreateForm(Form1);
        Form1->Show();
    }
    bool Closed() const { return !IsWindowVisible(Form1->Handle()) && Application->Terminated(); }
};

}   // namespace

TEST_F(Form1Life, FromCreationToDestruction)
{
    RandSeed(1);
    Application->CreateForm(Form1);
    // Created at its design size: the engine sized its surface and drew the first ticker line.
    EXPECT_TRUE(ScreenSaverRunning());
    ASSERT_NE(Form1->Spiral(), nullptr);
    EXPECT_EQ(Form1->Spiral()->GetIniPath(), Program.IniPath());
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Width(), 536);
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Height(), 343);
    EXPECT_EQ(Random(), 672584604) << "not the second value since seeding: the first line took one";
    EXPECT_EQ(Form1->Caption(), u"Form1");
    EXPECT_TRUE(Driver::Frameless(*Form1));
    EXPECT_TRUE(Driver::StaysOnTop(*Form1));

    // Shown over the whole primary monitor; the first resize picks the next line.
    Form1->Show();
    const TRect monitor = MonitorRects().front();
    TRect shown;
    ASSERT_TRUE(GetWindowRect(Form1->Handle(), &shown));
    EXPECT_EQ(shown, monitor);
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Width(), monitor.Width());
    EXPECT_EQ(Form1->Image1->Picture()->Bitmap()->Height(), monitor.Height());
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    EXPECT_TRUE(Driver::PointerHidden(*Form1));

    // The timer animates it.
    const std::int64_t start = FrameCount;
    ASSERT_TRUE(Driver::WaitFor([&] { return FrameCount >= start + 3; }));
    EXPECT_TRUE(Driver::ReportedErrors().empty());

    Application->DestroyForms();
    EXPECT_FALSE(ScreenSaverRunning());
}

// What the window system shows changes from tick to tick: its copy of the
// window, not a fresh paint of it.
TEST_F(Form1Life, EachTickIsPresented)
{
    CreateAndShow();
    const std::int64_t start = FrameCount;
    ASSERT_TRUE(Driver::WaitFor([&] { return FrameCount >= start + 2; }));
    const std::vector<std::uint32_t> first = Driver::Shown(*Form1);
    const std::int64_t shown = FrameCount;
    ASSERT_TRUE(Driver::WaitFor([&] { return FrameCount >= shown + 2; }));
    ASSERT_TRUE(Driver::WaitFor([&] { return Driver::Shown(*Form1) != first; }, std::chrono::seconds(5)))
        << "the presented picture stayed as it was";
}

TEST_F(Form1Life, AButtonClosesItAndTheWheelDoesNot)
{
    for (const TMouseButton button : {mbLeft, mbRight, mbMiddle}) {
        CreateAndShow();
        Driver::Wheel(*Form1, 50, 50);
        EXPECT_FALSE(Closed()) << button;
        Driver::Click(*Form1, button, 10, 10);
        EXPECT_TRUE(Closed()) << button;
        Application->DestroyForms();
    }
}

TEST_F(Form1Life, TheSixthMouseMoveCloses)
{
    CreateAndShow();
    // Windows tells a window that appears under the pointer so: that counts too.
    Driver::Pump(std::chrono::milliseconds(100));
    // The same position every time: every notification counts, moved or not.
    for (int i = MouseMoveCount + 1; i <= 5; ++i) {
        Driver::MouseMove(*Form1, 20, 20);
        EXPECT_FALSE(Closed()) << i;
    }
    EXPECT_EQ(MouseMoveCount, 5);
    Driver::MouseMove(*Form1, 21, 20);
    EXPECT_TRUE(Closed());
}
