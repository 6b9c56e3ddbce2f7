// Shared-memory buffers for the compositor.
#include "ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <limits>

namespace {

// A frame in stored colours changes some 180 tiles' runs; a buffer misses one or two frames.
constexpr std::size_t kMostParts = 1024;

}   // namespace

// Keeps frame buffers in memory shared with the compositor, each with a list of the rectangles it
// lacks. Create maps the memory and marks the whole picture as missed, AddPart adds changed
// rectangles, and CatchUp copies the listed ones from an up-to-date picture and empties the list.
// A full list collapses into one rectangle around all its parts, which may copy too much but
// leaves nothing out.
void AddPart(std::vector<TRect>& Parts, const TRect& Part)
{
    if (IsEmpty(Part))
        return;
    if (Parts.size() < kMostParts) {
        Parts.push_back(Part);
        return;
    }
    TRect all = Part;
    for (const TRect& r : Parts)
        all = Union(all, r);
    Parts.assign(1, all);
}

std::unique_ptr<TShmBuffer> TShmBuffer::Create(wl_shm* Shm, int Width, int Height)
{
    const std::size_t bytes = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4;
    // The pool's size travels as a signed 32-bit number, hence the upper limit; 1920 x 1080 needs
    // 8294400 bytes.
    if (!Shm || Width <= 0 || Height <= 0 || bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return nullptr;
    const int fd = ::memfd_create("kestrune-frame", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* pixels = MAP_FAILED;
    // A new memory file is empty, so it must get its length before its pages can be used.
    if (::ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<TShmBuffer> buffer(new TShmBuffer);
    buffer->Pixels = static_cast<std::uint32_t*>(pixels);
    buffer->Size = bytes;
    buffer->Width = Width;
    buffer->Height = Height;
    wl_shm_pool* pool = wl_shm_create_pool(Shm, fd, static_cast<std::int32_t>(bytes));
    buffer->Buffer = wl_shm_pool_create_buffer(pool, 0, Width, Height, Width * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory; the compositor has its own mapping.
    wl_shm_pool_destroy(pool);
    ::close(fd);
    static const wl_buffer_listener listener = {
        .release = [](void* Data, wl_buffer*) { static_cast<TShmBuffer*>(Data)->Busy = false; },
    };
    // The listener keeps the raw address, so the object has to stay where it is on the heap while
    // release events can arrive.
    wl_buffer_add_listener(buffer->Buffer, &listener, buffer.get());
    // Everything, the first time it is used.
    buffer->Missed.push_back({0, 0, Width, Height});
    return buffer;
}

TShmBuffer::~TShmBuffer()
{
    // Without a Connected flag the connection counts as alive.
    if (Buffer && (!Connected || *Connected))
        wl_buffer_destroy(Buffer);
    if (Pixels)
        ::munmap(Pixels, Size);
}

void TShmBuffer::CatchUp(const std::uint32_t* Source, std::ptrdiff_t PixelsPerLine)
{
    // Nothing is clipped here: the listed parts must already lie within the picture.
    for (const TRect& r : Missed) {
        const std::size_t bytes = static_cast<std::size_t>(r.Width()) * 4;
        for (int y = r.Top; y < r.Bottom; ++y)
            std::memcpy(Pixels + static_cast<std::ptrdiff_t>(y) * Width + r.Left, Source + y * PixelsPerLine + r.Left,
                        bytes);
    }
    Missed.clear();
}
