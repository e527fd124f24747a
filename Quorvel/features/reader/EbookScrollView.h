#pragma once

#include "Quorvel/features/reader/EbookReaderModel.h"
#include "platform/async/CancelToken.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QtQml/qqml.h>

#include <atomic>
#include <memory>
#include <optional>

namespace quorvel {

// The scroll page mode: the current chapter typeset whole into one document under a Flickable,
// drawn by this viewport-sized item at the flickable's offset, its pictures fitted to a page of
// the reading area as the paged modes fit them. The chapter is typeset again only when its
// content key changes (chapter, size, family, spacing, theme, script), or when that page changes
// size under a chapter with pictures; otherwise the margin and the width only move the text.
// Scrolling on past an end of the text turns to the next chapter at its top or the previous one
// at its end, at most once per 0.6 s, never by momentum or a delta of 1 or less. A tap on a link of the book follows it.
// The keys (EbookReaderModel::scrollText) scroll a screen less a line, a few lines, or to an end
// of the chapter, and on into the next chapter's top (back: the previous one's end) from an end;
// a held key moves on only once its last step has been drawn. Once scrolling rests for 0.35 s
// the character at the top becomes the model's scroll position, and its page the model's page; a
// jump that changes that position (not this view's own report) scrolls the view there. Every
// new typesetting, a chapter entered included, shows the model's place (a chapter's start at the
// top), and text wrapped anew at another width keeps the character at the top. Automatic reading
// scrolls the text on as Space does (scrollOnByItself); the place its scroll rests at is told as
// its own move, which leaves its cycle running. Main thread.
class EbookScrollView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::EbookReaderModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The Flickable whose contentY this view follows and moves.
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY modelChanged FINAL)
    Q_PROPERTY(double contentY READ contentY WRITE setContentY NOTIFY contentYChanged FINAL)
    Q_PROPERTY(double documentHeight READ documentHeight NOTIFY documentChanged FINAL)
    Q_PROPERTY(QString contentKey READ contentKey NOTIFY documentChanged FINAL)
    // The x (this item's coordinates) from which a panel lies over the text: a line that runs
    // under it shows only its words that end before it.
    Q_PROPERTY(double coveredFrom READ coveredFrom WRITE setCoveredFrom NOTIFY coveredFromChanged FINAL)
    // The height at the view's foot that the reader's footer covers: a screen the keys scroll
    // ends above it.
    Q_PROPERTY(double bottomCovered READ bottomCovered WRITE setBottomCovered NOTIFY coveredFromChanged FINAL)

public:
    static constexpr double kVerticalInset = 28;
    static constexpr double kOverscrollInterval = 0.6;
    static constexpr double kOverscrollTolerance = 2;
    static constexpr double kOverscrollDelta = 1;
    static constexpr double kSettleSeconds = 0.35;
    // Pixels a mouse wheel's notch scrolls.
    static constexpr double kWheelStep = 60;
    // Lines the Up and Down keys scroll.
    static constexpr int kKeyLines = 3;

    explicit EbookScrollView(QQuickItem *parent = nullptr);
    ~EbookScrollView() override;

    EbookReaderModel *model() const { return m_model; }
    void setModel(EbookReaderModel *model);
    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);
    double contentY() const { return m_contentY; }
    void setContentY(double y);
    double documentHeight() const;
    const QString &contentKey() const { return m_key; }
    double coveredFrom() const { return m_coveredFrom; }
    void setCoveredFrom(double x);
    double bottomCovered() const { return m_bottomCovered; }
    void setBottomCovered(double height);
    const QTextDocument *document() const { return m_document.get(); }

    // The key of what the view shows of a model: chapter, size, family, spacing, theme, script.
    static QString contentKeyOf(const EbookReaderModel &model);
    // The horizontal inset of the text for a margin.
    static double marginInset(EbookMargin margin);
    // Whether a scroll step at a place in the text goes on past an end: +1 forward, -1 back, 0.
    static int overscrollDirection(double deltaY, double visibleTop, double visibleBottom, double documentHeight);

    // The scroll offset that shows a character of the text at the top.
    double offsetOf(qint64 character) const;
    // The character at the top of the text shown at an offset.
    qint64 characterAtOffset(double y) const;
    // Follows the book's link under a point of this view (a tap on the text), as a click on a
    // turned page does; nothing while a panel or the settings cover the text.
    Q_INVOKABLE bool followLinkAt(double x, double y);
    // A scroll step (logical pixels, positive up) and whether it is momentum.
    void scrollBy(double deltaY, bool momentum);
    // A key's step; `repeat`: the key is held down, and the step waits for the last one to be
    // drawn (it is dropped until then).
    void scrollByKey(EbookScrollStep step, bool repeat);
    // Whether a step moved the text that has not been drawn yet.
    bool hasUndrawnStep() const { return m_undrawn; }
    // Whether the text goes on past what is shown: further in the chapter, or in a next one.
    bool canScrollOn() const;
    // Automatic reading's step: a screen less a line on, or the next chapter's top from the
    // chapter's end, as Space; the place it rests at is told as automatic reading's own move.
    void scrollOnByItself();

    void paint(QPainter *painter) override;

