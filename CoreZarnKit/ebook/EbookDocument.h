#pragma once

#include "CoreZarnKit/ebook/EbookChapter.h"
#include "CoreZarnKit/ebook/EbookMetadata.h"
#include "CoreZarnKit/ebook/EbookParts.h"
#include "CoreZarnKit/ebook/TocNode.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace czk {

// A parsed reflowable book: metadata, chapters in reading order, the contents tree and the
// binary resources (images) that chapter markup references, keyed by path. A parser may leave
// chapters and resources to be read when first used (see EbookParts.h).
struct EbookDocument {
    EbookMetadata metadata;
    EbookChapterList chapters;
    EbookTocList toc;
    EbookResourceMap resources;
    // Pages run right to left (an EPUB spine's page-progression-direction "rtl"): a spread
    // shows its first page on the right, and turning forward moves leftwards.
    bool rightToLeft = false;

    // The key under which a resource path is stored and looked up: cut at the first "?", then
    // at the first "#", leading "./" removed, lower-cased. No percent-decoding, no "..".
    static QString normalizedResourcePath(const QString &path);
    // The bytes of a resource by its normalised path, else by its last path component.
    std::optional<QByteArray> resourceData(const QString &path) const;
    // Gives every entry without a progress the share of body bytes before its chapter. With
    // chapters still unread, that waits until the contents are first read.
    void fillTocProgress();

    bool operator==(const EbookDocument &) const = default;
};

} // namespace czk
