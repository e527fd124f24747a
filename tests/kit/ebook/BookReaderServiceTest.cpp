// The reading-assets service against the stand-in's multimedia/book_reader, and the reading
// of its records and errors.
#include "tests/kit/files/FileServiceFixture.h"

#include "CoreZarnKit/ebook/BookReaderService.h"

#include <cmath>
#include <limits>

using czk::AnnotationType;
using czk::BookLocator;
using czk::BookReaderError;
using czk::BookReaderService;
using czk::LocatorError;
using czk::LocatorFormat;
using czk::LocatorScope;

namespace {

// The describe bodies spell this code out again inside their JSON, so both must be changed
// together.
const QString kPick = QStringLiteral("pcbook1");
// Used to pick this service's requests out of the log and to name the path that a scripted answer
// is for.
const QString kPath = QStringLiteral("/multimedia/book_reader");

// Shares the format and chapter of progressAt, so tests vary offsets only.
BookLocator rangeAt(qint64 start, qint64 end) { return BookLocator::range(LocatorFormat::epub, LocatorScope::spine("c1"), start, end); }

// Drives the real service over the fixture's client and then looks at both ends: the value
// returned and the request logged. In the tests, run gives a call's result and failure gives the
// error it ended with.
class BookReaderServiceTest : public filetest::FileServiceTest {
protected:
    // The base goes first because the reader is built on m_client, which the base class supplies.
    void SetUp() override
    {
        FileServiceTest::SetUp();
        m_reader = std::make_unique<BookReaderService>(*m_client);
    }
    // Sets up the test service through its control address. The JSON names a pick code and either
    // the file's fields or a list of failures to answer with.
    void describe(const QByteArray &json)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/book_reader/describe"), json);
    }
    // Reads and writes share one path, so the list holds both GET and POST requests, and its last
    // entry is the latest call.
    std::vector<quorvel::test::LoggedRequest> sent() const { return requests(kPath); }
    // Needs at least one logged request, since back() on an empty list is undefined.
    QUrlQuery lastForm() const { return formOf(sent().back()); }
    // A complete save in which only the offset varies. The reading mode is left unset, so a test
    // that wants it sent sets it itself.
    BookReaderService::ProgressSave progressAt(qint64 offset) const
    {
        BookReaderService::ProgressSave save;
        save.locator = BookLocator::point(LocatorFormat::epub, LocatorScope::spine("c1"), offset);
        save.chapterIndex = 2;
        save.chapterTitle = QStringLiteral("第三章");
        save.pageNo = 4;
        save.progress = 30;
        save.chapterProgress = 50;
        return save;
    }
    // Saves without an annotation id, which makes a new record, and returns the record as the
    // service answered it. The content has two empty forms that differ on the wire: nullopt leaves
    // the field out, and an empty string sends it empty.
    czk::BookAnnotation annotate(AnnotationType type, qint64 start, qint64 end, std::optional<QString> content = std::nullopt)
    {
        BookReaderService::AnnotationSave save;
        save.type = type;
        save.locator = rangeAt(start, end);
        save.excerpt = QStringLiteral("摘录 %1").arg(start);
        save.content = std::move(content);
        return run(m_reader->saveAnnotation(kPick, std::nullopt, save));
    }

    // Works on the base's client, and as a member of the derived class it is destroyed before the
    // base's members.
    std::unique_ptr<BookReaderService> m_reader;
};

} // namespace

