// An HLS playlist of a transcoded video, read for seek previews as a master playlist (the
// cheapest variant) and as a media playlist (the segments and their starts), against a fixed
// address. Checks that every address is absolute, that each start is the sum of the durations
// before it, and that the segment search answers an index of the list. Seeded with the HLS
// fixtures.
#include "CoreZarnKit/seekthumbnail/HLSSeekThumbnailPlaylist.h"
#include "FuzzCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool sameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace czk::HLSSeekThumbnailPlaylist;
    static const QUrl kBase(QStringLiteral("https://cdn.zarn.example/hls/video/index.m3u8"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto variant = parseVariants(text, kBase))
        FUZZ_CHECK(variant->isValid() && !variant->isRelative());
    const std::vector<Segment> segments = parseSegments(text, kBase);
    for (size_t i = 0; i < segments.size(); ++i) {
        FUZZ_CHECK(segments[i].url.isValid() && !segments[i].url.isRelative());
        FUZZ_CHECK(sameDouble(segments[i].start, i == 0 ? 0.0 : segments[i - 1].start + segments[i - 1].duration));
    }
    for (const double at : {-1.0, 0.0, 5.0, 1e9, std::nan("")}) {
        const auto index = segmentIndex(at, segments);
        FUZZ_CHECK(index.has_value() == !segments.empty());
        if (index)
            FUZZ_CHECK(*index >= 0 && size_t(*index) < segments.size());
    }
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (line.startsWith(u"#EXT-X-STREAM-INF:"))
            attributeInt(QStringLiteral("BANDWIDTH"), line.mid(18).toString());
    }
    return 0;
}
