// The full-screen saver window.
#pragma once

#include "engine/Spiral.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"

#include <cstdint>
#include <memory>
#include <vector>

// Mouse-move notifications seen by this process; the sixth closes the saver.
extern std::int32_t MouseMoveCount;

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* AOwner);
    ~TForm1() override;

    TImage* Image1;
    TTimer* Timer1;

    TSpiral* Spiral() const { return FSpiral.get(); }

private:
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormResize(TObject* Sender);
    void CoverOtherMonitors();
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Timer1Timer(TObject* Sender);

    std::unique_ptr<TSpiral> FSpiral;
    std::vector<TForm*> FCovers;   // owned by the form, as components
};
