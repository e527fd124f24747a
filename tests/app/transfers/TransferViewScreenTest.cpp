// The transfer page offscreen over the environment's engines loaded from stores: tabs, search,
// selection bar, row actions and the window's delete and clear confirmations, with the PNGs of
// each to look at.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/transfers/TransferFixture.h"

#include "Quorvel/foundation/ui/AppEvents.h"

#include <QFile>
#include <QQmlProperty>
#include <QTest>

namespace quorvel::test {
namespace {

// Runs the page's QML against the fixture's model. A test fills the engines with loadSample() or
// with uploads of its own, calls show() if it needs the window, works the page through object
// names, and then checks the model, the engines and what is visible.
class TransferViewScreenTest : public TransferModelTest {
protected:
    // The page holds a plain pointer to the model that the fixture owns, so the window has to go
    // before the base class takes the model down.
    void TearDown() override
    {
        m_harness.reset();
        TransferModelTest::TearDown();
    }
    void show()
    {
        m_harness = std::make_unique<ScreenHarness>();
        ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/transfers/TransferView.qml")),
                                    {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}},
                                    ScreenOptions{.size = QSize(1000, 520)}));
        m_harness->settle();
    }
    // False both for an item that does not exist and for one that is hidden, be it by itself or
    // through a hidden parent.
    bool shown(const QString &name) const
    {
        QQuickItem *item = m_harness->item(name);
        return item && item->isVisible();
    }
    QString text(const QString &name) const { return m_harness->require(name)->property("text").toString(); }
    // The window's alert, once it shows: its title.
    QString alertTitle() const
    {
        // The alert may appear some turns of the event loop after the click, so this polls. An
        // empty title means that none came up in time.
        const bool up = waitUntil([this] { return m_harness->item(QStringLiteral("alertTitle")) != nullptr; });
        return up ? text(QStringLiteral("alertTitle")) : QString();
    }
    bool alertGone() const
    {
        return waitUntil([this] { return m_harness->item(QStringLiteral("alertTitle")) == nullptr; });
    }
    // In these alerts button 0 cancels and button 1 confirms. Waiting until the alert is gone
    // keeps the next alertTitle() from reading the old one.
    void pressAlertButton(int index)
    {
        m_harness->click(m_harness->require(QStringLiteral("alertButton%1").arg(index)));
        EXPECT_TRUE(alertGone());
    }
    // Two active rows, one failed and one completed, so each download tab has something to show.
    // The edits below go by position in the list, so reordering it would move the partial bytes,
    // the size and the error to other tasks.
    void loadSample()
    {
        QList<czk::DownloadTaskState> tasks{download(QStringLiteral("report-2024"), TransferDownStatus::paused, 1),
                                            download(QStringLiteral("movie"), TransferDownStatus::paused, 2),
                                            download(QStringLiteral("broken"), TransferDownStatus::failed, 3),
                                            download(QStringLiteral("setup"), TransferDownStatus::completed, 4)};
        tasks[0].receivedBytes = 42;
        tasks[1].totalBytes = 3 * 1024 * 1024;
        tasks[2].errorMessage = czk::UserText(QStringLiteral("链接已过期（403）"));
        loadDownloads(tasks);
        refresh();
        m_model->setKind(TransferKind::download);
    }

    // Empty until show() runs; a test that asks the model alone makes no window.
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(TransferViewScreenTest, TabsSearchAndEmptyStates)
{
    loadSample();
    show();
    EXPECT_TRUE(shown(QStringLiteral("transferTable")));
    EXPECT_TRUE(shown(QStringLiteral("row-movie")));
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->require(QStringLiteral("groupTab0"))), QStringLiteral("正在下载"));
    m_harness->writeVariants(QStringLiteral("TransferView-downloads"));

    // The tabs are numbered as TransferGroup is: 0 active, 1 failed, 2 completed. The loop over
    // the empty states below casts the same numbers.
    m_harness->click(m_harness->require(QStringLiteral("groupTab1")));
    EXPECT_EQ(m_model->group(), TransferGroup::failed);
    EXPECT_TRUE(shown(QStringLiteral("row-broken")));
    m_harness->writeVariants(QStringLiteral("TransferView-failed"));
    // On a failed row the resume button keeps its object name but is announced as a retry, and
    // pressing it resumes the task.
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->require(QStringLiteral("action-resume"))), QStringLiteral("重试"));
    m_harness->click(m_harness->require(QStringLiteral("action-resume")));
    EXPECT_NE(downloads().task(QStringLiteral("broken"))->status, TransferDownStatus::failed) << "retry resumes";
    // Puts the retried download at rest before the test goes on to the other tabs.
    m_model->pauseAll();

    m_harness->click(m_harness->require(QStringLiteral("groupTab2")));
    EXPECT_TRUE(shown(QStringLiteral("row-setup")));
    EXPECT_TRUE(shown(QStringLiteral("clearCompleted")));
    m_harness->writeVariants(QStringLiteral("TransferView-completed"));

    // Clearing asks first: "取消" keeps the records, "清空" clears them.
    m_harness->click(m_harness->require(QStringLiteral("clearCompleted")));
    ASSERT_EQ(alertTitle(), QStringLiteral("清空已完成"));
    EXPECT_EQ(text(QStringLiteral("alertMessage")),
              QStringLiteral("确定清空全部已完成记录吗？仅从列表移除，不会删除已下载到本地的文件。"));
    pressAlertButton(0);
    EXPECT_TRUE(downloads().task(QStringLiteral("setup")));
    m_harness->click(m_harness->require(QStringLiteral("clearCompleted")));
    ASSERT_FALSE(alertTitle().isEmpty());
    pressAlertButton(1);
    EXPECT_TRUE(waitUntil([this] { return !downloads().task(QStringLiteral("setup")); }));

    // The search field comes after the header's tools by Tab, and its clear button after it.
    m_harness->require(QStringLiteral("pauseAll"))->forceActiveFocus(Qt::TabFocusReason);
    m_harness->key(Qt::Key_Tab);
    EXPECT_TRUE(m_harness->require(QStringLiteral("searchField"))->hasActiveFocus());
    // Nothing in the list matches zz, so it empties through the search while the tasks themselves
    // are still there.
    m_harness->type(QStringLiteral("zz"));
    m_harness->settle();
    EXPECT_EQ(m_model->search(), QStringLiteral("zz"));
    ASSERT_TRUE(shown(QStringLiteral("emptyState")));
    m_harness->writeVariants(QStringLiteral("TransferView-empty-search"));
    m_harness->require(QStringLiteral("searchField"))->forceActiveFocus(Qt::TabFocusReason);
    m_harness->key(Qt::Key_Tab);
    EXPECT_TRUE(m_harness->require(QStringLiteral("clearSearch"))->hasActiveFocus());
    m_harness->key(Qt::Key_Return);
    EXPECT_EQ(m_model->search(), QString());

    const std::pair<int, const char *> empties[] = {
        {0, "暂无上传任务，在文件页点击「上传」或拖入文件"}, {1, "没有失败的任务"}, {2, "暂无完成记录"}};
    m_model->setSearch(QString());
    m_model->setKind(TransferKind::upload);
    for (auto [group, title] : empties) {
        m_model->setGroup(TransferGroup(group));
        m_harness->settle();
        EXPECT_EQ(m_model->emptyTitle(), QString::fromUtf8(title));
    }
    m_model->setKind(TransferKind::download);
    m_model->setGroup(TransferGroup::active);
    // Setting and clearing a search has to bring the plain download text back. Paused downloads
    // are still in this group, so the title follows kind, group and search, not whether rows
    // exist.
    m_model->setSearch(QStringLiteral("x"));
    m_model->setSearch(QString());
    EXPECT_EQ(m_model->emptyTitle(), QStringLiteral("暂无下载任务，在文件上右键选择「下载」"));
}

