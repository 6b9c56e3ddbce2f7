// Text through fontconfig, HarfBuzz and FreeType.
#include "FreeTypeText.h"

#include "platform/common/Ink.h"
#include "platform/common/Recent.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <type_traits>
#include <vector>

namespace FreeType {

namespace {

// The text libraries, loaded when the first face is opened: a saver that
// draws no text (stored colours without the date) maps none of them, nor
// what they bring (GLib, graphite, PNG, Brotli): 1.5 MiB of its memory.
#define KESTRUNE_FREETYPE_FUNCTIONS(X)                                                                                 \
    X(FT_Done_Face)                                                                                                    \
    X(FT_Init_FreeType)                                                                                                \
    X(FT_Load_Glyph)                                                                                                   \
    X(FT_New_Face)                                                                                                     \
    X(FT_Render_Glyph)                                                                                                 \
    X(FT_Set_Pixel_Sizes)
// A name added to one of these lists becomes both a pointer in TText and a symbol that must be
// found; one that is missing counts the same as a library that cannot be loaded.
#define KESTRUNE_FONTCONFIG_FUNCTIONS(X)                                                                               \
    X(FcCharSetHasChar)                                                                                                \
    X(FcConfigSubstitute)                                                                                              \
    X(FcDefaultSubstitute)                                                                                             \
    X(FcFontSetDestroy)                                                                                                \
    X(FcFontSort)                                                                                                      \
    X(FcInit)                                                                                                          \
    X(FcPatternAddInteger)                                                                                             \
    X(FcPatternAddString)                                                                                              \
    X(FcPatternCreate)                                                                                                 \
    X(FcPatternDestroy)                                                                                                \
    X(FcPatternGetCharSet)                                                                                             \
    X(FcPatternGetInteger)                                                                                             \
    X(FcPatternGetString)
#define KESTRUNE_HARFBUZZ_FUNCTIONS(X)                                                                                 \
    X(hb_buffer_add_utf16)                                                                                             \
    X(hb_buffer_create)                                                                                                \
    X(hb_buffer_destroy)                                                                                               \
    X(hb_buffer_get_glyph_infos)                                                                                       \
    X(hb_buffer_get_glyph_positions)                                                                                   \
    X(hb_buffer_guess_segment_properties)                                                                              \
    X(hb_font_destroy)                                                                                                 \
    X(hb_ft_font_create_referenced)                                                                                    \
    X(hb_shape)

// Each pointer bears the name of the C function it stands for, so a call reads
// Lib().FT_Load_Glyph(...). The types come from the headers through decltype, which evaluates
// nothing and so makes no link-time reference to the libraries.
struct TText {
#define KESTRUNE_DECLARE(name) decltype(&::name) name = nullptr;
    KESTRUNE_FREETYPE_FUNCTIONS(KESTRUNE_DECLARE)
    KESTRUNE_FONTCONFIG_FUNCTIONS(KESTRUNE_DECLARE)
    KESTRUNE_HARFBUZZ_FUNCTIONS(KESTRUNE_DECLARE)
#undef KESTRUNE_DECLARE
    bool Loaded = false;
};

// Loaded once and kept: the faces opened live as long as the program.
const TText& Lib()
{
    // The first call's outcome stands for the rest of the run, failure included: a library that
    // did not load is not tried again.
    static const TText text = [] {
        TText t;
        void* freetype = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
        void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        void* harfbuzz = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!freetype || !fontconfig || !harfbuzz) {
            std::fprintf(stderr, "Kestrune.scr: %s: no text is drawn\n", dlerror());
            return t;
        }
        // One missing function leaves Loaded false, and TFace::Open then returns null before any
        // of the pointers is called.
        bool complete = true;
        // Function is a reference to the member itself, so its type must lose the reference before
        // the cast from dlsym's void*.
        const auto find = [&complete](void* Library, auto& Function, const char* Name) {
            Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(Library, Name));
            complete = complete && Function;
        };
// The macro reads the variable library where the list is expanded, so library has to be set anew
// before each list.
#define KESTRUNE_FIND(name) find(library, t.name, #name);
        void* library = freetype;
        KESTRUNE_FREETYPE_FUNCTIONS(KESTRUNE_FIND)
        library = fontconfig;
        KESTRUNE_FONTCONFIG_FUNCTIONS(KESTRUNE_FIND)
        library = harfbuzz;
        KESTRUNE_HARFBUZZ_FUNCTIONS(KESTRUNE_FIND)
#undef KESTRUNE_FIND
        t.Loaded = complete;
        return t;
    }();
    return text;
}

