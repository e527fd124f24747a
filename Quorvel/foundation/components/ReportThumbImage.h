#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace quorvel {

// A picture held in memory filling its item (aspect fill, cut at the edges) within rounded
// corners: the report dialog's tiles, whose pictures may be of types Qt Quick's images cannot
// read (HEIC). Main thread.
class ReportThumbImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged FINAL)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged FINAL)
public:
    explicit ReportThumbImage(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void imageChanged();
    void cornerRadiusChanged();

private:
    QImage m_image;
    qreal m_cornerRadius = 0;
};

} // namespace quorvel
