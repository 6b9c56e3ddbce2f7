// Forms and the application object: what a form does and where it goes,
// window messages, creation and destruction, focus and dialog keys, and error
// reports. The window system carries it out (Backend.h).
#include "Forms.h"

#include "Backend.h"
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Keys.h"
#include "Seams.h"
#include "StdCtrls.h"

#include <algorithm>
#include <cstdio>

TApplication* Application = nullptr;

namespace {

// A window handle as the system's tools show it: its 32 bits in hexadecimal.
UnicodeString HandleText(TWindowHandle Window)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(Window));
    return UnicodeString::FromUtf8(text);
}

}   // namespace

UnicodeString ExceptionDisplayText(const UnicodeString& Message)
{
    if (!Message.IsEmpty() && Message.View().back() > u'.')
        return Message + u'.';
    return Message;
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, TWindowKind::Form)
{
    // The form is never a tab stop; with no focused control its keys come to it all the same.
    SetTabStop(false);
    UpdateWindowFlags();
    WindowProc = [this](TMessage& Message) { WndProc(Message); };
}

TForm::~TForm()
{
    WindowHandle()->ReleaseForm();
    // The controls leave this form while it is still whole.
    DestroyComponents();
}

TWindowHandle TForm::Handle()
{
    CreateHandle();
    return WindowHandle()->FormHandle();
}

void TForm::SetCaption(const UnicodeString& Value)
{
    WindowHandle()->SetFormCaption(Value);
}

UnicodeString TForm::Caption() const
{
    return WindowHandle()->FormCaption();
}

void TForm::SetTabOrder(std::initializer_list<TWinControl*> Controls)
{
    FTabOrder.assign(Controls);
}

void TForm::UpdateWindowFlags()
{
    WindowHandle()->UpdateFormStyle();
}

void TForm::CreateHandle()
{
    // A wrong handle is an error here rather than a failure of the window system later.
    if (FParentWindow && !Backend::Current().Capabilities().ForeignParent)
        throw EOSError(Format("Cannot create a window inside window %s: this display does not let a program "
                              "show its window inside another program's",
                              {HandleText(FParentWindow)}));
    if (FParentWindow && !Backend::Current().IsWindow(FParentWindow))
        throw EOSError(
            Format("Cannot create a window inside window %s: there is no such window", {HandleText(FParentWindow)}));
    WindowHandle()->CreateFormWindow();
}

void TForm::Show()
{
    CreateHandle();
    if (Visible()) {
        WindowHandle()->ActivateForm();
        return;
    }
    if (Application && Application->MainForm() == this)
        Application->ShowHandleWindow();
    DispatchEvent(OnShow, this);
    if (FParentWindow) {
        // A view in another program's window: shown in place, never activated.
        if (!FParentWindowGone) {
            WindowHandle()->MoveForm(0, 0);
            Showing();
            WindowHandle()->ShowForm(false);
        }
        return;
    }
    Place();
    Showing();
    WindowHandle()->ShowForm(true);
}

void TForm::Showing()
{
    if (std::exchange(FShownBefore, true))
        return;
    for (int i = 0; i < ComponentCount(); ++i)
        Components(i)->FormShowing();
}

void TForm::CheckSight()
{
    if (!WindowHandle())
        return;
    const bool seen = WindowHandle()->FormSeen();
    if (seen == FSeen)
        return;
    FSeen = seen;
    for (int i = 0; i < ComponentCount(); ++i)
        Components(i)->FormSightChanged();
}

void TForm::PaintWindow(TControlCanvas& /*Canvas*/)
{
    if (!FShownBefore || std::exchange(FPaintedBefore, true))
        return;
    for (int i = 0; i < ComponentCount(); ++i)
        Components(i)->FormShown();
}

std::vector<TRect> MonitorRects()
{
    return Backend::Current().MonitorRects();
}

