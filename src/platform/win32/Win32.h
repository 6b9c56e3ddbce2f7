// The system's header, for the Win32 backend's own units. It comes after the
// layer's headers, and the macros that would rename the layer's functions of
// the same name (TextOut to TextOutW, ...) are taken back.
#pragma once

#include "platform/System.h"
#include "platform/Types.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#undef DrawText
#undef GetEnvironmentVariable
#undef SendMessage
#undef SystemParametersInfo
#undef TextOut

inline const wchar_t* Wide(const UnicodeString& S)
{
    return reinterpret_cast<const wchar_t*>(S.c_str());
}

inline UnicodeString FromWide(const wchar_t* S)
{
    return UnicodeString(reinterpret_cast<const char16_t*>(S));
}
