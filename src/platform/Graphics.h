// Colours, fonts, the bitmap and its canvas, drawn in memory: shapes and fills
// by our own code, text by the window system.
#pragma once

#include "Damage.h"
#include "Raster.h"
#include "SysUtils.h"
#include "Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// Red in the low byte, then green and blue; a high byte of 0 is a plain RGB value,
// 0xFF selects a system colour, 0x01 an entry of the default palette.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clSilver = 0xC0C0C0;
// The system's colours a TColor of high byte 0xFF names, by its low byte.
enum class TSystemColor : std::uint8_t {
    ScrollBar,
    Desktop,
    ActiveCaption,
    InactiveCaption,
    Menu,
    Window,
    WindowFrame,
    MenuText,
    WindowText,
    CaptionText,
    ActiveBorder,
    InactiveBorder,
    AppWorkspace,
    Highlight,
    HighlightText,
    ButtonFace,
    ButtonShadow,
    GrayText,
    ButtonText,
    InactiveCaptionText,
    ButtonHighlight,
    DarkShadow3D,
    Light3D,
    InfoText,
    InfoBackground,
    Unnamed25,
    HotLight,
    GradientActiveCaption,
    GradientInactiveCaption,
    MenuHighlight,
    MenuBar,
};
inline constexpr int SystemColorCount = static_cast<int>(TSystemColor::MenuBar) + 1;

inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
inline constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010u);
inline constexpr TColor clBtnHighlight = static_cast<TColor>(0xFF000014u);

inline constexpr std::uint32_t RGB(int R, int G, int B)
{
    return static_cast<std::uint32_t>(R & 0xFF) | static_cast<std::uint32_t>(G & 0xFF) << 8
        | static_cast<std::uint32_t>(B & 0xFF) << 16;
}
inline constexpr int GetRValue(std::uint32_t C)
{
    return static_cast<int>(C & 0xFF);
}
inline constexpr int GetGValue(std::uint32_t C)
{
    return static_cast<int>(C >> 8 & 0xFF);
}
inline constexpr int GetBValue(std::uint32_t C)
{
    return static_cast<int>(C >> 16 & 0xFF);
}

// A pixel (0xFFRRGGBB) of the system's colour value (red in the low byte), and back.
std::uint32_t RGBToPixel(std::uint32_t ColorRef);
std::uint32_t PixelToRGB(std::uint32_t Pixel);
// System colours become their RGB value; everything else is returned as it is.
std::int32_t ColorToRGB(TColor Color);
// The pixel a drawing shows for any TColor value: 0xFFRRGGBB.
std::uint32_t ColorToPixel(TColor Color);

// How a line of text stands against the point it is drawn at (X is its left,
// centre or right, Y its top, baseline or bottom), and whether its cell is
// filled with the background first.
struct TTextPlacement {
    enum THorizontal { Left, Center, Right } Horizontal = Left;
    enum TVertical { Top, Baseline, Bottom } Vertical = Top;
    bool Opaque = true;
};
// A canvas's text settings as SetBkMode and SetTextAlign keep them, through
// the canvas's Handle: the system's own values.
struct TTextSettings {
    int BkMode = 2;   // OPAQUE
    UINT Align = 0;   // TA_LEFT | TA_TOP
    TTextPlacement Placement() const;
};

// Where a line of text Width wide, with Ascent above its baseline and
// CellHeight in all, starts (its top-left corner) when placed at X, Y.
TPoint TextTopLeft(const TTextPlacement& Placement, int X, int Y, int Width, int Ascent, int CellHeight);

// Value * M / D, rounded half away from zero as the system rounds it.
int ScaledBy(int Value, int M, int D);

// The screen resolution that font sizes in points are converted with; read once at start-up.
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int Ppi);

enum TFontStyle { fsBold = 1, fsItalic = 2 };
using TFontStyles = unsigned;

class TPen {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }

private:
    TColor FColor = clBlack;
};

// Setting the brush makes the canvas select it again before its next use,
// which puts the background mode back to opaque.
class TBrush {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor Value)
    {
        FColor = Value;
        FChanged = true;
    }
    bool TakeChanged() { return std::exchange(FChanged, false); }

private:
    TColor FColor = clWhite;
    bool FChanged = true;
};

// A font as the window system made it, and a canvas's drawing state there:
// subclasses of its own (Backend.h).
class TFontHandle {
public:
    virtual ~TFontHandle() = default;
};
class TCanvasHandle {
public:
    virtual ~TCanvasHandle() = default;
};

// A font by name, style, colour and height. A positive height is the character
// cell (ascent plus descent); a negative one, like a size in points, is the
// character height without the internal leading.
class TFont {
public:
    static constexpr const char* DefaultName = "Tahoma";
    static constexpr int DefaultHeight = -11;

