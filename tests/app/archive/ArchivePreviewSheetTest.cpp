// The archive sheets offscreen over the stand-in's real archives (made by zip and tar), on
// virtual time: the phases and their texts, the background hand-off, the browser's path bar,
// selection, clicks, hover and pages, names shown and sent back as they came, the destination
// picker, the extraction overlay, the refusals' prompts, and the background extraction's sheet.
// Their PNGs in light and dark at text-size levels 1 and 4.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/archive/ArchivePreviewSheetModel.h"
#include "Quorvel/features/archive/BackgroundExtractProgressSheetModel.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"

#include <QTest>

#include <nlohmann/json.hpp>

namespace quorvel::test {
namespace {

const QString kWebAPI = QStringLiteral("webapi.zarn.example");
// The demo drive's "Archive" folder, which receives the extractions.
const QString kTarget = QStringLiteral("9007199254740997");
// In milliseconds, as the sheet takes it. The manual clock counts seconds, hence the division by
// 1000.0 in the tests; in whole numbers 400 / 1000 would be 0.
constexpr int kDoubleClick = 400;
// The order matters: the names are compared with phaseIndex() as plain numbers, from failed = 0 to
// browsing = 4.
enum Phase { failed, preparing, needPassword, unsupported, browsing };

class ArchivePreviewSheetTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        // The session is stored before the environment is made, so the environment finds it at its
        // start.
        storeSession();
        makeEnvironment();
    }
    void TearDown() override
    {
        // The loaded QML holds a pointer to the sheet model, so the window goes first. The models
        // in turn use the environment's services and must go before the base class takes those
        // down.
        m_harness.reset();
        m_sheet.reset();
        m_progressSheet.reset();
        AppEnvironmentTest::TearDown();
    }
    void describe(const nlohmann::json &archive)
    {
        service().testControl("POST", kWebAPI, QStringLiteral("/__test/extract/archive"),
                              QByteArray::fromStdString(archive.dump()));
    }
    // The sheet of an archive the stand-in reads from tests/fixtures/archives, shown offscreen.
    ArchivePreviewSheetModel &open(const std::string &fixture, nlohmann::json extra = nlohmann::json::object(),
                              std::optional<QString> pickCode = QStringLiteral("pcsheet1"))
    {
        if (!fixture.empty()) {
            extra["pick_code"] = "pcsheet1";
            extra["fixture"] = fixture;
            describe(extra);
        } else if (!extra.empty()) {
            extra["pick_code"] = "pcsheet1";
            describe(extra);
        }
        czk::FileItem item;
        item.id = QStringLiteral("77");
        item.name = QStringLiteral("照片备份.zip");
        item.ext = QStringLiteral("zip");
        item.parentId = QStringLiteral("0");
        item.pickCode = pickCode;
        ArchivePreviewSheetModel::Dependencies deps;
        deps.clock = m_clock;
        deps.doubleClickInterval = kDoubleClick;
        // Stands for the folder dialog: it counts the call and answers at once with m_pick as it
        // is at that moment, so a test can change the choice between two extractions.
        deps.pickFolder = [this](platform::CancelToken) -> QCoro::Task<std::optional<QString>> {
            ++m_pickersShown;
            // A copy: the task's promise moves what it is given.
            std::optional<QString> pick = m_pick;
            co_return pick;
        };
        m_closed = false;
        // The window of an earlier open() goes before its sheet is replaced, since it still points
        // to that sheet.
        m_harness.reset();
        // This destroys the previous sheet, so a reference returned by an earlier open() must not
        // be used any more.
        m_sheet = std::make_unique<ArchivePreviewSheetModel>(
            ArchiveSheetServices{env().screenServices(), env().extraction()}, item, [this] { m_closed = true; }, deps);
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/archive/ArchivePreviewSheet.qml")),
                        {{QStringLiteral("sheet"), QVariant::fromValue(m_sheet.get())}});
        return *m_sheet;
    }
    ArchivePreviewSheetModel &sheet() { return *m_sheet; }
    ScreenHarness &harness() { return *m_harness; }
    // Lets the requests and the sleeps due run until the phase settles (a listing loaded).
    bool reaches(int phase)
    {
        // Each pass moves the clock by a whole poll interval, so any number of polls may run.
        // Tests that look at a state between two polls use settle() and move the clock themselves.
        return waitUntil([&] {
            m_clock->advance(ArchivePreviewViewModel::kPollInterval);
            // In the browsing phase the listing still has to arrive: list state 0 is loading, 1
            // has rows and 2 is empty.
            return sheet().phaseIndex() == phase && (phase != browsing || sheet().listState() != 0);
        });
    }
    bool listed()
    {
        // Does not move the clock. It counts on the call before it having set the state to loading
        // already; otherwise the old listing would satisfy it at once.
        return waitUntil([&] { return sheet().listState() != 0; });
    }
    int rowOf(const QString &name)
    {
        const auto &entries = sheet().rows()->entries();
        for (int row = 0; row < entries.size(); ++row) {
            if (entries.at(row).fileName == name)
                return row;
        }
        // Records the failure without ending the test, so the caller goes on with -1.
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    QStringList crumbTitles()
    {
        QStringList titles;
        for (const QVariant &crumb : sheet().crumbs())
            titles << crumb.toMap().value(QStringLiteral("title")).toString();
        return titles;
    }
    QString text(const QString &objectName) { return harness().require(objectName)->property("text").toString(); }
    bool shows(const QString &objectName)
    {
        // Settling first lets pending bindings and loaders catch up. An item that does not exist
        // counts as not shown, the same as a hidden one.
        harness().settle();
        QQuickItem *item = harness().item(objectName);
        return item && item->isVisible();
    }
    // The form of the last POST to the path.
    QMap<QString, QString> lastForm(const QString &path)
    {
        // Searched from the newest request back, passing over other methods on the same path.
        // Without a POST the result is an empty map, in which every lookup gives an empty string.
        const auto requests = requestsTo(path);
        for (auto request = requests.rbegin(); request != requests.rend(); ++request) {
            if (request->method == "POST")
                return request->formItems();
        }
        return {};
    }

    std::unique_ptr<ArchivePreviewSheetModel> m_sheet;
    std::unique_ptr<ScreenHarness> m_harness;
    std::unique_ptr<BackgroundExtractProgressSheetModel> m_progressSheet;
    std::optional<QString> m_pick = kTarget;
    int m_pickersShown = 0;
    bool m_closed = false;
};

