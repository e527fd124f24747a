/*
 * Plays an animation through a chain in which m_movie reads from m_buffer and m_buffer reads from
 * m_bytes. setBytes() rebuilds that chain, and each new frame asks for a repaint, in which paint()
 * draws the movie's current image.
 */
#include "Quorvel/features/photo/PhotoAnimatedImage.h"

#include <QPainter>

namespace quorvel {

PhotoAnimatedImage::PhotoAnimatedImage(QQuickItem *parent) : QQuickPaintedItem(parent) {}

PhotoAnimatedImage::~PhotoAnimatedImage()
{
    if (m_movie)
        m_movie->stop();
}

void PhotoAnimatedImage::setBytes(const QByteArray &bytes)
{
    // The same picture (shared buffer): the animation runs on undisturbed.
    if (bytes.constData() == m_bytes.constData() && bytes.size() == m_bytes.size())
        return;
    if (m_movie)
        m_movie->stop();
    // Torn down from the reading end: the movie goes before its buffer, and the buffer before the
    // bytes it points to change.
    m_movie.reset();
    m_buffer.reset();
    m_bytes = bytes;
    if (!bytes.isEmpty()) {
        m_buffer = std::make_unique<QBuffer>(&m_bytes);
        m_buffer->open(QIODevice::ReadOnly);
        m_movie = std::make_unique<QMovie>(m_buffer.get());
        m_movie->setCacheMode(QMovie::CacheAll);
        connect(m_movie.get(), &QMovie::frameChanged, this, [this] {
            if (implicitWidth() <= 0 && m_movie)
                setImplicitSize(m_movie->currentImage().width(), m_movie->currentImage().height());
            update();
            emit frameChanged();
        });
        // Started after connecting, so the first frame reaches the handler too.
        m_movie->start();
        ++m_starts;
    } else {
        setImplicitSize(0, 0);
    }
    emit bytesChanged();
    update();
}

void PhotoAnimatedImage::paint(QPainter *painter)
{
    if (!m_movie)
        return;
    const QImage frame = m_movie->currentImage();
    // No frame has been decoded, so nothing is drawn.
    if (frame.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), frame);
}

} // namespace quorvel
