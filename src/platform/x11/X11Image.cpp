// Pictures handed to the X server in shared memory (MIT-SHM), without a copy.
#include "X11Private.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <xcb/shm.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace X11 {

std::map<Window, bool>& KnownDepths()
{
    static std::map<Window, bool> depths;
    return depths;
}

namespace {

// The server's segment of each shared image, by its first pixel, and the
// question asked after its last put: its answer means the server is done reading.
struct TSegment {
    xcb_shm_seg_t Seg = 0;
    bool Pending = false;
    unsigned int Sequence = 0;
};

std::map<const std::uint32_t*, TSegment>& Segments()
{
    static std::map<const std::uint32_t*, TSegment> segments;
    return segments;
}

void ForgetPendingPut(xcb_connection_t* c, TSegment& segment)
{
    if (segment.Pending)
        xcb_discard_reply(c, segment.Sequence);
    segment.Pending = false;
}

// Pixels 0x00RRGGBB are what a 24-bit TrueColor visual of 32 bits per pixel
// reads in a little-endian image.
bool ServerTakesRgb32(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (screen->root_depth != 24)
        return false;
    bool bpp32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        bpp32 |= f.data->depth == 24 && f.data->bits_per_pixel == 32;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != 24)
            continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                return bpp32 && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000
                    && v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    }
    return false;
}

bool SharedMemoryUsable(xcb_connection_t* c)
{
    if (!c)
        return false;
    static const bool usable = [c] {
        if (!ServerTakesRgb32(c))
            return false;
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
        return shm && shm->present;
    }();
    return usable;
}

// One graphics context serves every window of the screen's depth; it goes with the connection.
xcb_gcontext_t g_gc = 0;

xcb_gcontext_t Gc(xcb_connection_t* c, Window W)
{
    if (g_gc == 0) {
        g_gc = xcb_generate_id(c);
        xcb_create_gc(c, g_gc, W, 0, nullptr);
    }
    return g_gc;
}

void ReleaseSegment(std::uint32_t* data)
{
    const auto it = Segments().find(data);
    if (it == Segments().end())
        return;
    // The server handles requests in order: a put still pending is done before the detach.
    if (xcb_connection_t* c = Connection()) {
        ForgetPendingPut(c, it->second);
        xcb_shm_detach(c, it->second.Seg);
        xcb_flush(c);
    }
    shmdt(data);
    Segments().erase(it);
}

}   // namespace

void ReleasePictures(xcb_connection_t* c)
{
    if (g_gc != 0)
        xcb_free_gc(c, std::exchange(g_gc, 0));
    // The segments stay ours until their pixels go; the server lets go of its
    // side with the connection.
    for (auto& [data, segment] : Segments())
        ForgetPendingPut(c, segment);
}

std::shared_ptr<std::uint32_t[]> CreateSharedPixels(int Width, int Height)
{
    xcb_connection_t* c = Connection();
    if (!c || Width <= 0 || Height <= 0 || !SharedMemoryUsable(c))
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    // Every page mapped in one call: taking a fault for each page as it is
    // first written costs several times more. Older kernels refuse; no matter.
    madvise(address, bytes, MADV_POPULATE_WRITE);
    const xcb_shm_seg_t seg = xcb_generate_id(c);
    const auto error = Take(xcb_request_check(c, xcb_shm_attach_checked(c, seg, static_cast<std::uint32_t>(id), 0)));
    // Marked for removal at once: the segment goes when both sides let go,
    // also when this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(address);
        return nullptr;
    }
    auto* data = static_cast<std::uint32_t*>(address);
    Segments()[data] = TSegment{seg};
    return std::shared_ptr<std::uint32_t[]>(data, &ReleaseSegment);
}

