// The share-link parser over pasted text: any text parses or not, and what it finds is a code of
// ASCII letters and digits with, at most, an access code of exactly four of them.
#include "CoreZarnKit/share/ShareLinkParser.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {
bool asciiAlphanumeric(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto parsed = czk::ShareLinkParser::parse(text, {QStringLiteral("zarn.example"), QStringLiteral("zarnlink.example"),
                                                           QStringLiteral("zarnsoft.example")});
    if (!parsed)
        return 0;
    FUZZ_CHECK(!parsed->shareCode.isEmpty() && asciiAlphanumeric(parsed->shareCode));
    if (parsed->receiveCode)
        FUZZ_CHECK(parsed->receiveCode->size() == 4 && asciiAlphanumeric(*parsed->receiveCode));
    return 0;
}
