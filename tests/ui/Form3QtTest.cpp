// The settings dialog where Qt shows it: where each control sits and what it
// paints, the focus chain, the colour dialog's custom colours, captions that
// fit at every scale, a settings file that is a socket. Its settings, saving
// and languages are tested on every system (tests/forms/Form3Test.cpp).
#include "UiSupport.h"

#include "windows/KestruneU3.h"

#include "common/SocketFile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QPainter>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct Dialog : ::testing::Test, TUiTest {
    TForm3* Form = nullptr;

    // The title is set before any form exists; the caption awaited in the test with the unopenable
    // file ends with it.
    Dialog() { Application->SetTitle(u"Kestrune XE"); }

    // No Show follows, because the dialog is already visible when CreateForm returns.
    void Create() { Application->CreateForm(Form); }

    // A click on a check box, as the mouse gives it.
    static void Click(TCheckBox* box) { static_cast<QAbstractButton*>(W(box))->click(); }

    // A left click on a windowless control, pressed and released over it.
    static void Click(TControl* control, TWinControl* parent)
    {
        // The centre is in the parent's coordinates, so parent must be the control that holds it.
        // SpeedButton1 at (2, 2), 87 by 21, is clicked at (45, 12) within Panel3.
        const QPoint at(control->Left() + control->Width() / 2, control->Top() + control->Height() / 2);
        QTest::mouseClick(W(parent), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Acts on the next colour dialog once it is on screen, from inside its own
    // loop, as a user there would.
    static void OnNextColorDialog(std::function<void(QColorDialog&)> Act)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, Act] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QColorDialog*>(widget); dialog && dialog->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    Act(*dialog);
                    return;
                }
        });
        timer->start(5);
    }
};

}   // namespace

