// A picture the compositor reads straight from our memory: shared-memory
// buffers that take turns (two, a third while the compositor holds both), the
// picture always in the one not held. Before the picture changes while the
// compositor holds its buffer, the next free one takes over, brought up to
// date with what it missed, or not at all where every pixel is written anew.
#pragma once

#include "ShmBuffer.h"
#include "platform/own/OwnSystem.h"

#include <memory>
#include <span>
#include <vector>

class TWlPixels final : public TOwnPixels {
public:
    TWlPixels(wl_shm* Shm, std::shared_ptr<bool> Connected, int Width, int Height);
    std::uint32_t* Bits() override;
    void Changing() override { TakeTurn(true); }
    void Rewriting() override { TakeTurn(false); }

    // The buffer that holds the picture now, for the compositor, which holds
    // it from then on; the other buffers miss the parts that changed. Null
    // where there is none.
    wl_buffer* Attach(std::span<const TRect> Changed);

private:
    TShmBuffer* Current() const { return FBuffers.empty() ? nullptr : FBuffers[FCurrent].get(); }
    void TakeTurn(bool Keep);

    wl_shm* FShm;
    std::shared_ptr<bool> FConnected;
    std::vector<std::unique_ptr<TShmBuffer>> FBuffers;
    std::size_t FCurrent = 0;
    std::vector<std::uint32_t> FFallback;   // where no buffer can be made
};
