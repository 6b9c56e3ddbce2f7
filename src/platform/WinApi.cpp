// The system calls, by the system's names, on the backend's calls.
#include "WinApi.h"

#include "Backend.h"

#include <utility>

namespace {

// Where the desktop keeps no flag that a saver runs, it is kept for this process.
bool g_saverRunning = false;

// Tests the same capability as SetSaverRunning, so a read looks in the place the last write went
// to: the desktop's flag or g_saverRunning.
bool SaverRunning()
{
    return Backend::Current().Capabilities().SaverFlag ? Backend::Current().ScreenSaverRunning() : g_saverRunning;
}

void SetSaverRunning(bool Running)
{
    if (Backend::Current().Capabilities().SaverFlag)
        Backend::Current().SetScreenSaverRunning(Running);
    else
        g_saverRunning = Running;
}

}   // namespace

BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT /*fWinIni*/)
{
    switch (uiAction) {
    case SPI_SETSCREENSAVERRUNNING:
        // The old state has to be read before SetSaverRunning overwrites it; a caller that does
        // not want it passes null, and the flag is still set.
        if (pvParam)
            *static_cast<BOOL*>(pvParam) = SaverRunning();
        SetSaverRunning(uiParam != 0);
        return 1;
    case SPI_GETSCREENSAVERRUNNING:
        if (!pvParam)
            return 0;
        *static_cast<BOOL*>(pvParam) = SaverRunning();
        return 1;
    default: return 0;
    }
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    // Every command but SW_HIDE shows the window. A null handle gives 0 without reaching the
    // backend, as in the other window calls here.
    return hWnd && Backend::Current().ShowWindow(hWnd, nCmdShow != SW_HIDE);
}

BOOL IsWindowVisible(HWND hWnd)
{
    return hWnd && Backend::Current().IsWindowVisible(hWnd);
}

BOOL IsWindow(HWND hWnd)
{
    return hWnd && Backend::Current().IsWindow(hWnd);
}

BOOL GetWindowRect(HWND hWnd, TRect* lpRect)
{
    return hWnd && lpRect && Backend::Current().GetWindowRect(hWnd, *lpRect);
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // A null handle gives 0, which a caller cannot tell from a window that answered 0.
    return hWnd ? Backend::Current().SendMessage(hWnd, TMessage{Msg, wParam, lParam, 0}) : 0;
}

HWND GetForegroundWindow()
{
    // Where other programs' windows are out of the program's reach, none is its owner.
    return Backend::Current().Capabilities().ForeignWindows ? Backend::Current().ForegroundWindow() : 0;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    return hWnd && Backend::Current().EnableWindow(hWnd, bEnable != 0);
}

BOOL SetForegroundWindow(HWND hWnd)
{
    return hWnd && Backend::Current().SetForegroundWindow(hWnd);
}

namespace {

TTextSettings& SettingsOf(HDC hdc)
{
    // The handle's value is the address of a TTextSettings, so each caller rules out 0 before
    // coming here.
    return *reinterpret_cast<TTextSettings*>(hdc);
}

}   // namespace

int SetBkMode(HDC hdc, int mode)
{
    // An unknown mode leaves the setting as it was. The 0 returned is neither TRANSPARENT (1) nor
    // OPAQUE (2), so it cannot be mistaken for a previous mode.
    if (!hdc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(SettingsOf(hdc).BkMode, mode);
}

int GetBkMode(HDC hdc)
{
    return hdc ? SettingsOf(hdc).BkMode : 0;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    // Failure cannot be 0 here: TA_LEFT with TA_TOP is 0, a valid previous alignment.
    if (!hdc)
        return 0xFFFFFFFF;   // GDI_ERROR
    return std::exchange(SettingsOf(hdc).Align, align);
}

UINT GetTextAlign(HDC hdc)
{
    return hdc ? SettingsOf(hdc).Align : 0xFFFFFFFF;
}
