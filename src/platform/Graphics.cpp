// Colours, fonts, bitmap and canvas.
#include "Graphics.h"

#include <cstring>

#include "WinApi.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The default system colours of the original desktop, as COLORREF values.
constexpr std::array<std::uint32_t, 31> kSysColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

// The twenty static entries of the default palette.
constexpr std::array<std::uint32_t, 20> kDefaultPalette = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

int g_pixelsPerInch = 96;

QRgb ToQRgb(std::uint32_t colorRef)
{
    return qRgb(GetRValue(colorRef), GetGValue(colorRef), GetBValue(colorRef));
}

// Rounds half away from zero, as MulDiv does.
int MulDiv(int number, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

}   // namespace

std::uint32_t GetSysColor(int Index)
{
    return Index >= 0 && Index < static_cast<int>(kSysColors.size()) ? kSysColors[Index] : 0;
}

std::int32_t ColorToRGB(TColor Color)
{
    return Color < 0 ? static_cast<std::int32_t>(GetSysColor(Color & 0xFF)) : Color;
}

QRgb ColorToQRgb(TColor Color)
{
    const auto value = static_cast<std::uint32_t>(Color);
    switch (value >> 24) {
    case 0xFF: return ToQRgb(GetSysColor(static_cast<int>(value & 0xFF)));
    case 0x01: {
        const std::uint32_t index = value & 0xFFFF;
        return ToQRgb(index < kDefaultPalette.size() ? kDefaultPalette[index] : kDefaultPalette[0]);
    }
    default: return ToQRgb(value & 0xFFFFFF);
    }
}

int ScreenPixelsPerInch()
{
    return g_pixelsPerInch;
}

void SetScreenPixelsPerInch(int Ppi)
{
    g_pixelsPerInch = Ppi > 0 ? Ppi : 96;
}

void TFont::SetName(const UnicodeString& Value)
{
    if (Value != FName) {
        FName = Value;
        FHandle.reset();
    }
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value != FStyle) {
        FStyle = Value;
        FHandle.reset();
    }
}

void TFont::SetHeight(int Value)
{
    if (Value != FHeight) {
        FHeight = Value;
        FHandle.reset();
    }
}

void TFont::SetSize(int Points)
{
    SetHeight(-MulDiv(Points, ScreenPixelsPerInch(), 72));
}

const QFont& TFont::Handle() const
{
    // The dialog font's nearest installed kin; other names go to fontconfig as they are.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    if (!FHandle) {
        QFont font(FName);
        font.setBold(FStyle & fsBold);
        font.setItalic(FStyle & fsItalic);
        const int height = FHeight != 0 ? FHeight : DefaultHeight;
        if (height < 0) {
            font.setPixelSize(-height);
        } else {
            // A cell height: scale the em so that ascent plus descent fill it.
            constexpr int probe = 1000;
            font.setPixelSize(probe);
            const QFontMetricsF metrics(font);
            const qreal cell = metrics.ascent() + metrics.descent();
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * probe / cell))));
        }
        FHandle = std::make_unique<QFont>(font);
    }
    return *FHandle;
}

TCanvas::TCanvas(TBitmap& Bitmap) : FBitmap(Bitmap) {}

TCanvas::~TCanvas()
{
    EndPaint();
}

bool TCanvas::BeginPaint()
{
    if (FPainter.isActive())
        return true;
    if (FBitmap.FImage.isNull())
        return false;
    FPainter.begin(&FBitmap.FImage);
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(Qt::NoBrush);
    return true;
}

void TCanvas::EndPaint()
{
    if (FPainter.isActive())
        FPainter.end();
}

void TCanvas::RequireBrush()
{
    // Selecting a solid brush puts the background mode back to opaque.
    if (FBrush.TakeChanged())
        FDC.BkMode = OPAQUE;
}

void TCanvas::FillRect(const TRect& Rect)
{
    RequireBrush();
    if (FObserver)
        FObserver->FillRect(Rect, FBrush.Color());
    if (FBitmap.FImage.isNull() || Rect.Width() <= 0 || Rect.Height() <= 0)
        return;
    if (Rect.Left <= 0 && Rect.Top <= 0 && Rect.Right >= FBitmap.FWidth && Rect.Bottom >= FBitmap.FHeight) {
        // Covers everything drawn so far; written in one pass with what follows.
        BreakRecording();
        FRaster.Reset(FBitmap.FWidth, FBitmap.FHeight);
        FHasBackground = true;
        FBackground = ColorToQRgb(FBrush.Color());
        FBitmap.Changed();
        return;
    }
    FlushPolygons();
    if (!BeginPaint())
        return;
    FBitmap.Changing();
    FPainter.fillRect(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), QColor(ColorToQRgb(FBrush.Color())));
    FBitmap.Changed();
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
    ++FPolygonCount;
    RequireBrush();
    if (FObserver)
        FObserver->Polygon(Points, FBrush.Color(), FPen.Color());
    if (FBitmap.FImage.isNull())
        return;
    const QRgb brush = ColorToQRgb(FBrush.Color());
    const QRgb pen = ColorToQRgb(FPen.Color());
    if (brush == pen) {
        // One solid colour: collected and filled together by our own filler.
        if (!FRaster.Empty() && brush != FRasterPixel)
            FlushPolygons();
        if (FRaster.Empty()) {
            FRaster.Reset(FBitmap.FWidth, FBitmap.FHeight);
            FRasterPixel = brush;
        }
        FRaster.Add(Points);
        FBitmap.Changed();
        return;
    }
    FlushPolygons();
    if (!BeginPaint())
        return;
    FBitmap.Changing();
    QVarLengthArray<QPoint, 8> points;
    for (const TPoint& p : Points)
        points.append(QPoint(p.x, p.y));
    if (FPainter.brush().style() != Qt::SolidPattern || FPainter.brush().color().rgb() != brush)
        FPainter.setBrush(QColor(brush));
    if (FPainter.pen().style() != Qt::SolidLine || FPainter.pen().color().rgb() != pen)
        FPainter.setPen(QPen(QColor(pen), 0));
    FPainter.drawPolygon(points.constData(), static_cast<int>(points.size()), Qt::OddEvenFill);
    FBitmap.Changed();
}

