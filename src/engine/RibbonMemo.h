// The ribbon's shapes, remembered. The start angle comes back every Period
// frames and with it the ribbon's shape: each is recorded by the canvas the
// first time it is wound and painted from the record after that, until the
// size or the direction changes.
#pragma once

#include "platform/Graphics.h"

#include <array>
#include <cstddef>

class TRibbonMemo {
public:
    static constexpr int Period = 60;

    // Paints the shape of this turn's Slot from its record, or calls Wind to
    // draw it and records what it drew.
    template <class TWind>
    void Draw(TCanvas& Canvas, int Slot, float A0, float Step, TWind&& Wind)
    {
        TEntry& entry = FEntries[static_cast<std::size_t>(Slot)];
        if (entry.A0 == A0 && entry.Step == Step && Canvas.FillMask(entry.Mask))
            return;
        entry.A0 = A0;
        entry.Step = Step;
        Canvas.BeginMask(entry.Mask);
        Wind();
        Canvas.EndMask();
    }

    // The memory the records hold.
    std::size_t Bytes() const
    {
        std::size_t bytes = 0;
        for (const TEntry& entry : FEntries)
            bytes += entry.Mask.Bytes();
        return bytes;
    }

private:
    struct TEntry {
        float A0 = 0;
        float Step = 0;
        TPolygonMask Mask;
    };
    std::array<TEntry, Period> FEntries;
};
