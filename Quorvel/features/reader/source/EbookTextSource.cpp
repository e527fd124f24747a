/*
 * Turns a book's chapters into laid-out pages: a chapter's body is extracted to text, converted to
 * the chosen Chinese variant, composed and paged, and the texts and layouts are cached by chapter
 * index. A long chapter gets its first pages on the calling thread while the whole of it goes to
 * the shared layout threads, as do the counts of characters and pages. Background work runs on its
 * own copies and posts its result to the main thread, where a cancel token and a guarded pointer
 * decide whether it is still wanted. After a change of variant, followChineseVariant() and
 * dropLayouts() must both run before a layout is asked for again.
 */
#include "Quorvel/features/reader/source/EbookTextSource.h"

#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/source/EbookLayoutThreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace quorvel {

namespace {

// The task holds a copy of the token that shares its state, so it sees the cancel even after the
// optional here is emptied.
void cancel(std::optional<platform::CancelToken> &task)
{
    if (task)
        task->cancel();
    task.reset();
}

// The priorities on the layout threads: a whole chapter for the reader goes before a page
// count still waiting, and the count of characters (which reads every chapter, and after which
// the contents can be listed) before the count of pages.
constexpr int kReaderLayoutPriority = 2;
constexpr int kCharacterCountPriority = 1;
constexpr int kPageCountPriority = 0;

} // namespace

EbookTextSource::EbookTextSource(EbookReaderModel &reader, czk::EbookDocument document,
                                 EbookTypesetter::InstalledFamilies installedFamilies, bool measuresPages)
    : m_reader(reader), m_document(std::move(document)), m_installedFamilies(std::move(installedFamilies)),
      m_measuresPages(measuresPages), m_cachedChineseVariant(reader.settings().chineseVariant)
{
    // Paired with bookClosed() in the destructor; the count of open books keeps the layout threads
    // from ending between the two.
    EbookLayoutThreads::shared().bookOpened();
}

EbookTextSource::~EbookTextSource()
{
    // Cancelled before the book is reported closed: the threads end after every started task has
    // ended, and a cancelled one returns early.
    cancelTasks();
    EbookLayoutThreads::shared().bookClosed();
}

void EbookTextSource::cancelTasks()
{
    cancel(m_charCountTask);
    cancel(m_measureTask);
    cancelWholeLayouts();
}

void EbookTextSource::cancelWholeLayouts()
{
    // A result already posted to the main thread finds its token cancelled and returns before it
    // touches m_wholeTasks, so it cannot erase the entry of a newer task for the same chapter.
    for (auto &[chapter, token] : m_wholeTasks)
        token.cancel();
    m_wholeTasks.clear();
}

void EbookTextSource::waitForBackgroundLayouts()
{
    // Waits for the work, not for its results: those are posted to the main thread and are taken
    // in once its events run.
    EbookLayoutThreads::shared().waitForDone();
}

// Cuts at the first line break at or after `characters`, so no paragraph is split: asked for 1000
// with a break at 1040, the part has 1040 characters, without the break. A text with no break from
// there on comes back whole.
czk::ExtractedText EbookTextSource::leadingPart(const czk::ExtractedText &text, qsizetype characters)
{
    if (text.text.size() <= characters)
        return text;
    qsizetype end = text.text.indexOf(QLatin1Char('\n'), characters);
    if (end < 0)
        return text;
    czk::ExtractedText part;
    part.text = text.text.left(end);
    // The map and the anchors are taken over uncut, so they still cover the text past `end`.
    part.map = text.map;
    part.anchors = text.anchors;
    // With `end` at 100, a range of 90 to 130 becomes 90 to 100. Ranges starting at or past `end`
    // are skipped below, so a clipped one never has its bounds reversed.
    const auto clipped = [end](czk::StyleSpan::Range range) {
        return czk::StyleSpan::Range{range.lowerBound, std::min<qint64>(range.upperBound, end)};
    };
    for (const czk::StyleSpan &style : text.styles) {
        if (style.renderedRange.lowerBound < end)
            part.styles.append({style.kind, clipped(style.renderedRange)});
    }
    for (const czk::InlineImageRef &image : text.images) {
        if (image.renderedIndex < end)
            part.images.append(image);
    }
    for (const czk::LinkRef &link : text.links) {
        if (link.renderedRange.lowerBound < end)
            part.links.append({clipped(link.renderedRange), link.href});
    }
    return part;
}

