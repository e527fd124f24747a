#pragma once

#include "Quorvel/files/list/CachedThumbImage.h"
#include "Quorvel/files/list/FileThumbIcon.h"

#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// `CoverGridCell`: a cell of the cover picker's grid that paints its cover and its name into one
// picture, which the software renderer only copies while a folder of a thousand pictures
// scrolls past. The cover (`thumb`) is drawn only when it is a plain picture (no badges, not
// pinned) that the thumbnail cache has; `plainCover` and `hasImage` tell the view when to show
// its own items instead (a badged thumbnail, the type's picture meanwhile). The name (`text`,
// plain, one line) lies `nameTop` below the cell's top, centred and cut in the middle as a
// Text of the same `font` and `color` would be; an empty text draws nothing (the view marks a
// searched name with its own Text). An opaque `fill` (the colour behind the grid) gives the
// name the very pixels of a Text and lets the renderer skip what lies under the cell. Main
// thread.
class CoverGridCell : public quorvel::CachedThumbImage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::FileThumb thumb READ thumb WRITE setThumb NOTIFY thumbChanged FINAL)
    Q_PROPERTY(bool plainCover READ plainCover NOTIFY thumbChanged FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(qreal nameTop READ nameTop WRITE setNameTop NOTIFY nameTopChanged FINAL)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY fillChanged FINAL)
public:
    explicit CoverGridCell(QQuickItem *parent = nullptr);

    FileThumb thumb() const { return m_thumb; }
    void setThumb(const FileThumb &thumb);
    bool plainCover() const;
    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal nameTop() const { return m_nameTop; }
    void setNameTop(qreal top);
    QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);

    void paint(QPainter *painter) override;

signals:
    void thumbChanged();
    void textChanged();
    void fontChanged();
    void colorChanged();
    void nameTopChanged();
    void fillChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void dropLine();

    FileThumb m_thumb;
    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    qreal m_nameTop = 0;
    QColor m_fill = Qt::transparent;
    // The name as drawn, laid out for the width it was drawn at.
    std::optional<QTextLayout> m_line;
};

} // namespace quorvel
