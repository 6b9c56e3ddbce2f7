// The colour picker on Qt's colour dialog.
#include "QtSystem.h"
#include "QtControls.h"
#include "platform/Backend.h"

#include <QApplication>
#include <QColorDialog>

// Lends the caller's custom colours to Qt's shared set, runs the colour dialog until it closes,
// then reads the edited colours and puts Qt's back before calling Done. Done runs once, before
// this returns, whether or not a colour was confirmed.
void TQtSystem::PickColor(TWinControl* Owner, std::uint32_t Color, const std::array<std::uint32_t, 16>& CustomColors,
                          TColorPicked Done)
{
    auto toQColor = [](std::uint32_t color) { return QColor(RGBToPixel(color)); };
    auto fromQColor = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
    // Qt keeps one set of custom colours for the process; this picker lends its own.
    const int count = std::min<int>(QColorDialog::customCount(), static_cast<int>(CustomColors.size()));
    std::array<QColor, 16> shared;
    for (int i = 0; i < count; ++i) {
        shared[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
        QColorDialog::setCustomColor(i, toQColor(CustomColors[static_cast<std::size_t>(i)]));
    }
    QColorDialog dialog(toQColor(Color), QtWidget(Owner));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    std::array<std::uint32_t, 16> custom = CustomColors;
    // Edits to the custom colours are handed back even on cancel; entries from count on stay as
    // they came.
    for (int i = 0; i < count; ++i) {
        custom[static_cast<std::size_t>(i)] = fromQColor(QColorDialog::customColor(i));
        QColorDialog::setCustomColor(i, shared[static_cast<std::size_t>(i)]);
    }
    // After a cancel selectedColor is invalid and reads as black, so only the flag tells the two
    // apart.
    Done(confirmed, fromQColor(dialog.selectedColor()), custom);
}
