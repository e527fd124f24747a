#pragma once

#include "Quorvel/features/player/controls/PlayerControlRules.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class VideoPlayerModel;

// What the video player's control bar, its popovers and its progress preview show over the
// model, and the bar's actions: the definition badge, the rate button, the play button, the
// buttons shown, the rows of the chapter and audio-track popovers and the rate cells, the
// audio track marked (back to the first with every new file or source), and the preview above
// the bar while it is hovered (one picture request per bucket). Main thread.
class PlayerControlsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Quorvel/features/player/video/VideoPlayerModel.h")
    Q_PROPERTY(quorvel::VideoPlayerModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(bool showsPause READ showsPause NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString playAsset READ playAsset NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString playHelp READ playHelp NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool navigationEnabled READ navigationEnabled NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsChapters READ showsChapters NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsSubtitles READ showsSubtitles NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsAudioTracks READ showsAudioTracks NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString definitionText READ definitionText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QColor definitionColor READ definitionColor NOTIFY stateChanged FINAL)
    Q_PROPERTY(QColor definitionTextColor READ definitionTextColor NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString rateButtonText READ rateButtonText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool rateAccented READ rateAccented NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList chapterRows READ chapterRows NOTIFY stateChanged FINAL)
    Q_PROPERTY(QStringList audioRows READ audioRows NOTIFY stateChanged FINAL)
    Q_PROPERTY(QVariantList rateCells READ rateCells NOTIFY stateChanged FINAL)
    Q_PROPERTY(int audioSelectedIndex READ audioSelectedIndex NOTIFY audioSelectedIndexChanged FINAL)
    // The preview above the progress bar while it is hovered.
    Q_PROPERTY(bool progressBarHovering READ progressBarHovering WRITE setProgressBarHovering NOTIFY hoverChanged FINAL)
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY hoverChanged FINAL)
    Q_PROPERTY(double previewX READ previewX NOTIFY hoverChanged FINAL)
    Q_PROPERTY(QString previewTimeText READ previewTimeText NOTIFY hoverChanged FINAL)
    Q_PROPERTY(bool previewHasPictureArea READ previewHasPictureArea NOTIFY previewChanged FINAL)
    Q_PROPERTY(double previewWidth READ previewWidth NOTIFY previewChanged FINAL)
    Q_PROPERTY(QString previewImage READ previewImage NOTIFY previewChanged FINAL)
public:
    explicit PlayerControlsState(QObject *parent = nullptr);

    VideoPlayerModel *model() const;
    void setModel(VideoPlayerModel *model);

    bool showsPause() const;
    QString playAsset() const;
    QString playHelp() const;
    bool navigationEnabled() const;
    bool showsChapters() const;
    bool showsSubtitles() const;
    bool showsAudioTracks() const;
    QString definitionText() const;
    QColor definitionColor() const;
    QColor definitionTextColor() const;
    QString rateButtonText() const;
    bool rateAccented() const;
    QVariantList chapterRows() const;
    QStringList audioRows() const;
    QVariantList rateCells() const;
    int audioSelectedIndex() const { return m_audioSelectedIndex; }

    // The highlight follows the position passed in (the bar binds the model's time).
    Q_INVOKABLE bool isChapterCurrent(int index, double time) const;
    Q_INVOKABLE bool isRateChosen(int cell, double rate) const;

    // The bar's actions.
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void toggleSubtitlePanel();
    Q_INVOKABLE void chooseChapter(int index);
    Q_INVOKABLE void chooseAudioTrack(int index);
    Q_INVOKABLE void chooseRate(int cell);
    Q_INVOKABLE void setVolume(double volume);

    // The progress bar's hover: true when the owner is to hear of the user's activity.
    Q_INVOKABLE bool hoverAt(double seconds, double x);
    Q_INVOKABLE bool hoverLeft();
    bool progressBarHovering() const { return m_hovering; }
    void setProgressBarHovering(bool hovering);
    bool previewShown() const { return m_hoverSeconds.has_value(); }
    double previewX() const { return m_hoverX; }
    QString previewTimeText() const;
    bool previewHasPictureArea() const { return m_previewHasPictureArea; }
    double previewWidth() const { return PlayerControlRules::previewWidth(m_previewHasPictureArea); }
    QString previewImage() const { return m_previewImage; }
    const PlayerControlRules::SeekPreviewHover &hoverBuckets() const { return m_buckets; }

signals:
    void modelChanged();
    void stateChanged();
    void audioSelectedIndexChanged();
    void hoverChanged();
    void previewChanged();

private:
    void setAudioSelectedIndex(int index);
    void setHover(std::optional<double> seconds, double x);
    void updatePreview();

    QPointer<VideoPlayerModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    int m_audioSelectedIndex = 0;
    bool m_hovering = false;
    std::optional<double> m_hoverSeconds;
    double m_hoverX = 0;
    PlayerControlRules::SeekPreviewHover m_buckets;
    bool m_previewHasPictureArea = false;
    QString m_previewImage;
    qint64 m_previewImageKey = -1;
};

} // namespace quorvel
