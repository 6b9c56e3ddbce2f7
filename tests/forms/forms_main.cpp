// The forms' tests, with one application object for the run; on Linux on
// Qt's offscreen platform unless told otherwise.
#include "Driver.h"

#include "common/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::vector<UnicodeString>& Driver::ReportedErrors()
{
    static std::vector<UnicodeString> reported;
    return reported;
}

int main(int argc, char** argv)
{
    // Settings that go to the user's folder, and Qt's runtime folder, stay in the run's own.
    TScratchFolder config, runtime;
#ifdef _WIN32
    _wputenv_s(L"APPDATA", config.Path().c_str());
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
#endif
    TApplication application(argc, argv);
    // Reports are recorded instead of shown, so no message box waits for a click.
    Application->OnException = [](TObject*, const Exception& e) { Driver::ReportedErrors().push_back(e.Message()); };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
