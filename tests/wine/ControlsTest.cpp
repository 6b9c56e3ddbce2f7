// The Win32 backend's windows, checked through the system: run under Wine.
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include "platform/win32/Win32Controls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TShownFont {
    std::wstring Face;
    LONG Height = 0;
};

TShownFont FontOf(TWinControl& Control)
{
    const HWND window = HandleOf(Control).Window();
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    if (!font || GetObjectW(font, sizeof logFont, &logFont) != sizeof logFont)
        return {};
    return {logFont.lfFaceName, logFont.lfHeight};
}

}   // namespace

// A form's font reaches the windows inside it: those made afterwards, and
// those that already exist when it changes again.
TEST(Win32Controls, AFormsFontReachesTheWindowsInsideIt)
{
    TForm form;
    form.Font()->SetName(u"MS Sans Serif");
    form.Font()->SetHeight(-13);
    form.FontChanged();
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* box = new TCheckBox(&form);
    box->SetCaption(u"Gradual color");
    box->SetParent(panel);

    EXPECT_EQ(FontOf(*box).Face, L"MS Sans Serif");
    EXPECT_EQ(FontOf(*box).Height, -13);
    EXPECT_EQ(FontOf(*panel).Height, -13);

    form.Font()->SetHeight(-16);
    form.FontChanged();
    EXPECT_EQ(FontOf(*box).Face, L"MS Sans Serif");
    EXPECT_EQ(FontOf(*box).Height, -16);
}