signals:
    void modelChanged();
    void contentYChanged();
    void documentChanged();
    void coveredFromChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    // A line of the text: its block, its place in the block, its top and bottom in the document.
    struct Line {
        QTextBlock block;
        int index = 0;
        double top = 0;
        double bottom = 0;
    };

    void refresh();
    void followJump();
    void scrollTo(double y);
    // Scrolls to the chapter's end, its start, or the model's place, on the next turn (once the
    // flickable has taken the new document's height); the place is read then.
    void restoreLater(bool toBottom, bool toTop);
    // Moves to a place the model or a chapter change gives, not a scroll of the reader's own.
    void placeAt(double y);
    void handleOverscroll(bool forward);
    void scheduleSettle();
    void reportTopCharacter();
    // The character at the top to tell the model of, once scrolling rests: none while the view
    // rests at the model's place (or as near as the chapter's end lets it).
    std::optional<qint64> placeToReport();
    void report(qint64 index);
    // The line that holds a height of the document; none without text.
    std::optional<Line> lineAt(double y) const;
    std::optional<Line> lineOf(const QTextBlock &block, int index) const;
    std::optional<Line> nextLine(const Line &line) const;
    std::optional<Line> previousLine(const Line &line) const;
    // The offset a key's step scrolls to, inside the chapter.
    double keyStepOffset(EbookScrollStep step) const;
    double maxOffset() const;
    double seconds() const;
    static QCoro::Task<void> settleLater(QPointer<EbookScrollView> self, platform::CancelToken token);

    QPointer<EbookReaderModel> m_model;
    QPointer<QQuickItem> m_flickable;
    std::unique_ptr<QTextDocument> m_document;
    QString m_key;
    // The page the document's pictures were fitted to, and whether the chapter holds any.
    QSizeF m_pictureBox;
    bool m_hasPictures = false;
    double m_contentY = 0;
    bool m_pendingTop = false;
    bool m_pendingBottom = false;
    std::optional<double> m_lastTrigger;
    // The scroll position the view last reported or went to; another one is a jump.
    qint64 m_shownIndex = 0;
    // The reader scrolled (wheel, keys, scroll bar) and the place is not reported yet.
    bool m_unreported = false;
    // The view moves itself (a placement, a new typesetting): no scroll of the reader's.
    bool m_selfMoving = false;
    // Automatic reading scrolls the text now, and its scroll is the one not reported yet.
    bool m_autoScrolling = false;
    bool m_autoScrollUnreported = false;
    // The text moved and has not been drawn since (set on the main thread, cleared as the scene
    // graph takes the item's picture, while the main thread waits).
    std::atomic<bool> m_undrawn = false;
    std::optional<platform::CancelToken> m_settle;
    double m_coveredFrom = EbookChapterLayout::kUncovered;
    double m_bottomCovered = 0;
};

} // namespace quorvel
