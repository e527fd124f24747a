// The reader's side panel: the tabs per kind of book, the table of contents flattened in either
// order with its percentages, rows that jump (or do nothing without a chapter), the search tab
// with its hits and history chips, and the keyword marks of the hits.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookSidePanelModel.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using quorvel::EbookSidePanelModel;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

TEST(EbookSidePanelRules, TheContentsFlattenedPercentagesAndChipLabels)
{
    using czk::TocNode;
    // Two levels, with parents that are entries themselves. Node 2 has -1 where the others have 0
    // to 4, and is listed like them.
    const QList<TocNode> toc{TocNode(QStringLiteral("1"), QStringLiteral("一"), 0, 0,
                                     {TocNode(QStringLiteral("1.1"), QStringLiteral("一之一"), 1, 1),
                                      TocNode(QStringLiteral("1.2"), QStringLiteral("一之二"), 2, 1)}),
                             TocNode(QStringLiteral("2"), QStringLiteral("二"), -1, 0,
                                     {TocNode(QStringLiteral("2.1"), QStringLiteral("二之一"), 3, 1),
                                      TocNode(QStringLiteral("2.2"), QStringLiteral("二之二"), 4, 1)})};
    const auto ids = [](const QList<TocNode> &nodes) {
        QStringList list;
        for (const TocNode &node : nodes)
            list.append(node.id);
        return list.join(QLatin1Char(' '));
    };
    EXPECT_EQ(ids(EbookSidePanelModel::tocEntries(toc, true)), QStringLiteral("1 1.1 1.2 2 2.1 2.2"));
    // The descending order is the flat list read backwards, so children come before their parent.
    // Turning round only the siblings would give "2 2.2 2.1 1 1.2 1.1".
    EXPECT_EQ(ids(EbookSidePanelModel::tocEntries(toc, false)), QStringLiteral("2.2 2.1 2 1.2 1.1 1"));

    struct Case {
        double fraction;
        const char *text;
    };
    // Halves go up: 0.125 is 12.5 and becomes 13, 0.005 is 0.5 and becomes 1. Fractions outside 0
    // to 1 are held at the ends, so 1.2 reads 100% and -0.1 reads 0%.
    for (const Case &c : {Case{0.004, "0%"}, Case{0.125, "13%"}, Case{0.999, "100%"}, Case{0.456, "46%"}, Case{0.005, "1%"},
                          Case{1.2, "100%"}, Case{-0.1, "0%"}})
        EXPECT_EQ(EbookSidePanelModel::progressText(c.fraction), QString::fromUtf8(c.text)) << c.fraction;

    // Ten characters pass whole; with an eleventh the label is cut to ten and the ellipsis is
    // added.
    EXPECT_EQ(EbookSidePanelModel::chipLabel(QStringLiteral("一二三四五六七八九十")), QStringLiteral("一二三四五六七八九十"));
    EXPECT_EQ(EbookSidePanelModel::chipLabel(QStringLiteral("一二三四五六七八九十百")), QStringLiteral("一二三四五六七八九十…"));
    // Characters as a reader sees them: a flag is one.
    EXPECT_EQ(EbookSidePanelModel::chipLabel(QStringLiteral("🇨🇳一二三四五六七八九十")), QStringLiteral("🇨🇳一二三四五六七八九…"));
}

TEST(EbookSidePanelRules, KeywordMarksEscapeTheTextAndIgnoreCase)
{
    const QColor accent(0x27, 0x77, 0xF8);
    // The text's own tags come out as entities, so the markup in the result is the function's
    // alone. What is marked is the text as found, "Swift" and "SWIFT", not the keyword as typed.
    EXPECT_EQ(quorvel::keywordHighlighted(QStringLiteral("Swift <b>and</b> SWIFT"), QStringLiteral("swift"), accent),
              QStringLiteral("<b><font color=\"#2777f8\">Swift</font></b> &lt;b&gt;and&lt;/b&gt; <b><font color=\"#2777f8\">SWIFT</font></b>"));
    // Accents count; matches never overlap.
    EXPECT_EQ(quorvel::keywordHighlighted(QStringLiteral("café cafe"), QStringLiteral("cafe"), accent),
              QStringLiteral("café <b><font color=\"#2777f8\">cafe</font></b>"));
    // The first match takes the first two letters and the search goes on after them, where a
    // single "a" is too short to match.
    EXPECT_EQ(quorvel::keywordHighlighted(QStringLiteral("aaa"), QStringLiteral("aa"), accent),
              QStringLiteral("<b><font color=\"#2777f8\">aa</font></b>a"));
}

