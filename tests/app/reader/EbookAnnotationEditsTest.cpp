// The annotation store's edits over the stand-in's book_reader: the visible-position query (one
// request after quick turns, its results merged), the decorations of the visible annotations,
// the bookmark toggle shown at once and put back when refused, highlights restyled or merged
// with those they overlap, notes, note details and deletions.
#include "tests/app/reader/EbookReaderFixture.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookHighlightColors.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookSettingsPanelModel.h"
#include "platform/async/RunSync.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using czk::AnnotationType;
using czk::BookAnnotation;
using quorvel::EbookAnnotationStore;
using quorvel::EbookTextDecoration;

class EbookAnnotationEditsTest : public readertest::EbookReaderTest {
protected:
    void SetUp() override
    {
        EbookReaderTest::SetUp();
        item = serveBook(QStringLiteral("txt"), readertest::txtBook(chapters()));
        model = opened(item, {320, 300});
        ASSERT_TRUE(model && model->assetsAvailable());
        ASSERT_NE(model->layout(0), nullptr);
        ASSERT_GT(model->layout(0)->pageCount(), 3);
        view = std::make_unique<quorvel::EbookReaderViewModel>(model.get());
    }
    virtual QList<QStringList> chapters() const
    {
        return {readertest::shortLines(80, QStringLiteral("山川草木一行一行地写下去")), readertest::shortLines(10, QStringLiteral("第二章的字"))};
    }
    EbookAnnotationStore &store() { return model->annotations(); }
    // An annotation saved straight through the service over source offsets of chapter 0.
    BookAnnotation save(AnnotationType type, qint64 start, qint64 end, std::optional<czk::HighlightColor> color = {},
                        std::optional<czk::HighlightStyle> style = {})
    {
        czk::BookReaderService::AnnotationSave save;
        save.type = type;
        save.locator = *model->locator(start, end);
        save.excerpt = QStringLiteral("摘%1").arg(start);
        save.color = color;
        save.style = style;
        if (type == AnnotationType::note)
            save.content = QStringLiteral("<p>想法</p>");
        return platform::runSync(model->readerService()->saveAnnotation(*model->item().pickCode, std::nullopt, save));
    }
    void fail(qint64 errnoValue) { failNextReaderCall(*model, errnoValue); }
    // The requests to book_reader of one section or op, in order.
    std::vector<quorvel::test::LoggedRequest> calls(const QString &what)
    {
        std::vector<quorvel::test::LoggedRequest> found;
        for (const auto &request : service().requests()) {
            if (request.path != readertest::kReaderPath)
                continue;
            if (request.queryItems().value(QStringLiteral("section")) == what || request.formItems().value(QStringLiteral("op")) == what)
                found.push_back(request);
        }
        return found;
    }
    // Lets the visible-position query run: its wait passes and its answer arrives.
    void queryVisible()
    {
        const size_t before = calls(QStringLiteral("position")).size();
        m_readerClock->advance(EbookAnnotationStore::kPositionDelaySeconds);
        ASSERT_TRUE(quorvel::test::waitUntil([&] {
            const auto asked = calls(QStringLiteral("position"));
            return asked.size() > before && asked.back().completed;
        }));
        // The answer is read on a later turn of the loop.
        quorvel::test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    bool settled()
    {
        return quorvel::test::waitUntil([&] {
            return !store().isLoading(AnnotationType::bookmark) && !store().isLoading(AnnotationType::highlight) &&
                   !store().isLoading(AnnotationType::note) && !store().bookmarkToggleInFlight();
        });
    }
    czk::SourceOffsetMap::SourceRange page(qint64 index) { return *model->layout(0)->sourceRange(index); }

    czk::FileItem item;
    std::unique_ptr<quorvel::EbookReaderModel> model;
    std::unique_ptr<quorvel::EbookReaderViewModel> view;
};

TEST_F(EbookAnnotationEditsTest, QuickTurnsAskOnceAndTheSpreadsResultsMergeInQueryOrder)
{
    // A highlight across the two pages of the spread is found by both queries; the bookmark
    // lies on the right-hand page only.
    const BookAnnotation across = save(AnnotationType::highlight, page(1).lower - 2, page(1).lower + 2);
    czk::BookLocator right = *model->pageLocator();
    right.block = page(1).lower;
    czk::BookReaderService::AnnotationSave bookmark;
    bookmark.locator = right;
    const BookAnnotation mark = platform::runSync(model->readerService()->saveAnnotation(*model->item().pickCode, std::nullopt, bookmark));
    ASSERT_TRUE(model->secondPageRangeLocator().has_value());

    const size_t before = calls(QStringLiteral("position")).size();
    for (int i = 0; i < 3; ++i) {
        store().refreshVisibleAnnotations();
        m_readerClock->advance(0.1);
    }
    queryVisible();
    const auto asked = calls(QStringLiteral("position"));
    EXPECT_EQ(asked.size(), before + 1) << "only the last place is asked";
    EXPECT_EQ(QJsonDocument::fromJson(asked.back().queryItems().value(QStringLiteral("positions")).toUtf8()).array().size(), 2);
    ASSERT_EQ(store().visibleAnnotations().size(), 1);
    EXPECT_EQ(store().visibleAnnotations().first().id, across.id);
    ASSERT_TRUE(store().currentBookmark().has_value());
    EXPECT_EQ(store().currentBookmark()->id, mark.id);

    // A failing query is only logged: what is shown stays.
    fail(2);
    store().refreshVisibleAnnotations();
    queryVisible();
    EXPECT_EQ(store().visibleAnnotations().size(), 1);
    EXPECT_FALSE(store().lastError().has_value());
}

TEST_F(EbookAnnotationEditsTest, DecorationsMarkRangesWithTextInTheirColoursAndStyles)
{
    const quorvel::EbookChapterLayout &layout = *model->layout(0);
    const qint64 prefix = layout.titlePrefixLength();
    const qint64 beyond = layout.text().size() * 4;
    int serial = 0;
    const auto annotation = [&](AnnotationType type, czk::BookLocator locator, std::optional<czk::HighlightColor> color = {},
                                std::optional<czk::HighlightStyle> style = {}) {
        BookAnnotation made;
        made.id = QString::number(++serial);
        made.type = type;
        made.locator = std::move(locator);
        made.color = color;
        made.style = style;
        return made;
    };
    const czk::BookLocator base = *model->locator(4, 9);
    czk::BookLocator same = base;
    same.end = same.start;
    czk::BookLocator past = base;
    past.start = beyond;
    past.end = beyond + 5;
    czk::BookLocator point = *model->pageLocator();
    store().setVisibleAnnotations({annotation(AnnotationType::highlight, base),
                                   annotation(AnnotationType::highlight, same),
                                   annotation(AnnotationType::highlight, past),
                                   annotation(AnnotationType::bookmark, point),
                                   annotation(AnnotationType::highlight, *model->locator(10, 12), czk::HighlightColor::green,
                                              czk::HighlightStyle::wavy),
                                   annotation(AnnotationType::note, *model->locator(20, 25), czk::HighlightColor::blue)});
    const QList<EbookTextDecoration> marks = store().textDecorations(layout);
    ASSERT_EQ(marks.size(), 3) << "an empty range, one past the text and a page mark draw nothing";
    const qint64 at4 = layout.sourceMap().renderedOffset(4) + prefix;
    EXPECT_EQ(marks[0].range.location, at4);
    EXPECT_EQ(marks[0].kind, EbookTextDecoration::Kind(EbookTextDecoration::Highlight{czk::HighlightStyle::background}));
    EXPECT_EQ(marks[0].color.name(), QStringLiteral("#f04438")) << "no colour is red";
    EXPECT_EQ(marks[1].kind, EbookTextDecoration::Kind(EbookTextDecoration::Highlight{czk::HighlightStyle::wavy}));
    EXPECT_EQ(marks[1].color.name(), QStringLiteral("#4caf50"));
    EXPECT_EQ(marks[2].kind, EbookTextDecoration::Kind(EbookTextDecoration::Note{}));
    EXPECT_EQ(marks[2].color.name(), QStringLiteral("#009e99")) << "a note is teal whatever its colour";
}

TEST_F(EbookAnnotationEditsTest, ABookmarkedPageKeepsItsOneBookmarkWhateverThePositionAnswerLeavesOut)
{
    platform::runSync(store().toggleBookmark());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(store().currentBookmark().has_value());
    const QString id = store().currentBookmark()->id;
    ASSERT_EQ(store().bookmarks().size(), 1);

    // An edit of another annotation asks for the page again, and the answer names no bookmark.
    quorvel::test::ScriptedAnswer answer;
    answer.path = readertest::kReaderPath;
    answer.query = {{QStringLiteral("section"), QStringLiteral("position")}};
    answer.json = R"({"state":true,"code":0,"message":"","data":{"positions":[
        {"annotations":{"list":[],"count":0,"has_more":false,"next_cursor":""}}]}})";
    service().script(answer);
    store().refreshVisibleAnnotations();
    queryVisible();
    ASSERT_TRUE(store().currentBookmark().has_value()) << "the page's listed bookmark is still shown";
    EXPECT_EQ(store().currentBookmark()->id, id);

    // A store that has not asked yet knows the page's bookmark from its list: the toggle removes
    // it and adds no second one.
    const size_t saves = calls(QStringLiteral("save_annotation")).size();
    EbookAnnotationStore fresh(model.get());
    platform::runSync(fresh.reload(AnnotationType::bookmark));
    ASSERT_FALSE(fresh.currentBookmark().has_value());
    platform::runSync(fresh.toggleBookmark());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !fresh.bookmarkToggleInFlight() && !fresh.isLoading(AnnotationType::bookmark); }));
    EXPECT_EQ(calls(QStringLiteral("save_annotation")).size(), saves);
    EXPECT_TRUE(fresh.bookmarks().isEmpty());
    EXPECT_EQ(model->toastMessage(), QStringLiteral("已移除书签"));
}

