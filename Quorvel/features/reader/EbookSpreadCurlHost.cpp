/*
 * Turns the reader's page with a curl: the current spread and the one to come are painted into
 * images, `m_curl` animates between them over the item, and the model turns once the curl has
 * settled as completed. A drag runs through `beginCurl`, `updateCurl` and `endCurl`, while
 * `turnPageWithCurl` begins and ends in one call; both reach `settleEnded` and then `commitCurl`.
 * The overlay outlasts the model's move so that the page items can take the new pages beneath it.
 * `m_curlGeneration` ties delayed callbacks to the curl that started them, and `m_isCommitting`
 * marks a commit still waiting for the model to move.
 */
#include "Quorvel/features/reader/EbookSpreadCurlHost.h"

#include "Quorvel/features/reader/EbookFixedPageItem.h"
#include "Quorvel/features/reader/EbookReaderPages.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPainter>
#include <QPdfDocument>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace quorvel {

EbookSpreadCurlHost::EbookSpreadCurlHost(QObject *parent) : EbookPageCurlHost(parent) {}

EbookSpreadCurlHost::~EbookSpreadCurlHost()
{
    m_curl.stop();
}

void EbookSpreadCurlHost::setModel(EbookReaderModel *model)
{
    if (m_model == model)
        return;
    // The old model must stop reporting here, or its moves could end a commit made on the new one.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    registerHost();
    if (m_model) {
        // The pages the commit turned to are in place once the model moved: the overlay goes
        // on the next turn of the loop, after the page items took the new pages.
        connect(m_model, &EbookReaderModel::positionChanged, this, [this] {
            // Moves that no curl caused, such as a jump elsewhere in the book, leave the overlay
            // alone.
            if (!m_isCommitting)
                return;
            m_isCommitting = false;
            // Captured so that a curl begun before the timer fires is not stopped by its
            // predecessor's cleanup.
            const quint64 generation = m_curlGeneration;
            QTimer::singleShot(0, this, [this, generation] {
                if (m_curlGeneration == generation && !m_isCommitting) {
                    m_curl.stop();
                    emit curlingChanged();
                }
            });
        });
    }
    emit hostChanged();
}

void EbookSpreadCurlHost::setItem(QQuickItem *item)
{
    if (!setIfChanged(m_item, item))
        return;
    registerHost();
    emit hostChanged();
}

void EbookSpreadCurlHost::setPaperColor(QColor paper)
{
    if (setIfChanged(m_paper, paper))
        emit hostChanged();
}

// Called on a change of model or of item; the comparison keeps a host already known to the model
// from being set again. The item may still be null here, in which case `beginCurl` refuses.
void EbookSpreadCurlHost::registerHost()
{
    if (m_model && m_model->curlHost() != this)
        m_model->setCurlHost(this);
}

// Fixed-layout books count as left to right here, as does a model that has no document yet.
bool EbookSpreadCurlHost::readsRightToLeft() const
{
    return m_model && !m_model->isFixedLayout() && m_model->document() && m_model->document()->rightToLeft;
}

// Forward leaves leftwards in a left-to-right book and rightwards in a right-to-left one; going
// back reverses both.
bool EbookSpreadCurlHost::turnsLeftwards(bool forward) const
{
    return forward != readsRightToLeft();
}

// The area that curls, in item coordinates. With two pages on a 1000 wide item, a leftward turn
// lifts the right half (x from 500) and a rightward turn the left half (x from 0); a single page
// curls whole.
QRectF EbookSpreadCurlHost::curlRect(bool forward) const
{
    if (!m_item)
        return {};
    const double w = m_item->width();
    const double h = m_item->height();
    if (m_model && m_model->isTwoUp())
        return {turnsLeftwards(forward) ? w * 0.5 : 0, 0, w * 0.5, h};
    return {0, 0, w, h};
}

// How far down the page it is held: y 150 in a rect 600 high from 0 gives 0.25. Points outside are
// clamped to the edges, and a rect without height gives the middle, which also avoids dividing by
// zero.
double EbookSpreadCurlHost::grabFraction(QPointF inItem, QRectF rect)
{
    if (rect.height() <= 0)
        return 0.5;
    return std::clamp((inItem.y() - rect.top()) / rect.height(), 0.0, 1.0);
}