class EbookSidePanelTest : public readertest::EbookReaderTest {
protected:
    // Loads the reader around the model and waits until the book is there. The view is kept in the
    // fixture because the QML and the tests go on using it after this returns.
    QQuickItem *show(ScreenHarness &harness, quorvel::EbookReaderModel &model)
    {
        m_view = std::make_unique<quorvel::EbookReaderViewModel>(&model);
        QQuickItem *root = harness.load(QUrl(QStringLiteral("qrc:/Quorvel/features/reader/EbookReaderView.qml")),
                                        {{QStringLiteral("view"), QVariant::fromValue(m_view.get())}},
                                        ScreenOptions{.size = QSize(1000, 700)});
        // An EXPECT, since gtest's ASSERT can't be used in a function that returns a value. Tests
        // that need the document therefore assert it themselves after the call.
        EXPECT_TRUE(quorvel::test::waitUntil([&] { return !model.isLoading(); }));
        harness.settle();
        return root;
    }
    // Waits for the panel's animation, so that rows can be found and measured at their final
    // place.
    static void open(ScreenHarness &harness, quorvel::EbookReaderModel &model, quorvel::ReaderPanel panel)
    {
        model.setActivePanel(panel);
        EXPECT_TRUE(harness.settleAnimations());
    }
    std::unique_ptr<quorvel::EbookReaderViewModel> m_view;
};

