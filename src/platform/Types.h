// Points, rectangles and the system's handle and message types.
#pragma once

#include <cstdint>

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// The system's own rectangle layout: four 32-bit edges, right and bottom exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int Left, int Top, int Right, int Bottom)
{
    return {Left, Top, Right, Bottom};
}

using UINT = unsigned int;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

#ifdef _WIN32
// The system's handles, as it declares them.
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
#else
// A window of the X server.
using HWND = std::uintptr_t;
// The device-context state that SetBkMode and SetTextAlign act on.
struct TDeviceContext {
    int BkMode = 2;   // OPAQUE
    unsigned TextAlign = 0;   // TA_LEFT | TA_TOP
};
using HDC = TDeviceContext*;
#endif
