// The form's life: the order of its events, its handlers' errors, its keys.
#include "UiSupport.h"

#include "platform/ExtCtrls.h"

#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Records what happens to it, in order.
class TRecordingForm : public TForm {
public:
    // The form has a design size of 100 by 50 but is maximized, so a size in the log tells whether
    // an event came before or after it took the screen. The handlers are set here because OnCreate
    // already runs within CreateForm.
    explicit TRecordingForm(TComponent* AOwner) : TForm(AOwner)
    {
        SetBorderStyle(bsNone);
        SetWindowState(wsMaximized);
        SetClientWidth(100);
        SetClientHeight(50);
        Image1 = new TImage(this);
        Image1->SetAlign(alClient);
        Image1->SetParent(this);
        // The first entry is logged before the possible throw and the second after it, so a
        // missing "create done" shows that the handler was left early.
        OnCreate = [this](TObject*) {
            Log.push_back("create " + Size());
            if (ThrowOnCreate)
                throw Exception(u"broken");
            Log.push_back("create done");
        };
        // Visible() is logged to pin down that OnShow comes before the form counts as visible: the
        // tests expect plain "show".
        OnShow = [this](TObject*) { Log.push_back(std::string(Visible() ? "show visible" : "show") + " " + Size()); };
        OnResize = [this](TObject*) { Log.push_back("resize " + Size()); };
        OnDestroy = [](TObject*) { Destroyed.push_back("destroy"); };
        OnKeyDown = [this](TObject*, Word& key, TShiftState) { Keys.push_back(key); };
    }
    // The image is aligned to the client area, so its size also proves that the controls have been
    // laid out again.
    std::string Size() const { return std::to_string(Image1->Width()) + "x" + std::to_string(Image1->Height()); }

    // Static, because the handler runs inside CreateForm, before a test has a form to set it on.
    static inline bool ThrowOnCreate = false;
    // Static, because the form's own log is gone once the form is destroyed.
    static inline std::vector<std::string> Destroyed;
    TImage* Image1;
    std::vector<std::string> Log;
    std::vector<Word> Keys;
};

}   // namespace

// A recording form as the main form, created and shown.
struct FormLife : ::testing::Test, TUiTest {
    TRecordingForm* Form = nullptr;

    // The list outlives the forms of earlier tests, so it is emptied before each one.
    FormLife() { TRecordingForm::Destroyed.clear(); }
    void CreateAndShow()
    {
        Application->CreateForm(Form);
        Form->Show();
    }
};

TEST_F(FormLife, CreateShowResizeDestroyInThatOrder)
{
    Application->CreateForm(Form);
    EXPECT_EQ(Application->MainForm(), Form);
    Form->Show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const std::string full = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    // Creation and showing still see the design size; the one resize follows the show and brings
    // the full screen.
    EXPECT_EQ(Form->Log, (std::vector<std::string>{"create 100x50", "create done", "show 100x50", "resize " + full}));
    EXPECT_EQ(W(Form)->geometry(), screen);
    EXPECT_TRUE(W(Form)->isVisible());
    EXPECT_TRUE(IsWindowVisible(Application->Handle())) << "showing the main form shows the application window";
    EXPECT_TRUE(TRecordingForm::Destroyed.empty());
    Application->DestroyForms();
    EXPECT_EQ(TRecordingForm::Destroyed, (std::vector<std::string>{"destroy"}));
}

TEST_F(FormLife, ItsTimerTicksFirstAsItAppearsAtItsFullSizeThenAtItsInterval)
{
    Application->CreateForm(Form);
    // The form owns both timers, so they go when it is destroyed.
    auto* timer = new TTimer(Form);
    timer->SetInterval(40);
    timer->OnTimer = [this](TObject*) {
        Form->Log.push_back("tick " + Form->Size() + (W(Form)->isVisible() ? " shown" : " not yet shown"));
    };
    auto* stopped = new TTimer(Form);
    // Disabled before it gets its interval and handler, so it has no chance to tick.
    stopped->SetEnabled(false);
    stopped->SetInterval(40);
    stopped->OnTimer = [this](TObject*) { Form->Log.push_back("stopped timer"); };
    Form->Show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const std::string full = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    // Nothing has run the event loop yet, so this first tick came from within Show, after the
    // resize but before the widget was visible.
    EXPECT_EQ(Form->Log,
              (std::vector<std::string>{"create 100x50", "create done", "show 100x50", "resize " + full,
                                        "tick " + full + " not yet shown"}));
    // Five entries exist already; the sixth and seventh are ticks at the interval, by now with the
    // form on screen.
    ASSERT_TRUE(WaitFor([&] { return Form->Log.size() >= 7; }));
    EXPECT_EQ(Form->Log[5], "tick " + full + " shown");
    EXPECT_EQ(Form->Log[6], "tick " + full + " shown");
    Application->DestroyForms();
}

TEST_F(FormLife, AnErrorInTheCreationHandlerIsReportedAndTheFormStillShows)
{
    TRecordingForm::ThrowOnCreate = true;
    Application->CreateForm(Form);
    // The flag is static, so it is reset at once; left on, it would break the creation of every
    // later recording form.
    TRecordingForm::ThrowOnCreate = false;
    EXPECT_EQ(ReportedErrors, (std::vector<QString>{QStringLiteral("broken")}));
    // The error ends only the handler: Form is set all the same and can be shown.
    EXPECT_EQ(Form->Log, (std::vector<std::string>{"create 100x50"}));
    Form->Show();
    EXPECT_TRUE(W(Form)->isVisible());
}