// The table reuses its rows: one taken off the list waits aside, still holding the transfer it
// showed, and must not stay shown (for a screen reader it would still be listed, its buttons
// pressable) whether the list emptied or another row took its place in the same change.
TEST_F(TransferViewScreenTest, ARowTakenOffTheListIsNoLongerShown)
{
    loadSample();
    show();
    // Collects names as a side effect: the predicate always answers false, so the search never
    // stops early and visits the whole tree. Sorting removes the tree's order, which need not be
    // the list's once rows are reused.
    const auto shownRows = [this] {
        QStringList names;
        ScreenHarness::findItem(m_harness->window(), [&names](QQuickItem *item) {
            if (item->objectName().startsWith(QLatin1String("row-")) && item->isVisible())
                names << item->objectName();
            return false;
        });
        names.sort();
        return names;
    };
    // broken and setup belong to other tabs, so two rows are right here.
    ASSERT_EQ(shownRows(), (QStringList{QStringLiteral("row-movie"), QStringLiteral("row-report-2024")}));

    m_model->setSearch(QStringLiteral("movie"));
    m_harness->settle();
    EXPECT_EQ(shownRows(), QStringList{QStringLiteral("row-movie")}) << "a row left the list";

    // movie leaves and report-2024 enters in one step. The number of rows in the list stays at
    // one, so the names have to be compared to tell a swapped row from a leftover.
    m_model->setSearch(QStringLiteral("report"));
    m_harness->settle();
    EXPECT_EQ(shownRows(), QStringList{QStringLiteral("row-report-2024")}) << "one row left as another came";

    m_model->setSearch(QStringLiteral("zz"));
    m_harness->settle();
    EXPECT_EQ(shownRows(), QStringList()) << "the list emptied";

    // Rows that waited aside have to become visible again when they are taken back into use.
    m_model->setSearch(QString());
    m_harness->settle();
    EXPECT_EQ(shownRows(), (QStringList{QStringLiteral("row-movie"), QStringLiteral("row-report-2024")}));
}