    const UnicodeString& Name() const { return FName; }
    void SetName(const UnicodeString& Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // Points become pixels at the font's resolution: the screen's unless set.
    void SetSize(int Points);
    int PixelsPerInch() const { return FPixelsPerInch > 0 ? FPixelsPerInch : ScreenPixelsPerInch(); }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }

    // The window system's font this one renders with, resolved once per change.
    TFontHandle& Handle() const;

private:
    UnicodeString FName = UnicodeString::FromUtf8(DefaultName);
    TFontStyles FStyle = 0;
    TColor FColor = clBlack;
    int FHeight = DefaultHeight;
    int FPixelsPerInch = 0;
    mutable std::shared_ptr<TFontHandle> FHandle;
};

class TBitmap;

// Sees every drawing operation of a canvas as it reaches the pixels.
class TCanvasObserver {
public:
    virtual ~TCanvasObserver() = default;
    virtual void FillRect(const TRect& Rect, TColor Brush) = 0;
    virtual void Polygon(std::span<const TPoint> Points, TColor Brush, TColor Pen) = 0;
    virtual void TextOut(int X, int Y, const UnicodeString& Text) = 0;
    // A recorded shape is about to be painted again in Brush. An observer that
    // must see every polygon answers false: the canvas then refuses the mask,
    // and its polygons are drawn instead.
    virtual bool FillMask(const TPolygonMask& Mask, TColor Brush) = 0;
};

class TCanvas {
public:
    explicit TCanvas(TBitmap& Bitmap);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen* Pen() { return &FPen; }
    TBrush* Brush() { return &FBrush; }
    TFont* Font() { return &FFont; }
    // The device context that text is drawn through: what SetBkMode and
    // SetTextAlign change is its text settings.
    TDeviceHandle Handle() { return reinterpret_cast<TDeviceHandle>(&FTextSettings); }
    TTextSettings& TextSettings() { return FTextSettings; }

    void FillRect(const TRect& Rect);
    // Filled with the brush (the inside of its non-zero winding) and outlined
    // with a one-pixel pen.
    void Polygon(std::span<const TPoint> Points);
    int TextWidth(const UnicodeString& Text);
    void TextOut(int X, int Y, const UnicodeString& Text);
    TColor Pixels(int X, int Y) const;

    // Records into the mask what the polygons drawn until EndMask cover, as
    // they are drawn. The recording holds only if they are all solid polygons
    // of one colour (brush equal to pen) and nothing else is drawn meanwhile.
    void BeginMask(TPolygonMask& Mask);
    void EndMask();
    // Paints a recorded shape again with the brush colour, as its polygons
    // would. Draws nothing and returns false for a mask not recorded at this
    // size, and where the observer refuses it.
    // On a cleared surface that shows another shape in the same two colours,
    // it writes only the pixels that differ (and those text was drawn on).
    bool FillMask(const TPolygonMask& Mask);

    void SetObserver(TCanvasObserver* Observer) { FObserver = Observer; }

private:
    friend class TBitmap;
    // Lets the window system finish with the pixels before they are replaced.
    void EndPaint();
    void RequireBrush();
    // The drawing state, made when first needed.
    TCanvasHandle& Context();
    // Draws the polygons collected since the last call; anything else that
    // touches the pixels calls it first, which ends a recording.
    void FlushPolygons();
    void BreakRecording() { FRecording = nullptr; }
    std::uint32_t* Bits();
    std::ptrdiff_t PixelsPerLine();
    // The held-back background, for the pass that writes the whole surface.
    const std::uint32_t* TakeBackground();
    // The pixels now hold the mask painted in Pixel on Background.
    void Shows(const TPolygonMask& Mask, std::uint32_t Pixel, const std::uint32_t* Background);
    void ForgetShown() { FShown.Clear(); }

    TBitmap& FBitmap;
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    std::shared_ptr<TCanvasHandle> FHandle;
    TTextSettings FTextSettings;
    TPolygonRaster FRaster;
    std::uint32_t FRasterPixel = 0;
    // What is held back from the pixels, and when a recording holds.
    // Solid polygons of one colour collect in FRaster, and a fill of the whole
    // surface waits in FBackground; both are written in one pass over the rows.
    // A recording (FRecording, from BeginMask to EndMask) holds exactly the
    // polygons collected meanwhile: whatever else reaches the pixels in
    // between (another colour, a partial or whole fill, text) breaks it, and
    // the mask stays invalid. FillMask paints a valid mask only at its own size.
    bool FHasBackground = false;
    std::uint32_t FBackground = 0;
    TPolygonMask* FRecording = nullptr;
    // What the pixels hold where it is known: FShown painted in FShownPixel on
    // FShownBackground, except inside FStray, where text was drawn since.
    // Anything else that writes the pixels forgets it.
    TPolygonMask FShown;
    std::uint32_t FShownPixel = 0;
    std::uint32_t FShownBackground = 0;
    TRect FStray;
    TCanvasObserver* FObserver = nullptr;
};

