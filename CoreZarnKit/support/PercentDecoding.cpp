/*
 * Collects plain text and escaped bytes in one buffer and decodes it only at the end, because one
 * character may span several escapes: "%C3%A9" is the bytes C3 A9, together "é".
 */
#include "CoreZarnKit/support/PercentDecoding.h"

#include "CoreZarnKit/support/HexDigit.h"

#include <QByteArray>
#include <QStringDecoder>

namespace czk {

std::optional<QString> percentDecodedUTF8(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != u'%') {
            ++i;
            continue;
        }
        bytes += QStringView(text).mid(plainStart, i - plainStart).toUtf8();
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        i += 3;
        plainStart = i;
    }
    bytes += QStringView(text).mid(plainStart).toUtf8();
    // Stateless makes a sequence cut off at the end an error instead of waiting for more input;
    // ConvertInitialBom keeps a leading byte order mark as a character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace czk
