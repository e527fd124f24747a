// In-book search of the reader model: hits in text order up to the cap, without overlap and
// with case but not accents folded, across scripts; their snippets and marks; jumping to a
// hit; and the search history kept by the stand-in, put back when a change fails.
#include "EbookReaderFixture.h"

#include "platform/log/Logger.h"

using namespace quorvel;
using namespace readertest;

namespace {

class EbookReaderSearchTest : public EbookReaderTest {
protected:
    // Results are read as soon as performSearch returns, with no event loop run in between, so the
    // tests rely on the search being synchronous. The query stays set afterwards, which is why
    // callers can go on to look at snippets and marks.
    QList<qint64> offsetsOf(EbookReaderModel &model, const QString &query)
    {
        model.setSearchQuery(query);
        model.performSearch();
        QList<qint64> offsets;
        for (const EbookSearchHit &hit : model.searchResults())
            offsets.append(hit.charOffset);
        return offsets;
    }
    // The fail list in the JSON is used up one entry per request to the book named by pick_code:
    // two entries fail the next two requests and the third succeeds.
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/book_reader/describe"), json);
    }
    QStringList historyKeywords(const EbookReaderModel &model)
    {
        QStringList keywords;
        for (const auto &entry : model.searchHistory())
            keywords.append(entry.keyword);
        return keywords;
    }
    // Matches any POST to the reader path whose op field contains search_history, so different
    // kinds of history change count alike. The condition adds 1 or 0 per request.
    qsizetype historyCalls()
    {
        qsizetype count = 0;
        for (const auto &request : requests(kReaderPath))
            count += request.method == "POST" && request.formItems().value(QStringLiteral("op")).contains(QStringLiteral("search_history"));
        return count;
    }
};

} // namespace

