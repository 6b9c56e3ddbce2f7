// The windows under the offscreen platform, with one application object for the run.
#include "UiSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

std::vector<QString> ReportedErrors;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings that go to the user's folder, and Qt's runtime folder, stay in the run's own.
    QTemporaryDir config, runtime;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    TApplication application(argc, argv);
    // Reports are recorded instead of shown, so no message box waits for a click.
    Application->OnException = [](TObject*, const Exception& e) { ReportedErrors.push_back(Q(e.Message())); };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
