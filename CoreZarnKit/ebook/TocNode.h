#pragma once

#include "CoreZarnKit/ebook/CleanTitle.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace czk {

// One entry of a book's table of contents.
struct TocNode {
    QString id;
    QString title;
    // The chapter the entry opens; -1 when its link leads to no chapter.
    qint64 chapterIndex = 0;
    // 0 for top-level entries, one more per nesting step.
    qint64 level = 0;
    QList<TocNode> children;
    // Where the entry lies in the book, 0...1; absent until known.
    std::optional<double> progress;
    // The anchor inside the chapter's file that the entry's link names (the part after "#",
    // decoded); empty when it names the file alone.
    QString fragment;

    TocNode() = default;
    // The title is stored after cleanTitle.
    TocNode(QString id, const QString &title, qint64 chapterIndex, qint64 level, QList<TocNode> children = {},
            std::optional<double> progress = std::nullopt)
        : id(std::move(id)), title(cleanTitle(title)), chapterIndex(chapterIndex), level(level),
          children(std::move(children)), progress(progress)
    {
    }

    // A fresh random identifier in the standard 36-character upper-case form.
    static QString makeId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

    bool operator==(const TocNode &) const = default;
};

} // namespace czk
