// Windowed controls as Qt widgets.
#pragma once

#include "platform/Backend.h"
#include "platform/Controls.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

// A control's window: its widget, which stops naming the control when the window goes.
class TQtWindowHandle final : public TWinControlHandle {
public:
    TQtWindowHandle(TWinControl& Control, QWidget* AWidget) : Widget(AWidget), FControl(Control) {}
    ~TQtWindowHandle() override;
    TQtWindowHandle(const TQtWindowHandle&) = delete;
    TQtWindowHandle& operator=(const TQtWindowHandle&) = delete;

    void CreateFormWindow() override;
    TWindowHandle FormHandle() override;
    void UpdateFormStyle() override;
    void SetFormCaption(const UnicodeString& Caption) override;
    UnicodeString FormCaption() override;
    bool FormSeen() override;
    TRect FormFrame() override;
    void MoveForm(int X, int Y) override;
    void SetFormClientSize(int Width, int Height) override;
    void SetFormFullScreen() override;
    void MaximizeForm() override;
    void ShowForm(bool Activate) override;
    void HideForm() override;
    void ActivateForm() override;
    void ReleaseForm() override;
    void PostFormMessage(const TMessage& Message) override;
    void SetControlParent(TWinControl* Parent) override;
    void SetControlBounds(const TRect& Bounds) override;
    TRect ControlBounds() override;
    bool ControlVisible() override;
    bool ControlEnabled() override;
    bool ControlFocused() override;
    void FocusControl() override;
    void SetControlFont(const TFont& Font) override;
    void SetControlCursor(TCursor Cursor) override;
    void SetControlTabStop(bool TabStop) override;
    void InvalidateControl(const TRect* Rect) override;
    bool PresentBitmap(const TRect& Place, const TBitmap& Bitmap, std::span<const TRect> Parts) override;
    UnicodeString ControlText() override;
    void SetControlText(const UnicodeString& Text) override;
    void SetControlChecked(bool Checked) override;
    void SetButtonGlyph(const TBitmap& Glyph) override;
    void ClickButton() override;

    // Gone already when its parent's widget was deleted first.
    QPointer<QWidget> Widget;

private:
    TWinControl& FControl;
};

inline QWidget* QtWidget(const TWinControl* Control)
{
    return Control && Control->WindowHandle() ? static_cast<TQtWindowHandle*>(Control->WindowHandle())->Widget.data()
                                              : nullptr;
}

// The control that a widget of ours stands for, or null.
TWinControl* ControlOf(const QWidget* Widget);

// A control canvas on a painter, with the painter's font for text.
class TQtCanvas : public TControlCanvas {
public:
    explicit TQtCanvas(QPainter& Painter) : FPainter(Painter) {}
    void FillRect(const TRect& Rect, TColor Color) override;
    void Draw(int X, int Y, const TBitmap& Bitmap, int Width, int Height) override;
    void DrawTransparent(int X, int Y, const TBitmap& Bitmap) override;
    void TextRect(const TRect& Rect, const UnicodeString& Text) override;

private:
    QPainter& FPainter;
};

// A plain control's widget: it paints its colour and its windowless controls,
// and routes the mouse to them.
class TQtControlWindow : public QWidget {
public:
    explicit TQtControlWindow(TWinControl& Control);
    TWinControl& Control() const { return FControl; }
    // The part of the region that no opaque windowless control paints over.
    QRegion Uncovered(const QRegion& Region) const;
    // The pointer's shape there, as the control under it has it.
    void UpdateCursor(const QPoint& Pos);

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    TWinControl& FControl;
};

// A form inside another program's X window that shows only pictures (the
// preview) does so through an X window of its own that Qt does not know: Qt
// announces every window it makes to the window manager, which a screen locker
// hosting the form logs as stray messages. The form's widget is never shown;
// the view stands in for it. Any other form there is Qt's window.
class TFormView {
public:
    TFormView(QWidget& Form, std::uint32_t Window);
    ~TFormView();
    TFormView(const TFormView&) = delete;
    TFormView& operator=(const TFormView&) = delete;

    std::uint32_t Window() const { return FWindow; }
    bool Shown() const { return FShown; }
    void Show(bool Show);
    void Place(const QRect& Rect);
    // Painted once the events before it are done, however often asked until then.
    void Invalidate(const QRect& Rect);

    // The view that stands in for a form's widget, or null.
    static TFormView* Of(const QWidget* Widget);
    // The form's widget whose view has this handle, or null.
    static QWidget* FormOf(TWindowHandle Window);

private:
    void Paint();

    QWidget& FForm;
    std::uint32_t FWindow;
    bool FShown = false;
    QRegion FPending;
};

class QApplication;
// From then on every key pressed in a form's window goes to TForm::KeyDown first.
void InstallFormKeys(QApplication& App);

// The widgets of the other kinds, made in the units that define them.
QWidget* CreateFormWindow(TWinControl& Control);
QWidget* CreateCheckBoxWindow(TWinControl& Control);
QWidget* CreateButtonWindow(TWinControl& Control);

TShiftState ShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);
TMouseButton MouseButton(Qt::MouseButton Button);
Qt::CursorShape CursorShape(TCursor Cursor);

// The other programs' windows that are disabled now; a form shown meanwhile is transient for them.
std::vector<TWindowHandle> DisabledForeignWindows();

// The application's own window is a record of ours, not a window of the
// display's: it carries the title and is never mapped. Its handle's widget
// (null for any other handle), and its shown state, which ShowWindow sets.
QWidget* ApplicationWidget(TWindowHandle Window);
bool& ApplicationWindowShown();
