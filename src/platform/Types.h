// Points, rectangles, window messages and handles.
#pragma once

#include <algorithm>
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

inline bool IsEmpty(const TRect& R)
{
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

// The part both cover; empty where they do not meet.
inline TRect Intersection(const TRect& A, const TRect& B)
{
    return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
}

// The smallest rectangle that holds both; an empty one adds nothing.
inline TRect Union(const TRect& A, const TRect& B)
{
    if (IsEmpty(A))
        return B;
    if (IsEmpty(B))
        return A;
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

// A pointer's shape: crDefault and the others of Controls.h.
using TCursor = int;

using UINT = unsigned int;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window: a handle of the system's, as wide as a pointer and sign-extended
// from 32 bits as Win32 extends a handle passed between programs, or an X11
// window id. 0 is no window.
using TWindowHandle = std::intptr_t;
// A canvas's device context, whose text settings SetBkMode and SetTextAlign change.
using TDeviceHandle = std::intptr_t;

inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};
