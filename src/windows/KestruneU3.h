// The settings dialog: a live preview with the credits over it, the colours and
// options, the language flags, OK and Cancel.
#pragma once

#include "engine/Spiral.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <array>
#include <memory>

// Keeps the spiral engine and two credit strings inside the form and lends them out through const
// getters. The controls are public pointers, while the handlers are private, so these can be
// connected only from within the class or by a friend. Handlers get just the sender, apart from
// the DPI one, which also gets the old and new values; whatever else they share passes through the
// form's members.
class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* AOwner);
    ~TForm3() override;

    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    TSpeedButton* SpeedButton7;
    TSpeedButton* SpeedButton8;
    TPanel* Panel2;
    TImage* Image1;
    TPanel* Panel1;
    TLabel* Label1;
    TPanel* Panel3;
    TSpeedButton* SpeedButton1;
    TLabel* Label2;
    TPanel* Panel4;
    TSpeedButton* SpeedButtonC2;
    TCheckBox* CheckBox1;
    TCheckBox* CheckBox2;
    TCheckBox* CheckBox3;
    TCheckBox* CheckBox4;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TTimer* Timer1;
    TColorDialog* ColorDialog1;
    TColorDialog* ColorDialog2;

    // Lends the engine without giving up ownership: the pointer is null while FSpiral is empty and
    // dangles once FSpiral is reset or the form is destroyed.
    TSpiral* Spiral() const { return FSpiral.get(); }
    // A reference to the form's own string, so a caller that outlives the form needs a copy.
    const UnicodeString& CreditLine1() const { return FCreditLine1; }
    const UnicodeString& CreditLine2() const { return FCreditLine2; }

private:
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormAfterMonitorDpiChanged(TObject* Sender, int OldDPI, int NewDPI);
    void Timer1Timer(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void CheckBox2Click(TObject* Sender);
    void CheckBox3Click(TObject* Sender);
    void CheckBox4Click(TObject* Sender);
    void SpeedButtonC1Click(TObject* Sender);
    void SpeedButtonC2Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);

    void SetLanguageEnglish();
    void SetLanguageGalician();
    void SetLanguageSpanish();
    void SetLanguageFrench();
    void SetLanguageGerman();
    void SetLanguageItalian();
    void SetLanguagePortuguese();
    void ApplyLanguage();
    void DrawCredits();

    TWindowHandle FOwnerWnd = 0;
    // The engine's sole owner; as a member it is destroyed before the TForm base, which still
    // exists while the engine goes.
    std::unique_ptr<TSpiral> FSpiral;
    UnicodeString FCreditLine1;
    UnicodeString FCreditLine2;
};