TEST_F(EbookAnnotationEditsTest, TheBookmarkToggleShowsAtOnceAndIsPutBackWhenRefused)
{
    platform::runSync(store().reload(AnnotationType::bookmark));
    const qint64 before = store().count(AnnotationType::bookmark).value_or(0);
    const size_t saves = calls(QStringLiteral("save_annotation")).size();

    auto adding = store().toggleBookmark();
    ASSERT_FALSE(store().bookmarks().isEmpty());
    EXPECT_EQ(store().bookmarks().first().id, EbookAnnotationStore::kPendingBookmarkId);
    EXPECT_EQ(store().currentBookmark()->id, EbookAnnotationStore::kPendingBookmarkId);
    EXPECT_EQ(store().count(AnnotationType::bookmark), before + 1);
    store().toggleBookmark();
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls(QStringLiteral("save_annotation")).size(), saves + 1) << "a toggle while one runs does nothing";
    ASSERT_TRUE(store().currentBookmark().has_value());
    EXPECT_NE(store().currentBookmark()->id, EbookAnnotationStore::kPendingBookmarkId);
    EXPECT_EQ(model->toastMessage(), QStringLiteral("已添加书签"));
    EXPECT_EQ(model->toastKind(), quorvel::EbookToastKind::success);
    EXPECT_EQ(store().bookmarks().size(), 1);

    // Removing is refused: the bookmark, the list and its count come back, and the error shows.
    const auto snapshot = store().bookmarks();
    fail(2);
    platform::runSync(store().toggleBookmark());
    EXPECT_EQ(store().bookmarks(), snapshot);
    ASSERT_TRUE(store().currentBookmark().has_value());
    EXPECT_EQ(store().currentBookmark()->id, snapshot.first().id);
    EXPECT_EQ(store().count(AnnotationType::bookmark), snapshot.size());
    EXPECT_EQ(model->toastKind(), quorvel::EbookToastKind::failure);

    // Removing with no total known leaves 0, then the list is read again.
    EbookAnnotationStore fresh(model.get());
    fresh.refreshVisibleAnnotations();
    m_readerClock->advance(EbookAnnotationStore::kPositionDelaySeconds);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return fresh.currentBookmark().has_value(); }));
    ASSERT_FALSE(fresh.count(AnnotationType::bookmark).has_value());
    auto removing = fresh.toggleBookmark();
    EXPECT_EQ(fresh.count(AnnotationType::bookmark), 0);
    EXPECT_FALSE(fresh.currentBookmark().has_value());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !fresh.bookmarkToggleInFlight() && !fresh.isLoading(AnnotationType::bookmark); }));
    EXPECT_EQ(model->toastMessage(), QStringLiteral("已移除书签"));
    EXPECT_TRUE(fresh.bookmarks().isEmpty());
}

