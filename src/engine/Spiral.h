// The spiral engine: the settings and their file, the drawing surface, and the
// frame: the rotating ribbon and the date-and-time ticker.
#pragma once

#include "RibbonMemo.h"
#include "platform/ExtCtrls.h"
#include "platform/Graphics.h"

#include <array>
#include <cstdint>
#include <vector>

// Frames drawn by this process, by every spiral together. Wide enough that
// neither it nor the colour wheel's 3 x FrameCount ever overflows.
extern std::int64_t FrameCount;

class TSpiral {
public:
    static constexpr const char16_t* IniFileName = u"Kestrune.ini";

    explicit TSpiral(TImage* Image);
    ~TSpiral();
    TSpiral(const TSpiral&) = delete;
    TSpiral& operator=(const TSpiral&) = delete;

    void LoadSettings();
    void SaveSettings();

    TColor GetColor1() const { return FColor1; }
    TColor GetColor2() const { return FColor2; }
    bool GetGradual() const { return FGradual; }
    bool GetEffects() const { return FEffects; }
    bool GetInvert() const { return FInvert; }
    bool GetShowDateTime() const { return FShowDateTime; }
    // Where the settings are saved, and where they are read from first.
    const UnicodeString& GetIniPath() const { return FIniPath; }
    int GetTextX() const { return FTextX; }
    int GetTextY() const { return FTextY; }

    void SetColor1(const TColor& Value) { FColor1 = Value; }
    void SetColor2(const TColor& Value) { FColor2 = Value; }
    void SetGradual(const bool& Value) { FGradual = Value; }
    void SetEffects(const bool& Value) { FEffects = Value; }
    void SetInvert(const bool& Value) { FInvert = Value; }
    void SetShowDateTime(const bool& Value) { FShowDateTime = Value; }

    // Sizes the bitmap to the image, height first, and restarts the ticker on a new line.
    void ResizeSurface();
    // One animation tick.
    void DrawFrame();

    static TColor HueColor(const std::int32_t& V);
    static TColor ComplementColor(const TColor& Col);

private:
    // The settings of a program without a settings file.
    void SetDefaults();
    friend const std::vector<UnicodeString>& DefaultIniPaths(const TSpiral& Spiral);
    friend std::size_t RecordedBytes(const TSpiral& Spiral);
    void DrawSpiral(const float& A0, const TColor& Background, const TColor& Foreground);
    static void WindRibbon(TCanvas& Canvas, float A0, float D, int W, int H);
    void DrawDateTime();
    void PickTextLine();

    TRibbonMemo FRibbons;

    // The settings are set by LoadSettings and the ticker position by ResizeSurface.
    bool FGradual{};
    bool FEffects{};
    bool FInvert{};
    bool FShowDateTime{};
    int FTextX{};
    int FTextY{};
    UnicodeString FIniPath;
    std::vector<UnicodeString> FDefaultIniPaths;
    TColor FColor1{};
    TColor FColor2{};
    TImage* FImage;
};
