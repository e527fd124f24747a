#pragma once

#include "Quorvel/foundation/components/CachedPicture.h"

#include <QColor>
#include <QFont>
#include <QtQml/qqml.h>

namespace quorvel {

// `CoverBadge`: a short text on a rounded fill laid over a cover (a duration, a playlist mark),
// as wide as its text and padding. One picture per text and look, shared by all the covers of
// a grid (see CachedPicture). `font` takes FontScaled.
//
//     CoverBadge { text: "03:25"; fill: Qt.rgba(0, 0, 0, 0.6); color: "white"; radius: 4; FontScaled.size: 10 }
class CoverBadge : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY lookChanged FINAL)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY lookChanged FINAL)
    // Between the text and the fill's edges, on each side.
    Q_PROPERTY(qreal horizontalPadding READ horizontalPadding WRITE setHorizontalPadding NOTIFY lookChanged FINAL)
    Q_PROPERTY(qreal verticalPadding READ verticalPadding WRITE setVerticalPadding NOTIFY lookChanged FINAL)
public:
    // What is drawn; also for items that paint a badge into a picture of their own.
    struct Look {
        QString text;
        QColor color = Qt::white;
        QColor fill = Qt::transparent;
        qreal radius = 0;
        QFont font;
        qreal horizontalPadding = 5;
        qreal verticalPadding = 2;

        // As wide as the text and its padding, as high as a line of the font; empty without text.
        QSizeF size() const;
        // The shared picture's key; empty without text.
        QString key() const;
        void draw(QPainter &painter, const QSizeF &size) const;
    };

    explicit CoverBadge(QQuickItem *parent = nullptr);

    QString text() const { return m_look.text; }
    void setText(const QString &text);
    QColor color() const { return m_look.color; }
    void setColor(const QColor &color);
    QColor fill() const { return m_look.fill; }
    void setFill(const QColor &fill);
    qreal radius() const { return m_look.radius; }
    void setRadius(qreal radius);
    QFont font() const { return m_look.font; }
    void setFont(const QFont &font);
    qreal horizontalPadding() const { return m_look.horizontalPadding; }
    void setHorizontalPadding(qreal padding);
    qreal verticalPadding() const { return m_look.verticalPadding; }
    void setVerticalPadding(qreal padding);

signals:
    void lookChanged();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void changeLook();

    Look m_look;
    CachedPicture m_picture;
};

} // namespace quorvel
