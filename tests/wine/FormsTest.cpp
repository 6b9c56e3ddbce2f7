// The saver's windows on the Win32 backend, checked through the system: run
// under Wine, with a message loop of the test's own that passes keys to the
// forms as the application's loop does.
#include "windows/KestruneU1.h"
#include "windows/KestruneU2.h"
#include "windows/KestruneU3.h"

#include "platform/ExtCtrls.h"
#include "platform/Seams.h"
#include "platform/win32/Win32Controls.h"

#include "forms/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Delivers what arrives for the given time, as the application's loop does.

HWND WindowOf(const TWinControl* Control)
{
    return HandleOf(*Control).Window();
}

// The Shift key, as the system's key state tells it.
void SetShift(bool Down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = Down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Each test: the program in a folder of its own, without settings, and no form left after it.
class Win32Forms : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        FDir = std::wstring(temp) + L"kestrune-forms-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(FDir.c_str(), nullptr);
        Program = FromWide((FDir + L"\\Kestrune.scr").c_str());
        SetCommandLine({Program, u"/s"});
        Application->SetTitle(u"Kestrune XE");
    }
    void TearDown() override
    {
        Application->DestroyForms();
        DeleteFileW((FDir + L"\\Kestrune.ini").c_str());
        RemoveDirectoryW(FDir.c_str());
    }

    UnicodeString Program;

private:
    std::wstring FDir;
};

}   // namespace

// Full screen covers the whole primary monitor, not only its work area, stays
// on top and shows no cursor.
TEST_F(Win32Forms, FullScreenCoversTheMonitorOnTopWithoutACursor)
{
    // The screen's work area leaves out a taskbar (tests/scripts/on-xvfb.sh).
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    ASSERT_LT(info.rcWork.bottom, info.rcMonitor.bottom) << "no taskbar to leave out";

    TForm1* Form1 = nullptr;
    Application->CreateForm(Form1);
    Form1->Show();
    const HWND window = WindowOf(Form1);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, info.rcMonitor.left);
    EXPECT_EQ(r.top, info.rcMonitor.top);
    EXPECT_EQ(r.right, info.rcMonitor.right);
    EXPECT_EQ(r.bottom, info.rcMonitor.bottom);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), nullptr);
    // The frame interval is checked on both systems in the form tests.
}

// The system tells each top-level window of a change of the display; the
// forms hear of the new monitors once, after every window has had it, outside
// any window's own handling (a handler may free windows).
TEST_F(Win32Forms, ANewDisplayIsToldOnceAfterEveryWindowHadIt)
{
    TForm1* Form1 = nullptr;
    Application->CreateForm(Form1);
    Form1->Show();
    int told = 0;
    Form1->OnMonitorsChange = [&](TObject*) { ++told; };
    for (int i = 0; i < 2; ++i)
        SendMessageW(WindowOf(Form1), WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600));
    EXPECT_EQ(told, 0) << "told inside a window's handling";
    ASSERT_TRUE(Driver::WaitFor([&] { return told > 0; }));
    Driver::Pump(std::chrono::milliseconds(0));
    EXPECT_EQ(told, 1);
}

// The dialog gives the focus to the first of its tab stops when activated,
// back to the one that had it when activated again, and Tab and Shift+Tab
// visit them in order.
TEST_F(Win32Forms, TheDialogsFocusAndTabOrder)
{
    SetCommandLine({Program});
    TForm3* Form3 = nullptr;
    Application->CreateForm(Form3);
    const std::vector<TWinControl*> order = TabOrderOf(*Form3);
    ASSERT_EQ(order.size(), 6u);
    const auto focusOn = [](TWinControl* control) {
        return Driver::WaitFor([=] { return GetFocus() == WindowOf(control); });
    };
    ASSERT_TRUE(focusOn(order[0])) << "no focus on the first tab stop when the dialog is activated";

    for (std::size_t i = 1; i <= order.size(); ++i) {
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        EXPECT_TRUE(focusOn(order[i % order.size()])) << "after " << i << " Tab";
    }
    SetShift(true);
    for (std::size_t i = 1; i <= order.size(); ++i) {
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        EXPECT_TRUE(focusOn(order[(order.size() - i) % order.size()])) << "after " << i << " Shift+Tab";
    }
    SetShift(false);

    // Another window takes the activation and gives it back.
    SetFocus(WindowOf(order[3]));
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    ASSERT_TRUE(Driver::WaitFor([&] { return GetActiveWindow() == other; }));
    SetActiveWindow(WindowOf(Form3));
    EXPECT_TRUE(focusOn(order[3])) << "the focus did not come back to the control that had it";
    DestroyWindow(other);
}

