// The settings dialog.
#include "KestruneU3.h"

#include "platform/WinApi.h"

#include "res/flag-france.xpm"
#include "res/flag-galicia.xpm"
#include "res/flag-germany.xpm"
#include "res/flag-italy.xpm"
#include "res/flag-portugal.xpm"
#include "res/flag-spain.xpm"
#include "res/flag-uk.xpm"

namespace {

// Builds the settings dialog and runs a live preview of the spiral in it. The constructor creates
// the controls and attaches the handlers; FormCreate then makes the spiral on Image1 and fills the
// controls from its values. Each change goes straight to the spiral, so the next timer tick shows
// it, and that tick also writes the credits in the chosen language over the frame. OK saves what
// the spiral holds, while Cancel closes without saving. FormCreate disables the window that was in
// front, and FormDestroy must enable it again.
const char* const kAuthor = "The Kestrune authors";

// Each language's word for "about" and its two lines on the authors.
struct TLanguage {
    // Ends in a space because the application's title is appended to it directly.
    const char* CaptionPrefix;
    const char* Profession;
    const char* Field;
};

constexpr TLanguage kEnglish{"About ", "Software developers", "Computer graphics and animation"};
// The accented texts must be UTF-8 in the program, since SetLanguage decodes them with FromUtf8.
constexpr TLanguage kGalician{"Acerca de ", "Desenvolvedores de software", "Gráficos por computador e animación"};
constexpr TLanguage kSpanish{"Acerca de ", "Desarrolladores de software", "Gráficos por ordenador y animación"};
constexpr TLanguage kFrench{"Sur ", "Développeurs de logiciels", "Infographie et animation"};
constexpr TLanguage kGerman{"Über ", "Softwareentwickler", "Computergrafik und Animation"};
constexpr TLanguage kItalian{"Circa ", "Sviluppatori software", "Computer grafica e animazione"};
constexpr TLanguage kPortuguese{"Sobre ", "Programadores de software", "Computação gráfica e animação"};

}   // namespace

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetCaption(u"Settings");
    SetColor(clBtnFace);
    SetPosition(poScreenCenter);
    SetClientWidth(353);
    SetClientHeight(400);
    Font()->SetName(u"MS Sans Serif");
    Font()->SetHeight(-13);
    FontChanged();
    // Laid out at the screen's resolution: at 150 % every place, size and font half as large again.
    SetScaled(true);
    SetVisible(true);

    const char* const* flags[] = {flag_uk_xpm,      flag_galicia_xpm, flag_spain_xpm,   flag_france_xpm,
                                  flag_germany_xpm, flag_italy_xpm,   flag_portugal_xpm};
    // The order must match the flags above and the tests in ApplyLanguage: index 4 is the German
    // flag, SpeedButton6 and SetLanguageGerman.
    TSpeedButton** flagButtons[] = {&SpeedButton2, &SpeedButton3, &SpeedButton4, &SpeedButton5,
                                    &SpeedButton6, &SpeedButton7, &SpeedButton8};
    for (int i = 0; i < 7; ++i) {
        auto* button = new TSpeedButton(this);
        // Buttons stand edge to edge: the first spans 8 to 46, the seventh 236 to 274.
        button->SetBounds(8 + 38 * i, 8, 38, 26);
        // One shared group, so pressing a flag releases the one before. The flags have no click
        // handler; ApplyLanguage reads which is down.
        button->SetGroupIndex(1);
        button->SetFlat(true);
        button->SetCursor(crHandPoint);
        button->SetMargin(2);
        button->Glyph()->LoadFromXpm(flags[i]);
        button->SetParent(this);
        *flagButtons[i] = button;
    }
    // English is the starting choice, so the first tick already finds a language for the caption
    // and credits.
    SpeedButton2->SetDown(true);

    Panel2 = new TPanel(this);
    Panel2->SetBounds(8, 40, 337, 201);
    Panel2->SetBevelOuter(bvLowered);
    Panel2->SetParent(this);

    Image1 = new TImage(this);
    // One pixel smaller than the panel on every side (335 of 337, 199 of 201), which leaves the
    // bevel in view.
    Image1->SetBounds(1, 1, 335, 199);
    Image1->SetParent(Panel2);

    Panel1 = new TPanel(this);
    Panel1->SetBounds(8, 246, 337, 115);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->SetParent(this);

    // A label, then the swatch showing its colour with a flat button over it that opens the picker.
    const struct {
        // Addresses of the form's own fields, which the loop below fills with the controls it
        // makes.
        TLabel** Label;
        TPanel** Swatch;
        TSpeedButton** Button;
        const char* Caption;
        int LabelLeft, LabelTop, SwatchLeft;
        void (TForm3::*Click)(TObject*);
    } swatches[] = {
        {&Label1, &Panel3, &SpeedButton1, "Color1: ", 16, 16, 67, &TForm3::SpeedButtonC1Click},
        {&Label2, &Panel4, &SpeedButtonC2, "Color2: ", 183, 17, 234, &TForm3::SpeedButtonC2Click},
    };
    for (const auto& w : swatches) {
        auto* label = new TLabel(this);
        label->SetBounds(w.LabelLeft, w.LabelTop, 45, 16);
        label->SetCaption(UnicodeString::FromUtf8(w.Caption));
        label->SetParent(Panel1);
        auto* swatch = new TPanel(this);
        swatch->SetBounds(w.SwatchLeft, 8, 90, 25);
        swatch->SetBevelInner(bvLowered);
        swatch->SetColor(clBlack);
        swatch->SetCursor(crHandPoint);
        swatch->SetParent(Panel1);
        auto* button = new TSpeedButton(this);
        // Leaves a rim of the swatch uncovered: 2 + 87 of its 90 pixels across, 2 + 21 of its 25
        // down.
        button->SetBounds(2, 2, 87, 21);
        button->SetFlat(true);
        button->SetCursor(crHandPoint);
        // The handler is copied into the lambda because the table is local to the constructor and
        // is gone by the time of a click.
        button->OnClick = [this, click = w.Click](TObject* s) { (this->*click)(s); };
        button->SetParent(swatch);
        *w.Label = label;
        *w.Swatch = swatch;
        *w.Button = button;
    }

    const struct {
        TCheckBox** Box;
        const char* Caption;
        int Left, Top, Width;
        void (TForm3::*Click)(TObject*);
    } boxes[] = {
        {&CheckBox1, "Gradual color", 17, 56, 97, &TForm3::CheckBox1Click},
        {&CheckBox2, "Effects", 183, 55, 70, &TForm3::CheckBox2Click},
        {&CheckBox3, "Show date time", 17, 86, 116, &TForm3::CheckBox3Click},
        {&CheckBox4, "Invert rotation", 183, 88, 97, &TForm3::CheckBox4Click},
    };
    for (const auto& b : boxes) {
        auto* box = new TCheckBox(this);
        box->SetBounds(b.Left, b.Top, b.Width, 17);
        box->SetCaption(UnicodeString::FromUtf8(b.Caption));
        box->OnClick = [this, click = b.Click](TObject* s) { (this->*click)(s); };
        box->SetParent(Panel1);
        *b.Box = box;
    }

    BitBtn1 = new TBitBtn(this);
    BitBtn1->SetBounds(160, 367, 89, 26);
    BitBtn1->SetKind(bkOK);
    BitBtn1->SetDoubleBuffered(true);
    BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
    BitBtn1->SetParent(this);

    BitBtn2 = new TBitBtn(this);
    BitBtn2->SetBounds(256, 367, 89, 26);
    BitBtn2->SetKind(bkCancel);
    BitBtn2->SetDoubleBuffered(true);
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
    BitBtn2->SetParent(this);

    SetTabOrder({BitBtn1, BitBtn2, CheckBox1, CheckBox2, CheckBox3, CheckBox4});

    Timer1 = new TTimer(this);
    // In milliseconds: at most 25 frames a second.
    Timer1->SetInterval(40);
    Timer1->SetSleepsUnseen(true);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

    ColorDialog1 = new TColorDialog(this);
    ColorDialog2 = new TColorDialog(this);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnAfterMonitorDpiChanged = [this](TObject* s, int oldDpi, int newDpi) {
        FormAfterMonitorDpiChanged(s, oldDpi, newDpi);
    };
}

