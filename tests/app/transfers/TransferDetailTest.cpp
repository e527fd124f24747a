// The transfer detail sheet: its texts and progress strip from rows, the member and block lookups
// over the environment's engines loaded from stores, and the sheet itself offscreen, opened from
// the page, with the PNGs of a multipart upload, a 100-segment download, a 1,000-file folder and
// a failed object-storage upload.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/transfers/TransferFixture.h"

#include "Quorvel/features/transfers/TransferDetail.h"
#include "Quorvel/features/transfers/TransferDetailModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QAccessible>
#include <QSignalSpy>

#include <algorithm>

namespace quorvel::test {
namespace {

using State = TransferBlock::State;
// Typed as qint64 so that byte offsets and sizes multiplied from it are computed in 64 bits.
constexpr qint64 MiB = 1024 * 1024;

// Fills in just the amounts and the state that the strip is computed from; index and label stay at
// zero and empty.
TransferBlock block(qint64 received, qint64 total, State state)
{
    return {0, QString(), 0, received, total, state};
}

// What the accessibility tree below an item tells: each node's role and name, in tree order.
void collectTold(QAccessibleInterface *node, QList<std::pair<QAccessible::Role, QString>> &told)
{
    // A null or invalid interface ends this branch, so callers can pass a query's result without
    // checking it.
    if (!node || !node->isValid())
        return;
    // An invisible node is left out, but the walk still goes on to its children, and each child is
    // judged by its own state.
    if (!node->state().invisible)
        told.append({node->role(), node->text(QAccessible::Name)});
    for (int i = 0; i < node->childCount(); ++i)
        collectTold(node->child(i), told);
}

TEST(TransferDetail, StripHasOneSegmentPerBlockUpTo24ThenBuckets)
{
    // One case for each rule: 5 of 10 gives 0.5, a waiting block with no size gives 0 and not a
    // division by zero, and a completed block counts as full even at 0 of 0.
    const QList<TransferBlock> three{block(5, 10, State::running), block(0, 0, State::waiting),
                                     block(0, 0, State::completed)};
    const auto few = detailBuckets(three);
    ASSERT_EQ(few.size(), 3);
    EXPECT_DOUBLE_EQ(few[0].fraction, 0.5);
    EXPECT_DOUBLE_EQ(few[1].fraction, 0) << "no size and not completed";
    EXPECT_DOUBLE_EQ(few[2].fraction, 1) << "completed whatever its size";
    EXPECT_TRUE(detailBuckets({}).isEmpty());

    // 100 blocks: 24 buckets, the first over blocks 0-3, the second over 4-7.
    QList<TransferBlock> hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append({i, QString(), 0, i < 4 ? 10 : 0, 10, i < 4 ? State::completed : State::waiting});
    // The block's state stays waiting while its bytes are full. Bucket 1 then holds 10 of 40
    // bytes, which is 0.25, and reads as running although none of its blocks is marked so: partial
    // bytes are enough.
    hundred[4].received = 10;
    const auto many = detailBuckets(hundred);
    ASSERT_EQ(many.size(), 24);
    EXPECT_EQ(many[0], (TransferBarBucket{0, 1.0, State::completed}));
    EXPECT_EQ(many[1], (TransferBarBucket{1, 0.25, State::running})) << "blocks 4-7, one of them full";
    EXPECT_EQ(many[23].state, State::waiting);

    // A bucket over (10 of 10, completed) and (0 of 10, waiting) is half full and running; a failed
    // block makes it failed whatever its fraction.
    QList<TransferBlock> pairs;
    // 48 blocks over 24 buckets gives two each, so bucket i covers blocks 2i and 2i + 1. That is
    // why pairs[3] lands in bucket 1 and pairs[5] in bucket 2.
    for (int i = 0; i < 24; ++i) {
        pairs.append(block(10, 10, State::completed));
        pairs.append(block(0, 10, State::waiting));
    }
    EXPECT_EQ(detailBucket(0, pairs), (TransferBarBucket{0, 0.5, State::running}));
    pairs[3].state = State::failed;
    EXPECT_EQ(detailBucket(1, pairs).state, State::failed);
    // 99 received of 10 counts as 10, so the bucket is (10 + 10) / 20 = 1.0. Without the cap it
    // would be 109 / 20, far past full.
    pairs[5].received = 99;
    EXPECT_DOUBLE_EQ(detailBucket(2, pairs).fraction, 1.0) << "a block counts no more than its size";
}

TEST(TransferDetail, StatusShowsTheTimeLeftWhileRunning)
{
    TransferItem item;
    item.isRunning = true;
    // At one byte per second the bytes left equal the seconds left, so the cases below can be read
    // as times.
    item.speed = 1;
    item.statusLabel = QStringLiteral("下载中");
    // The smaller unit is cut off, not rounded: 7,300 s is 2 h and 100 s, shown as 2 hours 1
    // minute. An exact hour still names its 0 minutes, and 60 s is the first value shown in
    // minutes.
    const std::pair<qint64, const char *> cases[] = {
        {7'300, "剩余2小时1分钟"}, {3'600, "剩余1小时0分钟"}, {61, "剩余1分钟"}, {60, "剩余1分钟"}, {59, "剩余59秒"}};
    for (auto [left, text] : cases) {
        item.totalBytes = 10'000;
        item.doneBytes = item.totalBytes - left;
        EXPECT_EQ(detailStatusText(item), QString::fromUtf8(text)) << left;
    }
    // Once the item is not running, the text is its status label as it stands and the estimate is
    // dropped.
    item.isRunning = false;
    item.isPaused = true;
    item.statusLabel = QStringLiteral("已暂停");
    EXPECT_EQ(detailStatusText(item), QStringLiteral("已暂停"));
    // Running again, but with a speed of 0 there is nothing to divide by, so the text falls back
    // to the label. The label is still the one set above, which is why a running item reads as
    // paused here.
    item.isRunning = true;
    item.speed = 0;
    EXPECT_EQ(detailStatusText(item), QStringLiteral("已暂停")) << "no speed, no estimate";
}

TEST(TransferDetail, FailureTextSummarisesStorageErrorsAndNeverShowsNothing)
{
    TransferItem item;
    // Storage XML is recognised despite the blanks around it and reduced to its message and code.
    // No message and a blank one share the same fallback text. An ordinary message is trimmed and
    // nothing more: its "%@" must come through as plain text and not be taken as a placeholder.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("  \n<?xml version=\"1.0\"?><Error><Code>AccessDenied</Code><Message>denied</Message></Error>\n "),
         QStringLiteral("OSS 上传失败：denied（AccessDenied）")},
        {std::nullopt, QStringLiteral("未获取到具体错误信息")},
        {QStringLiteral(" \n\t "), QStringLiteral("未获取到具体错误信息")},
        {QStringLiteral("  链接已过期 %@（403）\n"), QStringLiteral("链接已过期 %@（403）")},
    };
    for (const auto &[message, text] : cases) {
        // A missing message is passed as an empty optional and not as empty text, so both ways of
        // having no message are covered.
        item.errorMessage = message ? std::optional(czk::UserText(*message)) : std::nullopt;
        EXPECT_EQ(detailFailureText(item), text);
    }
}

