// The colour picker on Qt's colour dialog.
#pragma once

#include <QColorDialog>

#include <functional>

// Replaces the dialog's own loop in tests: receives the dialog to act on.
extern std::function<void(QColorDialog&)> ColorDialogHook;