// The dialog shows the program's icon in its caption, on the taskbar and in
// Alt+Tab: the resource's images at the sizes the system shows.
TEST_F(Win32Forms, TheDialogHasTheProgramsIconSmallAndLarge)
{
    SetCommandLine({Program});
    TForm3* Form3 = nullptr;
    Application->CreateForm(Form3);
    const HWND window = WindowOf(Form3);
    ASSERT_TRUE(Driver::WaitFor([&] { return IsWindowVisible(window); }));
    const auto size = [](HICON icon) {
        ICONINFO info{};
        if (!icon || !GetIconInfo(icon, &info))
            return std::pair(0, 0);
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return std::pair(static_cast<int>(bitmap.bmWidth), static_cast<int>(bitmap.bmHeight));
    };
    const auto small = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    const auto large = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(size(small), std::pair(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)));
    EXPECT_EQ(size(large), std::pair(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM)), small);
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)), large);
}

// The dialog is laid out at the screen's resolution (the 96-DPI design
// multiplied), and every caption shows whole: the check boxes' after the
// system's box, the labels' in the form's font. KESTRUNE_EXPECTED_PPI names
// the resolution the test's Wine prefix was given.
TEST_F(Win32Forms, TheDialogIsLaidOutAtTheScreensResolution)
{
    const int ppi = ScreenPixelsPerInch();
    if (const char* expected = std::getenv("KESTRUNE_EXPECTED_PPI")) {
        ASSERT_EQ(ppi, std::atoi(expected)) << "the prefix's resolution";
    }
    const auto scaled = [ppi](int value) { return ScaledBy(value, ppi, 96); };
    SetCommandLine({Program});
    TForm3* Form3 = nullptr;
    Application->CreateForm(Form3);
    ASSERT_TRUE(Driver::WaitFor([&] { return IsWindowVisible(WindowOf(Form3)); }));
    RECT client;
    GetClientRect(WindowOf(Form3), &client);
    EXPECT_EQ(client.right, scaled(353));
    EXPECT_EQ(client.bottom, scaled(400));
    EXPECT_EQ(Form3->Image1->Width(), scaled(335));
    EXPECT_EQ(Form3->Image1->Height(), scaled(199));

    // The text's width in the window's font, and (Gap) half a digit's, which
    // the system's check box leaves between its box and its caption.
    const auto textWidth = [](HWND window, const std::wstring& text, bool gap = false) {
        const HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        INT digit = 0;
        GetCharWidth32W(dc, L'0', L'0', &digit);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return static_cast<int>(size.cx) + (gap ? digit / 2 : 0);
    };
    // The letters' height as the system realised the font: within a pixel of 13 multiplied.
    for (TWinControl* control : std::initializer_list<TWinControl*>{Form3->CheckBox1, Form3->BitBtn1})
        EXPECT_LE(std::abs(Driver::CharacterHeight(*control) - scaled(13)), 1) << Driver::CharacterHeight(*control);
    for (TCheckBox* box : {Form3->CheckBox1, Form3->CheckBox2, Form3->CheckBox3, Form3->CheckBox4}) {
        const HWND window = WindowOf(box);
        wchar_t text[64];
        const int length = GetWindowTextW(window, text, 64);
        RECT r;
        GetClientRect(window, &r);
        const int boxWidth = 12 * ppi / 96 + 1;
        EXPECT_LE(boxWidth + textWidth(window, std::wstring(text, length), true), r.right)
            << "cut: " << UnicodeString(reinterpret_cast<const char16_t*>(text)).ToUtf8();
    }
    for (TLabel* label : {Form3->Label1, Form3->Label2})
        EXPECT_LE(textWidth(WindowOf(Form3->Panel1), std::wstring(Wide(label->Caption()))), label->Width())
            << "cut: " << label->Caption().ToUtf8();
}