TForm3::~TForm3() = default;

void TForm3::FormCreate(TObject* /*Sender*/)
{
    // Remembered for FormDestroy, which has to undo the disabling on this same window.
    FOwnerWnd = GetForegroundWindow();
    EnableWindow(FOwnerWnd, false);
    // Comes before the lines below, which all read their starting values from it.
    FSpiral = std::make_unique<TSpiral>(Image1);
    ColorDialog1->SetColor(FSpiral->GetColor1());
    ColorDialog2->SetColor(FSpiral->GetColor2());
    Panel3->SetColor(FSpiral->GetColor1());
    Panel4->SetColor(FSpiral->GetColor2());
    CheckBox1->SetChecked(FSpiral->GetGradual());
    CheckBox2->SetChecked(FSpiral->GetEffects());
    CheckBox3->SetChecked(FSpiral->GetShowDateTime());
    CheckBox4->SetChecked(FSpiral->GetInvert());
}

void TForm3::FormShow(TObject* /*Sender*/)
{
    // This is the application's own window, not the dialog's.
    ShowWindow(Application->Handle(), SW_HIDE);
}

// On a monitor of another scale the preview's picture takes the preview's new size.
void TForm3::FormAfterMonitorDpiChanged(TObject* /*Sender*/, int /*OldDPI*/, int /*NewDPI*/)
{
    // The credits need no call here: DrawCredits reads the resolution anew at each tick.
    if (FSpiral)
        FSpiral->ResizeSurface();
}

