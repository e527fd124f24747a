#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

class QTextDocument;

namespace quorvel {

// Rich text shown as it is formatted, read only, from HTML. It never fetches anything the HTML
// names (images, style sheets, files or addresses: they show nothing) and follows no link. With
// `replacesFonts` every font of the HTML gives way to the item's font (colours, underlines,
// strike-throughs stay); `decoration` marks the whole text with a highlight's look; at most
// `maximumLineCount` lines show (0: all). Selectable text is chosen by dragging (a double click
// takes a word) and copied with the copy keys. Main thread.
class RichTextDisplay : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY contentChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY contentChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool replacesFonts READ replacesFonts WRITE setReplacesFonts NOTIFY contentChanged FINAL)
    // "", "underline", "dotted" or "background" (the colour at 0.35).
    Q_PROPERTY(QString decoration READ decoration WRITE setDecoration NOTIFY contentChanged FINAL)
    Q_PROPERTY(QColor decorationColor READ decorationColor WRITE setDecorationColor NOTIFY contentChanged FINAL)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool selectable READ selectable WRITE setSelectable NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString plainText READ plainText NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged FINAL)
    // The keyboard brought the focus here (Tab), not a click: the view shows its mark.
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY visualFocusChanged FINAL)
public:
    explicit RichTextDisplay(QQuickItem *parent = nullptr);
    ~RichTextDisplay() override;

    const QString &html() const { return m_html; }
    void setHtml(const QString &html);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(QColor color);
    bool replacesFonts() const { return m_replacesFonts; }
    void setReplacesFonts(bool replaces);
    const QString &decoration() const { return m_decoration; }
    void setDecoration(const QString &decoration);
    QColor decorationColor() const { return m_decorationColor; }
    void setDecorationColor(QColor color);
    int maximumLineCount() const { return m_maximumLineCount; }
    void setMaximumLineCount(int count);
    bool selectable() const { return m_selectable; }
    void setSelectable(bool selectable);
    QString plainText() const;
    QString selectedText() const;
    bool visualFocus() const { return m_visualFocus; }

    // The document the item shows for `html`, laid out at `width`: what tests read formats from.
    const QTextDocument &document() const;
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void copy() const;

    void paint(QPainter *painter) override;

signals:
    void contentChanged();
    void selectionChanged();
    void visualFocusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void rebuild();
    void relayout();
    std::optional<int> positionAt(QPointF point) const;
    void setSelection(int anchor, int position);
    // The height of the lines shown.
    double shownHeight() const;

    QString m_html;
    QFont m_font;
    QColor m_color = Qt::black;
    bool m_replacesFonts = false;
    QString m_decoration;
    QColor m_decorationColor = Qt::red;
    int m_maximumLineCount = 0;
    bool m_selectable = false;
    std::unique_ptr<QTextDocument> m_document;
    int m_anchor = 0;
    int m_position = 0;
    bool m_dragging = false;
    bool m_visualFocus = false;
};

} // namespace quorvel
