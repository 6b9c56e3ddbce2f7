// Scanline filling of polygon runs.
//
// Pixel (x, y) covers the square from (x, y) to (x + 1, y + 1), as in Qt. It is
// drawn when its centre lies inside a polygon (on a right edge but not on a left one), or when the polygon's one-pixel
// outline lights it: at each whole coordinate along its longer axis, the
// outline lights the pixel holding that point of the line, end points included.
#include "Raster.h"

#include "BackendSystem.h"
#include "Damage.h"
#include "Graphics.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

#if defined(__GNUC__) && defined(__x86_64__)
// A whole picture past the caches is written fastest as one string store: the
// processor then writes lines without reading them first, which vector stores
// cannot (a clear at 3840x2160 takes three quarters of the time of wmemset).
constexpr std::ptrdiff_t kStringStoreFrom = 1 << 16;
#endif

// Long runs go to glibc's vectorised fill of 32-bit wide characters; elsewhere
// (musl's, in the browser, is a plain loop) the compiler vectorises the loop.
inline void FillRun(std::uint32_t* p, std::ptrdiff_t n, std::uint32_t pixel)
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (n >= kStringStoreFrom) {
        if (n % 2 != 0)
            p[--n] = pixel;
        const std::uint64_t pair = (std::uint64_t{pixel} << 32) | pixel;
        auto count = static_cast<std::size_t>(n / 2);
        __asm__ volatile("rep stosq" : "+D"(p), "+c"(count) : "a"(pair) : "memory");
        return;
    }
#endif
#if defined(__GLIBC__)
    if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t)) {
        if (n >= 8) {
            std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pixel), static_cast<std::size_t>(n));
            return;
        }
    }
#endif
    for (std::ptrdiff_t i = 0; i < n; ++i)
        p[i] = pixel;
}

std::size_t g_stagedFrom = 0;   // bytes; 0 until asked

// Whether a picture is too large for the largest cache to keep it.
bool PastTheCaches(std::ptrdiff_t PixelsPerLine, int Height)
{
    if (g_stagedFrom == 0) {
        const std::size_t cache = Backend::LargestCacheBytes();
        // The cache holds what the frame reads too, and the program showing it.
        g_stagedFrom = cache ? cache / 2 : SIZE_MAX;
    }
    return static_cast<std::size_t>(PixelsPerLine) * static_cast<std::size_t>(Height) * 4 >= g_stagedFrom;
}

// Writes a picture's rows from the top, each from left to right, segment
// after segment. Where the picture is larger than the caches (Staged), a band
// of rows is made in a buffer that stays in the processor's own cache and
// copied out as one string move: the processor then writes the picture's
// lines without reading each first, as the runs' many shorter stores make it.
class TRowsWriter {
public:
    TRowsWriter(std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine, int Width, bool Staged)
        : FBits(Bits), FPixelsPerLine(PixelsPerLine), FWidth(Width), FStaged(Staged && Width > 0)
    {
        if (FStaged) {
            FBand = std::max<int>(1, static_cast<int>(kStageBytes / 4 / static_cast<std::size_t>(Width)));
            if (Stage().size() < static_cast<std::size_t>(FBand) * static_cast<std::size_t>(Width))
                Stage().resize(static_cast<std::size_t>(FBand) * static_cast<std::size_t>(Width));
        }
    }
    TRowsWriter(const TRowsWriter&) = delete;
    TRowsWriter& operator=(const TRowsWriter&) = delete;
    ~TRowsWriter() { CopyOut(); }

