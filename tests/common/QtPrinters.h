// Lets GoogleTest print the layer's and Qt's strings in failure messages, and
// moves strings between the tests' Qt fixtures and the layer.
#pragma once

#include "platform/qt/QtString.h"

#include "common/Printers.h"

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QString Q(const UnicodeString& s)
{
    return ToQString(s);
}

inline UnicodeString U(const QString& s)
{
    return FromQString(s);
}

// The tests' own fixtures hold Qt strings; they compare with the layer's as they are.
inline bool operator==(const UnicodeString& a, const QString& b)
{
    return ToQString(a) == b;
}

inline std::vector<UnicodeString> Args(const QStringList& list)
{
    std::vector<UnicodeString> args;
    for (const QString& s : list)
        args.push_back(FromQString(s));
    return args;
}
