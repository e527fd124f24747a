#pragma once

#include "CoreZarnKit/playback/FFDisplayLayer.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <memory>

namespace quorvel {

class FFVideoView;
class VideoPlayerModel;

// The picture of the player window: a black box holding the engine's video view (FFVideoView),
// attached to the current engine's picture and subtitle layers. The layers are looked at again
// only when the model's videoViewToken moves, so the picture is never detached while it plays;
// the box itself is never rebuilt. Main thread.
class EngineVideoView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::VideoPlayerModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The token the box was last brought up to date for; -1 before the first time.
    Q_PROPERTY(int lastToken READ lastToken NOTIFY lastTokenChanged FINAL)
public:
    explicit EngineVideoView(QQuickItem *parent = nullptr);
    ~EngineVideoView() override;

    VideoPlayerModel *model() const;
    void setModel(VideoPlayerModel *model);
    int lastToken() const { return m_lastToken; }
    FFVideoView *videoView() const { return m_video; }
    // The picture layer shown; none while no engine is attached.
    std::shared_ptr<czk::FFDisplayLayer> attachedLayer() const;

signals:
    void modelChanged();
    void lastTokenChanged();

private:
    void update();
    void synchronise();

    QPointer<VideoPlayerModel> m_model;
    QMetaObject::Connection m_connection;
    FFVideoView *m_video = nullptr;
    int m_lastToken = -1;
};

// The external subtitle picture (ASS, PGS, VobSub) of the model, drawn in the picture's box:
// fitted keeping its shape in `fit` mode, stretched to the box in the others. Main thread.
class SubtitlePictureItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::VideoPlayerModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(bool fitted READ fitted WRITE setFitted NOTIFY fittedChanged FINAL)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged FINAL)
public:
    explicit SubtitlePictureItem(QQuickItem *parent = nullptr);

    VideoPlayerModel *model() const;
    void setModel(VideoPlayerModel *model);
    bool fitted() const { return m_fitted; }
    void setFitted(bool fitted);
    bool hasPicture() const { return !m_image.isNull(); }
    // Where a picture of this size is drawn in a box of that size.
    static QRectF placement(QSizeF box, QSize picture, bool fitted);

signals:
    void modelChanged();
    void fittedChanged();
    void pictureChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void takePicture();

    QPointer<VideoPlayerModel> m_model;
    QMetaObject::Connection m_connection;
    QImage m_image;
    bool m_fitted = true;
    bool m_imageChanged = false;
};

} // namespace quorvel
