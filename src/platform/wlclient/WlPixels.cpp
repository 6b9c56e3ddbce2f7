// Pixels in buffers that the compositor reads.
#include "WlPixels.h"

namespace {

// Lets a picture be drawn in one shared buffer while the compositor reads another. TakeTurn runs
// before drawing and moves to a free buffer if the current one is held; Attach runs afterwards,
// notes the changes as missed by the others and marks the current one as held. This limit bounds
// the memory per picture.
constexpr std::size_t kMostBuffers = 3;

}   // namespace

TWlPixels::TWlPixels(wl_shm* Shm, std::shared_ptr<bool> Connected, int Width, int Height)
    : TOwnPixels(Width, Height), FShm(Shm), FConnected(std::move(Connected))
{
    if (std::unique_ptr<TShmBuffer> first = TShmBuffer::Create(FShm, Width, Height)) {
        first->Connected = FConnected;
        // This buffer is the picture itself, so there is no other to catch up with.
        first->Missed.clear();
        FBuffers.push_back(std::move(first));
    } else {
        FFallback.resize(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
    }
}

std::uint32_t* TWlPixels::Bits()
{
    TShmBuffer* current = Current();
    return current ? current->Pixels : FFallback.data();
}

void TWlPixels::TakeTurn(bool Keep)
{
    TShmBuffer* current = Current();
    // A buffer that is not held can be drawn in directly, and the fallback memory has no turns to
    // take.
    if (!current || !current->Busy)
        return;
    std::size_t next = FBuffers.size();
    for (std::size_t i = 0; i < FBuffers.size(); ++i)
        if (!FBuffers[i]->Busy) {
            next = i;
            break;
        }
    if (next == FBuffers.size()) {
        // Every buffer held: the picture goes on in the one shown last.
        if (FBuffers.size() >= kMostBuffers)
            return;
        std::unique_ptr<TShmBuffer> made = TShmBuffer::Create(FShm, Width(), Height());
        if (!made)
            return;
        made->Connected = FConnected;
        FBuffers.push_back(std::move(made));
    }
    TShmBuffer& taking = *FBuffers[next];
    if (Keep)
        taking.CatchUp(current->Pixels, PixelsPerLine());
    else
        taking.Missed.clear();
    // Switched last, since CatchUp still reads from the old current buffer.
    FCurrent = next;
}

wl_buffer* TWlPixels::Attach(std::span<const TRect> Changed)
{
    TShmBuffer* current = Current();
    if (!current)
        return nullptr;
    // Changes reaching past the edge are cut to the picture, as CatchUp copies without checking.
    const TRect whole{0, 0, Width(), Height()};
    for (const auto& buffer : FBuffers)
        if (buffer.get() != current)
            for (const TRect& part : Changed)
                AddPart(buffer->Missed, Intersection(part, whole));
    current->Busy = true;
    return current->Buffer;
}