TEST_F(EbookReaderSearchTest, HitsComeInTextOrderWithoutOverlapUpToTwoHundred)
{
    const QString body = QStringLiteral("abab aaa ABAB café cafe");
    auto model = opened(serveBook(QStringLiteral("txt"), txtBook({{body}})), {300, 300});
    // Offsets count from the chapter's title line, not from the body. The title and its line break
    // take 4 units, so the é at body index 17 is expected at 21.
    const qint64 start = QStringLiteral("第1章\n").size();
    // Each row pins one rule. In "aaa" at 5 the query "aa" hits once, because the search resumes
    // at 7 where a single a is left. The padded "  AbAb" is trimmed and matches both cases, while
    // é and e find only their own word, since accents are not folded.
    const struct {
        const char16_t *query;
        QList<qint64> offsets;
    } rows[] = {
        {u"ab", {start + 0, start + 2, start + 9, start + 11}},
        {u"aa", {start + 5}},
        {u"  AbAb\t", {start + 0, start + 9}},
        {u"é", {start + 17}},
        {u"e", {start + 22}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(offsetsOf(*model, QString::fromUtf16(row.query)), row.offsets) << QString::fromUtf16(row.query).toStdString();

    // Each line holds 的 twice, so a chapter has 120 hits and the book 600. The cap of 200 is
    // reached 80 hits into the second chapter, hence the last hit's chapterIndex of 1.
    QList<QStringList> chapters;
    for (int chapter = 0; chapter < 5; ++chapter)
        chapters.append(QStringList(60, QStringLiteral("我的书的字")));
    auto many = opened(serveBook(QStringLiteral("txt"), txtBook(chapters)), {300, 300});
    const QList<qint64> offsets = offsetsOf(*many, QStringLiteral("的"));
    ASSERT_EQ(offsets.size(), 200);
    const QList<EbookSearchHit> &hits = many->searchResults();
    EXPECT_EQ(hits.first().chapterIndex, 0);
    EXPECT_EQ(hits.last().chapterIndex, 1);
    // Offsets start afresh in each chapter, so they are compared only between hits of the same
    // chapter; across chapters the index decides.
    for (qsizetype i = 1; i < hits.size(); ++i) {
        const bool ordered = hits[i - 1].chapterIndex < hits[i].chapterIndex ||
                             (hits[i - 1].chapterIndex == hits[i].chapterIndex && hits[i - 1].charOffset < hits[i].charOffset);
        EXPECT_TRUE(ordered) << i;
    }
    EXPECT_NE(hits[0].id, hits[1].id);
    EXPECT_EQ(hits[0].chapterTitle, QStringLiteral("第1章"));
    EXPECT_TRUE(many->searchHasMore()) << "the book holds more than the 200 listed";
    // Exactly 200 in the book: nothing more to tell.
    auto exact = opened(serveBook(QStringLiteral("txt"), txtBook({QStringList(60, QStringLiteral("我的书的字")),
                                                                   QStringList(40, QStringLiteral("我的书的字"))})),
                        {300, 300});
    ASSERT_EQ(offsetsOf(*exact, QStringLiteral("的")).size(), 200);
    EXPECT_FALSE(exact->searchHasMore());
}

TEST_F(EbookReaderSearchTest, BlankQueriesAndFixedLayoutsFindNothingAndSendNothing)
{
    auto model = opened(serveBook(QStringLiteral("txt"), txtBook({{QStringLiteral("正文")}})), {300, 300});
    ASSERT_FALSE(offsetsOf(*model, QStringLiteral("正文")).isEmpty());
    // The first query's history request must have arrived before the blank one runs. The final
    // count of 1 then shows that neither the blank query nor the PDF added a request.
    quorvel::test::waitUntil([&] { return historyCalls() == 1; });
    EXPECT_TRUE(offsetsOf(*model, QStringLiteral(" \t ")).isEmpty());
    EXPECT_TRUE(model->activeSearchQuery().isEmpty());
    // The typed text is kept as it is, blanks included, while the active query becomes empty and
    // the marks of the earlier search go.
    EXPECT_EQ(model->searchQuery(), QStringLiteral(" \t "));
    EXPECT_TRUE(model->layout(0)->decorations().isEmpty());

    auto pdf = opened(serveBook(QStringLiteral("pdf"), pdfOfPages(2)));
    EXPECT_TRUE(offsetsOf(*pdf, QStringLiteral("1")).isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(historyCalls(), 1);
}

TEST_F(EbookReaderSearchTest, ASimplifiedQueryFindsTheTraditionalTextOnShow)
{
    // Built with makeModel rather than opened, because the traditional variant has to be set
    // before the book is laid out.
    auto model = makeModel(serveBook(QStringLiteral("txt"), txtBook({{QStringLiteral("这里说话的书")}})));
    EbookSettings settings = model->settings();
    settings.chineseVariant = czk::ChineseVariant::traditional;
    model->setSettings(settings);
    model->updatePageSize(300, 300);
    model->openBook();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading(); }));
    const qint64 start = QStringLiteral("第1章\n").size();
    // Both spellings must give the same offset, 4 for the title plus 2. The snippet is cut from
    // the converted text and shows the title's line break as a space.
    EXPECT_EQ(offsetsOf(*model, QStringLiteral("说话")), QList<qint64>{start + 2});
    EXPECT_EQ(model->searchResults().at(0).snippet, QStringLiteral("第1章 這裡說話的書"));
    EXPECT_EQ(offsetsOf(*model, QStringLiteral("說話")), QList<qint64>{start + 2});
    // The marks follow the query as typed.
    EXPECT_EQ(model->layout(0)->decorations().size(), 1);
    offsetsOf(*model, QStringLiteral("说话"));
    EXPECT_TRUE(model->layout(0)->decorations().isEmpty());
}

TEST_F(EbookReaderSearchTest, SnippetsShowEighteenCharactersAroundTheMatch)
{
    const QString text = QStringLiteral("前文") + QString(20, QChar(u'甲')) + QStringLiteral("命中\n") + QString(30, QChar(u'乙'));
    const qint64 at = text.indexOf(QStringLiteral("命中"));
    // Of the 20 characters before the match 18 remain, with an ellipsis for the rest. After it the
    // line break, shown as a space, uses one of the 18 places and leaves room for 17.
    EXPECT_EQ(searchSnippet(text, at, 2),
              QChar(0x2026) + QString(18, QChar(u'甲')) + QStringLiteral("命中 ") + QString(17, QChar(u'乙')) + QChar(0x2026));
    EXPECT_EQ(searchSnippet(QStringLiteral("命中在前"), 0, 2), QStringLiteral("命中在前"));
    // A character of two UTF-16 units counts once.
    const QString emoji = QString(17, QChar(u'丙')) + QStringLiteral("😀") + QStringLiteral("命中");
    // The match has 18 characters before it but 19 UTF-16 units. Counting units would drop the
    // first character and add an ellipsis, so the whole string coming back proves the count is by
    // character.
    EXPECT_EQ(searchSnippet(emoji, emoji.size() - 2, 2), emoji);
}