TEST(TransferDetail, SectionTitlesAndMemberOrder)
{
    TransferItem folder;
    folder.isFolder = true;
    folder.fileCount = 1000;
    // The first number is how many members are listed. With a limit of 1200 over 1000 files all of
    // them are listed, so the title gives the total alone.
    EXPECT_EQ(detailBlockSectionTitle(folder, 300, 0), QStringLiteral("文件列表（300/1000）"));
    EXPECT_EQ(detailBlockSectionTitle(folder, 1200, 0), QStringLiteral("文件列表（1000）"));
    TransferItem file;
    file.kind = TransferKind::download;
    // A single download names its active requests and ignores the limit; an upload's title uses
    // neither number.
    EXPECT_EQ(detailBlockSectionTitle(file, 300, 4), QStringLiteral("分块下载情况（活跃请求：4）"));
    file.kind = TransferKind::upload;
    EXPECT_EQ(detailBlockSectionTitle(file, 300, 4), QStringLiteral("各分块上传情况"));

    // 40 members, 3 of them running, limit 20: the running ones, then the first 17 others.
    QList<int> members;
    for (int i = 0; i < 40; ++i)
        members.append(i);
    const auto isRunning = [](int m) { return m == 5 || m == 30 || m == 39; };
    QList<int> expected{5, 30, 39};
    // The running members take 3 of the 20 places. The other 17 are 0 to 4 and 6 to 17 in their
    // old order, with 5 skipped because it is already at the front.
    for (int i = 0; expected.size() < 20; ++i) {
        if (!isRunning(i))
            expected.append(i);
    }
    EXPECT_EQ(runningFirst(members, isRunning, 20), expected);
    // A limit of 0 also cuts the running members, which get to go first but not to exceed the
    // limit.
    EXPECT_TRUE(runningFirst(members, isRunning, 0).isEmpty());
}

