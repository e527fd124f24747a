#pragma once

#include "Quorvel/foundation/components/CachedPictureItem.h"

#include <QColor>
#include <QtQml/qqml.h>

namespace quorvel {

// `CoverBackdrop`: what a cover shows under its picture: a rounded fill (any colour, translucent
// ones too) and over it, while `artwork` names one, the bundle's artwork of that name cropped to
// fill the cover, or else a symbol centred on it. One picture per look and size, shared by all
// the covers of a grid (see CachedPicture).
//
//     CoverBackdrop { radius: 8; fill: Qt.rgba(0, 0, 0, 0.12); artwork: "cover_placeholder" }
class CoverBackdrop : public quorvel::CachedPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY lookChanged FINAL)
    // A bundle image (an SVG under :/images) drawn over the fill, aspect kept, cropped to fill.
    Q_PROPERTY(QString artwork READ artwork WRITE setArtwork NOTIFY lookChanged FINAL)
    // Shown instead when the artwork is empty or missing: a system symbol, its size and colour.
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY lookChanged FINAL)
    Q_PROPERTY(qreal symbolSize READ symbolSize WRITE setSymbolSize NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor symbolColor READ symbolColor WRITE setSymbolColor NOTIFY lookChanged FINAL)
public:
    // What is drawn; also for items that paint a backdrop into a picture of their own.
    struct Look {
        qreal radius = 0;
        QColor fill = Qt::transparent;
        QString artwork;
        QString symbol;
        qreal symbolSize = 16;
        QColor symbolColor = Qt::black;

        // The shared picture's key; empty when there is nothing to draw.
        QString key() const;
        void draw(QPainter &painter, const QSizeF &size) const;
        bool hasArtwork() const;
    };

    explicit CoverBackdrop(QQuickItem *parent = nullptr);

    qreal radius() const { return m_look.radius; }
    void setRadius(qreal radius);
    QColor fill() const { return m_look.fill; }
    void setFill(const QColor &fill);
    QString artwork() const { return m_look.artwork; }
    void setArtwork(const QString &artwork);
    QString symbol() const { return m_look.symbol; }
    void setSymbol(const QString &symbol);
    qreal symbolSize() const { return m_look.symbolSize; }
    void setSymbolSize(qreal size);
    QColor symbolColor() const { return m_look.symbolColor; }
    void setSymbolColor(const QColor &color);

signals:
    void lookChanged();

protected:
    QString pictureKey() const override { return m_look.key(); }
    void drawPicture(QPainter &painter, const QSizeF &size) const override { m_look.draw(painter, size); }

private:
    Look m_look;
};

} // namespace quorvel
