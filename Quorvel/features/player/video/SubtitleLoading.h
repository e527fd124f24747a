#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/video/SubtitleTrack.h"
#include "Quorvel/features/player/video/PlayerServices.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

class SubtitleContent;

// What loading a subtitle track asks of the player. The player outlives the loading. Main thread.
class SubtitleLoadingHost {
public:
    virtual ~SubtitleLoadingHost() = default;
    // None without services: nothing is fetched then.
    virtual const std::optional<PlayerServices> &services() const = 0;
    virtual std::shared_ptr<czk::FileService> files() const = 0;
    // Another video's load, or the stop, voids a result of `generation`.
    virtual bool isCurrentLoad(qint64 generation) const = 0;
    virtual bool isShareMode() const = 0;
    // The drive folder of the playing file; empty without one.
    virtual QString videoFolderId() const = 0;
    // The text encoding the user chose for subtitle files; none: guessed.
    virtual std::optional<QString> preferredEncoding() const = 0;
    virtual void showToast(UiText text) = 0;
    // The track's local file could not be read, or its file not fetched from the service or the
    // drive (not told for a cancelled load).
    virtual void localFileUnreadable(const czk::SubtitleTrack &track) = 0;
    virtual void fetchFailed(const czk::SubtitleTrack &track) = 0;
};

// Loading a subtitle track's content: its bytes (a local file, a service address or a drive
// file by pick code), told apart as PGS, VobSub (with the index file beside it) or text, and
// handed to the content to show. One load runs at a time. Main thread.
class SubtitleLoading : public QObject {
    Q_OBJECT
public:
    SubtitleLoading(SubtitleLoadingHost &host, SubtitleContent &content);
    ~SubtitleLoading() override;

    // Starts loading `track`; `generation` voids the result once another video loads.
    void load(const czk::SubtitleTrack &track, qint64 generation);
    // Cancels the running load.
    void cancel();

    // Bytes of a drive file and the address they came from.
    struct FetchedFile {
        QByteArray bytes;
        QUrl address;
    };
    // Throws when the file gives no web address or cannot be fetched.
    static QCoro::Task<FetchedFile> fetchDriveFile(QPointer<SubtitleLoading> self, QString pickCode,
                                                   platform::CancelToken token);
    // The index file of a VobSub ".sub" in a drive folder: its bytes and the file; none without
    // (and in share mode).
    static QCoro::Task<std::optional<std::pair<QByteArray, czk::FileItem>>>
    findVobSubIndex(QPointer<SubtitleLoading> self, QString subName, QString parentId, platform::CancelToken token);
    // MPEG program-stream bytes (a VobSub ".sub"), told from the MicroDVD text form.
    static bool looksLikeVobSub(const QByteArray &bytes);

private:
    static QCoro::Task<void> run(QPointer<SubtitleLoading> self, czk::SubtitleTrack track, qint64 generation,
                                 platform::CancelToken token);

    SubtitleLoadingHost &m_host;
    SubtitleContent &m_content;
    platform::CancelToken m_token;
};

} // namespace quorvel
