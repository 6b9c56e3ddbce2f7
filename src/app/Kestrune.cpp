// The entry routine.
#include "Kestrune.h"

#include "platform/Forms.h"
#include "windows/KestruneU1.h"
#include "windows/KestruneU2.h"
#include "windows/KestruneU3.h"

#include "res/kestrune.xpm"

// Maps the first argument to a mode, then sets up the application object and runs the one form for
// that mode. The mode is read first because it decides both where errors are reported and which
// form is created. An exception on the way ends in ShowException, and the result is still 0.
TSaverMode SaverModeFromCommandLine()
{
    TSaverMode mode = smSettings;
    if (ParamCount() >= 1) {
        // Only an exact match counts after lower-casing: "/S" means full screen, "/s1" the
        // settings.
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
        // Inside a host's window the host's log is where a report is read.
        Application->SetReportsToStandardError(mode == smPreview);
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
