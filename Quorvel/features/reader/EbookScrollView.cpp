#include "Quorvel/features/reader/EbookScrollView.h"

#include "Quorvel/features/reader/EbookAutoTurnController.h"
#include "Quorvel/features/reader/EbookTypesetter.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QFontMetricsF>
#include <QPainter>
#include <QScopedValueRollback>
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
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
        if (m_model->autoTurn().scrollView() == this)
            m_model->autoTurn().setScrollView(nullptr);
    }
    m_model = model;
    m_key.clear();
    if (m_model) {
        m_model->autoTurn().setScrollView(this);
        for (auto signal : {&EbookReaderModel::bookChanged, &EbookReaderModel::settingsChanged, &EbookReaderModel::modelChanged,
                            &EbookReaderModel::showSettingsChanged, &EbookReaderModel::activePanelChanged})
            connect(m_model, signal, this, &EbookScrollView::refresh);
        connect(m_model, &EbookReaderModel::positionChanged, this, [this] {
            refresh();
            followJump();
        });
        connect(m_model, &EbookReaderModel::textScrollRequested, this, &EbookScrollView::scrollByKey);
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
    if (!m_selfMoving) {
        m_unreported = true;
        m_autoScrollUnreported = m_autoScrolling;
    }
    m_undrawn = true;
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
    // Typesetting anew moves the flickable by itself (a shorter document); no scroll of the reader's.
    const QScopedValueRollback selfMoving(m_selfMoving, true);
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
        m_shownIndex = m_model->scrollCharIndex();
        m_undrawn = true;
        // The model's place, a chapter's start (0) included: a chapter entered from another one
        // starts at its top, never at the other chapter's offset.
        restoreLater(bottom, top);
        emit documentChanged();
    } else if (!qFuzzyCompare(m_document->textWidth(), textWidth)) {
        // Wrapped anew, the lines move: the character at the top is placed at the top again. A
        // scroll of the reader's not told yet is told first, so that the model's relayout at the
        // new size keeps that text too.
        const std::optional<qint64> told = m_unreported ? placeToReport() : std::nullopt;
        m_document->setTextWidth(textWidth);
        emit documentChanged();
        if (told)
            report(*told);
        restoreLater(false, false);
    }
    update();
}

void EbookScrollView::followJump()
{
    if (!m_model || !m_document || m_model->scrollCharIndex() == m_shownIndex || contentKeyOf(*m_model) != m_key)
        return;
    m_shownIndex = m_model->scrollCharIndex();
    placeAt(offsetOf(m_shownIndex));
}

void EbookScrollView::restoreLater(bool toBottom, bool toTop)
{
    // On the next turn, once the flickable has taken the new document's height. The place is
    // the model's then: a relayout that follows this typesetting (settings reach the view before
    // the model has kept its text) may still move it.
    QPointer<EbookScrollView> self(this);
    QTimer::singleShot(0, this, [self, toBottom, toTop] {
        if (!self || !self->m_document || !self->m_model)
            return;
        if (toBottom) {
            self->placeAt(self->maxOffset());
        } else if (toTop) {
            self->placeAt(0);
        } else {
            self->m_shownIndex = self->m_model->scrollCharIndex();
            self->placeAt(self->offsetOf(self->m_shownIndex));
        }
    });
}

