// The push channel's pull answers: the input is read as the body of a data frame and, when it is
// a frame itself ({"type":511,"body":"..."}), its body is read as the socket does.
#include "CoreZarnKit/push/PushPullParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    czk::PushPullParser::parse(QString::fromUtf8(bytes));
    const auto frame = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!frame.is_object())
        return 0;
    czk::PushPullParser::integerMember(frame, "type");
    if (auto body = frame.find("body"); body != frame.end() && body->is_string())
        czk::PushPullParser::parse(QString::fromStdString(body->get_ref<const std::string &>()));
    czk::PushPullParser::purchaseQREvent(frame);
    return 0;
}
