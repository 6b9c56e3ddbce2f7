// A pointer for tests under a wlroots compositor (sway), through its virtual
// pointer protocol: a headless compositor has no pointer of its own. Its steps
// run in order on one pointer, which the seat keeps from the first to the last:
//   move DX DY COUNT       COUNT motions of DX, DY pixels
//   to X Y WIDTH HEIGHT    one motion to X, Y of the outputs' WIDTH x HEIGHT
//   click                  the left button pressed and released
//   mark FILE              FILE made, to tell the test how far it got
//   after FILE             waits until the test makes FILE
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

namespace {

// zwlr_virtual_pointer_unstable_v1, the requests used here in their protocol order.
const wl_interface* kNoTypes[8] = {};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointer = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointer};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManager = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};

enum : std::uint32_t { kMotion = 0, kMotionAbsolute = 1, kButton = 2, kFrame = 4, kDestroy = 8 };
constexpr std::uint32_t kLeftButton = 0x110;   // BTN_LEFT

struct Globals {
    wl_seat* Seat = nullptr;
    wl_proxy* Manager = nullptr;
};

void Global(void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t)
{
    auto* g = static_cast<Globals*>(Data);
    if (std::strcmp(Interface, "wl_seat") == 0 && !g->Seat)
        g->Seat = static_cast<wl_seat*>(wl_registry_bind(Registry, Name, &wl_seat_interface, 1));
    else if (std::strcmp(Interface, kManager.name) == 0)
        g->Manager = static_cast<wl_proxy*>(wl_registry_bind(Registry, Name, &kManager, 1));
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

std::uint32_t Now()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}   // namespace

namespace {

bool Usage(const char* Program)
{
    std::fprintf(stderr, "usage: %s [move DX DY COUNT | to X Y WIDTH HEIGHT | click | mark FILE | after FILE]...\n",
                 Program);
    return false;
}

// Runs the steps from Args; false on a step it does not know.
bool Run(wl_display* Display, wl_proxy* Pointer, int Argc, char** Argv)
{
    const auto number = [&](int i) { return std::atoi(Argv[i]); };
    const auto send = [&] {
        wl_proxy_marshal(Pointer, kFrame);
        wl_display_roundtrip(Display);
    };
    for (int i = 1; i < Argc;) {
        const std::string_view step = Argv[i];
        if (step == "move" && i + 3 < Argc) {
            for (int n = 0; n < number(i + 3); ++n) {
                wl_proxy_marshal(Pointer, kMotion, Now(), wl_fixed_from_int(number(i + 1)),
                                 wl_fixed_from_int(number(i + 2)));
                send();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            i += 4;
        } else if (step == "to" && i + 4 < Argc) {
            const auto at = [&](int k) { return static_cast<std::uint32_t>(number(k)); };
            wl_proxy_marshal(Pointer, kMotionAbsolute, Now(), at(i + 1), at(i + 2), at(i + 3), at(i + 4));
            send();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            i += 5;
        } else if (step == "click") {
            for (std::uint32_t state : {1u, 0u}) {
                wl_proxy_marshal(Pointer, kButton, Now(), kLeftButton, state);
                send();
            }
            i += 1;
        } else if (step == "mark" && i + 1 < Argc) {
            if (std::FILE* f = std::fopen(Argv[i + 1], "w"))
                std::fclose(f);
            i += 2;
        } else if (step == "after" && i + 1 < Argc) {
            while (!std::filesystem::exists(Argv[i + 1]))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            i += 2;
        } else {
            return Usage(Argv[0]);
        }
    }
    return true;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage(argv[0]) ? 0 : 2;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no Wayland compositor\n", argv[0]);
        return 1;
    }
    Globals globals;
    static const wl_registry_listener listener = {Global, GlobalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (!globals.Manager) {
        std::fprintf(stderr, "%s: the compositor has no virtual pointer\n", argv[0]);
        return 1;
    }
    auto* pointer = wl_proxy_marshal_constructor(globals.Manager, 0, &kPointer, globals.Seat, nullptr);
    wl_display_roundtrip(display);
    // The seat's new pointer reaches the clients before the first step.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool ok = Run(display, pointer, argc, argv);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    wl_proxy_marshal(pointer, kDestroy);
    wl_proxy_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return ok ? 0 : 2;
}
