// The signals that stop the preview, as the Qt backend turns them into a close.
#include "UiSupport.h"

#include "windows/KestruneU2.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct PreviewForm : ::testing::Test, TUiTest {
    TForm2* Form = nullptr;

    void Create(const QString& handle)
    {
        // Handle 0 is what the test passes: a valid number, so the preview starts without an error
        // report.
        SetCommandLine({u"Kestrune.scr", u"/p", U(handle)});
        Application->CreateForm(Form);
        Form->Show();
    }
};

}   // namespace

TEST_F(PreviewForm, SignalsToStopCloseTheMainFormThroughItsClosePath)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Create(QStringLiteral("0"));
        bool closedByMessage = false;
        // Kept so that the wrapper can hand every message on. Without that WM_CLOSE would be noted
        // but never acted upon, and the wait below would time out.
        const TWndMethod standard = Form->WindowProc;
        Form->WindowProc = [&](TMessage& m) {
            closedByMessage = closedByMessage || m.Msg == WM_CLOSE;
            standard(m);
        };
        std::raise(signal);
        EXPECT_TRUE(WaitFor([] { return Application->Terminated(); })) << signal;
        // Terminated alone could also be set by a direct stop; this shows that the close message
        // came first.
        EXPECT_TRUE(closedByMessage) << signal;
        Application->DestroyForms();
    }
}