// Follows one position through its life: none at first, then saved, then read back by a new fetch.
// Each fetch is a separate request, so the value read back comes from the service and not from the
// reader.
TEST_F(BookReaderServiceTest, ASavedPositionComesBackWithTheInitData)
{
    // Both numbers are given as strings, and the id has leading zeros: "00123" must come out as
    // "123" and "2048" as the number 2048.
    describe(R"({"pick_code":"pcbook1","file":{"file_id":"00123","file_size":"2048"}})");
    const auto fresh = run(m_reader->fetchInitData(kPick, std::nullopt));
    EXPECT_EQ(fresh.file.fileId, QStringLiteral("123"));
    EXPECT_EQ(fresh.file.fileSize, 2048);
    // No path was described, and the result is still a list with the root folder's name.
    EXPECT_EQ(fresh.file.path, QStringList{QStringLiteral("根目录")});
    EXPECT_FALSE(fresh.progress.has_value());
    EXPECT_EQ(sent().back().method, "GET");
    // The maps are compared whole, so this also proves that no share_id is sent when there is no
    // share.
    EXPECT_EQ(sent().back().queryItems(), (QMap<QString, QString>{{"pick_code", kPick}, {"section", "all"}}));

    auto save = progressAt(120);
    save.readingMode = czk::ReadingMode::scroll;
    // The share id "0" means no share: the form checked below has no share_id, and the position is
    // found again without one.
    const auto saved = run(m_reader->saveProgress(kPick, QStringLiteral("0"), save));
    EXPECT_EQ(saved.locator, save.locator);
    EXPECT_EQ(saved.readingMode, czk::ReadingMode::scroll);
    EXPECT_DOUBLE_EQ(saved.progress, 30);
    // The numeric file id of other records is read as text, unchanged.
    EXPECT_EQ(saved.fileId, QStringLiteral("9007199254749001"));
    // Percentages go out with exactly three decimals, so 30 becomes "30.000". An added or lost
    // field fails here as well.
    EXPECT_EQ(sent().back().formItems(),
              (QMap<QString, QString>{{"pick_code", kPick}, {"op", "save_progress"}, {"locator", save.locator.jsonString()},
                                      {"chapter_index", "2"}, {"chapter_title", QStringLiteral("第三章")}, {"page_no", "4"},
                                      {"progress", "30.000"}, {"chapter_progress", "50.000"}, {"reading_mode", "scroll"}}));
    // An empty share id addresses the same record as "0" and nullopt do.
    const auto reopened = run(m_reader->fetchInitData(kPick, QString()));
    ASSERT_TRUE(reopened.progress.has_value());
    EXPECT_EQ(reopened.progress->locator, save.locator);
    EXPECT_EQ(reopened.progress->chapterTitle, QStringLiteral("第三章"));

    // Another share keeps its own position.
    EXPECT_FALSE(run(m_reader->fetchInitData(kPick, QStringLiteral("sh9"))).progress.has_value());
    // Only a real share id reaches the query.
    EXPECT_EQ(sent().back().queryItems().value("share_id"), QStringLiteral("sh9"));
}

