// The windows under the offscreen platform, with one application object for the run.
#include "UiSupport.h"

#include <gtest/gtest.h>

std::vector<QString> ReportedErrors;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    // Reports are recorded instead of shown, so no message box waits for a click.
    Application->OnException = [](TObject*, const Exception& e) { ReportedErrors.push_back(e.Message()); };
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
