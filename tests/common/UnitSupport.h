// Helpers shared by the tests that run with Qt: the scratch program with Qt paths, and the engine's.
#pragma once

#include "engine/Spiral.h"
#include "platform/Graphics.h"
#include "platform/qt/QtGraphics.h"

#include "common/EngineSupport.h"
#include "common/Scratch.h"
#include "common/QtPrinters.h"

#include <ostream>
#include <vector>

// The scratch program, with its paths as Qt strings.
class TScratchDir : public TScratchProgram {
public:
    QString IniPath() const { return Q(TScratchProgram::IniPath()); }
    QString Path() const { return QString::fromStdU16String(Folder().u16string()); }
};
