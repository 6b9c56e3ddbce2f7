// Windowed controls on Qt widgets.
#include "QtSystem.h"
#include "QtControls.h"
#include "QtGraphics.h"
#include "QtString.h"
#include "DisplaySystem.h"
#include "platform/Backend.h"
#include "platform/Events.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QVarLengthArray>
#include <QVariant>

namespace {

// Each widget of ours knows its control through this property.
constexpr const char* kControlProperty = "kestrune.control";

}   // namespace

// Null for a null widget, and for one that never had the property or whose handle has cleared it:
// an empty variant yields a null pointer.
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

// Any other button, such as Back or Forward on a mouse with more than three, counts as the left
// one.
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
    FPainter.fillRect(ToQRect(Rect), QColor(ColorToPixel(Color)));
}

// Width and Height choose how much of the bitmap is copied from its top left corner; the picture
// is cut to them, not stretched.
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

// One line only: line breaks are drawn as spaces, and what does not fit in Rect is clipped.
void TQtCanvas::TextRect(const TRect& Rect, const UnicodeString& Text)
{
    FPainter.drawText(ToQRect(Rect), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQString(Text));
}

TQtControlWindow::TQtControlWindow(TWinControl& Control) : FControl(Control)
{
    // Qt no longer erases the background, so paintEvent must cover every pixel of its region,
    // between the colour fill and the controls' own painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button held too, or the cursor would not follow the control under
    // the mouse.
    setMouseTracking(true);
}

void TQtControlWindow::UpdateCursor(const QPoint& Pos)
{
    const Qt::CursorShape shape = CursorShape(Events::CursorAt(FControl, Pos.x(), Pos.y()));
    // This runs on each mouse move, so the cursor is set only when its shape changes.
    if (cursor().shape() != shape)
        setCursor(shape);
}

// The part of Region that still needs the background colour. With a region of 100x50 at 0,0 and an
// opaque control of 30x50 at 20,0, the strips from 0 to 20 and from 50 to 100 are left. A control
// that calls itself opaque must therefore paint its whole bounds, as nothing is filled beneath it.
QRegion TQtControlWindow::Uncovered(const QRegion& Region) const
{
    QRegion uncovered = Region;
    for (const TControl* control : FControl.Controls())
        if (control->Opaque())
            uncovered -= ToQRect(control->BoundsRect());
    return uncovered;
}

void TQtControlWindow::paintEvent(QPaintEvent* Event)
{
    QPainter painter(this);
    // The colour goes only where no opaque control paints over it.
    const QColor color(ColorToPixel(FControl.Color()));
    for (const QRect& r : Uncovered(Event->region()))
        painter.fillRect(r, color);
    TQtCanvas canvas(painter);
    Events::Paint(FControl, canvas);
}

// Mouse presses, releases and moves end here and do not reach QWidget's own handlers; returning
// true also keeps them from being passed on to the parent widget.
bool TQtControlWindow::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so both are told as MouseDown and no
    // press is lost.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        Events::MouseDown(FControl, MouseButton(mouse->button()), ShiftState(mouse->modifiers(), mouse->buttons()),
                          pos.x(), pos.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        // On a release, buttons() no longer holds the button let go, so the shift state lacks it;
        // on a press it is included.
        Events::MouseUp(FControl, MouseButton(mouse->button()), ShiftState(mouse->modifiers(), mouse->buttons()),
                        pos.x(), pos.y());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        UpdateCursor(pos);
        Events::MouseMove(FControl, ShiftState(mouse->modifiers(), mouse->buttons()), pos.x(), pos.y());
        return true;
    }
    case QEvent::Leave: Events::MouseLeft(FControl); return QWidget::event(Event);
    case QEvent::Resize:
        // Qt handles the resize first; the control is told afterwards.
        QWidget::event(Event);
        Events::ControlResized(FControl);
        return true;
    default: return QWidget::event(Event);
    }
}

std::unique_ptr<TWinControlHandle> TQtSystem::CreateControlWindow(TWinControl& Control, TWindowKind Kind)
{
    QWidget* widget = nullptr;
    switch (Kind) {
    case TWindowKind::Form: widget = ::CreateFormWindow(Control); break;
    case TWindowKind::CheckBox: widget = CreateCheckBoxWindow(Control); break;
    case TWindowKind::Button: widget = CreateButtonWindow(Control); break;
    default: widget = new TQtControlWindow(Control); break;
    }
    // ControlOf casts the void pointer straight back to TWinControl, so exactly that type must be
    // stored; the address of a derived object could differ. Set here, it covers each kind of
    // widget.
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(&Control)));
    return std::make_unique<TQtWindowHandle>(Control, widget);
}

TQtWindowHandle::~TQtWindowHandle()
{
    if (QWidget* widget = Widget) {
        // Cleared before the delete, so that a lookup made while the widget is being destroyed
        // finds no control.
        widget->setProperty(kControlProperty, QVariant());
        delete widget;
    }
}

