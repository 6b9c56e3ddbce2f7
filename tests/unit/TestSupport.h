// Helpers shared by the unit tests: a scratch directory and a recording canvas observer.
#pragma once

#include "engine/Spiral.h"
#include "platform/Graphics.h"
#include "platform/qt/QtGraphics.h"

#include "common/EngineSupport.h"
#include "common/QtPrinters.h"

#include <QTemporaryDir>

#include <ostream>
#include <vector>

// Points ParamStr(0) at an executable inside a fresh temporary directory.
class TScratchDir {
public:
    TScratchDir() { SetCommandLine({U(FDir.filePath(QStringLiteral("Kestrune.scr")))}); }
    QString IniPath() const { return FDir.filePath(QStringLiteral("Kestrune.ini")); }
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};
