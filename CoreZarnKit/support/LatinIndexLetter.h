#pragma once

#include <QString>
#include <QStringView>

namespace czk {

// The letter under which an index lists a name: its first user-perceived character written in
// Latin letters without diacritics (ICU's "Any-Latin; Latin-ASCII", so 周 reads "zhou" and É
// reads "E"), upper-cased, when that begins with an ASCII letter; otherwise "#" (digits, signs,
// an empty name). One transliterator serves every call; safe from any thread.
QString latinIndexLetter(QStringView name);

// The text in Latin letters without diacritics ("Any-Latin; Latin-ASCII"); the text itself when
// the transliterator cannot be made.
QString latinAscii(QStringView text);

} // namespace czk
