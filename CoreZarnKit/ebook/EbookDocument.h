#pragma once

#include "CoreZarnKit/ebook/EbookChapter.h"
#include "CoreZarnKit/ebook/EbookMetadata.h"
#include "CoreZarnKit/ebook/TocNode.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace czk {

// A parsed reflowable book: metadata, chapters in reading order, the contents tree and the
// binary resources (images) that chapter markup references, keyed by path.
struct EbookDocument {
    EbookMetadata metadata;
    QList<EbookChapter> chapters;
    QList<TocNode> toc;
    QHash<QString, QByteArray> resources;

    // The key under which a resource path is stored and looked up: cut at the first "?", then
    // at the first "#", leading "./" removed, lower-cased. No percent-decoding, no "..".
    static QString normalizedResourcePath(const QString &path);
    // The bytes of a resource by its normalised path, else by its last path component.
    std::optional<QByteArray> resourceData(const QString &path) const;
    // Gives every entry without a progress the share of body bytes before its chapter.
    void fillTocProgress();

    bool operator==(const EbookDocument &) const = default;
};

} // namespace czk
