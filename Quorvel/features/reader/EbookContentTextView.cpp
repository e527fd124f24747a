/*
 * Shows one page of a chapter as a QML item and turns mouse input into selections and followed
 * links. Text and pages belong to the model's layout, which is fetched anew for each paint or
 * event; without one, nothing is drawn or selected. A press sets the anchor, a drag stretches the
 * selection from it without publishing, and the release hands the result to the selection
 * controller. Changing the chapter or the page drops the selection.
 */
#include "Quorvel/features/reader/EbookContentTextView.h"

#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookAutoTurnController.h"
#include "Quorvel/features/reader/EbookSelectionController.h"
#include "Quorvel/features/reader/EbookSpeechController.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QCursor>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace quorvel {

namespace {

const QColor kSelectionColour(0x3D, 0x7B, 0xFF, 0x5C);

} // namespace

EbookContentTextView::EbookContentTextView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::IBeamCursor);
}

void EbookContentTextView::setModel(EbookReaderModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &EbookReaderModel::modelChanged, this, &EbookContentTextView::followModel);
        connect(m_model, &EbookReaderModel::showSettingsChanged, this, &EbookContentTextView::followModel);
        connect(m_model, &EbookReaderModel::activePanelChanged, this, &EbookContentTextView::followModel);
        // The paragraph read aloud or by automatic reading is painted on the page.
        connect(&m_model->autoTurn(), &EbookAutoTurnController::highlightChanged, this, [this] { update(); });
        connect(&m_model->ensureSpeech(), &EbookSpeechController::highlightChanged, this, [this] { update(); });
        connect(&m_model->selection(), &EbookSelectionController::selectionChanged, this, [this] {
            // Only the clearing is taken over from the controller; while it still holds a
            // selection, the item keeps its own.
            if (m_model && !m_model->selection().selection())
                setSelection(std::nullopt, false);
        });
    }
    followModel();
    emit pageChanged();
}

void EbookContentTextView::setChapter(int chapter)
{
    if (!setIfChanged(m_chapter, chapter))
        return;
    setSelection(std::nullopt, false);
    emit pageChanged();
    update();
}

void EbookContentTextView::setPage(int page)
{
    if (!setIfChanged(m_page, page))
        return;
    setSelection(std::nullopt, false);
    emit pageChanged();
    update();
}

void EbookContentTextView::setCoveredFrom(double x)
{
    // The edge is rounded before the comparison, so a panel sliding from 320.2 to 320.7 causes no
    // repaint.
    if (!setIfChanged(m_coveredFrom, EbookChapterLayout::coveredPixel(x)))
        return;
    emit coveredFromChanged();
    update();
}

bool EbookContentTextView::readerOverlayPresented() const
{
    const auto laidOut = layout();
    return laidOut && laidOut->readerOverlayPresented();
}

std::shared_ptr<EbookChapterLayout> EbookContentTextView::layout() const
{
    // Callers keep the shared pointer while they work, so the layout outlives the call even if the
    // model lets go of it meanwhile.
    return m_model ? m_model->sharedLayout(m_chapter) : nullptr;
}

void EbookContentTextView::followModel()
{
    updateCursor();
    // The overlay flag lives in the layout, so the signal goes out on each model change, whether
    // or not the flag differs.
    emit overlayChanged();
    update();
}

void EbookContentTextView::updateCursor()
{
    setCursor(readerOverlayPresented() ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// An empty range counts as no selection. Publishing comes before the test for a change, so an
// unchanged selection is still published when asked for.
void EbookContentTextView::setSelection(std::optional<EbookTextRange> selection, bool publish)
{
    if (selection && selection->length <= 0)
        selection.reset();
    if (publish && selection)
        publishSelection(*selection);
    if (!setIfChanged(m_selection, selection))
        return;
    emit selectionChanged();
    update();
}

void EbookContentTextView::publishSelection(EbookTextRange range)
{
    const auto laidOut = layout();
    if (m_model && laidOut)
        m_model->selection().textSelectionChanged(this, *laidOut, m_page, range);
}

void EbookContentTextView::paint(QPainter *painter)
{
    const auto laidOut = layout();
    if (!laidOut)
        return;
    QList<EbookPaintSelection> selections;
    if (m_selection)
        selections.append({*m_selection, kSelectionColour});
    laidOut->drawPage(*painter, m_page, selections, m_coveredFrom);
}

void EbookContentTextView::mousePressEvent(QMouseEvent *event)
{
    const auto laidOut = layout();
    if (!laidOut || laidOut->readerOverlayPresented()) {
        // An ignored press is passed on to the items beneath, and this one gets no drag or release
        // for it.
        event->ignore();
        return;
    }
    m_anchor = laidOut->characterAt(event->position(), m_page);
    // The empty range for a click goes straight to publishSelection below, because setSelection
    // would turn it into none.
    setSelection(std::nullopt, false);
    // A press is a click at its character until it drags.
    if (m_anchor)
        publishSelection(EbookTextRange{*m_anchor, 0});
    event->accept();
}

void EbookContentTextView::mouseMoveEvent(QMouseEvent *event)
{
    const auto laidOut = layout();
    if (!laidOut || !m_anchor)
        return;
    const std::optional<qint64> at = laidOut->characterAt(event->position(), m_page);
    if (!at)
        return;
    // Dragging may go backwards: from anchor 50 to character 42 the selection is 42 with length 8.
    const qint64 from = std::min(*m_anchor, *at);
    const qint64 to = std::max(*m_anchor, *at);
    setSelection(EbookTextRange{from, to - from}, false);
}

void EbookContentTextView::mouseReleaseEvent(QMouseEvent *event)
{
    // Takes in the final pointer position, and must run before the anchor is cleared, as a move
    // without an anchor does nothing.
    mouseMoveEvent(event);
    const bool pressed = m_anchor.has_value();
    m_anchor.reset();
    if (m_selection)
        publishSelection(*m_selection);
    // A click that selected nothing follows the link under it.
    if (!pressed || (m_selection && m_selection->length > 0) || !m_model)
        return;
    const auto laidOut = layout();
    if (!laidOut)
        return;
    if (const std::optional<QString> href = laidOut->linkAt(event->position(), m_page))
        m_model->followLink(m_chapter, *href);
}

void EbookContentTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const auto laidOut = layout();
    if (!laidOut || laidOut->readerOverlayPresented())
        return;
    const std::optional<qint64> at = laidOut->characterAt(event->position(), m_page);
    const QString &text = laidOut->text();
    // characterAt can answer the offset just past the text, where there is no word to select.
    if (!at || *at >= text.size())
        return;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(int(*at));
    qint64 start = words.isAtBoundary() ? *at : words.toPreviousBoundary();
    // Stepping back moved the finder, so it is set again before looking for the end. In "read
    // books", character 7 gives 5 and 10, which selects "books".
    words.setPosition(int(*at));
    qint64 end = words.toNextBoundary();
    if (start < 0 || end <= start)
        return;
    // Without an anchor, further moves leave the word as it is and the release does not count as a
    // click on a link.
    m_anchor.reset();
    setSelection(EbookTextRange{start, end - start}, true);
}

} // namespace quorvel