// Moved to a monitor of another scale, the dialog is laid out as one made
// there: at 150 % its client is 530x600 and the preview and its picture
// 503x299, every control's rectangle and glyph multiplied; at 200 % likewise;
// and back on the first monitor everything is as it was, to the pixel. It goes
// where the system suggests.
TEST_F(Win32Forms, OnAMonitorOfAnotherScaleTheDialogIsLaidOutForIt)
{
    ASSERT_EQ(ScreenPixelsPerInch(), 96) << "the test's prefix is at 100 %";
    SetCommandLine({Program});
    TForm3* Form3 = nullptr;
    Application->CreateForm(Form3);
    const HWND window = WindowOf(Form3);
    ASSERT_TRUE(Driver::WaitFor([&] { return IsWindowVisible(window); }));
    struct TLayout {
        std::vector<TRect> Bounds;
        std::vector<std::pair<int, int>> Glyphs;
        int FontHeight;
        bool operator==(const TLayout&) const = default;
    };
    const auto layout = [&] {
        TLayout l{{}, {}, Form3->Font()->Height()};
        for (int i = 0; i < Form3->ComponentCount(); ++i) {
            if (auto* control = dynamic_cast<TControl*>(Form3->Components(i)))
                l.Bounds.push_back(control->BoundsRect());
            if (auto* button = dynamic_cast<TSpeedButton*>(Form3->Components(i)))
                l.Glyphs.emplace_back(button->Glyph()->Width(), button->Glyph()->Height());
        }
        return l;
    };
    const TLayout design = layout();
    const auto client = [&] {
        RECT r;
        GetClientRect(window, &r);
        return std::pair{static_cast<int>(r.right), static_cast<int>(r.bottom)};
    };
    ASSERT_EQ(client(), std::pair(353, 400));

    for (const int dpi : {144, 192, 96}) {
        RECT suggested{40, 30, 50, 40};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        const auto scaled = [dpi](int value) { return ScaledBy(value, dpi, 96); };
        // Laid out by the time the window has its new size.
        Driver::WaitFor([&] { return client() == std::pair(scaled(353), scaled(400)); });
        EXPECT_EQ(Form3->PixelsPerInch(), dpi);
        EXPECT_EQ(client(), std::pair(scaled(353), scaled(400))) << dpi;
        const TBitmap& picture = *Form3->Image1->Picture()->Bitmap();
        EXPECT_EQ(std::pair(picture.Width(), picture.Height()), std::pair(scaled(335), scaled(199))) << dpi;
        RECT frame;
        GetWindowRect(window, &frame);
        EXPECT_EQ(std::pair(frame.left, frame.top), std::pair(LONG{40}, LONG{30})) << dpi;
        const TLayout now = layout();
        ASSERT_EQ(now.Bounds.size(), design.Bounds.size());
        for (std::size_t i = 0; i < design.Bounds.size(); ++i) {
            const TRect& d = design.Bounds[i];
            const TRect& n = now.Bounds[i];
            EXPECT_EQ(std::pair(n.Left, n.Top), std::pair(scaled(d.Left), scaled(d.Top))) << dpi << " control " << i;
            EXPECT_EQ(n.Height(), scaled(d.Height())) << dpi << " control " << i;
            // A label may widen to its caption's width.
            EXPECT_GE(n.Width(), scaled(d.Width())) << dpi << " control " << i;
        }
        for (std::size_t i = 0; i < design.Glyphs.size(); ++i)
            EXPECT_EQ(now.Glyphs[i], std::pair(scaled(design.Glyphs[i].first), scaled(design.Glyphs[i].second)))
                << dpi << " glyph " << i;
    }
    EXPECT_TRUE(layout() == design) << "not as before after the way back";
}