class TransferDetailModelTest : public TransferModelTest {
protected:
    // The page holds a plain pointer to m_model, so the scene is destroyed before the base fixture
    // is torn down.
    void TearDown() override
    {
        m_harness.reset();
        TransferModelTest::TearDown();
    }
    // A folder of `count` members, `failed` of them failed, the rest paused halfway.
    void loadFolder(int count, int failed = 0)
    {
        QList<czk::DownloadTaskState> tasks;
        for (int i = 0; i < count; ++i) {
            auto t = download(QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0')),
                              i < failed ? TransferDownStatus::failed : TransferDownStatus::paused, i,
                              QStringLiteral("lab"));
            t.receivedBytes = 50;
            tasks.append(t);
        }
        loadDownloads(tasks);
        // Loading fills the engine; the model shows the new tasks after a refresh.
        refresh();
    }
    // Returns null when the page did not load. sheets(), text() and writeSheet() all dereference
    // m_harness, so a test calls this first.
    QQuickItem *showPage()
    {
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *page = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/transfers/TransferView.qml")),
                                           {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}},
                                           ScreenOptions{.size = QSize(1000, 720)});
        m_harness->settle();
        return page;
    }
    SheetHost &sheets() { return *SheetHost::of(m_harness->window()); }
    // The sheet in every look, its texts read again in each language.
    void writeSheet(const QString &name)
    {
        m_harness->writeVariants(name, [this] {
            QQuickItem *sheet = sheets().currentSheet();
            // With no sheet open, or a sheet whose model is of another type, the callback does
            // nothing and the picture is still written.
            if (auto *detail = sheet ? qobject_cast<TransferDetailModel *>(sheet->property("model").value<QObject *>()) : nullptr)
                detail->reload();
        });
    }
    QString text(const QString &name) const { return m_harness->require(name)->property("text").toString(); }

    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(TransferDetailModelTest, AFolderListsItsMembersThreeHundredAtATime)
{
    loadFolder(1000, 2);
    m_model->setKind(TransferKind::download);
    // The detail is tied to an id and a kind and reads through m_model, so m_model must outlive
    // it.
    TransferDetailModel detail(*m_model, {QStringLiteral("lab"), TransferKind::download});
    ASSERT_TRUE(detail.hasItem());
    EXPECT_TRUE(detail.isFolder());
    EXPECT_EQ(detail.title(), QStringLiteral("Lab 资料 (1000个文件)"));
    EXPECT_EQ(detail.blockTitle(), QStringLiteral("文件列表（300/1000）"));
    ASSERT_EQ(detail.blocks().size(), 300);
    EXPECT_EQ(detail.blocks()[0].label, QStringLiteral("Lab 资料/m0000.bin"));
    EXPECT_EQ(detail.blocks()[0].state, State::failed);
    EXPECT_EQ(detail.blockRows()[0].toMap()[QStringLiteral("speed")], QStringLiteral("失败"));
    // Row 2 is the first paused member, since 0 and 1 failed. The speed column therefore carries a
    // word for a failure and a dash for a member that is not moving.
    EXPECT_EQ(detail.blockRows()[2].toMap()[QStringLiteral("speed")], QStringLiteral("\u2014"));
    EXPECT_TRUE(detail.buckets().isEmpty()) << "a folder has no strip";
    EXPECT_TRUE(detail.hasMore());
    // Each press adds 300: 600, 900, then 1200. The third goes past the 1000 members, so all are
    // listed and there is nothing more to load.
    for (int press = 0; press < 3; ++press)
        detail.loadMore();
    EXPECT_EQ(detail.blockTitle(), QStringLiteral("文件列表（1000）"));
    EXPECT_EQ(detail.blocks().size(), 1000);
    EXPECT_FALSE(detail.hasMore());

    // The sheet follows the model: once the folder is deleted it has ended.
    m_model->remove({QStringLiteral("lab")});
    // The detail object is the same one as before. After the refresh it reports that it has no
    // item, and a lookup of the deleted id gives an empty list.
    refresh();
    EXPECT_FALSE(detail.hasItem());
    EXPECT_TRUE(m_model->detailBlocks(QStringLiteral("lab"), TransferKind::download, 300).isEmpty());
}

