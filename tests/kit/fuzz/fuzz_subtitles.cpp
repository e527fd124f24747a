// A subtitle file: the first byte picks the type the player would pass ("srt", "vtt", "ass",
// "sub" or an unknown one, read by its content) and whether a charset is named; the rest is the
// file's bytes, decoded and parsed. Checks the cues' contracts: sorted by start, within the
// bounds of a real file, never more than the most a file may hold, no empty text; and that the
// lookup answers a cue of the list. Every line is also read as one embedded ASS event. Seeded
// with the subtitle fixtures.
#include "CoreZarnKit/video/SubtitleParser.h"
#include "FuzzCheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QString kTypes[] = {QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("ass"), QStringLiteral("sub"),
                                     QStringLiteral("txt")};
    static const QString kCharsets[] = {QStringLiteral("GBK"), QStringLiteral("UTF-16LE"), QStringLiteral("Big5"), QStringLiteral("auto")};
    const QString &type = kTypes[data[0] % 5];
    std::optional<QString> charset;
    if (data[0] / 5 % 2)
        charset = kCharsets[data[0] / 10 % 4];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QString text = czk::SubtitleParser::decodeText(bytes, charset);
    const QList<czk::SubtitleCue> cues = czk::SubtitleParser::parse(text, type);
    FUZZ_CHECK(cues.size() <= czk::SubtitleParser::kMaxCues);
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const czk::SubtitleCue &cue = cues[i];
        FUZZ_CHECK(std::isfinite(cue.start) && std::isfinite(cue.end));
        FUZZ_CHECK(std::abs(cue.start) <= czk::SubtitleParser::kMaxCueTime && std::abs(cue.end) <= czk::SubtitleParser::kMaxCueTime);
        FUZZ_CHECK(!cue.text.isEmpty());
        FUZZ_CHECK(i == 0 || cues[i - 1].start <= cue.start);
        for (const double at : {cue.start, (cue.start + cue.end) / 2}) {
            if (const auto showing = czk::SubtitleParser::cue(at, cues))
                FUZZ_CHECK(showing->start <= at && at < showing->end);
        }
    }
    qsizetype lines = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (++lines > 64)
            break;
        czk::SubtitleParser::plainText(line.toString());
    }
    return 0;
}
