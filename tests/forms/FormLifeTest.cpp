// The form's life on every system: the order of its events, its handlers'
// errors, its keys, its timers.
#include "Driver.h"

#include "platform/Events.h"
#include "platform/ExtCtrls.h"
#include "platform/Keys.h"
#include "platform/Seams.h"
#include "platform/WinApi.h"

#include "common/Scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what happens to it, in order.
class TRecordingForm : public TForm {
public:
    // The form has two sizes that are easy to tell apart: 100x50 as designed and the whole monitor
    // once maximised. The image fills the client area, so its size in each log entry shows which
    // of the two was in force at that event.
    explicit TRecordingForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetBorderStyle(bsNone);
        SetWindowState(wsMaximized);
        SetClientWidth(100);
        SetClientHeight(50);
        Image1 = new TImage(this);
        Image1->SetAlign(alClient);
        Image1->SetParent(this);
        OnCreate = [this](TObject*) {
            Log.push_back("create " + Size());
            // This entry is written before the throw and "create done" after it, so a log with
            // only the first shows that the handler was cut short.
            if (ThrowOnCreate)
                throw Exception(u"broken");
            Log.push_back("create done");
        };
        // Notes whether the form already counts as visible when the event comes. The tests expect
        // plain "show", so the handler has to run before Visible turns true.
        OnShow = [this](TObject*) { Log.push_back(std::string(Visible() ? "show visible" : "show") + " " + Size()); };
        OnResize = [this](TObject*) { Log.push_back("resize " + Size()); };
        // Destruction is recorded in a static list because Log is a member and goes away with the
        // form.
        OnDestroy = [](TObject*) { Destroyed.push_back("destroy"); };
        OnKeyDown = [this](TObject*, Word& key, TShiftState) { Keys.push_back(key); };
    }
    std::string Size() const { return std::to_string(Image1->Width()) + "x" + std::to_string(Image1->Height()); }

    // Static because the creation handler runs inside CreateForm, before a test holds a pointer
    // through which it could set a member. It outlives the form, so whoever sets it must clear it
    // again.
    static inline bool ThrowOnCreate = false;
    static inline std::vector<std::string> Destroyed;
    TImage* Image1;
    std::vector<std::string> Log;
    std::vector<Word> Keys;
};

// The primary monitor's size, as the log writes sizes.
std::string ScreenSize()
{
    const TRect screen = MonitorRects().front();
    return std::to_string(screen.Width()) + "x" + std::to_string(screen.Height());
}

// A recording form as the main form.
struct FormLife : ::testing::Test {
    TScratchProgram Program{u"/s"};
    TRecordingForm* Form = nullptr;

    FormLife()
    {
        // The previous test's fixture destroys its form at the end and so leaves a "destroy" in
        // the static list. Without this the next test would start with that entry.
        TRecordingForm::Destroyed.clear();
        Driver::ReportedErrors().clear();
    }
    ~FormLife() override { Application->DestroyForms(); }
    void CreateAndShow()
    {
        Application->CreateForm(Form);
        Form->Show();
    }
};

}   // namespace

TEST_F(FormLife, CreateShowResizeDestroyInThatOrder)
{
    Application->CreateForm(Form);
    EXPECT_EQ(Application->MainForm(), Form);
    Form->Show();
    // The new size arrives only with Show: creation and the show event still see 100x50, and the
    // resize comes last.
    EXPECT_EQ(Form->Log,
              (std::vector<std::string>{"create 100x50", "create done", "show 100x50", "resize " + ScreenSize()}));
    TRect window;
    ASSERT_TRUE(GetWindowRect(Form->Handle(), &window));
    EXPECT_EQ(window, MonitorRects().front());
    EXPECT_TRUE(Form->Visible());
    EXPECT_TRUE(TRecordingForm::Destroyed.empty());
    Application->DestroyForms();
    EXPECT_EQ(TRecordingForm::Destroyed, (std::vector<std::string>{"destroy"}));
}

