// What the forms' keys do, the same on every system: the form decides, the
// window system only reports them.
#include "Driver.h"

#include "engine/Spiral.h"
#include "platform/Keys.h"
#include "platform/StdCtrls.h"
#include "windows/KestruneU1.h"
#include "windows/KestruneU3.h"

#include "common/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

using Driver::PressKey;

namespace {

std::string ReadBytes(const std::filesystem::path& Path)
{
    std::ifstream file(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::filesystem::path& Path, const std::string& Bytes)
{
    std::ofstream(Path, std::ios::binary) << Bytes;
}

// Navy and silver, nothing ticked: what the dialog reads and, unchanged, would write.
const std::string kStored("\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00", 12);

// A key pressed with modifiers, for the tables below.
struct TPress {
    Word Key;
    TShiftState Shift;
    const char* Name;
};

struct FormKeys : ::testing::Test {
    FormKeys()
    {
        Driver::ReportedErrors().clear();
        Application->SetTitle(u"Kestrune XE");
    }
    ~FormKeys() override { Application->DestroyForms(); }

    // The settings dialog of a program without arguments, active.
    TForm3* CreateDialog()
    {
        TForm3* form = nullptr;
        Application->CreateForm(form);
        Driver::Activate(*form);
        return form;
    }
    std::filesystem::path Ini() const { return Program.Folder() / "Kestrune.ini"; }

    TScratchProgram Program;
};

}   // namespace

TEST_F(FormKeys, TabAndShiftTabCycleTheDialogsControlsAndWithCtrlOrAltLeaveTheFocus)
{
    TForm3* form = CreateDialog();
    ASSERT_TRUE(Driver::WaitFor([&] { return form->BitBtn1->Focused(); })) << "activation focuses OK";
    const std::vector<TWinControl*> order{form->BitBtn1,   form->BitBtn2,   form->CheckBox1,
                                          form->CheckBox2, form->CheckBox3, form->CheckBox4};
    const std::size_t n = order.size();
    for (const TShiftState shift : {TShiftState(0), TShiftState(ssShift)}) {
        const std::size_t step = shift ? n - 1 : 1;
        for (std::size_t i = 1; i <= n + 1; ++i) {
            PressKey(*form, Keys::Tab, shift);
            EXPECT_TRUE(order[(i * step) % n]->Focused()) << "press " << i << (shift ? " with Shift" : "");
        }
        // Seven presses came round to the control after the start; one back restores it.
        PressKey(*form, Keys::Tab, shift ^ ssShift);
        EXPECT_TRUE(form->BitBtn1->Focused());
    }
    for (const TPress press :
         {TPress{Keys::Tab, ssCtrl, "Ctrl+Tab"}, TPress{Keys::Tab, ssCtrl | ssShift, "Ctrl+Shift+Tab"},
          TPress{Keys::Tab, ssAlt, "Alt+Tab"}}) {
        PressKey(*form, press.Key, press.Shift);
        EXPECT_TRUE(form->BitBtn1->Focused()) << press.Name << " moved the focus";
    }
    EXPECT_FALSE(Application->Terminated());
}

// From a control that is no tab stop, as with none focused, Tab goes to the
// first control of the order and Shift+Tab to the last.
TEST_F(FormKeys, FromOutsideTheTabOrderTabGoesToTheFirstControlAndShiftTabToTheLast)
{
    for (const TShiftState shift : {TShiftState(0), TShiftState(ssShift)}) {
        TForm* form = nullptr;
        Application->CreateForm(form);
        form->SetBorderStyle(bsDialog);
        form->SetClientWidth(200);
        form->SetClientHeight(150);
        std::vector<TCheckBox*> boxes;
        for (int i = 0; i < 4; ++i) {
            auto* box = new TCheckBox(form);
            box->SetParent(form);
            box->SetBounds(10, 10 + 30 * i, 150, 20);
            boxes.push_back(box);
        }
        form->SetTabOrder({boxes[0], boxes[1], boxes[2]});
        form->Show();
        Driver::Activate(*form);
        boxes[3]->SetFocus();
        ASSERT_TRUE(Driver::WaitFor([&] { return boxes[3]->Focused(); }));
        PressKey(*form, Keys::Tab, shift);
        EXPECT_TRUE((shift ? boxes[2] : boxes[0])->Focused()) << (shift ? "Shift+Tab" : "Tab");
        Application->DestroyForms();
    }
}

// Enter saves and closes, Escape and Alt+F4 close without saving; with Shift,
// Ctrl or Alt down, Enter and Escape do nothing.
TEST_F(FormKeys, TheDialogsClosingKeys)
{
    struct TCase {
        TPress Press;
        bool Closes;
        std::string Written;
    };
    const std::string saved("\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x01\x00", 12);   // with Invert ticked
    for (const TCase& c :
         {TCase{{Keys::Return, 0, "Enter"}, true, saved}, TCase{{Keys::Escape, 0, "Escape"}, true, kStored},
          TCase{{Keys::F4, ssAlt, "Alt+F4"}, true, kStored},
          TCase{{Keys::Escape, ssShift, "Shift+Escape"}, false, kStored},
          TCase{{Keys::Return, ssCtrl, "Ctrl+Enter"}, false, kStored},
          TCase{{Keys::Return, ssAlt, "Alt+Enter"}, false, kStored},
          TCase{{Keys::Escape, ssAlt, "Alt+Escape"}, false, kStored},
          TCase{{Keys::F4, ssCtrl | ssAlt, "Ctrl+Alt+F4"}, false, kStored}}) {
        WriteBytes(Ini(), kStored);
        TForm3* form = CreateDialog();
        form->CheckBox4->SetChecked(true);
        PressKey(*form, c.Press.Key, c.Press.Shift);
        EXPECT_EQ(Application->Terminated(), c.Closes) << c.Press.Name;
        EXPECT_EQ(form->Visible(), !c.Closes) << c.Press.Name;
        EXPECT_EQ(ReadBytes(Ini()), c.Written) << c.Press.Name;
        Application->DestroyForms();
    }
}

// Full screen ends on every key but Tab: a modifier on its own is a key too.
TEST_F(FormKeys, FullScreenEndsOnEveryKeyButTab)
{
    SetCommandLine({UnicodeString((Program.Folder() / "Kestrune.scr").u16string()), u"/s"});
    for (const auto& [press, closes] :
         {std::pair{TPress{Keys::Tab, 0, "Tab"}, false}, std::pair{TPress{Keys::Escape, 0, "Escape"}, true},
          std::pair{TPress{Keys::Return, 0, "Enter"}, true}, std::pair{TPress{Keys::Space, 0, "Space"}, true},
          std::pair{TPress{'A', 0, "A"}, true}, std::pair{TPress{Keys::Down, 0, "Down"}, true},
          std::pair{TPress{Keys::Shift, 0, "Shift"}, true}, std::pair{TPress{Keys::Control, 0, "Ctrl"}, true},
          std::pair{TPress{Keys::Menu, 0, "Alt"}, true}, std::pair{TPress{Keys::F4, ssAlt, "Alt+F4"}, true}}) {
        TForm1* form = nullptr;
        Application->CreateForm(form);
        form->Show();
        Driver::Activate(*form);
        PressKey(*form, press.Key, press.Shift);
        EXPECT_EQ(Application->Terminated(), closes) << press.Name;
        EXPECT_EQ(form->Visible(), !closes) << press.Name;
        Application->DestroyForms();
    }
}

// Full screen draws a frame every 40 ms: the median gap between frames is the
// timer's interval, whatever a busy machine does to a few of them.
TEST_F(FormKeys, FullScreenDrawsAFrameEvery40Milliseconds)
{
    SetCommandLine({UnicodeString((Program.Folder() / "Kestrune.scr").u16string()), u"/s"});
    TForm1* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    std::vector<double> gaps;
    std::int64_t frame = FrameCount;
    auto last = std::chrono::steady_clock::now();
    const auto end = last + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        Driver::Pump(std::chrono::milliseconds(1));
        if (FrameCount != frame) {
            const auto now = std::chrono::steady_clock::now();
            gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            frame = FrameCount;
        }
    }
    ASSERT_GE(gaps.size(), 20u);
    gaps.erase(gaps.begin());   // from the start of the wait, not from a frame
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double median = gaps[gaps.size() / 2];
    EXPECT_GT(median, 36.0);
    EXPECT_LT(median, 46.0);
}
