#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/playback/ExternalASSRenderer.h"
#include "CoreZarnKit/video/SubtitleCue.h"
#include "CoreZarnKit/video/SubtitleTrack.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "Quorvel/features/player/video/SubtitleContent.h"
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"
#include "Quorvel/features/player/video/SubtitleLoading.h"
#include "Quorvel/features/player/video/SubtitleTrackList.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace czk {
class VideoSubtitleService;
} // namespace czk

namespace quorvel {

class FileChooser;
class VideoPlayerModel;

// The video player's subtitles, a coordinator over parts that own their state: the track list
// and the choice (SubtitleTrackList), loading a track's content (SubtitleLoading), what it shows
// (SubtitleContent) and how text subtitles look (SubtitleDisplaySettings). Here: the track chosen
// when a video opens, switching from the panel, the keyboard and by itself, the choice
// remembered per video, and adding subtitle files. Main thread.
class VideoSubtitles : public QObject, private SubtitleContentHost, private SubtitleLoadingHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(QVariantList subtitles READ subtitlesList NOTIFY subtitlesChanged FINAL)
    Q_PROPERTY(bool showAddSubtitlePicker READ showAddSubtitlePicker WRITE setShowAddSubtitlePicker NOTIFY showAddSubtitlePickerChanged FINAL)
    Q_PROPERTY(quorvel::SubtitleDisplaySettings *subtitleSettings READ subtitleSettings CONSTANT FINAL)
public:
    explicit VideoSubtitles(VideoPlayerModel &player);
    ~VideoSubtitles() override;

    // Subtitle tracks, in the order SubtitleTrackList::tracks gives.
    const QList<czk::SubtitleTrack> &subtitles() const { return m_tracks.tracks(); }
    QVariantList subtitlesList() const { return m_tracks.rows(); }
    // The track shown; none: subtitles off.
    const std::optional<czk::SubtitleTrack> &currentSubtitle() const { return m_tracks.current(); }
    // The user chose a track (or none) for this video: automatic choices stay away.
    bool userPickedSubtitle() const { return m_tracks.userPicked(); }
    // Shows `track` (none: off) and remembers the choice: on the service (nothing for the
    // media's own streams; deleted for local files and none), as the video's local file, and
    // for picture subtitles of the drive or the service, as the video's remembered file.
    void selectSubtitle(const std::optional<czk::SubtitleTrack> &track, bool userPicked);
    // The panel: track `index` of subtitles(), or off for -1.
    Q_INVOKABLE void selectSubtitleAt(int index);
    // The subtitle key: off ("字幕已关闭"), or back on with the track shown before, else the
    // best by language, else the first ("字幕：…"); "暂无可用字幕" without tracks.
    Q_INVOKABLE void selectNextSubtitle();
    // Takes the media's subtitle streams as the engine knows them (after its reports).
    void refreshEmbeddedSubtitles();

    // The user default naming the text encoding of subtitle files ("auto" or absent: guessed).
    static inline const platform::Preference<QString> &kSubtitleEncoding = SubtitleDisplaySettings::kEncoding;
    // The current track's content: cues in media time (text tracks and the media's own text
    // streams), or a picture from one of the external renderers (ASS, PGS, VobSub), never both.
    const QList<czk::SubtitleCue> &currentCues() const { return m_content->cues(); }
    const czk::PixelBufferRef &externalSubtitleImage() const { return m_content->image(); }
    bool externalASSRunning() const { return m_content->assRunning(); }
    // The running picture renderer's kind; none without one.
    std::optional<czk::ExternalPGSRenderer::Source> externalPictureSource() const { return m_content->pictureSource(); }
    // The bytes and type of the external track as loaded, kept for another encoding.
    const std::optional<std::pair<QByteArray, QString>> &currentSubtitleRaw() const { return m_content->raw(); }
    // Clears what the previous track showed and, for a drive, service or local file, starts
    // fetching it; `generation` voids the result once another video loads.
    void loadCurrentSubtitle(qint64 generation);
    // Decodes the current text track again in the encoding now chosen; pictures stay as they are.
    Q_INVOKABLE void reloadSubtitleWithEncoding();
    // Gives the running renderer the current time, at the rate only while playing.
    void syncExternalSubtitleClock() { m_content->syncClock(); }