// Where a bitmap's pixels live: 32 bits each, rows top-down, 0xFFRRGGBB.
class TBitmapHandle {
public:
    virtual ~TBitmapHandle() = default;
    virtual std::uint32_t* Bits() = 0;
    virtual std::ptrdiff_t PixelsPerLine() const = 0;
    // Before the pixels change: waits until what reads them straight from
    // this memory (the screen) has done.
    virtual void Changing() {}
    // Before every pixel is written anew: what the memory holds need not be
    // kept (pixels that take turns in several buffers need not bring the next
    // one up to date).
    virtual void Rewriting() { Changing(); }
};

// An off-screen RGB picture. Resizing keeps the old picture in the top-left
// corner and fills new area with the canvas's brush colour. The pixels of a
// new size are made when first needed, so sizes set one after another before
// anything is drawn (a width, then a height) cost one picture, not one each.
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int Value) { SetSize(Value, FHeight); }
    void SetHeight(int Value) { SetSize(FWidth, Value); }
    // The picture at another size, each pixel the nearest one of the old picture.
    void Stretch(int Width, int Height);
    TCanvas* Canvas() { return &FCanvas; }
    // Takes the size and pixels of a picture compiled in as XPM: any number of
    // characters a pixel, colours as #RRGGBB; "None" and unknown pixels are black.
    void LoadFromXpm(const char* const* Data);
    // The pixels with every drawing call so far applied; null while empty.
    TBitmapHandle* Handle() const
    {
        const_cast<TCanvas&>(FCanvas).FlushPolygons();
        return const_cast<TBitmap*>(this)->Pixels();
    }
    const std::uint32_t* ScanLine(int Y) const;
    // Becomes a copy of the source's picture.
    void Assign(const TBitmap& Source);
    // Nothing drawn since it got its size: it holds only the brush's fill.
    bool Blank() const
    {
        const_cast<TCanvas&>(FCanvas).FlushPolygons();
        return FBlank;
    }
    // What changed since ClearDamage, every drawing call so far applied; all
    // of it after a change of size.
    const TDamage& Damage() const
    {
        const_cast<TCanvas&>(FCanvas).FlushPolygons();
        return FDamage;
    }
    // The changes are on screen.
    void ClearDamage() { FDamage.Clear(); }

    // Called after every change of the pixels.
    std::function<void()> OnChange;
    // Where the pixels of each new size are kept; null from it means ordinary memory.
    std::function<std::unique_ptr<TBitmapHandle>(int Width, int Height)> Allocate;

private:
    friend class TCanvas;
    // Ordinary memory, from the window system.
    static std::unique_ptr<TBitmapHandle> CreateHandle(int Width, int Height);
    void SetSize(int Width, int Height);
    // The pixels at the current size, made now if a resize left them for later;
    // null while empty.
    TBitmapHandle* Pixels();
    bool HasPixels() const { return FWidth > 0 && FHeight > 0; }
    // Before a change of the pixels the canvas does not follow: all of the
    // picture is changed, and what it shows is no longer known.
    void Changing()
    {
        FDamage.AddAll();
        FCanvas.ForgetShown();
        ChangingPart();
    }
    // Before every pixel is written anew (a copy, a decoded picture, a
    // stretch): the canvas's pending calls are applied and its painting ended
    // first, so that nothing it still holds lands on the new picture.
    TBitmapHandle& Overwriting()
    {
        FCanvas.FlushPolygons();
        FCanvas.EndPaint();
        Rewriting();
        return *Pixels();
    }
    // Before a change that writes every pixel: Changing, where the memory's
    // old picture need not be kept.
    void Rewriting()
    {
        FDamage.AddAll();
        FCanvas.ForgetShown();
        RewritingPart();
    }
    // Before a change whose pixels the caller adds to FDamage itself.
    void ChangingPart()
    {
        FBlank = false;
        TBitmapHandle* pixels = Pixels();
        if (pixels)
            pixels->Changing();
    }
    // Before a change that writes every pixel, which the caller adds to FDamage itself.
    void RewritingPart()
    {
        FBlank = false;
        if (TBitmapHandle* pixels = Pixels())
            pixels->Rewriting();
    }
    void Changed()
    {
        if (OnChange)
            OnChange();
    }

    int FWidth = 0;
    int FHeight = 0;
    std::unique_ptr<TBitmapHandle> FHandle;
    // A resize not yet carried out: FHandle's picture is kept up to FKeepWidth
    // x FKeepHeight, and the rest filled with FFill.
    bool FResizePending = false;
    int FKeepWidth = 0;
    int FKeepHeight = 0;
    std::uint32_t FFill = 0;
    TDamage FDamage;
    bool FBlank = false;
    TCanvas FCanvas;   // declared after the pixels it paints on
};