TEST_F(Dialog, ControlsSitWhereTheLayoutPutsThem)
{
    Create();
    EXPECT_EQ(W(Form)->size(), QSize(353, 400));
    EXPECT_TRUE(W(Form)->isVisible()) << "shown inside CreateForm";
    // Bounds are relative to the parent in the last column: Panel3's 67 counts from the left edge
    // of Panel1, not from that of the form.
    const struct {
        const char* name;
        QWidget* widget;
        QRect bounds;
        QWidget* parent;
    } windowed[] = {
        {"Panel2", W(Form->Panel2), {8, 40, 337, 201}, W(Form)},
        {"Panel1", W(Form->Panel1), {8, 246, 337, 115}, W(Form)},
        {"Panel3", W(Form->Panel3), {67, 8, 90, 25}, W(Form->Panel1)},
        {"Panel4", W(Form->Panel4), {234, 8, 90, 25}, W(Form->Panel1)},
        {"CheckBox1", W(Form->CheckBox1), {17, 56, 97, 17}, W(Form->Panel1)},
        {"CheckBox2", W(Form->CheckBox2), {183, 55, 70, 17}, W(Form->Panel1)},
        {"CheckBox3", W(Form->CheckBox3), {17, 86, 116, 17}, W(Form->Panel1)},
        {"CheckBox4", W(Form->CheckBox4), {183, 88, 97, 17}, W(Form->Panel1)},
        {"BitBtn1", W(Form->BitBtn1), {160, 367, 89, 26}, W(Form)},
        {"BitBtn2", W(Form->BitBtn2), {256, 367, 89, 26}, W(Form)},
    };
    for (const auto& c : windowed) {
        EXPECT_EQ(c.widget->geometry(), c.bounds) << c.name;
        EXPECT_EQ(c.widget->parentWidget(), c.parent) << c.name;
    }
    // Windowless controls have no widget to ask for its geometry, so their bounds are put together
    // from the control's own properties.
    auto rect = [](const TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); };
    const struct {
        const char* name;
        TControl* control;
        QRect bounds;
        TControlParent* parent;
    } windowless[] = {
        {"Image1", Form->Image1, {1, 1, 335, 199}, Form->Panel2},
        {"Label1", Form->Label1, {16, 16, 45, 16}, Form->Panel1},
        {"Label2", Form->Label2, {183, 17, 45, 16}, Form->Panel1},
        {"SpeedButton1", Form->SpeedButton1, {2, 2, 87, 21}, Form->Panel3},
        {"SpeedButtonC2", Form->SpeedButtonC2, {2, 2, 87, 21}, Form->Panel4},
        {"SpeedButton2", Form->SpeedButton2, {8, 8, 38, 26}, Form},
        {"SpeedButton8", Form->SpeedButton8, {236, 8, 38, 26}, Form},
    };
    for (const auto& c : windowless) {
        EXPECT_EQ(rect(c.control), c.bounds) << c.name;
        EXPECT_EQ(c.control->Parent(), c.parent) << c.name;
    }
    EXPECT_EQ(Form->Image1->Picture()->Bitmap()->Width(), 335);
    EXPECT_EQ(Form->Image1->Picture()->Bitmap()->Height(), 199);
    // The flags' glyphs: 28 wide, the bottom-left colour transparent.
    for (TSpeedButton* flag : {Form->SpeedButton2, Form->SpeedButton5, Form->SpeedButton8})
        EXPECT_EQ(flag->Glyph()->Width(), 28);
    EXPECT_EQ(Form->SpeedButton2->Glyph()->Height(), 18);
    EXPECT_EQ(Form->SpeedButton5->Glyph()->Height(), 17);
    // Drawn 2 pixels in and centred in height: its bottom-left colour shows the
    // button under it, the rest is the flag.
    TBitmap* glyph = Form->SpeedButton5->Glyph();
    const QImage drawn = W(Form)->grab().toImage();
    // SpeedButton5 starts at (122, 8) and is 26 high, its glyph 17. Centring leaves (26 - 17) / 2
    // = 4 pixels above, so the glyph's top-left corner lands on (124, 12) of the form.
    const QPoint at(122 + 2, 8 + (26 - 17) / 2);
    // Row 16 is the last of the glyph's 17 rows, so this is the colour that counts as transparent.
    const TColor key = glyph->Canvas()->Pixels(0, 16);
    // The mask drops the alpha byte, which may differ between the grabbed image and the converted
    // colour.
    EXPECT_NE(drawn.pixel(at + QPoint(0, 16)) & 0xFFFFFF, ColorToPixel(key) & 0xFFFFFF) << "drawn opaque";
    // (14, 8) is the middle of the 28 by 17 glyph, drawn at (138, 20) on the form.
    EXPECT_EQ(drawn.pixel(at + QPoint(14, 8)) & 0xFFFFFF, ColorToPixel(glyph->Canvas()->Pixels(14, 8)) & 0xFFFFFF);
    // Tab order: OK, Cancel, the four boxes; the panels take no focus.
    std::vector<QWidget*> order;
    // Qt's focus chain is circular and also holds widgets that Tab skips, so those are filtered
    // out. If one of the six lost its tab focus, the walk would come round to OK again and the
    // comparison would fail instead of the loop hanging.
    for (QWidget* w = W(Form->BitBtn1); order.size() < 6; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            order.push_back(w);
    EXPECT_EQ(order,
              (std::vector<QWidget*>{W(Form->BitBtn1), W(Form->BitBtn2), W(Form->CheckBox1), W(Form->CheckBox2),
                                     W(Form->CheckBox3), W(Form->CheckBox4)}));
    EXPECT_EQ(W(Form->Panel1)->focusPolicy(), Qt::NoFocus);
}

