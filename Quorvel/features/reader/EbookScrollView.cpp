#include "Quorvel/features/reader/EbookScrollView.h"

#include "Quorvel/features/reader/EbookTypesetter.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quorvel {

EbookScrollView::EbookScrollView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setCursor(Qt::IBeamCursor);
}

EbookScrollView::~EbookScrollView()
{
    if (m_settle)
        m_settle->cancel();
}

void EbookScrollView::setModel(EbookReaderModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_key.clear();
    if (m_model) {
        for (auto signal : {&EbookReaderModel::bookChanged, &EbookReaderModel::settingsChanged, &EbookReaderModel::modelChanged,
                            &EbookReaderModel::showSettingsChanged, &EbookReaderModel::activePanelChanged})
            connect(m_model, signal, this, &EbookScrollView::refresh);
        connect(m_model, &EbookReaderModel::positionChanged, this, [this] {
            refresh();
            followJump();
        });
        m_shownIndex = m_model->scrollCharIndex();
    }
    refresh();
    emit modelChanged();
}

void EbookScrollView::setFlickable(QQuickItem *flickable)
{
    if (setIfChanged(m_flickable, flickable))
        emit modelChanged();
}

void EbookScrollView::setContentY(double y)
{
    if (qFuzzyCompare(m_contentY + 1, y + 1))
        return;
    m_contentY = y;
    emit contentYChanged();
    update();
    scheduleSettle();
}

double EbookScrollView::documentHeight() const
{
    return m_document ? m_document->size().height() + 2 * kVerticalInset : 0;
}

QString EbookScrollView::contentKeyOf(const EbookReaderModel &model)
{
    const EbookSettings &settings = model.settings();
    return QStringList{QString::number(model.currentChapterIndex()), QString::number(settings.fontSize, 'f', 1),
                       toRaw(settings.fontFamily), toRaw(settings.lineSpacing), toRaw(settings.theme),
                       czk::toRaw(settings.chineseVariant)}
        .join(QLatin1Char('-'));
}

double EbookScrollView::marginInset(EbookMargin margin)
{
    return horizontalMargin(margin);
}

int EbookScrollView::overscrollDirection(double deltaY, double visibleTop, double visibleBottom, double documentHeight)
{
    if (deltaY < -kOverscrollDelta && visibleBottom >= documentHeight - kOverscrollTolerance)
        return 1;
    if (deltaY > kOverscrollDelta && visibleTop <= kOverscrollTolerance)
        return -1;
    return 0;
}

void EbookScrollView::refresh()
{
    if (!m_model || !m_model->document())
        return;
    const qint64 chapter = m_model->currentChapterIndex();
    if (chapter < 0 || chapter >= m_model->document()->chapters.size())
        return;
    setCursor(m_model->activePanel() || m_model->showSettings() ? Qt::ArrowCursor : Qt::IBeamCursor);
    const double textWidth = std::max(width() - 2 * marginInset(m_model->settings().margin), 1.0);
    const QString key = contentKeyOf(*m_model);
    // The pictures are fitted to a page of the reading area, as the paged modes fit them: a
    // chapter that holds some is typeset again when that page changes size.
    const QSizeF pictureBox = m_model->pageSize();
    if (key != m_key || !m_document || (m_hasPictures && pictureBox != m_pictureBox)) {
        EbookTypesetter::Rendered rendered = EbookTypesetter::renderChapter(m_model->document()->chapters.at(chapter),
                                                                            m_model->settings(), &*m_model->document(), pictureBox);
        m_document = std::move(rendered.document);
        m_document->setTextWidth(textWidth);
        m_key = key;
        m_pictureBox = pictureBox;
        m_hasPictures = rendered.text.contains(QChar::ObjectReplacementCharacter);
        const bool top = std::exchange(m_pendingTop, false);
        const bool bottom = std::exchange(m_pendingBottom, false);
        const qint64 index = m_model->scrollCharIndex();
        m_shownIndex = index;
        restoreLater(bottom, top, !top && !bottom && index > 0 ? std::optional(index) : std::nullopt);
        emit documentChanged();
    } else if (!qFuzzyCompare(m_document->textWidth(), textWidth)) {
        m_document->setTextWidth(textWidth);
        emit documentChanged();
    }
    update();
}

void EbookScrollView::followJump()
{
    if (!m_model || !m_document || m_model->scrollCharIndex() == m_shownIndex || contentKeyOf(*m_model) != m_key)
        return;
    m_shownIndex = m_model->scrollCharIndex();
    scrollTo(offsetOf(m_shownIndex));
}

void EbookScrollView::restoreLater(bool toBottom, bool toTop, std::optional<qint64> character)
{
    // On the next turn, once the flickable has taken the new document's height.
    QPointer<EbookScrollView> self(this);
    QTimer::singleShot(0, this, [self, toBottom, toTop, character] {
        if (!self || !self->m_document)
            return;
        if (toBottom)
            self->scrollTo(self->maxOffset());
        else if (toTop)
            self->scrollTo(0);
        else if (character)
            self->scrollTo(self->offsetOf(*character));
    });
}

double EbookScrollView::maxOffset() const
{
    return std::max(documentHeight() - height(), 0.0);
}

