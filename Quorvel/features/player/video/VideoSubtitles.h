#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/playback/ExternalASSRenderer.h"
#include "CoreZarnKit/video/SubtitleCue.h"
#include "CoreZarnKit/video/SubtitleTrack.h"
#include "CoreZarnKit/video/VideoSubtitleService.h"
#include "Quorvel/features/player/video/SubtitleDisplaySettings.h"
#include "platform/async/CancelToken.h"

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
class APIClient;
class VideoSubtitleService;
} // namespace czk

namespace platform {
class Clock;
} // namespace platform

namespace quorvel {

class FileChooser;
class VideoPlayerModel;

// The video player's subtitles: the five sources of tracks (the service's list, files of the
// video's folder, the media's own streams, local files attached earlier and drive files added
// while the video is open) merged into one list, the track chosen when a video opens, switching
// from the panel, the keyboard and by itself, and the choice remembered per video; the current
// track's content (cues, or pictures from the external renderers); adding subtitle files.
// Main thread.
class VideoSubtitles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the video player's model")
    Q_PROPERTY(QVariantList subtitles READ subtitlesList NOTIFY subtitlesChanged FINAL)
    Q_PROPERTY(bool showAddSubtitlePicker READ showAddSubtitlePicker WRITE setShowAddSubtitlePicker NOTIFY showAddSubtitlePickerChanged FINAL)
    Q_PROPERTY(quorvel::SubtitleDisplaySettings *subtitleSettings READ subtitleSettings CONSTANT FINAL)
public:
    explicit VideoSubtitles(VideoPlayerModel &player);
    ~VideoSubtitles() override;

    // Subtitle tracks: the local files attached to the video (newest first), drive files added
    // while it is open, the service's list (without the copies of drive-added files, and
    // without its built-in entries once the media's own streams are known), files of the
    // video's folder, and the media's own streams, in that order.
    const QList<czk::SubtitleTrack> &subtitles() const { return m_subtitles; }
    QVariantList subtitlesList() const;
    // The track shown; none: subtitles off.
    const std::optional<czk::SubtitleTrack> &currentSubtitle() const { return m_currentSubtitle; }
    // The user chose a track (or none) for this video: automatic choices stay away.
    bool userPickedSubtitle() const { return m_userPickedSubtitle; }
    // Shows `track` (none: off) and remembers the choice: on the service (nothing for the
    // media's own streams; deleted for local files and none), as the video's local file, and
    // for picture subtitles of the drive or the service, as the video's remembered file.
    void selectSubtitle(const std::optional<czk::SubtitleTrack> &track, bool userPicked);
    // The panel: track `index` of subtitles(), or off for -1.
    Q_INVOKABLE void selectSubtitleAt(int index);
    // The subtitle key: off ("字幕已关闭"), or back on with the track shown before, else the
    // best by language, else the first ("字幕：…"); "暂无可用字幕" without tracks.
    Q_INVOKABLE void selectNextSubtitle();
    // 2 for a Chinese mark in the title, plus 1 for an English one.
    static int subtitleLanguageScore(const QString &title);
    // The track with the highest score of at least 1, the earliest on a tie.
    static std::optional<czk::SubtitleTrack> bestSubtitle(const QList<czk::SubtitleTrack> &tracks);
    // A service entry that stands for a stream of the media itself.
    static bool isServerBuiltinSubtitle(const czk::SubtitleTrack &track);
    // Whether a subtitle file of the folder belongs to another of the folder's videos: the video
    // whose name without its extension begins the file's name, the longest such one (case
    // ignored), is not the playing one. A file named after no video belongs to none and is kept.
    static bool namesAnotherVideo(const QString &subtitleName, const QString &playingName, const QStringList &videoNames);
    // A PGS picture subtitle by its type or its address's extension.
    static bool isPictureSubtitle(const QString &type, const std::optional<QUrl> &url);
    // Takes the media's subtitle streams as the engine knows them (after its reports).
    void refreshEmbeddedSubtitles();