// Gives the cached layout or makes one on the calling thread; null while the page has no width or
// for a chapter outside the book. The cache is keyed by chapter alone, so a layout made for older
// settings or another page size is returned until dropLayouts() runs.
std::shared_ptr<EbookChapterLayout> EbookTextSource::sharedLayout(qint64 chapter)
{
    const QSizeF pageSize = m_reader.pageSize();
    if (!(pageSize.width() > 0) || !hasChapter(chapter))
        return nullptr;
    if (auto found = m_layouts.find(chapter); found != m_layouts.end())
        return found->second;
    const EbookSettings &settings = m_reader.settings();
    const czk::ExtractedText &extracted = extractedText(chapter);
    const QString title = czk::ChineseVariantConverter::convert(m_document->chapters.at(chapter).title, settings.chineseVariant);
    std::shared_ptr<EbookChapterLayout> laidOut;
    if (extracted.text.size() > kLongChapterCharacters) {
        // These pages stand in until layOutWhole() has the complete chapter and puts it in their
        // place in m_layouts.
        laidOut = EbookChapterLayout::firstPages(pageSize, EbookTypesetter::compose(title, leadingPart(extracted, kFirstPagesCharacters), settings,
                                                                                    &*m_document, pageSize, m_installedFamilies));
        layOutWhole(chapter, extracted, title);
    } else {
        laidOut = std::make_shared<EbookChapterLayout>(
            pageSize, EbookTypesetter::compose(title, extracted, settings, &*m_document, pageSize, m_installedFamilies));
    }
    // setOverlayPresented() reaches the layouts already in m_layouts, so a new one has to be told
    // the present state here.
    laidOut->setReaderOverlayPresented(m_reader.overlayPresented());
    // The first pages of a chapter are no count of its pages: the estimate stands until the
    // whole chapter is laid out.
    if (laidOut->isComplete())
        m_chapterPageCounts[chapter] = std::max<qint64>(1, laidOut->pageCount());
    m_layouts[chapter] = laidOut;
    return laidOut;
}

void EbookTextSource::layOutWhole(qint64 chapter, const czk::ExtractedText &extracted, const QString &title)
{
    // One task per chapter: the entry stays until the result is taken in or cancelWholeLayouts()
    // clears it.
    if (m_wholeTasks.count(chapter))
        return;
    const platform::CancelToken token;
    m_wholeTasks.emplace(chapter, token);
    // The worker thread just carries this pointer along; it is looked at on the main thread,
    // inside the posted call.
    const QPointer self(this);
    const QSizeF pageSize = m_reader.pageSize();
    // Laid out exactly as sharedLayout() lays a short chapter out, on a document made on the
    // worker thread and handed to the main thread with the layout.
    EbookLayoutThreads::shared().start(
        [book = *m_document, extracted, title, settings = m_reader.settings(), pageSize, installed = m_installedFamilies, token, self,
         chapter, main = QCoreApplication::instance()->thread()] {
            // Checked once, before the costly part. A layout already begun runs to its end, and
            // its result is dropped on the main thread if it was cancelled meanwhile.
            if (token.isCancelled())
                return;
            auto whole = std::make_shared<EbookChapterLayout>(pageSize, EbookTypesetter::compose(title, extracted, settings, &book, pageSize, installed));
            // Qt lets an object be pushed to another thread only from the thread it lives in, so
            // this must happen here, before the layout is handed over.
            whole->moveToThread(main);
            // Posted to the application object, not to the source, which may be gone by the time
            // the call runs.
            QMetaObject::invokeMethod(
                qApp,
                [self, token, chapter, whole = std::move(whole)]() mutable {
                    if (!self || token.isCancelled())
                        return;
                    self->m_wholeTasks.erase(chapter);
                    const auto shown = self->m_layouts.find(chapter);
                    // Swaps in the whole chapter for first pages still cached; a layout dropped or
                    // already complete is left as it is.
                    if (shown == self->m_layouts.end() || shown->second->isComplete())
                        return;
                    whole->setReaderOverlayPresented(self->m_reader.overlayPresented());
                    self->m_chapterPageCounts[chapter] = std::max<qint64>(1, whole->pageCount());
                    shown->second = std::move(whole);
                    // Told last, so that the reader finds the whole layout and its page count
                    // already in place when it asks for them.
                    self->m_reader.wholeChapterLaidOut(chapter);
                },
                Qt::QueuedConnection);
        },
        kReaderLayoutPriority);
}