TEST_F(EbookAnnotationEditsTest, HighlightsAreRestyledInsideOneAndMergedOverSeveral)
{
    const BookAnnotation wide = save(AnnotationType::highlight, 10, 30, czk::HighlightColor::red);
    platform::runSync(store().reload(AnnotationType::highlight));

    // Inside one: that highlight keeps its id, locator and excerpt and takes the new look.
    platform::runSync(store().addHighlight(15, 20, QStringLiteral("选中"), czk::HighlightStyle::wavy, czk::HighlightColor::blue, std::nullopt));
    auto form = calls(QStringLiteral("save_annotation")).back().formItems();
    EXPECT_EQ(form.value(QStringLiteral("annotation_id")), wide.id);
    EXPECT_EQ(form.value(QStringLiteral("excerpt")), wide.excerpt);
    EXPECT_EQ(czk::BookLocator::parse(form.value(QStringLiteral("locator"))), wide.locator);
    EXPECT_EQ(form.value(QStringLiteral("style")), QStringLiteral("wavy"));
    EXPECT_EQ(form.value(QStringLiteral("color")), QStringLiteral("blue"));
    EXPECT_TRUE(calls(QStringLiteral("delete_annotation")).empty());

    // Touching its end is no overlap; over two, both go and their union is saved with the
    // book's text of it.
    ASSERT_TRUE(settled());
    platform::runSync(store().addHighlight(30, 40, QStringLiteral("接着"), czk::HighlightStyle::underline, czk::HighlightColor::green, std::nullopt));
    form = calls(QStringLiteral("save_annotation")).back().formItems();
    EXPECT_FALSE(form.contains(QStringLiteral("annotation_id")));
    EXPECT_EQ(form.value(QStringLiteral("excerpt")), QStringLiteral("接着"));
    EXPECT_TRUE(calls(QStringLiteral("delete_annotation")).empty());
    ASSERT_TRUE(settled());
    ASSERT_EQ(store().highlights().size(), 2);

    platform::runSync(store().addHighlight(25, 35, QStringLiteral("跨两条"), czk::HighlightStyle::background, czk::HighlightColor::orange, std::nullopt));
    EXPECT_EQ(calls(QStringLiteral("delete_annotation")).size(), 2u);
    form = calls(QStringLiteral("save_annotation")).back().formItems();
    const czk::BookLocator merged = czk::BookLocator::parse(form.value(QStringLiteral("locator")));
    EXPECT_EQ(merged.start, 10);
    EXPECT_EQ(merged.end, 40);
    EXPECT_EQ(form.value(QStringLiteral("excerpt")), model->excerpt(10, 40, EbookAnnotationStore::kMergedExcerptCharacters));
    ASSERT_TRUE(settled());
    ASSERT_EQ(store().highlights().size(), 1);

    // A highlight of another chapter or page at the same offsets never merges (a TXT book is one
    // whole, so the other one is named as an EPUB's chapter would be).
    BookAnnotation elsewhere = store().highlights().first();
    elsewhere.id = QStringLiteral("elsewhere");
    elsewhere.locator.scope = czk::LocatorScope::spine(QStringLiteral("ch2"));
    elsewhere.locator.start = 12;
    elsewhere.locator.end = 18;
    store().setVisibleAnnotations({elsewhere});
    EXPECT_EQ(store().overlappingHighlights(12, 18, std::nullopt).size(), 1);
    EXPECT_EQ(store().overlappingHighlights(45, 50, std::nullopt).size(), 0);
}

