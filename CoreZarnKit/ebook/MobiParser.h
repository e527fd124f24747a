#pragma once

#include "CoreZarnKit/ebook/EbookParsing.h"
#include "CoreZarnKit/ebook/HuffCdicDecompressor.h"
#include "CoreZarnKit/ebook/MobiHeader.h"
#include "CoreZarnKit/ebook/MobiIndex.h"
#include "CoreZarnKit/ebook/MobiRecordTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace czk {

// Books of the MOBI family: MOBI, PRC and PDB with PalmDOC or HUFF/CDIC text (MOBI 6), AZW,
// AZW3 (KF8) and combined MOBI/KF8 files. A KF8 book is rebuilt from its skeletons and
// fragments with the NCX index as contents; a combined file's KF8 part and a MOBI 6 text are
// split into chapters at page breaks, KF8 div ids or headings. Images are kept under the two
// references MOBI and KF8 markup use ("mobi:recindex:N", "kindle:embed:XXXX").
//
// Every read of a record, an index or an offset is checked against the record it lies in;
// damaged optional parts (cover, contents, an index, a text record) are passed over, and a
// book from which no chapter comes fails with EbookParseError::empty.
class MobiParser : public EbookParsing {
public:
    static constexpr quint16 kCompressionNone = 1;
    static constexpr quint16 kCompressionPalmDoc = 2;
    static constexpr quint16 kCompressionHuffCdic = 17480;

    // One skeleton file of a KF8 book with its fragments inserted.
    struct Part {
        QString name;
        QByteArray data;
        // Where the skeleton begins in the joined text.
        qint64 start = 0;
        bool operator==(const Part &) const = default;
    };

    // One NCX entry before the contents tree is built.
    struct Raw {
        QString title;
        qint64 chapter = 0;
        std::optional<qint64> parent;
        std::optional<double> progress;
        bool operator==(const Raw &) const = default;
    };

    struct Kf8Indexes {
        QList<MobiIndex::Entry> skeletons;
        QList<MobiIndex::Entry> fragments;
    };

    struct BodyContent {
        QString body;
        // UTF-8 bytes of the text before the body.
        qint64 base = 0;
    };

    EbookDocument parse(const QString &path, const QString &fileName) const override;
    // The whole parse over a book's bytes; `path` names the format (by its extension) and the
    // last fallback title.
    static EbookDocument parseBook(const QByteArray &bytes, const QString &path, const QString &fileName);

    // --- PalmDB records and text assembly

    // Throws EbookParseError::corrupted when the header or the record table does not fit.
    static MobiRecordTable readRecordTable(const QByteArray &bytes);
    // Big-endian reads; none when the position is negative or the bytes end before.
    static std::optional<quint16> readUInt16BE(QByteArrayView bytes, qint64 at);
    static std::optional<quint32> readUInt32BE(QByteArrayView bytes, qint64 at);
    // The record without the trailing entries that `flags` announce; empty when an entry
    // claims more than the record holds.
    static QByteArray stripTrailingEntries(QByteArrayView record, quint16 flags);
    // PalmDOC LZ77; never fails (a copy from before the output's start produces nothing).
    static QByteArray palmDocDecompress(QByteArrayView record);
    // The HUFF record and its CDIC records from record `from` on; the decompressor reads the
    // CDIC records in place, so `records` must outlive it. Throws
    // EbookParseError::unsupportedFormat when they are missing or malformed.
    static std::unique_ptr<HuffCdicDecompressor> locateHuffCdic(const MobiRecordTable &records, qint64 from,
                                                                 qint64 expansionBudget = HuffCdicDecompressor::kUnbounded);
    // The book's text records from `firstRecord` on, each without its trailing entries and
    // decompressed, joined. HUFF/CDIC text is capped a little above the header's text length.
    // Throws EbookParseError::empty when nothing comes out, and the HUFF/CDIC errors.
    static QByteArray textBytes(const MobiRecordTable &records, const MobiHeader &header, qint64 firstRecord);
    // The same decoded in the header's text encoding; an empty text is EbookParseError::empty.
    static QString text(const MobiRecordTable &records, const MobiHeader &header, qint64 firstRecord);

    // --- Metadata and images

    // The record at firstImageIndex + coverOffset when it is not empty.
    static std::optional<QByteArray> coverImageData(const MobiRecordTable &records, const MobiHeader &header);
    // The JPEG, PNG and GIF records among the 512 from firstImageIndex on, under
    // "kindle:embed:" + base32(n) and "mobi:recindex:" + n, the first image record being n = 1.
    static QHash<QString, QByteArray> imageResources(const MobiRecordTable &records, const MobiHeader &header);
    // Lower-case base 32, padded with "0" to four digits: 1 is "0001", 512 is "00g0".
    static QString base32(qint64 number);
    // The KF8 part of a combined file, split as a text; none when it gives no chapter.
    static std::optional<QList<EbookChapter>> combinedFileChapters(const MobiRecordTable &records, qint64 boundary);

    // --- KF8 skeletons, fragments and NCX contents

    static std::optional<Kf8Indexes> kf8Indexes(const MobiRecordTable &records);
    // The skeleton files with their fragments in place; none at the first inconsistency.
    static std::optional<QList<Part>> kf8Parts(const MobiRecordTable &records, const QByteArray &text);
    static QList<EbookChapter> chapters(const QList<Part> &parts, quint32 encoding);
    static bool isPlaceholderTitle(const QString &title);
    // The NCX index with the most entries, and its strings.
    static std::optional<std::pair<QList<MobiIndex::Entry>, MobiIndex::Strings>> ncxIndex(const MobiRecordTable &records);
    // The contents from the NCX index; chapters that entries point to take their labels.
    static QList<TocNode> tableOfContents(const MobiRecordTable &records, const QList<Part> &parts, qint64 textLength,
                                          QList<EbookChapter> &chapters);
    // The last part (in list order) that starts at or before the position, capped to the
    // chapters; 0 when there is none.
    static qint64 chapterIndex(qint64 position, const QList<Part> &parts, qint64 chapterCount);
    static std::optional<TocNode> tocNode(qint64 at, qint64 level, const QList<Raw> &raws, const QHash<qint64, QList<qint64>> &children);
    // Joins each chapter that no contents entry opens to the chapter before it when both carry
    // the same non-empty title, and moves the contents' chapter indexes along.
    static void mergeUntargetedChapters(QList<EbookChapter> &chapters, QList<TocNode> &toc);
    static void collectChapterIndexes(const QList<TocNode> &nodes, QSet<qint64> &into);
    static void remapChapterIndexes(QList<TocNode> &nodes, const QHash<qint64, qint64> &map);

    // --- Chapters from one HTML text

    // None for an absent or blank text. Chapters carry the stream "kf8" or "mobi6" and their
    // start in the text in UTF-8 bytes.
    static QList<EbookChapter> splitChapters(const std::optional<QString> &text, bool isKF8);
    static BodyContent bodyContent(const QString &text);
    static QStringList splitAtPageBreaks(const QString &body);
    static QStringList splitAtDivIDs(const QString &body);
    static QStringList splitAtHeadings(const QString &body);
    static QList<qint64> sourceOffsets(const QStringList &pieces, const QString &body, qint64 base);
    static QString pieceTitle(const QString &piece, qint64 number);
};

} // namespace czk