void EbookScrollView::scrollTo(double y)
{
    const double clamped = std::clamp(y, 0.0, maxOffset());
    if (m_flickable)
        m_flickable->setProperty("contentY", clamped);
    setContentY(clamped);
}

double EbookScrollView::offsetOf(qint64 character) const
{
    if (!m_document)
        return 0;
    const QTextBlock block = m_document->findBlock(int(std::max<qint64>(character, 0)));
    if (!block.isValid())
        return 0;
    const QRectF box = m_document->documentLayout()->blockBoundingRect(block);
    double y = box.top();
    if (const QTextLayout *lines = block.layout()) {
        const QTextLine line = lines->lineForTextPosition(int(character - block.position()));
        if (line.isValid())
            y += line.y();
    }
    return std::max(y, 0.0);
}

qint64 EbookScrollView::characterAtOffset(double y) const
{
    if (!m_document)
        return 0;
    const int hit = m_document->documentLayout()->hitTest(QPointF(0, std::max(y, 0.0)), Qt::FuzzyHit);
    return std::max(hit, 0);
}

double EbookScrollView::seconds() const
{
    return m_model ? std::chrono::duration<double>(m_model->clock()->monotonic()).count() : 0;
}

void EbookScrollView::scrollBy(double deltaY, bool momentum)
{
    if (!m_document)
        return;
    scrollTo(m_contentY - deltaY);
    if (momentum)
        return;
    const double now = seconds();
    if (m_lastTrigger && now - *m_lastTrigger <= kOverscrollInterval)
        return;
    const int direction = overscrollDirection(deltaY, m_contentY, m_contentY + height(), documentHeight());
    if (direction == 0)
        return;
    m_lastTrigger = now;
    handleOverscroll(direction > 0);
}

void EbookScrollView::handleOverscroll(bool forward)
{
    if (!m_model)
        return;
    if (forward && m_model->hasNextChapter()) {
        m_pendingTop = true;
        m_model->nextChapter();
    } else if (!forward && m_model->currentChapterIndex() > 0) {
        m_pendingBottom = true;
        m_model->previousChapter();
    }
}

void EbookScrollView::wheelEvent(QWheelEvent *event)
{
    const double delta = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * kWheelStep : event->pixelDelta().y();
    scrollBy(delta, event->phase() == Qt::ScrollMomentum);
    event->accept();
}

void EbookScrollView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        refresh();
}

void EbookScrollView::scheduleSettle()
{
    if (!m_model)
        return;
    if (m_settle)
        m_settle->cancel();
    m_settle = platform::CancelToken();
    settleLater(QPointer(this), *m_settle);
}

QCoro::Task<void> EbookScrollView::settleLater(QPointer<EbookScrollView> self, platform::CancelToken token)
{
    const std::shared_ptr<platform::Clock> clock = self->m_model->clock();
    try {
        co_await clock->sleep(kSettleSeconds, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (self && !token.isCancelled())
        self->reportTopCharacter();
}

void EbookScrollView::reportTopCharacter()
{
    if (!m_model || !m_document || contentKeyOf(*m_model) != m_key)
        return;
    const qint64 index = characterAtOffset(m_contentY - kVerticalInset);
    if (index == m_model->scrollCharIndex())
        return;
    // The view rests where the model's character put it (a jump, a restored place, the text a
    // relayout kept), or as near as the chapter's end lets it: that character stays the place.
    // The first character the top edge cuts lies a line or so before it, and taking it moved the
    // reader back a line at every relayout.
    const double placed = offsetOf(m_model->scrollCharIndex());
    const bool atPlace = std::abs(placed - m_contentY) < 0.5;
    const bool atEnd = m_contentY >= maxOffset() - 0.5 && placed > m_contentY && placed < m_contentY + height();
    if (atPlace || atEnd)
        return;
    m_shownIndex = index;
    m_model->setScrollCharIndex(index);
    m_model->positionDidChange();
}

bool EbookScrollView::followLinkAt(double x, double y)
{
    if (!m_document || !m_model || m_model->activePanel() || m_model->showSettings())
        return false;
    const QPointF at(x - marginInset(m_model->settings().margin), y - kVerticalInset + m_contentY);
    const QString href = m_document->documentLayout()->anchorAt(at);
    return !href.isEmpty() && m_model->followLink(m_model->currentChapterIndex(), href);
}

void EbookScrollView::paint(QPainter *painter)
{
    if (!m_document || !m_model)
        return;
    const double inset = marginInset(m_model->settings().margin);
    painter->translate(inset, kVerticalInset - m_contentY);
    const QRectF shown(0, m_contentY - kVerticalInset, m_document->textWidth(), height());
    if (m_coveredFrom - inset < shown.right())
        painter->setClipRegion(EbookChapterLayout::shownBeside(*m_document, shown, m_coveredFrom - inset), Qt::IntersectClip);
    m_document->drawContents(painter, shown);
}

void EbookScrollView::setCoveredFrom(double x)
{
    if (!setIfChanged(m_coveredFrom, EbookChapterLayout::coveredPixel(x)))
        return;
    emit coveredFromChanged();
    update();
}

} // namespace quorvel
