// The web download link over any text: it parses or not, and a request it gives is for an account
// above 0, holds between 1 and 50 entries (files first), pick codes of ASCII letters and digits
// and folder ids of ASCII digits.
#include "CoreZarnKit/webbridge/WebDownloadScheme.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {
bool ascii(const QString &text, bool digitsOnly)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f || !(digitsOnly ? c.isDigit() : c.isLetterOrNumber()))
            return false;
    }
    return !text.isEmpty();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto request = czk::WebDownloadScheme::parse(text);
    if (!request)
        return 0;
    FUZZ_CHECK(request->uid > 0);
    FUZZ_CHECK(request->itemCount() >= 1 && request->itemCount() <= czk::WebDownloadScheme::maxItems);
    for (const auto &file : request->files)
        FUZZ_CHECK(ascii(file.pickCode, false));
    for (const auto &folder : request->folders)
        FUZZ_CHECK(ascii(folder.cid, true));
    return 0;
}