// `forward` matters only when `current` is false. Nothing is returned where the book has no page
// to turn to.
std::optional<EbookSpreadCurlHost::Spread> EbookSpreadCurlHost::spreadOf(bool current, bool forward) const
{
    if (!m_model)
        return std::nullopt;
    EbookReaderModel &model = *m_model;
    Spread spread;
    if (model.isFixedLayout()) {
        const qint64 count = model.pageCountOfCurrentChapter();
        const qint64 step = model.isTwoUp() ? 2 : 1;
        // Two-up steps by two: from page 4 of 9, forward gives 6 paired with 7, then 8 alone since
        // 9 is past the end; a further step finds nothing.
        const qint64 page = current ? model.currentPageInChapter() : model.currentPageInChapter() + (forward ? step : -step);
        if (page < 0 || page >= count)
            return std::nullopt;
        spread.fixedPage = page;
        spread.fixedPair = model.isTwoUp() && page + 1 < count;
        return spread;
    }
    if (current) {
        spread.left = model.currentPage();
        spread.right = model.secondPage();
        return spread;
    }
    const auto target = model.adjacentPages(forward);
    if (!target)
        return std::nullopt;
    spread.left = target->first;
    spread.right = target->second;
    return spread;
}

// Needs a non-null item and model; both callers check the item, and a spread exists only with a
// model.
QImage EbookSpreadCurlHost::paint(const Spread &spread) const
{
    const qreal ratio = m_item->window() ? m_item->window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF size(m_item->width(), m_item->height());
    // Sized in device pixels but painted in item units: a 400 by 300 item at ratio 2 gives an 800
    // by 600 image.
    QImage picture((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(m_paper);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    EbookReaderModel &model = *m_model;
    if (spread.fixedPage) {
        const auto [left, right] = EbookReaderPages::fixedPageBoxes(size, spread.fixedPair);
        EbookFixedPageItem::drawPage(painter, model, int(*spread.fixedPage), left, m_paper, ratio);
        if (spread.fixedPair)
            EbookFixedPageItem::drawPage(painter, model, int(*spread.fixedPage + 1), right, m_paper, ratio);
        return picture;
    }
    if (!spread.left)
        return picture;
    const QSizeF page = model.pageSize();
    const bool twoUp = model.isTwoUp();
    // Laid out as the view lays them: a spread read right to left begins on the right, and its
    // last page alone keeps the right-hand slot.
    std::optional<EbookReaderModel::PageRef> shownLeft = spread.left;
    std::optional<EbookReaderModel::PageRef> shownRight = spread.right;
    if (twoUp && readsRightToLeft())
        std::swap(shownLeft, shownRight);
    // The left width is passed even when that slot is empty in a right-to-left spread, which keeps
    // a lone page on the right.
    const auto [leftX, rightX] = EbookReaderPages::spreadOrigins(
        size.width(), shownLeft || (twoUp && readsRightToLeft()) ? page.width() : 0, shownRight ? std::optional(page.width()) : std::nullopt,
        twoUp ? EbookReaderPages::kGutter : 0, twoUp);
    // Centres the page vertically: 700 in a height of 800 starts at 50, and a taller page starts
    // at the top.
    const double y = std::max((size.height() - page.height()) / 2, 0.0);
    const auto draw = [&](const EbookReaderModel::PageRef &ref, double x) {
        // A chapter without a layout leaves its slot as plain paper.
        const std::shared_ptr<EbookChapterLayout> laidOut = model.sharedLayout(ref.chapter);
        if (!laidOut)
            return;
        painter.save();
        painter.translate(x, y);
        laidOut->drawPage(painter, ref.page);
        painter.restore();
    };
    if (shownLeft)
        draw(*shownLeft, leftX);
    if (shownRight)
        draw(*shownRight, rightX);
    return picture;
}

std::optional<QImage> EbookSpreadCurlHost::currentPicture() const
{
    if (!m_item || m_item->width() <= 1 || m_item->height() <= 1)
        return std::nullopt;
    const std::optional<Spread> spread = spreadOf(true, true);
    return spread ? std::optional(paint(*spread)) : std::nullopt;
}

std::optional<QImage> EbookSpreadCurlHost::targetPicture(bool forward) const
{
    if (!m_item || m_item->width() <= 1 || m_item->height() <= 1)
        return std::nullopt;
    const std::optional<Spread> spread = spreadOf(false, forward);
    return spread ? std::optional(paint(*spread)) : std::nullopt;
}

bool EbookSpreadCurlHost::beginCurl(bool forward, QPointF at)
{
    if (!m_model || !m_item || m_curl.isActive())
        return false;
    // Only a scene graph that runs shaders can curl; the pictures are not worth making otherwise.
    if (!EbookPageCurlAnimator::runsShaders(m_item->window()))
        return false;
    // Made first, so that at either end of the book the turn is refused before the current spread
    // is painted.
    const std::optional<QImage> target = targetPicture(forward);
    if (!target)
        return false;
    const std::optional<QImage> current = currentPicture();
    if (!current)
        return false;
    const QRectF rect = curlRect(forward);
    // `at` is in scene coordinates, whereas the rect is in the item's.
    const double grab = grabFraction(m_item->mapFromScene(at), rect);
    // The animator curls by the side the page leaves from; the commit turns by the book's order.
    if (!m_curl.start(m_item, *current, *target, !turnsLeftwards(forward), m_paper, rect, grab))
        return false;
    // Kept in the book's order, because the model turns only later, in `commitCurl` or
    // `completeCurlNow`.
    m_curlForward = forward;
    ++m_curlGeneration;
    emit curlingChanged();
    return true;
}

void EbookSpreadCurlHost::updateCurl(double progress)
{
    // Once the curl is settling, late drag updates must not pull it back.
    if (!m_curl.isActive() || m_curl.isSettling())
        return;
    m_curl.setProgress(progress);
    m_curl.render();
}

void EbookSpreadCurlHost::endCurl(bool commit)
{
    if (!m_curl.isActive())
        return;
    const quint64 generation = m_curlGeneration;
    // The callback may run after the host is gone, so it holds a guarded pointer.
    QPointer<EbookSpreadCurlHost> self(this);
    m_curl.settle(commit, [self, generation](bool completed) {
        if (self)
            self->settleEnded(completed, generation);
    });
}

void EbookSpreadCurlHost::settleEnded(bool completed, quint64 generation)
{
    // A settle whose curl was already finished by `completeCurlNow` must not turn the page a
    // second time.
    if (generation != m_curlGeneration)
        return;
    if (completed) {
        commitCurl();
    } else {
        m_curl.stop();
        emit curlingChanged();
    }
}

bool EbookSpreadCurlHost::turnPageWithCurl(bool forward)
{
    if (m_curl.isActive() || !m_item)
        return false;
    // Holding the item's centre gives a grab fraction of 0.5.
    const QPointF centre = m_item->mapToScene(QPointF(m_item->width() / 2, m_item->height() / 2));
    if (!beginCurl(forward, centre))
        return false;
    endCurl(true);
    return true;
}

void EbookSpreadCurlHost::completeCurlNow()
{
    if (!m_curl.isActive())
        return;
    // Raised before stopping, so that a settle callback or cleanup timer still pending for this
    // curl does nothing.
    ++m_curlGeneration;
    const bool forward = m_curlForward;
    m_curl.stop();
    // Cleared before the model turns, so `positionChanged` schedules no cleanup for an overlay
    // already stopped.
    m_isCommitting = false;
    if (!m_model) {
        emit curlingChanged();
        return;
    }
    if (forward)
        m_model->nextPage();
    else
        m_model->previousPage();
    emit curlingChanged();
}

void EbookSpreadCurlHost::commitCurl()
{
    if (!m_model) {
        m_curl.stop();
        emit curlingChanged();
        return;
    }
    // Set before turning, since the model may emit `positionChanged` from within the call.
    m_isCommitting = true;
    // Chapter in the high 32 bits, page in the low ones, so moving from page 0 of one chapter to
    // page 0 of the next still counts as a move.
    const qint64 before = m_model->currentPageInChapter() + (m_model->currentChapterIndex() << 32);
    if (m_curlForward)
        m_model->nextPage();
    else
        m_model->previousPage();
    // When nothing moved (the end of the book) no new pages come: the overlay goes after a while.
    if (m_isCommitting && before == m_model->currentPageInChapter() + (m_model->currentChapterIndex() << 32)) {
        const quint64 generation = m_curlGeneration;
        const double wait = m_model->pdfDoc() ? kPdfCommitCleanupSeconds : kCommitCleanupSeconds;
        QTimer::singleShot(int(wait * 1000), this, [this, generation] {
            // If the position changes during the wait, the flag is already cleared and this timer
            // leaves the cleanup to that handler.
            if (m_curlGeneration == generation && m_isCommitting) {
                m_isCommitting = false;
                m_curl.stop();
                emit curlingChanged();
            }
        });
    }
}

} // namespace quorvel
