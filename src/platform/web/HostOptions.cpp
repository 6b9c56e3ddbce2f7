// The page's address as the command line: "?/p" alone is the preview inside
// the page, as a host's options name the window to show it in.
#include "platform/BackendSystem.h"
#include "platform/SysUtils.h"

bool Backend::ApplyHostCommandLine()
{
    // "?/p" alone previews inside the page, as a host's window would hold it.
    if (ParamCount() == 1 && LowerCase(ParamStr(1)) == u"/p")
        SetCommandLine({ParamStr(0), ParamStr(1), u"1"});
    return false;
}

bool Backend::TerminalOptions()
{
    return false;
}
