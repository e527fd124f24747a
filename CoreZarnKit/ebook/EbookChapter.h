#pragma once

#include "CoreZarnKit/ebook/CleanTitle.h"
#include "CoreZarnKit/ebook/LocatorScope.h"

#include <QString>

namespace czk {

// One chapter of a reflowable book: markup (isHTML) or plain text, with the locator scope of
// the positions inside it and the offset in that scope at which its body begins.
struct EbookChapter {
    // Unique within the document; each parser has its own scheme.
    QString id;
    QString title;
    QString body;
    bool isHTML = false;
    LocatorScope scope;
    // A position inside the chapter is sourceBaseOffset plus the UTF-8 offset in the body.
    qint64 sourceBaseOffset = 0;
    // The chapter's file in its book's archive (EPUB), which links of the book name; empty
    // where chapters are no files of their own.
    QString path;
    // The UTF-8 bytes of the picture tags a parser wrote into the body where its book has no
    // markup of its own (a FictionBook's images): they count in no position, so a position means
    // the same text in every reader of the book, shown with its pictures or not.
    qint64 pictureTagBytes = 0;

    EbookChapter() = default;
    // The title is stored after cleanTitle.
    EbookChapter(QString id, const QString &title, QString body, bool isHTML, LocatorScope scope, qint64 sourceBaseOffset)
        : id(std::move(id)), title(cleanTitle(title)), body(std::move(body)), isHTML(isHTML), scope(std::move(scope)),
          sourceBaseOffset(sourceBaseOffset)
    {
    }

    bool operator==(const EbookChapter &) const = default;
};

} // namespace czk
