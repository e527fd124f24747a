/*
 * Maps a file of the log to the action that opens it, without showing anything itself. decide()
 * tests in a fixed order and the first match wins: folder, then preview kind, then extension, then
 * the fallback for what is left. Membership turns some viewers into a prompt, and the result
 * carries the list, index or address that its action needs.
 */
#include "Quorvel/features/recycle/RecentOperationOpening.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "Quorvel/foundation/ui/DocumentLocation.h"
#include "Quorvel/foundation/ui/PreviewSiblings.h"

#include <algorithm>

namespace quorvel {

using czk::PreviewKind;

namespace {

// The comparison is exact and the lists are lower case, so the caller lowers the extension first:
// "DOCX" matches only as "docx".
bool inList(const QString &ext, std::initializer_list<const char *> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char *entry) { return ext == QLatin1String(entry); });
}

} // namespace

RecentOperationOpening RecentOperationOpening::decide(const czk::FileItem &item, const czk::RecentOperationGroup &group,
                                                      Membership membership, const QString &mainSite)
{
    RecentOperationOpening opening;
    if (item.isFolder) {
        // A folder without an id cannot be located, so the action stays none.
        if (!item.id.isEmpty())
            opening.action = Action::locate;
        return opening;
    }
    QList<czk::FileItem> files;
    for (const auto &entry : group.items)
        files.append(entry.file);
    const auto withSiblings = [&](Action action, std::initializer_list<PreviewKind> kinds) {
        auto [siblings, index] = previewSiblings(files, item, kinds);
        opening.action = action;
        // When no siblings are found the viewer still gets a list: the item alone, at index 0.
        opening.files = siblings.isEmpty() ? QList<czk::FileItem>{item} : siblings;
        opening.index = siblings.isEmpty() ? 0 : index;
    };
    const auto refused = [&](Prompt prompt) {
        opening.action = Action::prompt;
        opening.prompt = prompt;
    };
    const PreviewKind kind = czk::PreviewKinds::forItem(item);
    switch (kind) {
    case PreviewKind::image:
        withSiblings(Action::photos, {PreviewKind::image});
        return opening;
    case PreviewKind::video:
        if (!membership.vip)
            refused(Prompt::videoPlayback);
        else
            opening.action = Action::video;
        return opening;
    case PreviewKind::audio:
        withSiblings(Action::audio, {PreviewKind::audio});
        return opening;
    case PreviewKind::book:
        if (!membership.vip)
            refused(Prompt::ebookReader);
        else
            opening.action = Action::ebook;
        return opening;
    default:
        break;
    }
    const QString ext = item.ext.toLower();
    if (inList(ext, {"doc", "docx", "xls", "xlsx", "ppt", "pptx", "html", "htm"})) {
        // The pick code and digest go in as query values: neither can add parameters.
        const std::optional<QUrl> url =
            documentLocationURL(item, DocumentLocationUse::view, mainSite);
        // A document without a pick code shows its properties. With a pick code but no address,
        // the action stays none.
        if (!item.pickCode || item.pickCode->isEmpty()) {
            opening.action = Action::properties;
        } else if (url) {
            opening.action = Action::document;
            opening.url = *url;
        }
        return opening;
    }
    if (inList(ext, {"zip", "rar", "7z", "tar", "gz", "tgz", "bz2", "xz", "iso", "cab", "z"})) {
        if (membership.monthlyOrAbove)
            opening.action = Action::archive;
        else
            refused(Prompt::cloudExtraction);
        return opening;
    }
    // Tested only after the extensions, so documents and archives get their own action even when
    // their preview kind is unsupported.
    if (kind == PreviewKind::unsupported) {
        opening.action = Action::properties;
        return opening;
    }
    withSiblings(Action::preview, {PreviewKind::pdf, PreviewKind::text, PreviewKind::book});
    return opening;
}

} // namespace quorvel