// Calls through Lib()'s pointer, so it may run only after Loaded has been checked, as TFace::Open
// does. All faces share this one instance.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        Lib().FT_Init_FreeType(&made);
        return made;
    }();
    return library;
}

// A glyph's coverage, and where it lies from its origin on the baseline.
struct TGlyph {
    int Left = 0;
    int Top = 0;   // above the baseline
    int Width = 0;
    int Height = 0;
    // Width * Height bytes, row after row without padding; Ink reads the pixel x, y at y * Width +
    // x.
    std::vector<std::uint8_t> Coverage;
};

// One face file at the line's pixel size, with its shaper and its glyphs.
struct TSizedFace {
    // Owned here and closed by the destructor; it stays null if the file could not be opened,
    // which is why the destructor tests it.
    FT_Face Face = nullptr;
    hb_font_t* Font = nullptr;
    // Keyed by the face's glyph index, not by character. A map's elements stay where they are as
    // others are added, so a reference that Glyph returned remains good.
    std::map<unsigned, TGlyph> Glyphs;

    ~TSizedFace()
    {
        if (Font)
            Lib().hb_font_destroy(Font);
        if (Face)
            Lib().FT_Done_Face(Face);
    }

    // Rasterises a glyph the first time it is asked for and answers from Glyphs afterwards.
    const TGlyph& Glyph(unsigned Index)
    {
        const auto found = Glyphs.find(Index);
        if (found != Glyphs.end())
            return found->second;
        // The entry is made before loading, so a glyph that fails to load or render is kept as an
        // empty one and is not tried again on later lines.
        TGlyph& glyph = Glyphs[Index];
        if (Lib().FT_Load_Glyph(Face, Index, FT_LOAD_DEFAULT) != 0
            || Lib().FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return glyph;
        // The bitmap belongs to the face's single glyph slot, which the next FT_Load_Glyph
        // overwrites, so its pixels are copied out here.
        const FT_Bitmap& bitmap = Face->glyph->bitmap;
        glyph.Left = Face->glyph->bitmap_left;
        glyph.Top = Face->glyph->bitmap_top;
        glyph.Width = static_cast<int>(bitmap.width);
        glyph.Height = static_cast<int>(bitmap.rows);
        glyph.Coverage.resize(static_cast<std::size_t>(glyph.Width) * glyph.Height);
        for (int y = 0; y < glyph.Height; ++y)
            std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, glyph.Width,
                        glyph.Coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.Width);
        return glyph;
    }
};

// Index chooses the face within a file that holds several, such as a .ttc collection. Returns null
// where FreeType cannot open the file.
std::unique_ptr<TSizedFace> OpenFile(const FcChar8* File, int Index, int PixelSize)
{
    auto sized = std::make_unique<TSizedFace>();
    if (Lib().FT_New_Face(Library(), reinterpret_cast<const char*>(File), Index, &sized->Face) != 0)
        return nullptr;
    // A width of 0 means the same as the height. The size must be set before the HarfBuzz font is
    // made, since that takes its scale from the face at that moment; the advances would otherwise
    // not fit the glyphs drawn.
    Lib().FT_Set_Pixel_Sizes(sized->Face, 0, static_cast<FT_UInt>(PixelSize));
    sized->Font = Lib().hb_ft_font_create_referenced(sized->Face);
    return sized;
}

// A glyph placed on the line: its face, its index, its pen position in 26.6.
struct TPlaced {
    // Borrowed from TImpl::Faces. The kept lines hold these pointers, so no face may be dropped
    // from that map once a line has been shaped.
    TSizedFace* Face;
    unsigned Index;
    // Counted from the start of the whole line, not of the run, in 64ths of a pixel; Y grows
    // upwards.
    hb_position_t X;
    hb_position_t Y;
};

}   // namespace

