// What the Linux system gives: the button face's colour, and fonts as Qt
// gives them, the metric-compatible face and the cell height.
#include "platform/Graphics.h"

#include "common/UnitSupport.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

TEST(Colors, TheButtonFaceIsLight)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
}

TEST(Fonts, TimesNewRomanIsLiberationSerifAndAPositiveHeightIsTheCell)
{
    TFont font;
    font.SetName(u"Times new roman");
    font.SetHeight(-40);
    EXPECT_EQ(QtFont(font).pixelSize(), 40);
    // fontconfig's alias gives the metric-compatible face.
    EXPECT_EQ(QFontInfo(QtFont(font)).family(), QStringLiteral("Liberation Serif"));
    // A positive height is the whole cell: ascent plus descent.
    for (int height : {19, 34, 108}) {
        font.SetHeight(height);
        const QFontMetrics metrics(QtFont(font));
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), height, 1) << height;
        EXPECT_LT(QtFont(font).pixelSize(), height) << height;
    }
}
