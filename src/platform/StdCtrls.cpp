// The label.
#include "StdCtrls.h"

void TLabel::SetCaption(const UnicodeString& Value)
{
    FCaption = Value;
    Invalidate();
}

void TLabel::Paint(TControlCanvas& Canvas)
{
    Canvas.TextRect(BoundsRect(), FCaption);
}
