#pragma once

#include "Quorvel/foundation/components/RowCanvas.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QTextLayout>
#include <QtQml/qqml.h>

#include <optional>

class QPainter;

namespace quorvel {

// `RowText`: plain text drawn by the RowCanvas around it (see RowCanvas), with the properties of
// a Text that the lists' rows use: `text`, `color`, `font` (so FontScaled applies), `elide` and
// `horizontalAlignment` (Text's values), the implicit size of the laid out text, `contentWidth`
// and `truncated` (the text as drawn leaves some of it out: elided, or cut at its last line). One line unless `wrapMode` (Text's values) wraps it at the item's width, into
// at most `maximumLineCount` lines, the last one elided; wrapped lines start at the left.
// Outside a canvas it draws nothing.
class RowText : public QQuickItem, public RowCanvasPart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)
    Q_PROPERTY(int elide READ elide WRITE setElide NOTIFY elideChanged FINAL)
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment NOTIFY
                   horizontalAlignmentChanged FINAL)
    Q_PROPERTY(int wrapMode READ wrapMode WRITE setWrapMode NOTIFY wrapModeChanged FINAL)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY maximumLineCountChanged FINAL)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY contentWidthChanged FINAL)
    Q_PROPERTY(bool truncated READ truncated NOTIFY truncatedChanged FINAL)
public:
    explicit RowText(QQuickItem *parent = nullptr);
    ~RowText() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    int elide() const { return m_elide; }
    void setElide(int elide);
    int horizontalAlignment() const { return m_alignment; }
    void setHorizontalAlignment(int alignment);
    int wrapMode() const { return m_wrap; }
    void setWrapMode(int mode);
    int maximumLineCount() const { return m_maximumLines; }
    void setMaximumLineCount(int count);
    qreal contentWidth() const { return m_contentWidth; }
    bool truncated() const { return m_truncated; }

    void drawInCanvas(QPainter *painter) override;

    // Text's way with one line, for items that draw their text themselves: the font at Text's
    // resolution of half a point, the line's layout option, and the line cut to `available`
    // with an ellipsis where `elide` says (whole characters, measured as drawn).
    static QFont drawnFont(const QFont &font);
    static QTextOption lineOption();
    static QString elided(const QString &text, const QFont &drawnFont, int elide, qreal available);

signals:
    void textChanged();
    void colorChanged();
    void fontChanged();
    void elideChanged();
    void horizontalAlignmentChanged();
    void wrapModeChanged();
    void maximumLineCountChanged();
    void contentWidthChanged();
    void truncatedChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    // The natural line: its implicit size, then the drawn (elided) line is made when drawn.
    void relayout();
    void ensureLine();
    void wrapLines(qreal available);
    void repaint();
    void setTruncated(bool truncated);

    QString m_text;
    QColor m_color = Qt::black;
    QFont m_font;
    QFont m_drawnFont;
    int m_elide = Qt::ElideNone;
    int m_alignment = Qt::AlignLeft;
    int m_wrap = QTextOption::NoWrap;
    int m_maximumLines = INT_MAX;
    qreal m_naturalWidth = 0;
    qreal m_contentWidth = 0;
    bool m_truncated = false;
    // The line as drawn: laid out for the width it was drawn at.
    std::optional<QTextLayout> m_line;
    // Wrapped text cut at its last line: that line elided, drawn at `m_tailTop`.
    std::optional<QTextLayout> m_tail;
    qreal m_tailTop = 0;
    qreal m_lineWidth = -1;
    // `m_line` is the whole text on one line, as laid out for the implicit size.
    bool m_lineIsNatural = false;
};

} // namespace quorvel
