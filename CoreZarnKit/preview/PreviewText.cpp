#include "CoreZarnKit/preview/PreviewText.h"

#include "CoreZarnKit/support/EbookText.h"

namespace czk {

QString decodePreviewText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")) {
        if (auto text = EbookText::decode(bytes.mid(2), bytes.at(0) == '\xFE' ? "UTF-16BE" : "UTF-16LE"))
            return *text;
    }
    if (auto text = EbookText::decodeUtf8(bytes))
        return *text;
    if (auto text = EbookText::decode(bytes, "GB18030"))
        return *text;
    if (auto text = EbookText::decode(bytes, "UTF-16LE"))
        return *text;
    return QString::fromUtf8(bytes);
}

} // namespace czk
