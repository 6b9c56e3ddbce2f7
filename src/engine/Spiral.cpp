// The spiral engine.
#include "Spiral.h"
#include "SpiralSeams.h"

#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/WinApi.h"

#include <algorithm>
#include <array>
#include <cmath>

// Keeps the settings in a 12-byte file and paints a ribbon spiral with a moving line of text. The
// constructor chooses the file paths, loads the settings and sizes the bitmap; after that each
// DrawFrame derives angle and colours from FrameCount, paints the ribbon, then the text, and
// advances the counter. FrameCount is shared, so a second spiral drawing in the same process moves
// this one's animation on too.
std::int64_t FrameCount = 0;

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The colour wheel repeats every 510 frames, the start angle every 60.
constexpr std::int64_t kWheelPeriod = 510;
constexpr std::int64_t kAnglePeriod = 60;
static_assert(kAnglePeriod == TRibbonMemo::Period, "a record for each start angle");

// Lowest byte first on every machine: 00 00 80 00 gives 0x00800000. Widening before the shift
// keeps a high top byte out of an int's sign bit.
TColor ColorFromBytes(const std::uint8_t* b)
{
    return static_cast<TColor>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8
                               | static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

std::array<std::uint8_t, 4> BytesFromColor(TColor c)
{
    const auto v = static_cast<std::uint32_t>(c);
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

}   // namespace

TSpiral::TSpiral(TImage* Image) : FImage(Image)
{
    const UnicodeString name = IniFileName;
    const UnicodeString folder = ExtractFileDir(ParamStr(0));
    const UnicodeString beside = IncludeTrailingPathDelimiter(folder) + name;
    const UnicodeString own = IncludeTrailingPathDelimiter(UserConfigDir(u"kestrune")) + name;
    if (InSystemFolder(folder)) {
        // Installed with the system: its folders are the administrator's, for
        // root too. The user's own file, with the administrator's defaults
        // until the first save.
        FIniPath = own;
        for (const UnicodeString& dir : SystemConfigDirs(u"kestrune"))
            FDefaultIniPaths.push_back(IncludeTrailingPathDelimiter(dir) + name);
        FDefaultIniPaths.push_back(beside);
    } else if (!DirectoryWritable(folder) && !FileWritable(beside)) {
        // Where its user may not write: the user's own file, with the program
        // folder's file as the default until the first save.
        FIniPath = own;
        FDefaultIniPaths.push_back(beside);
    } else {
        FIniPath = beside;
    }
    try {
        LoadSettings();
    } catch (const Exception& e) {
        // Behind a host's own window nobody can see or answer a report: its
        // line goes to the host's log, and the spiral goes on in the defaults.
        if (!Application || !Application->ReportsOnlyToStandardError())
            throw;
        Application->ShowException(e);
        SetDefaults();
    }
    ResizeSurface();
}

TSpiral::~TSpiral() = default;

void TSpiral::SetDefaults()
{
    FColor1 = clNavy;
    FColor2 = clSilver;
    FGradual = true;
    FEffects = false;
    FInvert = false;
    FShowDateTime = true;
}

void TSpiral::LoadSettings()
{
    SetDefaults();
    const UnicodeString* path = &FIniPath;
    for (auto it = FDefaultIniPaths.begin(); !FileExists(*path) && it != FDefaultIniPaths.end(); ++it)
        path = &*it;
    if (!FileExists(*path))
        return;

    TFileStream stream(*path, fmOpenRead);
    // A short file leaves the fields it does not cover at their defaults.
    std::array<std::uint8_t, 4> color;
    if (stream.Read(color.data(), 4) == 4)
        FColor1 = ColorFromBytes(color.data());
    if (stream.Read(color.data(), 4) == 4)
        FColor2 = ColorFromBytes(color.data());
    for (bool* flag : {&FGradual, &FEffects, &FInvert, &FShowDateTime}) {
        std::uint8_t byte = 0;
        if (stream.Read(&byte, 1) == 1)
            *flag = byte != 0;
    }
}

void TSpiral::SaveSettings()
{
    if (!FDefaultIniPaths.empty()) {
        // The user's own folder: where it cannot be made, its own reason, not
        // the file's that would follow from it.
        const UnicodeString folder = ExtractFileDir(FIniPath);
        if (!ForceDirectories(folder)) {
            const int error = GetLastOSError();
            throw EFCreateError(Format("Cannot create file \"%s\". %s", {folder, SysErrorMessage(error)}));
        }
    }
    TFileStream stream(FIniPath, fmCreate);
    stream.WriteBuffer(BytesFromColor(FColor1).data(), 4);
    stream.WriteBuffer(BytesFromColor(FColor2).data(), 4);
    for (bool flag : {FGradual, FEffects, FInvert, FShowDateTime}) {
        const std::uint8_t byte = flag ? 1 : 0;
        stream.WriteBuffer(&byte, 1);
    }
    stream.Commit();
}

void TSpiral::ResizeSurface()
{
    TBitmap* bitmap = FImage->Picture()->Bitmap();
    bitmap->SetHeight(FImage->Height());
    bitmap->SetWidth(FImage->Width());
    // The text is right-aligned at this position, so at 0 it lies just beyond the left border and
    // enters from there.
    FTextX = 0;
    PickTextLine();
}

void TSpiral::PickTextLine()
{
    const int h = FImage->Height();
    const int band = h / 10;
    // For a height of 600 the band is 60 and the span 420, so a non-negative Random() gives lines
    // from 60 to 479, and text one band high stays clear of both edges. Only a height of 0 makes
    // the span 0, where the remainder would divide by zero.
    const int span = h - 3 * band;
    FTextY = span == 0 ? band : band + Random() % span;
}

void TSpiral::DrawFrame()
{
    // Six degrees a frame: frame 15 gives a quarter turn. Taking the remainder first makes the
    // angle repeat bit for bit, which the ribbon records need because they compare it exactly.
    const float a0 = static_cast<float>(static_cast<long double>(FrameCount % kAnglePeriod) * kPi * (1.0L / 30));

    TColor background;
    TColor foreground;
    if (FGradual) {
        // Three wheel steps a frame, so 510 frames cover all 1530. Frame 170 gives 510, yellow,
        // with blue as its complement.
        background = HueColor(static_cast<std::int32_t>(3 * (FrameCount % kWheelPeriod)));
        foreground = ComplementColor(background);
    } else {
        background = FColor1;
        foreground = FColor2;
    }

    DrawSpiral(a0, background, foreground);
    if (FShowDateTime)
        DrawDateTime();
    // Advanced last, because DrawSpiral takes its record slot from the same count that gave the
    // angle.
    ++FrameCount;
}

std::size_t RecordedBytes(const TSpiral& Spiral)
{
    return Spiral.FRibbons.Bytes();
}

const std::vector<UnicodeString>& DefaultIniPaths(const TSpiral& Spiral)
{
    return Spiral.FDefaultIniPaths;
}

TColor TSpiral::HueColor(const std::int32_t& V)
{
    // Six ramps of 255 steps run from black through red, yellow, green, cyan and blue back to
    // black, and neighbouring ramps agree where they meet. For example, 600 gives red 165, green
    // 255, blue 0.
    int r = 0, g = 0, b = 0;
    if (V <= 0 || V >= 1530) {
        // black at both ends of the wheel
    } else if (V < 255) {
        r = V;
    } else if (V < 510) {
        r = 255;
        g = V - 255;
    } else if (V < 765) {
        r = 765 - V;
        g = 255;
    } else if (V < 1020) {
        g = 255;
        b = V - 765;
    } else if (V < 1275) {
        g = 1275 - V;
        b = 255;
    } else {
        b = 1530 - V;
    }
    return static_cast<TColor>(RGB(r, g, b));
}

TColor TSpiral::ComplementColor(const TColor& Col)
{
    const auto c = static_cast<std::uint32_t>(Col);
    return static_cast<TColor>(RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));
}