    // Begins row Y, the one after the last begun.
    void Row(int Y)
    {
        FX = 0;
        if (!FStaged) {
            FRow = FBits + static_cast<std::ptrdiff_t>(Y) * FPixelsPerLine;
            return;
        }
        if (Y - FBandTop == FBand)
            CopyOut();
        if (FRows == 0)
            FBandTop = Y;
        FRow = Stage().data() + static_cast<std::ptrdiff_t>(Y - FBandTop) * FWidth;
        FRows = Y - FBandTop + 1;
    }
    // Pixels from the first not yet written up to End.
    void To(int End, std::uint32_t Pixel)
    {
        if (End > FX)
            FillRun(FRow + FX, End - FX, Pixel);
        FX = std::max(FX, End);
    }
    // The background up to Lo if asked, then pixels Lo to Hi.
    void Run(int Lo, int Hi, std::uint32_t Pixel, const std::uint32_t* Background)
    {
        if (Background)
            To(Lo, *Background);
        FX = std::max(FX, Lo);
        To(Hi + 1, Pixel);
    }

private:
    static constexpr std::size_t kStageBytes = 256 * 1024;   // in the nearest caches but one

    static std::vector<std::uint32_t>& Stage()
    {
        static thread_local std::vector<std::uint32_t> stage;
        return stage;
    }
    static void Move(std::uint32_t* To, const std::uint32_t* From, std::size_t Pixels)
    {
#if defined(__GNUC__) && defined(__x86_64__)
        std::size_t bytes = Pixels * 4;
        __asm__ volatile("rep movsb" : "+D"(To), "+S"(From), "+c"(bytes) : : "memory");
#else
        std::memcpy(To, From, Pixels * 4);
#endif
    }
    void CopyOut()
    {
        if (!FStaged || FRows == 0)
            return;
        std::uint32_t* to = FBits + static_cast<std::ptrdiff_t>(FBandTop) * FPixelsPerLine;
        const auto width = static_cast<std::size_t>(FWidth);
        if (FPixelsPerLine == FWidth)
            Move(to, Stage().data(), width * static_cast<std::size_t>(FRows));
        else
            for (int r = 0; r < FRows; ++r)
                Move(to + static_cast<std::ptrdiff_t>(r) * FPixelsPerLine, Stage().data() + r * width, width);
        FRows = 0;
    }

    std::uint32_t* FBits;
    std::ptrdiff_t FPixelsPerLine;
    int FWidth;
    bool FStaged;
    int FBand = 0;   // rows in a band
    int FBandTop = 0;   // the band's first row
    int FRows = 0;   // rows of the band begun
    std::uint32_t* FRow = nullptr;
    int FX = 0;   // the first pixel of the row not yet written
};

// Writes pixels x to Hi of a row: the background up to Lo if asked, then the
// run itself. Returns the first pixel not yet written.
inline int PaintRun(std::uint32_t* row, int x, int lo, int hi, std::uint32_t pixel, const std::uint32_t* background)
{
    if (background && lo > x)
        FillRun(row + x, lo - x, *background);
    FillRun(row + lo, hi - lo + 1, pixel);
    return hi + 1;
}

// Without SSE4.1 std::floor and std::ceil are library calls; these are not.
int Floor(double x)
{
    const int i = static_cast<int>(x);
    return i - (x < i);
}

int Ceil(double x)
{
    const int i = static_cast<int>(x);
    return i + (x > i);
}

// Moves v[index] down into its place in the ordered part before it.
template <class T, class Key>
void SinkIntoPlace(std::vector<T>& v, std::size_t index, Key key)
{
    const T item = v[index];
    std::size_t j = index;
    for (; j > 0 && key(v[j - 1]) > key(item); --j)
        v[j] = v[j - 1];
    v[j] = item;
}

// Neighbouring rows see nearly the same order, so insertion sort is cheap.
template <class T, class Key>
void InsertionSort(std::vector<T>& v, Key key)
{
    for (std::size_t i = 1; i < v.size(); ++i)
        SinkIntoPlace(v, i, key);
}

}   // namespace

std::size_t TPolygonMask::Bytes() const
{
    return FRows ? FRows->Count.capacity() * sizeof(std::uint16_t) + FRows->Spans.capacity() * sizeof(TSpan) : 0;
}

