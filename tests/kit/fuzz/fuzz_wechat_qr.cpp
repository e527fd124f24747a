// QR addresses of WeChat payments: the content read from their "data" item is a WeChat Pay text
// or nothing, for any address or data value.
#include "CoreZarnKit/purchase/OrderDraft.h"
#include "FuzzCheck.h"

#include <QUrlQuery>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QUrl withData(QStringLiteral("https://pay.zarn.example/qrcode"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("data"), text);
    withData.setQuery(query);
    for (const QUrl &url : {QUrl(text), withData}) {
        if (const auto content = czk::WeChatQRSource::bizPayURL(url))
            FUZZ_CHECK(content->startsWith(czk::WeChatQRSource::bizPayURLPrefix));
    }
    return 0;
}