    // Adding subtitle files: a local file (chosen, read and applied, kept for the video), a
    // file of the drive (fetched and applied while this video is open, copied next to the
    // video when it lies elsewhere), and saving a listed track through the transfer list.
    void chooseLocalSubtitle(FileChooser &chooser);
    void addLocalSubtitle(const QUrl &url);
    void addCloudSubtitle(const czk::FileItem &file);
    // Straight to the download folder, or to a folder the user chooses when asked to.
    void downloadSubtitle(const czk::SubtitleTrack &track, FileChooser &chooser);
    void addSubtitleDownloadToTransfers(const czk::SubtitleTrack &track, const QString &folder, const QString &videoPickCode);
    // The drive files added while this video is open, newest first.
    const QList<czk::SubtitleTrack> &driveAddedSubtitles() const { return m_tracks.driveAddedTracks(); }
    // The file and folder chooser of the player's window, for the subtitle panel's actions; it
    // outlives the panel that asked.
    const std::shared_ptr<FileChooser> &fileChooser() const { return m_fileChooser; }
    void setFileChooser(std::shared_ptr<FileChooser> chooser) { m_fileChooser = std::move(chooser); }
    // How text subtitles look, over the stored settings (the panel and the overlay share
    // it); none without services.
    SubtitleDisplaySettings *subtitleSettings() const { return m_subtitleSettings; }
    // Identities of the tracks whose folder chooser is open.
    const QSet<QString> &pendingSubtitleDownloadIDs() const { return m_pendingSubtitleDownloadIDs; }
    bool showAddSubtitlePicker() const { return m_showAddSubtitlePicker; }
    void setShowAddSubtitlePicker(bool shown);

    // The user's choice of this video is forgotten (a new open).
    void forgetUserPick() { m_tracks.forgetUserPick(); }
    // Every source but the local files, and what the track showed.
    void clearSubtitleSources();
    void setCurrentSubtitle(std::optional<czk::SubtitleTrack> track) { m_tracks.setCurrent(std::move(track)); }
    // Reads the video's local files; the one selected for it, or none.
    std::optional<czk::SubtitleTrack> loadLocalSubtitles();
    // The open's subtitle list (none when it failed) and the local file remembered for it.
    void applyServerSubtitles(const std::optional<czk::VideoSubtitleService::Subtitles> &answer,
                              const std::optional<czk::SubtitleTrack> &remembered, qint64 generation);
    // Cancels the running subtitle load and clears the cues, the kept bytes and the renderers.
    void clearSubtitleContent();

signals:
    void subtitlesChanged();
    void currentCuesChanged();
    void externalSubtitleImageChanged();
    void pendingSubtitleDownloadsChanged();
    void showAddSubtitlePickerChanged();

private:
    // SubtitleContentHost
    std::optional<std::pair<int, int>> videoPixelSize() const override;
    std::shared_ptr<platform::Clock> rendererClock() const override;
    double mediaTime() const override;
    double playingRate() const override;
    void showToast(UiText text) override;
    // SubtitleLoadingHost
    const std::optional<PlayerServices> &services() const override;
    std::shared_ptr<czk::FileService> files() const override;
    bool isCurrentLoad(qint64 generation) const override;
    bool isShareMode() const override;
    QString videoFolderId() const override;
    std::optional<QString> preferredEncoding() const override;
    void localFileUnreadable(const czk::SubtitleTrack &track) override;
    void fetchFailed(const czk::SubtitleTrack &track) override;

    std::optional<qint64> signedInUserId() const;
    static QCoro::Task<void> scanFolderSubtitles(QPointer<VideoSubtitles> self, QString parentId, bool hasAutoload,
                                                 qint64 generation, QString pickCode);
    // The engine shows none of the media's own subtitle streams and hands over no more cues.
    void switchOffEmbeddedSubtitle();
    static QCoro::Task<void> syncUserSubtitleChoice(std::shared_ptr<czk::VideoSubtitleService> service,
                                                    std::optional<czk::SubtitleTrack> track, QString pickCode);
    static QCoro::Task<void> runAddCloudSubtitle(QPointer<VideoSubtitles> self, czk::FileItem file, qint64 generation);

    VideoPlayerModel &m_player;
    SubtitleTrackList m_tracks;
    std::unique_ptr<SubtitleContent> m_content;
    std::unique_ptr<SubtitleLoading> m_loading;
    QSet<QString> m_pendingSubtitleDownloadIDs;
    bool m_showAddSubtitlePicker = false;
    std::shared_ptr<FileChooser> m_fileChooser;
    SubtitleDisplaySettings *m_subtitleSettings = nullptr;
};

} // namespace quorvel
