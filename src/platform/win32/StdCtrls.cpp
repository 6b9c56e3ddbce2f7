// The check box and the bitmap button on the system's button class.
#include "platform/Buttons.h"
#include "platform/StdCtrls.h"

#include "Win32Controls.h"

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::CheckBox) {}

UnicodeString TCheckBox::Caption() const
{
    return WindowHandle()->Text;
}

void TCheckBox::SetCaption(const UnicodeString& Value)
{
    WindowHandle()->Text = Value;
    if (WindowHandle()->Created())
        SetWindowTextW(WindowHandle()->Window(), Wide(Value));
}

bool TCheckBox::Checked() const
{
    return WindowHandle()->Checked;
}

void TCheckBox::SetChecked(bool Value)
{
    if (Value == Checked())
        return;
    WindowHandle()->Checked = Value;
    if (WindowHandle()->Created())
        SendMessageW(WindowHandle()->Window(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
    DispatchEvent(OnClick, this);
}

namespace {

// The kinds' glyphs, 18 pixels square: a green check mark and a red cross,
// drawn with a 3-pixel pen over a mask that leaves the rest transparent.
HICON KindGlyph(TBitBtnKind Kind)
{
    constexpr int size = 18;
    const HDC screen = GetDC(nullptr);
    const HBITMAP color = CreateCompatibleBitmap(screen, size, size);
    const HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    auto strokes = [&](COLORREF ink) {
        const HPEN pen = CreatePen(PS_SOLID, 3, ink);
        const HGDIOBJ old = SelectObject(dc, pen);
        if (Kind == bkOK) {
            const POINT check[] = {{3, 9}, {7, 13}, {15, 4}};
            Polyline(dc, check, 3);
        } else {
            MoveToEx(dc, 4, 4, nullptr);
            LineTo(dc, 14, 14);
            MoveToEx(dc, 13, 4, nullptr);
            LineTo(dc, 3, 14);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    HGDIOBJ old = SelectObject(dc, color);
    PatBlt(dc, 0, 0, size, size, BLACKNESS);
    strokes(Kind == bkOK ? RGB(0, 128, 0) : RGB(200, 0, 0));
    SelectObject(dc, mask);
    PatBlt(dc, 0, 0, size, size, WHITENESS);
    strokes(RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    ICONINFO info{TRUE, 0, 0, mask, color};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

}   // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::Button) {}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    FKind = Value;
    FDefault = Value == bkOK;
    FCancel = Value == bkCancel;
    const UnicodeString caption = Value == bkOK ? u"OK" : Value == bkCancel ? u"Cancel" : WindowHandle()->Text;
    WindowHandle()->Text = caption;
    // Made once for the program; the system shows a greyed copy when the button is disabled.
    static const HICON ok = KindGlyph(bkOK);
    static const HICON cancel = KindGlyph(bkCancel);
    WindowHandle()->Icon = Value == bkOK ? ok : Value == bkCancel ? cancel : nullptr;
    if (WindowHandle()->Created()) {
        SetWindowTextW(WindowHandle()->Window(), Wide(caption));
        SendMessageW(WindowHandle()->Window(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(WindowHandle()->Icon));
    }
}

void TBitBtn::Click()
{
    if (WindowHandle()->Created())
        SendMessageW(WindowHandle()->Window(), BM_CLICK, 0, 0);
    else
        DispatchEvent(OnClick, this);
}
