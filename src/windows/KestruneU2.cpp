// The preview window, drawn inside the host's window.
#include "KestruneU2.h"

#include "platform/WinApi.h"

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetColor(clBlack);
    SetPosition(poDefault);
    SetCaption(u"Form2");
    SetClientWidth(193);
    SetClientHeight(144);
    SetScaled(false);

    Image1 = new TImage(this);
    Image1->SetAlign(alClient);
    Image1->SetParent(this);

    Timer1 = new TTimer(this);
    Timer1->SetInterval(40);
    Timer1->SetSleepsUnseen(true);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
}

TForm2::~TForm2() = default;

void TForm2::FormCreate(TObject* /*Sender*/)
{
    FSpiral = std::make_unique<TSpiral>(Image1);
    // Another program's handle: its 32 bits, widened as the system widens handles.
    const HWND host = StrToInt(ParamStr(2));
    SetParentWindow(host);
    WindowProc = [this](TMessage& Message) { PreviewWndProc(Message); };
    // Without a host (handle 0) there is no rectangle, and the design size stays.
    TRect r;
    if (GetWindowRect(host, &r)) {
        SetClientWidth(r.Right - r.Left);
        SetClientHeight(r.Bottom - r.Top);
    }
}

void TForm2::FormDestroy(TObject* /*Sender*/)
{
    FSpiral.reset();
}

void TForm2::FormShow(TObject* /*Sender*/)
{
    ShowWindow(Application->Handle(), SW_HIDE);
}

void TForm2::FormResize(TObject* /*Sender*/)
{
    if (FSpiral)
        FSpiral->ResizeSurface();
}

void TForm2::Timer1Timer(TObject* /*Sender*/)
{
    if (FSpiral)
        FSpiral->DrawFrame();
}

void TForm2::PreviewWndProc(TMessage& Message)
{
    // Any system command ends the preview; the host sends one when it is done.
    if (Message.Msg == WM_SYSCOMMAND) {
        Close();
        return;
    }
    WndProc(Message);
}
