#pragma once

#include "Quorvel/foundation/components/CachedPictureItem.h"

#include <QColor>
#include <QFont>
#include <QtQml/qqml.h>

namespace quorvel {

// `CoverBadge`: a short text on a rounded fill laid over a cover (a duration, a playlist mark),
// as wide as its text and padding. One picture per text and look, shared by all the covers of
// a grid (see CachedPicture). `font` takes FontScaled.
//
//     CoverBadge { text: "03:25"; fill: Qt.rgba(0, 0, 0, 0.6); color: "white"; radius: 4; FontScaled.size: 10 }
class CoverBadge : public quorvel::CachedPictureItem {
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
    QString pictureKey() const override { return m_look.key(); }
    void drawPicture(QPainter &painter, const QSizeF &size) const override { m_look.draw(painter, size); }
    // As wide as its text.
    void lookDidChange() override;

private:
    Look m_look;
};

} // namespace quorvel
