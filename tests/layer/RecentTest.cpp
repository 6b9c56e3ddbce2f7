// The last few lines a drawing made.
#include "platform/common/Recent.h"

#include <gtest/gtest.h>

// Fills a three-place TRecent past its capacity, then clears it, checking through Find which
// values remain.
TEST(Recent, ANewValueTakesThePlaceOfTheOldest)
{
    TRecent<int, 3> recent;
    auto kept = [&](int Value) { return recent.Find([&](int v) { return v == Value; }) != nullptr; };
    EXPECT_FALSE(kept(0)) << "nothing made yet";
    for (const int value : {1, 2, 3})
        recent.Next() = value;
    for (const int value : {1, 2, 3})
        EXPECT_TRUE(kept(value)) << value;

    // Finding a value does not keep it longer.
    EXPECT_EQ(*recent.Find([](int v) { return v == 1; }), 1);
    // Age alone decides: 1 was found just now, yet 4 replaces it, and 5 then replaces 2.
    recent.Next() = 4;
    EXPECT_FALSE(kept(1));
    recent.Next() = 5;
    EXPECT_FALSE(kept(2));
    for (const int value : {3, 4, 5})
        EXPECT_TRUE(kept(value)) << value;

    recent.Clear();
    EXPECT_FALSE(kept(5));
    recent.Next() = 6;
    EXPECT_TRUE(kept(6));
    // Zero would match a zeroed place that Find wrongly counted as made.
    EXPECT_FALSE(kept(0)) << "only what was made";
}
