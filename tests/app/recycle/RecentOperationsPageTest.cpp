// The recent-operations page apart from any window: the rows and day titles, the layouts and
// their overflow, the play-progress texts, what opening a file does, and the page's flow over
// the stand-in's log (bodies, confirmations, the all-files load, the toast's time).
#include "tests/app/recycle/RecycleBinFixture.h"

#include "Quorvel/features/recycle/RecentOperationsPageModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <nlohmann/json.hpp>

namespace quorvel::test {
namespace {

using Layout = RecentOperationsLayout::Layout;
using Action = RecentOperationOpening::Action;
using Prompt = RecentOperationOpening::Prompt;

// The extension is taken as passed and never read from the name, so a test can make the two
// disagree. The pick code follows from the id: file("1", ...) carries "pc1", and each file lies in
// folder 77.
czk::FileItem file(const QString &id, const QString &name, const QString &ext)
{
    czk::FileItem item;
    item.id = id;
    item.name = name;
    item.ext = ext;
    item.parentId = QStringLiteral("77");
    item.pickCode = QStringLiteral("pc") + id;
    return item;
}

// The total is independent of the files given: group("A", files(5), 0) describes a service that
// sent five files but no total. No relation id is set.
czk::RecentOperationGroup group(const QString &date, QList<czk::FileItem> files, qint64 total = 0,
                                const QString &behavior = QStringLiteral("upload_file"))
{
    czk::RecentOperationGroup g;
    g.date = date;
    g.behaviorType = behavior;
    g.total = total;
    for (auto &f : files)
        g.items.append({f, std::nullopt});
    return g;
}

// files(2) gives ids "1" and "2" with the names "f1.jpg" and "f2.jpg". Ids start again at 1 on
// each call, so two groups built this way hold files with equal ids.
QList<czk::FileItem> files(int count, const QString &ext = QStringLiteral("jpg"))
{
    QList<czk::FileItem> out;
    for (int i = 0; i < count; ++i)
        out << file(QString::number(i + 1), QStringLiteral("f%1.").arg(i + 1) + ext, ext);
    return out;
}

TEST(RecentOperationsLayoutTest, RowsPutAHeaderBeforeEachRunAndCountTheWholeDate)
{
    // Only neighbouring groups of one date share a header. The order A, A, B, A therefore needs
    // three headers for its four groups, seven rows in all.
    const QList<czk::RecentOperationGroup> groups = {group("A", files(2), 3), group("A", files(5), 0),
                                                     group("B", files(1), 1), group("A", files(0), 4)};
    const QList<RecentOperationRow> rows = RecentOperationsLayout::buildRows(groups);
    QStringList ids;
    for (const auto &row : rows)
        ids << row.id();
    // The number after "g:" is the group's place in the input, not its row: "g:2" stands in row 4
    // because two headers precede it.
    EXPECT_EQ(ids, QStringList({"h:A", "g:0", "g:1", "h:B", "g:2", "h:A", "g:3"}));
    // max(3, 2) + max(0, 5) + max(4, 0): both A headers carry the whole date.
    EXPECT_EQ(rows[0].count, 12);
    EXPECT_EQ(rows[5].count, 12);
    EXPECT_EQ(rows[3].count, 1);
}

TEST(RecentOperationsLayoutTest, DayTitlesByTheLocalCalendar)
{
    // The current day is an argument, so the titles do not depend on the clock of the machine
    // running the test. This one is a Friday.
    const QDate today(2023, 11, 17);
    EXPECT_EQ(RecentOperationsLayout::sectionTitle("2023-11-17", today), QStringLiteral("今天 · 11月17日 周五"));
    EXPECT_EQ(RecentOperationsLayout::sectionTitle("2023-11-16", today), QStringLiteral("昨天 · 11月16日 周四"));
    EXPECT_EQ(RecentOperationsLayout::sectionTitle("2023-11-15", today), QStringLiteral("11月15日 周三"));
    // Text that is no valid yyyy-MM-dd date comes back unchanged: other separators, the 31st of a
    // 30-day month, the empty string, plain words.
    for (const char *odd : {"2023/11/17", "2023-11-31", "", "昨天"})
        EXPECT_EQ(RecentOperationsLayout::sectionTitle(QString::fromUtf8(odd), today), QString::fromUtf8(odd));
}

TEST(RecentOperationsLayoutTest, LayoutsAndTheirOverflowComeFromTheTotal)
{
    // The image strip counts its overflow from six places, not from the files that came: 3 files
    // of 10 give "+4", since 10 - 6 = 4. A single file shows no overflow even with a total of 9,
    // and a total below the number of files, as in 2 of 0, counts as none left over.
    struct Case {
        int items;
        qint64 total;
        const char *behavior;
        Layout layout;
        const char *overflow;
    } cases[] = {
        {0, 5, "upload_file", Layout::noItems, ""},
        {1, 9, "browse_image", Layout::single, ""},
        {3, 10, "browse_image", Layout::imageStrip, "+4"},
        {6, 6, "move_image_file", Layout::imageStrip, ""},
        {6, 7, "browse_image", Layout::imageStrip, "+1"},
        {5, 5, "move_file", Layout::fileList, ""},
        {5, 6, "move_file", Layout::fileList, "+1个文件"},
        {2, 0, "", Layout::fileList, ""},
    };
    for (const Case &c : cases) {
        const auto g = group("2023-11-17", files(c.items), c.total, QString::fromUtf8(c.behavior));
        EXPECT_EQ(RecentOperationsLayout::layoutOf(g), c.layout) << c.items << "/" << c.total << " " << c.behavior;
        EXPECT_EQ(RecentOperationsLayout::overflowText(g), QString::fromUtf8(c.overflow)) << c.items << "/" << c.total;
    }
}

TEST(RecentOperationsLayoutTest, PlayProgressOfVideoAndAudio)
{
    // The percentage is watched over duration, 30 / 120 = 25%, and the time shown is the full
    // length. Watching past the end (500 of 120) reads as finished, not as more than 100%. Without
    // a positive duration there is nothing to divide by and so no text, and a picture gets none
    // even when it carries a duration.
    struct Case {
        const char *ext;
        std::optional<qint64> duration;
        qint64 watched;
        // An empty optional means no text at all, which the comparison keeps apart from an empty
        // string.
        std::optional<QString> text;
    } cases[] = {
        {"mp4", 120, 30, QStringLiteral("已播放 25% · 02:00")},
        {"mp4", 120, 0, QStringLiteral("时长 02:00")},
        {"mp3", 120, 120, QStringLiteral("已看完 · 02:00")},
        {"mp4", 120, 500, QStringLiteral("已看完 · 02:00")},
        {"mp4", 0, 30, std::nullopt},
        {"mp4", std::nullopt, 30, std::nullopt},
        {"jpg", 120, 30, std::nullopt},
    };
    for (const Case &c : cases) {
        czk::FileItem f = file("1", QStringLiteral("a.") + c.ext, c.ext);
        f.playDuration = c.duration;
        f.watchedSeconds = c.watched;
        EXPECT_EQ(RecentOperationsLayout::playProgressText(f), c.text) << c.ext << " " << c.watched;
    }
}

class RecentOpeningTest : public ::testing::Test {
protected:
    // Both membership flags default to true, so tests about other matters are not stopped by a
    // prompt. The host is fixed here and comes back in the address of online documents.
    static RecentOperationOpening decide(const czk::FileItem &item, const czk::RecentOperationGroup &g,
                                         bool vip = true, bool monthly = true)
    {
        return RecentOperationOpening::decide(item, g, {vip, monthly}, QStringLiteral("www.zarn.example"));
    }
};

TEST_F(RecentOpeningTest, FoldersAreLocatedAndFilesGoToTheirViewer)
{
    // A folder with an empty id gives nothing to locate, so opening it does nothing. The same
    // folder with id "5" is located.
    czk::FileItem folder = file("", "文件夹", "");
    folder.isFolder = true;
    EXPECT_EQ(decide(folder, group("d", {folder})).action, Action::none);
    folder.id = QStringLiteral("5");
    EXPECT_EQ(decide(folder, group("d", {folder})).action, Action::locate);

    // A name ending ".ISO" and an "iso" extension alone both take the video road (the player
    // tells a disc by the name); "iso" never reaches the archives.
    const czk::FileItem disc = file("1", "电影.ISO", "iso");
    // Membership without the monthly flag is enough for video, unlike the archives below.
    EXPECT_EQ(decide(disc, group("d", {disc}), true, false).action, Action::video);
    const czk::FileItem isoExt = file("2", "电影", "iso");
    EXPECT_EQ(decide(isoExt, group("d", {isoExt})).action, Action::video);

    // Members-only roads; audio has no gate.
    const czk::FileItem video = file("3", "v.mp4", "mp4");
    // With neither flag the answer is a prompt that names the feature asked for, so the prompt is
    // checked as well as the action.
    const auto refused = decide(video, group("d", {video}), false, false);
    EXPECT_EQ(refused.action, Action::prompt);
    EXPECT_EQ(refused.prompt, Prompt::videoPlayback);
    const czk::FileItem song = file("4", "s.mp3", "mp3");
    EXPECT_EQ(decide(song, group("d", {song}), false, false).action, Action::audio);
    const czk::FileItem book = file("5", "b.epub", "epub");
    EXPECT_EQ(decide(book, group("d", {book}), false, false).prompt, Prompt::ebookReader);
    const czk::FileItem zip = file("6", "a.zip", "zip");
    EXPECT_EQ(decide(zip, group("d", {zip}), true, true).action, Action::archive);
    // An archive needs the monthly flag: membership alone still ends in the extraction prompt.
    EXPECT_EQ(decide(zip, group("d", {zip}), true, false).prompt, Prompt::cloudExtraction);
    EXPECT_EQ(decide(zip, group("d", {zip}), false, false).prompt, Prompt::cloudExtraction);
    // An extension no viewer takes falls back to the properties, even with both flags set.
    const czk::FileItem unknown = file("7", "a.xyz", "xyz");
    EXPECT_EQ(decide(unknown, group("d", {unknown})).action, Action::properties);
}

TEST_F(RecentOpeningTest, OnlineDocumentsGetAnEncodedLocationAddress)
{
    // The upper-case extension is deliberate: the address must carry it as "ico=html".
    czk::FileItem page = file("1", "index.HTML", "HTML");
    // Each of these characters has a meaning inside a URL. Left bare, "&" would end the value
    // early, "#" would start the fragment and "+" could be read as a space.
    page.pickCode = QStringLiteral("ab&c=d+e#f");
    page.sha1 = QStringLiteral("S1");
    const auto opening = decide(page, group("d", {page}));
    ASSERT_EQ(opening.action, Action::document);
    const QString url = QString::fromUtf8(opening.url.toEncoded());
    EXPECT_EQ(url, QStringLiteral("https://www.zarn.example/?ct=preview&ac=location&pickcode=ab%26c%3Dd%2Be%23f"
                                  "&ico=html&sha1=S1"));
    // Five parameters need four separators. The fifth "&" is the one inside the pick code, which
    // shows that it survives decoding as part of the value.
    EXPECT_EQ(opening.url.query(QUrl::FullyDecoded).count(QLatin1Char('&')), 5);

    // This file has no sha1, so the address ends at "ico" and carries no empty parameter after it.
    czk::FileItem sheet = file("2", "a.htm", "htm");
    EXPECT_TRUE(QString::fromUtf8(decide(sheet, group("d", {sheet})).url.toEncoded()).endsWith("&ico=htm"));
    // The address is built around the pick code. Without one the document cannot be opened, and
    // the properties are shown instead.
    sheet.pickCode.reset();
    EXPECT_EQ(decide(sheet, group("d", {sheet})).action, Action::properties);
}

TEST_F(RecentOpeningTest, ViewersPageThroughTheGroupsFilesOfTheirKinds)
{
    const czk::FileItem pdf = file("1", "a.pdf", "pdf");
    const czk::FileItem text = file("2", "b.txt", "txt");
    const czk::FileItem book = file("3", "c.epub", "epub");
    const czk::FileItem image = file("4", "d.jpg", "jpg");
    // One group of mixed kinds: each viewer must pick out its own files and leave the rest.
    const auto g = group("d", {pdf, text, book, image});
    const auto preview = decide(pdf, g);
    EXPECT_EQ(preview.action, Action::preview);
    // Documents, plain text and books share one viewer and keep the group's order. The image is
    // left out.
    EXPECT_EQ(preview.files, QList<czk::FileItem>({pdf, text, book}));
    EXPECT_EQ(preview.index, 0);
    // The index counts within the filtered list, not within the group.
    EXPECT_EQ(decide(text, g).index, 1);

    const auto photos = decide(image, g);
    EXPECT_EQ(photos.action, Action::photos);
    EXPECT_EQ(photos.files, QList<czk::FileItem>({image}));
    // The image is the fourth file of the group but the first of the photos, so its index is 0.
    EXPECT_EQ(photos.index, 0);

    // The same file twice: the first entry's place.
    const czk::FileItem other = file("9", "z.jpg", "jpg");
    EXPECT_EQ(decide(image, group("d", {other, image, image})).index, 1);
}

// ---- the page over the stand-in's log

class RecentOperationsPageTest : public SignedInModelTest<RecentOperationsViewModel> {
protected:
    // The page is built on the model, so it goes before the base class takes its own things down.
    // Left to the destructor, it would outlive them, because members are destroyed only after
    // TearDown.
    void TearDown() override
    {
        m_page.reset();
        SignedInModelTest::TearDown();
    }
    // The page is built on the first call, not in SetUp, so each test chooses whether it exists
    // before or after the model loads. A bare page() call in a test is there for that moment.
    RecentOperationsPageModel &page()
    {
        if (!m_page)
            m_page = std::make_unique<RecentOperationsPageModel>(
                model(), RecentOperationsPageServices{env().screenServices(), env().extraction()});
        return *m_page;
    }
    // This changes only the log on the service's side. The model shows it after its next load.
    static void fill(const nlohmann::json &settings)
    {
        service().testControl("POST", QStringLiteral("life.zarn.example"), QStringLiteral("/__test/recentops/fill"),
                              QByteArray::fromStdString(settings.dump()));
    }
    // This reads m_page directly and, being const, cannot build it, so a test has to call page()
    // beforehand.
    QVariant rowData(int row, RecentOperationRows::Role role) const
    {
        return m_page->rows()->data(m_page->rows()->index(row), role);
    }