void TForm::Place()
{
    const Backend::TMonitor monitor = Backend::Current().PrimaryMonitor();
    if (FWindowState == wsMaximized) {
        // A borderless maximized window covers the whole primary monitor, panels
        // and taskbar included; it is sized here too, as without a window
        // manager nobody else would.
        const TRect area = FBorderStyle == bsNone ? monitor.Bounds : monitor.WorkArea;
        WindowHandle()->MoveForm(area.Left, area.Top);
        SetClientSize(area.Width(), area.Height());
        if (FBorderStyle == bsNone)
            WindowHandle()->SetFormFullScreen();
        else
            WindowHandle()->MaximizeForm();
    } else if (FPosition == poScreenCenter) {
        // The whole frame is centred on the monitor, and kept in its work area:
        // moved off a panel it would overlap, and where it is larger than the
        // work area, its top left (the caption bar) stays there, within reach.
        const TRect frame = WindowHandle()->FormFrame();
        const TRect area = monitor.Bounds;
        const TRect work = monitor.WorkArea;
        const int x = area.Left + (area.Width() - frame.Width()) / 2;
        const int y = area.Top + (area.Height() - frame.Height()) / 2;
        WindowHandle()->MoveForm(std::max(work.Left, std::min(x, work.Right - frame.Width())),
                                 std::max(work.Top, std::min(y, work.Bottom - frame.Height())));
    } else if (FPosition == poDefault && FBorderStyle == bsNone) {
        // Where the system puts a borderless window of its own choosing.
        WindowHandle()->MoveForm(monitor.Bounds.Left, monitor.Bounds.Top);
    }
}

void TForm::FrameKnown()
{
    if (Visible() && FPosition == poScreenCenter && FWindowState != wsMaximized && !FParentWindow)
        Place();
}

void TForm::ScreenChanged()
{
    if (Visible() && FWindowState == wsMaximized && !FParentWindow)
        Place();
}

void TForm::Close()
{
    // A window destroyed with its host is gone already.
    if (!FParentWindowGone)
        WindowHandle()->HideForm();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::SetClientSize(int Width, int Height)
{
    WindowHandle()->SetFormClientSize(std::max(0, Width), std::max(0, Height));
    // A hidden window hears of its new size from nobody; tell the handler now.
    ClientResized();
}

void TForm::HostResized()
{
    TRect r;
    if (FParentWindow && !FParentWindowGone && Backend::Current().GetWindowRect(FParentWindow, r))
        SetClientSize(r.Width(), r.Height());
}

bool TForm::ShowsOnlyPictures(bool OneFillingPicture) const
{
    if (FBorderStyle != bsNone)
        return false;
    const auto& controls = Controls();
    if (!std::all_of(controls.begin(), controls.end(),
                     [](const TControl* c) { return dynamic_cast<const TImage*>(c) != nullptr; }))
        return false;
    return !OneFillingPicture
        || (controls.size() <= 1
            && std::all_of(controls.begin(), controls.end(), [](const TControl* c) { return c->Align() == alClient; }));
}

void TForm::HostGone()
{
    // Destroyed with its host: the form is gone, and closes as the main form does.
    FParentWindowGone = true;
    Perform(WM_CLOSE, 0, 0);
}

void TForm::SelectNext(bool Forward)
{
    std::vector<TWinControl*> stops;
    for (TWinControl* control : FTabOrder)
        if (control->Enabled())
            stops.push_back(control);
    if (stops.empty())
        return;
    const auto focused = std::find_if(stops.begin(), stops.end(), [](TWinControl* c) { return c->Focused(); });
    const std::size_t n = stops.size();
    std::size_t next = Forward ? 0 : n - 1;
    if (focused != stops.end()) {
        const auto at = static_cast<std::size_t>(focused - stops.begin());
        next = Forward ? (at + 1) % n : (at + n - 1) % n;
    }
    stops[next]->SetFocus();
}

void TForm::Deactivated()
{
    FLastFocus = nullptr;
    for (int i = 0; i < ComponentCount() && !FLastFocus; ++i)
        if (auto* control = dynamic_cast<TWinControl*>(Components(i)); control && control->Focused())
            FLastFocus = control;
}

void TForm::Activated()
{
    TWinControl* target = FLastFocus && FLastFocus->Enabled() ? FLastFocus : nullptr;
    if (!target) {
        // Never deactivated yet: a control that took the focus meanwhile keeps it.
        for (int i = 0; i < ComponentCount(); ++i)
            if (auto* control = dynamic_cast<TWinControl*>(Components(i)); control && control->Focused())
                return;
        for (auto it = FTabOrder.begin(); !target && it != FTabOrder.end(); ++it)
            if ((*it)->Enabled())
                target = *it;
    }
    if (target && !target->Focused())
        target->SetFocus();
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

void TForm::SetParentWindow(TWindowHandle Value)
{
    FParentWindow = Value;
    CreateHandle();
}

void TForm::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CLOSE: Close(); break;
    case WM_SYSCOMMAND:
        if ((Message.WParam & 0xFFF0) == SC_CLOSE)
            Close();
        break;
    default: break;
    }
}

