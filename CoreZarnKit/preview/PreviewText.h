#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

namespace czk {

// One way of reading a text file's bytes as text.
struct PreviewTextReading {
    enum class Charset { utf16BigEndian, utf16LittleEndian, utf8, gb18030 };

    Charset charset = Charset::utf8;
    // A strict reading fails on the first invalid sequence; the other one reads every invalid
    // sequence as U+FFFD and never fails.
    bool strict = true;
    // Where the text begins: after the byte-order mark that chose the reading, or at 0.
    qint64 textStart = 0;

    bool operator==(const PreviewTextReading &) const = default;
};

// The readings the preview tries on a file whose first bytes are `head` (at least its first
// three, where it has them), first fit wins: UTF-16 by its byte-order mark, strict UTF-8 (a
// leading mark skipped), GB 18030, UTF-16 little-endian, and at last UTF-8 with every invalid
// sequence replaced (U+FFFD), which always fits. Any thread.
std::vector<PreviewTextReading> previewTextReadings(QByteArrayView head);

// The text of one reading, decoded a piece at a time in file order, so that a sequence split
// between two pieces is read whole. One per pass over a file; any thread, not shared.
class PreviewTextDecoder {
public:
    explicit PreviewTextDecoder(const PreviewTextReading &reading);
    ~PreviewTextDecoder();
    PreviewTextDecoder(const PreviewTextDecoder &) = delete;
    PreviewTextDecoder &operator=(const PreviewTextDecoder &) = delete;

    // Appends the text of the characters that `bytes` hold whole, the bytes lying at offset `at`
    // of the file, to `text`, and when `offsets` is given, for each UTF-16 unit appended the file
    // offset where its character begins. A sequence the bytes leave open at their end is not
    // read: the next piece starts at end() again. `last`: nothing follows, so such a sequence is
    // invalid. False when a strict reading meets bytes that are no text in it (what was appended
    // is then a prefix of no use).
    bool decode(QByteArrayView bytes, qint64 at, bool last, QString &text, std::vector<qint64> *offsets);
    // The file offset after the last character decoded: where the next piece begins.
    qint64 end() const { return m_end; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    qint64 m_end = 0;
};

// The text of a file shown by the preview, in the first of its readings that fits (above).
// Never fails. Any thread.
QString decodePreviewText(const QByteArray &bytes);

} // namespace czk
