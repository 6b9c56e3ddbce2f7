// The preview window, drawn inside the host's window.
#pragma once

#include "engine/Spiral.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"

#include <memory>

// Runs the animation inside a window whose handle comes as the second command-line parameter:
// FormCreate takes that window as parent and copies its size, and PreviewWndProc closes the form
// on a system command.
class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* AOwner);
    ~TForm2() override;

    TImage* Image1;
    TTimer* Timer1;

    TSpiral* Spiral() const { return FSpiral.get(); }

private:
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormResize(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void PreviewWndProc(TMessage& Message);

    std::unique_ptr<TSpiral> FSpiral;
};
