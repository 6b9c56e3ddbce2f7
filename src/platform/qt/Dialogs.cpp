// The colour picker on Qt's colour dialog.
#include "QtControls.h"
#include "QtDialogs.h"
#include "platform/Dialogs.h"

#include <QApplication>

std::function<void(QColorDialog&)> ColorDialogHook;

bool TColorDialog::Execute()
{
    auto toQColor = [](TColor color) { return QColor(ColorToPixel(color)); };
    // Qt keeps one set of custom colours for the process; this picker lends its own.
    const int count = std::min<int>(QColorDialog::customCount(), static_cast<int>(FCustomColors.size()));
    std::array<QColor, 16> shared;
    for (int i = 0; i < count; ++i) {
        shared[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
        QColorDialog::setCustomColor(i, toQColor(FCustomColors[static_cast<std::size_t>(i)]));
    }
    QColorDialog dialog(toQColor(FColor), QtWidget(dynamic_cast<TWinControl*>(Owner())));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    int result = QDialog::Rejected;
    if (ColorDialogHook) {
        ColorDialogHook(dialog);
        result = dialog.result();
    } else {
        result = dialog.exec();
    }
    const bool confirmed = result == QDialog::Accepted;
    for (int i = 0; i < count; ++i) {
        if (confirmed) {
            const QColor c = QColorDialog::customColor(i);
            FCustomColors[static_cast<std::size_t>(i)] = static_cast<TColor>(RGB(c.red(), c.green(), c.blue()));
        }
        QColorDialog::setCustomColor(i, shared[static_cast<std::size_t>(i)]);
    }
    if (confirmed) {
        const QColor c = dialog.selectedColor();
        FColor = static_cast<TColor>(RGB(c.red(), c.green(), c.blue()));
    }
    return confirmed;
}