void TPolygonMask::Clear()
{
    FValid = false;
    FRows.reset();
}

void SetStagedFrom(std::size_t Bytes)
{
    g_stagedFrom = Bytes;
}

void TPolygonMask::Fill(std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine, std::uint32_t Pixel,
                        const std::uint32_t* Background) const
{
    if (!FValid)
        return;
    const TRows& all = *FRows;
    TRowsWriter rows(Bits, PixelsPerLine, all.Width, Background && PastTheCaches(PixelsPerLine, all.Height));
    std::size_t i = 0;
    for (int y = 0; y < all.Height; ++y) {
        rows.Row(y);
        for (const std::size_t end = i + all.Count[static_cast<std::size_t>(y)]; i < end; ++i)
            rows.Run(all.Spans[i].Lo, all.Spans[i].Hi, Pixel, Background);
        if (Background)
            rows.To(all.Width, *Background);
    }
}

void TPolygonMask::Repaint(const TPolygonMask& Shown, const TRect& Stray, std::uint32_t* Bits,
                           std::ptrdiff_t PixelsPerLine, std::uint32_t Pixel, std::uint32_t Background,
                           TDamage& Damage) const
{
    if (!FValid || !Shown.FValid || Shown.Width() != Width() || Shown.Height() != Height())
        return;
    const TRows& now = *FRows;
    const TRows& was = *Shown.FRows;
    const int strayLeft = std::max(Stray.Left, 0), strayRight = std::min(Stray.Right, now.Width);
    // Where a span starts or ends, a pixel enters or leaves the shape: the
    // k-th edge of a row's spans, from left to right.
    auto edge = [](const TSpan* spans, std::size_t k) {
        const TSpan& s = spans[k >> 1];
        return int{k & 1 ? s.Hi : s.Lo} + static_cast<int>(k & 1);
    };
    constexpr int kAhead = 8;
    std::size_t i = 0, j = 0;   // the row's first span, shown and new
    std::size_t ahead = 0;   // the first span of the row kAhead below
    for (int y = 0; y < std::min(kAhead, now.Height); ++y)
        ahead += now.Count[static_cast<std::size_t>(y)];
    for (int y = 0; y < now.Height; ++y) {
        std::uint32_t* row = Bits + static_cast<std::ptrdiff_t>(y) * PixelsPerLine;
        const std::size_t wasEnd = i + was.Count[static_cast<std::size_t>(y)];
        const std::size_t nowEnd = j + now.Count[static_cast<std::size_t>(y)];
        const TSpan* a = was.Spans.data() + i;
        const TSpan* b = now.Spans.data() + j;
        const std::size_t na = 2 * (wasEnd - i), nb = 2 * (nowEnd - j);
        // The pixels written are scattered over the picture: the lines a few
        // rows ahead are asked for early, where their new edges are.
        if (y + kAhead < now.Height) {
            const std::size_t from = ahead;
            ahead += now.Count[static_cast<std::size_t>(y + kAhead)];
            std::uint32_t* pixels = row + kAhead * PixelsPerLine;
            for (std::size_t k = from; k < ahead; ++k) {
                __builtin_prefetch(pixels + now.Spans[k].Lo, 1);
                __builtin_prefetch(pixels + now.Spans[k].Hi, 1);
            }
        }
        // Mostly the shape has moved a little: each edge moved to a place
        // before its next neighbour's old and new places. The pixels between
        // an edge's old and new places change, and no others.
        bool paired = na == nb;
        for (std::size_t k = 0, end = 0; paired && k < na; ++k) {
            const auto pa = static_cast<std::size_t>(edge(a, k)), pb = static_cast<std::size_t>(edge(b, k));
            paired = std::min(pa, pb) >= end;
            end = std::max(pa, pb);
        }
        for (std::size_t k = 0; paired && k < na; ++k) {
            const int pa = edge(a, k), pb = edge(b, k);
            if (pa == pb)
                continue;
            // Between them the new shape has passed k edges or k + 1.
            const bool inside = ((k & 1) != 0) == (pa < pb);
            FillRun(row + std::min(pa, pb), std::abs(pb - pa), inside ? Pixel : Background);
            Damage.AddRun(y, std::min(pa, pb), std::max(pa, pb));
        }
        // Otherwise both edge lists merged: between two edges a pixel is in
        // the shown shape or not (an odd number of its edges passed) and in
        // the new one or not; where the two differ it changes.
        std::size_t ka = 0, kb = 0;
        int x = 0;
        while (!paired && (ka < na || kb < nb)) {
            const int pa = ka < na ? edge(a, ka) : INT_MAX;
            const int pb = kb < nb ? edge(b, kb) : INT_MAX;
            const int p = std::min(pa, pb);
            if ((ka ^ kb) & 1) {
                FillRun(row + x, p - x, kb & 1 ? Pixel : Background);
                Damage.AddRun(y, x, p);
            }
            ka += pa == p;
            kb += pb == p;
            x = p;
        }
        // Where text was drawn, the new shape in full.
        if (y >= Stray.Top && y < Stray.Bottom && strayLeft < strayRight) {
            x = strayLeft;
            for (std::size_t k = 0; k < nb / 2 && b[k].Lo < strayRight; ++k) {
                const int lo = std::max(x, int{b[k].Lo}), hi = std::min(strayRight - 1, int{b[k].Hi});
                if (lo <= hi)
                    x = PaintRun(row, x, lo, hi, Pixel, &Background);
            }
            FillRun(row + x, strayRight - x, Background);
            Damage.AddRun(y, strayLeft, strayRight);
        }
        i = wasEnd;
        j = nowEnd;
    }
}

