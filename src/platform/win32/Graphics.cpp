// Fonts, text and outlined shapes drawn by GDI on the layer's bitmaps, whose
// pixels are DIB sections.
#include "platform/Backend.h"
#include "platform/Graphics.h"

#include "Win32Controls.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The memory device context that text and outlined shapes are drawn through.
struct TCanvas::THandle {
    HDC DC = CreateCompatibleDC(nullptr);
    HGDIOBJ Selected = nullptr;   // the bitmap selected into it, if any
    HGDIOBJ Original = nullptr;
    ~THandle()
    {
        if (Original)
            SelectObject(DC, Original);
        DeleteDC(DC);
    }
};

namespace {

// A 32-bit top-down DIB section: the layer's pixel layout, which GDI draws on
// and BitBlt shows.
class TDibBitmap : public TBitmapHandle {
public:
    TDibBitmap(int Width, int Height) : FWidth(Width)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = Width;
        info.bmiHeader.biHeight = -Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        Bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &FBits, nullptr, 0);
        if (!Bitmap)
            throw Exception(u"Out of system resources");
    }
    ~TDibBitmap() override { DeleteObject(Bitmap); }
    std::uint32_t* Bits() override
    {
        GdiFlush();
        return static_cast<std::uint32_t*>(FBits);
    }
    std::ptrdiff_t PixelsPerLine() const override { return FWidth; }

    HBITMAP Bitmap = nullptr;

private:
    void* FBits = nullptr;
    int FWidth;
};

// The canvas's device context with the bitmap's pixels selected into it, or null without pixels.
HDC BeginPaint(std::shared_ptr<TCanvas::THandle>& Handle, TBitmapHandle* Bitmap)
{
    auto* dib = dynamic_cast<TDibBitmap*>(Bitmap);
    if (!dib)
        return nullptr;
    if (!Handle)
        Handle = std::make_shared<TCanvas::THandle>();
    if (Handle->Selected != dib->Bitmap) {
        HGDIOBJ previous = SelectObject(Handle->DC, dib->Bitmap);
        if (!Handle->Original)
            Handle->Original = previous;
        Handle->Selected = dib->Bitmap;
    }
    return Handle->DC;
}

}   // namespace

COLORREF ToColorRef(TColor Color)
{
    return PixelToRGB(ColorToPixel(Color));
}

HBITMAP DibOf(const TBitmap& Bitmap)
{
    auto* dib = dynamic_cast<TDibBitmap*>(Bitmap.Handle());
    return dib ? dib->Bitmap : nullptr;
}

TFont::THandle& TFont::Handle() const
{
    if (!FHandle) {
        FHandle = std::make_shared<THandle>();
        // The system's own conventions: a negative height is the character
        // height, a positive one the cell.
        FHandle->Font =
            CreateFontW(FHeight != 0 ? FHeight : DefaultHeight, 0, 0, 0, (FStyle & fsBold) ? FW_BOLD : FW_NORMAL,
                        (FStyle & fsItalic) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Wide(FName));
    }
    return *FHandle;
}

std::unique_ptr<TBitmapHandle> TBitmap::CreateHandle(int Width, int Height)
{
    return std::make_unique<TDibBitmap>(Width, Height);
}

TDeviceHandle TCanvas::Handle()
{
    if (!FHandle)
        FHandle = std::make_shared<THandle>();
    return reinterpret_cast<TDeviceHandle>(FHandle->DC);
}

namespace {

HDC ContextOf(TDeviceHandle Context)
{
    return reinterpret_cast<HDC>(Context);
}

}   // namespace

int Backend::GetBkMode(TDeviceHandle Context)
{
    return ::GetBkMode(ContextOf(Context));
}

void Backend::SetBkMode(TDeviceHandle Context, int Mode)
{
    ::SetBkMode(ContextOf(Context), Mode);
}

UINT Backend::GetTextAlign(TDeviceHandle Context)
{
    return ::GetTextAlign(ContextOf(Context));
}

void Backend::SetTextAlign(TDeviceHandle Context, UINT Align)
{
    ::SetTextAlign(ContextOf(Context), Align);
}

std::uint32_t Backend::SystemColor(int Index)
{
    return ::GetSysColor(Index);
}

void TCanvas::EndPaint()
{
    // The bitmap leaves the device context, with what was drawn written to it.
    if (FHandle && FHandle->Original) {
        GdiFlush();
        SelectObject(FHandle->DC, FHandle->Original);
        FHandle->Selected = nullptr;
        FHandle->Original = nullptr;
    }
}

void TCanvas::PolygonOutlined(std::span<const TPoint> Points, std::uint32_t Brush, std::uint32_t Pen)
{
    const HDC dc = BeginPaint(FHandle, FBitmap.FHandle.get());
    if (!dc)
        return;
    std::vector<POINT> points;
    points.reserve(Points.size());
    for (const TPoint& p : Points)
        points.push_back({p.x, p.y});
    const HBRUSH brush = CreateSolidBrush(PixelToRGB(Brush));
    const HPEN pen = CreatePen(PS_SOLID, 1, PixelToRGB(Pen));
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    SetPolyFillMode(dc, ALTERNATE);
    ::Polygon(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    // A bitmap can be selected into one device context only: it leaves this
    // one, so that a window can show it.
    EndPaint();
}

int TCanvas::TextWidth(const UnicodeString& Text)
{
    if (!FHandle)
        FHandle = std::make_shared<THandle>();
    const HGDIOBJ old = SelectObject(FHandle->DC, FFont.Handle().Font);
    SIZE size{};
    GetTextExtentPoint32W(FHandle->DC, Wide(Text), Text.Length(), &size);
    SelectObject(FHandle->DC, old);
    return size.cx;
}

void TCanvas::PaintText(int X, int Y, const UnicodeString& Text)
{
    const HDC dc = BeginPaint(FHandle, FBitmap.FHandle.get());
    // The background mode and the alignment are the device context's own.
    const HGDIOBJ old = SelectObject(dc, FFont.Handle().Font);
    SetTextColor(dc, ToColorRef(FFont.Color()));
    SetBkColor(dc, ToColorRef(FBrush.Color()));
    TextOutW(dc, X, Y, Wide(Text), Text.Length());
    SelectObject(dc, old);
    EndPaint();
}
