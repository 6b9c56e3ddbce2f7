// The few system calls the saver makes, by the system's names, on every system.
#pragma once

#include "Types.h"

using HWND = TWindowHandle;
using HDC = TDeviceHandle;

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

// SPI_SETSCREENSAVERRUNNING sets the flag, SPI_GETSCREENSAVERRUNNING reads it
// into *pvParam; other actions fail. Where the desktop has no such flag it is
// kept for this process.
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

// The active window of the desktop; 0 when there is none, and where the
// system shows the program no other program's windows (Wayland).
HWND GetForegroundWindow();
// Enables or disables a window; returns whether it was disabled. Where another
// program's window cannot be disabled (X11), it is covered instead: see the
// backend. A null handle does nothing.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL SetForegroundWindow(HWND hWnd);

// Set return the previous value; a null or unknown context fails (0, or GDI_ERROR for the alignment).
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