    // The user default naming the text encoding of subtitle files ("auto" or absent: guessed).
    static inline const QString kSubtitleEncodingKey = SubtitleDisplaySettings::kEncodingKey;
    // The current track's content: cues in media time (text tracks and the media's own text
    // streams), or a picture from one of the external renderers (ASS, PGS, VobSub), never both.
    const QList<czk::SubtitleCue> &currentCues() const { return m_currentCues; }
    const czk::PixelBufferRef &externalSubtitleImage() const { return m_externalSubtitleImage; }
    bool externalASSRunning() const { return bool(m_externalASS); }
    // The running picture renderer's kind; none without one.
    std::optional<czk::ExternalPGSRenderer::Source> externalPictureSource() const;
    // The bytes and type of the external track as loaded, kept for another encoding.
    const std::optional<std::pair<QByteArray, QString>> &currentSubtitleRaw() const { return m_currentSubtitleRaw; }
    // Clears what the previous track showed and, for a drive, service or local file, starts
    // fetching it; `generation` voids the result once another video loads.
    void loadCurrentSubtitle(qint64 generation);
    // Decodes the current text track again in the encoding now chosen; pictures stay as they are.
    Q_INVOKABLE void reloadSubtitleWithEncoding();
    // Gives the running renderer the current time, at the rate only while playing.
    void syncExternalSubtitleClock();
    void stopExternalSubtitleRenderers();
    // MPEG program-stream bytes (a VobSub ".sub"), told from the MicroDVD text form.
    static bool looksLikeVobSub(const QByteArray &bytes);
    std::optional<QString> preferredSubtitleEncoding() const;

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
    const QList<czk::SubtitleTrack> &driveAddedSubtitles() const { return m_driveAddedSubtitles; }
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
    void forgetUserPick() { m_userPickedSubtitle = false; }
    void rebuildSubtitleList();
    void clearSubtitleSources();
    void setCurrentSubtitle(std::optional<czk::SubtitleTrack> track);
    // Reads the video's local files; the one selected for it, or none.
    std::optional<czk::SubtitleTrack> loadLocalSubtitles();
    // The open's subtitle list (none when it failed) and the local file remembered for it.
    void applyServerSubtitles(const std::optional<czk::VideoSubtitleService::Subtitles> &answer,
                              const std::optional<czk::SubtitleTrack> &remembered, qint64 generation);
    static QCoro::Task<void> scanFolderSubtitles(QPointer<VideoSubtitles> self, QString parentId, bool hasAutoload,
                                                 qint64 generation, QString pickCode);
    // The engine shows none of the media's own subtitle streams and hands over no more cues.
    void switchOffEmbeddedSubtitle();
    void setExternalSubtitleImage(czk::PixelBufferRef image);
    // Cancels the running subtitle load and clears the cues, the kept bytes and the renderers.
    void clearSubtitleContent();

signals:
    void subtitlesChanged();
    void currentCuesChanged();
    void externalSubtitleImageChanged();
    void pendingSubtitleDownloadsChanged();
    void showAddSubtitlePickerChanged();

private:
    std::optional<qint64> signedInUserId() const;
    void setCurrentCues(QList<czk::SubtitleCue> cues);
    // Bytes of a drive file and the address they came from.
    struct FetchedFile {
        QByteArray bytes;
        QUrl address;
    };
    static QCoro::Task<FetchedFile> fetchCloudFileData(QPointer<VideoSubtitles> self, QString pickCode,
                                                       platform::CancelToken token);
    static QCoro::Task<void> loadExternalSubtitle(QPointer<VideoSubtitles> self, czk::SubtitleTrack track,
                                                  qint64 generation, platform::CancelToken token);
    // The index file of a VobSub ".sub" in a drive folder: its bytes and the file; none without.
    static QCoro::Task<std::optional<std::pair<QByteArray, czk::FileItem>>>
    findVobSubIndex(QPointer<VideoSubtitles> self, QString subName, QString parentId, platform::CancelToken token);
    void handleLocalSubtitleReadFailure(const czk::SubtitleTrack &track);
    // The current track's file could not be fetched from the service or the drive.
    void handleSubtitleFetchFailure(const czk::SubtitleTrack &track);
    // Text subtitles: the ASS renderer for ASS and SSA text it accepts, else cues; false when
    // a text of the loading road gave no cue (the caller reports it).
    bool applySubtitleText(const QString &text, const QString &type);
    bool startExternalASS(const QString &text, const QString &type);
    bool startExternalPGS(const QByteArray &bytes);
    bool startExternalVobSub(const QByteArray &sub, const std::optional<QByteArray> &idx);
    bool startPictureRenderer(std::unique_ptr<czk::ExternalPGSRenderer> renderer);
    // Publishes the renderers' pictures while the model lives.
    std::function<void(czk::PixelBufferRef)> subtitleImageSink();
    std::shared_ptr<platform::Clock> subtitleClock() const;
    static QCoro::Task<void> syncUserSubtitleChoice(std::shared_ptr<czk::VideoSubtitleService> service,
                                                    std::optional<czk::SubtitleTrack> track, QString pickCode);
    static QCoro::Task<void> runAddCloudSubtitle(QPointer<VideoSubtitles> self, czk::FileItem file, qint64 generation);

    VideoPlayerModel &m_player;
    QList<czk::SubtitleTrack> m_subtitles;
    std::optional<czk::SubtitleTrack> m_currentSubtitle;
    QList<czk::SubtitleTrack> m_serverSubtitles;
    QList<czk::SubtitleTrack> m_derivedExternalSubtitles;
    QList<czk::SubtitleTrack> m_embeddedSubtitles;
    QList<czk::SubtitleTrack> m_localSubtitles;
    QList<czk::SubtitleTrack> m_driveAddedSubtitles;
    std::optional<czk::SubtitleTrack> m_lastSubtitleBeforeOff;
    QList<czk::SubtitleCue> m_currentCues;
    czk::PixelBufferRef m_externalSubtitleImage;
    std::unique_ptr<czk::ExternalASSRenderer> m_externalASS;
    std::unique_ptr<czk::ExternalPGSRenderer> m_externalPGS;
    platform::CancelToken m_subtitleToken;
    std::optional<std::pair<QByteArray, QString>> m_currentSubtitleRaw;
    QSet<QString> m_pendingSubtitleDownloadIDs;
    bool m_showAddSubtitlePicker = false;
    std::shared_ptr<FileChooser> m_fileChooser;
    SubtitleDisplaySettings *m_subtitleSettings = nullptr;
    bool m_userPickedSubtitle = false;
};

} // namespace quorvel
