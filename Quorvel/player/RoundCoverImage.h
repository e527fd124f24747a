#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqml.h>

class QNetworkReply;

namespace quorvel {

// A cover picture drawn clipped to the circle of its bounds, cropped to fill them (the middle of
// a wide picture). Loads through its QML engine's network access, so the cover goes where the
// view's engine sends its traffic; nothing is kept beyond the item. `status` follows Image's
// values, so a view can show a placeholder until a picture is ready or when it fails. The round
// picture is painted once for its size; on a GPU scene graph its inside is drawn without blending
// (a turning cover then costs one opaque disc a step, and hides what lies under it) and only its
// soft rim and corners blend; the software scene graph draws it as one picture. Main thread.
class RoundCoverImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)
public:
    // The values of Image.Status.
    enum Status { Null = 0, Ready = 1, Loading = 2, Error = 3 };
    Q_ENUM(Status)

    explicit RoundCoverImage(QQuickItem *parent = nullptr);
    ~RoundCoverImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    Status status() const { return m_status; }

    // The round picture at `pixels` (the item's size on the device), transparent outside the
    // circle, with a soft edge.
    QImage roundPicture(QSize pixels) const;
    // The radius, from the middle, within which roundPicture() is wholly opaque (device pixels).
    static double opaqueRadius(QSize pixels);

signals:
    void sourceChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void load();
    // Stops the load under way, if any.
    void drop();
    void finished(QNetworkReply *reply);
    void setResult(const QImage &image, Status status);

    QUrl m_source;
    QImage m_image;
    Status m_status = Null;
    // The picture changed, or the size it is painted at.
    bool m_repaint = true;
    QPointer<QNetworkReply> m_reply;
};

} // namespace quorvel