TEST_F(TransferViewScreenTest, TheTablesHandDrawnControlsShowTheKeyboardsFocusAndTakeReturn)
{
    loadSample();
    show();
    QQuickItem *sortSize = m_harness->require(QStringLiteral("sortSize"));
    QQuickItem *frame = sortSize->findChild<QQuickItem *>(QStringLiteral("focusFrame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    // Focus is given with the Tab reason, as the frame is there to mark focus that comes from the
    // keyboard.
    sortSize->forceActiveFocus(Qt::TabFocusReason);
    m_harness->settle();
    EXPECT_TRUE(frame->isVisible());
    // The result is compared with the value before, not with a fixed column. The first press picks
    // the size column and the second, on the same column, turns its direction, so the direction is
    // read between the two.
    const int before = m_model->sortField();
    m_harness->key(Qt::Key_Return);
    EXPECT_NE(m_model->sortField(), before) << "Return sorts by the focused column";
    const bool ascending = m_model->sortAscending();
    // Qt has separate codes for Return and for the keypad's Enter, so a control that handles just
    // one of them fails here.
    m_harness->key(Qt::Key_Enter);
    EXPECT_NE(m_model->sortAscending(), ascending) << "Enter turns the order";

    m_harness->click(m_harness->require(QStringLiteral("groupTab1")));
    // The failed row's own button: rows of the other tab wait aside, hidden, for reuse.
    QQuickItem *remove = ScreenHarness::findItem(m_harness->window(), [](QQuickItem *item) {
        return item->objectName() == QLatin1String("action-delete") && item->isVisible();
    });
    ASSERT_NE(remove, nullptr);
    remove->forceActiveFocus(Qt::TabFocusReason);
    m_harness->settle();
    EXPECT_TRUE(remove->findChild<QQuickItem *>(QStringLiteral("focusFrame"))->isVisible());
    m_harness->key(Qt::Key_Return);
    EXPECT_FALSE(alertTitle().isEmpty()) << "Return on a row's delete asks first";
    // Cancelled, so the broken task stays and the alert is closed before the window is torn down.
    pressAlertButton(0);
}

TEST_F(TransferViewScreenTest, SelectionPauseResumeAndDeleteConfirmation)
{
    loadSample();
    show();
    EXPECT_FALSE(shown(QStringLiteral("selectionBar")));
    m_harness->click(m_harness->require(QStringLiteral("row-movie")), QPointF(40, 20));
    EXPECT_EQ(m_model->selectedIds(), QStringList{QStringLiteral("movie")});
    EXPECT_TRUE(shown(QStringLiteral("selectionBar")));
    m_harness->writeVariants(QStringLiteral("TransferView-selection"));

    // The row under the pointer is reported once per change and cleared on leaving.
    m_harness->hover(m_harness->require(QStringLiteral("row-report-2024")));
    EXPECT_EQ(m_model->hoveredTaskId(), QStringLiteral("report-2024"));
    m_harness->unhover();
    EXPECT_FALSE(m_model->hoveredTaskId());

    // Esc with nothing else open clears the selection.
    m_harness->root()->forceActiveFocus();
    m_harness->key(Qt::Key_Escape);
    EXPECT_TRUE(m_model->selectedIds().isEmpty());
    // Esc has just emptied the selection, and the bar's buttons below act on the selected rows.
    m_harness->click(m_harness->require(QStringLiteral("row-movie")), QPointF(40, 20));

    m_harness->click(m_harness->require(QStringLiteral("resumeSelected")));
    EXPECT_NE(downloads().task(QStringLiteral("movie"))->status, TransferDownStatus::paused);
    m_harness->click(m_harness->require(QStringLiteral("pauseSelected")));
    EXPECT_EQ(downloads().task(QStringLiteral("movie"))->status, TransferDownStatus::paused);

    // The window's alert asks; Esc ends it alone, the selection and the task stay.
    m_harness->click(m_harness->require(QStringLiteral("deleteSelected")));
    ASSERT_EQ(alertTitle(), QStringLiteral("删除任务"));
    EXPECT_EQ(text(QStringLiteral("alertMessage")),
              QStringLiteral("确定删除该任务吗？进行中的任务会停止，未下载完的临时文件将被清除。"));
    EXPECT_TRUE(m_harness->require(QStringLiteral("alertButton1"))->property("destructive").toBool()) << "\"删除\" is drawn red";
    m_harness->writeVariants(QStringLiteral("TransferView-confirm"));
    // A second ask while one shows is dropped, not queued behind it.
    m_model->confirmDelete(m_harness->root(), {QStringLiteral("report-2024")});
    // The alert takes this Esc, so movie stays selected, unlike after the earlier Esc that reached
    // the page. settle() then gives a second alert the chance to appear, so finding none shows
    // that the extra ask was dropped.
    m_harness->key(Qt::Key_Escape);
    ASSERT_TRUE(alertGone());
    m_harness->settle();
    EXPECT_EQ(m_harness->item(QStringLiteral("alertTitle")), nullptr);
    EXPECT_EQ(m_model->selectedIds(), QStringList{QStringLiteral("movie")});
    EXPECT_TRUE(downloads().task(QStringLiteral("movie")));
    EXPECT_TRUE(downloads().task(QStringLiteral("report-2024")));

    m_harness->click(m_harness->require(QStringLiteral("deleteSelected")));
    ASSERT_FALSE(alertTitle().isEmpty());
    pressAlertButton(1);
    EXPECT_TRUE(waitUntil([this] { return !downloads().task(QStringLiteral("movie")); }));
    // A deleted id must leave the selection too, or later actions would still carry it.
    EXPECT_TRUE(m_model->selectedIds().isEmpty());
}

TEST_F(TransferViewScreenTest, NonMembersSeeTheHintAndTheSpeedUpButtonOnDownloads)
{
    int purchases = 0;
    // Context object of the connection. It is declared after purchases and so destroyed before it,
    // which ends the connection while the counter the lambda refers to still exists; the sender
    // belongs to the fixture and lives longer than this test body.
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::vipPurchaseRequested, &receiver, [&purchases] { ++purchases; });
    loadSample();
    show();
    ASSERT_FALSE(m_model->isVIP());
    // Goes backwards to finish on tab 0, where the active rows used next are.
    for (int group : {2, 1, 0}) {
        m_harness->click(m_harness->require(QStringLiteral("groupTab%1").arg(group)));
        EXPECT_TRUE(shown(QStringLiteral("vipHint"))) << "in every group: " << group;
    }
    EXPECT_EQ(m_harness->require(QStringLiteral("vipHint"))->opacity(), 1);

    // The speed-up button shows on the row under the pointer only.
    QQuickItem *row = m_harness->require(QStringLiteral("row-movie"));
    // More than one row can hold an item named speedUp, so the name alone does not tell which is
    // meant. This finds a visible one inside the named row, or null if that row shows none.
    const auto speedUpOf = [this](const QString &rowName) {
        return ScreenHarness::findItem(m_harness->window(), [this, rowName](QQuickItem *item) {
            return item->objectName() == QStringLiteral("speedUp") && item->isVisible() &&
                   m_harness->require(rowName)->isAncestorOf(item);
        });
    };
    EXPECT_FALSE(speedUpOf(QStringLiteral("row-movie")));
    m_harness->hover(row);
    QQuickItem *speedUp = speedUpOf(QStringLiteral("row-movie"));
    ASSERT_TRUE(speedUp);
    EXPECT_FALSE(speedUpOf(QStringLiteral("row-report-2024")));
    EXPECT_EQ(ScreenHarness::accessibleName(speedUp), QStringLiteral("立即提速"));
    m_harness->writeVariants(QStringLiteral("TransferView-downloads-hint"));
    m_harness->click(speedUp);
    // Both buttons raise the same event, so the counter stands at 1 here and at 2 after the
    // upgrade button.
    EXPECT_EQ(purchases, 1);
    m_harness->click(m_harness->require(QStringLiteral("upgradeVip")));
    EXPECT_EQ(purchases, 2);

    // A selection covers the hint with the selection bar, right edges together.
    m_harness->click(row, QPointF(40, 20));
    EXPECT_TRUE(shown(QStringLiteral("selectionBar")));
    // The hint is covered by its opacity and not by being hidden, so it keeps its place in the
    // layout and its right edge can be compared with the bar's.
    EXPECT_EQ(m_harness->require(QStringLiteral("vipHint"))->opacity(), 0);
    EXPECT_DOUBLE_EQ(m_harness->sceneRect(m_harness->require(QStringLiteral("vipHint"))).right(),
                     m_harness->sceneRect(m_harness->require(QStringLiteral("selectionBar"))).right());

    // Completed rows and uploads never offer it.
    m_harness->click(m_harness->require(QStringLiteral("groupTab2")));
    m_harness->hover(m_harness->require(QStringLiteral("row-setup")));
    EXPECT_FALSE(speedUpOf(QStringLiteral("row-setup")));
    m_harness->click(m_harness->require(QStringLiteral("kindTab0")));
    EXPECT_FALSE(shown(QStringLiteral("vipHint")));
}

TEST_F(TransferViewScreenTest, TheRowMenuActsOnTheSelectionOrTheRowClicked)
{
    loadSample();
    show();
    QQuickItem *movie = m_harness->require(QStringLiteral("row-movie"));
    m_model->setSelectedIds({QStringLiteral("movie"), QStringLiteral("report-2024")});
    m_harness->settle();

    // Right on a selected row: the whole selection, no details entry.
    QTest::mouseClick(m_harness->window(), Qt::RightButton, {}, m_harness->sceneRect(movie).center().toPoint());
    m_harness->settle();
    ASSERT_TRUE(shown(QStringLiteral("menuResume")));
    // The details entry belongs to a single task, so with two rows selected it is hidden.
    EXPECT_FALSE(shown(QStringLiteral("menuDetail")));
    m_harness->writeVariants(QStringLiteral("TransferView-row-menu"));
    m_harness->click(m_harness->require(QStringLiteral("menuResume")));
    EXPECT_NE(downloads().task(QStringLiteral("movie"))->status, TransferDownStatus::paused);
    EXPECT_NE(downloads().task(QStringLiteral("report-2024"))->status, TransferDownStatus::paused);
    m_model->pauseAll();

    // Right on another row: that row alone, with its details entry; delete asks first.
    m_model->setSelectedIds({QStringLiteral("movie")});
    m_harness->settle();
    QTest::mouseClick(m_harness->window(), Qt::RightButton, {},
                      m_harness->sceneRect(m_harness->require(QStringLiteral("row-report-2024"))).center().toPoint());
    m_harness->settle();
    EXPECT_TRUE(shown(QStringLiteral("menuDetail")));
    m_harness->click(m_harness->require(QStringLiteral("menuDelete")));
    ASSERT_EQ(alertTitle(), QStringLiteral("删除任务"));
    pressAlertButton(1);
    EXPECT_TRUE(waitUntil([this] { return !downloads().task(QStringLiteral("report-2024")); }));
    EXPECT_TRUE(downloads().task(QStringLiteral("movie")));
}

TEST_F(TransferViewScreenTest, UploadsRunningPausedAndPreparingWithASelection)
{
    // The running upload waits on the service's answer at a gate that stays shut: the test
    // pauses it at its end.
    service().holdAnswersAt(QStringLiteral("/4.0/initupload.php"), QStringLiteral("runningUpload"));
    // Writes a real file of the given size into the test's folder and makes an upload item from
    // its URL.
    const auto item = [this](const QString &name, qsizetype size) {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'q'));
        return czk::UploadEngine::makeItem(QUrl::fromLocalFile(file.fileName()), QStringLiteral("0"), std::nullopt);
    };
    uploads().enqueue({item(QStringLiteral("季度报告.pdf"), 300'000)}, std::nullopt, std::nullopt, TransferUpStatus::paused);
    // Two files under one folder id give one row, row-album. They start as preparing, which is the
    // state behind the label about the directory structure checked below.
    uploads().enqueue({item(QStringLiteral("相册 1.jpg"), 1000), item(QStringLiteral("相册 2.jpg"), 2000)},
                      QStringLiteral("album"), QStringLiteral("相册"), TransferUpStatus::preparing);
    uploads().enqueue({item(QStringLiteral("演示视频.mp4"), 2'000'000)}, std::nullopt, std::nullopt,
                      TransferUpStatus::waiting);
    QString running, paused;
    // The ids of single files come from the engine, so they are looked up by file name; album
    // needs no lookup, since the test gave that id itself.
    for (const czk::UploadTaskState &task : uploads().tasks()) {
        if (task.fileName == u"演示视频.mp4")
            running = task.id;
        else if (task.fileName == u"季度报告.pdf")
            paused = task.id;
    }
    refresh();
    show();
    ASSERT_TRUE(shown(QStringLiteral("row-") + running));
    ASSERT_TRUE(shown(QStringLiteral("row-") + paused));
    ASSERT_TRUE(shown(QStringLiteral("row-album")));
    EXPECT_EQ(m_model->item(QStringLiteral("album"), TransferKind::upload)->statusLabel, QStringLiteral("创建目录结构中…"));
    EXPECT_EQ(m_model->item(paused, TransferKind::upload)->statusLabel, QStringLiteral("已暂停"));
    // Deleting an upload speaks of uploads.
    EXPECT_EQ(m_model->deleteMessage({paused}),
              QStringLiteral("确定删除该任务吗？进行中的任务会停止，未上传完的文件不会保存到云端。"));
    // One id gets the text without a number, two ids get the text that states the count.
    EXPECT_EQ(m_model->deleteMessage({paused, running}),
              QStringLiteral("确定删除选中的 2 个传输任务吗？进行中的任务会停止，未上传完的文件不会保存到云端。"));
    // Which label is there depends on how far the upload has got by now: still hashing, or past
    // that and waiting at the gate. Both are right.
    EXPECT_TRUE((QStringList{QStringLiteral("计算SHA1"), QStringLiteral("上传中")}.contains(
        m_model->item(running, TransferKind::upload)->statusLabel)));

    m_harness->click(m_harness->require(QStringLiteral("row-") + paused), QPointF(40, 20));
    EXPECT_EQ(m_model->selectedIds(), QStringList{paused});
    EXPECT_TRUE(shown(QStringLiteral("selectionBar")));
    m_harness->writeVariants(QStringLiteral("TransferView-uploads-selection"));
    uploads().pauseAll();
}

TEST_F(TransferViewScreenTest, ConfirmationTextsFollowTheRows)
{
    loadSample();
    // Active, failed and completed rows mixed: as not all of them are completed, the wording for
    // tasks is used, with the count 3.
    const QStringList three{QStringLiteral("report-2024"), QStringLiteral("broken"), QStringLiteral("setup")};
    EXPECT_EQ(m_model->deleteTitle(three), QStringLiteral("删除任务"));
    EXPECT_EQ(m_model->deleteMessage(three),
              QStringLiteral("确定删除选中的 3 个传输任务吗？进行中的任务会停止，未下载完的临时文件将被清除。"));
    // For a completed row the title and text speak of a record and say that the file on disk
    // stays.
    EXPECT_EQ(m_model->deleteTitle({QStringLiteral("setup")}), QStringLiteral("删除记录"));
    EXPECT_EQ(m_model->deleteMessage({QStringLiteral("setup")}),
              QStringLiteral("确定删除该记录吗？仅从列表移除，不会删除已下载到本地的文件。"));
    // 99.9 is cut down to 99, so a transfer that is nearly done does not yet show 100.
    EXPECT_EQ(TransferViewModel::percent(0.999), 99);
    // In doubles 0.29 * 100 is 28.999999999999996, so simply cutting off the fraction would give
    // 28; percent() has to allow for that error.
    EXPECT_EQ(TransferViewModel::percent(0.29), 29);
    // 1.25 * 1024 * 1024 is exactly 1310720, so the conversion to qint64 loses nothing, and one MB
    // here is 1024 * 1024 bytes.
    EXPECT_EQ(TransferViewModel::sizeText(qint64(1.25 * 1024 * 1024)) + QStringLiteral("/s"), QStringLiteral("1.25MB/s"));
}

} // namespace
} // namespace quorvel::test
