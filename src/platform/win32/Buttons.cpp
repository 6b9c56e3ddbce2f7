// The bitmap button on the system's button class: its glyph and its click.
#include "platform/Backend.h"
#include "platform/Buttons.h"

#include "Win32Controls.h"

namespace {

// The kinds' glyphs, 18 pixels square: a green check mark and a red cross,
// drawn with a 3-pixel pen over a mask that leaves the rest transparent.
HICON KindGlyph(TBitBtnKind Kind)
{
    constexpr int size = 18;
    const HDC screen = GetDC(nullptr);
    const HBITMAP color = CreateCompatibleBitmap(screen, size, size);
    const HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    auto strokes = [&](COLORREF ink) {
        const HPEN pen = CreatePen(PS_SOLID, 3, ink);
        const HGDIOBJ old = SelectObject(dc, pen);
        if (Kind == bkOK) {
            const POINT check[] = {{3, 9}, {7, 13}, {15, 4}};
            Polyline(dc, check, 3);
        } else {
            MoveToEx(dc, 4, 4, nullptr);
            LineTo(dc, 14, 14);
            MoveToEx(dc, 13, 4, nullptr);
            LineTo(dc, 3, 14);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    HGDIOBJ old = SelectObject(dc, color);
    PatBlt(dc, 0, 0, size, size, BLACKNESS);
    strokes(Kind == bkOK ? RGB(0, 128, 0) : RGB(200, 0, 0));
    SelectObject(dc, mask);
    PatBlt(dc, 0, 0, size, size, WHITENESS);
    strokes(RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info{TRUE, 0, 0, mask, color};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

}   // namespace

void Backend::SetButtonGlyph(TWinControl& Button, TBitBtnKind Kind)
{
    // Made once for the program; the system shows a greyed copy when the button is disabled.
    static const HICON ok = KindGlyph(bkOK);
    static const HICON cancel = KindGlyph(bkCancel);
    TWinControlHandle& handle = *Button.WindowHandle();
    handle.Icon = Kind == bkOK ? ok : Kind == bkCancel ? cancel : nullptr;
    if (handle.Created())
        SendMessageW(handle.Window(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(handle.Icon));
}

void Backend::ClickButton(TWinControl& Button)
{
    if (Button.WindowHandle()->Created())
        SendMessageW(Button.WindowHandle()->Window(), BM_CLICK, 0, 0);
    else
        DispatchEvent(static_cast<TBitBtn&>(Button).OnClick, &Button);
}
