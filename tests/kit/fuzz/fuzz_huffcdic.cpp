// HUFF/CDIC tables and decompression over records given directly (see MobiFuzzInput.h): the
// first record is the HUFF record, the records after it that begin with "CDIC" its
// dictionary, every further record a text record, decompressed twice (the second time with
// the phrases expanded by the first).
#include "CoreZarnKit/ebook/EbookParseError.h"
#include "CoreZarnKit/ebook/HuffCdicDecompressor.h"
#include "MobiFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> pieces = mobifuzz::records(data, size);
    QList<QByteArray> cdics;
    qsizetype next = 1;
    while (next < pieces.size() && pieces[next].startsWith("CDIC"))
        cdics.append(pieces[next++]);
    try {
        czk::HuffCdicDecompressor huff(pieces.value(0), cdics, 1 << 20);
        huff.setOutputLimit(1 << 18);
        for (int round = 0; round < 2; ++round) {
            for (qsizetype i = next; i < pieces.size(); ++i) {
                QByteArray out;
                huff.unpack(pieces[i], 0, out);
            }
        }
    } catch (const czk::EbookParseError &) {
    }
    return 0;
}
