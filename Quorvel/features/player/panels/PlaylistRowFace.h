#pragma once

#include "Quorvel/foundation/components/CoverBadge.h"
#include "Quorvel/foundation/components/filelist/CachedThumbImage.h"

#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

namespace quorvel {

// `PlaylistRowFace`: one row of the player's playlist panel painted into one picture that the
// software renderer only copies while the list scrolls: the row's fill (the accent at 0.08 on
// the `current` row, else white at 0.05 while `hovered`), the marker of the current row, the
// cover (90 x 56, corners of 6, over its backdrop) with the running-time badge and the watched
// bar, the name (two lines at most, the last one elided), the size, "|" and the watched text, and
// the divider under every row but the last (`divider`, which also makes the row one point
// taller). The texts follow AppFontScale and the interface language as FontScaled's do, each
// laid out once for its text, font and width. The cover's placeholder (icon or spinner) is an
// item the view lays over the face while `hasImage` is false. Main thread.
class PlaylistRowFace : public quorvel::CachedThumbImage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString sizeText READ sizeText WRITE setSizeText NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString watchedText READ watchedText WRITE setWatchedText NOTIFY lookChanged FINAL)
    // The share of the bar, 0...1; none at or below 0.
    Q_PROPERTY(qreal watchedShare READ watchedShare WRITE setWatchedShare NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString durationText READ durationText WRITE setDurationText NOTIFY lookChanged FINAL)
    Q_PROPERTY(QUrl coverURL READ url WRITE setUrl NOTIFY urlChanged FINAL)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool divider READ divider WRITE setDivider NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY lookChanged FINAL)
public:
    // The cover's place in the row.
    static constexpr qreal kCoverX = 13;
    static constexpr qreal kCoverY = 8;
    static constexpr qreal kCoverWidth = 90;
    static constexpr qreal kCoverHeight = 56;
    // The text column's left edge, where the divider starts too, and the room kept on the right.
    static constexpr qreal kTextX = 113;
    static constexpr qreal kTrailing = 12;
    static constexpr qreal kRowHeight = 72;

    explicit PlaylistRowFace(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString sizeText() const { return m_sizeText; }
    void setSizeText(const QString &text);
    QString watchedText() const { return m_watchedText; }
    void setWatchedText(const QString &text);
    qreal watchedShare() const { return m_watchedShare; }
    void setWatchedShare(qreal share);
    QString durationText() const { return m_badge.text; }
    void setDurationText(const QString &text);
    bool current() const { return m_current; }
    void setCurrent(bool current);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    bool divider() const { return m_divider; }
    void setDivider(bool divider);
    QColor accent() const { return m_accent; }
    void setAccent(const QColor &accent);

    // Where the name's lines lie and how high they are (for tests and the layout below them).
    QRectF nameRect() const { return {kTextX, m_nameTop, nameWidth(), m_nameHeight}; }
    int nameLineCount() const;

    void paint(QPainter *painter) override;

signals:
    void lookChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal nameWidth() const { return width() - kTextX - kTrailing; }
    // The fonts at the current text size and language, then everything laid out anew.
    void restyle();
    // The name wrapped at the row's width; then the line under it.
    void layOutName();
    // The size, the separator and the watched text on their line under the name.
    void layOutDetails();
    void layOutBadge();
    void changeFill();
    void changeLook();

    QString m_name;
    QString m_sizeText;
    QString m_watchedText;
    qreal m_watchedShare = -1;
    bool m_current = false;
    bool m_hovered = false;
    bool m_divider = false;
    QColor m_accent = Qt::blue;
    CoverBadge::Look m_badge;

    QFont m_nameFont;
    QFont m_detailFont;
    // The name's lines and, when it is cut, its elided last line at `m_tailTop`.
    std::optional<QTextLayout> m_nameLines;
    std::optional<QTextLayout> m_nameTail;
    qreal m_tailTop = 0;
    qreal m_nameTop = 0;
    qreal m_nameHeight = 0;
    qreal m_laidOutWidth = -1;
    // The one-line texts, shared by every row that shows the same text in the same font (the
    // lists repeat their sizes, times and shares).
    using Line = std::shared_ptr<const QTextLayout>;
    static Line sharedLine(const QString &text, const QFont &font);
    Line m_sizeLine;
    Line m_separator;
    Line m_watchedLine;
    qreal m_detailHeight = 0;
    // The running time's text on its badge.
    Line m_badgeLine;
};

} // namespace quorvel
