// The entry routine.
#include "Kestrune.h"

#include "platform/Forms.h"
#include "windows/KestruneU1.h"
#include "windows/KestruneU2.h"
#include "windows/KestruneU3.h"

#include "res/kestrune.xpm"

namespace {

bool IsHostOption(const UnicodeString& Arg, const char16_t* Name)
{
    return Arg == u"-" + UnicodeString(Name) || Arg == u"--" + UnicodeString(Name);
}

}   // namespace

void ApplyHostCommandLine()
{
    if (ParamCount() < 1)
        return;
    const UnicodeString first = ParamStr(1);
    const bool root = IsHostOption(first, u"root");
    if (!root && !IsHostOption(first, u"window-id"))
        return;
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
}

TSaverMode SaverModeFromCommandLine()
{
    TSaverMode mode = smSettings;
    if (ParamCount() >= 1) {
        const UnicodeString arg = LowerCase(ParamStr(1));
        if (arg == u"/s")
            mode = smFullScreen;
        else if (arg == u"/p")
            mode = smPreview;
    }
    return mode;
}

int KestruneMain()
{
    const TSaverMode mode = SaverModeFromCommandLine();
    try {
        Application->Initialize();
        Application->SetTitle(u"Kestrune XE");
        Application->Icon()->LoadFromXpm(kestrune_xpm);
        switch (mode) {
        case smFullScreen: {
            TForm1* Form1 = nullptr;
            Application->CreateForm(Form1);
            break;
        }
        case smPreview: {
            TForm2* Form2 = nullptr;
            Application->CreateForm(Form2);
            break;
        }
        case smSettings: {
            TForm3* Form3 = nullptr;
            Application->CreateForm(Form3);
            break;
        }
        }
        if (Application->MainForm())
            Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(UnicodeString()));
    }
    return 0;
}
