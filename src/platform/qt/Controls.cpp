// Windowed controls on Qt widgets.
#include "QtControls.h"
#include "QtGraphics.h"
#include "QtString.h"
#include "X11.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QVariant>

namespace {

// Each widget of ours knows its control through this property.
constexpr const char* kControlProperty = "kestrune.control";

}   // namespace

TWinControl* ControlOf(const QWidget* Widget)
{
    return Widget ? static_cast<TWinControl*>(Widget->property(kControlProperty).value<void*>()) : nullptr;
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

void TQtCanvas::FillRect(const TRect& Rect, TColor Color)
{
    FPainter.fillRect(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), QColor(ColorToPixel(Color)));
}

void TQtCanvas::Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height)
{
    const QImage& image = QtImage(Bitmap);
    if (!image.isNull())
        FPainter.drawImage(X, Y, image, 0, 0, Width, Height);
}

void TQtCanvas::DrawTransparent(int X, int Y, const TBitmap& Bitmap)
{
    const QImage glyph = TransparentImage(Bitmap);
    if (!glyph.isNull())
        FPainter.drawImage(X, Y, glyph);
}

void TQtCanvas::TextRect(const TRect& Rect, const UnicodeString& Text)
{
    FPainter.drawText(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQString(Text));
}

TQtControlWindow::TQtControlWindow(TWinControl& Control) : FControl(Control)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TQtControlWindow::UpdateCursor(const QPoint& Pos)
{
    const Qt::CursorShape shape = CursorShape(FControl.CursorAt(Pos.x(), Pos.y()));
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TQtControlWindow::paintEvent(QPaintEvent* Event)
{
    QPainter painter(this);
    // The colour goes only where no opaque control paints over it.
    QRegion uncovered = Event->region();
    for (const TControl* control : FControl.Controls()) {
        if (control->Opaque()) {
            const TRect r = control->BoundsRect();
            uncovered -= QRect(r.Left, r.Top, r.Width(), r.Height());
        }
    }
    const QColor color(ColorToPixel(FControl.Color()));
    for (const QRect& r : uncovered)
        painter.fillRect(r, color);
    TQtCanvas canvas(painter);
    FControl.PaintControls(canvas);
}

bool TQtControlWindow::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        FControl.MouseDownAt(MouseButton(mouse->button()), ShiftState(mouse->modifiers(), mouse->buttons()), pos.x(),
                             pos.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        FControl.MouseUpAt(MouseButton(mouse->button()), ShiftState(mouse->modifiers(), mouse->buttons()), pos.x(),
                           pos.y());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        UpdateCursor(pos);
        FControl.MouseMoveAt(ShiftState(mouse->modifiers(), mouse->buttons()), pos.x(), pos.y());
        return true;
    }
    case QEvent::Leave: FControl.MouseLeft(); return QWidget::event(Event);
    case QEvent::Resize:
        QWidget::event(Event);
        FControl.AlignControls();
        return true;
    default: return QWidget::event(Event);
    }
}

TWinControl::TWinControl(TComponent* AOwner, TWindowKind Kind) : TComponent(AOwner)
{
    QWidget* widget = nullptr;
    switch (Kind) {
    case TWindowKind::Form: widget = CreateFormWindow(*this); break;
    case TWindowKind::CheckBox: widget = CreateCheckBoxWindow(*this); break;
    case TWindowKind::Button: widget = CreateButtonWindow(*this); break;
    default: widget = new TQtControlWindow(*this); break;
    }
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    FHandle = std::make_unique<TWinControlHandle>(widget);
}

TWinControl::~TWinControl()
{
    // Controls still placed here outlive it only as parentless controls.
    for (TControl* control : FControls)
        control->FParent = nullptr;
    if (QWidget* widget = FHandle->Widget)
        widget->setProperty(kControlProperty, QVariant());
    FHandle.reset();
}

void TWinControl::SetParent(TWinControl* Value)
{
    FParent = Value;
    QWidget* widget = FHandle->Widget;
    widget->setParent(QtWidget(Value));
    if (Value)
        widget->show();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FHandle->Widget->setGeometry(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight));
}

int TWinControl::Left() const
{
    return FHandle->Widget->x();
}

int TWinControl::Top() const
{
    return FHandle->Widget->y();
}

int TWinControl::Width() const
{
    return FHandle->Widget->width();
}

int TWinControl::Height() const
{
    return FHandle->Widget->height();
}

bool TWinControl::Visible() const
{
    return FHandle->Widget->isVisible();
}

bool TWinControl::Enabled() const
{
    return FHandle->Widget->isEnabled();
}

bool TWinControl::Focused() const
{
    // Within its window: the window's keys go to it whenever the window is active.
    QWidget* widget = FHandle->Widget;
    return widget->window()->focusWidget() == widget;
}

void TWinControl::SetFocus()
{
    FHandle->Widget->setFocus(Qt::TabFocusReason);
}

void TWinControl::FontChanged()
{
    FHandle->Widget->setFont(QtFont(FFont));
}

void TWinControl::SetCursor(TCursor Value)
{
    FCursor = Value;
    FHandle->Widget->setCursor(CursorShape(Value));
}

void TWinControl::SetTabStop(bool Value)
{
    FHandle->Widget->setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TWinControl::Invalidate()
{
    FHandle->Widget->update();
}

void TWinControl::InvalidateControl(TControl* Control)
{
    const TRect r = Control->BoundsRect();
    FHandle->Widget->update(r.Left, r.Top, r.Width(), r.Height());
}

bool TWinControl::PutImage(TControl* Control, const TBitmap& Bitmap)
{
    QWidget* widget = FHandle->Widget;
    QWidget* top = widget->window();
    if (!X11::Available() || !widget->isVisible() || top->devicePixelRatio() != 1.0)
        return false;
    const TRect r = Control->BoundsRect();
    const QRect source =
        QRect(0, 0, r.Width(), r.Height()).intersected(QRect(-r.Left, -r.Top, widget->width(), widget->height()));
    return X11::PutSharedImage(static_cast<X11::Window>(top->winId()), QtImage(Bitmap), source,
                               widget->mapTo(top, QPoint(r.Left, r.Top)) + source.topLeft());
}
