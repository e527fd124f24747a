#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqml.h>

namespace quorvel {

// `DiagonalHalf`: the triangle below the diagonal from the top-right to the bottom-left corner
// of a rectangle (top-right, bottom-right, bottom-left).
QPainterPath diagonalHalfPath(const QRectF &rect);

// `MiniWindowPreview`: a small drawing of a window in one appearance mode (62 by 40 as the
// appearance picker shows it): a light window, a dark window, or for "auto" the light one with
// the dark one over its lower-right half. The miniatures keep their own fixed colours whatever
// the appearance; only the first placeholder line takes `accent`, the window's link blue.
class MiniWindowPreview : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // "auto", "light" or "dark" (anything else draws the light window).
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged FINAL)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged FINAL)

public:
    // The miniatures' fixed colours (title bar, placeholder lines, body), and their buttons'.
    struct Colours {
        QColor titleBar;
        QColor line;
        QColor body;
    };
    static Colours lightWindow();
    static Colours darkWindow();
    static const QColor &closeButton();
    static const QColor &minimiseButton();
    static const QColor &zoomButton();

    explicit MiniWindowPreview(QQuickItem *parent = nullptr);

    QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    QColor accent() const { return m_accent; }
    void setAccent(const QColor &accent);

    void paint(QPainter *painter) override;

signals:
    void modeChanged();
    void accentChanged();

private:
    void paintWindow(QPainter *painter, const QRectF &rect, const Colours &colours) const;

    QString m_mode = QStringLiteral("light");
    QColor m_accent = QColor(0x27, 0x77, 0xF8);
};

} // namespace quorvel
