// What forms and the application do the same on every window system: window
// messages, creation and destruction, dialog keys and error reports.
#include "Forms.h"

#include "Buttons.h"

TApplication* Application = nullptr;

namespace {

constexpr Word kVkReturn = 0x0D;
constexpr Word kVkEscape = 0x1B;

}   // namespace

UnicodeString ExceptionDisplayText(const UnicodeString& Message)
{
    if (!Message.IsEmpty() && Message.View().back() > u'.')
        return Message + u'.';
    return Message;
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

void TForm::KeyPressed(Word Key, TShiftState Shift)
{
    if (DialogKey(Key, Shift))
        return;
    DispatchEvent(OnKeyDown, this, Key, Shift);
}

bool TForm::DialogKey(Word Key, TShiftState Shift)
{
    // Both only without Shift, Ctrl or Alt.
    if (Shift & (ssShift | ssCtrl | ssAlt))
        return false;
    const bool enter = Key == kVkReturn;
    if (!enter && Key != kVkEscape)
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

void TApplication::AddForm(TForm* Form)
{
    FForms.push_back(Form);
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