LRESULT TForm::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage message{Msg, WParam, LParam, 0};
    DispatchEvent(WindowProc, message);
    return message.Result;
}

namespace {

// The form's font is every control's: a label's caption is measured with it.
void ScaleComponents(TComponent& Owner, int M, int D, const TFont& Font)
{
    const auto scaled = [M, D](int Value) { return ScaledBy(Value, M, D); };
    for (int i = 0; i < Owner.ComponentCount(); ++i) {
        TComponent* component = Owner.Components(i);
        if (auto* windowed = dynamic_cast<TWinControl*>(component)) {
            windowed->SetBounds(scaled(windowed->Left()), scaled(windowed->Top()), scaled(windowed->Width()),
                                scaled(windowed->Height()));
            if (auto* button = dynamic_cast<TBitBtn*>(windowed))
                button->SetGlyphPixelsPerInch(scaled(button->GlyphPixelsPerInch()));
        } else if (auto* control = dynamic_cast<TControl*>(component)) {
            control->SetBounds(scaled(control->Left()), scaled(control->Top()), scaled(control->Width()),
                               scaled(control->Height()));
            if (auto* button = dynamic_cast<TSpeedButton*>(control))
                button->Glyph()->Stretch(scaled(button->Glyph()->Width()), scaled(button->Glyph()->Height()));
            // Text does not grow in step with the scale: a caption that just
            // fitted its label gets the width it needs now.
            if (auto* label = dynamic_cast<TLabel*>(control)) {
                TBitmap probe;
                *probe.Canvas()->Font() = Font;
                const int needed = probe.Canvas()->TextWidth(label->Caption());
                if (needed > label->Width())
                    label->SetBounds(label->Left(), label->Top(), needed, label->Height());
            }
        }
        ScaleComponents(*component, M, D, Font);
    }
}

}   // namespace

void TForm::ScaleBy(int M, int D)
{
    const int width = Width(), height = Height();
    SetClientSize(ScaledBy(width, M, D), ScaledBy(height, M, D));
    // Rounded towards the smaller font: text a little wider than its share
    // would no longer fit the controls it was laid out for.
    Font()->SetHeight(Font()->Height() * M / D);
    FontChanged();
    ScaleComponents(*this, M, D, *Font());
}

struct TForm::TDesign {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int FontHeight = 0;
    std::vector<std::pair<TControl*, TRect>> Bounds;
    std::vector<std::pair<TBitmap*, std::unique_ptr<TBitmap>>> Glyphs;
};

