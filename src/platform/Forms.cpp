// Forms and the application object.
#include "Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

TApplication* Application = nullptr;

namespace {

TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

// The virtual-key code of a key: letters and digits as their upper-case
// character, the common named keys as their codes, anything else 0xFF.
Word VirtualKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<Word>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<Word>(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: case Qt::Key_Super_L: return 0x5B;
    case Qt::Key_Super_R: return 0x5C;
    case Qt::Key_Menu: return 0x5D;
    default: return 0xFF;
    }
}

TMouseButton MouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

void HandleExceptionHook(std::exception_ptr error)
{
    if (Application)
        Application->HandleException(error);
}

} // namespace

UnicodeString ExceptionDisplayText(const UnicodeString& Message)
{
    if (!Message.isEmpty() && Message.back() > u'.')
        return Message + u'.';
    return Message;
}

TForm::TForm(TComponent* AOwner) : TComponent(AOwner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    SetColor(clBtnFace);
    UpdateWindowFlags();
}

TForm::~TForm()
{
    // The controls leave this form while it is still whole.
    DestroyComponents();
}

void TForm::SetBorderStyle(TFormBorderStyle Value)
{
    FBorderStyle = Value;
    UpdateWindowFlags();
}

void TForm::SetFormStyle(TFormStyle Value)
{
    FFormStyle = Value;
    UpdateWindowFlags();
}

void TForm::SetColor(TColor Value)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(ColorToQRgb(Value)));
    setPalette(palette);
    setAutoFillBackground(true);
}

void TForm::UpdateWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    if (FBorderStyle == bsNone)
        flags |= Qt::FramelessWindowHint;
    else if (FBorderStyle == bsDialog)
        flags |= Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    if (FFormStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
}

void TForm::Show()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    if (Application && Application->MainForm() == this)
        Application->ShowHandleWindow();
    DispatchEvent(OnShow, this);
    if (FWindowState == wsMaximized) {
        // A borderless maximized window covers the whole primary screen, panels
        // included. It is sized here too, as without a window manager nobody else would.
        const bool borderless = FBorderStyle == bsNone;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = borderless ? screen->geometry() : screen->availableGeometry();
            move(area.topLeft());
            SetClientSize(area.width(), area.height());
        }
        setWindowState(borderless ? Qt::WindowFullScreen : Qt::WindowMaximized);
    }
    QWidget::show();
    raise();
    activateWindow();
}

void TForm::Close()
{
    hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::DoCreate()
{
    FLoading = false;
    FNotifiedSize = size();
    DispatchEvent(OnCreate, this);
}

void TForm::DoDestroy()
{
    if (!std::exchange(FDestroyed, true))
        DispatchEvent(OnDestroy, this);
}

void TForm::SetClientSize(int Width, int Height)
{
    resize(std::max(0, Width), std::max(0, Height));
    // A hidden widget hears of its new size only when shown; tell the handler now.
    ClientResized();
}

void TForm::ClientResized()
{
    for (TControl* control : FControls) {
        if (control->Align() == alClient)
            control->SetBounds(0, 0, width(), height());
    }
    if (FLoading || FDestroyed || size() == FNotifiedSize)
        return;
    FNotifiedSize = size();
    DispatchEvent(OnResize, this);
}

void TForm::InsertControl(TControl* Control)
{
    FControls.push_back(Control);
    if (Control->Align() == alClient)
        Control->SetBounds(0, 0, width(), height());
    update();
}

void TForm::RemoveControl(TControl* Control)
{
    std::erase(FControls, Control);
    update();
}

void TForm::InvalidateControl(TControl* Control)
{
    const TRect r = Control->BoundsRect();
    update(r.Left, r.Top, r.Width(), r.Height());
}

TControl* TForm::ControlAt(const QPoint& Pos) const
{
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        const TRect r = (*it)->BoundsRect();
        if (Pos.x() >= r.Left && Pos.x() < r.Right && Pos.y() >= r.Top && Pos.y() < r.Bottom)
            return *it;
    }
    return nullptr;
}