void TQtWindowHandle::SetControlParent(TWinControl* Parent)
{
    TWinControl& Control = FControl;
    QWidget* widget = QtWidget(&Control);
    widget->setParent(QtWidget(Parent));
    // setParent hides a widget whose parent changes, so it must be shown again; without a parent
    // it stays hidden.
    if (Parent)
        widget->show();
}

void TQtWindowHandle::SetControlBounds(const TRect& Bounds)
{
    TWinControl& Control = FControl;
    // For a top-level window setGeometry places the area inside the frame, whereas ControlBounds
    // reads the position with the frame.
    QtWidget(&Control)->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
}

TRect TQtWindowHandle::ControlBounds()
{
    const TWinControl& Control = FControl;
    // The position as x() gives it, frame included for a top-level window.
    const QWidget* widget = QtWidget(&Control);
    return FromQRect(QRect(widget->pos(), widget->size()));
}

bool TQtWindowHandle::ControlVisible()
{
    const TWinControl& Control = FControl;
    const QWidget* widget = QtWidget(&Control);
    // A form view keeps its own shown state, which is asked instead of Qt's.
    if (const TFormView* view = TFormView::Of(widget))
        return view->Shown();
    return widget->isVisible();
}

bool TQtWindowHandle::ControlEnabled()
{
    const TWinControl& Control = FControl;
    // Also false while a parent widget is disabled, as Qt passes that state down.
    return QtWidget(&Control)->isEnabled();
}

bool TQtWindowHandle::ControlFocused()
{
    const TWinControl& Control = FControl;
    // Within its window: the window's keys go to it whenever the window is active.
    QWidget* widget = QtWidget(&Control);
    return widget->window()->focusWidget() == widget;
}

void TQtWindowHandle::FocusControl()
{
    TWinControl& Control = FControl;
    // In a window that is not active, Qt remembers the widget and gives it the keys once the
    // window becomes active; ControlFocused already answers true by then.
    QtWidget(&Control)->setFocus(Qt::TabFocusReason);
}

void TQtWindowHandle::SetControlFont(const TFont& Font)
{
    TWinControl& Control = FControl;
    QtWidget(&Control)->setFont(QtFont(Font));
}

void TQtWindowHandle::SetControlCursor(TCursor Cursor)
{
    TWinControl& Control = FControl;
    // On a TQtControlWindow this lasts until the next mouse move, when UpdateCursor asks
    // Events::CursorAt again.
    QtWidget(&Control)->setCursor(CursorShape(Cursor));
}

void TQtWindowHandle::SetControlTabStop(bool TabStop)
{
    TWinControl& Control = FControl;
    // Without a tab stop the widget does not take the focus by a click either.
    QtWidget(&Control)->setFocusPolicy(TabStop ? Qt::StrongFocus : Qt::NoFocus);
}

// Rect is in the control's own coordinates, and null means the whole control. Inside a form view
// it is moved to the window's coordinates first: 0,0 of size 5x5 in a control at 10,20 becomes
// 10,20 of the same size.
void TQtWindowHandle::InvalidateControl(const TRect* Rect)
{
    TWinControl& Control = FControl;
    QWidget* widget = QtWidget(&Control);
    if (TFormView* view = TFormView::Of(widget->window())) {
        const QRect r = Rect ? QRect(Rect->Left, Rect->Top, Rect->Width(), Rect->Height()) : widget->rect();
        view->Invalidate(r.translated(widget->mapTo(widget->window(), QPoint())));
        return;
    }
    if (Rect)
        widget->update(Rect->Left, Rect->Top, Rect->Width(), Rect->Height());
    else
        widget->update();
}

bool TQtWindowHandle::PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts)
{
    TWinControl& Control = FControl;
    QWidget* widget = QtWidget(&Control);
    QWidget* top = widget->window();
    const TFormView* view = TFormView::Of(top);
    // Above a ratio of 1 a bitmap pixel is no longer one pixel of the screen, so nothing is
    // presented and the caller gets false.
    if (!(view ? view->Shown() : widget->isVisible()) || top->devicePixelRatio() != 1.0)
        return false;
    // In the bitmap's coordinates: what of the place the control's window shows.
    const QRect shown = QRect(0, 0, Place.Width(), Place.Height())
                            .intersected(QRect(-Place.Left, -Place.Top, widget->width(), widget->height()));
    QVarLengthArray<QRect, 64> sources;
    for (const TRect& part : Parts) {
        const QRect source = ToQRect(part).intersected(shown);
        // Parts wholly outside the control are dropped; the list may end up empty and is still
        // handed on.
        if (!source.isEmpty())
            sources.append(source);
    }
    // The span points into the local array, so it holds only during this call. The last argument
    // is where the bitmap's own corner falls in the top window, not where the first part goes.
    return DisplaySystem().Present(*widget, view, QtImage(Bitmap),
                                   {sources.constData(), static_cast<std::size_t>(sources.size())},
                                   widget->mapTo(top, QPoint(Place.Left, Place.Top)));
}
