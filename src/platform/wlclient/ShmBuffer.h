// A picture's buffer in shared memory that the compositor reads, and what of
// the picture it has not had yet.
#pragma once

#include "platform/Types.h"

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

struct TShmBuffer {
    // A buffer of Width x Height pixels (XRGB8888), all of it missed; null where
    // none can be made. Released tells when the compositor lets go of it.
    static std::unique_ptr<TShmBuffer> Create(wl_shm* Shm, int Width, int Height);
    ~TShmBuffer();
    TShmBuffer(const TShmBuffer&) = delete;
    TShmBuffer& operator=(const TShmBuffer&) = delete;

    // Copies those parts of a picture of the same size that it missed.
    void CatchUp(const std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine);

    wl_buffer* Buffer = nullptr;
    std::uint32_t* Pixels = nullptr;
    std::size_t Size = 0;
    int Width = 0;
    int Height = 0;
    bool Busy = false;   // held by the compositor
    std::uint64_t Used = 0;   // the frame it was last attached in
    std::vector<TRect> Missed;
    // Set false once the connection is gone: the buffer is then the compositor's no more.
    std::shared_ptr<bool> Connected;

private:
    TShmBuffer() = default;
};

// Adds a part to a list of them; beyond so many, one rectangle around them all.
void AddPart(std::vector<TRect>& Parts, const TRect& Part);