// Line finds or shapes a text through Shape, which asks FaceFor for each character's face, and
// FaceFor opens faces through FaceAt as they are needed. Ink then turns the placed glyphs into
// something that can be painted again at another place or in another colour.
struct TFace::TImpl {
    FcFontSet* Fallbacks = nullptr;   // fontconfig's faces in order of preference, the chosen first
    // Must be final before any face that is to be kept is opened, since each takes its size from
    // here in FaceAt.
    int PixelSize = 0;
    // The faces opened from Fallbacks so far, by their place in it.
    std::map<int, std::unique_ptr<TSizedFace>> Faces;

    ~TImpl()
    {
        if (Fallbacks)
            Lib().FcFontSetDestroy(Fallbacks);
    }

    // Opens the face at Place on first use. Place must lie within Fallbacks; the result is null
    // where the entry names no file or the file cannot be opened.
    TSizedFace* FaceAt(int Place)
    {
        auto& face = Faces[Place];
        if (!face) {
            // The string remains the pattern's and is not freed here.
            FcChar8* file = nullptr;
            int index = 0;
            Lib().FcPatternGetString(Fallbacks->fonts[Place], FC_FILE, 0, &file);
            Lib().FcPatternGetInteger(Fallbacks->fonts[Place], FC_INDEX, 0, &index);
            if (file)
                face = OpenFile(file, index, PixelSize);
        }
        return face.get();
    }
    // TFace::Open gives out a face only if this one opened, so TFace's other methods use the
    // result without a test.
    TSizedFace* Primary() { return FaceAt(0); }

    // The first face that has the character, the chosen face where none has.
    TSizedFace* FaceFor(char32_t C)
    {
        // The character sets come from fontconfig's own data, so a face's file is opened only once
        // a character needs it. A face that has the character but cannot be opened is passed over
        // for the next.
        for (int place = 0; place < Fallbacks->nfont; ++place) {
            FcCharSet* chars = nullptr;
            if (Lib().FcPatternGetCharSet(Fallbacks->fonts[place], FC_CHARSET, 0, &chars) == FcResultMatch
                && Lib().FcCharSetHasChar(chars, C))
                if (TSizedFace* face = FaceAt(place))
                    return face;
        }
        return Primary();
    }

    // The last lines shaped, and the ink of those drawn: a ticker draws the
    // same line frame after frame, and measures it before each drawing. Two
    // are kept: the ink of a line across a large screen takes hundreds of KiB.
    struct TLine {
        std::u16string Text;
        std::vector<TPlaced> Placed;
        // The pen's place after the last glyph, in 64ths of a pixel.
        hb_position_t Advance = 0;
        // Apart from the shaping because Width needs only the advance: a line that is measured but
        // not drawn costs no rasterising.
        bool Inked = false;
        TInk Ink;   // from the start of the baseline
    };
    // The place reused is that of the line shaped first, however recently it was drawn. A
    // reference from Line therefore holds only until other texts are asked for.
    TRecent<TLine, 2> Lines;

    // Gives the kept line for exactly this text, or shapes it into the place of an old one.
    TLine& Line(std::u16string_view Text)
    {
        if (TLine* line = Lines.Find([Text](const TLine& Line) { return Line.Text == Text; }))
            return *line;
        TLine& line = Lines.Next();
        line.Text = Text;
        line.Placed = Shape(Text, line.Advance);
        // The place may still hold another text's ink; without this Draw would paint that.
        line.Inked = false;
        return line;
    }

