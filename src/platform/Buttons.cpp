// Buttons.
#include "Buttons.h"

#include "qt/QtGraphics.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

void TSpeedButton::SetDown(bool Value)
{
    if (Value == FDown)
        return;
    FDown = Value;
    // Going down releases the others of the group in the same parent.
    if (FDown && FGroupIndex != 0) {
        if (const auto* parent = dynamic_cast<const TWinControl*>(Parent())) {
            for (TControl* control : parent->Controls()) {
                auto* other = dynamic_cast<TSpeedButton*>(control);
                if (other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
                    other->FDown = false;
                    other->Invalidate();
                }
            }
        }
    }
    Invalidate();
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TControl(AOwner)
{
    FGlyph.OnChange = [this] { GlyphChanged(); };
}

void TSpeedButton::GlyphChanged()
{
    QImage glyph = QtImage(FGlyph).convertToFormat(QImage::Format_ARGB32);
    if (!glyph.isNull()) {
        const QRgb key = glyph.pixel(0, glyph.height() - 1);
        for (int y = 0; y < glyph.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
            for (int x = 0; x < glyph.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
    }
    FShownGlyph = glyph;
    Invalidate();
}

void TSpeedButton::Click()
{
    if (FGroupIndex != 0)
        SetDown(true);
    DispatchEvent(OnClick, this);
}

void TSpeedButton::SetState(bool Pressed, bool Hot)
{
    if (Pressed != FPressed || Hot != FHot) {
        FPressed = Pressed;
        FHot = Hot;
        Invalidate();
    }
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft)
        SetState(true, true);
    TControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    SetState(FPressed, X >= 0 && Y >= 0 && X < Width() && Y < Height());
    TControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    const bool click = Button == mbLeft && FPressed && inside;
    SetState(false, inside);
    TControl::MouseUp(Button, Shift, X, Y);
    if (click)
        Click();
}

void TSpeedButton::MouseEnter()
{
    SetState(FPressed, true);
}

void TSpeedButton::MouseLeave()
{
    SetState(FPressed, false);
}

void TSpeedButton::Paint(QPainter& Painter)
{
    const TRect b = BoundsRect();
    QRect r(b.Left, b.Top, b.Width(), b.Height());
    const bool sunken = FDown || (FPressed && FHot);
    if (sunken) {
        if (FDown && !FPressed)
            Painter.fillRect(r.adjusted(1, 1, -1, -1), QColor(ColorToPixel(clBtnHighlight)));
        Frame3D(Painter, r, clBtnShadow, clBtnHighlight);
    } else if (!FFlat || FHot) {
        Frame3D(Painter, r, clBtnHighlight, clBtnShadow);
    }
    if (FShownGlyph.isNull())
        return;
    const int offset = sunken ? 1 : 0;
    const int x = FMargin >= 0 ? b.Left + FMargin : b.Left + (b.Width() - FShownGlyph.width()) / 2;
    const int y = b.Top + (b.Height() - FShownGlyph.height()) / 2;
    Painter.drawImage(x + offset, y + offset, FShownGlyph);
}

TBitBtn::TBitBtn(TComponent* AOwner) : TComponent(AOwner)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, [this] { DispatchEvent(OnClick, this); });
}

void TBitBtn::SetParent(TWinControl* Value)
{
    PlaceInParent(this, Value);
}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    FKind = Value;
    FDefault = Value == bkOK;
    FCancel = Value == bkCancel;
    if (Value == bkOK) {
        setText(QStringLiteral("OK"));
        // The disabled state shows a greyed copy, which QIcon derives.
        setIcon(QIcon(QPixmap::fromImage(OkGlyph())));
    } else if (Value == bkCancel) {
        setText(QStringLiteral("Cancel"));
        setIcon(QIcon(QPixmap::fromImage(CancelGlyph())));
    }
    setIconSize(QSize(18, 18));
}

QImage OkGlyph()
{
    QImage glyph(18, 18, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath check;
    check.moveTo(3, 9.5);
    check.lineTo(7, 13.5);
    check.lineTo(15, 4.5);
    p.drawPath(check);
    return glyph;
}

QImage CancelGlyph()
{
    QImage glyph(18, 18, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 4.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 4.5), QPointF(4.5, 13.5));
    return glyph;
}
