// A host of the preview, as the system's screen-saver settings are: a
// borderless window of its own, with "Kestrune.scr /p <its handle>" started
// inside it, checked, and then ended the way the host ends it. Or, as the
// settings' window is for the settings dialog, the active window when the
// dialog opens: disabled while the dialog is open, active again after it.
//
//   PreviewHost.exe <path of Kestrune.scr> syscommand|destroy|owner
// Exit code 0 when all held; otherwise 1, with the reason on standard error.
//   PreviewHost.exe - flag
// Exit code 0 when the system's flag says that a screen saver runs, else 3.
//   PreviewHost.exe <file> hold
// Keeps the file open without sharing it, as another program that locked it
// would, until its standard input ends; exit code 0, or 1 when it cannot.
//   PreviewHost.exe <path of Kestrune.scr> seen|hidden|host-minimized|dialog|minimized SECONDS
// For measuring: the preview in the host, the host shown, hidden or
// minimised, or the settings dialog, shown or minimised; says "ready" once it
// is so, keeps it so for SECONDS (0: until its standard input ends), then
// ends the saver.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Fail(const char* reason)
{
    std::fprintf(stderr, "FAIL: %s\n", reason);
    return 1;
}

// Runs the message loop until the condition holds or the time is up.
template <class Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
    return true;
}

bool Start(std::string command, PROCESS_INFORMATION& pi)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    return CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0;
}

// The settings dialog started while the host is the active window.
int OwnerTest(HWND host, const char* saver)
{
    SetForegroundWindow(host);
    if (!PumpUntil([&] { return GetForegroundWindow() == host; }, 30000))
        return Fail("the host did not become the active window");
    std::string command = std::string("\"") + saver + "\"";
    PROCESS_INFORMATION pi{};
    if (!Start(command, pi))
        return Fail("the saver did not start");
    HWND dialog = nullptr;
    if (!PumpUntil([&] { return (dialog = FindWindowW(nullptr, L"About Kestrune XE")) != nullptr; }, 60000))
        return Fail("no settings dialog");
    // A disabled window takes no mouse or keyboard input.
    if (!PumpUntil([&] { return !IsWindowEnabled(host); }, 30000))
        return Fail("the active window stays enabled while the dialog is open");
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    if (!PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 30000))
        return Fail("Escape did not close the dialog");
    if (!IsWindowEnabled(host))
        return Fail("the window is still disabled after the dialog");
    if (!PumpUntil([&] { return GetForegroundWindow() == host; }, 30000))
        return Fail("the window is not active again after the dialog");
    std::puts("owner OK");
    return 0;
}

// A borderless window of the host's own, shown.
HWND MakeHost()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = L"KestrunePreviewHost";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"Preview host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 30, 300,
                           200, nullptr, nullptr, wc.hInstance, nullptr);
}

// Holds the saver in one state for the time given, for a measurement.
int Hold(HWND host, const char* saver, const char* state, int seconds)
{
    const bool dialogMode = std::strcmp(state, "dialog") == 0 || std::strcmp(state, "minimized") == 0;
    std::string command = std::string("\"") + saver + "\"";
    if (!dialogMode)
        command += " /p " + std::to_string(static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(host)));
    PROCESS_INFORMATION pi{};
    if (!Start(command, pi))
        return Fail("the saver did not start");
    HWND window = nullptr;
    const bool found = dialogMode
        ? PumpUntil([&] { return (window = FindWindowW(nullptr, L"About Kestrune XE")) != nullptr; }, 60000)
        : PumpUntil([&] { return (window = GetWindow(host, GW_CHILD)) != nullptr && IsWindowVisible(window); }, 60000);
    if (!found)
        return Fail("the saver's window did not appear");
    if (std::strcmp(state, "hidden") == 0)
        ShowWindow(host, SW_HIDE);
    else if (std::strcmp(state, "host-minimized") == 0)
        ShowWindow(host, SW_MINIMIZE);
    else if (std::strcmp(state, "minimized") == 0)
        ShowWindow(window, SW_MINIMIZE);
    std::puts("ready");
    std::fflush(stdout);
    // The end of standard input, told by a thread of its own that reads it.
    const HANDLE input = seconds == 0 ? CreateThread(
                             nullptr, 0,
                             [](void*) -> DWORD {
                                 while (std::getchar() != EOF) {}
                                 return 0;
                             },
                             nullptr, 0, nullptr)
                                      : nullptr;
    // Asleep until a message comes, so that the host adds nothing to Wine's server.
    const ULONGLONG end = seconds == 0 ? ~0ULL : GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(end - now, INFINITE - 1));
        if (MsgWaitForMultipleObjects(input ? 1 : 0, &input, FALSE, wait, QS_ALLINPUT) == WAIT_OBJECT_0 && input)
            break;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    PostMessageW(window, dialogMode ? WM_CLOSE : WM_SYSCOMMAND, dialogMode ? 0 : SC_CLOSE, 0);
    if (!PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 30000))
        return Fail("the saver did not end");
    return 0;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc == 4) {
        const HWND host = MakeHost();
        return host ? Hold(host, argv[1], argv[2], std::atoi(argv[3])) : Fail("no host window");
    }
    if (argc != 3)
        return Fail("usage: PreviewHost.exe Kestrune.scr syscommand|destroy|owner, PreviewHost.exe - flag, or "
                    "PreviewHost.exe FILE hold");
    if (std::strcmp(argv[2], "hold") == 0) {
        const HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return Fail("cannot open the file to hold");
        std::puts("held");
        std::fflush(stdout);
        while (std::getchar() != EOF) {}
        CloseHandle(file);
        return 0;
    }
    if (std::strcmp(argv[2], "flag") == 0) {
        BOOL running = FALSE;
        SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
        return running ? 0 : 3;
    }
    const bool destroy = std::strcmp(argv[2], "destroy") == 0;
    const bool ownerMode = std::strcmp(argv[2], "owner") == 0;

    const HWND host = MakeHost();
    if (!host)
        return Fail("no host window");

    if (ownerMode)
        return OwnerTest(host, argv[1]);
    std::string command = std::string("\"") + argv[1] + "\" /p "
        + std::to_string(static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(host)));
    PROCESS_INFORMATION pi{};
    if (!Start(command, pi))
        return Fail("the saver did not start");

    HWND preview = nullptr;
    if (!PumpUntil([&] { return (preview = GetWindow(host, GW_CHILD)) != nullptr && IsWindowVisible(preview); }, 60000))
        return Fail("no visible preview inside the host");
    DWORD owner = 0;
    GetWindowThreadProcessId(preview, &owner);
    if (owner != pi.dwProcessId)
        return Fail("the host's child is not the saver's window");
    if (GetWindow(preview, GW_HWNDNEXT) != nullptr || GetWindow(preview, GW_HWNDPREV) != nullptr)
        return Fail("the host has more than one child");
    RECT h, p;
    GetWindowRect(host, &h);
    GetWindowRect(preview, &p);
    if (!PumpUntil(
            [&] {
                GetWindowRect(preview, &p);
                return p.left == h.left && p.top == h.top && p.right == h.right && p.bottom == h.bottom;
            },
            30000))
        return Fail("the preview does not fill the host's rectangle");

    if (destroy)
        DestroyWindow(host);
    else
        PostMessageW(preview, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 30000))
        return Fail(destroy ? "the preview outlived its host" : "WM_SYSCOMMAND did not end the preview");
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    if (code != 0)
        return Fail("the preview ended with an exit code other than 0");
    std::puts("preview OK");
    return 0;
}
