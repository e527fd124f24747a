#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqml.h>

class QNetworkReply;

namespace quorvel {

// A cover picture drawn clipped to the circle of its bounds, cropped to fill them (the middle of
// a wide picture). Loads through its QML engine's network access, so the cover goes where the
// view's engine sends its traffic; nothing is kept beyond the item. `status` follows Image's
// values. Until a picture is ready, and when it fails, it draws the icon asset `placeholder` (when
// set) at `placeholderSize` points about its centre, clipped to the same circle. Drawn with
// QPainter: it shows under every scene graph backend. Main thread.
class RoundCoverImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged FINAL)
    Q_PROPERTY(double placeholderSize READ placeholderSize WRITE setPlaceholderSize NOTIFY placeholderChanged FINAL)
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY placeholderShownChanged FINAL)
public:
    // The values of Image.Status.
    enum Status { Null = 0, Ready = 1, Loading = 2, Error = 3 };
    Q_ENUM(Status)

    explicit RoundCoverImage(QQuickItem *parent = nullptr);
    ~RoundCoverImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    Status status() const { return m_status; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &asset);
    double placeholderSize() const { return m_placeholderSize; }
    void setPlaceholderSize(double points);
    // The placeholder shows: no picture is ready and one is set.
    bool placeholderShown() const { return m_status != Ready && !m_placeholder.isEmpty(); }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void statusChanged();
    void placeholderChanged();
    void placeholderShownChanged();

protected:
    void componentComplete() override;

private:
    void load();
    // Stops the load under way, if any.
    void drop();
    void finished(QNetworkReply *reply);
    void setResult(const QImage &image, Status status);

    QUrl m_source;
    QImage m_image;
    Status m_status = Null;
    QString m_placeholder;
    double m_placeholderSize = 0;
    QPointer<QNetworkReply> m_reply;
};

} // namespace quorvel