void TForm::ChangePixelsPerInch(int Ppi)
{
    if (!FScaled || Ppi <= 0 || Ppi == FPixelsPerInch)
        return;
    const int old = FPixelsPerInch;
    if (!FDesign) {
        // The first change starts from the design: taken while the form has it.
        FDesign = std::make_unique<TDesign>();
        FDesign->ClientWidth = Width();
        FDesign->ClientHeight = Height();
        FDesign->FontHeight = Font()->Height();
        for (int i = 0; i < ComponentCount(); ++i) {
            if (auto* control = dynamic_cast<TControl*>(Components(i)))
                FDesign->Bounds.emplace_back(control, control->BoundsRect());
            if (auto* button = dynamic_cast<TSpeedButton*>(Components(i))) {
                auto glyph = std::make_unique<TBitmap>();
                glyph->Assign(*button->Glyph());
                FDesign->Glyphs.emplace_back(button->Glyph(), std::move(glyph));
            }
        }
    } else {
        // From the design again, so that moving back and forth loses nothing.
        SetClientSize(FDesign->ClientWidth, FDesign->ClientHeight);
        Font()->SetHeight(FDesign->FontHeight);
        for (const auto& [control, bounds] : FDesign->Bounds)
            control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        for (const auto& [glyph, design] : FDesign->Glyphs)
            glyph->Assign(*design);
        for (int i = 0; i < ComponentCount(); ++i)
            if (auto* button = dynamic_cast<TBitBtn*>(Components(i)))
                button->SetGlyphPixelsPerInch(DesignPixelsPerInch);
    }
    if (Ppi != DesignPixelsPerInch)
        ScaleBy(Ppi, DesignPixelsPerInch);
    else
        FontChanged();
    FPixelsPerInch = Ppi;
    if (!FLoading && OnAfterMonitorDpiChanged)
        DispatchEvent(OnAfterMonitorDpiChanged, this, old, Ppi);
}

void TForm::DoCreate()
{
    FLoading = false;
    FNotifiedWidth = Width();
    FNotifiedHeight = Height();
    DispatchEvent(OnCreate, this);
}

void TForm::DoDestroy()
{
    if (!std::exchange(FDestroyed, true))
        DispatchEvent(OnDestroy, this);
}

void TForm::ClientResized()
{
    // A hidden form hears of no resize from the window system, so it aligns its controls itself.
    AlignControls();
    if (FLoading || FDestroyed || (Width() == FNotifiedWidth && Height() == FNotifiedHeight))
        return;
    FNotifiedWidth = Width();
    FNotifiedHeight = Height();
    DispatchEvent(OnResize, this);
}

bool TForm::KeyDown(Word Key, TShiftState Shift)
{
    if (FParentWindow)
        return false;
    if (Key == Keys::Tab && !(Shift & (ssCtrl | ssAlt))) {
        SelectNext(!(Shift & ssShift));
        return true;
    }
    if (!DialogKey(Key, Shift)) {
        // The handler may take the key by setting it to 0.
        Word key = Key;
        DispatchEvent(OnKeyDown, this, key, Shift);
        if (key == Keys::F4 && (Shift & ssAlt) && !(Shift & ssCtrl) && Visible())
            Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return Key != Keys::Space;
}

bool TForm::DialogKey(Word Key, TShiftState Shift)
{
    // Both only without Shift, Ctrl or Alt.
    if (Shift & (ssShift | ssCtrl | ssAlt))
        return false;
    const bool enter = Key == Keys::Return;
    if (!enter && Key != Keys::Escape)
        return false;
    TBitBtn* target = nullptr;
    for (int i = 0; i < ComponentCount() && enter && !target; ++i)
        if (auto* button = dynamic_cast<TBitBtn*>(Components(i)); button && button->Focused())
            target = button;
    for (int i = 0; i < ComponentCount() && !target; ++i) {
        auto* button = dynamic_cast<TBitBtn*>(Components(i));
        if (button && button->Enabled() && (enter ? button->Default() : button->Cancel()))
            target = button;
    }
    if (!target)
        return false;
    target->Click();
    return true;
}

namespace {

void HandleExceptionHook(std::exception_ptr Error)
{
    if (Application)
        Application->HandleException(Error);
}

}   // namespace

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr)
{
    if (ParamStr(0).IsEmpty())
        InitCommandLine(argc, argv);
    Backend::Current().StartApplication(argc, argv);
    SetScreenPixelsPerInch(Backend::Current().ScreenPixelsPerInch());
    Application = this;
    SetApplicationHandleException(HandleExceptionHook);
    FIcon.OnChange = [this] { Backend::Current().SetApplicationIcon(FIcon); };
}