TEST_F(EbookSidePanelTest, TheContentsListTheChaptersAndJump)
{
    QList<QStringList> chapters;
    for (int i = 0; i < 4; ++i)
        chapters.append(readertest::shortLines(30, QStringLiteral("山川草木，一行一行地写下去。")));
    auto model = makeModel(serveBook(QStringLiteral("txt"), readertest::txtBook(chapters)));
    ScreenHarness harness;
    show(harness, *model);
    ASSERT_TRUE(model->document());
    open(harness, *model, quorvel::ReaderPanel::toc);
    // The view's own panel model, the one behind the screen: what is called on it here shows in
    // the QML, and the other way round.
    EbookSidePanelModel &panel = *m_view->sidePanel();
    EXPECT_EQ(panel.tabs().size(), 5);
    // A copy of the rows in ascending order. It is compared with the reversed list further down,
    // so it must be taken before the toggle is clicked.
    const QVariantList rows = panel.tocRows();
    ASSERT_EQ(rows.size(), model->document()->toc.size());
    ASSERT_GE(rows.size(), 4);
    EXPECT_TRUE(rows.first().toMap().value(QStringLiteral("current")).toBool());
    EXPECT_EQ(harness.require(QStringLiteral("sidePanelTocCount"))->property("text").toString(),
              QStringLiteral("共 %1 章").arg(rows.size()));
    // Screen readers are told the tabs as page tabs and the chapters as list items.
    EXPECT_EQ(ScreenHarness::accessibleRole(harness.require(QStringLiteral("sidePanelTab-toc"))), QAccessible::PageTab);
    const QString firstTitle = rows.first().toMap().value(QStringLiteral("title")).toString();
    // The row is looked up by its type and by the name told to screen readers, which has to be the
    // chapter's title for the search to succeed.
    QQuickItem *firstRow = ScreenHarness::findItem(harness.window(), [&](QQuickItem *item) {
        return item->inherits("QQuickItemDelegate") && ScreenHarness::accessibleName(item) == firstTitle;
    });
    ASSERT_NE(firstRow, nullptr);
    EXPECT_EQ(ScreenHarness::accessibleRole(firstRow), QAccessible::ListItem);
    harness.writeVariants(QStringLiteral("reader-side-panel-toc"), {}, {QStringLiteral("zh-Hans")});
    // Every tab lies whole in the panel, left of the close button, in every language and at
    // every text size: one row in Chinese; in English at the largest size the titles need more
    // than one row and the tabs that do not fit go on in a second one.
    const auto tabsFit = [&](int rows) {
        harness.settle();
        // Layout faults elsewhere in the reader are left out; those naming a side panel tab count.
        const QStringList faults = harness.layoutFaults().filter(QStringLiteral("sidePanelTab"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        const QRectF body = harness.sceneRect(harness.require(QStringLiteral("readerSidePanelBody")));
        const QRectF close = harness.sceneRect(harness.require(QStringLiteral("sidePanelClose")));
        QSet<qreal> tops;
        for (const QString raw : {"toc", "bookmarks", "highlights", "notes", "search"}) {
            const QRectF tab = harness.sceneRect(harness.require(QStringLiteral("sidePanelTab-") + raw));
            EXPECT_TRUE(body.contains(tab)) << raw.toStdString();
            EXPECT_LE(tab.right(), close.left()) << raw.toStdString();
            tops.insert(tab.top());
        }
        // Tabs in one row share the same top edge, so the number of different tops is the number
        // of rows.
        EXPECT_EQ(tops.size(), rows);
        // The contents begin under the last row.
        EXPECT_GE(harness.sceneRect(harness.require(QStringLiteral("sidePanelTocCount"))).top(),
                  harness.sceneRect(harness.require(QStringLiteral("sidePanelTab-search"))).bottom());
    };
    harness.setFontLevel(4);
    tabsFit(1);
    harness.setLanguage(QStringLiteral("en"));
    tabsFit(2);
    // Back to the normal size and to Chinese before the clicks that follow, and settled so that
    // the click meets the toggle at its present place.
    harness.setFontLevel(1);
    harness.setLanguage(QStringLiteral("zh-Hans"));
    harness.settle();

    // The order toggle reverses the rows and leaves the panel open; a row jumps and closes it.
    harness.click(harness.require(QStringLiteral("sidePanelOrder")));
    EXPECT_FALSE(panel.tocAscending());
    EXPECT_EQ(panel.tocRows().first().toMap().value(QStringLiteral("title")), rows.last().toMap().value(QStringLiteral("title")));
    EXPECT_TRUE(model->activePanel().has_value());
    panel.openRow(0);
    // Row numbers follow the order on show: row 0 is now the last chapter, so the jump goes to
    // rows.size() - 1 and not to chapter 0.
    EXPECT_EQ(model->currentChapterIndex(), rows.size() - 1);
    EXPECT_FALSE(model->activePanel().has_value());
}

TEST_F(EbookSidePanelTest, EntriesThatNameAnAnchorLandOnItsPageWithTheirOwnPercentage)
{
    auto model = makeModel(serveBook(QStringLiteral("epub"), readertest::bookWithAnchoredParts()));
    ScreenHarness harness;
    show(harness, *model);
    ASSERT_TRUE(model->document());
    open(harness, *model, quorvel::ReaderPanel::toc);
    EbookSidePanelModel &panel = *m_view->sidePanel();
    const QVariantList rows = panel.tocRows();
    // The first and the last entry both open the start of the file; entries 1 to 3 stand for its
    // three parts.
    ASSERT_EQ(rows.size(), 5);
    QList<int> percents;
    // The text ends in a percent sign, which is cut off because toInt would fail on it and give 0.
    for (const QVariant &row : rows)
        percents.append(row.toMap().value(QStringLiteral("percent")).toString().chopped(1).toInt());
    // Each part about a third of the file further on; an anchor the file lacks counts as its start.
    EXPECT_LT(percents[1], 5);
    // A third of the file is 33 points; the margin of 2 takes up rounding and parts that aren't
    // exactly equal.
    EXPECT_NEAR(percents[2], percents[1] + 33, 2);
    EXPECT_NEAR(percents[3], percents[2] + 33, 2);
    EXPECT_EQ(percents[4], percents[0]);

    // Opens the contents anew each time, since a jump closes the panel, and settles before the
    // page is read. Gives the chapter and the page within it.
    const auto landing = [&](int row) {
        open(harness, *model, quorvel::ReaderPanel::toc);
        panel.openRow(row);
        harness.settle();
        EXPECT_FALSE(model->activePanel().has_value());
        return std::pair{model->currentChapterIndex(), model->currentPageInChapter()};
    };
    const auto [chapter, two] = landing(2);
    EXPECT_EQ(chapter, 0);
    // Part one is visited after part two, so this also shows that an entry jumps backwards within
    // a chapter.
    EXPECT_GT(two, landing(1).second);
    const qint64 three = landing(3).second;
    EXPECT_GT(three, two);
    EXPECT_EQ(landing(4).second, 0) << "an anchor the file lacks opens the file's start";
    // The page landed on shows the part's heading, and its entry is the current one.
    landing(3);
    // Fetched after the jump, because the rows are a copy and their "current" marks belong to the
    // moment they were asked for.
    const QVariantList now = panel.tocRows();
    EXPECT_TRUE(now[3].toMap().value(QStringLiteral("current")).toBool());
    // All the entries lie in one chapter, so marking by chapter would light up several. Exactly
    // one may be current, which takes the page into account.
    for (int other : {0, 1, 2, 4})
        EXPECT_FALSE(now[other].toMap().value(QStringLiteral("current")).toBool()) << other;
    const quorvel::EbookChapterLayout *layout = model->layout(model->currentChapterIndex());
    ASSERT_TRUE(layout);
    const std::optional<quorvel::EbookTextRange> page = layout->characterRange(model->currentPageInChapter());
    ASSERT_TRUE(page);
    // The page's range is given in characters of the chapter's text, so its slice is what the
    // reader sees after the jump.
    EXPECT_TRUE(layout->text().mid(page->location, page->length).contains(QStringLiteral("Part three")));
}

TEST_F(EbookSidePanelTest, AnEpubsContentsWaitForTheBackgroundReadingOfItsChapters)
{
    // The contents' percentages need every chapter read: the panel lists them once the
    // background count has read the book, never by reading it on the main thread as it opens.
    auto model = makeModel(serveBook(QStringLiteral("epub"), readertest::bookWithAnchoredParts()));
    // Stands alone, with no screen loaded, so no QML asks for the rows and sets off the reading
    // that this test rules out.
    EbookSidePanelModel panel(model.get());
    std::optional<qsizetype> rowsOnOpening;
    // Starts as a word that the panel doesn't give, so a handler that did not run can't be taken
    // for an empty count.
    QString countOnOpening = QStringLiteral("unread");
    // Catches the first moment at which the document is there but the chapters are not yet
    // counted. A failed ASSERT in here leaves just the lambda, which is why the test asserts below
    // that the rows were in fact recorded.
    QObject::connect(model.get(), &quorvel::EbookReaderModel::bookChanged, model.get(), [&] {
        if (model->document() && !rowsOnOpening && model->chapterCharCounts().empty()) {
            ASSERT_TRUE(model->document()->toc.isPending());
            rowsOnOpening = panel.tocRows().size();
            countOnOpening = panel.tocCountText();
        }
    });
    QSignalSpy changes(&panel, &EbookSidePanelModel::changed);
    // There is no view to report its size, so the page size is given by hand before the book
    // opens.
    model->updatePageSize(388, 600);
    model->openBook();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->chapterCharCounts().empty(); }));
    ASSERT_TRUE(rowsOnOpening.has_value());
    EXPECT_EQ(*rowsOnOpening, 0);
    EXPECT_EQ(countOnOpening, QString());
    // Has to come before the next tocRows call: by then the counts are in, and asking for the rows
    // gives the five entries.
    EXPECT_TRUE(model->document()->toc.isPending()) << "nothing read the contents meanwhile";
    // The panel must announce the change by itself, or a list that was empty on opening would stay
    // so on screen.
    EXPECT_GT(changes.count(), 0);
    const QVariantList rows = panel.tocRows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(panel.tocCountText(), QStringLiteral("共 5 章"));
    EXPECT_FALSE(rows[2].toMap().value(QStringLiteral("percent")).toString().isEmpty());
}