bool PutSharedPixels(Window W, const std::uint32_t* Pixels, int Width, int Height, std::span<const TRect> Sources,
                     TPoint Offset)
{
    xcb_connection_t* c = Connection();
    const auto it = Segments().find(Pixels);
    if (!c || it == Segments().end())
        return false;
    // Only into windows of the picture's depth.
    auto known = KnownDepths().find(W);
    if (known == KnownDepths().end()) {
        const auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, W), nullptr));
        known = KnownDepths().emplace(W, geometry && geometry->depth == 24).first;
    }
    if (!known->second)
        return false;
    const xcb_gcontext_t gc = Gc(c, W);
    bool put = false;
    for (const TRect& part : Sources) {
        const TRect source = Intersection(part, {0, 0, Width, Height});
        if (IsEmpty(source))
            continue;
        xcb_shm_put_image(c, W, gc, static_cast<std::uint16_t>(Width), static_cast<std::uint16_t>(Height),
                          static_cast<std::uint16_t>(source.Left), static_cast<std::uint16_t>(source.Top),
                          static_cast<std::uint16_t>(source.Width()), static_cast<std::uint16_t>(source.Height()),
                          static_cast<std::int16_t>(source.Left + Offset.x),
                          static_cast<std::int16_t>(source.Top + Offset.y), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          it->second.Seg, 0);
        put = true;
    }
    if (!put)
        return true;
    // Answered once the server has read the pixels of every part, as it takes
    // requests in order. The answer is awaited only before the pixels change
    // again, by when it has long arrived, so no frame waits on the server.
    ForgetPendingPut(c, it->second);
    it->second.Sequence = xcb_get_input_focus(c).sequence;
    it->second.Pending = true;
    xcb_flush(c);
    return true;
}

bool SharedPixelsUsable()
{
    return SharedMemoryUsable(Connection());
}

void FillRect(Window W, const TRect& Rect, std::uint32_t Color)
{
    xcb_connection_t* c = Connection();
    if (!c || Rect.Width() <= 0 || Rect.Height() <= 0)
        return;
    const xcb_gcontext_t gc = Gc(c, W);
    const std::uint32_t foreground = Color & 0xFFFFFF;
    xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &foreground);
    const xcb_rectangle_t r{static_cast<std::int16_t>(Rect.Left), static_cast<std::int16_t>(Rect.Top),
                            static_cast<std::uint16_t>(Rect.Width()), static_cast<std::uint16_t>(Rect.Height())};
    xcb_poly_fill_rectangle(c, W, gc, 1, &r);
    xcb_flush(c);
}

void PutPixels(Window W, const std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, int Width, int Height,
               const TRect& Source, TPoint Target)
{
    xcb_connection_t* c = Connection();
    const TRect source = Intersection(Source, {0, 0, Width, Height});
    if (!c || IsEmpty(source))
        return;
    const xcb_gcontext_t gc = Gc(c, W);
    // In bands of rows that fit a request.
    const auto bytesPerRow = static_cast<std::uint32_t>(source.Width()) * 4;
    const int rows = std::max(1, static_cast<int>((xcb_get_maximum_request_length(c) * 4 - 64) / bytesPerRow));
    std::vector<std::uint8_t> band;
    for (int y = source.Top; y < source.Bottom; y += rows) {
        const int n = std::min(rows, source.Bottom - y);
        band.resize(static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            std::memcpy(band.data() + static_cast<std::size_t>(i) * bytesPerRow,
                        Pixels + (y + i) * PixelsPerLine + source.Left, bytesPerRow);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, W, gc, static_cast<std::uint16_t>(source.Width()),
                      static_cast<std::uint16_t>(n), static_cast<std::int16_t>(Target.x),
                      static_cast<std::int16_t>(Target.y + y - source.Top), 0, 24,
                      static_cast<std::uint32_t>(band.size()), band.data());
    }
    xcb_flush(c);
}

void PutParts(Window W, const std::uint32_t* Pixels, std::ptrdiff_t PixelsPerLine, int Width, int Height,
              std::span<const TRect> Parts, TPoint Offset)
{
    if (PutSharedPixels(W, Pixels, Width, Height, Parts, Offset))
        return;
    for (const TRect& part : Parts)
        PutPixels(W, Pixels, PixelsPerLine, Width, Height, part, TPoint{part.Left + Offset.x, part.Top + Offset.y});
}

void WaitForSharedPixels(const std::uint32_t* Pixels)
{
    const auto it = Segments().find(Pixels);
    if (it == Segments().end() || !it->second.Pending)
        return;
    it->second.Pending = false;
    if (xcb_connection_t* c = Connection())
        Take(xcb_get_input_focus_reply(c, xcb_get_input_focus_cookie_t{it->second.Sequence}, nullptr));
}

}   // namespace X11