TEST_F(Dialog, WithAnUnopenableFileTheControlsKeepTheirDesignStatesAndTheCreditsStillRun)
{
    // The socket must occupy the settings path before the dialog is created, and it stays there
    // until the test ends.
    const TSocketFile socket(IniPath());
    Create();
    // The count is asserted because the next line reads the first report.
    ASSERT_EQ(ReportedErrors.size(), 1u);
    EXPECT_TRUE(ReportedErrors[0].startsWith(QStringLiteral("Cannot open file")));
    EXPECT_EQ(Form->Spiral(), nullptr);
    EXPECT_EQ(Form->Panel3->Color(), clBlack);
    EXPECT_FALSE(Form->CheckBox1->Checked());
    Click(Form->CheckBox2);
    EXPECT_FALSE(Form->CheckBox1->Checked()) << "without an engine only the box itself changes";
    // The caption gets this text only while events are processed, so the test waits for it instead
    // of reading it once.
    EXPECT_TRUE(WaitFor([&] { return Form->Caption() == u"About Kestrune XE"; }));
    Form->BitBtn1->Click();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(Dialog, ColourPickersKeepTheirOwnConfirmedCustomColours)
{
    Create();
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    std::vector<QColor> seen;
    auto pick = [&](const QColor& choose, const QColor& custom, bool accept) {
        OnNextColorDialog([&, choose, custom, accept](QColorDialog& d) {
            seen.push_back(d.currentColor());
            QColorDialog::setCustomColor(0, custom);
            d.setCurrentColor(choose);
            accept ? d.accept() : d.reject();
        });
    };
    pick(QColor(1, 2, 3), red, true);
    Click(Form->SpeedButton1, Form->Panel3);
    EXPECT_EQ(Form->Panel3->Color(), 0x030201);
    EXPECT_EQ(Form->Spiral()->GetColor1(), 0x030201);

    pick(QColor(4, 5, 6), green, false);
    Click(Form->SpeedButtonC2, Form->Panel4);
    EXPECT_EQ(Form->Spiral()->GetColor2(), clSilver) << "cancelled: nothing changes";

    std::vector<QColor> customs;
    auto look = [&](QColorDialog& d) {
        seen.push_back(d.currentColor());
        customs.push_back(QColorDialog::customColor(0));
        d.reject();
    };
    OnNextColorDialog(look);
    Click(Form->SpeedButtonC2, Form->Panel4);
    OnNextColorDialog(look);
    Click(Form->SpeedButton1, Form->Panel3);
    ASSERT_EQ(customs.size(), 2u);
    EXPECT_NE(customs[0], green) << "a cancelled picker keeps no custom colour";
    EXPECT_NE(customs[0], red) << "custom colours stay with their picker";
    EXPECT_EQ(customs[1], red);
    // Each opens on its own current colour.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], QColor(0, 0, 128));
    EXPECT_EQ(seen[1], QColor(192, 192, 192));
    EXPECT_EQ(seen[3], QColor(1, 2, 3));
}

// The keys themselves are in the form tests of every system.
TEST_F(Dialog, ClicksLeaveTheFocusWhereItIsAndTheFormNeverHoldsIt)
{
    Create();
    QApplication::setActiveWindow(W(Form));
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == W(Form->BitBtn1); })) << "activation focuses OK";
    // Clicks on a flag, a swatch and the preview leave the focus where it is.
    W(Form->BitBtn2)->setFocus();
    Click(Form->SpeedButton5, Form);
    Click(Form->Image1, Form->Panel2);
    EXPECT_EQ(QApplication::focusWidget(), W(Form->BitBtn2));
    // The swatch's colour dialog had the activation; back in the form, the
    // focus is where the form had it.
    OnNextColorDialog([](QColorDialog& d) { d.reject(); });
    Click(Form->SpeedButton1, Form->Panel3);
    QApplication::setActiveWindow(W(Form));
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == W(Form->BitBtn2); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), W(Form->CheckBox1));
    EXPECT_EQ(W(Form)->focusPolicy(), Qt::NoFocus);
}