TEST_F(TransferDetailModelTest, TextsFollowALanguageChangeAtOnce)
{
    // Whatever an earlier test left, this one starts from Chinese.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    loadFolder(10, 2);
    m_model->setKind(TransferKind::download);
    TransferDetailModel detail(*m_model, {QStringLiteral("lab"), TransferKind::download});
    // Kept as a copy, to be compared with the text after the language has gone to English and
    // back.
    const QString chinese = detail.statusText();
    // The spy is attached after construction, so it counts the signals caused by the language
    // switches and none from the first load.
    QSignalSpy changed(&detail, &TransferDetailModel::changed);
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    // Read with no refresh() in between, so the text must follow the language by itself.
    const QString english = detail.statusText();
    // The language is shared by the whole process, so it is set back before the checks.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_GE(changed.size(), 1) << "the sheet is told without waiting for a refresh";
    EXPECT_NE(english, chinese);
    EXPECT_EQ(detail.statusText(), chinese);
}

TEST_F(TransferDetailModelTest, ASingleTaskShowsItsSegmentsWhateverTheLimit)
{
    auto t = download(QStringLiteral("big"), TransferDownStatus::paused);
    t.totalBytes = 100 * MiB;
    QList<czk::DownloadSegment> segments;
    // Each segment is 1 MiB with an inclusive last byte: segment 0 runs from 0 to 1,048,575.
    // Thirty are full and ten are half full, 30 + 5 = 35 MiB, which matches receivedBytes below
    // and the 35.00% expected.
    for (qint64 i = 0; i < 100; ++i)
        segments.append({i, i * MiB, (i + 1) * MiB - 1, i < 30 ? MiB : (i < 40 ? MiB / 2 : 0)});
    t.segments = segments;
    t.receivedBytes = 35 * MiB;
    loadDownloads({t});
    refresh();
    // The limit applies to a folder's members. A single task returns all its segments, even for a
    // limit of 0.
    EXPECT_EQ(m_model->detailBlocks(QStringLiteral("big"), TransferKind::download, 0).size(), 100);
    TransferDetailModel detail(*m_model, {QStringLiteral("big"), TransferKind::download});
    EXPECT_EQ(detail.blockTitle(), QStringLiteral("分块下载情况（活跃请求：0）"));
    EXPECT_EQ(detail.buckets().size(), 24);
    EXPECT_EQ(detail.progressValue(), QStringLiteral("35.00%"));
    // A paused task that has not finished has neither a current speed nor an average, so it shows
    // a dash.
    EXPECT_EQ(detail.speedValue(), QStringLiteral("-"));
    EXPECT_FALSE(detail.isFailed());
    EXPECT_EQ(detail.directory(), m_downloads);

    // An empty folder text opens nothing; the task's folder opens in the desktop's handler.
    detail.openDirectory();
    EXPECT_EQ(m_workspace->opened, QStringList{m_downloads});
    m_model->openDirectory(QString());
    // Still one entry: the empty text did not reach the workspace at all.
    EXPECT_EQ(m_workspace->opened.size(), 1);

    // An unknown id makes a valid detail without an item, so callers test hasItem() and need no
    // other error path.
    EXPECT_FALSE(TransferDetailModel(*m_model, {QStringLiteral("gone"), TransferKind::download}).hasItem());
    EXPECT_FALSE(m_model->item(QStringLiteral("big"), TransferKind::upload)) << "looked up in its own kind only";
}

TEST_F(TransferDetailModelTest, AFinishedTaskShowsItsAverageSpeed)
{
    // 100 MiB from start to end in 8 s; the same task stored before the times were kept.
    auto timed = download(QStringLiteral("timed"), TransferDownStatus::completed);
    timed.totalBytes = timed.receivedBytes = 100 * MiB;
    // The average runs from the start and not from when the task was added: 10 - 2 = 8 s, and 100
    // MiB / 8 s = 12.5MB/s. Counting from the adding time would give 10.
    timed.startedAt = timed.addedAt.addingSeconds(2);
    timed.completedAt = timed.addedAt.addingSeconds(10);
    // This one gets no start or end time, so no average can be formed and the value is a dash.
    auto old = download(QStringLiteral("old"), TransferDownStatus::completed, 1);
    auto sent = upload(QStringLiteral("sent"), TransferUpStatus::completed);
    sent.totalBytes = sent.sentBytes = 3 * MiB;
    sent.startedAt = sent.addedAt;
    // 3 MiB in 2 s is 1.50MB/s. Beside the 12.5 above, this shows three digits being kept whatever
    // the size of the number.
    sent.completedAt = sent.addedAt.addingSeconds(2);
    loadDownloads({timed, old});
    loadUploads({sent});
    refresh();
    EXPECT_EQ(TransferDetailModel(*m_model, {QStringLiteral("timed"), TransferKind::download}).speedValue(),
              QStringLiteral("12.5MB/s"));
    EXPECT_EQ(TransferDetailModel(*m_model, {QStringLiteral("old"), TransferKind::download}).speedValue(),
              QStringLiteral("-"));
    EXPECT_EQ(TransferDetailModel(*m_model, {QStringLiteral("sent"), TransferKind::upload}).speedValue(),
              QStringLiteral("1.50MB/s"));
}