    // The line's glyphs drawn once, grey on black, and kept as ink.
    void Ink(TLine& Line)
    {
        // Set before anything else so that a line without ink, such as one of spaces, is not
        // worked through again each frame.
        Line.Inked = true;
        TRect box{};
        for (const TPlaced& p : Line.Placed) {
            const TGlyph& glyph = p.Face->Glyph(p.Index);
            // Pen positions are rounded to whole pixels: X = 1000 is 15.625, so 16, and a Left of
            // 1 puts the edge at 17. Y is turned over, as rows count downwards: Y = 128 with Top =
            // 10 gives row -12.
            const int left = static_cast<int>(std::lround(p.X / 64.0)) + glyph.Left;
            const int top = -static_cast<int>(std::lround(p.Y / 64.0)) - glyph.Top;
            box = Union(box, {left, top, left + glyph.Width, top + glyph.Height});
        }
        // The place may hold an earlier line's ink, so it is emptied rather than left alone.
        if (IsEmpty(box)) {
            Line.Ink = TInk();
            return;
        }
        std::vector<std::uint32_t> cover(static_cast<std::size_t>(box.Width()) * box.Height());
        // The same rounding as in the first pass, less the box's corner, so each pixel of a glyph
        // falls inside cover. A change to one pass must be made in the other.
        for (const TPlaced& p : Line.Placed) {
            const TGlyph& glyph = p.Face->Glyph(p.Index);
            const int left = static_cast<int>(std::lround(p.X / 64.0)) + glyph.Left - box.Left;
            const int top = -static_cast<int>(std::lround(p.Y / 64.0)) - glyph.Top - box.Top;
            for (int y = 0; y < glyph.Height; ++y)
                for (int x = 0; x < glyph.Width; ++x) {
                    // Where glyphs overlap, the more covered wins.
                    const std::uint32_t a = glyph.Coverage[static_cast<std::size_t>(y) * glyph.Width + x];
                    std::uint32_t& pixel = cover[static_cast<std::size_t>(top + y) * box.Width() + left + x];
                    // The three channels are equal, so comparing whole pixels compares coverage:
                    // 0x80 over 0x40 leaves 0x808080. Adding them instead could carry from one
                    // channel into the next.
                    pixel = std::max(pixel, a << 16 | a << 8 | a);
                }
        }
        // The negated corner is where the baseline starts within cover: a box whose top is at -12
        // has the baseline at row 12.
        Line.Ink.Collect(cover.data(), box.Width(), box.Width(), box.Height(), -box.Left, -box.Top, 0xFFFFFF, 0xFFFFFF);
    }

    std::vector<TPlaced> Shape(std::u16string_view Text, hb_position_t& Advance)
    {
        // Runs of characters from one face, each shaped on its own.
        std::vector<TPlaced> placed;
        // Advance is the pen for the whole line and runs on from one run to the next; it is
        // cleared because the caller's field may hold an older line's sum.
        Advance = 0;
        std::size_t i = 0;
        while (i < Text.size()) {
            std::size_t end = i;
            TSizedFace* face = nullptr;
            while (end < Text.size()) {
                char32_t c = Text[end];
                std::size_t units = 1;
                // A surrogate pair is one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600. A surrogate without its partner goes on as a single unit with
                // its own value.
                if (c >= 0xD800 && c < 0xDC00 && end + 1 < Text.size() && Text[end + 1] >= 0xDC00
                    && Text[end + 1] < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (Text[end + 1] - 0xDC00);
                    units = 2;
                }
                TSizedFace* own = FaceFor(c);
                // The character that needs another face is not taken in: end stays on it and it
                // opens the next run. The first character cannot stop the loop, as face is still
                // null, so each run takes at least one.
                if (face && own != face)
                    break;
                face = own;
                end += units;
            }
            if (!face)
                break;
            hb_buffer_t* buffer = Lib().hb_buffer_create();
            // HarfBuzz gets the whole text with the run marked in it, so that it can see the
            // neighbouring characters, which decide the joined forms of scripts such as Arabic.
            Lib().hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(Text.data()),
                                      static_cast<int>(Text.size()), static_cast<unsigned>(i),
                                      static_cast<int>(end - i));
            // Sets direction, script and language from the run's characters; hb_shape needs them
            // set.
            Lib().hb_buffer_guess_segment_properties(buffer);
            Lib().hb_shape(face->Font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = Lib().hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = Lib().hb_buffer_get_glyph_positions(buffer, &count);
            // There may be fewer or more glyphs than characters, as with ligatures and marks.
            // After shaping, codepoint holds a glyph index.
            for (unsigned g = 0; g < count; ++g) {
                // The offset moves this glyph alone, the advance moves the pen: at 640 with an
                // offset of -32 and an advance of 512, the glyph lies at 608 and the next starts
                // from 1152.
                placed.push_back({face, infos[g].codepoint, Advance + positions[g].x_offset, positions[g].y_offset});
                Advance += positions[g].x_advance;
            }
            // The infos and positions belong to the buffer, so it goes only after they have been
            // read.
            Lib().hb_buffer_destroy(buffer);
            i = end;
        }
        return placed;
    }
};

TFace::TFace(std::unique_ptr<TImpl> Impl) : FImpl(std::move(Impl)) {}
// Defined here because the header only declares TImpl, and unique_ptr needs the whole type to
// delete it.
TFace::~TFace() = default;

