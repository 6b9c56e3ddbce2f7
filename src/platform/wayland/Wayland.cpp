// Pictures on a Wayland compositor without Qt's backing store.
//
// Qt's backing store would send the whole window at every frame, from a copy
// of the picture it keeps itself; here each frame writes only its changed
// parts into a buffer the compositor has let go of, attaches it to the
// window's own surface and tells the compositor just those parts. Qt paints
// nothing into such a window: it only calls its paint handler, which shows
// the whole picture (or the window's colour) this way too.
#include "Wayland.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QRegion>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Wayland {

namespace {

void* Resource(const char* Name, QWindow* Window = nullptr)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    return Window ? native->nativeResourceForWindow(Name, Window) : native->nativeResourceForIntegration(Name);
}

// Qt's connection, and the shared memory, which Qt does not hand out: bound
// once on a queue of our own, then moved to the default queue, whose events
// Qt dispatches on the main thread.
struct TGlobals {
    wl_display* Display = nullptr;
    wl_shm* Shm = nullptr;
    // The compositor offers to draw windows' frames (xdg-decoration).
    bool ServerDecorations = false;
    bool Usable() const { return Display && Shm; }
};

const TGlobals& Globals()
{
    static const TGlobals globals = [] {
        TGlobals g;
        g.Display = static_cast<wl_display*>(Resource("wl_display"));
        if (!g.Display)
            return g;
        wl_event_queue* queue = wl_display_create_queue(g.Display);
        auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(g.Display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue);
        wl_registry* registry = wl_display_get_registry(display);
        static const wl_registry_listener listener = {
            .global =
                [](void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t) {
                    auto& found = *static_cast<TGlobals*>(Data);
                    if (std::strcmp(Interface, wl_shm_interface.name) == 0 && !found.Shm)
                        found.Shm = static_cast<wl_shm*>(wl_registry_bind(Registry, Name, &wl_shm_interface, 1));
                    if (std::strcmp(Interface, "zxdg_decoration_manager_v1") == 0)
                        found.ServerDecorations = true;
                },
            .global_remove = [](void*, wl_registry*, std::uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, &g);
        // The globals, then the events of what was bound (wl_shm's formats,
        // which every compositor has XRGB8888 among).
        wl_display_roundtrip_queue(g.Display, queue);
        wl_display_roundtrip_queue(g.Display, queue);
        if (g.Shm)
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(g.Shm), nullptr);
        wl_registry_destroy(registry);
        wl_proxy_wrapper_destroy(display);
        wl_event_queue_destroy(queue);
        // Reading for our queue read Qt's events too, where Qt's reader thread
        // will not see them: they are dispatched here, as Qt would.
        wl_display_dispatch_pending(g.Display);
        return g;
    }();
    return globals;
}

// One buffer in shared memory, and what of the picture it has not had yet.
struct TBuffer {
    wl_buffer* Buffer = nullptr;
    std::uint32_t* Pixels = nullptr;
    std::size_t Size = 0;
    std::ptrdiff_t PixelsPerLine = 0;
    bool Busy = false;
    // The frame it was last attached in.
    std::uint64_t Used = 0;
    QRegion Missed;

    ~TBuffer()
    {
        if (Buffer)
            wl_buffer_destroy(Buffer);
        if (Pixels)
            munmap(Pixels, Size);
    }
};