TEST_F(TransferDetailModelTest, TheSheetOpensFromTheRowAndShowsEachKindOfTask)
{
    // A multipart upload 5 MiB into 10 MiB, a failed whole-file upload, a 100-segment download,
    // a 1,000-file folder.
    auto multipart = upload(QStringLiteral("multipart"), TransferUpStatus::paused);
    multipart.fileName = QStringLiteral("发布包 2024.zip");
    multipart.totalBytes = 10 * MiB;
    // Of 10 MiB, 4 are sent, exactly the one finished part of 4 MiB recorded in the resume state.
    // This gives the 40.00% checked below.
    multipart.sentBytes = 4 * MiB;
    czk::MultipartResumeState resume;
    resume.partSize = 4 * MiB;
    resume.parts = {{1, QStringLiteral("\"e1\"")}};
    multipart.resume = resume;
    auto failed = upload(QStringLiteral("failed"), TransferUpStatus::failed);
    failed.fileName = QStringLiteral("季度报表.xlsx");
    failed.errorMessage =
        czk::UserText(QStringLiteral("<?xml version=\"1.0\"?><Error><Code>AccessDenied</Code><Message>denied</Message></Error>"));
    loadUploads({multipart, failed});
    refresh();

    ASSERT_TRUE(showPage());
    m_harness->click(m_harness->require(QStringLiteral("row-multipart")), QPointF(40, 20));
    // Several items may carry this object name, so the search also asks for a visible one. It can
    // come back null, hence the assertion before the click.
    QQuickItem *info = ScreenHarness::findItem(m_harness->window(), [](QQuickItem *item) {
        return item->objectName() == QStringLiteral("action-info") && item->isVisible();
    });
    ASSERT_TRUE(info);
    EXPECT_EQ(ScreenHarness::accessibleName(info), QStringLiteral("任务详情"));
    m_harness->click(info);
    m_harness->settle();
    ASSERT_TRUE(sheets().currentSheet());
    // One dialog on the bus, named by its heading, and what it shows in it: the file's name, its
    // progress, its state and its sizes.
    QList<std::pair<QAccessible::Role, QString>> told;
    // The tree is read from the window down and after the sheet has opened, so the page behind it
    // is included. A count of exactly 1 below fails both when something is missing and when it is
    // told twice.
    collectTold(QAccessible::queryAccessibleInterface(m_harness->window()), told);
    const auto tells = [&](QAccessible::Role role, const QString &name) {
        return std::count(told.cbegin(), told.cend(), std::pair{role, name});
    };
    // Counts dialogs whatever their name; the next check then ties that single dialog to its
    // heading.
    EXPECT_EQ(std::count_if(told.cbegin(), told.cend(), [](const auto &node) { return node.first == QAccessible::Dialog; }), 1);
    EXPECT_EQ(tells(QAccessible::Dialog, QStringLiteral("任务详情")), 1);
    EXPECT_EQ(tells(QAccessible::StaticText, QStringLiteral("发布包 2024.zip")), 1);
    EXPECT_EQ(tells(QAccessible::ProgressBar, QStringLiteral("40.00%")), 1);
    // The expected names are taken from the texts on screen, so what is told must match what is
    // shown without the wording being fixed here.
    EXPECT_EQ(tells(QAccessible::StaticText, text(QStringLiteral("detailStatus"))), 1);
    EXPECT_EQ(tells(QAccessible::StaticText, text(QStringLiteral("detailSizes"))), 1);
    EXPECT_EQ(text(QStringLiteral("detailBlockTitle")), QStringLiteral("各分块上传情况"));
    EXPECT_EQ(text(QStringLiteral("detailTitle")), QStringLiteral("发布包 2024.zip"));
    EXPECT_EQ(text(QStringLiteral("detailProgressValue")), QStringLiteral("40.00%"));
    EXPECT_FALSE(m_harness->require(QStringLiteral("detailFailure"))->isVisible());
    writeSheet(QStringLiteral("TransferDetail-multipart-upload"));
    m_harness->click(m_harness->require(QStringLiteral("detailClose")));
    m_harness->settle();
    EXPECT_FALSE(sheets().currentSheet());

    // Opening a row that has no file to open (Return on the current row, as a double-click)
    // shows its sheet.
    m_harness->click(m_harness->require(QStringLiteral("groupTab1")));
    ASSERT_TRUE(m_harness->item(QStringLiteral("row-failed")));
    // The row is not clicked, so the list must have the keyboard itself for Return to reach its
    // current row.
    m_harness->require(QStringLiteral("transferList"))->forceActiveFocus();
    m_harness->key(Qt::Key_Return);
    m_harness->settle();
    ASSERT_TRUE(sheets().currentSheet());
    EXPECT_TRUE(m_harness->require(QStringLiteral("detailFailure"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("detailFailureText")), QStringLiteral("OSS 上传失败：denied（AccessDenied）"));
    writeSheet(QStringLiteral("TransferDetail-failed-upload"));
    m_harness->key(Qt::Key_Escape);
    m_harness->settle();
    EXPECT_FALSE(sheets().currentSheet());

    auto big = download(QStringLiteral("big"), TransferDownStatus::paused);
    big.fileName = QStringLiteral("纪录片 4K.mkv");
    big.totalBytes = 100 * MiB;
    QList<czk::DownloadSegment> segments;
    // Thirty full segments and fifteen at a third come to about 30 + 5 = 35 MiB, in line with
    // receivedBytes. The integer division leaves the segments 5 bytes short of it.
    for (qint64 i = 0; i < 100; ++i)
        segments.append({i, i * MiB, (i + 1) * MiB - 1, i < 30 ? MiB : (i < 45 ? MiB / 3 : 0)});
    big.segments = segments;
    big.receivedBytes = 35 * MiB;
    QList<czk::DownloadTaskState> tasks{big};
    // 600 members are completed and 400 paused. The title later counts out of 1000, so completed
    // members belong to the list as well.
    for (int i = 0; i < 1000; ++i) {
        auto t = download(QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0')),
                          i < 600 ? TransferDownStatus::completed : TransferDownStatus::paused, i, QStringLiteral("lab"));
        tasks.append(t);
    }
    loadDownloads(tasks);
    refresh();
    // showDetail() takes an id and no kind, so the model is switched to downloads before the ids
    // below are looked up.
    m_model->setKind(TransferKind::download);
    m_harness->settle();
    // The sheet is opened by id, without going through a row. The scene's root is passed along as
    // the item it is opened from.
    m_model->showDetail(m_harness->root(), QStringLiteral("big"));
    m_harness->settle();
    ASSERT_TRUE(sheets().currentSheet());
    EXPECT_EQ(text(QStringLiteral("detailBlockTitle")), QStringLiteral("分块下载情况（活跃请求：0）"));
    writeSheet(QStringLiteral("TransferDetail-segmented-download"));
    m_harness->key(Qt::Key_Escape);
    m_harness->settle();

    m_model->showDetail(m_harness->root(), QStringLiteral("lab"));
    m_harness->settle();
    EXPECT_EQ(text(QStringLiteral("detailBlockTitle")), QStringLiteral("文件列表（300/1000）"));
    // The button ends the list: scrolled to, it is pressed.
    QMetaObject::invokeMethod(m_harness->require(QStringLiteral("detailBlocks")), "positionViewAtEnd");
    QQuickItem *more = m_harness->require(QStringLiteral("detailLoadMore"));
    EXPECT_EQ(ScreenHarness::accessibleName(more), QStringLiteral("加载更多"));
    writeSheet(QStringLiteral("TransferDetail-folder"));
    m_harness->click(more);
    // The title has gone from 300 to 600 listed members straight after the click, with no refresh
    // or settle in between.
    EXPECT_EQ(text(QStringLiteral("detailBlockTitle")), QStringLiteral("文件列表（600/1000）"));

    // Deleted under the open sheet: it says the task has ended.
    m_model->remove({QStringLiteral("lab")});
    // The sheet is not closed by the deletion; after the refresh it stays open and shows its ended
    // notice in place of the task.
    refresh();
    m_harness->settle();
    EXPECT_TRUE(m_harness->require(QStringLiteral("detailEnded"))->isVisible());
}

} // namespace
} // namespace quorvel::test
