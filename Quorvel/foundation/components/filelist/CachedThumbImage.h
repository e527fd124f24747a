#pragma once

#include "Quorvel/foundation/components/RowCanvas.h"
#include "platform/async/CancelToken.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>

class QBuffer;
class QMovie;

namespace quorvel {

// A remote picture filling its item (aspect fill, cut at the edges) from the process-wide
// thumbnail cache (ThumbnailCache). Until a picture is there, `hasImage` is false and the view
// shows its placeholder (children of the item). A cached picture shows in the first frame and
// is never requested again; otherwise one load runs per address and `reloadToken`: a new token
// (or address) cancels the running load and retries one that has not succeeded. A load starts
// once the event that asked for it (the frame that made the item) has ended. A failed load
// leaves the placeholder, silently. Inside a RowCanvas the canvas draws the picture into the
// row's one picture, and the item has no texture of its own. Main thread.
//
// With `animates` on, a picture of more than one frame (GIF, WebP) plays while the item is
// visible, frame by frame in place of the still one, from the bytes the cache keeps; it stops on
// a new address, when hidden and when `animates` goes off (the first frame again). Off (the
// file lists, every view that does not ask), a picture is its first frame and nothing else
// differs.
class CachedThumbImage : public QQuickPaintedItem, public RowCanvasPart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged FINAL)
    Q_PROPERTY(int reloadToken READ reloadToken WRITE setReloadToken NOTIFY reloadTokenChanged FINAL)
    // A picture of more than one frame plays (see above); off, it shows its first frame.
    Q_PROPERTY(bool animates READ animates WRITE setAnimates NOTIFY animatesChanged FINAL)
    // A picture of more than one frame is playing.
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged FINAL)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged FINAL)
    // A load is under way for a picture not shown yet (false once it has ended either way).
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    // The load has been under way for longer than kLongLoadMs: a view that shows a spinner while
    // loading makes it only then, so a picture that arrives at once costs no spinner.
    Q_PROPERTY(bool loadingLong READ loadingLong NOTIFY loadingLongChanged FINAL)
    // The picture is cut to a rounded rectangle of this radius (0: square corners).
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged FINAL)
public:
    static constexpr int kLongLoadMs = 300;

    explicit CachedThumbImage(QQuickItem *parent = nullptr);
    ~CachedThumbImage() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    int reloadToken() const { return m_reloadToken; }
    void setReloadToken(int token);
    bool animates() const { return m_animates; }
    void setAnimates(bool animates);
    bool hasImage() const { return !m_image.isNull(); }
    bool playing() const { return m_movie != nullptr; }
    bool loading() const { return m_loading; }
    bool loadingLong() const { return m_loadingLong; }
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    void paint(QPainter *painter) override;
    void drawInCanvas(QPainter *painter) override { drawPicture(painter); }
    // Public so that an item made without QML (tests) can be started.
    void componentComplete() override;

signals:
    void urlChanged();
    void reloadTokenChanged();
    void animatesChanged();
    void playingChanged();
    void imageChanged();
    void loadingChanged();
    void loadingLongChanged();
    void cornerRadiusChanged();

protected:
    // The picture drawn over `area` of the item, aspect filled, in the item's corners.
    void drawPicture(QPainter *painter, const QRectF &area);
    // The picture as loaded (null while there is none), for an item that shows it by a node of
    // its own.
    const QImage &picture() const { return m_image; }
    // The picture scaled to `area` and cut to the rounded corners once, for every item of its
    // size that shows it.
    QImage roundedPicture(const QSizeF &area, qreal pixelRatio) const;

    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QImage makeRounded(const QSizeF &area, qreal pixelRatio) const;
    void joinCanvas();
    void drawPicture(QPainter *painter) { drawPicture(painter, boundingRect()); }
    // Runs whenever "address#token" changes.
    void restartTask();
    void setImage(const QImage &image);
    void setLoading(bool loading);
    void setLoadingLong(bool loadingLong);
    static void queueStart(CachedThumbImage *item);
    // Starts the load `restartTask` asked for, unless a later change took it back.
    void startLoad();
    static QCoro::Task<void> run(QPointer<CachedThumbImage> self, QUrl url, QString key, platform::CancelToken token);
    // Plays the picture when it should (animates, visible, more than one frame), else stops it.
    void updatePlaying();
    void play(const QByteArray &bytes);
    // Ends the frames; with `showStill` the first frame shows again.
    void stopPlaying(bool showStill);
    static QCoro::Task<void> fetchFrames(QPointer<CachedThumbImage> self, QUrl url, QString key, platform::CancelToken token);

    QUrl m_url;
    int m_reloadToken = 0;
    bool m_animates = false;
    qreal m_cornerRadius = 0;
    bool m_loading = false;
    bool m_loadingLong = false;
    QImage m_image;
    QString m_imageKey;
    // The address `m_imageKey` was made from.
    QUrl m_keyUrl;
    QString m_taskKey;
    platform::CancelToken m_task;
    bool m_startPending = false;
    // While playing: the first frame (shown again when it stops), the fetched bytes it plays
    // from and the movie over them (declared after its buffer, so it goes first).
    QImage m_still;
    std::unique_ptr<QBuffer> m_frames;
    std::unique_ptr<QMovie> m_movie;
    // The key whose frames were asked for again during the current load (their bytes had left
    // the cache), so that they are asked for once.
    QString m_framesFetchKey;
};

} // namespace quorvel