// Out-of-range values are corrected and sent, not refused, so an odd reader state still saves a
// position.
TEST_F(BookReaderServiceTest, ProgressValuesAreClampedAndFormatted)
{
    // The expected values are texts because the form carries texts. For the page number, nullopt
    // means that the field must be absent.
    struct Case {
        qint64 chapterIndex;
        std::optional<qint64> pageNo;
        double progress;
        QString chapterIndexSent;
        std::optional<QString> pageNoSent;
        QString progressSent;
    };
    // Indexes are held between 0 and 4294967295, the largest unsigned 32-bit value, so -3 becomes
    // 0 and 5,000,000,000 becomes that maximum. Progress is held between 0 and 100 and rounded:
    // 12.34567 gives "12.346" and 250 gives "100.000". NaN passes through ordinary comparisons
    // unclamped, so it needs its own handling to become "0.000".
    const Case cases[] = {
        {-3, -1, 12.34567, "0", "0", "12.346"},
        {5'000'000'000LL, std::nullopt, 250, "4294967295", std::nullopt, "100.000"},
        {7, 3, std::numeric_limits<double>::quiet_NaN(), "7", "3", "0.000"},
        {7, 3, -5, "7", "3", "0.000"},
    };
    for (const auto &c : cases) {
        auto save = progressAt(1);
        save.chapterIndex = c.chapterIndex;
        save.pageNo = c.pageNo;
        save.progress = c.progress;
        run(m_reader->saveProgress(kPick, std::nullopt, save));
        const auto form = lastForm();
        EXPECT_EQ(item(form, "chapter_index"), c.chapterIndexSent);
        EXPECT_EQ(item(form, "page_no"), c.pageNoSent);
        EXPECT_EQ(item(form, "progress"), c.progressSent);
    }
}

TEST_F(BookReaderServiceTest, TextsAreCutToWholeCharactersWithinTheirByteLimits)
{
    // This character takes 3 bytes in UTF-8, so 255 bytes hold exactly 85 of them. A hundred are
    // cut to 85, 86 lose one, and 85 come back unchanged.
    const QString hundred(100, QChar(0x4E2D));
    EXPECT_EQ(BookReaderService::truncatedUTF8(hundred, 255), hundred.left(85));
    EXPECT_EQ(BookReaderService::truncatedUTF8(hundred.left(86), 255), hundred.left(85));
    EXPECT_EQ(BookReaderService::truncatedUTF8(hundred.left(85), 255), hundred.left(85));
    // A family emoji is one character of 25 bytes: it goes whole or not at all.
    const QString family = QStringLiteral("a👨‍👩‍👧‍👦");
    // The letter and the emoji need 26 bytes together. Cutting at a code point would leave part of
    // the family behind, so the whole emoji goes and only the letter stays.
    EXPECT_EQ(BookReaderService::truncatedUTF8(family, 25), QStringLiteral("a"));

    auto save = progressAt(1);
    save.chapterTitle = hundred;
    run(m_reader->saveProgress(kPick, std::nullopt, save));
    // The 255-byte limit is applied to the chapter title by saveProgress itself, so callers may
    // pass a title of any length.
    EXPECT_EQ(item(lastForm(), "chapter_title"), hundred.left(85));
}

// The three annotations saved first are the data for everything after them: the paging, the
// filter, the position queries and the deletion. Their number and offsets are relied on down to
// the end.
TEST_F(BookReaderServiceTest, AnnotationsAreSavedListedFoundAndDeleted)
{
    const auto note = annotate(AnnotationType::note, 10, 20, QStringLiteral("整段的记事"));
    EXPECT_EQ(note.type, AnnotationType::note);
    EXPECT_EQ(note.locator, rangeAt(10, 20));
    EXPECT_EQ(item(lastForm(), "content"), QStringLiteral("整段的记事"));
    // No annotation_id field is sent for a new record.
    EXPECT_FALSE(item(lastForm(), "annotation_id").has_value());
    // An empty content is still a given content, so the field is sent with no text, unlike for the
    // bookmark below.
    annotate(AnnotationType::highlight, 100, 110, QString());
    EXPECT_EQ(item(lastForm(), "content"), QString());
    annotate(AnnotationType::bookmark, 15, 16);
    EXPECT_FALSE(item(lastForm(), "content").has_value());

    // A limit of 0 is raised to 1, the smallest page, which leaves two of the three annotations
    // for the next call.
    const auto first = run(m_reader->listAnnotations(kPick, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0));
    EXPECT_EQ(first.count, 3) << "the total, not the page's length";
    EXPECT_EQ(first.list.size(), 1u);
    EXPECT_TRUE(first.hasMore);
    EXPECT_EQ(sent().back().queryItems().value("limit"), QStringLiteral("1"));
    // Carries on from the first page's cursor. The limit of 500 is lowered to 100, and the empty
    // fourth argument adds no field to the query.
    const auto rest = run(m_reader->listAnnotations(kPick, std::nullopt, std::nullopt, QString(), first.nextCursor, 500));
    EXPECT_EQ(rest.count, 3);
    EXPECT_EQ(rest.list.size(), 2u);
    EXPECT_FALSE(rest.hasMore);
    // The last page has an empty cursor, not an absent one, so hasMore is the value to test for
    // the end.
    EXPECT_EQ(rest.nextCursor, QString());
    EXPECT_EQ(sent().back().queryItems(), (QMap<QString, QString>{{"pick_code", kPick}, {"section", "annotation"},
                                                                   {"cursor", *first.nextCursor}, {"limit", "100"}}));
    // The type filter leaves the highlight alone out of the three.
    const auto highlights = run(m_reader->listAnnotations(kPick, std::nullopt, AnnotationType::highlight, std::nullopt, std::nullopt, 20));
    ASSERT_EQ(highlights.list.size(), 1u);
    EXPECT_EQ(highlights.list[0].locator, rangeAt(100, 110));

    // Three queries ask only the first two; the bookmark and the note meet the first.
    const std::vector<BookReaderService::PositionQuery> queries{
        {std::nullopt, rangeAt(12, 18), std::nullopt}, {std::nullopt, rangeAt(500, 600), QStringLiteral("x")},
        {std::nullopt, rangeAt(100, 101), std::nullopt}};
    // Answers come back in the order of the queries. The first range, 12 to 18, meets the note at
    // 10 to 20 and the bookmark at 15 to 16. The third would meet the highlight, but it is not
    // asked.
    const auto found = run(m_reader->queryPositions(kPick, std::nullopt, queries, 10));
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(found[0].bookmark.has_value());
    // The bookmark has a field of its own and is not repeated in the list, which holds just the
    // note.
    EXPECT_EQ(found[0].annotations.list.size(), 1u);
    EXPECT_FALSE(found[1].bookmark.has_value());
    EXPECT_TRUE(found[1].annotations.list.empty());
    // The expected payload is built from the first two queries by the same encoder, so this checks
    // which queries are sent and not how they are written.
    EXPECT_EQ(sent().back().queryItems().value("positions"),
              BookReaderService::positionsPayload({queries[0], queries[1]}));
    // With nothing to ask, the result is empty and no request is made, so the count must stay the
    // same.
    const auto before = sent().size();
    EXPECT_TRUE(run(m_reader->queryPositions(kPick, std::nullopt, {}, 10)).empty());
    EXPECT_EQ(sent().size(), before);

    const auto detail = run(m_reader->fetchNoteDetail(kPick, std::nullopt, note.id));
    EXPECT_EQ(detail.content, QStringLiteral("整段的记事"));
    EXPECT_EQ(detail.annotation.id, note.id);

    run(m_reader->deleteAnnotation(kPick, std::nullopt, note.id));
    // Deleting the same id twice is an error and not a silent success, so a caller that repeats a
    // delete has to expect 710108.
    const auto gone = failure<BookReaderError>(m_reader->deleteAnnotation(kPick, std::nullopt, note.id));
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(*gone, BookReaderError::api(710108, QStringLiteral("标注不存在或已被删除")));
    // Refusals with an api code count as failures of the reader service, while the appealable one
    // further down does not.
    EXPECT_TRUE(gone->isReaderServiceFailure());
}

TEST_F(BookReaderServiceTest, TheSearchHistoryKeepsTrimmedKeywords)
{
    // Spaces, tabs and line breaks are trimmed before anything is sent. A keyword with nothing
    // left gives an empty history and no request.
    EXPECT_TRUE(run(m_reader->saveSearchHistory(kPick, std::nullopt, QStringLiteral(" \n\t "))).empty());
    EXPECT_TRUE(sent().empty());
    run(m_reader->saveSearchHistory(kPick, std::nullopt, QStringLiteral("  长安  ")));
    // Each save answers with the whole history, the newest keyword first.
    const auto history = run(m_reader->saveSearchHistory(kPick, std::nullopt, QStringLiteral("洛阳")));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].keyword, QStringLiteral("洛阳"));
    EXPECT_EQ(history[1].keyword, QStringLiteral("长安"));
    // Entries are deleted by id, not by keyword. The effect is read back through the init data, so
    // it is the service's own list that is checked.
    run(m_reader->deleteSearchHistory(kPick, std::nullopt, history[0].id));
    EXPECT_EQ(run(m_reader->fetchInitData(kPick, std::nullopt)).searchHistory.size(), 1u);
    run(m_reader->clearSearchHistory(kPick, std::nullopt));
    EXPECT_TRUE(run(m_reader->fetchInitData(kPick, std::nullopt)).searchHistory.empty());
}