void TPolygonRaster::Reset(int Width, int Height)
{
    FWidth = std::max(0, Width);
    FHeight = std::max(0, Height);
    FEdges.clear();
    FFlats.clear();
    FLastCount = 0;
}

void TPolygonRaster::Add(std::span<const TPoint> Points)
{
    const std::size_t n = Points.size();
    if (n == 0)
        return;
    int minX = Points[0].x, maxX = minX, minY = Points[0].y, maxY = minY;
    for (const TPoint& p : Points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Wholly outside: nothing to draw, and nothing for the next polygon to share.
    if (maxX < 0 || maxY < 0 || minX >= FWidth || minY >= FHeight) {
        FLastCount = 0;
        return;
    }
    double twiceArea = 0;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        twiceArea += static_cast<double>(Points[j].x) * Points[i].y - static_cast<double>(Points[i].x) * Points[j].y;

    const std::size_t first = FEdges.size();
    const std::size_t lastEnd = FLastFirst + FLastCount;
    bool any = false;
    for (std::size_t k = 0; k < n; ++k) {
        // Every polygon is walked the same way round, so a shared edge comes
        // back reversed and the windings of neighbours add up.
        const std::size_t i = twiceArea < 0 ? n - 1 - k : k;
        const std::size_t j = twiceArea < 0 ? (i == 0 ? n - 1 : i - 1) : (i + 1 == n ? 0 : i + 1);
        const TPoint& a = Points[i];
        const TPoint& b = Points[j];
        if (a == b)
            continue;
        any = true;
        if (a.y == b.y) {
            FFlats.push_back({std::min(a.x, b.x), std::max(a.x, b.x), a.y});
            continue;
        }
        const bool down = a.y < b.y;
        const TPoint& top = down ? a : b;
        const TPoint& bottom = down ? b : a;
        // A polygon without area has no inside, only its outline.
        const int dir = twiceArea == 0 ? 0 : down ? 1 : -1;
        bool shared = false;
        for (std::size_t e = dir == 0 ? lastEnd : FLastFirst; e < lastEnd; ++e) {
            TEdge& edge = FEdges[e];
            if (!edge.Dead && edge.Dir == -dir && edge.X0 == top.x && edge.Y0 == top.y && edge.X1 == bottom.x
                && edge.Y1 == bottom.y) {
                edge.Dead = true;
                shared = true;
                break;
            }
        }
        if (!shared)
            FEdges.push_back({top.x, top.y, bottom.x, bottom.y, dir, false,
                              (static_cast<double>(bottom.x) - top.x) / (static_cast<double>(bottom.y) - top.y)});
    }
    // A polygon shrunk to one point still shows its outline's pixel.
    if (!any)
        FFlats.push_back({Points[0].x, Points[0].x, Points[0].y});
    FLastFirst = first;
    FLastCount = FEdges.size() - first;
}

void TPolygonRaster::Fill(std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine, std::uint32_t Pixel,
                          const std::uint32_t* Background, TPolygonMask* Record)
{
    if (Background && !Record && Empty()) {
        // A clear: one run over the whole picture where its rows follow each other.
        if (PixelsPerLine == FWidth)
            FillRun(Bits, PixelsPerLine * FHeight, *Background);
        else
            for (int y = 0; y < FHeight; ++y)
                FillRun(Bits + static_cast<std::ptrdiff_t>(y) * PixelsPerLine, FWidth, *Background);
        FLastCount = 0;
        return;
    }
    Record = StartRecord(Record);
    BucketEdges();
    std::sort(FFlats.begin(), FFlats.end(), [](const TFlat& a, const TFlat& b) { return a.Y < b.Y; });
    auto flat = std::lower_bound(FFlats.begin(), FFlats.end(), 0, [](const TFlat& f, int y) { return f.Y < y; });

    // The edges that cross the current row, kept in order of x.
    FActive.clear();
    for (int y = 0; y < FHeight; ++y) {
        ActivateEdges(y);
        CollectRuns(y);
        for (; flat != FFlats.end() && flat->Y == y; ++flat)
            FRuns.push_back({flat->X0, flat->X1});
        WriteRow(Bits + static_cast<std::ptrdiff_t>(y) * PixelsPerLine, Pixel, Background, Record);
        // In order of x on the next row.
        InsertionSort(FActive, [](const TActive& active) { return active.X; });
    }

    FEdges.clear();
    FFlats.clear();
    FLastCount = 0;
    if (Record) {
        // Kept for long: no room to spare.
        Record->FRows->Spans.shrink_to_fit();
        Record->FValid = true;
    }
}

TPolygonMask* TPolygonRaster::StartRecord(TPolygonMask* Record) const
{
    if (!Record)
        return nullptr;
    Record->Clear();
    if (FWidth > UINT16_MAX)
        return nullptr;   // too wide for its columns: stays invalid
    // Rows of its own: a copy of the old record may still be in use.
    Record->FRows = std::make_shared<TPolygonMask::TRows>();
    Record->FRows->Width = FWidth;
    Record->FRows->Height = FHeight;
    Record->FRows->Count.reserve(static_cast<std::size_t>(FHeight));
    return Record;
}

void TPolygonRaster::BucketEdges()
{
    // Each edge waits in the list of the first row it touches.
    FFirstRow.assign(static_cast<std::size_t>(FHeight), -1);
    FNextInRow.resize(FEdges.size());
    for (std::size_t i = 0; i < FEdges.size(); ++i) {
        const TEdge& e = FEdges[i];
        if (e.Dead || e.Y1 < 0 || e.Y0 >= FHeight)
            continue;
        const auto row = static_cast<std::size_t>(std::max(e.Y0, 0));
        FNextInRow[i] = FFirstRow[row];
        FFirstRow[row] = static_cast<int>(i);
    }
}

void TPolygonRaster::ActivateEdges(int Y)
{
    for (int i = FFirstRow[static_cast<std::size_t>(Y)]; i >= 0; i = FNextInRow[static_cast<std::size_t>(i)]) {
        const TEdge& e = FEdges[static_cast<std::size_t>(i)];
        const TActive a{e.X0 + (static_cast<double>(Y) + 0.5 - e.Y0) * e.Step,
                        e.Step,
                        e.Y0,
                        e.Y1,
                        std::min(e.X0, e.X1),
                        std::max(e.X0, e.X1),
                        e.Dir,
                        std::abs(e.Step) <= 1.0};
        FActive.push_back(a);
        SinkIntoPlace(FActive, FActive.size() - 1, [](const TActive& active) { return active.X; });
    }
}

void TPolygonRaster::CollectRuns(int Y)
{
    // This row's runs: from where the outline of an edge that opens the inside
    // begins to where that of the edge closing it ends, and the outline alone
    // of edges that end on this row. Edges that go on move to the next row.
    FRuns.clear();
    int winding = 0;
    std::size_t inside = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FActive.size(); ++i) {
        TActive a = FActive[i];
        // a.X is where the edge crosses the middle of this row, which decides
        // the inside; its outline lights, at each whole step along its longer
        // axis, the pixel that holds that point of the line.
        const double top = a.X - 0.5 * a.Step;
        int lo, hi;
        if (a.Steep) {
            lo = hi = Floor(top + 1e-9);
        } else if (a.Step > 0) {
            lo = std::max(Ceil(top - 1e-9), a.XMin);
            hi = std::min(Ceil(top + a.Step - 1e-9) - 1, a.XMax);
        } else {
            lo = std::max(Floor(top + a.Step + 1e-9) + 1, a.XMin);
            hi = std::min(Floor(top + 1e-9), a.XMax);
        }
        if (Y == a.Y1) {
            FRuns.push_back({lo, hi});   // its last row: outline only
            continue;
        }
        if (a.Dir == 0) {
            FRuns.push_back({lo, hi});   // an outline without an inside
        } else {
            if (winding == 0) {
                inside = FRuns.size();
                FRuns.push_back({std::min(lo, Floor(a.X - 0.5) + 1), hi});
            } else if (!a.Steep) {
                FRuns.push_back({lo, hi});   // an edge inside the inside may still reach out
            }
            winding += a.Dir;
            if (winding == 0)
                FRuns[inside].Hi = std::max(hi, Floor(a.X - 0.5));
        }
        a.X += a.Step;
        FActive[kept++] = a;
    }
    FActive.resize(kept);
}