    std::unique_ptr<RecentOperationsPageModel> m_page;
};

TEST_F(RecentOperationsPageTest, TheDefaultLogDrawsEachLayout)
{
    page();
    run(model().loadInitial());
    EXPECT_EQ(page().body(), QStringLiteral("list"));
    // Four groups on four days make eight rows: the days at even rows, their groups at odd ones.
    ASSERT_EQ(page().rows()->rowCount(), 8);
    // Upload of two files: the box; seven photos of which three came: the strip with "+1";
    // the renamed file and the half-watched video: single rows.
    EXPECT_EQ(rowData(1, RecentOperationRows::LayoutRole).toString(), QStringLiteral("D"));
    EXPECT_EQ(rowData(3, RecentOperationRows::LayoutRole).toString(), QStringLiteral("C"));
    EXPECT_EQ(rowData(3, RecentOperationRows::OverflowRole).toString(), QStringLiteral("+1"));
    EXPECT_EQ(rowData(5, RecentOperationRows::FilesRole).toList()[0].toMap()["oldName"].toString(),
              QStringLiteral("旧名字.txt"));
    EXPECT_EQ(rowData(7, RecentOperationRows::FilesRole).toList()[0].toMap()["progress"].toString(),
              QStringLiteral("已播放 31% · 01:35"));
    EXPECT_EQ(rowData(0, RecentOperationRows::CountTextRole).toString(), QStringLiteral("2条记录"));

    // Selecting a group shows in its row and its day's box.
    page().toggleGroup(0);
    // toggleGroup takes the group's index, not its row: group 0 is drawn in row 1, under its day
    // in row 0. Both of its files are that day's only records, so the day's state is the one for a
    // full selection.
    EXPECT_TRUE(rowData(1, RecentOperationRows::SelectedRole).toBool());
    EXPECT_EQ(rowData(0, RecentOperationRows::DayStateRole).toInt(), 2);
    EXPECT_EQ(page().selectedText(), QStringLiteral("已选择 2 项"));
}

TEST_F(RecentOperationsPageTest, BodiesFollowRecordingHidingAndLoading)
{
    // Before the first load the body is already "empty".
    EXPECT_EQ(page().body(), QStringLiteral("empty"));
    fill({{"groups", 3}, {"items", 1}, {"open_life", 0}});
    run(model().loadInitial());
    // Off wins over loaded groups; the toolbar still counts.
    EXPECT_EQ(page().body(), QStringLiteral("off"));
    EXPECT_EQ(page().countText(), QStringLiteral("共 3 条记录"));
    run(model().toggleRecording());
    // Switching the recording on loads the list again, so the body is waited for and not read at
    // once.
    EXPECT_TRUE(waitUntil([&] { return page().body() == QStringLiteral("list"); }));
    // Counted after that load, so that any request the steps below cause would show as a
    // difference. Hiding and showing again happen within the page.
    const auto asked = requestsTo(QStringLiteral("life/recent_operations")).size();
    page().toggleHidden();
    EXPECT_EQ(page().body(), QStringLiteral("hidden"));
    page().showRecords();
    EXPECT_EQ(page().body(), QStringLiteral("list"));
    EXPECT_EQ(requestsTo(QStringLiteral("life/recent_operations")).size(), asked);
    // The selected tab again sends nothing.
    page().chooseTab(int(model().selectedType()));
    // A request sent by mistake gets time to reach the service's log before it is counted.
    settle();
    EXPECT_EQ(requestsTo(QStringLiteral("life/recent_operations")).size(), asked);
}

TEST_F(RecentOperationsPageTest, ConfirmationsNameTheirCountAndDeleteAGroup)
{
    fill({{"groups", 4}, {"items", 3}, {"today", "2023-11-17"}});
    run(model().loadInitial());
    // One group of three files is selected, which gives the 3 in the title below.
    page().toggleGroup(1);
    page().askToDeleteSelected();
    EXPECT_EQ(page().confirmationTitle(), QStringLiteral("删除选中的 3 条记录？"));
    // Cancelling drops the question only: the three records stay selected.
    page().cancelPending();
    EXPECT_FALSE(page().hasPending());
    EXPECT_EQ(model().selectionCount(), 3);

    // Recording is on here, so the question is about switching it off, and it is marked as
    // destructive.
    page().askToToggleRecording();
    EXPECT_EQ(page().confirmationTitle(), QStringLiteral("关闭操作记录"));
    EXPECT_EQ(page().confirmationButton(), QStringLiteral("关闭"));
    EXPECT_TRUE(page().confirmationDestructive());
    page().cancelPending();

    // Deleting one group goes by its index and does not depend on the selection, which still holds
    // group 1. The title speaks of this one record and gives no number.
    page().askToDeleteGroup(0);
    EXPECT_EQ(page().confirmationTitle(), QStringLiteral("删除这条记录？"));
    page().confirmPending();
    EXPECT_FALSE(page().hasPending());
    // confirmPending clears the question at once and returns while the deletion is still running.
    // The wait covers the reload after it too, so that the next line reads a list at rest.
    EXPECT_TRUE(waitUntil([&] { return model().groups().size() == 3 && !model().isLoading(); }));
    // The count alone would not tell which group went, so the front one is checked by its relation
    // id.
    EXPECT_NE(model().groups().front().relationId, QStringLiteral("rg1"));
}

TEST_F(RecentOperationsPageTest, AllFilesLoadOnceAndOnlyWhenShort)
{
    // A group holding its whole total asks nothing.
    fill({{"groups", 1}, {"items", 2}, {"total", 2}});
    run(model().loadInitial());
    // Both files came with the list and the total is 2, so the answer is made from what is already
    // loaded.
    EXPECT_EQ(run(page().allItems(0)).size(), 2);
    EXPECT_TRUE(requestsTo(QStringLiteral("life/recent_operation_items")).empty());

    // Three came with each group; the sheet asks for up to 100, once per row position.
    fill({{"groups", 2}, {"items", 150}, {"total", 150}});
    run(model().reload());
    // The total is 150, but one request brings at most 100 files and no second one follows for the
    // rest.
    EXPECT_EQ(run(page().allItems(1)).size(), 100);
    run(page().allItems(1));
    // The request log covers the whole test: this one request belongs to the first call for group
    // 1, and the second call was answered without asking.
    EXPECT_EQ(requestsTo(QStringLiteral("life/recent_operation_items")).size(), 1u);
}

TEST_F(RecentOperationsPageTest, AToastStays2_2SecondsFromItsOwnText)
{
    // The page is built before the first toast, so that it is there to see it arrive.
    page();
    model().setToast(QStringLiteral("一"), false);
    advance(1.5);
    model().setToast(QStringLiteral("二"), false);
    advance(1.5);
    // 3.0 seconds after the first toast and 1.5 after the second. A timer still running from the
    // first would have ended at 2.2 and taken the second with it.
    EXPECT_EQ(model().toastText(), QStringLiteral("二"));
    advance(0.8);
    // 1.5 + 0.8 = 2.3 seconds after the second toast, just past its 2.2.
    EXPECT_FALSE(model().toast().has_value());

    // The same text again keeps its timer.
    model().setToast(QStringLiteral("三"), true);
    // 2.3 seconds pass from the first of the two equal toasts. Had the repeat started the timer
    // anew, 1.4 seconds would remain and the toast would still be there.
    advance(1.5);
    model().setToast(QStringLiteral("三"), true);
    advance(0.8);
    EXPECT_FALSE(model().toast().has_value());
}

TEST_F(RecentOperationsPageTest, AToastShownAcrossALanguageChangeReadsTheNewOneAndStillGoes)
{
    fill({{"groups", 3}, {"items", 2}});
    run(model().reload());
    page();
    // One file from each of two groups, which makes the 2 in the toast.
    model().setSelectedIds({"900101", "900201"});
    run(model().deleteSelected());
    ASSERT_EQ(model().toastText(), QStringLiteral("已删除 2 条记录"));
    int changes = 0;
    // Connected after the toast has arrived, so the count starts with the language change and not
    // with the deletion.
    QObject::connect(&model(), &RecentOperationsViewModel::toastChanged, [&] { ++changes; });
    advance(1.5);
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(model().toastText(), QStringLiteral("Deleted 2 records"));
    EXPECT_EQ(changes, 1) << "the view is told to read it again";
    // Read anew, it is still the toast it was: its timer runs on from its arrival.
    advance(0.8);
    // The language is shared by the whole process, so it is set back for the tests that follow.
    // The checks made in English are EXPECTs, which do not leave the test early and skip this.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_FALSE(model().toast().has_value());
}

} // namespace
} // namespace quorvel::test
