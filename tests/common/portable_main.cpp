// The tests of the layer on every system. Text and windows need the layer's
// application object, which on Linux starts Qt, here on its offscreen platform
// unless told otherwise.
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include "common/Scratch.h"

#include <cstdlib>

int main(int argc, char** argv)
{
#ifndef _WIN32
    // Qt's runtime folder stays in the run's own.
    TScratchFolder runtime;
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    TApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
