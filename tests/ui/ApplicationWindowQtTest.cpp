// The application's own window on this desktop: it carries the title and is
// shown with the main form, where a window's own entry is the taskbar's.
#include "UiSupport.h"

#include <gtest/gtest.h>

TEST(ApplicationWindow, ShowingTheMainFormShowsIt)
{
    TUiTest ui;
    TForm* form = nullptr;
    Application->CreateForm(form);
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    form->Show();
    EXPECT_TRUE(IsWindowVisible(Application->Handle()));
}
