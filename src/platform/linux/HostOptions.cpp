// The X11 screen-saver hosts' way of starting a saver, rewritten into /s or /p;
// and a Linux program answers --help and --version.
#include "platform/Forms.h"

namespace {

bool IsHostOption(const UnicodeString& Arg, const char16_t* Name)
{
    return Arg == u"-" + UnicodeString(Name) || Arg == u"--" + UnicodeString(Name);
}

}   // namespace

bool Backend::ApplyHostCommandLine()
{
    if (ParamCount() < 1)
        return false;
    const UnicodeString first = ParamStr(1);
    const bool root = IsHostOption(first, u"root");
    if (!root && !IsHostOption(first, u"window-id"))
        return false;
    UnicodeString window;
    bool preview = !root;
    for (int i = 1; i <= ParamCount(); ++i)
        if (IsHostOption(ParamStr(i), u"window-id")) {
            window = ParamStr(i + 1);
            preview = true;
        }
    if (root && !preview) {
        window = GetEnvironmentVariable(u"XSCREENSAVER_WINDOW");
        preview = !window.IsEmpty();
    }
    if (preview)
        SetCommandLine({ParamStr(0), u"/p", window});
    else
        SetCommandLine({ParamStr(0), u"/s"});
    return true;
}

bool Backend::TerminalOptions()
{
    return true;
}