std::unique_ptr<TBuffer> CreateBuffer(wl_shm* Shm, const QSize& Size)
{
    const std::size_t bytes = static_cast<std::size_t>(Size.width()) * static_cast<std::size_t>(Size.height()) * 4;
    if (bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return nullptr;
    const int fd = memfd_create("kestrune-frame", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto buffer = std::make_unique<TBuffer>();
    void* pixels = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    buffer->Pixels = static_cast<std::uint32_t*>(pixels);
    buffer->Size = bytes;
    buffer->PixelsPerLine = Size.width();
    wl_shm_pool* pool = wl_shm_create_pool(Shm, fd, static_cast<std::int32_t>(bytes));
    buffer->Buffer =
        wl_shm_pool_create_buffer(pool, 0, Size.width(), Size.height(), Size.width() * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory; the compositor has its own mapping.
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener listener = {
        .release = [](void* Data, wl_buffer*) { static_cast<TBuffer*>(Data)->Busy = false; },
    };
    wl_buffer_add_listener(buffer->Buffer, &listener, buffer.get());
    // Everything, the first time it is used.
    buffer->Missed = QRect(QPoint(0, 0), Size);
    return buffer;
}

// A frame the compositor has not asked for within this time is not shown.
constexpr std::chrono::milliseconds kFrameUnasked{250};
// Two buffers take turns; a third where the compositor holds both a while.
constexpr std::size_t kMostBuffers = 3;

// What we present on one of Qt's window surfaces.
class TSurface : public QObject {
public:
    explicit TSurface(QWindow& Window) : FWindow(Window) { Window.installEventFilter(this); }
    ~TSurface() override
    {
        // After the application, the connection is gone with it.
        if (QCoreApplication::instance())
            Drop();
        else
            for (const auto& buffer : FBuffers)
                buffer->Buffer = nullptr;
    }

    bool Present(const QImage& Image, std::span<const QRect> Sources);
    bool Fill(const QSize& Size, QRgb Color);
    bool FramesTaken() const { return FTaken; }
    std::function<void()> OnFramesTaken;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        // Qt makes the window's surface afresh each time it is shown.
        if (Event->type() == QEvent::Hide
            || (Event->type() == QEvent::PlatformSurface
                && static_cast<QPlatformSurfaceEvent*>(Event)->surfaceEventType()
                    == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed))
            Drop();
        return false;
    }

private:
    // Whether a buffer of Size may be shown now, on the window's present surface.
    bool Begin(const QSize& Size);
    void Commit(TBuffer& Buffer);
    void Drop();
    TBuffer* FreeBuffer();
    void AskForFrame();
    void SetTaken(bool Taken);

    QWindow& FWindow;
    // Qt's: made and destroyed by Qt.
    wl_surface* FSurface = nullptr;
    QSize FSize;
    std::vector<std::unique_ptr<TBuffer>> FBuffers;
    std::uint64_t FFrames = 0;
    // Changed since the last commit, in frames that found no free buffer.
    QRegion FUnsent;
    wl_callback* FFrame = nullptr;
    std::chrono::steady_clock::time_point FFrameAsked;
    bool FTaken = true;
    // The colour the surface shows all over, if Fill gave it last.
    std::optional<QRgb> FFilled;
};

void TSurface::Drop()
{
    FBuffers.clear();
    if (FFrame)
        wl_callback_destroy(std::exchange(FFrame, nullptr));
    FSurface = nullptr;
    FSize = QSize();
    FUnsent = QRegion();
    FFilled.reset();
    // Seen or not is the new surface's to tell.
    SetTaken(true);
}

TBuffer* TSurface::FreeBuffer()
{
    // A third buffer, made while the compositor was slow, goes once unused a while.
    if (FBuffers.size() > 2)
        std::erase_if(FBuffers, [this](const auto& buffer) { return !buffer->Busy && FFrames - buffer->Used > 50; });
    for (const auto& buffer : FBuffers)
        if (!buffer->Busy)
            return buffer.get();
    if (FBuffers.size() >= kMostBuffers)
        return nullptr;
    std::unique_ptr<TBuffer> buffer = CreateBuffer(Globals().Shm, FSize);
    if (!buffer)
        return nullptr;
    return FBuffers.emplace_back(std::move(buffer)).get();
}

void TSurface::SetTaken(bool Taken)
{
    if (std::exchange(FTaken, Taken) == Taken || !OnFramesTaken)
        return;
    // Not from inside Qt's dispatch of the compositor's events.
    QMetaObject::invokeMethod(
        this, [this] { OnFramesTaken(); }, Qt::QueuedConnection);
}

void TSurface::AskForFrame()
{
    const auto now = std::chrono::steady_clock::now();
    if (FFrame) {
        // Still not asked for: the compositor shows none of it.
        if (now - FFrameAsked > kFrameUnasked)
            SetTaken(false);
        return;
    }
    // Not at every frame: each answer wakes Qt's readers of the connection.
    if (now - FFrameAsked < kFrameUnasked / 2)
        return;
    static const wl_callback_listener listener = {
        .done =
            [](void* Data, wl_callback* Callback, std::uint32_t) {
                auto& surface = *static_cast<TSurface*>(Data);
                wl_callback_destroy(Callback);
                surface.FFrame = nullptr;
                surface.SetTaken(true);
            },
    };
    FFrame = wl_surface_frame(FSurface);
    wl_callback_add_listener(FFrame, &listener, this);
    FFrameAsked = now;
}

bool TSurface::Begin(const QSize& Size)
{
    // Not before the compositor has configured the window and Qt has shown it:
    // a buffer before that is an error of the protocol.
    if (!FWindow.isExposed() || Size.isEmpty())
        return false;
    auto* surface = static_cast<wl_surface*>(Resource("surface", &FWindow));
    if (!surface || !Globals().Usable())
        return false;
    if (surface != FSurface) {
        Drop();
        FSurface = surface;
    }
    if (Size != FSize) {
        FBuffers.clear();
        FSize = Size;
        FUnsent = QRect(QPoint(0, 0), Size);
    }
    return true;
}

void TSurface::Commit(TBuffer& Buffer)
{
    FFilled.reset();
    wl_surface_attach(FSurface, Buffer.Buffer, 0, 0);
    const bool byBuffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(FSurface)) >= 4;
    for (const QRect& r : FUnsent) {
        if (byBuffer)
            wl_surface_damage_buffer(FSurface, r.x(), r.y(), r.width(), r.height());
        else
            wl_surface_damage(FSurface, r.x(), r.y(), r.width(), r.height());
    }
    FUnsent = QRegion();
    Buffer.Busy = true;
    Buffer.Used = ++FFrames;
    AskForFrame();
    wl_surface_commit(FSurface);
}

bool TSurface::Present(const QImage& Image, std::span<const QRect> Sources)
{
    if (Image.format() != QImage::Format_RGB32 || !Begin(Image.size()))
        return false;
    QRegion changed;
    for (const QRect& source : Sources)
        changed += source.intersected(Image.rect());
    for (const auto& buffer : FBuffers)
        buffer->Missed += changed;
    FUnsent += changed;
    TBuffer* buffer = FreeBuffer();
    // Every buffer still held: the next frame sends this one's changes too.
    if (!buffer)
        return true;
    const auto* source = reinterpret_cast<const std::uint32_t*>(Image.constBits());
    const std::ptrdiff_t sourceLine = Image.bytesPerLine() / 4;
    for (const QRect& r : buffer->Missed) {
        const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(buffer->Pixels + y * buffer->PixelsPerLine + r.left(), source + y * sourceLine + r.left(),
                        bytes);
    }
    buffer->Missed = QRegion();
    Commit(*buffer);
    return true;
}

bool TSurface::Fill(const QSize& Size, QRgb Color)
{
    if (!Begin(Size))
        return false;
    // The compositor keeps what it was last given.
    if (FFilled == Color && FUnsent.isEmpty())
        return true;
    TBuffer* buffer = FreeBuffer();
    if (!buffer)
        return false;
    std::fill_n(buffer->Pixels, buffer->Size / 4, Color);
    // No buffer holds the picture now: the next one shown is copied whole.
    const QRect whole(QPoint(0, 0), Size);
    for (const auto& each : FBuffers)
        each->Missed = whole;
    FUnsent = whole;
    Commit(*buffer);
    FFilled = Color;
    return true;
}

std::map<const QWindow*, std::unique_ptr<TSurface>>& Surfaces()
{
    static std::map<const QWindow*, std::unique_ptr<TSurface>> surfaces;
    return surfaces;
}

TSurface& SurfaceOf(QWindow& Window)
{
    std::unique_ptr<TSurface>& surface = Surfaces()[&Window];
    if (!surface) {
        surface = std::make_unique<TSurface>(Window);
        QObject::connect(&Window, &QObject::destroyed, [&Window] { Surfaces().erase(&Window); });
    }
    return *surface;
}

}   // namespace

