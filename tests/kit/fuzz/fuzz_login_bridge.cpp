// The loopback bridge's request parser over the bytes of one connection, then the answer it
// would write with the request's origin; a request that parses also parses with more bytes
// after it (a client may send its next bytes early).
#include "CoreZarnKit/auth/WebLoginBridge.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

using Bridge = czk::WebLoginBridge;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Bridge::ParseOutcome outcome = Bridge::parseRequest(bytes);
    std::optional<QString> origin;
    if (const auto *failure = std::get_if<Bridge::ParseOutcome::Failure>(&outcome.value))
        origin = failure->origin;
    if (const auto *success = std::get_if<Bridge::ParseOutcome::Success>(&outcome.value)) {
        origin = success->request.origin;
        FUZZ_CHECK(Bridge::parseRequest(bytes + "\r\n\r\n") == outcome);
    }
    const QByteArray answer = Bridge::httpResponse(200, QStringLiteral("{}"), origin);
    // The origin is echoed only when it is allowed, and then it can add no header line.
    const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    FUZZ_CHECK(headerEnd > 0 && answer.left(headerEnd).count("\r\n") == answer.left(headerEnd).count('\n'));
    FUZZ_CHECK(answer.left(headerEnd).count('\r') == answer.left(headerEnd).count("\r\n"));
    return 0;
}
