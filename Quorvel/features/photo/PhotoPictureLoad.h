#pragma once

#include "CoreZarnKit/fileops/ImagePreviewInfo.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/ImageDecoding.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

class PhotoViewerModel;
struct PhotoViewerServices;

// The shown photo's picture as it arrives: its thumbnail, the preview size, then the original
// (a shared folder's through its own address), and the neighbours' pictures made ready in the
// cache meanwhile. A load that a newer one superseded writes nothing. Announced as the viewer's
// imageChanged, loadingChanged and errorMessageChanged. Main thread.
class PhotoPictureLoad {
public:
    static inline const QList<int> kPreloadOffsets{1, 2, -1};

    PhotoPictureLoad(PhotoViewerModel &viewer, PhotoViewerServices &services);

    const std::optional<DecodedImage> &image() const { return m_image; }
    int imageSerial() const { return m_imageSerial; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingOriginal() const { return m_isLoadingOriginal; }
    // The failure shown, in the interface's language of the moment.
    std::optional<QString> errorMessage() const
    {
        return m_errorMessage ? std::optional<QString>(m_errorMessage->text()) : std::nullopt;
    }
    // The shown picture at the image provider; empty while there is none.
    QString imageSource() const;
    QStringList preloadingIds() const { return m_preloadTokens.keys(); }

    // Drops the picture shown, its message and the load under way.
    void clear();
    // Loads the viewer's current photo: from the cache, else progressively.
    void start();
    void cancel() { m_loadToken.cancel(); }
    void preloadNeighbours();
    void cancelPreloads();
    void setErrorMessage(std::optional<UiText> message);

private:
    void setImage(std::optional<DecodedImage> image);
    void setLoading(bool loading, bool loadingOriginal);
    QCoro::Task<void> runLoad(czk::FileItem item, QString pickCode, quint64 generation, bool hasThumbnail,
                              platform::CancelToken token);
    QCoro::Task<void> runSharedLoad(czk::FileItem item, QString pickCode, quint64 generation, bool hasThumbnail,
                                    platform::CancelToken token);
    bool isStale(quint64 generation, const platform::CancelToken &token) const
    {
        return generation != m_loadGeneration || token.isCancelled();
    }
    // Decodes an original's bytes (if any came) and shows the picture; false when the load
    // went stale meanwhile.
    QCoro::Task<bool> showOriginal(std::optional<QByteArray> bytes, QString id, quint64 generation, platform::CancelToken token);
    // Ends a load that ran to its end.
    void finishLoad(quint64 generation, const platform::CancelToken &token);
    QCoro::Task<std::optional<DecodedImage>> preloadImage(czk::FileItem item, QString pickCode, platform::CancelToken token);
    QCoro::Task<std::optional<QByteArray>> originalData(QString id, QUrl url, platform::CancelToken token);
    QCoro::Task<std::optional<QByteArray>> shareOriginalData(QString id, QString pickCode, platform::CancelToken token);

    PhotoViewerModel &m_viewer;
    PhotoViewerServices &m_services;
    std::optional<DecodedImage> m_image;
    int m_imageSerial = 0;
    bool m_isLoading = false;
    bool m_isLoadingOriginal = false;
    std::optional<UiText> m_errorMessage;
    QHash<QString, czk::ImagePreviewInfo> m_infoCache;
    platform::CancelToken m_loadToken;
    quint64 m_loadGeneration = 0;
    QHash<QString, platform::CancelToken> m_preloadTokens;
};

} // namespace quorvel
