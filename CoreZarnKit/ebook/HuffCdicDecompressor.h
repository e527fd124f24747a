#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>
#include <limits>
#include <vector>

namespace czk {

// The HUFF/CDIC text compression of MOBI books (compression 17480): Huffman codes that name
// phrases of a dictionary, phrases that may be coded the same way. Built from the book's HUFF
// record and its CDIC records, then used for each text record in turn; a coded phrase is
// expanded on first use and kept expanded. One per parse; not for concurrent use.
//
// A hostile dictionary could otherwise make a few bytes expand without end (each phrase twice
// the one before it): every list that unpack() writes stops once it holds outputLimit() bytes,
// and all phrase expansions together may hold at most the expansion budget; an expansion that
// runs out of it keeps what it has, as any other stop does.
class HuffCdicDecompressor {
public:
    static constexpr qint64 kUnbounded = std::numeric_limits<qint64>::max();

    // Throws EbookParseError::unsupportedFormat with the fault when a table does not fit its
    // record. `expansionBudget` bounds the bytes of all expanded phrases together. Plain
    // phrases stay in the CDIC records' bytes: the records (which may be views of a mapped
    // file) must outlive the decompressor.
    HuffCdicDecompressor(QByteArrayView huff, const QList<QByteArray> &cdics, qint64 expansionBudget = kUnbounded);

    // Appends the text that `input` (one text record without its trailing entries) codes to
    // `into`. Never fails: any inconsistency, and the output limit, end the output there.
    // `depth` is 0 for a text record.
    void unpack(QByteArrayView input, int depth, QByteArray &into);

    // The most bytes one call of unpack() appends (the caller lowers it as a book's text grows).
    qint64 outputLimit() const { return m_outputLimit; }
    void setOutputLimit(qint64 limit) { m_outputLimit = limit; }

    qsizetype phraseCount() const { return qsizetype(m_dictionary.size()); }

    // The big-endian 64-bit value at `at` of the zero-padded input.
    static quint64 readWindow(const QByteArray &padded, qint64 at);

private:
    struct Phrase {
        QByteArray bytes;
        bool needsExpansion = false;
    };

    void unpackInto(QByteArrayView input, int depth, QByteArray &into, qint64 limit);

    QList<QByteArray> m_cdics;
    std::array<quint32, 256> m_dict1{};
    std::array<quint32, 33> m_mincode{};
    std::array<quint32, 33> m_maxcode{};
    std::vector<Phrase> m_dictionary;
    // The phrases whose expansion is under way (a phrase that names itself ends there).
    std::vector<bool> m_expanding;
    qint64 m_outputLimit = kUnbounded;
    qint64 m_expansionLeft = kUnbounded;
};

} // namespace czk
