// The few system calls the saver makes, on Qt and X11.
#pragma once

#include "Graphics.h"

#include <cstdint>

using HWND = std::uintptr_t;
using UINT = unsigned;
using BOOL = int;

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

// Return the previous value.
int SetBkMode(HDC hdc, int mode);
UINT SetTextAlign(HDC hdc, UINT align);