void EbookScrollView::placeAt(double y)
{
    {
        const QScopedValueRollback selfMoving(m_selfMoving, true);
        scrollTo(y);
    }
    // A place given supersedes a scroll of the reader's not told yet.
    m_unreported = false;
    m_autoScrollUnreported = false;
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

std::optional<EbookScrollView::Line> EbookScrollView::lineOf(const QTextBlock &block, int index) const
{
    const QTextLayout *lines = block.isValid() ? block.layout() : nullptr;
    if (!lines || index < 0 || index >= lines->lineCount())
        return std::nullopt;
    const QTextLine line = lines->lineAt(index);
    // Measured as offsetOf measures a character's line.
    const double top = m_document->documentLayout()->blockBoundingRect(block).top() + line.y();
    return Line{block, index, top, top + line.height()};
}

std::optional<EbookScrollView::Line> EbookScrollView::lineAt(double y) const
{
    if (!m_document)
        return std::nullopt;
    const qint64 character = characterAtOffset(y);
    const QTextBlock block = m_document->findBlock(int(character));
    const QTextLayout *lines = block.isValid() ? block.layout() : nullptr;
    if (!lines)
        return std::nullopt;
    const QTextLine line = lines->lineForTextPosition(int(character - block.position()));
    return line.isValid() ? lineOf(block, line.lineNumber()) : std::nullopt;
}

std::optional<EbookScrollView::Line> EbookScrollView::nextLine(const Line &line) const
{
    if (std::optional<Line> next = lineOf(line.block, line.index + 1))
        return next;
    for (QTextBlock block = line.block.next(); block.isValid(); block = block.next()) {
        if (std::optional<Line> first = lineOf(block, 0))
            return first;
    }
    return std::nullopt;
}

std::optional<EbookScrollView::Line> EbookScrollView::previousLine(const Line &line) const
{
    if (line.index > 0)
        return lineOf(line.block, line.index - 1);
    for (QTextBlock block = line.block.previous(); block.isValid(); block = block.previous()) {
        if (const QTextLayout *lines = block.layout(); lines && lines->lineCount() > 0)
            return lineOf(block, lines->lineCount() - 1);
    }
    return std::nullopt;
}

double EbookScrollView::keyStepOffset(EbookScrollStep step) const
{
    if (step == EbookScrollStep::chapterStart)
        return 0;
    if (step == EbookScrollStep::chapterEnd)
        return maxOffset();
    // The document's heights at the view's top edge and above the footer at its foot.
    const double top = m_contentY - kVerticalInset;
    const double shown = std::max(height() - m_bottomCovered, 1.0);
    const double foot = top + shown;
    const bool forward = step == EbookScrollStep::screenForward || step == EbookScrollStep::linesForward;
    // The line that comes to the top edge.
    std::optional<Line> target;
    switch (step) {
    case EbookScrollStep::screenForward:
        // The last line wholly in view: the screen read is seen again by that line.
        target = lineAt(foot - 0.5);
        if (target && target->bottom > foot + 0.5)
            target = previousLine(*target);
        break;
    case EbookScrollStep::screenBack: {
        // The first line wholly in view becomes the last one of the screen before.
        std::optional<Line> firstWhole = lineAt(top + 0.5);
        if (firstWhole && firstWhole->top < top - 0.5)
            firstWhole = nextLine(*firstWhole);
        if (firstWhole) {
            const double edge = firstWhole->bottom - shown;
            target = lineAt(edge);
            if (target && target->top < edge - 0.5)
                target = nextLine(*target);
        }
        break;
    }
    case EbookScrollStep::linesForward:
    case EbookScrollStep::linesBack:
        target = lineAt(top + 0.5);
        for (int i = 0; target && i < kKeyLines; ++i) {
            const std::optional<Line> next = forward ? nextLine(*target) : previousLine(*target);
            if (!next)
                break;
            target = next;
        }
        break;
    case EbookScrollStep::chapterStart:
    case EbookScrollStep::chapterEnd:
        break;
    }
    // Back to the chapter's first line: its start, with the margin above it.
    if (!forward && target && !previousLine(*target))
        return 0;
    if (target && (forward ? target->top > top + 0.5 : target->top < top - 0.5))
        return target->top + kVerticalInset;
    // No whole line to step to (a picture taller than the screen): by the lines of the text's
    // own size.
    const double line = QFontMetricsF(m_document->defaultFont()).lineSpacing();
    const double distance = step == EbookScrollStep::linesForward || step == EbookScrollStep::linesBack
                                ? kKeyLines * line
                                : std::max(shown - line, line);
    return m_contentY + (forward ? distance : -distance);
}

void EbookScrollView::scrollByKey(EbookScrollStep step, bool repeat)
{
    if (!m_model || !m_document)
        return;
    // A held key waits for the screen it moved to: it never runs ahead of what is drawn.
    if (repeat && m_undrawn)
        return;
    const bool forward = step == EbookScrollStep::screenForward || step == EbookScrollStep::linesForward;
    const bool toEnd = step == EbookScrollStep::chapterStart || step == EbookScrollStep::chapterEnd;
    // At an end of the chapter the keys go on into the next one, or back into the previous one.
    if (!toEnd && (forward ? m_contentY >= maxOffset() - 0.5 : m_contentY <= 0.5)) {
        handleOverscroll(forward);
        return;
    }
    scrollTo(keyStepOffset(step));
}

bool EbookScrollView::canScrollOn() const
{
    return m_model && m_document && (m_contentY < maxOffset() - 0.5 || m_model->hasNextChapter());
}

void EbookScrollView::scrollOnByItself()
{
    const QScopedValueRollback autoScrolling(m_autoScrolling, true);
    scrollByKey(EbookScrollStep::screenForward, false);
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
    if (const std::optional<qint64> index = placeToReport())
        report(*index);
    else
        m_autoScrollUnreported = false;
}

std::optional<qint64> EbookScrollView::placeToReport()
{
    if (!m_model || !m_document || contentKeyOf(*m_model) != m_key)
        return std::nullopt;
    m_unreported = false;
    const qint64 index = characterAtOffset(m_contentY - kVerticalInset);
    if (index == m_model->scrollCharIndex())
        return std::nullopt;
    // The view rests where the model's character put it (a jump, a restored place, the text a
    // relayout kept), or as near as the chapter's end lets it: that character stays the place.
    // The first character the top edge cuts lies a line or so before it, and taking it moved the
    // reader back a line at every relayout.
    const double placed = offsetOf(m_model->scrollCharIndex());
    const bool atPlace = std::abs(placed - m_contentY) < 0.5;
    const bool atEnd = m_contentY >= maxOffset() - 0.5 && placed > m_contentY && placed < m_contentY + height();
    if (atPlace || atEnd)
        return std::nullopt;
    return index;
}

void EbookScrollView::report(qint64 index)
{
    m_shownIndex = index;
    const auto tell = [this, index] {
        m_model->scrolledTo(index);
        m_model->positionDidChange();
    };
    if (std::exchange(m_autoScrollUnreported, false))
        m_model->autoTurn().advanceBySelf(tell);
    else
        tell();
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

void EbookScrollView::setBottomCovered(double height)
{
    if (setIfChanged(m_bottomCovered, std::max(height, 0.0)))
        emit coveredFromChanged();
}

QSGNode *EbookScrollView::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    // The scene graph takes the text as it stands now: a held key may move it on.
    m_undrawn = false;
    return QQuickPaintedItem::updatePaintNode(node, data);
}

void EbookScrollView::setCoveredFrom(double x)
{
    if (!setIfChanged(m_coveredFrom, EbookChapterLayout::coveredPixel(x)))
        return;
    emit coveredFromChanged();
    update();
}

} // namespace quorvel
