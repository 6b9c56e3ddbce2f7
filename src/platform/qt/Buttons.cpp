// The bitmap button on a Qt push button.
#include "QtSystem.h"
#include "QtControls.h"
#include "QtGraphics.h"
#include "platform/Backend.h"
#include "platform/Events.h"
#include "platform/Buttons.h"

#include <QIcon>
#include <QPushButton>

// Makes the push button behind a button control, gives it its glyph and clicks it from code. A
// user's click and ClickButton both leave through the clicked signal to Events::Clicked, whose
// lambda holds the control by reference, so the control must outlive the button's signals.
QWidget* CreateButtonWindow(TWinControl& Control)
{
    auto* button = new QPushButton;
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, [&Control] { Events::Clicked(Control); });
    return button;
}

void TQtWindowHandle::SetButtonGlyph(const TBitmap& Glyph)
{
    TWinControl& Button = FControl;
    auto& button = *static_cast<QPushButton*>(QtWidget(&Button));
    if (Glyph.Width() == 0 || Glyph.Height() == 0) {
        button.setIcon(QIcon());
        return;
    }
    // The disabled state shows a greyed copy, which QIcon derives.
    const QImage image = TransparentImage(Glyph);
    button.setIcon(QIcon(QPixmap::fromImage(image)));
    // Without this Qt would fit the glyph to the style's default icon size.
    button.setIconSize(image.size());
}

void TQtWindowHandle::ClickButton()
{
    TWinControl& Button = FControl;
    static_cast<QPushButton*>(QtWidget(&Button))->click();
}
