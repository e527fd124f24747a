#pragma once

#include "Quorvel/foundation/components/CoverBackdrop.h"
#include "Quorvel/foundation/components/CoverBadge.h"
#include "Quorvel/foundation/components/filelist/CachedThumbImage.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QTextLayout>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// `MediaCardFace`: everything a library card shows, drawn as a few image nodes that the renderer
// only copies while a grid of thousands of entries scrolls: the portrait cover (3:4,
// corners of 8) over its backdrop (`backdropFill` and, until the picture is there, the
// `artwork` placeholder or the "music.note" symbol in `symbolColor`), the collection badge
// (`badgeText` on `badgeFill`, top right) and the duration badge (bottom right), then below it
// the title (`title`, two lines at most, the last one elided) and, when there is one, the
// caption (one line, elided); with `focusRing`, the keyboard focus ring around it all, over the
// cover's edge so that a cover of any colour shows it. The sizes
// of the texts follow AppFontScale and the interface language as FontScaled's do; the card's
// height follows its width and its texts. The backdrop, the collection badge and the ring are
// pictures shared by every card of their look, each made a texture once per window; the duration
// badge and the texts are drawn once per card into one picture, kept for a card that shows the
// same again.
//
// A title that the view draws itself (a marked keyword) sets `titleRoom` to its height: the
// face then leaves that room under the cover and neither lays out nor draws `title`. Right
// clicks on the face raise `menuClicked`; left clicks and hovering belong to the card around it.
// Main thread, but for updatePaintNode, which runs while the main thread waits.
class MediaCardFace : public quorvel::CachedThumbImage {
    Q_OBJECT
    QML_ELEMENT
    // The colours are the palette's in the scheme of the face's window: the backdrop's fill, the
    // placeholder symbol's, the collection badge's fill, the title's, the caption's and the
    // focus ring's.
    Q_PROPERTY(QColor backdropFill READ backdropFill NOTIFY lookChanged FINAL)
    // A bundle image shown over the backdrop while the cover has no picture.
    Q_PROPERTY(QString artwork READ artwork WRITE setArtwork NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor symbolColor READ symbolColor NOTIFY lookChanged FINAL)
    // The collection badge's text (empty: no badge).
    Q_PROPERTY(QString badgeText READ badgeText WRITE setBadgeText NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor badgeFill READ badgeFill NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString durationText READ durationText WRITE setDurationText NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(qreal titleRoom READ titleRoom WRITE setTitleRoom NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor captionColor READ captionColor NOTIFY lookChanged FINAL)
    // The keyboard focus ring around the whole face (2 wide, the cover's corners), over the rest.
    Q_PROPERTY(bool focusRing READ focusRing WRITE setFocusRing NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor focusRingColor READ focusRingColor NOTIFY lookChanged FINAL)
    // Where the parts lie, for the items the card lays over the face (the play veil, the tooltip
    // and a marked title).
    Q_PROPERTY(qreal coverHeight READ coverHeight NOTIFY layoutChanged FINAL)
    Q_PROPERTY(qreal titleTop READ titleTop NOTIFY layoutChanged FINAL)
    Q_PROPERTY(qreal titleHeight READ titleHeight NOTIFY layoutChanged FINAL)
public:
    explicit MediaCardFace(QQuickItem *parent = nullptr);

    QColor backdropFill() const { return m_backdrop.fill; }
    QString artwork() const { return m_artwork; }
    void setArtwork(const QString &artwork);
    QColor symbolColor() const { return m_backdrop.symbolColor; }
    QString badgeText() const { return m_badge.text; }
    void setBadgeText(const QString &text);
    QColor badgeFill() const { return m_badge.fill; }
    QString durationText() const { return m_duration.text; }
    void setDurationText(const QString &text);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QColor titleColor() const { return m_titleColor; }
    qreal titleRoom() const { return m_titleRoom; }
    void setTitleRoom(qreal room);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QColor captionColor() const { return m_captionColor; }
    bool focusRing() const { return m_focusRing; }
    void setFocusRing(bool shown);
    QColor focusRingColor() const { return m_focusRingColor; }

    qreal coverHeight() const { return width() * 4 / 3; }
    qreal titleTop() const { return coverHeight() + kCoverGap; }
    qreal titleHeight() const { return m_titleRoom >= 0 ? m_titleRoom : m_titleHeight; }

    static constexpr qreal kCoverGap = 4;
    static constexpr qreal kCaptionGap = 2;

signals:
    void lookChanged();
    void layoutChanged();
    void menuClicked();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    // The fonts at the current text size and language, then the texts laid out anew.
    void restyle();
    // The texts laid out at the face's width, and the height that follows.
    void relayout();
    void layOutTitle(qreal available);
    void changeLook();
    // The pictures are looked up (or drawn) anew before the next frame.
    void redraw();
    // The picture of the duration badge (`duration`, its picture and place) and the texts: the
    // title (unless the view draws it) and the caption as laid out.
    struct Shown;
    void drawTexts(qreal ratio, const Shown &duration, const QString &durationKey);
    // The colours of the scheme of `window`, followed while the face is in it.
    void followScheme(QQuickWindow *window);
    void applyScheme();

    CoverBackdrop::Look m_backdrop;
    QString m_artwork;
    CoverBadge::Look m_badge;
    CoverBadge::Look m_duration;
    QString m_title;
    QColor m_titleColor = Qt::black;
    QFont m_titleFont;
    qreal m_titleRoom = -1;
    QString m_caption;
    QColor m_captionColor = Qt::black;
    QFont m_captionFont;
    // The title's lines and, when it is cut, its elided last line at `m_tailTop`; the caption.
    std::optional<QTextLayout> m_titleLines;
    std::optional<QTextLayout> m_titleTail;
    qreal m_tailTop = 0;
    qreal m_titleHeight = 0;
    std::optional<QTextLayout> m_captionLine;
    qreal m_captionHeight = 0;
    qreal m_laidOutWidth = -1;
    bool m_focusRing = false;
    QColor m_focusRingColor = Qt::black;
    // What the next frame shows, in the order it is drawn (null: not shown), and where. The
    // duration badge is drawn into the texts' picture.
    enum Part { backdrop, cover, badge, texts, ring, partCount };
    struct Shown {
        QImage image;
        QPointF at;
    };
    Shown m_parts[partCount];
    QPointer<QObject> m_windowColors;
    QMetaObject::Connection m_schemeConnection;
};

} // namespace quorvel
