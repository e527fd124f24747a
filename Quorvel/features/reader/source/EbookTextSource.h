#pragma once

#include "CoreZarnKit/ebook/EbookDocument.h"
#include "CoreZarnKit/ebook/ExtractedText.h"
#include "Quorvel/features/reader/EbookChapterLayout.h"
#include "Quorvel/features/reader/EbookSettings.h"
#include "Quorvel/features/reader/EbookTypesetter.h"
#include "Quorvel/features/reader/source/EbookBookSource.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QSizeF>

#include <map>
#include <memory>

namespace quorvel {

class EbookReaderModel;

// An open text book (EPUB, MOBI, FB2, TXT): its chapters, their text as the reader's Chinese
// variant shows it, and their page layouts, made a chapter at a time on demand at the reader's
// settings and page size. A long chapter (more than kLongChapterCharacters) would hold the window
// still while it is laid out whole: its first pages are laid out at once from the start of its
// text, and the whole chapter off the main thread, which takes their place when it is done
// (EbookReaderModel::wholeChapterLaidOut). Counts the characters of every chapter, and their
// pages at these settings, in the background; those tasks hold the source weakly and end with it.
class EbookTextSource final : public QObject, public EbookBookSource {
public:
    static constexpr qsizetype kLongChapterCharacters = 60'000;
    // About how much text the first pages of a long chapter are laid out from: a page of the
    // largest window holds some 2,000 characters, so this is a dozen pages or more.
    static constexpr qsizetype kFirstPagesCharacters = 24'000;

    EbookTextSource(EbookReaderModel &reader, czk::EbookDocument document, EbookTypesetter::InstalledFamilies installedFamilies,
                    bool measuresPages);
    ~EbookTextSource() override;

    // Always holds the document; an optional for the model's accessor.
    const std::optional<czk::EbookDocument> &document() const { return m_document; }
    const czk::EbookChapterList &chapters() const { return m_document->chapters; }
    bool hasChapter(qint64 chapter) const { return chapter >= 0 && chapter < m_document->chapters.size(); }

    // The layout of a chapter at the reader's settings and page size; none before the reader
    // view reported a page size or outside the book.
    std::shared_ptr<EbookChapterLayout> sharedLayout(qint64 chapter);
    // A chapter's text in the reader's Chinese variant, converted once; empty outside the book.
    const czk::ExtractedText &extractedText(qint64 chapter);
    // The settings' Chinese variant changed: the converted texts are made again.
    void followChineseVariant(czk::ChineseVariant variant);
    // Drops the layouts and their page counts (other settings or another page size); the
    // background count of pages too when it was for other ones.
    void dropLayouts();
    void setOverlayPresented(bool presented);
    void prewarmCharacterCounts();
    // Lays every chapter out off the main thread at the current settings and page size and
    // keeps their page counts, so the book's page total no longer depends on which chapters
    // were visited; nothing when a count for these settings is running or done.
    void measurePageCounts();
    // Ends the background counts and layouts.
    void cancelTasks();
    // Waits until the background layouts of every book, those cancelled included, have ended,
    // and the layout threads asked to end once they did have ended (for a benchmark that
    // measures what closed books keep, not the work still running).
    static void waitForBackgroundLayouts();
    // The start of a chapter's text that its first pages are laid out from: up to the end of the
    // paragraph that reaches `characters`, never inside a character; the whole text when shorter.
    static czk::ExtractedText leadingPart(const czk::ExtractedText &text, qsizetype characters);
    // The chapter and source offset a link of a chapter leads to, if it leads into the book.
    std::optional<std::pair<qint64, qint64>> linkTarget(qint64 chapter, const QString &href);

    bool hasLayout(qint64 chapter) const { return m_layouts.count(chapter) > 0; }
    qsizetype layoutCount() const { return qsizetype(m_layouts.size()); }
    qsizetype extractedCacheSize() const { return qsizetype(m_extractedCache.size()); }
    const std::map<qint64, qint64> &chapterPageCounts() const { return m_chapterPageCounts; }
    const std::map<qint64, qint64> &chapterCharCounts() const { return m_chapterCharCounts; }
    const std::map<qint64, qint64> &measuredPageCounts() const { return m_measuredPageCounts; }

    Kind kind() const override { return Kind::text; }
    qint64 pageCount(qint64 chapter) const override;
    QList<ReaderPanel> panels() const override;
    std::optional<czk::LocatorScope> scope(qint64 chapter, qint64 page) const override;
    std::optional<QString> title() const override { return m_document->metadata.title; }
    std::optional<QString> formatLabel() const override;

private:
    // Lays a long chapter out whole off the main thread at the current settings and page size.
    void layOutWhole(qint64 chapter, const czk::ExtractedText &extracted, const QString &title);
    void cancelWholeLayouts();

    EbookReaderModel &m_reader;
    std::optional<czk::EbookDocument> m_document;
    EbookTypesetter::InstalledFamilies m_installedFamilies;
    bool m_measuresPages;
    std::map<qint64, std::shared_ptr<EbookChapterLayout>> m_layouts;
    std::map<qint64, qint64> m_chapterPageCounts;
    std::map<qint64, qint64> m_chapterCharCounts;
    std::map<qint64, qint64> m_measuredPageCounts;
    // The settings and page size of the running or finished page count.
    std::optional<std::pair<EbookSettings, QSizeF>> m_measuredFor;
    std::optional<platform::CancelToken> m_measureTask;
    std::optional<platform::CancelToken> m_charCountTask;
    // The whole layouts being made, by chapter.
    std::map<qint64, platform::CancelToken> m_wholeTasks;
    std::map<qint64, czk::ExtractedText> m_extractedCache;
    czk::ChineseVariant m_cachedChineseVariant;
};

} // namespace quorvel
