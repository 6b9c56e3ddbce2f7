// The full-screen saver window.
#include "KestruneU1.h"

#include "platform/WinApi.h"

#include <utility>

std::int32_t MouseMoveCount = 0;

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetColor(clBlack);
    SetFormStyle(fsStayOnTop);
    SetWindowState(wsMaximized);
    SetCaption(u"Form1");
    SetClientWidth(536);
    SetClientHeight(343);
    SetScaled(false);

    Image1 = new TImage(this);
    Image1->SetAlign(alClient);
    Image1->SetCursor(crNone);
    Image1->SetParent(this);
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseDown(s, b, sh, x, y);
    };
    Image1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Image1MouseMove(s, sh, x, y); };

    Timer1 = new TTimer(this);
    Timer1->SetInterval(40);
    Timer1->SetSleepsUnseen(true);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    OnMonitorsChange = [this](TObject* /*Sender*/) { CoverOtherMonitors(); };
    OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(TObject* /*Sender*/)
{
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
    FSpiral = std::make_unique<TSpiral>(Image1);
}

void TForm1::FormDestroy(TObject* /*Sender*/)
{
    FSpiral.reset();
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
}

void TForm1::FormShow(TObject* /*Sender*/)
{
    ShowWindow(Application->Handle(), SW_HIDE);
    CoverOtherMonitors();
}

void TForm1::CoverOtherMonitors()
{
    // No desktop stays in view while the saver runs: every other monitor gets
    // a black window of the saver's own that its input ends as this one's
    // does, again whenever monitors come and go.
    for (TForm* cover : std::exchange(FCovers, {}))
        delete cover;
    const std::vector<TRect> monitors = MonitorRects();
    for (std::size_t i = 1; i < monitors.size(); ++i) {
        const TRect& m = monitors[i];
        const TRect& primary = monitors[0];
        // A monitor that shows part of the primary's picture (a mirror) needs none.
        if (m.Left < primary.Right && primary.Left < m.Right && m.Top < primary.Bottom && primary.Top < m.Bottom)
            continue;
        auto* cover = new TForm(this);
        cover->SetBorderStyle(bsNone);
        cover->SetFormStyle(fsStayOnTop);
        cover->SetColor(clBlack);
        cover->SetCursor(crNone);
        cover->SetBounds(m.Left, m.Top, m.Width(), m.Height());
        auto* input = new TImage(cover);
        input->SetAlign(alClient);
        input->SetCursor(crNone);
        input->SetParent(cover);
        input->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            Image1MouseDown(s, b, sh, x, y);
        };
        input->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Image1MouseMove(s, sh, x, y); };
        cover->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { FormKeyDown(s, k, sh); };
        cover->Show();
        FCovers.push_back(cover);
    }
}

void TForm1::FormResize(TObject* /*Sender*/)
{
    if (FSpiral)
        FSpiral->ResizeSurface();
}

void TForm1::FormKeyDown(TObject* /*Sender*/, Word& /*Key*/, TShiftState /*Shift*/)
{
    Close();
}

void TForm1::Image1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/)
{
    Close();
}

void TForm1::Image1MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/)
{
    // Every notification counts, whether or not the pointer moved.
    if (MouseMoveCount < INT32_MAX)
        ++MouseMoveCount;
    if (MouseMoveCount > 5)
        Close();
}

void TForm1::Timer1Timer(TObject* /*Sender*/)
{
    if (FSpiral)
        FSpiral->DrawFrame();
}
