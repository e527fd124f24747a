/*
 * Gathers what the information card shows about the current photo, from its EXIF and from the
 * drive's own item. load fills m_exifInfo from the cache or the service, and the getters work out
 * their texts anew at each call, falling back to the item or a fixed text where the EXIF has
 * nothing. forget has to run when the photo changes, because load leaves the old facts in place
 * while it waits for new ones.
 */
#include "Quorvel/features/photo/PhotoInfo.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/photo/PhotoViewerModel.h"
#include "Quorvel/features/photo/PhotoViewerTexts.h"
#include "platform/log/LogCaught.h"

#include <QPointer>
#include <QVariantMap>

namespace quorvel {

PhotoInfo::PhotoInfo(PhotoViewerModel &viewer, czk::APIClient &api) : QObject(&viewer), m_viewer(viewer), m_api(api)
{
    // Signal to signal: whatever makes the viewer emit infoChanged makes QML read all the
    // properties here again.
    connect(&viewer, &PhotoViewerModel::infoChanged, this, &PhotoInfo::changed);
}

QString PhotoInfo::place() const
{
    if (m_exifInfo && m_exifInfo->location && !m_exifInfo->location->isEmpty())
        return czk::AppLanguageBundle::localized(*m_exifInfo->location);
    return czk::AppLanguageBundle::localized(QStringLiteral("未知"));
}

QString PhotoInfo::time() const
{
    // When it was taken, else when the camera last wrote it, else the drive's time; the camera's
    // times read as the drive's do.
    if (m_exifInfo) {
        // The order is the preference. A time that is missing or that exifTimeText cannot turn
        // into text is passed over, so an unreadable first time still lets the second one through.
        for (const std::optional<QString> &written :
             {m_exifInfo->takenTime(), std::optional(m_exifInfo->exif.value(QStringLiteral("Image.DateTime")))}) {
            if (const std::optional<QString> shown = written ? photoviewer::exifTimeText(*written) : std::nullopt)
                return *shown;
        }
    }
    const auto item = m_viewer.currentItem();
    return formatDateTime(item ? item->modifiedTime : std::nullopt);
}

QString PhotoInfo::size() const
{
    const auto item = m_viewer.currentItem();
    return photoviewer::sizeText(m_exifInfo, item ? item->size : 0);
}

QVariantList PhotoInfo::exifRows() const
{
    QVariantList rows;
    // This test also guards the dereference below: showsExifBlock is true only when m_exifInfo
    // holds a value.
    if (!showsExifBlock())
        return rows;
    for (const auto &row : photoviewer::exifSummaryRows(m_exifInfo->exif))
        rows.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return rows;
}

QVariantList PhotoInfo::folderLinks() const
{
    QVariantList links;
    for (const auto &link : photoviewer::folderLinks(m_pathNodes))
        links.append(QVariantMap{{QStringLiteral("id"), link.id}, {QStringLiteral("title"), link.title}});
    return links;
}

void PhotoInfo::forget()
{
    // Silent when nothing was known, so stepping through photos without EXIF causes no needless
    // updates.
    if (m_exifInfo) {
        m_exifInfo.reset();
        emit m_viewer.exifChanged();
    }
}

void PhotoInfo::load()
{
    const auto item = m_viewer.currentItem();
    if (m_viewer.isSharedMode() || !item)
        return;
    if (const auto cached = m_exifCache.find(item->id); cached != m_exifCache.end()) {
        m_exifInfo = *cached;
        emit m_viewer.exifChanged();
        return;
    }
    // The viewer owns this part: while it lives, so does the part.
    [](QPointer<PhotoViewerModel> viewer, PhotoInfo *self, czk::APIClient *client, czk::FileItem item) -> QCoro::Task<void> {
        czk::PhotoExifInfo info;
        try {
            czk::FileService service(*client);
            info = co_await service.photoExif(item.id, item.sha1);
        } catch (...) {
            platform::logCaught("PhotoViewerModel：读取照片 EXIF");
            // Nothing is cached on failure, so the next load of this photo asks the service again.
            co_return;
        }
        if (!viewer)
            co_return;
        // Kept even if the user has moved on, which spares a request on return; the id test below
        // keeps a late answer from being shown under another photo.
        self->m_exifCache.insert(item.id, info);
        if (viewer->currentId() == item.id) {
            self->m_exifInfo = info;
            emit viewer->exifChanged();
        }
    }(QPointer<PhotoViewerModel>(&m_viewer), this, &m_api, *item);
}

} // namespace quorvel
