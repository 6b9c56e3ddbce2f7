/* The least a full-screen saver that changes every pixel can cost on Windows:
 * fill a screen-sized DIB section with one new colour and BitBlt it to a
 * borderless window covering the primary monitor, 25 times a second. Runs
 * until killed. */
#include <windows.h>

#include <stdint.h>

static HBITMAP g_dib;
static uint32_t* g_bits;
static int g_w, g_h;
static uint32_t g_colour;

static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_TIMER) {
        g_colour += 0x030201;
        const size_t n = (size_t)g_w * (size_t)g_h;
        for (size_t i = 0; i < n; ++i)
            g_bits[i] = g_colour;
        HDC dc = GetDC(window);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, g_dib);
        BitBlt(dc, 0, 0, g_w, g_h, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(window, dc);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, msg, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show)
{
    (void)previous;
    (void)command;
    (void)show;
    g_w = GetSystemMetrics(SM_CXSCREEN);
    g_h = GetSystemMetrics(SM_CYSCREEN);
    BITMAPINFO info = {0};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = g_w;
    info.bmiHeader.biHeight = -g_h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    g_dib = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, (void**)&g_bits, NULL, 0);
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = L"KestruneFloor";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"floor", WS_POPUP | WS_VISIBLE, 0, 0, g_w, g_h,
                                  NULL, NULL, instance, NULL);
    SetTimer(window, 1, 40, NULL);
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
