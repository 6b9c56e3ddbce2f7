// The preview window on every system: its creation without a host, and its
// window procedure.
#include "Driver.h"

#include "platform/WinApi.h"
#include "windows/KestruneU2.h"

#include "common/Scratch.h"

#include <gtest/gtest.h>

namespace {

// The forms belong to Application: DestroyForms ends the form, and Form must not be used after it
// until Create fills it again.
struct PreviewForm : ::testing::Test {
    TScratchFolder Folder;
    TForm2* Form = nullptr;

    PreviewForm() { Driver::ReportedErrors().clear(); }
    ~PreviewForm() override { Application->DestroyForms(); }
    void Create(const UnicodeString& Handle)
    {
        // The command line has to be in place before the form is created, because the form takes
        // its host's handle from the argument after /p.
        SetCommandLine({Folder / u"Kestrune.scr", u"/p", Handle});
        Application->CreateForm(Form);
        Form->Show();
    }
};

}   // namespace

TEST_F(PreviewForm, ANonNumericHandleIsReportedAndTheDesignSizeStays)
{
    Create(u"abc");
    // Comparing the whole list also proves that nothing else was reported. The doubled quotes are
    // part of the expected text.
    EXPECT_EQ(Driver::ReportedErrors(), (std::vector<UnicodeString>{u"''abc'' is not a valid integer value"}));
    ASSERT_NE(Form->Spiral(), nullptr);
    EXPECT_EQ(std::pair(Form->Width(), Form->Height()), std::pair(193, 144));
    TRect window;
    ASSERT_TRUE(GetWindowRect(Form->Handle(), &window));
    const TRect screen = MonitorRects().front();
    EXPECT_EQ(std::pair(window.Left, window.Top), std::pair(screen.Left, screen.Top));
    EXPECT_EQ(Form->Image1->Picture()->Bitmap()->Width(), 193);
    EXPECT_EQ(Form->Image1->Picture()->Bitmap()->Height(), 144);
}

TEST_F(PreviewForm, AnySystemCommandClosesAndOtherMessagesPassOn)
{
    constexpr WPARAM minimize = 0xF020;   // the system menu's Minimize
    // Each pass needs its own form, since one command closes it and terminates the application.
    // The checks before the command also prove that the previous pass's Terminated state is gone.
    for (WPARAM command : {SC_CLOSE, SC_SCREENSAVE, minimize, WPARAM{0}}) {
        Create(u"0");
        EXPECT_TRUE(Driver::ReportedErrors().empty());
        EXPECT_EQ(std::pair(Form->Width(), Form->Height()), std::pair(193, 144)) << "handle 0 keeps the design size";
        SendMessage(Form->Handle(), 0x0400, 1, 2);   // a message of its own: nothing happens
        EXPECT_TRUE(Form->Visible());
        EXPECT_FALSE(Application->Terminated());
        // The result is checked without pumping events, so the window procedure must have closed
        // the form by the time SendMessage returns.
        SendMessage(Form->Handle(), WM_SYSCOMMAND, command, 0);
        EXPECT_FALSE(Form->Visible()) << command;
        EXPECT_TRUE(Application->Terminated()) << command;
        Application->DestroyForms();
    }
    // The close message goes on to the standard handling, which closes too.
    Create(u"0");
    SendMessage(Form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Application->Terminated());
}