void TForm3::FormDestroy(TObject* /*Sender*/)
{
    // The spiral draws on Image1, so it goes while the form's controls still exist.
    FSpiral.reset();
    // Enabled before it is brought to the front, since a disabled window takes no input.
    EnableWindow(FOwnerWnd, true);
    SetForegroundWindow(FOwnerWnd);
}

// The order matters: frame and credits share Image1's canvas, and a frame drawn second could cover
// the text. The credits are drawn even when there is no spiral.
void TForm3::Timer1Timer(TObject* /*Sender*/)
{
    if (FSpiral)
        FSpiral->DrawFrame();
    ApplyLanguage();
}

void TForm3::CheckBox1Click(TObject* /*Sender*/)
{
    if (FSpiral)
        FSpiral->SetGradual(CheckBox1->Checked());
}

// Asks the spiral afterwards whether effects are on, rather than trusting the box. The link runs
// one way: turning effects off leaves CheckBox1 as it is here.
void TForm3::CheckBox2Click(TObject* /*Sender*/)
{
    if (!FSpiral)
        return;
    FSpiral->SetEffects(CheckBox2->Checked());
    // Trails need the colour wheel.
    if (FSpiral->GetEffects())
        CheckBox1->SetChecked(true);
}

void TForm3::CheckBox3Click(TObject* /*Sender*/)
{
    if (FSpiral)
        FSpiral->SetShowDateTime(CheckBox3->Checked());
}

void TForm3::CheckBox4Click(TObject* /*Sender*/)
{
    if (FSpiral)
        FSpiral->SetInvert(CheckBox4->Checked());
}

void TForm3::SpeedButtonC1Click(TObject* /*Sender*/)
{
    // The answer arrives in the callback, so whatever depends on the chosen colour belongs inside
    // it. The spiral is looked up there too, as it may be gone by then. A cancelled picker changes
    // neither swatch nor spiral.
    ColorDialog1->Execute([this](bool Confirmed) {
        if (!Confirmed)
            return;
        Panel3->SetColor(ColorDialog1->Color());
        if (FSpiral)
            FSpiral->SetColor1(Panel3->Color());
    });
}

void TForm3::SpeedButtonC2Click(TObject* /*Sender*/)
{
    // A dialog of its own, so each picker keeps its own colour between openings.
    ColorDialog2->Execute([this](bool Confirmed) {
        if (!Confirmed)
            return;
        Panel4->SetColor(ColorDialog2->Color());
        if (FSpiral)
            FSpiral->SetColor2(Panel4->Color());
    });
}

// The controls need not be read here, because their handlers have already passed each change to
// the spiral. The timer stops first so that no further frame is drawn while saving and closing.
void TForm3::BitBtn1Click(TObject* /*Sender*/)
{
    Timer1->SetEnabled(false);
    if (FSpiral)
        FSpiral->SaveSettings();
    Close();
}

// The changes tried out live only in the spiral, which FormDestroy drops.
void TForm3::BitBtn2Click(TObject* /*Sender*/)
{
    Timer1->SetEnabled(false);
    Close();
}

