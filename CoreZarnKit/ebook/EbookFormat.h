#pragma once

#include <QString>

#include <optional>

namespace czk {

// The format of a book file as the engine tells them apart.
enum class EbookFormat { epub, txt, mobi, azw3, fb2, cbz };

// "EPUB", "TXT", "MOBI", "AZW3", "FB2", "CBZ".
QString toRaw(EbookFormat format);
// Exactly one of the upper-case raw values; anything else gives none.
std::optional<EbookFormat> ebookFormatFromRaw(const QString &raw);
// The format of a file extension (any letter case); none for unknown ones, "pdf" included.
std::optional<EbookFormat> ebookFormatFromFileExtension(const QString &extension);

} // namespace czk