// The reference points into the cache and holds until followChineseVariant() clears it; keep a
// copy for anything longer. A chapter outside the book gives a shared empty text, which is not
// cached.
const czk::ExtractedText &EbookTextSource::extractedText(qint64 chapter)
{
    static const czk::ExtractedText empty;
    if (auto found = m_extractedCache.find(chapter); found != m_extractedCache.end())
        return found->second;
    if (!hasChapter(chapter))
        return empty;
    const czk::EbookChapter &source = m_document->chapters.at(chapter);
    return m_extractedCache[chapter] = czk::ChineseVariantConverter::convertExtracted(EbookTypesetter::extractedBody(source),
                                                                                      m_reader.settings().chineseVariant);
}

// Of the settings, the variant alone shapes the extracted text, so a change of another setting
// keeps this cache. The layouts made from the old text are not touched here; dropLayouts() removes
// them.
void EbookTextSource::followChineseVariant(czk::ChineseVariant variant)
{
    if (variant == m_cachedChineseVariant)
        return;
    m_cachedChineseVariant = variant;
    m_extractedCache.clear();
}

// Empties what depends on settings and page size. Page counts measured, or being measured, for the
// very settings and size now in force are kept.
void EbookTextSource::dropLayouts()
{
    m_layouts.clear();
    m_chapterPageCounts.clear();
    cancelWholeLayouts();
    // A count for other settings or another page size is of no use; the relayout starts anew.
    if (m_measuredFor != std::pair{m_reader.settings(), m_reader.pageSize()}) {
        cancel(m_measureTask);
        // Without this, measurePageCounts() would take a later return to the old settings as
        // already measured and leave the counts empty.
        m_measuredFor.reset();
        m_measuredPageCounts.clear();
    }
}

void EbookTextSource::setOverlayPresented(bool presented)
{
    // Whole chapters still being laid out are not in the map; they get the state when they arrive.
    for (auto &entry : m_layouts)
        entry.second->setReaderOverlayPresented(presented);
}

void EbookTextSource::prewarmCharacterCounts()
{
    if (m_document->chapters.isEmpty())
        return;
    // A repeated call replaces the count still running, so one result at most is taken in.
    cancel(m_charCountTask);
    m_charCountTask = platform::CancelToken();
    const platform::CancelToken token = *m_charCountTask;
    const czk::EbookChapterList chapters = m_document->chapters;
    const QPointer self(this);
    EbookLayoutThreads::shared().start(
        [chapters, token, self] {
            std::map<qint64, qint64> counts;
            for (qsizetype i = 0; i < chapters.size(); ++i) {
                if (token.isCancelled())
                    return;
                // Counts graphemes, not UTF-16 units: a letter with a combining accent is one. The
                // text is taken before variant conversion, so the count does not depend on that
                // setting.
                counts[i] = czk::graphemeCount(EbookTypesetter::extractedBody(chapters.at(i)).text);
            }
            if (token.isCancelled())
                return;
            QMetaObject::invokeMethod(
                qApp,
                [self, token, counts = std::move(counts)] {
                    if (!self || token.isCancelled())
                        return;
                    // Replaced as a whole, so the reader never sees counts for just some of the
                    // chapters.
                    self->m_chapterCharCounts = counts;
                    emit self->m_reader.modelChanged();
                },
                Qt::QueuedConnection);
        },
        kCharacterCountPriority);
}