bool SharedBuffersUsable()
{
    return Globals().Usable();
}

void BeforeShowing(bool Framed)
{
    // A framed first window (the settings dialog) leaves Qt to decide: a
    // compositor that offers to draw frames may still leave them to the
    // program. Not against the user's own choice either.
    static bool decided = false;
    if (std::exchange(decided, true) || Framed || !Globals().ServerDecorations
        || qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        return;
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}

bool Present(QWindow& Window, const QImage& Image, std::span<const QRect> Sources)
{
    return SurfaceOf(Window).Present(Image, Sources);
}

bool Fill(QWindow& Window, const QSize& Size, QRgb Color)
{
    return SurfaceOf(Window).Fill(Size, Color);
}

bool FramesTaken(const QWindow& Window)
{
    const auto it = Surfaces().find(&Window);
    return it == Surfaces().end() || it->second->FramesTaken();
}

void WatchFrames(QWindow& Window, std::function<void()> Handler)
{
    SurfaceOf(Window).OnFramesTaken = std::move(Handler);
}

void BeforeDisconnecting()
{
    auto* display = static_cast<wl_display*>(Resource("wl_display"));
    if (!display)
        return;
    // A round trip on a queue of our own: its reply is read only once every
    // thread that prepared a read, Qt's reader among them, has read too. For
    // two seconds at most, should the compositor no longer answer.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    bool answered = false;
    wl_callback* sync = wl_display_sync(wrapper);
    static const wl_callback_listener listener = {
        .done = [](void* Data, wl_callback*, std::uint32_t) { *static_cast<bool*>(Data) = true; },
    };
    wl_callback_add_listener(sync, &listener, &answered);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!answered) {
        // Prepared only with the queue empty: what it holds is dispatched first.
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0)
                break;
            continue;
        }
        wl_display_flush(display);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{.fd = wl_display_get_fd(display), .events = POLLIN, .revents = 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_queue_pending(display, queue) < 0)
            break;
    }
    wl_callback_destroy(sync);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
}

}   // namespace Wayland