TEST_F(FormLife, ItsTimerTicksFirstAsItAppearsAtItsFullSizeThenAtItsInterval)
{
    Application->CreateForm(Form);
    // The timer is added after creation and before Show, so that its first tick can fall within
    // Show itself.
    auto* timer = new TTimer(Form);
    timer->SetInterval(40);
    timer->OnTimer = [this](TObject*) {
        Form->Log.push_back("tick " + Form->Size() + (IsWindowVisible(Form->Handle()) ? " shown" : " not yet shown"));
    };
    // If this disabled timer ever ticked, its entry would upset the exact log comparisons below.
    auto* stopped = new TTimer(Form);
    stopped->SetEnabled(false);
    stopped->SetInterval(40);
    stopped->OnTimer = [this](TObject*) { Form->Log.push_back("stopped timer"); };
    Form->Show();
    const std::string full = ScreenSize();
    // No events are pumped between Show and this check, so the first tick was made by Show: after
    // the resize, at full size, but before the window is on screen.
    EXPECT_EQ(Form->Log,
              (std::vector<std::string>{"create 100x50", "create done", "show 100x50", "resize " + full,
                                        "tick " + full + " not yet shown"}));
    // Five entries are already there, so seven means two more ticks from the event loop, at
    // indexes 5 and 6.
    ASSERT_TRUE(Driver::WaitFor([&] { return Form->Log.size() >= 7; }));
    EXPECT_EQ(Form->Log[5], "tick " + full + " shown");
    EXPECT_EQ(Form->Log[6], "tick " + full + " shown");
}

// A form that cannot be seen, minimised or hidden where no event tells it,
// has a timer that sleeps meanwhile miss its ticks (it only asks, once a
// second, whether the form is seen again) and go on at its interval once the
// form is seen again. The timers run on the test's clock.
TEST_F(FormLife, ATimerThatSleepsUnseenMissesItsTicksWhileTheFormCannotBeSeen)
{
    struct TTestClock {
        TTestClock() { UseTestClock(true); }
        ~TTestClock() { UseTestClock(false); }
    } clock;
    CreateAndShow();
    auto* timer = new TTimer(Form);
    timer->SetInterval(40);
    timer->SetSleepsUnseen(true);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    // Once the window system has shown it.
    ASSERT_TRUE(Driver::WaitFor([&] {
        AdvanceTimers(40);
        return ticks >= 2;
    }));
    ASSERT_TRUE(Form->Seen());

    const struct {
        const char* name;
        void (*hide)(TForm&, bool);
    } ways[] = {{"minimised", Driver::Minimize}, {"hidden untold", Driver::HideUntold}};
    for (const auto& way : ways) {
        way.hide(*Form, true);
        // Told by an event, or found by the look a second later at the latest.
        Driver::Pump(std::chrono::milliseconds(0));
        AdvanceTimers(1000);
        EXPECT_TRUE(TimerAsleep(*timer)) << way.name;
        EXPECT_FALSE(Form->Seen()) << way.name;
        const int asleep = ticks;
        AdvanceTimers(3000);
        EXPECT_EQ(ticks, asleep) << way.name;

        way.hide(*Form, false);
        Driver::Pump(std::chrono::milliseconds(0));
        AdvanceTimers(1000);
        EXPECT_FALSE(TimerAsleep(*timer)) << way.name;
        const int awake = ticks;
        AdvanceTimers(120);
        EXPECT_EQ(ticks, awake + 3) << way.name;
    }
}

// A frame that changes two parts far apart shows both: each changed part
// reaches the screen, not only the first.
TEST_F(FormLife, EveryChangedPartOfAFrameIsPresented)
{
    CreateAndShow();
    TImage& image = *Form->Image1;
    const int width = image.Width(), height = image.Height();
    ASSERT_GT(width, 40);
    ASSERT_GT(height, 40);
    TBitmap& bitmap = *image.Picture()->Bitmap();
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    bitmap.Canvas()->Brush()->SetColor(clBlack);
    bitmap.Canvas()->FillRect(TRect{0, 0, width, height});
    Events::PresentDue(image);
    const auto at = [&](const std::vector<std::uint32_t>& shown, int x, int y) {
        const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
        return i < shown.size() ? shown[i] & 0xFFFFFF : 0xFF000000u;
    };
    ASSERT_TRUE(Driver::WaitFor([&] {
        const auto shown = Driver::Shown(*Form);
        return at(shown, 5, 5) == 0 && at(shown, width - 5, height - 5) == 0;
    })) << "the black frame is not shown";

    // Left alone for a while, so that nothing but the two parts can show them.
    Driver::Pump(std::chrono::milliseconds(300));
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect{2, 2, 12, 12});
    bitmap.Canvas()->FillRect(TRect{width - 12, height - 12, width - 2, height - 2});
    Events::PresentDue(image);
    std::vector<std::uint32_t> shown;
    const bool both = Driver::WaitFor(
        [&] {
            shown = Driver::Shown(*Form);
            return at(shown, 5, 5) == 0xFFFFFF && at(shown, width - 5, height - 5) == 0xFFFFFF;
        },
        std::chrono::seconds(5));
    EXPECT_TRUE(both) << "top left " << std::hex << at(shown, 5, 5) << ", bottom right "
                      << at(shown, width - 5, height - 5);
}

