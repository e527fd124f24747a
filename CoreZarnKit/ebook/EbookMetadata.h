#pragma once

#include "CoreZarnKit/ebook/CleanTitle.h"
#include "CoreZarnKit/ebook/EbookFormat.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace czk {

// What a book says about itself.
struct EbookMetadata {
    QString title;
    std::optional<QString> author;
    // The encoded cover image, in whatever image format the book holds.
    std::optional<QByteArray> coverImageData;
    EbookFormat format = EbookFormat::epub;

    EbookMetadata() = default;
    // The title is stored after cleanTitle.
    EbookMetadata(const QString &title, std::optional<QString> author, std::optional<QByteArray> coverImageData, EbookFormat format)
        : title(cleanTitle(title)), author(std::move(author)), coverImageData(std::move(coverImageData)), format(format)
    {
    }

    bool operator==(const EbookMetadata &) const = default;
};

} // namespace czk
