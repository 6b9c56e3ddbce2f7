// The dialog laid out for another resolution shows its text and its buttons'
// glyphs at that scale, on every system.
#include "Driver.h"

#include "platform/Buttons.h"
#include "windows/KestruneU3.h"

#include "common/Scratch.h"

#include <gtest/gtest.h>

TEST(FormScale, TheDialogsTextAndButtonGlyphsFollowItsResolution)
{
    TScratchProgram program;
    TForm3* form = nullptr;
    Application->CreateForm(form);
    for (const int ppi : {144, 192, 120, 96}) {
        form->ChangePixelsPerInch(ppi);
        Driver::Pump(std::chrono::milliseconds(20));
        // The 96-DPI dialog's letters are 13 pixels high; within a pixel of that, multiplied.
        const int height = ScaledBy(13, ppi, 96);
        for (TWinControl* control :
             {static_cast<TWinControl*>(form->CheckBox1), static_cast<TWinControl*>(form->CheckBox4),
              static_cast<TWinControl*>(form->BitBtn1), static_cast<TWinControl*>(form->BitBtn2)}) {
            const int realised = Driver::CharacterHeight(*control);
            EXPECT_LE(std::abs(realised - height), 1) << ppi << " DPI: " << realised << " pixels, not " << height;
        }
        const int glyph = ScaledBy(18, ppi, 96);
        EXPECT_EQ(Driver::ButtonGlyphSize(*form->BitBtn1), std::pair(glyph, glyph)) << ppi;
        EXPECT_EQ(Driver::ButtonGlyphSize(*form->BitBtn2), std::pair(glyph, glyph)) << ppi;
    }
    Application->DestroyForms();
}