void TSpiral::DrawSpiral(const float& A0, const TColor& Background, const TColor& Foreground)
{
    TCanvas* canvas = FImage->Canvas();
    const int w = FImage->Width();
    const int h = FImage->Height();

    // With both settings on, the surface is not cleared and earlier ribbons stay beneath the new
    // one. Effects with fixed colours still clears.
    if (!(FEffects && FGradual)) {
        canvas->Brush()->SetColor(Background);
        canvas->Pen()->SetColor(Background);
        canvas->FillRect(FImage->ClientRect());
    }
    // Without height there is no angular step and nothing to wind.
    if (h <= 0)
        return;

    // The sign sets the winding direction. At a height of 1000 each step turns 0.01 radian and
    // adds half a pixel of radius, so one turn moves out about 314 pixels.
    const float d = (FInvert ? 10.0f : -10.0f) / static_cast<float>(h);
    canvas->Brush()->SetColor(Foreground);
    canvas->Pen()->SetColor(Foreground);
    // The angle and the step fix the shape; the canvas's record knows the size it was made at.
    const int slot = static_cast<int>((FrameCount % kAnglePeriod + kAnglePeriod) % kAnglePeriod);
    // The colours are not part of the record's key, so brush and pen must be set before this call.
    FRibbons.Draw(*canvas, slot, A0, d, [&] { WindRibbon(*canvas, A0, d, w, h); });
}