TEST_F(EbookReaderSearchTest, AHitOpensItsPageAndScrollModeAtIt)
{
    // Seven lines come before the target on pages made for one line, so a jump that only changed
    // the chapter would stop far short of it.
    QStringList lines = shortLines(7);
    lines.append(QStringLiteral("目标在此"));
    auto model = opened(serveBook(QStringLiteral("txt"), txtBook({shortLines(2), lines})), {300, pageHeightForLines(1)});
    ASSERT_TRUE(model->isTwoUp());
    ASSERT_EQ(offsetsOf(*model, QStringLiteral("目标")).size(), 1);
    const EbookSearchHit hit = model->searchResults().at(0);
    model->goToChapter(hit.chapterIndex, hit.charOffset);
    EXPECT_EQ(model->currentChapterIndex(), 1);
    EXPECT_EQ(model->currentPageInChapter(), 8);
    // Two coordinates meet here: the scroll position includes the layout's title prefix, while the
    // hit's offset and the mark's range do not.
    EXPECT_EQ(model->scrollCharIndex(), hit.charOffset + model->layout(1)->titlePrefixLength());
    // The page shows the mark of the hit.
    ASSERT_EQ(model->layout(1)->decorations().size(), 1);
    EXPECT_EQ(model->layout(1)->decorations().at(0).range.location, hit.charOffset);
}

TEST_F(EbookReaderSearchTest, HistoryFollowsTheServiceAndFailedChangesArePutBack)
{
    const czk::FileItem item = serveBook(QStringLiteral("txt"), txtBook({{QStringLiteral("第一 第二")}}));
    auto model = opened(item, {300, 300});
    ASSERT_TRUE(model->assetsAvailable());
    offsetsOf(*model, QStringLiteral("第一"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->searchHistory().size() == 1; }));
    offsetsOf(*model, QStringLiteral("第二"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->searchHistory().size() == 2; }));
    const QStringList both = historyKeywords(*model);

    // One code for the deletion and one for the clearing that follow; the second clearing finds
    // the list used up and succeeds.
    describe(QStringLiteral(R"({"pick_code":"%1","fail":[990002, 990002]})").arg(*item.pickCode).toUtf8());
    platform::LogCapture log;
    model->deleteSearchHistory(model->searchHistory().front());
    // The entry goes at once, before the service has answered. The failed answer then brings it
    // back, and comparing with both checks that it returns to its old place.
    EXPECT_EQ(model->searchHistory().size(), 1);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->searchHistory().size() == 2; }));
    EXPECT_EQ(historyKeywords(*model), both);
    model->clearSearchHistory();
    EXPECT_TRUE(model->searchHistory().empty());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->searchHistory().size() == 2; }));
    EXPECT_TRUE(log.contains(QStringLiteral("删除搜索历史失败：")));
    EXPECT_TRUE(log.contains(QStringLiteral("清空搜索历史失败：")));

    model->clearSearchHistory();
    // The predicate never holds, so this simply runs the event loop for 200 ms, time in which a
    // wrongly restored history would show up.
    quorvel::test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(model->searchHistory().empty());
}

TEST_F(EbookReaderSearchTest, WithoutReadingAssetsTheHistoryIsLeftAlone)
{
    const czk::FileItem item = serveBook(QStringLiteral("txt"), txtBook({{QStringLiteral("正文")}}));
    // Described before the book is opened, so the single failure falls on the loading of the
    // reading assets; the document itself still opens and can be searched.
    describe(QStringLiteral(R"({"pick_code":"%1","fail":[990002]})").arg(*item.pickCode).toUtf8());
    auto model = opened(item, {300, 300});
    ASSERT_FALSE(model->assetsAvailable());
    ASSERT_TRUE(model->document());
    EXPECT_EQ(offsetsOf(*model, QStringLiteral("正文")).size(), 1);
    model->clearSearchHistory();
    // Gives any queued request the chance to leave before the count is taken, as a count of 0
    // would otherwise prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(historyCalls(), 0);
}
