// Our own filler for runs of small solid polygons, drawn many thousand times a
// second: one pass over the rows for the whole run, with no drawing objects,
// no colour conversions and no memory allocated once its buffers have grown.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TDamage;
struct TPoint;
struct TRect;

// Pictures of at least this many bytes, painted whole, are made a band of
// rows at a time in a buffer and copied out: half the largest cache's size,
// as the system tells it, unless set here (by tests; 0 goes back to that).
void SetStagedFrom(std::size_t Bytes);

// The pixels one filled run of polygons covered, row by row, so that the same
// shape can be painted again, in any colour, without its polygons. Kept as
// 16-bit columns: X11 surfaces are never wider than 32,767 pixels. Copies
// share the rows, which a new recording never changes: a copy goes on telling
// what was painted from it.
class TPolygonMask {
public:
    // Empty until a whole run has been recorded into it.
    bool Valid() const { return FValid; }
    int Width() const { return FRows ? FRows->Width : 0; }
    int Height() const { return FRows ? FRows->Height : 0; }
    std::size_t Bytes() const;
    void Clear();
    // Paints the shape as TPolygonRaster::Fill painted it.
    void Fill(std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine, std::uint32_t Pixel,
              const std::uint32_t* Background = nullptr) const;
    // Paints the shape over pixels that hold Shown, a shape of the same size,
    // both in Pixel on Background, except inside Stray: writes only the pixels
    // that differ, and all of Stray, and adds what it wrote to Damage.
    void Repaint(const TPolygonMask& Shown, const TRect& Stray, std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine,
                 std::uint32_t Pixel, std::uint32_t Background, TDamage& Damage) const;

private:
    friend class TPolygonRaster;
    struct TSpan {
        std::uint16_t Lo, Hi;   // inclusive
    };
    struct TRows {
        int Width = 0;
        int Height = 0;
        std::vector<std::uint16_t> Count;   // spans in each row: half a row's width at most
        std::vector<TSpan> Spans;
    };
    bool FValid = false;
    std::shared_ptr<TRows> FRows;
};

// Collects polygons of one colour and fills their union, each outlined with a
// one-pixel line, as the non-zero winding of consistently oriented edges. An
// edge two neighbouring polygons share is dropped: it lies inside both.
class TPolygonRaster {
public:
    // Starts a run on a surface of the given size; drawing is clipped to it.
    void Reset(int Width, int Height);
    void Add(std::span<const TPoint> Points);
    bool Empty() const { return FEdges.empty() && FFlats.empty(); }
    // Fills the collected polygons into 32-bit pixels and starts a new run.
    // With a background, every other pixel of the surface gets it in the same
    // pass, so a cleared frame writes each pixel once.
    // Given a mask, it also records there what it painted.
    void Fill(std::uint32_t* Bits, std::ptrdiff_t PixelsPerLine, std::uint32_t Pixel,
              const std::uint32_t* Background = nullptr, TPolygonMask* Record = nullptr);

private:
    struct TEdge {
        int X0, Y0, X1, Y1;   // Y0 < Y1
        int Dir;   // +1 where the outline runs downward, 0 without an inside
        bool Dead;
        double Step;   // dx per row
    };
    struct TFlat {
        int X0, X1, Y;
    };
    struct TRun {
        int Lo, Hi;
    };
    struct TActive {
        double X;   // where the edge crosses the current row
        double Step;
        int Y0, Y1;
        int XMin, XMax;
        int Dir;
        bool Steep;   // one pixel per row
    };

    // The steps of Fill: set up the record, put each edge in the bucket of its
    // first row, take in the edges that start on a row, find the row's runs,
    // write the row.
    TPolygonMask* StartRecord(TPolygonMask* Record) const;
    void BucketEdges();
    void ActivateEdges(int Y);
    void CollectRuns(int Y);
    void WriteRow(std::uint32_t* Row, std::uint32_t Pixel, const std::uint32_t* Background, TPolygonMask* Record);

    int FWidth = 0;
    int FHeight = 0;
    std::vector<TEdge> FEdges;
    std::vector<TFlat> FFlats;
    // The previous polygon's edges, to find the one shared with the next.
    std::size_t FLastFirst = 0;
    std::size_t FLastCount = 0;
    // Reused from run to run.
    std::vector<int> FFirstRow;
    std::vector<int> FNextInRow;
    std::vector<TActive> FActive;
    std::vector<TRun> FRuns;
};