void TCanvas::FlushPolygons()
{
    BreakRecording();
    if (FRaster.Empty() && !FHasBackground)
        return;
    FBitmap.Changing();
    FRaster.Fill(Bits(), PixelsPerLine(), FRasterPixel, TakeBackground());
}

std::uint32_t* TCanvas::Bits()
{
    return reinterpret_cast<std::uint32_t*>(FBitmap.FImage.bits());
}

std::ptrdiff_t TCanvas::PixelsPerLine() const
{
    return FBitmap.FImage.bytesPerLine() / 4;
}

const std::uint32_t* TCanvas::TakeBackground()
{
    return std::exchange(FHasBackground, false) ? &FBackground : nullptr;
}

void TCanvas::BeginMask(TPolygonMask& Mask)
{
    if (!FRaster.Empty())
        FlushPolygons();
    Mask.Clear();
    FRecording = &Mask;
}

void TCanvas::EndMask()
{
    TPolygonMask* mask = std::exchange(FRecording, nullptr);
    if (!mask || FBitmap.FImage.isNull())
        return;
    // Held-back background and polygons are written now, and recorded.
    if (FRaster.Empty())
        FRaster.Reset(FBitmap.FWidth, FBitmap.FHeight);
    FBitmap.Changing();
    FRaster.Fill(Bits(), PixelsPerLine(), FRasterPixel, TakeBackground(), mask);
}

bool TCanvas::FillMask(const TPolygonMask& Mask)
{
    RequireBrush();
    if (FObserver || !Mask.Valid() || FBitmap.FImage.isNull() || Mask.Width() != FBitmap.FWidth
        || Mask.Height() != FBitmap.FHeight)
        return false;
    if (!FRaster.Empty())
        FlushPolygons();
    FBitmap.Changing();
    Mask.Fill(Bits(), PixelsPerLine(), ColorToQRgb(FBrush.Color()), TakeBackground());
    FBitmap.Changed();
    return true;
}

int TCanvas::TextWidth(const UnicodeString& Text)
{
    return FGlyphs.Width(FFont.Handle(), Text);
}

void TCanvas::TextOut(int X, int Y, const UnicodeString& Text)
{
    FlushPolygons();
    RequireBrush();
    if (FObserver)
        FObserver->TextOut(X, Y, Text);
    if (!BeginPaint())
        return;
    FBitmap.Changing();
    const QFont& font = FFont.Handle();
    const QFontMetrics metrics(font);
    const int width = FGlyphs.Width(font, Text);
    int left = X;
    switch (FDC.TextAlign & (TA_CENTER | TA_RIGHT)) {
    case TA_RIGHT: left = X - width; break;
    case TA_CENTER: left = X - width / 2; break;
    default: break;
    }
    int top = Y;
    switch (FDC.TextAlign & TA_BASELINE) {
    case TA_BASELINE: top = Y - metrics.ascent(); break;
    case TA_BOTTOM: top = Y - metrics.ascent() - metrics.descent(); break;
    default: break;
    }
    if (FDC.BkMode == OPAQUE)
        FPainter.fillRect(QRect(left, top, width, metrics.ascent() + metrics.descent()),
                          QColor(ColorToQRgb(FBrush.Color())));
    const QPoint baseline(left, top + metrics.ascent());
    FGlyphs.Draw(FPainter, font, Text, ColorToQRgb(FFont.Color()), baseline);
    FBitmap.Changed();
}

TColor TCanvas::Pixels(int X, int Y) const
{
    const QImage& image = FBitmap.Image();
    if (!image.valid(X, Y))
        return -1;
    const QRgb p = image.pixel(X, Y);
    return static_cast<TColor>(RGB(qRed(p), qGreen(p), qBlue(p)));
}

TBitmap::TBitmap() : FCanvas(*this) {}

TBitmap::~TBitmap() = default;

void TBitmap::LoadFromXpm(const char* const* Data)
{
    const QImage picture = QImage(Data).convertToFormat(QImage::Format_RGB32);
    SetSize(picture.width(), picture.height());
    if (FImage.isNull())
        return;
    FCanvas.FlushPolygons();
    FCanvas.EndPaint();
    Changing();
    const auto bytes = static_cast<std::size_t>(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(FImage.scanLine(y), picture.constScanLine(y), bytes);
    Changed();
}

void TBitmap::SetSize(int Width, int Height)
{
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    if (Width == FWidth && Height == FHeight)
        return;
    FCanvas.FlushPolygons();
    FCanvas.EndPaint();
    QImage image;
    if (Width > 0 && Height > 0) {
        if (Allocate)
            image = Allocate(Width, Height);
        if (image.isNull())
            image = QImage(Width, Height, QImage::Format_RGB32);
        image.fill(QColor(ColorToQRgb(FCanvas.FBrush.Color())));
        if (!FImage.isNull()) {
            QPainter p(&image);
            p.drawImage(0, 0, FImage);
        }
    }
    // A zero-sized bitmap keeps no picture; its old content is gone, as it would be.
    FImage = std::move(image);
    FWidth = Width;
    FHeight = Height;
    Changed();
}