TEST_F(FormLife, TabMovesFocusAndEveryOtherKeyReachesTheHandler)
{
    CreateAndShow();
    PressKey(Form, Qt::Key_Tab);
    PressKey(Form, Qt::Key_Backtab, Qt::ShiftModifier);
    PressKey(Form, Qt::Key_Tab, Qt::ControlModifier);
    PressKey(Form, Qt::Key_Tab, Qt::AltModifier);
    PressKey(Form, Qt::Key_Escape);
    PressKey(Form, Qt::Key_A, Qt::ShiftModifier);
    PressKey(Form, Qt::Key_Shift);
    // Through the application, as real input arrives: modifiers first.
    QTest::keyClick(W(Form), Qt::Key_Tab, Qt::ControlModifier);
    // Tab and Shift+Tab leave no entry, as they move the focus. The two 0x09 are Ctrl+Tab and
    // Alt+Tab, then come Escape, A and Shift alone. The final keyClick adds Ctrl as a press of its
    // own, 0x11, and then Tab.
    EXPECT_EQ(Form->Keys, (std::vector<Word>{0x09, 0x09, 0x1B, 'A', 0x10, 0x11, 0x09}));
}

TEST_F(FormLife, ClosingTheMainFormEndsTheApplication)
{
    CreateAndShow();
    EXPECT_FALSE(Application->Terminated());
    Form->Close();
    EXPECT_FALSE(W(Form)->isVisible());
    EXPECT_TRUE(Application->Terminated());
    Application->Run();   // returns at once
}

TEST(Timer, TicksInTheEventLoopAndReportsErrors)
{
    // Declared first so that it is destroyed last, after the timers below.
    TUiTest ui;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        // Only the second tick throws. Waiting for four shows that an error does not stop the
        // timer, and the single report that it is passed on once.
        if (++ticks == 2)
            throw Exception(u"tick failed");
    };
    ASSERT_TRUE(WaitFor([&] { return ticks >= 4; }));
    EXPECT_EQ(ReportedErrors, (std::vector<QString>{QStringLiteral("tick failed")}));
    timer.SetEnabled(false);
    // Taken after the timer is disabled and before the event loop runs again, so any later tick
    // would show as a difference.
    const int stopped = ticks;
    // Another timer of the same interval ticks ten times meanwhile; the stopped one never.
    TTimer witness(nullptr);
    witness.SetInterval(5);
    int witnessed = 0;
    witness.OnTimer = [&](TObject*) { ++witnessed; };
    ASSERT_TRUE(WaitFor([&] { return witnessed >= 10; }));
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, ALateTickIsFollowedAWholeIntervalLater)
{
    TUiTest ui;
    TTimer timer(nullptr);
    timer.SetInterval(40);
    std::vector<std::chrono::steady_clock::time_point> ticks;
    timer.OnTimer = [&](TObject*) { ticks.push_back(std::chrono::steady_clock::now()); };
    // The event loop is busy for 70 ms before it looks at the timer: the
    // first tick is at least 30 ms late, and Qt's next would be due 10 ms later.
    std::this_thread::sleep_for(std::chrono::milliseconds(70));
    ASSERT_TRUE(WaitFor([&] { return ticks.size() >= 2; }));
    // A slower machine only makes the gap longer.
    EXPECT_GE(ticks[1] - ticks[0], std::chrono::milliseconds(30));
}

TEST(Dispatch, TheSilentAbortIsReportedToNobody)
{
    TUiTest ui;
    // The abort goes first, while the list is still empty, so a report of it could not hide behind
    // the second error.
    DispatchEvent(TNotifyEvent([](TObject*) { throw EAbort(); }), nullptr);
    EXPECT_TRUE(ReportedErrors.empty());
    DispatchEvent(TNotifyEvent([](TObject*) { throw std::runtime_error("plain"); }), nullptr);
    EXPECT_EQ(ReportedErrors, (std::vector<QString>{QStringLiteral("plain")}));
}

TEST(ErrorReport, ShowsTheMessageAsPlainTextCaptionedWithTheTitle)
{
    TUiTest ui;
    Application->SetTitle(u"Kestrune XE");
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // Answers the report once it is on screen.
    QTimer poll;
    // ShowException blocks until the box is answered, so the answer has to come from a timer that
    // the box's own event loop serves.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            poll.stop();
            // Everything is read before accept, since the box need not exist once ShowException
            // has returned.
            caption = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            box->accept();
        }
    });
    poll.start(10);
    Application->ShowException(Exception(u"Cannot open file \"/tmp/<b>x&lt;</b>\". Gone"));
    EXPECT_EQ(caption, QLatin1String("Kestrune XE"));
    // A full stop is added to the message, and the tags and the entity stay as typed.
    EXPECT_EQ(text, QStringLiteral("Cannot open file \"/tmp/<b>x&lt;</b>\". Gone."));
    EXPECT_EQ(format, Qt::PlainText);
}