namespace {

// Fills Line1 and Line2 for DrawCredits to paint later in the same tick. Only the caption is
// compared first; the two lines are simply overwritten.
void SetLanguage(TForm3& Form, const TLanguage& Language, UnicodeString& Line1, UnicodeString& Line2)
{
    const UnicodeString caption = UnicodeString::FromUtf8(Language.CaptionPrefix) + Application->Title();
    // Written only when it differs, as the window system would.
    if (Form.Caption() != caption)
        Form.SetCaption(caption);
    Line1 = UnicodeString::FromUtf8(Language.Profession);
    Line2 = UnicodeString::FromUtf8(Language.Field);
}

}   // namespace

// This method and the six after it differ only in the table they pass on.
void TForm3::SetLanguageEnglish()
{
    SetLanguage(*this, kEnglish, FCreditLine1, FCreditLine2);
}
void TForm3::SetLanguageGalician()
{
    SetLanguage(*this, kGalician, FCreditLine1, FCreditLine2);
}
void TForm3::SetLanguageSpanish()
{
    SetLanguage(*this, kSpanish, FCreditLine1, FCreditLine2);
}
void TForm3::SetLanguageFrench()
{
    SetLanguage(*this, kFrench, FCreditLine1, FCreditLine2);
}
void TForm3::SetLanguageGerman()
{
    SetLanguage(*this, kGerman, FCreditLine1, FCreditLine2);
}
void TForm3::SetLanguageItalian()
{
    SetLanguage(*this, kItalian, FCreditLine1, FCreditLine2);
}
void TForm3::SetLanguagePortuguese()
{
    SetLanguage(*this, kPortuguese, FCreditLine1, FCreditLine2);
}

// Runs at every tick, so a newly pressed flag takes effect within one interval. The first button
// found down wins; with none down, the previous caption and lines stay and the credits are still
// drawn.
void TForm3::ApplyLanguage()
{
    if (SpeedButton2->Down())
        SetLanguageEnglish();
    else if (SpeedButton3->Down())
        SetLanguageGalician();
    else if (SpeedButton4->Down())
        SetLanguageSpanish();
    else if (SpeedButton5->Down())
        SetLanguageFrench();
    else if (SpeedButton6->Down())
        SetLanguageGerman();
    else if (SpeedButton7->Down())
        SetLanguageItalian();
    else if (SpeedButton8->Down())
        SetLanguagePortuguese();
    // Set at every tick, because the spiral draws with the same canvas and may leave another
    // colour.
    Image1->Canvas()->Font()->SetColor(clWhite);
    DrawCredits();
}

void TForm3::DrawCredits()
{
    TCanvas* canvas = Image1->Canvas();
    TFont* font = canvas->Font();
    // The middle of the picture, which is where centred text is anchored: 335 / 2 gives 167 at the
    // design size.
    const int xc = Image1->Width() / 2;
    // The lines' places, like the fonts' sizes in points, follow the resolution
    // the form is laid out for: its monitor's.
    const int ppi = PixelsPerInch();
    // Converts a design distance to the form's resolution: at 150 %, 60 becomes 90.
    const auto at = [ppi](int y) { return ScaledBy(y, ppi, DesignPixelsPerInch); };
    // Must precede the SetSize calls, whose points turn into pixels by this resolution.
    font->SetPixelsPerInch(ppi);
    const int base = at(60);
    const int pitch = at(19);

    font->SetName(u"Times New Roman");
    // Adds bold to whatever style the canvas font has, so an italic left on it would still show in
    // the title.
    font->SetStyle(font->Style() | fsBold);
    font->SetSize(14);
    // Keeps the spiral visible between the letters instead of filling a box behind each text.
    SetBkMode(canvas->Handle(), TRANSPARENT);
    SetTextAlign(canvas->Handle(), TA_CENTER);
    canvas->TextOut(xc, at(14), Application->Title());

    // Italic is taken off here, so the lines below the title are upright whatever style came
    // before.
    font->SetStyle((font->Style() | fsBold) & ~TFontStyles{fsItalic});
    font->SetSize(10);
    canvas->TextOut(xc, base, UnicodeString::FromUtf8(kAuthor));
    // Skips one row after the authors' line: at the design resolution the three lines start at 60,
    // 98 and 117.
    canvas->TextOut(xc, base + 2 * pitch, FCreditLine1);
    canvas->TextOut(xc, base + 3 * pitch, FCreditLine2);

    // The contact line's font, which the ticker's next measurement takes; the
    // line itself is left out, as the project has no address of its own to give.
    font->SetName(u"MS Sans Serif");
    // Bold from above is still on, and stays with this face and size on the canvas after the
    // method returns.
    font->SetSize(9);
}
