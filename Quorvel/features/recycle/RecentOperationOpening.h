#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"
#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace quorvel {

// What opening a file of the log does, decided apart from the viewers: the folder located, the
// viewer of its kind over the matching files of the group, the members-only prompt, or the
// properties sheet.
struct RecentOperationOpening {
    enum class Action { none, locate, photos, video, audio, ebook, document, archive, properties, preview, prompt };
    enum class Prompt { none, videoPlayback, ebookReader, cloudExtraction };
    Action action = Action::none;
    Prompt prompt = Prompt::none;
    // The viewer's list and where it starts (photos, audio, preview).
    QList<czk::FileItem> files;
    qsizetype index = 0;
    // The online document's page (document).
    QUrl url;

    struct Membership {
        bool vip = false;
        bool monthlyOrAbove = false;
    };
    static RecentOperationOpening decide(const czk::FileItem &item, const czk::RecentOperationGroup &group,
                                         Membership membership, const QString &mainSite);
};

} // namespace quorvel
