#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QMovie>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

#include <memory>

namespace quorvel {

// An animated picture (GIF, WebP) played from its bytes, drawn stretched over the item. The
// same bytes given again (the very same buffer) keep the running animation; other bytes start
// over with them. Its implicit size is the picture's. Main thread.
class PhotoAnimatedImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
    Q_PROPERTY(int frameNumber READ frameNumber NOTIFY frameChanged)
public:
    explicit PhotoAnimatedImage(QQuickItem *parent = nullptr);
    ~PhotoAnimatedImage() override;

    const QByteArray &bytes() const { return m_bytes; }
    void setBytes(const QByteArray &bytes);
    int frameNumber() const { return m_movie ? m_movie->currentFrameNumber() : -1; }
    // How many times the animation was started over.
    int starts() const { return m_starts; }
    void paint(QPainter *painter) override;

signals:
    void bytesChanged();
    void frameChanged();

private:
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QMovie> m_movie;
    int m_starts = 0;
};

} // namespace quorvel