TEST_F(EbookSidePanelTest, TheSearchTabShowsHitsAndOtherwiseTheHistoryChips)
{
    // Two chapters with no keyword in common, twenty lines each, so the number of hits tells which
    // chapter was found.
    QList<QStringList> chapters{readertest::shortLines(20, QStringLiteral("江南的雨，细细地下。")),
                                readertest::shortLines(20, QStringLiteral("塞北的雪，大大地落。"))};
    auto model = makeModel(serveBook(QStringLiteral("txt"), readertest::txtBook(chapters)));
    ScreenHarness harness;
    show(harness, *model);
    // The search and its history wait for the book's assets, which may arrive after the text is
    // already on show.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->assetsAvailable(); }));
    open(harness, *model, quorvel::ReaderPanel::search);
    EbookSidePanelModel &panel = *m_view->sidePanel();

    // A search records its keyword; with the field emptied the history shows as chips.
    panel.setSearchText(QStringLiteral("塞北"));
    panel.search();
    // One hit for each line of the second chapter and none from the first.
    ASSERT_EQ(model->searchResults().size(), 20);
    harness.settle();
    EXPECT_EQ(harness.require(QStringLiteral("sidePanelResultCount"))->property("text").toString(), QStringLiteral("找到 20 个结果"));
    EXPECT_FALSE(panel.showsHistory());
    // The panel's snippet carries the keyword marks as markup, while the model's own snippet, used
    // below, is plain text.
    EXPECT_TRUE(panel.hits().first().toMap().value(QStringLiteral("snippet")).toString().contains(QStringLiteral("<b>")));
    // Screen readers are told each hit by its found text with its chapter, as the row shows
    // them, not by the chapter alone that all these hits share.
    {
        const quorvel::EbookSearchHit &first = model->searchResults().first();
        const QString told = first.snippet + QStringLiteral(" — 第2章");
        QQuickItem *row = ScreenHarness::findItem(harness.window(), [&](QQuickItem *item) {
            return item->inherits("QQuickItemDelegate") && ScreenHarness::accessibleName(item) == told;
        });
        ASSERT_NE(row, nullptr) << told.toStdString();
        EXPECT_EQ(ScreenHarness::accessibleRole(row), QAccessible::ListItem);
        EXPECT_TRUE(first.snippet.contains(QStringLiteral("塞北的雪")));
        // Hits of the same chapter must differ in name, or they would all sound alike when read
        // aloud.
        EXPECT_NE(panel.hits().at(0).toMap().value(QStringLiteral("name")), panel.hits().at(5).toMap().value(QStringLiteral("name")));
    }
    harness.writeVariants(QStringLiteral("reader-side-panel-search"), {}, {QStringLiteral("zh-Hans")});
    // The keyword reaches the history some time after the search returns; without the wait the
    // chips below could still be missing.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->searchHistory().empty(); }));

    panel.clearSearch();
    harness.settle();
    EXPECT_TRUE(panel.showsHistory());
    EXPECT_TRUE(harness.require(QStringLiteral("sidePanelHistory"))->isVisible());
    harness.writeVariants(QStringLiteral("reader-side-panel-history"), {}, {QStringLiteral("zh-Hans")});
    // A single blank is enough: the field is judged as typed, without trimming.
    panel.setSearchText(QStringLiteral(" "));
    EXPECT_FALSE(panel.showsHistory()) << "text in the field hides the history";
    panel.setSearchText(QString());

    // A chip fills the field and searches; the panel stays open.
    panel.tapChip(0);
    // The history holds the one search made above, so the first chip is its keyword, and the same
    // twenty hits come back.
    EXPECT_EQ(model->searchQuery(), QStringLiteral("塞北"));
    EXPECT_EQ(model->searchResults().size(), 20);
    EXPECT_TRUE(model->activePanel().has_value());
    // A hit jumps to its chapter and closes the panel.
    panel.openHit(0);
    // Counted from 0 here, while the title in the row's name, 第2章, counts from 1.
    EXPECT_EQ(model->currentChapterIndex(), 1);
    EXPECT_FALSE(model->activePanel().has_value());
}