// The ribbon from the centre outward, one quadrilateral per step, until both
// outer coordinates have reached the larger side.
void TSpiral::WindRibbon(TCanvas& Canvas, float A0, float D, int W, int H)
{
    const float dr = 0.5f;
    const float hw = 0.075f;
    // The edges lie 7.5 percent either side of the radius, so the ribbon widens outward: at radius
    // 100 it is 15 pixels wide.
    const float kIn = 1.0f - hw;
    const float kOut = 1.0f + hw;
    const float cx = 0.5f * static_cast<float>(W);
    const float cy = 0.5f * static_cast<float>(H);

    const TPoint centre{static_cast<int>(cx), static_cast<int>(cy)};
    TPoint pin = centre;
    TPoint pout = centre;
    int ox = centre.x;
    int oy = centre.y;
    float t = A0;
    float r = 0.0f;
    const int m = std::max(W, H);

    // Both coordinates must pass in the same step, which happens towards the lower right. At 800
    // by 600 the outer edge is then at least 640 pixels from the centre, beyond the corners at
    // 500.
    while (ox < m || oy < m) {
        t += D;
        r += dr;
        const float c = static_cast<float>(std::cos(static_cast<double>(t)) * static_cast<double>(r));
        const float s = static_cast<float>(std::sin(static_cast<double>(t)) * static_cast<double>(r));
        const int ix = static_cast<int>(static_cast<double>(c) * kIn + cx);
        const int iy = static_cast<int>(cy - static_cast<double>(s) * kIn);
        ox = static_cast<int>(static_cast<double>(c) * kOut + cx);
        oy = static_cast<int>(cy - static_cast<double>(s) * kOut);
        // Starts from the previous step's edge, so neighbouring pieces join without a gap; the
        // first one starts from the centre point.
        const std::array<TPoint, 4> quad{pin, TPoint{ix, iy}, TPoint{ox, oy}, pout};
        Canvas.Polygon(quad);
        pin = {ix, iy};
        pout = {ox, oy};
    }
}

void TSpiral::DrawDateTime()
{
    TCanvas* canvas = FImage->Canvas();
    const int w = FImage->Width();
    const int h = FImage->Height();

    SetBkMode(canvas->Handle(), TRANSPARENT);
    SetTextAlign(canvas->Handle(), TA_RIGHT);
    static const UnicodeString format = u"dddd, dd mmmm yyyy, hh:mm:ss";
    static const UnicodeString fontName = u"Times new roman";
    const UnicodeString text = FormatDateTime(format, Now());
    // Measured with the font the canvas holds now, before this frame sets its own.
    const int tw = canvas->TextWidth(text);
    // The text has left only when its left edge passes the right border: with width 1000 and text
    // 300 wide, beyond 1300.
    if (FTextX > w + tw) {
        FTextX = 0;
        PickTextLine();
    }
    TFont* font = canvas->Font();
    font->SetColor(clWhite);
    font->SetHeight(h / 10);
    font->SetName(fontName);
    font->SetStyle(fsBold | fsItalic);
    canvas->TextOut(FTextX, FTextY, text);
    // Crossing the width takes about 250 frames on large surfaces; below 250 pixels the quotient
    // is 0, and the minimum of 1 keeps the text moving.
    FTextX += std::max(1, w / 250);
}
