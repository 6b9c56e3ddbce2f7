// The bitmap button on the system's button class: its glyph and its click.
#include "Win32System.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/Buttons.h"

#include "Win32Controls.h"

#include <vector>

namespace {

// An icon of the glyph: its bottom-left pixel's colour transparent, in the
// alpha channel and in the mask.
HICON IconOf(const TBitmap& Glyph)
{
    const int w = Glyph.Width();
    const int h = Glyph.Height();
    if (w == 0 || h == 0)
        return nullptr;
    TBitmap colour;
    colour.SetWidth(w);
    colour.SetHeight(h);
    TBitmapHandle& pixels = *colour.Handle();
    const int stride = (w + 15) / 16 * 2;
    std::vector<BYTE> mask(static_cast<std::size_t>(stride * h), 0);
    const std::uint32_t key = Glyph.ScanLine(h - 1)[0];
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = Glyph.ScanLine(y);
        std::uint32_t* out = pixels.Bits() + y * pixels.PixelsPerLine();
        for (int x = 0; x < w; ++x) {
            const bool clear = row[x] == key;
            out[x] = clear ? 0 : row[x];
            if (clear)
                mask[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    const HBITMAP monochrome = CreateBitmap(w, h, 1, 1, mask.data());
    ICONINFO info{TRUE, 0, 0, monochrome, DibOf(colour)};
    // The icon keeps copies of both bitmaps.
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(monochrome);
    return icon;
}

}   // namespace

void TWin32Window::SetButtonGlyph(const TBitmap& Glyph)
{
    // The system shows a greyed copy when the button is disabled.
    if (Icon)
        DestroyIcon(Icon);
    Icon = IconOf(Glyph);
    if (Created())
        SendMessageW(Window(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(Icon));
}

void TWin32Window::ClickButton()
{
    TWinControl& Button = FControl;
    if (Created())
        SendMessageW(Window(), BM_CLICK, 0, 0);
    else
        Events::Clicked(Button);
}
