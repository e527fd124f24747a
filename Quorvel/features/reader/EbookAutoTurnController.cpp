/*
 * Runs automatic reading as one cancellable coroutine: runCycle waits while readVisiblePages
 * highlights the paragraphs in turn, then moves the text on and begins again. Starting, pausing
 * and stopping change the running and paused flags and cancel or replace the cycle's token. The
 * cycle checks both after its waits, since the controller may be gone or another cycle begun by
 * then. The paragraph cursor outlives a cancelled cycle, so a resumed one continues at the same
 * paragraph.
 */
#include "Quorvel/features/reader/EbookAutoTurnController.h"

#include "CoreZarnKit/ebook/AutoReadSchedule.h"
#include "CoreZarnKit/ebook/ParagraphSplitter.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/EbookScrollView.h"
#include "Quorvel/features/reader/EbookSpeechController.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QScopedValueRollback>

namespace quorvel {

EbookAutoTurnController::EbookAutoTurnController(EbookReaderModel *model, std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_model(model), m_clock(std::move(clock))
{
}

EbookAutoTurnController::~EbookAutoTurnController() { cancelTask(); }

void EbookAutoTurnController::setSpeed(qint64 speed)
{
    const qint64 clamped = std::clamp(speed, kMinSpeed, kMaxSpeed);
    if (setIfChanged(m_speed, clamped))
        emit speedChanged();
}

double EbookAutoTurnController::pageSeconds(qint64 speed)
{
    // Speed 1 gives 20 s, speed 5 gives 12 s and speed 9 gives 4 s; the clamp keeps the result
    // from reaching zero or below.
    return 20.0 - 2.0 * double(std::clamp(speed, kMinSpeed, kMaxSpeed) - 1);
}

void EbookAutoTurnController::setState(bool running, bool paused)
{
    if (m_running == running && m_paused == paused)
        return;
    m_running = running;
    m_paused = paused;
    emit stateChanged();
}

void EbookAutoTurnController::cancelTask()
{
    if (m_task)
        m_task->cancel();
    m_task.reset();
}

void EbookAutoTurnController::start()
{
    if (m_running)
        return;
    // Must come before restartCycle: the new cycle tests these flags at once and would end if
    // running were still false.
    setState(true, false);
    if (m_model && m_model->speech())
        m_model->speech()->stop();
    restartCycle();
}

void EbookAutoTurnController::stop()
{
    // The cursor goes back to 0 below, so a later start begins at the page's first paragraph
    // unless a cursor is set in between.
    cancelTask();
    setState(false, false);
    m_paragraphCursor = 0;
    clearHighlight();
}

void EbookAutoTurnController::togglePause()
{
    if (!m_running)
        return;
    setState(true, !m_paused);
    // Reads the value just flipped. Pausing leaves the highlight and the cursor in place; resuming
    // gives the paragraph at the cursor its whole share again, not the remainder.
    if (m_paused)
        cancelTask();
    else
        restartCycle();
}

void EbookAutoTurnController::restartCycle()
{
    cancelTask();
    clearHighlight();
    m_task = platform::CancelToken();
    // The returned task is dropped: the coroutine starts right away and continues on its own,
    // reaching the controller only through the weak pointer and ending through its token.
    runCycle(QPointer(this), *m_task);
}

void EbookAutoTurnController::clearHighlight()
{
    if (m_highlightedRange) {
        // The layout is held weakly and may already be gone, in which case only the range is
        // forgotten. The signal is sent even when nothing was highlighted.
        if (const auto layout = m_highlightLayout.lock())
            layout->setParagraphHighlight(std::nullopt);
    }
    m_highlightedRange.reset();
    emit highlightChanged();
}

void EbookAutoTurnController::advanceBySelf(const std::function<void()> &move)
{
    // Puts the earlier value back when the move returns or throws, so the flag covers only what
    // happens during the call itself.
    const QScopedValueRollback selfAdvancing(m_selfAdvancing, true);
    move();
}

void EbookAutoTurnController::setScrollView(EbookScrollView *view)
{
    m_scrollView = view;
}

EbookScrollView *EbookAutoTurnController::scrollView() const
{
    return static_cast<EbookScrollView *>(m_scrollView.data());
}

QCoro::Task<void> EbookAutoTurnController::runCycle(QPointer<EbookAutoTurnController> self, platform::CancelToken token)
{
    while (true) {
        if (!self || self->shouldEnd(token))
            co_return;
        if (!self->m_model) {
            self->stop();
            co_return;
        }
        co_await readVisiblePages(self, token);
        // The running flag alone would not do here: after a restart it is true again, and only the
        // cancelled token tells the old cycle to end.
        if (!self || self->shouldEnd(token))
            co_return;
        self->clearHighlight();
        // Reset before the move, so that the next page is read from its first paragraph.
        self->m_paragraphCursor = 0;
        EbookReaderModel *model = self->m_model;
        if (!model) {
            self->stop();
            co_return;
        }
        // In scroll mode the text shown moves on, and the place it rests at counts the page.
        EbookScrollView *scrolled = model->settings().pageMode == EbookPageMode::scroll && !model->isFixedLayout()
                                        ? self->scrollView()
                                        : nullptr;
        // A scroll view without a document cannot scroll, so the model's page is turned instead.
        if (scrolled && !scrolled->document())
            scrolled = nullptr;
        if (scrolled ? !scrolled->canScrollOn() : !model->canGoForward()) {
            self->stop();
            model->showToast(UiText::key(QStringLiteral("已到全书末尾，自动阅读已停止")), EbookToastKind::success);
            co_return;
        }
        self->advanceBySelf([&] {
            if (scrolled)
                scrolled->scrollOnByItself();
            else
                model->nextPage();
        });
    }
}

QCoro::Task<void> EbookAutoTurnController::readVisiblePages(QPointer<EbookAutoTurnController> self, platform::CancelToken token)
{
    // The caller has just checked self, and nothing suspends in between, so it can be used here
    // unchecked.
    EbookReaderModel *model = self->m_model;
    if (!model)
        co_return;
    // This copy keeps the clock alive through a sleep during which the controller may be
    // destroyed.
    const std::shared_ptr<platform::Clock> clock = self->m_clock;
    // Read once for the whole page, so a speed change during it leaves the shares below as they
    // are.
    const double pageTime = pageSeconds(self->m_speed);
    // Turns a cancelled sleep into false, so that cancellation ends the reading quietly instead of
    // leaving as an exception.
    const auto wait = [&](double seconds) -> QCoro::Task<bool> {
        try {
            co_await clock->sleep(std::max(seconds, 0.0), token);
            co_return true;
        } catch (const platform::CancellationError &) {
            co_return false;
        }
    };
    const std::optional<EbookTextRange> visible = model->visiblePageRange();
    const std::shared_ptr<EbookChapterLayout> layout = visible ? model->sharedLayout(model->currentChapterIndex()) : nullptr;
    QList<czk::TextRange> paragraphs;
    if (layout)
        paragraphs = czk::ParagraphSplitter::paragraphRanges(layout->text(), czk::TextRange{visible->location, visible->length});
    if (paragraphs.isEmpty()) {
        // The result can be ignored, as the caller checks the token itself before it moves on.
        co_await wait(pageTime);
        co_return;
    }
    // Set before any highlight is painted, because clearHighlight finds the layout to clean
    // through it.
    self->m_highlightLayout = layout;
    const QList<double> shares = czk::AutoReadSchedule::durations(paragraphs, pageTime, kMinParagraphSeconds);
    const qint64 count = paragraphs.size();
    // The cursor may come from outside or from a page with more paragraphs: with 3 paragraphs, a
    // cursor of 7 starts at 2 and a negative one at 0. The list is not empty here, so the upper
    // bound is valid.
    for (qint64 i = std::clamp<qint64>(self->m_paragraphCursor, 0, count - 1); i < count; ++i) {
        if (!self || self->shouldEnd(token))
            co_return;
        // Stored before the wait, so that a pause during it resumes at this paragraph.
        self->m_paragraphCursor = i;
        if (self->m_model) {
            self->clearHighlight();
            const czk::TextRange &paragraph = paragraphs[i];
            const EbookTextRange range{paragraph.location, paragraph.length};
            // Only a range lying wholly within the layout's text is painted; the range is recorded
            // and signalled either way.
            if (range.location >= 0 && range.end() <= layout->text().size())
                layout->setParagraphHighlight(EbookPaintSelection{range, self->m_model->readAloudHighlightColor()});
            self->m_highlightedRange = range;
            emit self->highlightChanged();
        }
        if (!co_await wait(shares[i]))
            co_return;
    }
}

} // namespace quorvel