// Laid out at the screen's resolution: the 96-DPI design multiplied, and at
// every scale each caption shows whole in its control.
TEST_F(Dialog, EveryCaptionShowsWholeInItsControlAtEveryScale)
{
    for (const int ppi : {96, 144, 192}) {
        SCOPED_TRACE(ppi);
        // The resolution has to be set before Create, which lays the form out with it. It holds
        // for the whole process, so the last line of the test puts 96 back; the checks in the loop
        // are all EXPECT, so a failed one still gets there.
        SetScreenPixelsPerInch(ppi);
        const auto scaled = [ppi](int value) { return ScaledBy(value, ppi, 96); };
        Create();
        EXPECT_EQ(W(Form)->size(), QSize(scaled(353), scaled(400)));
        // Left and width are scaled separately and then added. Scaling the right edge in one go
        // can round differently: at 144 DPI, 1 and 335 become 1.5 and 502.5 before rounding, while
        // 336 gives exactly 504.
        EXPECT_EQ(Form->Image1->BoundsRect(),
                  Rect(scaled(1), scaled(1), scaled(1) + scaled(335), scaled(1) + scaled(199)));
        EXPECT_EQ(Form->Image1->Picture()->Bitmap()->Width(), scaled(335));
        EXPECT_EQ(Form->SpeedButton2->Glyph()->Height(), scaled(18)) << "the flag glyph";
        // A check box loses this much of its width to the box, so only the rest is room for the
        // caption.
        const int captionLeft = scaled(TCheckBox::CaptionLeft);
        const QFontMetrics metrics(W(Form->Panel1)->font());
        const struct {
            const char* name;
            QString caption;
            int room;
        } captions[] = {
            {"Label1", Q(Form->Label1->Caption()), Form->Label1->Width()},
            {"Label2", Q(Form->Label2->Caption()), Form->Label2->Width()},
            {"CheckBox1", Q(Form->CheckBox1->Caption()), W(Form->CheckBox1)->width() - captionLeft},
            {"CheckBox2", Q(Form->CheckBox2->Caption()), W(Form->CheckBox2)->width() - captionLeft},
            {"CheckBox3", Q(Form->CheckBox3->Caption()), W(Form->CheckBox3)->width() - captionLeft},
            {"CheckBox4", Q(Form->CheckBox4->Caption()), W(Form->CheckBox4)->width() - captionLeft},
        };
        for (const auto& c : captions)
            EXPECT_LE(metrics.horizontalAdvance(c.caption), c.room) << c.name << " " << c.caption.toStdString();

        // As drawn: as much ink after the box as the caption has when drawn with room to spare.
        auto inkWidth = [](const QImage& image, int from) {
            // The top right pixel serves as the background colour, so it must be free of text. Ink
            // is what is at least 65 grey levels darker, which leaves out faint smoothed edges.
            const QRgb face = image.pixel(image.width() - 1, 0);
            // These starting values make an image without ink give a negative width: 97 columns
            // yield -1 - 97 + 1 = -97, so a caption that was not drawn at all fails the
            // comparison.
            int left = image.width();
            int right = -1;
            for (int x = from; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (qGray(image.pixel(x, y)) < qGray(face) - 64) {
                        left = std::min(left, x);
                        // Columns are visited from left to right, so the latest hit is also the
                        // rightmost.
                        right = x;
                    }
            return right - left + 1;
        };
        for (TCheckBox* control : {Form->CheckBox1, Form->CheckBox2, Form->CheckBox3, Form->CheckBox4}) {
            auto* box = static_cast<QCheckBox*>(W(control));
            // The reference has the height, font and background of the real box, so the two ink
            // widths differ only if the caption was cut.
            QImage whole(600, box->height(), QImage::Format_RGB32);
            whole.fill(box->palette().color(QPalette::Window));
            QPainter painter(&whole);
            painter.setFont(box->font());
            painter.setPen(Qt::black);
            painter.drawText(whole.rect(), Qt::AlignLeft | Qt::AlignVCenter, box->text());
            painter.end();
            // The grab is measured from captionLeft on, to keep the box and its tick out of the
            // ink; the reference has no box and is measured from 0.
            EXPECT_GE(inkWidth(box->grab().toImage(), captionLeft), inkWidth(whole, 0))
                << box->text().toStdString() << " is cut";
        }
        Application->DestroyForms();
        // DestroyForms has deleted the form, so the pointer is cleared until the next round
        // creates another.
        Form = nullptr;
    }
    SetScreenPixelsPerInch(96);
}