// Has fontconfig sort its faces by closeness to the request, settles the pixel size, and opens the
// first face at that size. The other faces wait until a character calls for them.
std::shared_ptr<TFace> TFace::Open(const std::string& Family, bool Bold, bool Italic, int Height)
{
    // Loaded has to be tested first: without the libraries FcInit is a null pointer.
    if (!Lib().Loaded || !Lib().FcInit())
        return nullptr;
    FcPattern* pattern = Lib().FcPatternCreate();
    Lib().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    Lib().FcPatternAddInteger(pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    Lib().FcPatternAddInteger(pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The user's configuration and then the defaults are filled into the pattern, which fontconfig
    // requires before sorting.
    Lib().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    Lib().FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps the list untrimmed, including faces that add no characters to those before
    // them.
    FcFontSet* fonts = Lib().FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    Lib().FcPatternDestroy(pattern);
    if (!fonts || fonts->nfont == 0) {
        if (fonts)
            Lib().FcFontSetDestroy(fonts);
        return nullptr;
    }
    auto impl = std::make_unique<TImpl>();
    // From here TImpl's destructor frees the set, on the failing return below too.
    impl->Fallbacks = fonts;
    // The em for a character height; for a cell, the em whose ascent and
    // descent fill it, from the chosen face's own proportions.
    impl->PixelSize = std::max(1, -Height);
    if (Height > 0) {
        // Any size serves for the probe, as the ascent, descent and em read from it are in font
        // units.
        impl->PixelSize = 1;
        if (TSizedFace* probe = impl->Primary()) {
            const FT_Face face = probe->Face;
            // The descender is negative, so this is the cell's height in ems. With 1825, -443 and
            // an em of 2048 it is about 1.107, and a Height of 32 gives 28.9, so 29 pixels.
            const double cell = static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
            impl->PixelSize = std::max(1, static_cast<int>(std::lround(Height / cell)));
        }
        // The probe was opened at one pixel; if it stayed, FaceAt would go on returning it at that
        // size.
        impl->Faces.clear();
    }
    if (!impl->Primary())
        return nullptr;
    // The constructor is private, which std::make_shared could not call.
    return std::shared_ptr<TFace>(new TFace(std::move(impl)));
}

std::string TFace::Name() const
{
    const FT_Face face = FImpl->Primary()->Face;
    // FreeType leaves either name null where the font has none, and a std::string must not be made
    // from null.
    return std::string(face->family_name ? face->family_name : "") + " " + (face->style_name ? face->style_name : "");
}

int TFace::PixelSize() const
{
    return FImpl->PixelSize;
}

int TFace::Ascent() const
{
    const FT_Face face = FImpl->Primary()->Face;
    // Scaled from font units and rounded apart from the descent: 1825 of 2048 at 29 pixels is
    // 25.8, so 26, and a descender of -443 gives 6, together a cell of 32.
    return static_cast<int>(std::lround(static_cast<double>(face->ascender) * FImpl->PixelSize / face->units_per_EM));
}

int TFace::Descent() const
{
    const FT_Face face = FImpl->Primary()->Face;
    return static_cast<int>(std::lround(static_cast<double>(-face->descender) * FImpl->PixelSize / face->units_per_EM));
}

// Leaves the shaped line in Lines, so a Draw of the same text straight after does not shape it
// again.
int TFace::Width(std::u16string_view Text)
{
    // Rounding each glyph would drift: three advances of 474 make 1422, or 22 pixels, where 7
    // pixels each would make 21.
    return static_cast<int>(std::lround(FImpl->Line(Text).Advance / 64.0));
}

TRect TFace::Draw(std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, int Width, int Height, int X, int Y,
                  std::uint32_t Rgb, std::u16string_view Text)
{
    TImpl::TLine& line = FImpl->Line(Text);
    if (!line.Inked)
        FImpl->Ink(line);
    // The ink holds coverage and no text colour, so the same kept line can be drawn in another
    // colour without rasterising again.
    const std::uint32_t color = Rgb & 0xFFFFFF;
    return line.Ink.Paint(X, Y, color, Pixels, PixelsPerLine, Width, Height,
                          [color](std::uint32_t Dst, std::uint32_t Cover) { return MixCover(Dst, color, Cover); });
}

}   // namespace FreeType