// A double click on a window of the layer's own is two presses and two
// releases for the control under it: the second press is not lost.
TEST_F(FormLife, ADoubleClickIsTwoPressesAndTwoReleases)
{
    CreateAndShow();
    std::vector<std::string> mouse;
    Form->Image1->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        mouse.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    };
    Form->Image1->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { mouse.push_back("up"); };
    Driver::DoubleClick(*Form, 20, 15);
    EXPECT_TRUE(Driver::WaitFor([&] { return mouse.size() >= 4; }));
    EXPECT_EQ(mouse, (std::vector<std::string>{"down 20,15", "up", "down 20,15", "up"}));
}

TEST_F(FormLife, AnErrorInTheCreationHandlerIsReportedAndTheFormStillShows)
{
    TRecordingForm::ThrowOnCreate = true;
    Application->CreateForm(Form);
    // Cleared at once, or every recording form created by later tests would fail as well.
    TRecordingForm::ThrowOnCreate = false;
    EXPECT_EQ(Driver::ReportedErrors(), (std::vector<UnicodeString>{u"broken"}));
    EXPECT_EQ(Form->Log, (std::vector<std::string>{"create 100x50"}));
    Form->Show();
    EXPECT_TRUE(Form->Visible());
}

// Tab and Shift+Tab (without Ctrl or Alt) belong to the focus; every other
// key reaches the handler, a modifier's own press first, as a keyboard sends them.
TEST_F(FormLife, TabMovesFocusAndEveryOtherKeyReachesTheHandler)
{
    CreateAndShow();
    Driver::Activate(*Form);
    Driver::PressKey(*Form, Keys::Tab);
    Driver::PressKey(*Form, Keys::Tab, ssShift);
    Driver::PressKey(*Form, Keys::Tab, ssCtrl);
    Driver::PressKey(*Form, Keys::Tab, ssAlt);
    Driver::PressKey(*Form, Keys::Escape);
    Driver::PressKey(*Form, 'A', ssShift);
    // The two Tab presses that move the focus are missing, but the Shift pressed for the second is
    // the first entry. Ctrl+Tab gives Control and Tab, Alt+Tab gives Menu and Tab, then come
    // Escape, and Shift with 'A'.
    EXPECT_EQ(Form->Keys,
              (std::vector<Word>{Keys::Shift, Keys::Control, Keys::Tab, Keys::Menu, Keys::Tab, Keys::Escape,
                                 Keys::Shift, 'A'}));
}

TEST_F(FormLife, ClosingTheMainFormEndsTheApplication)
{
    CreateAndShow();
    EXPECT_FALSE(Application->Terminated());
    Form->Close();
    EXPECT_FALSE(Form->Visible());
    EXPECT_TRUE(Application->Terminated());
    // If Run did not look at Terminated before waiting for events, the test would hang here.
    Application->Run();   // returns at once
}

TEST(Timer, TicksInTheEventLoopAndReportsErrors)
{
    Driver::ReportedErrors().clear();
    TTimer timer(nullptr);
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        // Only the second tick throws. Reaching four ticks shows that an error does not stop the
        // timer, and the single report shows that it is passed on once.
        if (++ticks == 2)
            throw Exception(u"tick failed");
    };
    ASSERT_TRUE(Driver::WaitFor([&] { return ticks >= 4; }));
    EXPECT_EQ(Driver::ReportedErrors(), (std::vector<UnicodeString>{u"tick failed"}));
    timer.SetEnabled(false);
    const int stopped = ticks;
    // Another timer of the same interval ticks ten times meanwhile; the stopped one never.
    TTimer witness(nullptr);
    // Waiting on a second timer proves that the event loop really ran. A plain pause could pass
    // without any timer having had its turn.
    witness.SetInterval(5);
    int witnessed = 0;
    witness.OnTimer = [&](TObject*) { ++witnessed; };
    ASSERT_TRUE(Driver::WaitFor([&] { return witnessed >= 10; }));
    EXPECT_EQ(ticks, stopped);
}

TEST(Dispatch, TheSilentAbortIsReportedToNobody)
{
    Driver::ReportedErrors().clear();
    // The first handler throws EAbort, which must be swallowed without a report. The second throws
    // an ordinary standard exception, whose text is reported as it stands. In both cases nothing
    // may escape from DispatchEvent, or the test itself would fail.
    DispatchEvent(TNotifyEvent([](TObject*) { throw EAbort(); }), nullptr);
    EXPECT_TRUE(Driver::ReportedErrors().empty());
    DispatchEvent(TNotifyEvent([](TObject*) { throw std::runtime_error("plain"); }), nullptr);
    EXPECT_EQ(Driver::ReportedErrors(), (std::vector<UnicodeString>{u"plain"}));
}
