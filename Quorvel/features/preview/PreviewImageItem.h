#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace quorvel {

// A decoded picture drawn stretched over the item, smoothly; the view sizes the item to the
// picture's fitted rectangle. Its implicit size is the picture's. Main thread.
class PreviewImageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage (as QML hands values on).
    Q_PROPERTY(QVariant image READ imageVariant WRITE setImageVariant NOTIFY imageChanged)
public:
    explicit PreviewImageItem(QQuickItem *parent = nullptr);

    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);
    QVariant imageVariant() const { return QVariant::fromValue(m_image); }
    void setImageVariant(const QVariant &image) { setImage(image.value<QImage>()); }
    void paint(QPainter *painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};

// The zoom of the preview's picture: 100 % at first, steps of 25 % between 25 % and 400 %.
// A fresh object per picture, so every picture starts at 100 %. Main thread.
class PreviewZoom : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY scaleChanged)
public:
    static constexpr double kStep = 0.25;
    static constexpr double kMin = 0.25;
    static constexpr double kMax = 4.0;

    using QObject::QObject;

    double scale() const { return m_scale; }
    // "125%": the whole percent, cut towards zero.
    QString percentText() const;
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void fit();

signals:
    void scaleChanged();

private:
    void setScale(double scale);

    double m_scale = 1.0;
};

} // namespace quorvel
