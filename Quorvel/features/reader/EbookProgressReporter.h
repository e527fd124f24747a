#pragma once

#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

namespace czk {
class BookReaderService;
}

namespace quorvel {

// What the progress reporter reads of an open book and hands back to it: the reader model
// derives from it. Main thread.
class EbookProgressSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString fileExtension() const = 0;
    virtual std::optional<QString> shareId() const = 0;
    virtual czk::BookReaderService *readerService() const = 0;
    virtual bool assetsAvailable() const = 0;
    virtual bool readsInScrollMode() const = 0;
    virtual bool isFixedLayout() const = 0;
    virtual qint64 currentChapterIndex() const = 0;
    virtual qint64 currentPageInChapter() const = 0;
    virtual qint64 pageCountOfCurrentChapter() const = 0;
    virtual QString currentChapterTitle() const = 0;
    // None without a layout or a scope for the current place.
    virtual std::optional<czk::BookLocator> currentLocator() const = 0;
    // (page number in the book, total pages).
    virtual std::pair<qint64, qint64> bookProgress() const = 0;
    virtual qint64 absolutePageNumber() const = 0;

    virtual void applyInitData(const czk::ReaderInitData &data) = 0;
    // The init data could not be had; `message` is the reason to show.
    virtual void markAssetsUnavailable(const QString &message) = 0;
};

// Connects one open book to the reading-assets service: fetches the init data when the book
// opens, saves the position 3 s after the last move (skipping a save that repeats the last
// accepted one) and at once on flush(). Holds its source weakly; its tasks hold it weakly, so
// they end quietly when either is gone. Main thread.
class EbookProgressReporter : public QObject {
    Q_OBJECT
public:
    static constexpr double kSaveDelaySeconds = 3;

    explicit EbookProgressReporter(EbookProgressSource *source,
                                   std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared(), QObject *parent = nullptr);
    ~EbookProgressReporter() override;

    // The first call keeps the pick code and fetches the init data (not for a book whose
    // positions cannot be written); later calls do nothing.
    void start(const QString &pickCode);
    // Cancels the init fetch and a pending save.
    void stop();
    void scheduleSave();
    // Cancels a pending save and saves at once.
    QCoro::Task<void> flush();
    QCoro::Task<void> saveProgress(platform::CancelToken token = {});

    const std::optional<QString> &pickCode() const { return m_pickCode; }
    const std::optional<QString> &lastSavedSignature() const { return m_lastSavedSignature; }

    // locator JSON | trunc(percent × 1000) | chapter index.
    static QString signature(const QString &locatorJson, double percent, qint64 chapterIndex);

private:
    static QCoro::Task<void> fetchInitData(QPointer<EbookProgressReporter> self, platform::CancelToken token);
    static QCoro::Task<void> saveLater(QPointer<EbookProgressReporter> self, std::shared_ptr<platform::Clock> clock,
                                       platform::CancelToken token);

    QPointer<EbookProgressSource> m_source;
    std::shared_ptr<platform::Clock> m_clock;
    std::optional<QString> m_pickCode;
    std::optional<platform::CancelToken> m_initTask;
    std::optional<platform::CancelToken> m_saveTask;
    std::optional<QString> m_lastSavedSignature;
    bool m_started = false;
};

} // namespace quorvel