// Walks through the phases that come before or instead of the browser, opening a new sheet for
// each archive.
TEST_F(ArchivePreviewSheetTest, PreparingPasswordUnsupportedAndFailedPhases)
{
    // Zero percent has a text of its own; from 1 on the number is shown.
    EXPECT_EQ(ArchivePreviewSheetModel::progressLine(0), QStringLiteral("正在准备解压…"));
    EXPECT_EQ(ArchivePreviewSheetModel::progressLine(1), QStringLiteral("正在解压…1%"));

    // The scripted states keep the sheet preparing for a while. settle() is used here because
    // reaches() would move the clock past the state to be pictured.
    open("photos.zip", {{"statuses", {1, 1, 4}}});
    settle();
    ASSERT_EQ(sheet().phaseIndex(), preparing);
    EXPECT_EQ(text("archivePreparingText"), QStringLiteral("正在准备解压…"));
    harness().writeVariants(QStringLiteral("archive-preparing"), {}, {QStringLiteral("zh-Hans")});
    // One poll interval brings exactly the next state, and with it the percent.
    m_clock->advance(ArchivePreviewViewModel::kPollInterval);
    ASSERT_TRUE(waitUntil([&] { return sheet().preparingText() == QStringLiteral("正在解压…50%"); }));

    // An encrypted zip: asked for its password, a wrong one says so under the field.
    open("encrypted.zip");
    ASSERT_TRUE(reaches(needPassword));
    EXPECT_FALSE(shows(QStringLiteral("archivePasswordError")));
    sheet().setPassword(QStringLiteral("  "));
    harness().settle();
    EXPECT_FALSE(harness().require(QStringLiteral("archivePasswordSubmit"))->isEnabled()) << "blanks only";
    // Typed through the window and not set on the model, so the field, its screen-reader side and
    // the Return key are all covered.
    harness().click(harness().require(QStringLiteral("archivePasswordField")));
    harness().type(QStringLiteral("wrong"));
    {
        const ScreenHarness::AccessibleTree tree = harness().accessibleTree();
        EXPECT_FALSE(tree.told.contains(QStringLiteral("wrong"))) << "screen readers never learn the typed password";
        EXPECT_EQ(tree.passwordFields, QStringList{QStringLiteral("压缩包密码")});
    }
    harness().key(Qt::Key_Return);
    // The sheet was already asking for a password before Return was pressed. Waiting for the
    // request first keeps the phase check below from being met by that earlier state.
    EXPECT_TRUE(waitUntil([&] { return lastForm(QStringLiteral("/files/push_extract")).value(QStringLiteral("secret")) == QStringLiteral("wrong"); }))
        << "Return sends the typed password";
    ASSERT_TRUE(reaches(needPassword));
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("archivePasswordError")); }));
    EXPECT_EQ(text(QStringLiteral("archivePasswordError")), QStringLiteral("密码不正确，请重新输入"));
    EXPECT_EQ(harness().require(QStringLiteral("archivePasswordField"))->property("echoMode").toInt(), 2)
        << "echoes as a password";
    EXPECT_EQ(harness().require(QStringLiteral("archivePasswordError"))->property("color").value<QColor>().name(),
              QStringLiteral("#cc0b00"));
    harness().writeVariants(QStringLiteral("archive-password-error"), {}, {QStringLiteral("zh-Hans")});
    // The blanks around the password are cut off before it is sent, as the form below shows.
    sheet().setPassword(QStringLiteral(" pw123 "));
    sheet().submitPassword();
    ASSERT_TRUE(reaches(browsing));
    EXPECT_EQ(lastForm(QStringLiteral("/files/push_extract")).value(QStringLiteral("secret")), QStringLiteral("pw123"));

    open("unsupported.rar");
    ASSERT_TRUE(reaches(unsupported));
    EXPECT_TRUE(shows(QStringLiteral("archiveUnsupported")));
    harness().writeVariants(QStringLiteral("archive-unsupported"), {}, {QStringLiteral("zh-Hans")});

    // No pick code and no description: the sheet fails with a message of its own, before any
    // archive is read.
    open("", {}, std::nullopt);
    ASSERT_TRUE(reaches(failed));
    EXPECT_EQ(sheet().failureMessage(), QStringLiteral("缺少提取码，无法解压该压缩包"));
    // Here the failure comes from the service's scripted states, and the general message is shown.
    open("", {{"statuses", {1, 2}}});
    ASSERT_TRUE(reaches(failed));
    EXPECT_EQ(sheet().failureMessage(), QStringLiteral("解压失败"));
    harness().writeVariants(QStringLiteral("archive-failed"), {}, {QStringLiteral("zh-Hans")});
    harness().click(harness().require(QStringLiteral("archiveSheetClose")));
    EXPECT_TRUE(m_closed);
}