// Does nothing when the same settings and page size were measured or are being measured, so it can
// be called on every relayout at little cost.
void EbookTextSource::measurePageCounts()
{
    const QSizeF pageSize = m_reader.pageSize();
    if (!m_measuresPages || m_document->chapters.isEmpty() || !(pageSize.width() > 0))
        return;
    std::pair<EbookSettings, QSizeF> key{m_reader.settings(), pageSize};
    if (m_measuredFor == key)
        return;
    cancel(m_measureTask);
    m_measuredPageCounts.clear();
    // Set when the count starts, not when it ends; that is what keeps a second call from starting
    // the same work again.
    m_measuredFor = key;
    m_measureTask = platform::CancelToken();
    const platform::CancelToken token = *m_measureTask;
    const QPointer self(this);
    // The chapters are laid out exactly as sharedLayout() lays them out, each on its own
    // document made and dropped on the worker thread.
    EbookLayoutThreads::shared().start(
        [book = *m_document, key, installed = m_installedFamilies, token, self] {
            const auto &[settings, page] = key;
            std::map<qint64, qint64> counts;
            for (qsizetype i = 0; i < book.chapters.size(); ++i) {
                // Asked before each chapter, so a cancelled count stops after the chapter in hand,
                // not at the end of the book.
                if (token.isCancelled())
                    return;
                const czk::EbookChapter &chapter = book.chapters.at(i);
                const czk::ExtractedText body =
                    czk::ChineseVariantConverter::convertExtracted(EbookTypesetter::extractedBody(chapter), settings.chineseVariant);
                const QString title = czk::ChineseVariantConverter::convert(chapter.title, settings.chineseVariant);
                const EbookChapterLayout laidOut(page, EbookTypesetter::compose(title, body, settings, &book, page, installed));
                // The same floor of 1 as in pageCount(), so a chapter without pages still counts
                // as one in both.
                counts[i] = std::max<qint64>(1, laidOut.pageCount());
            }
            if (token.isCancelled())
                return;
            QMetaObject::invokeMethod(
                qApp,
                [self, token, key, counts = std::move(counts)] {
                    if (!self || token.isCancelled() || self->m_measuredFor != key)
                        return;
                    self->m_measuredPageCounts = counts;
                    emit self->m_reader.modelChanged();
                },
                Qt::QueuedConnection);
        },
        kPageCountPriority);
}

