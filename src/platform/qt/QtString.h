// The layer's strings at the edge of Qt: both are UTF-16, so the code units
// are copied as they are.
#pragma once

#include "platform/System.h"

#include <QString>

inline QString ToQString(const UnicodeString& S)
{
    return QString(reinterpret_cast<const QChar*>(S.c_str()), S.Length());
}

// A view of the layer's string, for calls that only read it.
inline QStringView ToQStringView(const UnicodeString& S)
{
    return QStringView(S.c_str(), S.Length());
}

inline UnicodeString FromQString(const QString& S)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(S.utf16()), static_cast<std::size_t>(S.size()));
}