TEST_F(EbookAnnotationEditsTest, RefusalsBecomeTheirTexts)
{
    struct Case {
        std::function<QCoro::Task<void>(EbookAnnotationStore &)> call;
        const char *text;
    };
    const auto pdfPage = std::nullopt;
    // A comic has no text to mark.
    auto comic = opened(serveBook(QStringLiteral("cbz"), readertest::cbzOfPages(3)));
    ASSERT_TRUE(comic && comic->assetsAvailable());
    const std::vector<Case> cases{
        {[&](EbookAnnotationStore &s) { return s.addHighlight(0, 4, QStringLiteral("字"), czk::HighlightStyle::underline, czk::HighlightColor::red, pdfPage); },
         "当前选区无法划线"},
        {[&](EbookAnnotationStore &s) { return s.saveNote(std::nullopt, std::pair<qint64, qint64>{0, 4}, std::nullopt, QString(), QStringLiteral("<p>x</p>"), pdfPage); },
         "当前选区无法添加记事"}};
    for (const Case &c : cases) {
        comic->annotations().clearLastError();
        platform::runSync(c.call(comic->annotations()));
        EXPECT_EQ(comic->annotations().lastError(), QString::fromUtf8(c.text));
    }
    model->markAssetsUnavailable(QStringLiteral("阅读资产暂不可用"));
    platform::runSync(store().addHighlight(0, 4, QString(), czk::HighlightStyle::underline, czk::HighlightColor::red, pdfPage));
    EXPECT_EQ(model->toastMessage(), QStringLiteral("阅读资产不可用，无法保存"));
}