TEST_F(ArchivePreviewSheetTest, TheBackgroundHandOffPassesTheTrimmedPasswordOrNone)
{
    struct Case {
        const char *typed;
        std::optional<QString> sent;
    };
    // Blanks are trimmed first. What is left is sent, and if nothing is left the password is not
    // sent at all.
    const Case cases[] = {{" pw123 ", QStringLiteral("pw123")}, {" \t ", std::nullopt}, {"", std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        open("encrypted.zip");
        ASSERT_TRUE(reaches(needPassword));
        sheet().setPassword(QString::fromUtf8(c.typed));
        // The sheet's own preparation already pushed to this path, so the hand-off is recognised
        // by the count rising above this number.
        const size_t pushes = requestsTo(QStringLiteral("/files/push_extract")).size();
        sheet().extractInBackground();
        EXPECT_TRUE(m_closed);
        // The environment takes over within the call: the sheet is closed and the extraction is
        // shown at 0 percent before any answer has come.
        EXPECT_EQ(env().extraction().shown(), (AppEnvironment::BackgroundExtract{QStringLiteral("照片备份.zip"), 0}));
        ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/files/push_extract")).size() > pushes; }));
        const auto form = lastForm(QStringLiteral("/files/push_extract"));
        // Checks for the key itself, since an empty value would read the same as a missing one.
        EXPECT_EQ(form.contains(QStringLiteral("secret")), c.sent.has_value());
        if (c.sent)
            EXPECT_EQ(form.value(QStringLiteral("secret")), *c.sent);
        // Ends this case's extraction so that the next case starts with none shown.
        env().extraction().cancel();
    }
}

// Goes down two folders, back up through the path bar, into an empty folder and into one whose
// listing fails, checking the crumbs after each step.
TEST_F(ArchivePreviewSheetTest, ThePathBarFollowsTheFoldersOfARealArchive)
{
    open("photos.zip");
    ASSERT_TRUE(reaches(browsing));
    EXPECT_EQ(crumbTitles(), QStringList{QStringLiteral("全部")});
    EXPECT_FALSE(harness().require(QStringLiteral("archiveCrumb0"))->isEnabled()) << "the root is the folder shown";
    // Three folders and one text file make up the root.
    EXPECT_EQ(sheet().rows()->count(), 4);
    harness().writeVariants(QStringLiteral("archive-root"), {}, {QStringLiteral("zh-Hans")});

    sheet().openFolderRow(rowOf(QStringLiteral("说明.txt")));
    // The state would be 0 if a listing had been started, so 1 shows that the call was ignored.
    EXPECT_EQ(sheet().listState(), 1) << "a file opens nothing";
    harness().click(harness().require(QStringLiteral("archiveRow0")), QPointF(600, 23)); // 2023's "进入"
    ASSERT_TRUE(listed());
    EXPECT_EQ(crumbTitles(), (QStringList{QStringLiteral("全部"), QStringLiteral("2023")}));
    sheet().openFolderRow(rowOf(QStringLiteral("春节")));
    ASSERT_TRUE(listed());
    EXPECT_EQ(crumbTitles(), (QStringList{QStringLiteral("全部"), QStringLiteral("2023"), QStringLiteral("春节")}));
    const auto listing = requestsTo(QStringLiteral("/files/extract_info")).back().queryItems();
    // A folder is asked for by its own name, with the folders above it in "paths". For 2023 / 春节
    // these are "春节" and "2023"; the root's title "全部" is for display and is not sent.
    EXPECT_EQ(listing.value(QStringLiteral("file_name")), QStringLiteral("春节"));
    EXPECT_EQ(listing.value(QStringLiteral("paths")), QStringLiteral("2023"));

    // Selection and hover in a folder.
    sheet().model().toggleSelection(sheet().rows()->entries().at(0));
    sheet().model().toggleSelection(sheet().rows()->entries().at(1));
    sheet().updateHover(true, 1);
    harness().settle();
    EXPECT_EQ(text(QStringLiteral("archiveSelectionCount")), QStringLiteral("已选 2 项"));
    EXPECT_EQ(sheet().extractSelectedTitle(), QStringLiteral("解压选中(2)"));
    // True with two entries selected, so the folder holds exactly these two.
    EXPECT_TRUE(sheet().allSelected());
    harness().writeVariants(QStringLiteral("archive-folder-selection"), {}, {QStringLiteral("zh-Hans")});

    // Level 1 lists 2023 under the root; the current level is disabled.
    EXPECT_FALSE(harness().require(QStringLiteral("archiveCrumb2"))->isEnabled());
    // Crumbs are numbered by level: 0 is the root, 1 is 2023 and 2 the folder now shown.
    harness().click(harness().require(QStringLiteral("archiveCrumb1")));
    ASSERT_TRUE(listed());
    EXPECT_EQ(crumbTitles(), (QStringList{QStringLiteral("全部"), QStringLiteral("2023")}));
    EXPECT_TRUE(sheet().model().selection().isEmpty()) << "a fresh listing starts unselected";

    // An empty folder; then a folder whose listing fails keeps the old path.
    sheet().goToPathLevel(0);
    ASSERT_TRUE(listed());
    sheet().openFolderRow(rowOf(QStringLiteral("空文件夹")));
    ASSERT_TRUE(listed());
    EXPECT_EQ(sheet().listState(), 2);
    EXPECT_TRUE(shows(QStringLiteral("archiveEmpty")));
    EXPECT_FALSE(harness().require(QStringLiteral("archiveInvert"))->isEnabled());
    // In an empty folder every entry is trivially selected, yet the box must not appear ticked.
    sheet().toggleSelectAll();
    EXPECT_FALSE(sheet().allSelected());
    harness().writeVariants(QStringLiteral("archive-empty-folder"), {}, {QStringLiteral("zh-Hans")});
    sheet().goToPathLevel(0);
    ASSERT_TRUE(listed());
    // Sets the answer for the listing, so it has to be in place before the row is opened.
    script(QStringLiteral("/files/extract_info"), R"({"state": false, "errno": 50005, "error": "目录不存在"})");
    sheet().openFolderRow(rowOf(QStringLiteral("2024")));
    ASSERT_TRUE(listed());
    EXPECT_EQ(sheet().listState(), 2) << "该目录为空";
    // The path changes with a successful listing, so after a failed one it still names the folder
    // the user came from.
    EXPECT_EQ(crumbTitles(), QStringList{QStringLiteral("全部")}) << "the way back stays";
    EXPECT_EQ(sheet().errorMessage(), QStringLiteral("目录不存在"));
    // Clears the warnings that the scripted refusal caused.
    harness().takeWarnings();
}

// Uses an archive with a folder named "..", markup in a file name and a control character in
// another.
TEST_F(ArchivePreviewSheetTest, ClicksHoverAndNamesAsTheyCame)
{
    open("hostile.zip");
    ASSERT_TRUE(reaches(browsing));
    const int dotDot = rowOf(QStringLiteral(".."));
    const int markup = rowOf(QStringLiteral("<b>粗体<b> &amp;.txt"));
    const int bell = rowOf(QStringLiteral("bell\a.txt"));
    harness().settle();
    // All rows use the same object name for their label, so the row is picked by its text as well.
    QQuickItem *markupName = ScreenHarness::findItem(harness().window(), [&](QQuickItem *item) {
        return item->objectName() == QStringLiteral("archiveRowName") &&
               item->property("text").toString() == QStringLiteral("<b>粗体<b> &amp;.txt");
    });
    ASSERT_NE(markupName, nullptr);
    // With plain text the tags appear as written; rich or automatic text would turn them into
    // formatting.
    EXPECT_EQ(markupName->property("textFormat").toInt(), int(Qt::PlainText));

    // A click selects once the double-click interval has passed without a second click.
    sheet().clickRow(markup);
    // Nothing is selected yet, because a second click could still turn this into a double click.
    EXPECT_TRUE(sheet().model().selection().isEmpty());
    m_clock->advance(kDoubleClick / 1000.0);
    ASSERT_TRUE(waitUntil([&] { return sheet().selectionCount() == 1; }));
    // A double click on a file changes nothing; on a folder it opens it and selects nothing.
    sheet().clickRow(bell);
    // The double click takes back the selection that the first click had waiting. The clock then
    // passes the interval to show that nothing fires late, and the count stays at 1.
    sheet().doubleClickRow(bell);
    m_clock->advance(kDoubleClick / 1000.0);
    settle();
    EXPECT_EQ(sheet().selectionCount(), 1);
    sheet().clickRow(dotDot);
    // ".." is opened like any other folder, not as the way up: its name goes to the service as it
    // came and becomes a crumb of its own.
    sheet().doubleClickRow(dotDot);
    ASSERT_TRUE(listed());
    m_clock->advance(kDoubleClick / 1000.0);
    settle();
    EXPECT_TRUE(sheet().model().selection().isEmpty());
    EXPECT_EQ(requestsTo(QStringLiteral("/files/extract_info")).back().queryItems().value(QStringLiteral("file_name")),
              QStringLiteral("..")) << "sent back unchanged";
    ASSERT_EQ(sheet().rows()->count(), 1);
    EXPECT_EQ(sheet().rows()->entries().first().fileName, QStringLiteral("evil.txt"));
    // The crumb is added below the root; a ".." taken as a step up would have left "全部" alone.
    EXPECT_EQ(crumbTitles(), (QStringList{QStringLiteral("全部"), QStringLiteral("..")}));

    // Moving quickly from A to B: A's late leave keeps B's "解压到".
    sheet().goToPathLevel(0);
    ASSERT_TRUE(listed());
    // Enter 0, enter 1, leave 0 is the order the events can take when the pointer moves fast. The
    // leave names row 0, which is no longer the hovered one, and is ignored.
    sheet().updateHover(true, 0);
    sheet().updateHover(true, 1);
    sheet().updateHover(false, 0);
    // The hovered row is kept by entry id and not by index.
    EXPECT_EQ(sheet().hoveredRow(), sheet().rows()->entries().at(1).id());
    harness().settle();
    QQuickItem *rowB = harness().require(QStringLiteral("archiveRow1"));
    // Every row may have such a button under the same object name. The one that is visible must
    // belong to row B.
    QQuickItem *extractB = ScreenHarness::findItem(harness().window(), [&](QQuickItem *item) {
        return item->objectName() == QStringLiteral("archiveRowExtract") && item->isVisible();
    });
    ASSERT_NE(extractB, nullptr);
    EXPECT_TRUE(rowB->isAncestorOf(extractB));
    sheet().updateHover(false, 1);
    EXPECT_TRUE(sheet().hoveredRow().isEmpty());
}

// Covers the browser without a mouse: reaching the controls by Tab, selecting by Space and opening
// by Return.
TEST_F(ArchivePreviewSheetTest, TheBrowserAnswersTheKeyboard)
{
    open("photos.zip");
    ASSERT_TRUE(reaches(browsing));
    harness().settle();
    // Tab from the close button walks every control of the browser.
    harness().require(QStringLiteral("archiveSheetClose"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList reached;
    // Twenty presses leave room for going round more than the controls named below. The list is
    // checked for what was reached, not for the order.
    for (int press = 0; press < 20; ++press) {
        harness().key(Qt::Key_Tab);
        QQuickItem *focused = harness().window()->activeFocusItem();
        reached << (focused ? focused->objectName() : QString());
    }
    for (const char *name : {"archiveSelectAll", "archiveInvert", "archiveRow0", "archiveRowExtract", "archiveRowEnter",
                             "archiveRow3", "archiveBrowserCancel", "archiveExtractAll"})
        EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << name << " by Tab: " << reached.join(' ').toStdString();

    // Space on a row selects it once the double-click interval passed; Return opens a folder.
    harness().require(QStringLiteral("archiveRow3"))->forceActiveFocus(Qt::TabFocusReason);
    // Space takes the same path as a click, including the wait for a possible second one.
    harness().key(Qt::Key_Space);
    m_clock->advance(kDoubleClick / 1000.0);
    ASSERT_TRUE(waitUntil([&] { return sheet().selectionCount() == 1; }));
    EXPECT_EQ(harness().accessibleName(harness().require(QStringLiteral("archiveRow3"))), QStringLiteral("说明.txt"));
    harness().require(QStringLiteral("archiveRow0"))->forceActiveFocus(Qt::TabFocusReason);
    // Return opens the folder at once, with no interval to wait for.
    harness().key(Qt::Key_Return);
    ASSERT_TRUE(listed());
    EXPECT_EQ(crumbTitles(), (QStringList{QStringLiteral("全部"), QStringLiteral("2023")}));
}

// Selects a full first page, loads the second and inverts, to show how the selection behaves as
// rows are added.
TEST_F(ArchivePreviewSheetTest, SelectionCountsAndPagesOfAWideRoot)
{
    open("wide.tar.gz");
    ASSERT_TRUE(reaches(browsing));
    EXPECT_EQ(sheet().rows()->count(), 100);
    // A further page exists, so the select-all below covers the 100 rows loaded so far and not the
    // whole archive.
    EXPECT_TRUE(shows(QStringLiteral("archiveLoadMore")));
    harness().click(harness().require(QStringLiteral("archiveSelectAll")));
    EXPECT_TRUE(sheet().allSelected());
    EXPECT_EQ(sheet().selectionText(), QStringLiteral("已选 100 项"));
    EXPECT_EQ(sheet().extractSelectedTitle(), QStringLiteral("解压选中(100)"));
    sheet().loadMore();
    sheet().loadMore(); // while loading: nothing more is sent
    ASSERT_TRUE(waitUntil([&] { return sheet().rows()->count() == 200; }));
    settle();
    // One request for the first page and one for the second; the repeated call added none.
    EXPECT_EQ(requestsTo(QStringLiteral("/files/extract_info")).size(), 2u);
    EXPECT_FALSE(sheet().allSelected()) << "the new page came unselected";
    EXPECT_FALSE(harness().require(QStringLiteral("archiveSelectAllBox"))->property("on").toBool());
    sheet().invertSelection();
    // Of 200 rows the first 100 were selected, so inverting selects the other 100 and the count
    // stays the same.
    EXPECT_EQ(sheet().selectionCount(), 100);
    // The second page is asked for with the marker that came with the first.
    EXPECT_EQ(requestsTo(QStringLiteral("/files/extract_info")).back().queryItems().value(QStringLiteral("next_marker")),
              QStringLiteral("m100"));
}

// Follows an extraction from a cancelled folder choice through its progress to the finished
// message, then hands a second one to the background.
TEST_F(ArchivePreviewSheetTest, ExtractionAsksForTheFolderAndShowsItsProgress)
{
    // Successive progress reads give 37 and then 100, so the overlay can be examined between the
    // two.
    open("photos.zip", {{"progress", {37, 100}}});
    ASSERT_TRUE(reaches(browsing));
    // The picker closed without a choice: nothing starts.
    m_pick.reset();
    harness().click(harness().require(QStringLiteral("archiveExtractAll")));
    // Gives a wrongly started extraction the chance to send its request before the checks below.
    settle();
    EXPECT_EQ(m_pickersShown, 1);
    EXPECT_FALSE(sheet().pendingExtract());
    EXPECT_FALSE(sheet().overlayShown());
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/add_extract_file")).empty());

    m_pick = kTarget;
    sheet().extractAllTo();
    // The service must name the task before its progress can be read, so the id is awaited first.
    ASSERT_TRUE(waitUntil([&] { return sheet().model().addExtractId().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return sheet().addProgress() == 37; }));
    // Extracting everything still lists each root entry by name, with files and folders under
    // separate numbered keys. "paths" is empty because the entries lie in the root.
    EXPECT_EQ(lastForm(QStringLiteral("/files/add_extract_file")),
              (QMap<QString, QString>{{"pick_code", "pcsheet1"},
                                      {"to_pid", kTarget},
                                      {"paths", ""},
                                      {"extract_file[0]", "说明.txt"},
                                      {"extract_dir[0]", "2023"},
                                      {"extract_dir[1]", "2024"},
                                      {"extract_dir[2]", "空文件夹"}}));
    EXPECT_TRUE(shows(QStringLiteral("archiveExtractionPanel")));
    EXPECT_EQ(text(QStringLiteral("archiveExtractionPercent")), QStringLiteral("37%"));
    EXPECT_FALSE(harness().require(QStringLiteral("archiveExtractAll"))->isEnabled()) << "the browser waits";
    harness().writeVariants(QStringLiteral("archive-extracting"), {}, {QStringLiteral("zh-Hans")});
    // One interval on, the second progress read gives 100 and the overlay changes to its finished
    // message.
    m_clock->advance(ArchivePreviewViewModel::kPollInterval);
    ASSERT_TRUE(waitUntil([&] { return sheet().finished(); }));
    EXPECT_EQ(text(QStringLiteral("archiveFinishedMessage")), QStringLiteral("已将整个压缩包解压到网盘"));
    harness().writeVariants(QStringLiteral("archive-finished"), {}, {QStringLiteral("zh-Hans")});

    // A second extraction while the first one's message stands: finished wins. The fake picker
    // answers at once, so the extraction has started, its id not yet known, when the call returns.
    sheet().extractRowTo(rowOf(QStringLiteral("说明.txt")));
    // These two must hold together for the next step to mean anything: the extraction is under
    // way, but there is no id to hand over yet.
    ASSERT_TRUE(sheet().model().isAdding());
    ASSERT_FALSE(sheet().model().addExtractId());
    // "后台解压" before the service named the task does nothing.
    sheet().continueInBackground();
    // Staying open is the point: without an id the environment would have nothing to follow once
    // the sheet was gone.
    EXPECT_FALSE(m_closed);
    EXPECT_FALSE(env().extraction().shown());
    // Its first progress read (37) holds it until the clock moves on.
    ASSERT_TRUE(waitUntil([&] { return sheet().addProgress() == 37; }));
    ASSERT_TRUE(sheet().model().isAdding());
    // The panel shows the first extraction's message with its button, and the second one's percent
    // stays hidden until that is dismissed.
    EXPECT_TRUE(shows(QStringLiteral("archiveDone")));
    EXPECT_FALSE(shows(QStringLiteral("archiveExtractionPercent")));
    // Copied while the sheet still follows the task, to compare with what the environment takes
    // over.
    const QString id = sheet().model().addExtractId().value_or(QString());
    ASSERT_FALSE(id.isEmpty());
    sheet().continueInBackground();
    EXPECT_TRUE(m_closed);
    // The environment starts at 0 although the sheet had already read 37, and its own polling
    // brings the percent from then on.
    EXPECT_EQ(env().extraction().shown(), (AppEnvironment::BackgroundExtract{QStringLiteral("照片备份.zip"), 0}));
    // The same task id goes on, so no second extraction is started.
    EXPECT_EQ(env().extraction().extractId(), id);
    EXPECT_FALSE(sheet().model().isAdding());
    settle();
    // Handing over ends the sheet's adding state without telling the service to cancel; a cancel
    // here would stop the very task that is being kept.
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/cancel_extract_task")).empty()) << "the service keeps it";
    // Stops the environment's polling so that it does not run on into the teardown.
    env().extraction().cancel();
}

// Closes the sheet in the middle of an extraction and checks what goes on after it: no more polls,
// and no cancel either.
TEST_F(ArchivePreviewSheetTest, ClosingTheSheetStopsItsPollingOnlyAndTheServiceGoesOn)
{
    open("photos.zip", {{"progress", {37, 100}}});
    ASSERT_TRUE(reaches(browsing));
    sheet().extractAllTo();
    ASSERT_TRUE(waitUntil([&] { return sheet().addProgress() == 37; }));
    // Counted while the sheet still exists; any request beyond this number would come from a poll
    // that outlived it.
    const size_t polls = requestsTo(QStringLiteral("/files/add_extract_file")).size();
    // The window first, then the model, as in TearDown.
    m_harness.reset();
    m_sheet.reset();
    // Three intervals give a poll left behind more than one chance to show.
    m_clock->advance(ArchivePreviewViewModel::kPollInterval * 3);
    settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/files/add_extract_file")).size(), polls) << "no poll after the sheet went";
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/cancel_extract_task")).empty()) << "the service is told nothing";
}

TEST_F(ArchivePreviewSheetTest, RefusalsCloseTheSheetAndRaiseTheirPrompts)
{
    // The prompt falls back to its own text when the service sent none; otherwise the service's
    // message is used.
    EXPECT_EQ(ArchivePreviewSheetModel::membershipPrompt(QString()).desc, QStringLiteral("升级后即可在线预览解压20GB内压缩包"));
    EXPECT_EQ(ArchivePreviewSheetModel::membershipPrompt(QStringLiteral("开通VIP后可在线解压")).desc,
              QStringLiteral("开通VIP后可在线解压"));

    open("photos.zip");
    ASSERT_TRUE(reaches(browsing));
    // This refusal of a listing leads to the membership prompt, with the service's text as its
    // description.
    script(QStringLiteral("/files/extract_info"), R"({"state": false, "errno": 50001, "error": "开通VIP后可在线解压"})");
    sheet().openFolderRow(rowOf(QStringLiteral("2023")));
    ASSERT_TRUE(waitUntil([&] { return m_closed; }));
    // The prompt waits for kPromptDelay after the close, so it must not be there yet while the
    // clock stands still.
    EXPECT_FALSE(env().membershipGuide()) << "a moment after the sheet went";
    m_clock->advance(ArchivePreviewSheetModel::kPromptDelay);
    ASSERT_TRUE(waitUntil([&] { return env().membershipGuide().has_value(); }));
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("云解压为月费VIP及以上专属权益"));
    EXPECT_EQ(env().membershipGuide()->desc, QStringLiteral("开通VIP后可在线解压"));
    // Dismissed here so that the prompt found in the second half is a new one.
    env().screenServices().membership.dismissMembershipGuide();
    harness().takeWarnings(); // the refusal's own log lines

    open("photos.zip");
    ASSERT_TRUE(reaches(browsing));
    // A refusal for lack of space comes from the extraction request and raises a prompt with
    // another title, but closes the sheet in the same way.
    script(QStringLiteral("/files/add_extract_file"), R"({"state": false, "errno": 50010, "error": "网盘空间不足"})");
    sheet().extractAllTo();
    ASSERT_TRUE(waitUntil([&] { return m_closed; }));
    m_clock->advance(ArchivePreviewSheetModel::kPromptDelay);
    ASSERT_TRUE(waitUntil([&] { return env().membershipGuide().has_value(); }));
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("剩余空间不足"));
    harness().takeWarnings();
}

// Covers the small sheet for an extraction that the environment runs: cancelling it early, closing
// it while the work goes on, and its closing by itself at the end.
TEST_F(ArchivePreviewSheetTest, TheBackgroundSheetFollowsTheEnvironmentAndClosesAtTheEnd)
{
    // Builds the sheet and its window anew and clears m_closed, so each use starts from an open
    // sheet. The old window is dropped before the model it points to is replaced.
    const auto show = [&] {
        m_closed = false;
        m_harness.reset();
        m_progressSheet = std::make_unique<BackgroundExtractProgressSheetModel>(env().extraction(), [this] { m_closed = true; });
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/archive/BackgroundExtractProgressSheet.qml")),
                        {{QStringLiteral("sheet"), QVariant::fromValue(m_progressSheet.get())}});
    };
    // "取消" while the service prepares: no task id yet, so no cancel request.
    describe({{"pick_code", "pcsheet1"}, {"fixture", "photos.zip"}, {"statuses", {1, 1, 1, 4}}});
    czk::FileItem item;
    item.name = QStringLiteral("照片备份.zip");
    item.pickCode = QStringLiteral("pcsheet1");
    item.parentId = kTarget;
    // Started directly on the environment, without a preview sheet and without a password.
    env().extraction().start(item, std::nullopt);
    show();
    EXPECT_EQ(text(QStringLiteral("archivePreparingText")), QStringLiteral("正在准备解压…"));
    EXPECT_EQ(text(QStringLiteral("archiveSheetTitle")), QStringLiteral("照片备份.zip"));
    harness().writeVariants(QStringLiteral("archive-background"), {}, {QStringLiteral("zh-Hans")});
    harness().click(harness().require(QStringLiteral("archiveCancel")));
    EXPECT_TRUE(m_closed);
    // Cancelling clears the shown extraction at once. No cancel request follows, since the service
    // had not given a task id that could be named in one.
    EXPECT_FALSE(env().extraction().shown());
    settle();
    EXPECT_TRUE(requestsTo(QStringLiteral("/files/cancel_extract_task")).empty());

    // A followed extraction shows its percent; "后台解压" only closes; its end closes the sheet.
    script(QStringLiteral("/files/add_extract_file"), R"({"state": true, "data": {"percent": 37}})");
    // Follows a task that is already running under a known id, instead of starting one.
    env().extraction().track(QStringLiteral("700001"), QStringLiteral("照片备份.zip"), kTarget);
    show();
    ASSERT_TRUE(waitUntil([&] { return m_progressSheet->statusText() == QStringLiteral("正在解压…37%"); }));
    harness().click(harness().require(QStringLiteral("archiveBackground")));
    EXPECT_TRUE(m_closed);
    // "后台解压" closes the sheet and leaves the extraction to the environment, which is why the sheet
    // can be shown again below.
    EXPECT_TRUE(env().extraction().shown().has_value()) << "it goes on";
    show();
    // The next progress read reports the end. The clock must move for that read to happen, and the
    // sheet then closes without a click.
    script(QStringLiteral("/files/add_extract_file"), R"({"state": true, "data": {"percent": 100}})");
    advance(2);
    ASSERT_TRUE(waitUntil([&] { return m_closed; }));
    EXPECT_FALSE(env().extraction().shown());
}

} // namespace
} // namespace quorvel::test
