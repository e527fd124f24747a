// The locator reader over JSON text. A locator it accepts is written again and read back equal,
// unless writing refuses it for a documented reason (a cbz range, a text beyond 4096 bytes).
#include "CoreZarnKit/ebook/BookLocator.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    czk::BookLocator locator;
    try {
        locator = czk::BookLocator::parse(bytes);
    } catch (const czk::LocatorError &) {
        return 0;
    }
    QString written;
    try {
        written = locator.jsonString();
    } catch (const czk::LocatorError &error) {
        const bool cbzRange = locator.format == czk::LocatorFormat::cbz && locator.kind == czk::LocatorKind::range;
        FUZZ_CHECK(cbzRange || error == czk::LocatorError::payloadTooLarge());
        return 0;
    }
    FUZZ_CHECK(written.toUtf8().size() <= czk::BookLocator::maxPayloadBytes);
    FUZZ_CHECK(czk::BookLocator::parse(written) == locator);
    return 0;
}
