// INDX indexes over records given directly (see MobiFuzzInput.h): every record as a primary
// record with its CNCX strings, the KF8 skeleton and fragment indexes and their assembly over
// record 0 as the text, the NCX contents and the chapter merging.
#include "CoreZarnKit/ebook/MobiIndex.h"
#include "CoreZarnKit/ebook/MobiParser.h"
#include "MobiFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> pieces = mobifuzz::records(data, size);
    const czk::MobiRecordTable records = czk::MobiParser::readRecordTable(mobifuzz::palmDb(pieces));
    for (qint64 i = 0; i < records.count; ++i)
        czk::MobiIndex::readWithCNCX(records, i);
    const QByteArray text = pieces.value(0);
    QList<czk::EbookChapter> chapters;
    QList<czk::MobiParser::Part> parts;
    if (const auto assembled = czk::MobiParser::kf8Parts(records, text)) {
        parts = *assembled;
        chapters = czk::MobiParser::chapters(parts, 65001);
    }
    QList<czk::TocNode> toc = czk::MobiParser::tableOfContents(records, parts, text.size(), chapters);
    czk::MobiParser::mergeUntargetedChapters(chapters, toc);
    return 0;
}