TEST_F(EbookAnnotationEditsTest, NotesAreSavedReadInFullAndDeleted)
{
    platform::runSync(store().saveNote(std::nullopt, std::pair<qint64, qint64>{40, 48}, std::nullopt, QStringLiteral("一段"),
                                       QStringLiteral("<p>我的想法</p>"), std::nullopt));
    auto form = calls(QStringLiteral("save_annotation")).back().formItems();
    EXPECT_EQ(form.value(QStringLiteral("type")), QStringLiteral("note"));
    EXPECT_EQ(form.value(QStringLiteral("content")), QStringLiteral("<p>我的想法</p>"));
    EXPECT_EQ(form.value(QStringLiteral("page_no")), QString::number(model->absolutePageNumber()));
    ASSERT_TRUE(settled());
    ASSERT_EQ(store().notes().size(), 1);
    const BookAnnotation note = store().notes().first();

    const auto detail = platform::runSync(store().noteDetail(note.id));
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->content, QStringLiteral("<p>我的想法</p>"));
    fail(2);
    EXPECT_FALSE(platform::runSync(store().noteDetail(note.id)).has_value());
    EXPECT_EQ(model->toastKind(), quorvel::EbookToastKind::failure);

    // An edit keeps the note's locator and sends its id.
    platform::runSync(store().saveNote(note.id, std::nullopt, note.locator, note.excerpt, QStringLiteral("<p>改过</p>"), std::nullopt));
    form = calls(QStringLiteral("save_annotation")).back().formItems();
    EXPECT_EQ(form.value(QStringLiteral("annotation_id")), note.id);
    EXPECT_EQ(czk::BookLocator::parse(form.value(QStringLiteral("locator"))), note.locator);

    // Deleting the current bookmark clears it before the place is asked again.
    ASSERT_TRUE(settled());
    platform::runSync(store().toggleBookmark());
    ASSERT_TRUE(settled());
    const BookAnnotation bookmark = *store().currentBookmark();
    platform::runSync(store().deleteAnnotation(bookmark));
    EXPECT_FALSE(store().currentBookmark().has_value());
    platform::runSync(store().deleteAnnotation(note));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(store().notes().isEmpty());
    EXPECT_TRUE(store().bookmarks().isEmpty());
}

// A chapter of one-line paragraphs, each beginning with its own number.
class EbookMarksThroughRelayoutTest : public EbookAnnotationEditsTest {
protected:
    QList<QStringList> chapters() const override
    {
        QStringList lines;
        for (int i = 1; i <= 120; ++i)
            lines.append(QStringLiteral("段落%1：江河湖海。").arg(i));
        return {lines};
    }
};

