/*
 * Turns the opening of a book into one fetch of its saved state, and its moves into delayed saves
 * of the position. scheduleSave() replaces the waiting coroutine, so a burst of moves ends in one
 * request, while flush() skips the wait; both go through saveProgress(), which builds the record
 * from the source and compares its signature with the last accepted one. Coroutines test their
 * weak pointers and token again after a wait, because the book may have closed meanwhile.
 */
#include "Quorvel/features/reader/EbookProgressReporter.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/ebook/BookReaderService.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/reader/EbookFailureText.h"
#include "platform/log/Logger.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// The reason shown for a failed reading-assets call.
void cancel(std::optional<platform::CancelToken> &task)
{
    if (task)
        task->cancel();
    task.reset();
}

} // namespace

EbookProgressReporter::EbookProgressReporter(EbookProgressSource *source, std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_source(source), m_clock(std::move(clock))
{
}

EbookProgressReporter::~EbookProgressReporter() { stop(); }

QString EbookProgressReporter::signature(const QString &locatorJson, double percent, qint64 chapterIndex)
{
    // Moves of less than a thousandth of a percent look alike here: 12.3456 gives 12345, as does
    // 12.3459.
    return locatorJson + u'|' + QString::number(qint64(std::trunc(percent * 1000))) + u'|' + QString::number(chapterIndex);
}

void EbookProgressReporter::start(const QString &pickCode)
{
    if (m_started)
        return;
    // Set before the format check, so a book without a locator format is not tried again either,
    // though its pick code is kept.
    m_started = true;
    m_pickCode = pickCode;
    if (!m_source || !czk::locatorFormatFromExtension(m_source->fileExtension()))
        return;
    m_initTask = platform::CancelToken();
    fetchInitData(QPointer(this), *m_initTask);
}

QCoro::Task<void> EbookProgressReporter::fetchInitData(QPointer<EbookProgressReporter> self, platform::CancelToken token)
{
    if (!self || !self->m_source || !self->m_source->readerService())
        co_return;
    try {
        const auto data = co_await self->m_source->readerService()->fetchInitData(*self->m_pickCode, self->m_source->shareId(), token);
        if (token.isCancelled() || !self || !self->m_source)
            co_return;
        self->m_source->applyInitData(data);
    } catch (const std::exception &error) {
        // A cancelled fetch says nothing about the service, so stop() must not leave the book
        // marked as without assets.
        if (platform::isCancellation(error) || token.isCancelled() || !self || !self->m_source)
            co_return;
        self->m_source->markAssetsUnavailable(readerFailureText(error));
    }
}

void EbookProgressReporter::stop()
{
    cancel(m_initTask);
    cancel(m_saveTask);
}

void EbookProgressReporter::scheduleSave()
{
    if (!m_source || !m_source->assetsAvailable() || !m_pickCode)
        return;
    // The delay starts over at each move: moves at 0, 1 and 2 s give one save at 5 s.
    cancel(m_saveTask);
    m_saveTask = platform::CancelToken();
    saveLater(QPointer(this), m_clock, *m_saveTask);
}

QCoro::Task<void> EbookProgressReporter::saveLater(QPointer<EbookProgressReporter> self, std::shared_ptr<platform::Clock> clock,
                                                   platform::CancelToken token)
{
    try {
        co_await clock->sleep(kSaveDelaySeconds, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    if (!self || token.isCancelled())
        co_return;
    // The same token goes on into the request, so a new move or stop() can also cancel a save
    // already being sent.
    co_await self->saveProgress(token);
}

QCoro::Task<void> EbookProgressReporter::flush()
{
    cancel(m_saveTask);
    // Runs with a fresh token that is not kept in m_saveTask, so a later move or stop() does not
    // cancel this save.
    co_await saveProgress();
}

QCoro::Task<void> EbookProgressReporter::saveProgress(platform::CancelToken token)
{
    QPointer self(this);
    const QPointer source = m_source;
    if (!source || !source->assetsAvailable() || !m_pickCode || !source->readerService())
        co_return;
    const auto locator = source->currentLocator();
    if (!locator)
        co_return;
    QString json;
    try {
        json = locator->jsonString();
    } catch (const czk::LocatorError &) {
        co_return;
    }
    const auto [current, total] = source->bookProgress();
    // Page 30 of 120 gives 25; a total of 0 counts as 1, which avoids the division by zero.
    const double progress = std::clamp(double(current) / double(std::max<qint64>(total, 1)) * 100, 0.0, 100.0);
    const qint64 chapterIndex = source->currentChapterIndex();
    const QString sig = signature(json, progress, chapterIndex);
    if (sig == m_lastSavedSignature)
        co_return;

    czk::BookReaderService::ProgressSave save;
    save.locator = *locator;
    save.chapterIndex = chapterIndex;
    save.chapterTitle = source->currentChapterTitle();
    const qint64 pageInChapter = source->currentPageInChapter();
    // The page in the chapter counts from 0, the saved number from 1.
    save.pageNo = source->isFixedLayout() ? pageInChapter + 1 : source->absolutePageNumber();
    save.progress = progress;
    // Page index 4 of 10 gives 50; the cap holds when the index is past the known page count.
    save.chapterProgress = std::min(double(pageInChapter + 1) / double(std::max<qint64>(source->pageCountOfCurrentChapter(), 1)) * 100, 100.0);
    save.readingMode = source->readsInScrollMode() ? czk::ReadingMode::scroll : czk::ReadingMode::paged;
    try {
        co_await source->readerService()->saveProgress(*m_pickCode, source->shareId(), save, token);
        // Kept only after the service accepted the save, so the same position is sent again after
        // a failure. The reporter may be gone by now, hence the test.
        if (self)
            self->m_lastSavedSignature = sig;
    } catch (const std::exception &error) {
        if (platform::isCancellation(error))
            co_return;
        AppLog::ebookReader().error(QStringLiteral("%{public}s"), QStringLiteral("保存阅读进度失败：") + readerFailureText(error));
    }
}

} // namespace quorvel