void TPolygonRaster::WriteRow(std::uint32_t* Row, std::uint32_t Pixel, const std::uint32_t* Background,
                              TPolygonMask* Record)
{
    // Runs come nearly in order; then the row is written once from left to
    // right, the background in the gaps if asked.
    InsertionSort(FRuns, [](const TRun& r) { return r.Lo; });
    const int w = FWidth;
    const std::size_t first = Record ? Record->FRows->Spans.size() : 0;
    int x = 0;   // first pixel not yet written
    for (std::size_t i = 0; i < FRuns.size();) {
        const int lo = std::max(FRuns[i].Lo, x);
        if (lo >= w)
            break;
        int hi = FRuns[i].Hi;
        // Overlapping and touching runs are written as one.
        for (++i; i < FRuns.size() && FRuns[i].Lo <= hi + 1; ++i)
            hi = std::max(hi, FRuns[i].Hi);
        hi = std::min(hi, w - 1);
        if (hi < lo)
            continue;
        x = PaintRun(Row, x, lo, hi, Pixel, Background);
        if (Record)
            Record->FRows->Spans.push_back({static_cast<std::uint16_t>(lo), static_cast<std::uint16_t>(hi)});
    }
    if (Background && x < w)
        FillRun(Row + x, w - x, *Background);
    if (Record)
        Record->FRows->Count.push_back(static_cast<std::uint16_t>(Record->FRows->Spans.size() - first));
}
