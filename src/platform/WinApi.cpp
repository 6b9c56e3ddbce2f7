// The system calls that need no window system: the screen-saver flag and the
// device context's text settings.
#include "WinApi.h"

#include <utility>

namespace {

bool g_screenSaverRunning = false;

}   // namespace

BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT /*fWinIni*/)
{
    switch (uiAction) {
    case SPI_SETSCREENSAVERRUNNING:
        if (pvParam)
            *static_cast<BOOL*>(pvParam) = g_screenSaverRunning;
        g_screenSaverRunning = uiParam != 0;
        return 1;
    case SPI_GETSCREENSAVERRUNNING:
        if (!pvParam)
            return 0;
        *static_cast<BOOL*>(pvParam) = g_screenSaverRunning;
        return 1;
    default: return 0;
    }
}

int SetBkMode(HDC hdc, int mode)
{
    if (!hdc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(hdc->BkMode, mode);
}

int GetBkMode(HDC hdc)
{
    return hdc ? hdc->BkMode : 0;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    if (!hdc)
        return 0xFFFFFFFF;   // GDI_ERROR
    return std::exchange(hdc->TextAlign, align);
}

UINT GetTextAlign(HDC hdc)
{
    return hdc ? hdc->TextAlign : 0xFFFFFFFF;
}