// A report is a message box with the error icon, captioned with the application's title.
// The system tells a top-level window when power management switches the
// display off, dims it or switches it on again (GUID_CONSOLE_DISPLAY_STATE:
// 0, 2, 1). Off, nothing can be seen: a timer that sleeps unseen misses its
// ticks; dimmed, the display still shows.
TEST_F(Win32Forms, WhileTheDisplayIsOffASleepingTimerMissesItsTicks)
{
    struct TTestClock {
        TTestClock() { UseTestClock(true); }
        ~TTestClock() { UseTestClock(false); }
    } clock;
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetClientWidth(200);
    form->SetClientHeight(100);
    form->Show();
    auto* timer = new TTimer(form);
    timer->SetInterval(40);
    timer->SetSleepsUnseen(true);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    ASSERT_TRUE(Driver::WaitFor([&] {
        AdvanceTimers(40);
        return ticks >= 2;
    }));

    const auto tell = [form](DWORD state) {
        std::vector<BYTE> buffer(offsetof(POWERBROADCAST_SETTING, Data) + sizeof state);
        auto* setting = reinterpret_cast<POWERBROADCAST_SETTING*>(buffer.data());
        setting->PowerSetting = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
        setting->DataLength = sizeof state;
        std::memcpy(setting->Data, &state, sizeof state);
        SendMessageW(WindowOf(form), WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(setting));
    };
    tell(0);
    EXPECT_TRUE(TimerAsleep(*timer));
    const int asleep = ticks;
    AdvanceTimers(3000);
    EXPECT_EQ(ticks, asleep);

    tell(2);
    EXPECT_FALSE(TimerAsleep(*timer));
    AdvanceTimers(120);
    EXPECT_EQ(ticks, asleep + 3);
}

TEST_F(Win32Forms, AReportIsCaptionedWithTheTitle)
{
    static std::wstring caption;
    static std::wstring text;
    caption.clear();
    text.clear();
    // The box's own loop delivers this timer: it reads the box and closes it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND Window, LPARAM) -> BOOL {
                wchar_t buffer[256] = {};
                GetClassNameW(Window, buffer, 256);
                if (std::wstring(buffer) != L"#32770" || !IsWindowVisible(Window))
                    return TRUE;
                GetWindowTextW(Window, buffer, 256);
                caption = buffer;
                GetDlgItemTextW(Window, 0xFFFF, buffer, 256);
                text = buffer;
                PostMessageW(Window, WM_COMMAND, IDOK, 0);
                return FALSE;
            },
            0);
    });
    ASSERT_NE(timer, 0u);
    Application->ShowException(Exception(u"Cannot open file"));
    KillTimer(nullptr, timer);
    EXPECT_EQ(caption, L"Kestrune XE");
    EXPECT_EQ(text, L"Cannot open file.");
}

// The preview inside a bordered host is as large as the host's whole window
// rectangle, overhanging its client area.
TEST_F(Win32Forms, ThePreviewTakesItsHostsWholeRectangle)
{
    const HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    RECT client;
    GetClientRect(host, &client);
    ASSERT_NE(client.right, 300) << "the host has no border to tell the two rectangles apart";
    SetCommandLine({Program, u"/p", IntToStr(static_cast<long long>(reinterpret_cast<std::intptr_t>(host)))});
    TForm2* Form2 = nullptr;
    Application->CreateForm(Form2);
    const HWND window = WindowOf(Form2);
    EXPECT_EQ(GetParent(window), host);
    RECT r;
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 200);
    Application->DestroyForms();
    DestroyWindow(host);
}
