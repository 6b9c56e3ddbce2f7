// The few system calls the saver makes. On Windows they are the system's own,
// declared here as the system declares them (a unit that also needs the
// system's header includes it after this one); elsewhere the layer answers them.
#pragma once

#include "Types.h"

#include <cstdint>
#include <vector>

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

#ifdef _WIN32

struct tagRECT;
extern "C" {
__declspec(dllimport) BOOL __stdcall SystemParametersInfoW(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
__declspec(dllimport) BOOL __stdcall ShowWindow(HWND hWnd, int nCmdShow);
__declspec(dllimport) BOOL __stdcall IsWindowVisible(HWND hWnd);
__declspec(dllimport) BOOL __stdcall IsWindow(HWND hWnd);
__declspec(dllimport) BOOL __stdcall GetWindowRect(HWND hWnd, tagRECT* lpRect);
__declspec(dllimport) LRESULT __stdcall SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
__declspec(dllimport) HWND __stdcall GetForegroundWindow();
__declspec(dllimport) BOOL __stdcall EnableWindow(HWND hWnd, BOOL bEnable);
__declspec(dllimport) BOOL __stdcall SetForegroundWindow(HWND hWnd);
__declspec(dllimport) int __stdcall SetBkMode(HDC hdc, int mode);
__declspec(dllimport) int __stdcall GetBkMode(HDC hdc);
__declspec(dllimport) UINT __stdcall SetTextAlign(HDC hdc, UINT align);
__declspec(dllimport) UINT __stdcall GetTextAlign(HDC hdc);
}

inline BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni)
{
    return SystemParametersInfoW(uiAction, uiParam, pvParam, fWinIni);
}
inline LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(hWnd, Msg, wParam, lParam);
}
// TRect has the system's rectangle layout.
inline BOOL GetWindowRect(HWND hWnd, TRect* lpRect)
{
    return GetWindowRect(hWnd, reinterpret_cast<tagRECT*>(lpRect));
}

#else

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

// Set return the previous value.
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

#endif
