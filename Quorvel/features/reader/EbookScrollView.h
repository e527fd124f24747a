#pragma once

#include "Quorvel/features/reader/EbookReaderModel.h"
#include "platform/async/CancelToken.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QTextDocument>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

namespace quorvel {

// The scroll page mode: the current chapter typeset whole into one document under a Flickable,
// drawn by this viewport-sized item at the flickable's offset, its pictures fitted to a page of
// the reading area as the paged modes fit them. The chapter is typeset again only when its
// content key changes (chapter, size, family, spacing, theme, script), or when that page changes
// size under a chapter with pictures; otherwise the margin and the width only move the text.
// Scrolling on past an end of the text turns to the next chapter at its top or the previous one
// at its end, at most once per 0.6 s, never by momentum or a delta of 1 or less. A tap on a link of the book follows it. Once scrolling rests for 0.35 s the character at the top becomes the
// model's scroll position; a jump that changes that position (not this view's own report)
// scrolls the view there. Main thread.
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

public:
    static constexpr double kVerticalInset = 28;
    static constexpr double kOverscrollInterval = 0.6;
    static constexpr double kOverscrollTolerance = 2;
    static constexpr double kOverscrollDelta = 1;
    static constexpr double kSettleSeconds = 0.35;
    // Pixels a mouse wheel's notch scrolls.
    static constexpr double kWheelStep = 60;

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

    void paint(QPainter *painter) override;

signals:
    void modelChanged();
    void contentYChanged();
    void documentChanged();
    void coveredFromChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void refresh();
    void followJump();
    void scrollTo(double y);
    void restoreLater(bool toBottom, bool toTop, std::optional<qint64> character);
    void handleOverscroll(bool forward);
    void scheduleSettle();
    void reportTopCharacter();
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
    std::optional<platform::CancelToken> m_settle;
    double m_coveredFrom = EbookChapterLayout::kUncovered;
};

} // namespace quorvel
