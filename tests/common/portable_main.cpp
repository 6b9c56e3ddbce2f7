// The tests of the layer on every system. Text and windows need the layer's
// application object, which on Linux starts Qt, here on its offscreen platform
// unless told otherwise.
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
#ifndef _WIN32
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    TApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
