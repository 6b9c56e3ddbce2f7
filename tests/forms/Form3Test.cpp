// The settings dialog on every system: its controls' states, its handlers,
// saving, and the credits' languages.
#include "Driver.h"

#include "platform/Keys.h"
#include "windows/KestruneU3.h"

#include "common/Scratch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Builds the 12 bytes of a settings file: two colours of four bytes each, lowest byte first, then
// four flags. 0x102030 becomes 30 20 10 00. The flags are raw values 0 and 1, not the digits '0'
// and '1'.
std::string Record(std::uint32_t color1, std::uint32_t color2, char gradual, char effects, char invert, char show)
{
    std::string b;
    for (std::uint32_t c : {color1, color2})
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>(c >> (8 * i) & 0xFF));
    return b + gradual + effects + invert + show;
}

struct SettingsForm : ::testing::Test {
    TScratchProgram Program;
    TForm3* Form = nullptr;

    SettingsForm()
    {
        Driver::ReportedErrors().clear();
        Application->SetTitle(u"Kestrune XE");
    }
    ~SettingsForm() override { Application->DestroyForms(); }

    std::filesystem::path Ini() const { return Program.Folder() / "Kestrune.ini"; }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // form reads it. Binary mode keeps every byte as given on every system.
    void WriteSettings(const std::string& record) const { std::ofstream(Ini(), std::ios::binary) << record; }
    std::string ReadSettings() const
    {
        // A file that cannot be opened reads as an empty string, which then differs from any
        // 12-byte record a test expects.
        std::ifstream file(Ini(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Settings have to be written before this call, as the dialog loads them while it is created.
    // Unlike the other two windows, it needs no Show from the test: it is already visible
    // afterwards.
    void Create() { Application->CreateForm(Form); }
    // A left click in the middle of a windowless control of the form.
    void Click(TControl* Control)
    {
        // The position is given relative to the form, so this suits only controls that sit
        // directly on it. A control at left 10 with width 30 is clicked at x = 25.
        Driver::Click(*Form, mbLeft, Control->Left() + Control->Width() / 2, Control->Top() + Control->Height() / 2);
    }
};

}   // namespace

// CheckBox1 stands for Gradual, CheckBox2 for Effects, CheckBox3 for the date and time, and
// CheckBox4 for Invert. The record stores Gradual as 0 and Effects as 1, so a checked CheckBox1
// can only come from the rule that Effects brings Gradual with it.
TEST_F(SettingsForm, StoredSettingsFillTheControlsAndEffectsImpliesGradual)
{
    WriteSettings(Record(0x102030, 0x405060, 0, 1, 1, 0));
    Create();
    EXPECT_EQ(Form->Panel3->Color(), 0x102030);
    EXPECT_EQ(Form->Panel4->Color(), 0x405060);
    EXPECT_EQ(Form->ColorDialog1->Color(), 0x102030);
    EXPECT_TRUE(Form->CheckBox1->Checked()) << "Effects on checks Gradual color";
    EXPECT_TRUE(Form->CheckBox2->Checked());
    EXPECT_FALSE(Form->CheckBox3->Checked());
    EXPECT_TRUE(Form->CheckBox4->Checked());
    EXPECT_TRUE(Form->Spiral()->GetGradual());

    // Each box drives its setting at once.
    Driver::ClickButton(*Form->CheckBox1);
    // The rule works in one direction and only at the moment Effects is ticked: Gradual can be
    // cleared afterwards while Effects stays on.
    EXPECT_FALSE(Form->Spiral()->GetGradual());
    EXPECT_TRUE(Form->CheckBox2->Checked()) << "Effects stays checked";
    Driver::ClickButton(*Form->CheckBox3);
    EXPECT_TRUE(Form->Spiral()->GetShowDateTime());
    Driver::ClickButton(*Form->CheckBox4);
    EXPECT_FALSE(Form->Spiral()->GetInvert());
    // Effects goes off and on again while Gradual is off, so the second click has to raise Gradual
    // by itself.
    Driver::ClickButton(*Form->CheckBox2);
    EXPECT_FALSE(Form->Spiral()->GetEffects());
    Driver::ClickButton(*Form->CheckBox2);
    EXPECT_TRUE(Form->CheckBox1->Checked());
    EXPECT_TRUE(Form->Spiral()->GetGradual());

    Driver::PressKey(*Form, Keys::Return);
    // The clicks leave Gradual 1, Effects 1, Invert 0 and date and time 1, and the colours as they
    // were loaded. Gradual is therefore written as the controls show it, not as the 0 that was
    // stored.
    EXPECT_EQ(ReadSettings(), Record(0x102030, 0x405060, 1, 1, 0, 1));
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(SettingsForm, CancelEscapeAndTheCaptionCloseWriteNothing)
{
    const std::string stored = Record(0x800000, 0xC0C0C0, 0, 0, 0, 0);
    for (int way = 0; way < 4; ++way) {
        WriteSettings(stored);
        Create();
        // Ticking Invert leaves an unsaved change. Without it a wrong save would write the same
        // bytes back and the comparison below would not notice.
        Driver::ClickButton(*Form->CheckBox4);
        if (way == 0) {
            Driver::ClickButton(*Form->BitBtn2);
        } else if (way == 1) {
            Driver::PressKey(*Form, Keys::Escape);
        } else if (way == 2) {
            // Enter on a focused Cancel clicks Cancel.
            Form->BitBtn2->SetFocus();
            // Enter would normally save, so this way fails if the dialog handles the key before
            // the focused button does.
            Driver::PressKey(*Form, Keys::Return);
        } else {
            Driver::CloseFromTitleBar(*Form);
            EXPECT_TRUE(Form->Timer1->Enabled()) << "the caption's close leaves the timer running";
        }
        EXPECT_TRUE(Application->Terminated()) << way;
        EXPECT_EQ(ReadSettings(), stored) << way;
        // The next pass writes its file and loads it into a new dialog, so the old one has to go
        // first.
        Application->DestroyForms();
    }
}

TEST_F(SettingsForm, AFailingSaveIsReportedAndTheDialogStaysWithItsTimerStopped)
{
    // A folder in the file's place: read as missing, impossible to create.
    ASSERT_TRUE(std::filesystem::create_directories(Ini()));
    // Loading must not report anything here: the single error counted below has to come from the
    // save alone.
    Create();
    Driver::ClickButton(*Form->BitBtn1);
    ASSERT_EQ(Driver::ReportedErrors().size(), 1u);
    const UnicodeString expected = u"Cannot create file \"" + Program.IniPath() + u"\". ";
    // Only the start of the message is compared. What follows the path is left open, and is
    // printed if the check fails.
    EXPECT_TRUE(Driver::ReportedErrors()[0].View().starts_with(expected.View()))
        << Driver::ReportedErrors()[0].ToUtf8();
    EXPECT_TRUE(Form->Visible());
    EXPECT_FALSE(Application->Terminated());
    // The save handler stops the timer and a failed save does not start it again, although the
    // dialog stays open.
    EXPECT_FALSE(Form->Timer1->Enabled());
    std::filesystem::remove(Ini());
}

TEST_F(SettingsForm, EachFlagSetsTheCaptionAndCreditLinesAtTheNextTick)
{
    Create();
    // The first tick comes as the dialog appears: it is never seen captioned "Settings".
    EXPECT_EQ(Form->Caption(), u"About Kestrune XE");
    const struct {
        TSpeedButton* flag;
        const char* caption;
        const char* line1;
        const char* line2;
    } languages[] = {
        {Form->SpeedButton3, "Acerca de Kestrune XE", "Desenvolvedores de software",
         "Gráficos por computador e animación"},
        {Form->SpeedButton4, "Acerca de Kestrune XE", "Desarrolladores de software",
         "Gráficos por ordenador y animación"},
        {Form->SpeedButton5, "Sur Kestrune XE", "Développeurs de logiciels", "Infographie et animation"},
        {Form->SpeedButton6, "Über Kestrune XE", "Softwareentwickler", "Computergrafik und Animation"},
        {Form->SpeedButton7, "Circa Kestrune XE", "Sviluppatori software", "Computer grafica e animazione"},
        {Form->SpeedButton8, "Sobre Kestrune XE", "Programadores de software", "Computação gráfica e animação"},
        {Form->SpeedButton2, "About Kestrune XE", "Software developers", "Computer graphics and animation"},
    };
    // English comes last because the dialog starts in it. That way each click, the first included,
    // has to change the text, and no wait can be met by what was there before.
    for (const auto& l : languages) {
        Click(l.flag);
        EXPECT_TRUE(l.flag->Down());
        // The caption alone would not do: the first two languages share "Acerca de Kestrune XE",
        // so the second wait would end at once on the old text. The first credit line tells them
        // apart.
        EXPECT_TRUE(Driver::WaitFor([&] {
            return Form->Caption() == UnicodeString::FromUtf8(l.caption)
                && Form->CreditLine1() == UnicodeString::FromUtf8(l.line1);
        })) << l.caption;
        // There is no second wait here: both credit lines have to change in the same tick.
        EXPECT_EQ(Form->CreditLine2(), UnicodeString::FromUtf8(l.line2));
        // Counting the pressed flags proves that pressing one releases the one before it.
        int down = 0;
        for (TSpeedButton* b : {Form->SpeedButton2, Form->SpeedButton3, Form->SpeedButton4, Form->SpeedButton5,
                                Form->SpeedButton6, Form->SpeedButton7, Form->SpeedButton8})
            down += b->Down() ? 1 : 0;
        EXPECT_EQ(down, 1);
    }
    // The pressed flag stays pressed; a press released elsewhere is no click.
    Click(Form->SpeedButton2);
    EXPECT_TRUE(Form->SpeedButton2->Down());
    // The press lands at x = 24 + 38 * 4 = 176, on the fifth flag counted from SpeedButton2, which
    // is SpeedButton6. The release is 180 pixels further down, outside the flag, so it must not
    // become pressed.
    Driver::Drag(*Form, 24 + 38 * 4, 20, 24 + 38 * 4, 200);
    EXPECT_FALSE(Form->SpeedButton6->Down());

    // The credits leave their last font for the ticker's next measurement.
    const TFont* font = Form->Image1->Canvas()->Font();
    EXPECT_EQ(font->Name(), u"MS Sans Serif");
    EXPECT_EQ(font->Style(), TFontStyles{fsBold});
    EXPECT_EQ(font->Color(), clWhite);
}