// The underline the reader made on the first line of a paragraph, after a search jump took it to
// the page that paragraph begins, is drawn at its text on the page shown after every change that
// lays the book out again (the text size three steps up, the theme, the line spacing, the page
// mode), at once and once the service has said what lies on the new page; and again after the
// book is reopened there, and back at the first size.
TEST_F(EbookMarksThroughRelayoutTest, AnUnderlineReachedBySearchStaysDrawnThroughEveryRelayoutAndAReopening)
{
    // One page at a time, so that the page shown begins where the reader was; a page past the
    // first ones that begins with a paragraph.
    quorvel::EbookSettingsPanelModel &panel = *view->settingsPanel();
    panel.choose(QStringLiteral("columns"), QStringLiteral("single"));
    const quorvel::EbookChapterLayout *laidOut = model->layout(0);
    qint64 page = 3;
    while (laidOut->text().at(laidOut->characterRange(page)->location - 1) != QLatin1Char('\n'))
        ++page;
    const qint64 start = laidOut->characterRange(page)->location;
    const QString word = laidOut->text().mid(start, laidOut->text().indexOf(QChar(u'：'), start) + 1 - start);
    model->setSearchQuery(word);
    model->performSearch();
    ASSERT_EQ(model->searchResults().size(), 1);
    model->goToChapter(0, model->searchResults().first().charOffset);
    ASSERT_EQ(model->currentPageInChapter(), page);
    const qint64 body = start - laidOut->titlePrefixLength();
    const qint64 sourceStart = laidOut->sourceMap().sourceOffset(body);
    const qint64 sourceEnd = laidOut->sourceMap().sourceOffset(body + word.size());
    platform::runSync(store().addHighlight(sourceStart, sourceEnd, word, czk::HighlightStyle::underline, czk::HighlightColor::red,
                                           std::nullopt));
    queryVisible();

    // The page of the current layout that holds the word.
    const auto markPage = [&] {
        const quorvel::EbookChapterLayout *now = model->currentLayout();
        return now ? now->pageIndex(now->sourceMap().renderedOffset(sourceStart) + now->titlePrefixLength()).value_or(-1) : -1;
    };
    // On the page shown and among the current layout's marks, as an underline of the word.
    const auto drawnAtItsText = [&]() -> testing::AssertionResult {
        const quorvel::EbookChapterLayout *now = model->currentLayout();
        if (!now)
            return testing::AssertionFailure() << "no layout";
        const qint64 rendered = now->sourceMap().renderedOffset(sourceStart) + now->titlePrefixLength();
        if (markPage() != model->currentPageInChapter())
            return testing::AssertionFailure() << "the page shown is " << model->currentPageInChapter() << ", the mark's " << markPage();
        for (const EbookTextDecoration &mark : now->decorations()) {
            if (mark.range == quorvel::EbookTextRange{rendered, word.size()} &&
                mark.kind == EbookTextDecoration::Kind{EbookTextDecoration::Highlight{czk::HighlightStyle::underline}})
                return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "the page's " << now->decorations().size() << " marks hold no underline of the word";
    };
    ASSERT_TRUE(drawnAtItsText());
    // The page shown after a relayout begins with the first character the reader saw before, so
    // the word may have gone on to the next page: the reader turns there, and the turn asks again.
    const auto followed = [&](const std::string &change) {
        SCOPED_TRACE(change);
        if (markPage() == model->currentPageInChapter()) {
            EXPECT_TRUE(drawnAtItsText()) << "at once";
            queryVisible();
        } else {
            ASSERT_EQ(markPage(), model->currentPageInChapter() + 1);
            model->nextPage();
            queryVisible();
        }
        EXPECT_TRUE(drawnAtItsText()) << "once the service answered";
    };
    for (int step = 1; step <= 3; ++step) {
        panel.stepFontSize(true);
        EXPECT_EQ(markPage(), model->currentPageInChapter()) << "the word began the page";
        followed("A+ " + std::to_string(step));
    }
    ASSERT_EQ(model->settings().fontSize, 24);
    panel.choose(QStringLiteral("theme"), QStringLiteral("dark"));
    followed("night");
    panel.choose(QStringLiteral("theme"), QStringLiteral("white"));
    followed("white");
    panel.choose(QStringLiteral("lineSpacing"), QStringLiteral("relaxed"));
    followed("relaxed spacing");
    panel.choose(QStringLiteral("pageMode"), QStringLiteral("flip"));
    followed("flip");
    panel.choose(QStringLiteral("pageMode"), QStringLiteral("slide"));
    followed("slide");
    panel.choose(QStringLiteral("pageMode"), QStringLiteral("scroll"));
    panel.choose(QStringLiteral("pageMode"), QStringLiteral("slide"));
    followed("slide again after scrolling");

    // Reopened where it was closed, then back at 18.
    platform::runSync(model->progressReporter().flush());
    view.reset();
    model = opened(item, {320, 300});
    ASSERT_TRUE(model && model->assetsAvailable());
    view = std::make_unique<quorvel::EbookReaderViewModel>(model.get());
    queryVisible();
    EXPECT_TRUE(drawnAtItsText()) << "reopened";
    for (int step = 1; step <= 3; ++step) {
        view->settingsPanel()->stepFontSize(false);
        followed("A- " + std::to_string(step));
    }
    EXPECT_EQ(model->settings().fontSize, 18);
}

} // namespace
