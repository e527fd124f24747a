#pragma once

#include "CoreZarnKit/video/SubtitleSyncAligner.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class FileChooser;
class SubtitleDisplaySettings;
class VideoPlayerModel;

// The subtitle side panel's state over the model: its page, the list shown (the media's own
// streams or the others, following the current track), the rows of that list, the sync page's
// two marks, and the panel's actions. Every action that picks or adds a subtitle closes the
// panel. Main thread.
class SubtitlePanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Quorvel/features/player/video/VideoPlayerModel.h")
    Q_MOC_INCLUDE("Quorvel/features/player/video/SubtitleDisplaySettings.h")
    Q_PROPERTY(quorvel::VideoPlayerModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The item whose window hosts the file choosers.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY modelChanged FINAL)
    Q_PROPERTY(quorvel::SubtitleDisplaySettings *settings READ settings NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString page READ page NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool externalList READ externalList NOTIFY tracksChanged FINAL)
    Q_PROPERTY(QString countText READ countText NOTIFY tracksChanged FINAL)
    Q_PROPERTY(QString fileLine READ fileLine NOTIFY tracksChanged FINAL)
    Q_PROPERTY(QString builtinFilterText READ builtinFilterText NOTIFY tracksChanged FINAL)
    Q_PROPERTY(QString externalFilterText READ externalFilterText NOTIFY tracksChanged FINAL)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY tracksChanged FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY tracksChanged FINAL)
    Q_PROPERTY(QString currentTrackName READ currentTrackName NOTIFY tracksChanged FINAL)
    Q_PROPERTY(QString styleWarning READ styleWarning NOTIFY tracksChanged FINAL)
    Q_PROPERTY(bool heardMarked READ heardMarked NOTIFY marksChanged FINAL)
    Q_PROPERTY(bool seenMarked READ seenMarked NOTIFY marksChanged FINAL)
public:
    explicit SubtitlePanelState(QObject *parent = nullptr);

    VideoPlayerModel *model() const;
    void setModel(VideoPlayerModel *model);
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    SubtitleDisplaySettings *settings() const;

    // "selection", "style", "addSource" or "sync".
    const QString &page() const { return m_page; }
    Q_INVOKABLE void showPage(const QString &page);
    bool externalList() const { return m_external; }
    Q_INVOKABLE void showList(bool external);
    QString countText() const;
    QString fileLine() const;
    QString builtinFilterText() const;
    QString externalFilterText() const;
    // The shown list's rows: index (in the model's list), title, detail, current, builtin,
    // downloadable.
    QVariantList rows() const;
    QString emptyText() const;
    // The sync page's header: "未选择字幕" without a track.
    QString currentTrackName() const;
    QString styleWarning() const;
    bool heardMarked() const { return m_aligner.heardAt.has_value(); }
    bool seenMarked() const { return m_aligner.seenAt.has_value(); }

    // The selection page.
    Q_INVOKABLE void selectTrack(int index);
    Q_INVOKABLE void selectNone();
    Q_INVOKABLE void downloadTrack(int index);
    // The add page: the drive's picker, or a file of this computer.
    Q_INVOKABLE void addFromDrive();
    Q_INVOKABLE void addFromComputer();
    // The sync page: marks at the model's time; "恢复为未调整"; "完成" clears the marks.
    Q_INVOKABLE void markHeard();
    Q_INVOKABLE void markSeen();
    Q_INVOKABLE void resetOffset();
    Q_INVOKABLE void finishSync();

    // Closes the panel (the window's dismiss).
    void dismiss();

signals:
    void modelChanged();
    void pageChanged();
    void tracksChanged();
    void marksChanged();

private:
    void followCurrentTrack();
    FileChooser *chooser();

    QPointer<VideoPlayerModel> m_model;
    QPointer<QQuickItem> m_host;
    QList<QMetaObject::Connection> m_connections;
    QString m_page = QStringLiteral("selection");
    bool m_external = false;
    std::optional<QString> m_currentIdentity;
    czk::SubtitleSyncAligner m_aligner;
};

} // namespace quorvel
