// The preview window: its creation without a host, its window procedure, and
// the signals that stop it.
#include "UiSupport.h"

#include "windows/KestruneU2.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// TUiTest clears the reports before each test and destroys the forms after it, so Form is only
// borrowed. A test that makes several forms calls DestroyForms between them, which leaves Form
// dangling until the next Create.
struct PreviewForm : ::testing::Test, TUiTest {
    TForm2* Form = nullptr;

    void Create(const QString& handle)
    {
        // The handle has to be on the command line before CreateForm, because the form reacts to
        // it while it is created and shown.
        SetCommandLine({u"Kestrune.scr", u"/p", U(handle)});
        Application->CreateForm(Form);
        Form->Show();
    }
};

}   // namespace

TEST_F(PreviewForm, ANonNumericHandleIsReportedAndTheDesignSizeStays)
{
    Create(QStringLiteral("abc"));
    // Exactly one report is expected, with two single quotes on either side of abc.
    EXPECT_EQ(ReportedErrors, (std::vector<QString>{QStringLiteral("''abc'' is not a valid integer value")}));
    ASSERT_NE(Form->Spiral(), nullptr);
    EXPECT_EQ(W(Form)->size(), QSize(193, 144));
    EXPECT_EQ(W(Form)->pos(), QGuiApplication::primaryScreen()->geometry().topLeft());
    EXPECT_EQ(Form->Image1->Picture()->Bitmap()->Width(), 193);
    EXPECT_EQ(Form->Image1->Picture()->Bitmap()->Height(), 144);
}

TEST_F(PreviewForm, AnySystemCommandClosesAndOtherMessagesPassOn)
{
    for (WPARAM command : {SC_CLOSE, SC_SCREENSAVE, SC_MINIMIZE, WPARAM{0}}) {
        Create(QStringLiteral("0"));
        EXPECT_TRUE(ReportedErrors.empty());
        EXPECT_EQ(W(Form)->size(), QSize(193, 144)) << "handle 0 keeps the design size";
        SendMessage(Form->Handle(), 0x0400, 1, 2);   // a message of its own: nothing happens
        EXPECT_TRUE(W(Form)->isVisible());
        EXPECT_FALSE(Application->Terminated());
        SendMessage(Form->Handle(), WM_SYSCOMMAND, command, 0);
        EXPECT_FALSE(W(Form)->isVisible()) << command;
        EXPECT_TRUE(Application->Terminated()) << command;
        Application->DestroyForms();
    }
    // The close message goes on to the standard handling, which closes too.
    Create(QStringLiteral("0"));
    SendMessage(Form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(PreviewForm, SignalsToStopCloseTheMainFormThroughItsClosePath)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Create(QStringLiteral("0"));
        bool closedByMessage = false;
        // The standard procedure is copied out before the wrapper replaces it, so each message
        // still gets its normal handling. The wrapper refers to locals of this round, so
        // DestroyForms must run before they go out of scope.
        const TWndMethod standard = Form->WindowProc;
        Form->WindowProc = [&](TMessage& m) {
            closedByMessage = closedByMessage || m.Msg == WM_CLOSE;
            standard(m);
        };
        // raise returns once the handler has run, but the form closes later, so the event loop has
        // to turn until Terminated is set.
        std::raise(signal);
        EXPECT_TRUE(WaitFor([] { return Application->Terminated(); })) << signal;
        EXPECT_TRUE(closedByMessage) << signal;
        Application->DestroyForms();
    }
}
