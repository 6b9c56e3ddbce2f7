// Windowless and windowed controls.
#include "Controls.h"

#include "qt/QtGraphics.h"
#include "qt/X11.h"

#include <QMouseEvent>
#include <QPainter>

TControl::~TControl()
{
    SetParent(nullptr);
}

void TControl::SetParent(TControlParent* Value)
{
    if (Value == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    FParent = Value;
    if (FParent)
        FParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const TRect bounds = Rect(ALeft, ATop, ALeft + std::max(0, AWidth), ATop + std::max(0, AHeight));
    if (bounds == FBounds)
        return;
    FBounds = bounds;
    Resized();
    Invalidate();
}

void TControl::Invalidate()
{
    if (FParent)
        FParent->InvalidateControl(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    DispatchEvent(OnMouseDown, this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    DispatchEvent(OnMouseUp, this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    DispatchEvent(OnMouseMove, this, Shift, X, Y);
}

TShiftState ShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
    TShiftState shift = 0;
    if (Modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (Modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (Modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (Buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (Buttons & Qt::RightButton)
        shift |= ssRight;
    if (Buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

TMouseButton MouseButton(Qt::MouseButton Button)
{
    switch (Button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

Qt::CursorShape CursorShape(TCursor Cursor)
{
    return Cursor == crNone ? Qt::BlankCursor : Cursor == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

void Frame3D(QPainter& Painter, QRect& Rect, TColor TopLeft, TColor BottomRight)
{
    const QColor tl(ColorToPixel(TopLeft));
    const QColor br(ColorToPixel(BottomRight));
    Painter.fillRect(Rect.left(), Rect.top(), Rect.width(), 1, tl);
    Painter.fillRect(Rect.left(), Rect.top(), 1, Rect.height(), tl);
    Painter.fillRect(Rect.left(), Rect.bottom(), Rect.width(), 1, br);
    Painter.fillRect(Rect.right(), Rect.top(), 1, Rect.height(), br);
    Rect.adjust(1, 1, -1, -1);
}

TWinControl::TWinControl(TComponent* AOwner) : TComponent(AOwner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

TWinControl::~TWinControl()
{
    // Controls still placed here outlive it only as parentless controls.
    for (TControl* control : FControls)
        control->FParent = nullptr;
}

void PlaceInParent(QWidget* Control, TWinControl* Parent)
{
    Control->setParent(Parent);
    if (Parent)
        Control->show();
}

void TWinControl::SetParent(TWinControl* Value)
{
    PlaceInParent(this, Value);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    setGeometry(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight));
}

void TWinControl::SetColor(TColor Value)
{
    FColor = Value;
    update();
}

void TWinControl::FontChanged()
{
    setFont(QtFont(FFont));
}

void TWinControl::SetCursor(TCursor Value)
{
    FCursor = Value;
    setCursor(CursorShape(Value));
}

void TWinControl::InsertControl(TControl* Control)
{
    FControls.push_back(Control);
    if (Control->Align() == alClient)
        Control->SetBounds(0, 0, width(), height());
    update();
}

void TWinControl::RemoveControl(TControl* Control)
{
    std::erase(FControls, Control);
    if (FCaptured == Control)
        FCaptured = nullptr;
    if (FHot == Control)
        FHot = nullptr;
    update();
}

void TWinControl::AlignControls()
{
    for (TControl* control : FControls)
        if (control->Align() == alClient)
            control->SetBounds(0, 0, width(), height());
}

void TWinControl::InvalidateControl(TControl* Control)
{
    const TRect r = Control->BoundsRect();
    update(r.Left, r.Top, r.Width(), r.Height());
}

TControl* TWinControl::ControlAt(const QPoint& Pos) const
{
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        const TRect r = (*it)->BoundsRect();
        if (Pos.x() >= r.Left && Pos.x() < r.Right && Pos.y() >= r.Top && Pos.y() < r.Bottom)
            return *it;
    }
    return nullptr;
}

void TWinControl::UpdateCursor(const QPoint& Pos)
{
    const TControl* control = ControlAt(Pos);
    const Qt::CursorShape shape = CursorShape(control ? control->Cursor() : FCursor);
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TWinControl::SetHot(TControl* Control)
{
    if (Control == FHot)
        return;
    if (FHot)
        FHot->MouseLeave();
    FHot = Control;
    if (FHot)
        FHot->MouseEnter();
}

bool TWinControl::PutImage(TControl* Control, const QImage& Image)
{
    QWidget* top = window();
    if (!X11::Available() || !isVisible() || top->devicePixelRatio() != 1.0)
        return false;
    const TRect r = Control->BoundsRect();
    const QRect source = QRect(0, 0, r.Width(), r.Height()).intersected(QRect(-r.Left, -r.Top, width(), height()));
    return X11::PutSharedImage(static_cast<X11::Window>(top->winId()), Image, source,
                               mapTo(top, QPoint(r.Left, r.Top)) + source.topLeft());
}

void TWinControl::paintEvent(QPaintEvent* Event)
{
    QPainter painter(this);
    // The colour goes only where no opaque control paints over it.
    QRegion uncovered = Event->region();
    for (const TControl* control : FControls) {
        if (control->Opaque()) {
            const TRect r = control->BoundsRect();
            uncovered -= QRect(r.Left, r.Top, r.Width(), r.Height());
        }
    }
    const QColor color(ColorToPixel(FColor));
    for (const QRect& r : uncovered)
        painter.fillRect(r, color);
    PaintWindow(painter);
    for (TControl* control : FControls)
        control->Paint(painter);
}

bool TWinControl::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        if (TControl* control = ControlAt(pos)) {
            FCaptured = control;
            control->MouseDown(MouseButton(mouse->button()), ShiftState(mouse->modifiers(), mouse->buttons()),
                               pos.x() - control->Left(), pos.y() - control->Top());
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        if (TControl* control = std::exchange(FCaptured, nullptr)) {
            control->MouseUp(MouseButton(mouse->button()), ShiftState(mouse->modifiers(), mouse->buttons()),
                             pos.x() - control->Left(), pos.y() - control->Top());
        }
        SetHot(ControlAt(pos));
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        UpdateCursor(pos);
        if (!FCaptured)
            SetHot(ControlAt(pos));
        if (TControl* control = FCaptured ? FCaptured : ControlAt(pos)) {
            control->MouseMove(ShiftState(mouse->modifiers(), mouse->buttons()), pos.x() - control->Left(),
                               pos.y() - control->Top());
        }
        return true;
    }
    case QEvent::Leave:
        if (!FCaptured)
            SetHot(nullptr);
        return QWidget::event(Event);
    case QEvent::Resize:
        QWidget::event(Event);
        AlignControls();
        return true;
    default: return QWidget::event(Event);
    }
}