TEST_F(EbookSidePanelTest, APdfsOutlineIsItsContentsAndJumpsToItsPages)
{
    // Read from the source tree, whose root comes from the environment. Where that is not set the
    // file isn't found, and the ASSERT below ends the test.
    QFile file(qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/fixtures/ebooks/outline.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto model = opened(serveBook(QStringLiteral("pdf"), file.readAll()));
    ASSERT_TRUE(model->pdfDoc());
    EbookSidePanelModel panel(model.get());
    ASSERT_TRUE(model->availablePanels().contains(quorvel::ReaderPanel::toc));
    EXPECT_EQ(panel.tabs().first().toMap().value(QStringLiteral("raw")).toString(), QStringLiteral("toc"));
    const QVariantList rows = panel.tocRows();
    ASSERT_EQ(rows.size(), 3);
    // Asks the panel for its rows on each call, so the checks after the jump see the new "current"
    // marks and not an old copy.
    const auto row = [&](int i, const char *key) { return panel.tocRows().at(i).toMap().value(QLatin1String(key)); };
    EXPECT_EQ(row(1, "title").toString(), QStringLiteral("One, part two"));
    EXPECT_EQ(row(1, "level").toInt(), 1);
    // Two thirds, rounded up from 66.7; the entry leads to page index 2, as the jump below
    // confirms.
    EXPECT_EQ(row(2, "percent").toString(), QStringLiteral("67%"));
    EXPECT_TRUE(row(0, "current").toBool());

    // Made active first, so that its closing by openRow can be seen; no screen is needed for that.
    model->setActivePanel(quorvel::ReaderPanel::toc);
    panel.openRow(2);
    EXPECT_EQ(model->currentPageInChapter(), 2);
    EXPECT_FALSE(model->activePanel().has_value());
    EXPECT_TRUE(row(2, "current").toBool());
    EXPECT_FALSE(row(0, "current").toBool());
}

TEST_F(EbookSidePanelTest, AComicOffersOneTabAndAPdfThree)
{
    struct Case {
        QString ext;
        QByteArray bytes;
        QStringList tabs;
    };
    // The generated PDF gets no contents tab, unlike the one with an outline in the test above. A
    // comic's pages are pictures with no text to mark, which leaves bookmarks.
    const Case cases[] = {{QStringLiteral("cbz"), readertest::cbzOfPages(3), {QStringLiteral("bookmarks")}},
                          {QStringLiteral("pdf"), readertest::pdfOfPages(2),
                           {QStringLiteral("bookmarks"), QStringLiteral("highlights"), QStringLiteral("notes")}}};
    for (const Case &c : cases) {
        auto model = opened(serveBook(c.ext, c.bytes));
        ASSERT_TRUE(model->isFixedLayout()) << c.ext.toStdString();
        EbookSidePanelModel panel(model.get());
        QStringList tabs;
        for (const QVariant &tab : panel.tabs())
            tabs.append(tab.toMap().value(QStringLiteral("raw")).toString());
        // Whole lists are compared, so an extra tab or another order fails as well as a missing
        // one.
        EXPECT_EQ(tabs, c.tabs) << c.ext.toStdString();
    }
}

} // namespace
