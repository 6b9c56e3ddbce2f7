// The colour picker.
#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>

bool TColorDialog::Execute()
{
    // Qt keeps one set of custom colours for the process; this picker lends its own.
    const int count = std::min<int>(QColorDialog::customCount(), static_cast<int>(FCustomColors.size()));
    std::array<QColor, 16> shared;
    for (int i = 0; i < count; ++i) {
        shared[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
        QColorDialog::setCustomColor(i,
                                     FCustomColors[static_cast<std::size_t>(i)].isValid()
                                         ? FCustomColors[static_cast<std::size_t>(i)]
                                         : QColor(Qt::white));
    }
    QColorDialog dialog(QColor(ColorToPixel(FColor)), dynamic_cast<QWidget*>(Owner()));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    int result = QDialog::Rejected;
    if (OnExecute) {
        OnExecute(dialog);
        result = dialog.result();
    } else {
        result = dialog.exec();
    }
    const bool confirmed = result == QDialog::Accepted;
    for (int i = 0; i < count; ++i) {
        if (confirmed)
            FCustomColors[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
        QColorDialog::setCustomColor(i, shared[static_cast<std::size_t>(i)]);
    }
    if (confirmed) {
        const QColor c = dialog.selectedColor();
        FColor = static_cast<TColor>(RGB(c.red(), c.green(), c.blue()));
    }
    return confirmed;
}
