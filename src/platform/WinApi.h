// The few system calls the saver makes, on Qt and X11.
#pragma once

#include "Graphics.h"

#include <cstdint>
#include <vector>

using HWND = std::uintptr_t;
using UINT = unsigned;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

inline constexpr UINT SPI_GETSCREENSAVERRUNNING = 114;
inline constexpr UINT SPI_SETSCREENSAVERRUNNING = 97;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

// Only the screen-saver-running flag is kept, for this process: there is no
// system-wide switch for it on this desktop.
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);

// Shows or hides one of this program's windows; returns whether it was visible.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);

// Any window of the display, ours or another program's.
BOOL IsWindow(HWND hWnd);
// The outer rectangle in screen coordinates, border included.
BOOL GetWindowRect(HWND hWnd, TRect* lpRect);

// To this program's windows, delivered at once.
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// The window manager's active window; 0 without a window manager.
HWND GetForegroundWindow();
// One of our windows is enabled or disabled as it is. Another program's window
// cannot be disabled on X11, so it is covered: our dialogs become transient for
// it, an input-only window of ours takes its pointer input, and focus it gets
// goes back to our active window. A null handle does nothing.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL SetForegroundWindow(HWND hWnd);
// The other programs' windows that are disabled now; a form shown meanwhile is transient for them.
std::vector<HWND> DisabledForeignWindows();

// Return the previous value.
int SetBkMode(HDC hdc, int mode);
UINT SetTextAlign(HDC hdc, UINT align);
