/*
 * Wraps the outcome of opening a book in a variant, so a caller asks for one kind and gets null
 * when the book is the other.
 */
#pragma once

#include "CoreZarnKit/ebook/EbookDocument.h"
#include "CoreZarnKit/ebook/EbookImageBook.h"

#include <memory>
#include <variant>

namespace czk {

// The result of opening a book: a parsed reflowable document, or a comic book.
struct EbookContent {
    struct Text {
        EbookDocument document;
    };
    struct Images {
        std::shared_ptr<EbookImageBook> book;
    };

    std::variant<Text, Images> value;

    static EbookContent text(EbookDocument document) { return {Text{std::move(document)}}; }
    static EbookContent images(std::shared_ptr<EbookImageBook> book) { return {Images{std::move(book)}}; }

    // The pointer refers into this object, so it must not outlive it or a reassignment of value.
    const EbookDocument *document() const
    {
        auto *text = std::get_if<Text>(&value);
        return text ? &text->document : nullptr;
    }
    // The caller gets shared ownership, so the book may outlive this object.
    std::shared_ptr<EbookImageBook> imageBook() const
    {
        auto *images = std::get_if<Images>(&value);
        return images ? images->book : nullptr;
    }
};

} // namespace czk
