#pragma once

#include <QString>

#include <ostream>

// GoogleTest prints Qt texts as text (the default printer shows their UTF-16 units as bytes).
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