TEST_F(BookReaderServiceTest, RefusalsAndUnreadableAnswersBecomeReaderErrors)
{
    // The failures are used up in order, one for each request: 911, then 2003, then a page that is
    // not JSON, then 710106. The four calls below depend on that order, so a request added between
    // them would shift every expected error.
    describe(R"({"pick_code":"pcbook1","fail":[911,2003,"html",710106]})");
    EXPECT_EQ(failure<BookReaderError>(m_reader->fetchInitData(kPick, std::nullopt)),
              BookReaderError::verifyRequired(QStringLiteral("https://captcha.zarn.example/verify")));
    const auto appeal = failure<BookReaderError>(m_reader->fetchInitData(kPick, std::nullopt));
    ASSERT_TRUE(appeal.has_value());
    EXPECT_EQ(*appeal, BookReaderError::appealable(QStringLiteral("文件含违规内容，可提交申诉"), {"ap1"}, QStringLiteral("违规")));
    EXPECT_FALSE(appeal->isReaderServiceFailure());
    // Writes go through the same reading of answers, so a page of HTML becomes a decode error here
    // too.
    EXPECT_EQ(failure<BookReaderError>(m_reader->clearSearchHistory(kPick, std::nullopt)),
              BookReaderError::decode(QStringLiteral("响应不是 JSON 对象")));
    EXPECT_EQ(failure<BookReaderError>(m_reader->saveSearchHistory(kPick, std::nullopt, QStringLiteral("x"))),
              BookReaderError::api(710106, QStringLiteral("操作繁忙，请稍后重试")));

    // A success with null data is judged by each call: the init data cannot do without its file
    // and fails, while a list reads it as an empty page.
    script(kPath, R"({"state":true,"data":null})");
    const auto noFile = failure<BookReaderError>(m_reader->fetchInitData(kPick, std::nullopt));
    ASSERT_TRUE(noFile.has_value());
    EXPECT_EQ(*noFile, BookReaderError::decode(QStringLiteral("初始化数据缺少 file")));
    // The user sees one general sentence, and the detail about the absent file stays in the error.
    EXPECT_EQ(noFile->errorDescription(), QStringLiteral("阅读器数据解析失败"));
    script(kPath, R"({"state":true,"data":null})");
    EXPECT_EQ(run(m_reader->listAnnotations(kPick, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 20)), czk::AnnotationPage::empty());
    // The element inside would pass as a success, but the answer itself has to be an object.
    script(kPath, R"([{"state":true}])");
    EXPECT_EQ(failure<BookReaderError>(m_reader->fetchInitData(kPick, std::nullopt)),
              BookReaderError::decode(QStringLiteral("响应不是 JSON 对象")));
}