TApplication::~TApplication()
{
    DestroyForms();
    SetApplicationHandleException(nullptr);
    Application = nullptr;
    Backend::Current().StopApplication();
}

void TApplication::UseDevicePixels()
{
    Backend::Current().UseDevicePixels();
}

void TApplication::UseNoAccessibility()
{
    Backend::Current().UseNoAccessibility();
}

void TApplication::SetTitle(const UnicodeString& Value)
{
    FTitle = Value;
    Backend::Current().SetApplicationTitle(Value);
}

TWindowHandle TApplication::Handle()
{
    return Backend::Current().ApplicationWindow(FTitle);
}

bool TApplication::HoldAlone(const UnicodeString& What)
{
    return Backend::HoldName(u"kestrune-" + What + u"-" + Backend::Current().DisplayName());
}

void TApplication::ShowHandleWindow()
{
    Backend::Current().ShowApplicationWindow(FTitle);
}

void TApplication::Run()
{
    if (FMainForm && !FMainForm->Visible() && !FTerminated)
        FMainForm->Show();
    if (FTerminated)
        return;
    FRunning = true;
    Backend::Current().RunMessageLoop();
    // A loop that is the system's own goes on after the call that started it.
    FRunning = !Backend::Current().Capabilities().BlockingLoop;
}

void TApplication::Terminate()
{
    FTerminated = true;
    // Only while the main loop runs: Qt's end of a loop also ends every loop
    // started after it until the main loop runs again.
    if (FRunning)
        Backend::Current().QuitMessageLoop();
}

void TApplication::ShowException(const Exception& E)
{
    if (dynamic_cast<const EAbort*>(&E) || FStopRequested)
        return;
    const UnicodeString text = ExceptionDisplayText(E.Message());
    if (FReportsToStandardError || FReportsOnlyToStandardError) {
        std::string line = (FTitle.IsEmpty() ? text : FTitle + u": " + text).ToUtf8();
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    if (!FReportsOnlyToStandardError)
        Backend::Current().ShowErrorBox(FTitle, text);
}

void TApplication::StopRequest()
{
    FStopRequested = true;
    Backend::Current().CloseErrorBox();
    if (FMainForm)
        FMainForm->WindowHandle()->PostFormMessage(TMessage{WM_CLOSE, 0, 0, 0});
    else
        Terminate();
}

void TApplication::MonitorsChanged()
{
    // A copy: a handler may make forms or free them.
    const std::vector<TForm*> forms = FForms;
    for (TForm* form : forms)
        if (std::find(FForms.begin(), FForms.end(), form) != FForms.end() && form->Visible())
            DispatchEvent(form->OnMonitorsChange, form);
}

void TApplication::AddForm(TForm* Form)
{
    FForms.push_back(Form);
    Form->ChangePixelsPerInch(ScreenPixelsPerInch());
    Form->DoCreate();
    if (!FMainForm)
        FMainForm = Form;
    if (Form->FVisible)
        Form->Show();
    // The main form needs its window now; one asked for inside a missing window fails again here.
    Form->CreateHandle();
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
        report(Exception(UnicodeString::FromUtf8(e.what())));
    } catch (...) {
        report(Exception(UnicodeString()));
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
    FStopRequested = false;
}

const std::vector<TWinControl*>& TabOrderOf(const TForm& Form)
{
    return Form.FTabOrder;
}