// Gives the chapter a link leads to and an offset in the book's source, counted as
// sourceBaseOffset is; none for a link out of the book or one that leads nowhere.
std::optional<std::pair<qint64, qint64>> EbookTextSource::linkTarget(qint64 chapter, const QString &href)
{
    if (!hasChapter(chapter))
        return std::nullopt;
    const QString link = href.trimmed();
    if (link.startsWith(czk::LinkRef::kFilePositionPrefix)) {
        // A byte of a MOBI book's whole text, which its chapters' offsets count too.
        bool ok = false;
        const qint64 byte = link.mid(czk::LinkRef::kFilePositionPrefix.size()).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // Takes the last chapter that starts at or before the byte, which relies on chapters lying
        // in ascending order of offset. With starts at 0, 5000 and 9000, byte 6200 falls in
        // chapter 1; the byte itself is returned unchanged.
        std::optional<qint64> found;
        for (qsizetype i = 0; i < m_document->chapters.size(); ++i) {
            const czk::EbookChapter &candidate = m_document->chapters.at(i);
            if (candidate.sourceBaseOffset > byte)
                break;
            found = i;
        }
        if (!found)
            return std::nullopt;
        return std::pair{*found, byte};
    }
    // A scheme (https:, mailto:) leads out of the book.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (link.isEmpty() || scheme.match(link).hasMatch())
        return std::nullopt;
    // The link is split at '#' and '?' before percent-decoding, so an encoded '#' stays in the
    // file name: "ch%232.xhtml#note" gives the file "ch#2.xhtml" and the fragment "note".
    const qsizetype hash = link.indexOf(QLatin1Char('#'));
    QString file = hash < 0 ? link : link.left(hash);
    if (const qsizetype query = file.indexOf(QLatin1Char('?')); query >= 0)
        file.truncate(query);
    file = QUrl::fromPercentEncoding(file.toUtf8());
    const QString fragment = hash < 0 ? QString() : QUrl::fromPercentEncoding(link.mid(hash + 1).toUtf8());
    qint64 target = chapter;
    if (!file.isEmpty()) {
        const QString &from = m_document->chapters.at(chapter).path;
        const qsizetype slash = from.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash < 0 ? QString() : from.left(slash);
        // A relative link starts from the folder of the chapter it stands in: "../notes.xhtml" in
        // "text/ch1.xhtml" becomes "notes.xhtml" once cleaned. A leading slash starts from the
        // root of the book's paths.
        QString full = file.startsWith(QLatin1Char('/')) ? file.mid(1) : folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
        full = QDir::cleanPath(full);
        const QString name = full.mid(full.lastIndexOf(QLatin1Char('/')) + 1);
        // An exact path wins even when it comes later in the book; failing that, the first chapter
        // with the same file name in any folder is taken.
        std::optional<qint64> byName;
        std::optional<qint64> found;
        for (qsizetype i = 0; i < m_document->chapters.size() && !found; ++i) {
            const QString &path = m_document->chapters.at(i).path;
            if (path.isEmpty())
                continue;
            if (path == full)
                found = i;
            else if (!byName && path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) == name)
                byName = i;
        }
        if (!found)
            found = byName;
        if (!found)
            return std::nullopt;
        target = *found;
    } else if (fragment.isEmpty()) {
        // A bare "#" names neither a file nor a place.
        return std::nullopt;
    }
    qint64 offset = m_document->chapters.at(target).sourceBaseOffset;
    // An unknown fragment in another chapter still opens that chapter at its start; in the link's
    // own chapter it gives no target, so the reader is not thrown back to the top.
    if (!fragment.isEmpty()) {
        const czk::ExtractedText &text = extractedText(target);
        if (const auto anchor = text.anchors.constFind(fragment); anchor != text.anchors.cend())
            offset = *anchor;
        else if (target == chapter)
            return std::nullopt;
    }
    return std::pair{target, offset};
}

// May lay the chapter out on the calling thread. For a long chapter the number is that of its
// first pages until the whole layout has replaced them.
qint64 EbookTextSource::pageCount(qint64 chapter) const
{
    // Laying out is a cache fill, not a change of what the reader shows.
    const std::shared_ptr<EbookChapterLayout> laidOut = const_cast<EbookTextSource *>(this)->sharedLayout(chapter);
    return laidOut ? std::max<qint64>(1, laidOut->pageCount()) : 1;
}

QList<ReaderPanel> EbookTextSource::panels() const
{
    return QList<ReaderPanel>(kAllReaderPanels.begin(), kAllReaderPanels.end());
}

std::optional<czk::LocatorScope> EbookTextSource::scope(qint64 chapter, qint64) const
{
    if (!hasChapter(chapter))
        return std::nullopt;
    // The page plays no part: every page of a chapter shares the chapter's scope.
    return m_document->chapters.at(chapter).scope;
}

std::optional<QString> EbookTextSource::formatLabel() const
{
    return czk::toRaw(m_document->metadata.format);
}

} // namespace quorvel