TEST_F(BookReaderServiceTest, AnswersReadAsTheirErrors)
{
    using Case = BookReaderError::Case;
    // The nullopt error stands for an answer that counts as a success.
    struct Row {
        const char *answer;
        std::optional<BookReaderError> error;
    };
    // Code 911 wins over a true state and a zero errno, and may be a string. A nonzero errno is an
    // error even when state is true, and 710108 has a fixed text that replaces the service's own.
    // With no state and no code the answer is a success. An unreadable errno "x" falls back to
    // errNo, and the text comes from error first, then from message if error is no string, then
    // from a general sentence.
    const Row rows[] = {
        {R"({"state":true,"errno":0,"code":911})", BookReaderError::verifyRequired(QString())},
        {R"({"code":"911","data":{"url":"https://v.example/x"}})", BookReaderError::verifyRequired(QStringLiteral("https://v.example/x"))},
        {R"({"errno":0})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"state":true,"errno":710108,"error":"别的说法"})", BookReaderError::api(710108, QStringLiteral("标注不存在或已被删除"))},
        {R"({"state":false,"errno":0,"message":"服务说的"})", BookReaderError::api(0, QStringLiteral("服务说的"))},
        {R"({"state":false,"errno":0})", BookReaderError::api(0, QStringLiteral("阅读器服务异常，请稍后重试"))},
        {R"({"state":false,"errNo":"42","error":7,"message":"m"})", BookReaderError::api(42, QStringLiteral("m"))},
        {R"({"state":"0","errno":"x","errNo":5,"error":"e","message":"m"})", BookReaderError::api(5, QStringLiteral("e"))},
        {R"({"state":false,"errno":2003})", BookReaderError::appealable(QStringLiteral("文件含违规内容，可提交申诉"), {}, std::nullopt)},
    };
    for (const auto &row : rows)
        EXPECT_EQ(BookReaderError::fromResponseData(row.answer), row.error) << row.answer;
    // Unreadable bytes must give an error and not nullopt, or a broken answer would count as a
    // success.
    EXPECT_EQ(BookReaderError::fromResponseData("<html>")->kind(), Case::decode);
    EXPECT_EQ(BookReaderError::verifyRequired(QString()).errorDescription(), QStringLiteral("账号存在异常，需要完成验证后才能继续"));
}

TEST_F(BookReaderServiceTest, RecordsReadLeniently)
{
    // A record holds its locator as a JSON object, so the written text has to be parsed before it
    // goes in.
    const auto locator = nlohmann::json::parse(rangeAt(1, 5).jsonString().toStdString());
    // One record with many loosely typed fields: "TRUE" reads as true and "+7" as 7. The unknown
    // style is dropped without losing the record, and the color beside it is kept.
    const auto annotation = czk::BookAnnotation::fromJson(
        {{"type", "highlight"}, {"locator", locator}, {"file_id", "00123"}, {"style", "Wavy"}, {"color", "purple"},
         {"content_truncated", "TRUE"}, {"chapter_index", "+7"}});
    // An annotation keeps its file id as written, unlike the init data's file, where "00123"
    // became "123".
    EXPECT_EQ(annotation.fileId, QStringLiteral("00123"));
    EXPECT_FALSE(annotation.style.has_value());
    EXPECT_EQ(annotation.color, czk::HighlightColor::purple);
    EXPECT_TRUE(annotation.contentTruncated);
    EXPECT_EQ(annotation.chapterIndex, 7);
    // Only true, 1 and the texts of these count as true. Other words, such as "yes", are false and
    // not an error.
    for (const auto &[value, expected] : std::vector<std::pair<nlohmann::json, bool>>{
             {"1", true}, {1, true}, {true, true}, {"yes", false}, {0, false}}) {
        EXPECT_EQ(czk::bookjson::lenientBool(&value), expected) << value.dump();
    }
    // A numeric id becomes text, and an id that is no number passes through unchanged.
    EXPECT_EQ(czk::BookFileInfo::fromJson({{"file_id", 123}}).fileId, QStringLiteral("123"));
    EXPECT_EQ(czk::BookFileInfo::fromJson({{"file_id", "abc"}}).fileId, QStringLiteral("abc"));

    struct Bad {
        nlohmann::json object;
        QString what;
    };
    // These two fields are not read leniently. The type is checked first, so an empty object
    // reports the type and not the locator, and its case matters: "Note" is refused. A locator
    // given as a string is treated as absent.
    const Bad bad[] = {{nlohmann::json::object(), QStringLiteral("标注 type 非法")},
                       {{{"type", "Note"}, {"locator", locator}}, QStringLiteral("标注 type 非法")},
                       {{{"type", "note"}, {"locator", "x"}}, QStringLiteral("标注缺少 locator")}};
    // Returning normally is the failure here, so it is reported right after the call, with the
    // record that got through.
    for (const auto &b : bad) {
        try {
            czk::BookAnnotation::fromJson(b.object);
            ADD_FAILURE() << b.object.dump();
        } catch (const BookReaderError &error) {
            EXPECT_EQ(error, BookReaderError::decode(b.what));
        }
    }

    // A page drops the unreadable annotation and counts what it kept; an init answer keeps
    // going without its broken progress and drops a history with a non-object element.
    const nlohmann::json list = {{"list", {{{"type", "note"}, {"locator", locator}}, {{"type", "note"}}, {{"type", "bookmark"}, {"locator", locator}}}},
                                 {"next_cursor", ""}};
    const auto page = czk::AnnotationPage::fromJson(&list);
    EXPECT_EQ(page.list.size(), 2u);
    // The list carries no count of its own, so 2 is the number kept out of three.
    EXPECT_EQ(page.count, 2);
    EXPECT_EQ(page.nextCursor, QString());
    // The file may be an empty object but has to be there. The progress is broken because it has
    // no locator. In the history, the number 3 beside an object makes the braces an array of mixed
    // elements.
    const auto init = czk::ReaderInitData::fromJson(
        {{"file", nlohmann::json::object()}, {"progress", {{"id", 1}}}, {"search_history", {{{"keyword", "a"}}, 3}}});
    EXPECT_FALSE(init.progress.has_value());
    EXPECT_TRUE(init.searchHistory.empty());
}

TEST_F(BookReaderServiceTest, PositionQueriesEncodeInSortedOrder)
{
    // The cursor is written even when there is none, as an empty string, while an absent page
    // locator is left out.
    const BookReaderService::PositionQuery rangeOnly{std::nullopt, rangeAt(3, 9), std::nullopt};
    EXPECT_EQ(rangeOnly.jsonString(), QStringLiteral("{\"cursor\":\"\",\"range_locator\":") + rangeAt(3, 9).jsonString() + u'}');
    const BookReaderService::PositionQuery both{BookLocator::page(LocatorFormat::epub, LocatorScope::spine("c1"), 2), rangeAt(3, 9),
                                                QStringLiteral("a\"b")};
    // With all three present the order is cursor, page_locator, range_locator, and quotes inside
    // the cursor are escaped.
    EXPECT_TRUE(both.jsonString().startsWith(QStringLiteral("{\"cursor\":\"a\\\"b\",\"page_locator\":{")));
    // A query needs at least one of its two locators, and encoding is where that is checked.
    try {
        BookReaderService::PositionQuery{}.jsonString();
        ADD_FAILURE();
    } catch (const LocatorError &error) {
        EXPECT_EQ(error, LocatorError::malformed(QStringLiteral("position 至少需要 page_locator 或 range_locator")));
    }
    // Two queries are used because the first two are the ones asked, so both long cursors, 24,000
    // characters together, count in the payload.
    const std::vector<BookReaderService::PositionQuery> many(2, {std::nullopt, rangeAt(3, 9), QString(12'000, u'x')});
    EXPECT_EQ(failure<LocatorError>(m_reader->queryPositions(kPick, std::nullopt, many, 10)), LocatorError::payloadTooLarge());
    // The size is checked before sending, so a payload that is too large never reaches the
    // service.
    EXPECT_TRUE(sent().empty());
}