void TForm::UpdateCursor(const QPoint& Pos)
{
    const TControl* control = ControlAt(Pos);
    const TCursor wanted = control ? control->Cursor() : crDefault;
    const Qt::CursorShape shape = wanted == crNone ? Qt::BlankCursor
                                : wanted == crHandPoint ? Qt::PointingHandCursor
                                                        : Qt::ArrowCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TForm::paintEvent(QPaintEvent* /*Event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (TControl* control : FControls)
        control->Paint(painter);
}

bool TForm::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(Event);
        const bool ctrlOrAlt = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Tab and Shift+Tab belong to the dialog-key handling: they move the focus.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !ctrlOrAlt) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        Word vk = VirtualKey(key->key());
        DispatchEvent(OnKeyDown, this, vk, ShiftState(key->modifiers()));
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        if (TControl* control = ControlAt(pos)) {
            control->MouseDown(MouseButton(mouse->button()), ShiftState(mouse->modifiers(), mouse->buttons()),
                               pos.x() - control->Left(), pos.y() - control->Top());
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint pos = mouse->position().toPoint();
        UpdateCursor(pos);
        if (TControl* control = ControlAt(pos)) {
            control->MouseMove(ShiftState(mouse->modifiers(), mouse->buttons()),
                               pos.x() - control->Left(), pos.y() - control->Top());
        }
        return true;
    }
    case QEvent::Resize:
        QWidget::event(Event);
        ClientResized();
        return true;
    case QEvent::Show:
        UpdateCursor(mapFromGlobal(QCursor::pos()));
        return QWidget::event(Event);
    case QEvent::Close:
        // Closing by the window manager closes the form like Close does.
        static_cast<QCloseEvent*>(Event)->ignore();
        Close();
        return true;
    default:
        return QWidget::event(Event);
    }
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr)
{
    InitCommandLine(argc, argv);
    FApp = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        SetScreenPixelsPerInch(qRound(screen->logicalDotsPerInchY()));
    Application = this;
    SetApplicationHandleException(HandleExceptionHook);
}

TApplication::~TApplication()
{
    DestroyForms();
    FHandleWindow.reset();
    SetApplicationHandleException(nullptr);
    Application = nullptr;
}

void TApplication::SetTitle(const UnicodeString& Value)
{
    FTitle = Value;
    if (FHandleWindow)
        FHandleWindow->setWindowTitle(Value);
}

HWND TApplication::Handle()
{
    if (!FHandleWindow) {
        // It only carries the title; on this desktop a window's own entry takes
        // the place of the taskbar button, so it is never mapped.
        FHandleWindow = std::make_unique<QWidget>();
        FHandleWindow->setAttribute(Qt::WA_DontShowOnScreen);
        FHandleWindow->setWindowTitle(FTitle);
    }
    return static_cast<HWND>(FHandleWindow->winId());
}

void TApplication::ShowHandleWindow()
{
    ShowWindow(Handle(), SW_SHOW);
}

void TApplication::AddForm(TForm* Form)
{
    FForms.push_back(Form);
    Form->DoCreate();
    if (!FMainForm)
        FMainForm = Form;
}

void TApplication::Run()
{
    if (FMainForm && !FMainForm->isVisible() && !FTerminated)
        FMainForm->Show();
    if (!FTerminated)
        QApplication::exec();
}

void TApplication::Terminate()
{
    FTerminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ShowException(const Exception& E)
{
    if (dynamic_cast<const EAbort*>(&E))
        return;
    QMessageBox box(QMessageBox::Critical, FTitle, ExceptionDisplayText(E.Message()), QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void TApplication::HandleException(std::exception_ptr Error)
{
    auto report = [this](const Exception& e) {
        if (dynamic_cast<const EAbort*>(&e))
            return;
        if (OnException)
            OnException(this, e);
        else
            ShowException(e);
    };
    try {
        std::rethrow_exception(Error);
    } catch (const Exception& e) {
        report(e);
    } catch (const std::exception& e) {
        report(Exception(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        report(Exception(QString()));
    }
}

void TApplication::DestroyForms()
{
    while (!FForms.empty()) {
        TForm* form = FForms.back();
        FForms.pop_back();
        form->DoDestroy();
        if (form == FMainForm)
            FMainForm = nullptr;
        delete form;
    }
    FTerminated = false;
}
