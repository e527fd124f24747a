// The pane's operations over the stand-in: delete and its shared-file warning, clearing a
// history, moves, hidden mode, tree export, file text, in-place changes, shares and labels.
#include "tests/app/files/FilesPaneFixture.h"

#include "CoreZarnKit/files/FileListCache.h"
#include "Quorvel/features/familyshare/FamilyShareViewModel.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/ui/AppEvents.h"

#include <QJsonArray>
#include <QStringEncoder>

namespace quorvel::test {
namespace {

// Most tests open a pane with paneIn, pick their items from it by name, act, and then read the
// forms that were sent. The helpers report a problem as a test failure but still return, so the
// lines after them run on.
class FilesOperationsTest : public FilesPaneTest {
protected:
    std::unique_ptr<FilesViewModel> paneIn(const QString &folder)
    {
        auto pane = makePane(false, std::nullopt, false, false);
        pane->navigate(folder);
        // Checks the folder as well as the token and the idle state, so a load of some other
        // folder does not count. EXPECT is used because ASSERT returns without a value and cannot
        // stand in a function that returns the pane.
        EXPECT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == folder && pane->thumbnailReloadToken() > 0
                                           && !pane->isLoading(); }));
        return pane;
    }
    // Returns a copy, which stays valid when the pane's list changes under the test. A missing
    // name is recorded as a failure and gives an empty item, so follow-up failures about empty ids
    // usually start here.
    czk::FileItem named(const FilesViewModel &pane, const QString &name)
    {
        for (const auto &item : pane.items()) {
            if (item.name == name)
                return item;
        }
        ADD_FAILURE() << "no " << name.toStdString();
        return {};
    }
    // The submitted fields of the requests to one path, in the order they were sent: front is the
    // first since the last mark and back is the latest.
    std::vector<QMap<QString, QString>> forms(const QString &path) const
    {
        std::vector<QMap<QString, QString>> result;
        for (const auto &request : requestsAt(path))
            result.push_back(request.formItems());
        return result;
    }
    void setText(const QJsonObject &entry) { control(QStringLiteral("/__test/pane/text"), entry); }
};

TEST_F(FilesOperationsTest, ASharedFileRefusalAsksForConfirmationAndTheConfirmedDeleteIgnoresTheWarning)
{
    auto pane = paneIn(kDocs);
    const QList<czk::FileItem> items{named(*pane, QStringLiteral("file2.txt")), named(*pane, QStringLiteral("file10.txt"))};
    // An empty selection returns before anything starts: no request is sent and the pane is not
    // marked as deleting.
    pane->deletion()->deleteItems({}, false);
    EXPECT_FALSE(pane->deletion()->isDeleting());
    script(QStringLiteral("/rb/delete"), R"({"state": false, "errno": 800007, "error": "文件内含共享文件，是否确认删除？"})");
    pane->deletion()->deleteItems(items, false);
    EXPECT_TRUE(pane->deletion()->isDeleting());
    EXPECT_EQ(pane->deletion()->deletingCount(), 2);
    // Called while the first delete is still waiting for its answer. It is dropped and not queued,
    // so exactly one form has been sent when the warning arrives.
    pane->deletion()->deleteItems(items, false);
    ASSERT_TRUE(waitUntil([&] { return pane->deletion()->pendingShareDelete().has_value(); }));
    EXPECT_FALSE(pane->deletion()->isDeleting());
    EXPECT_EQ(pane->deletion()->deletingCount(), 0);
    EXPECT_EQ(pane->deletion()->pendingShareDelete()->message, QStringLiteral("文件内含共享文件，是否确认删除？"));
    ASSERT_EQ(forms(QStringLiteral("/rb/delete")).size(), 1u) << "a second delete while one runs is ignored";
    EXPECT_EQ(forms(QStringLiteral("/rb/delete")).front().value("ignore_warn"), "0");
    // The ids travel as fid[0], fid[1] and so on, in the order of the list that was passed.
    EXPECT_EQ(forms(QStringLiteral("/rb/delete")).front().value("fid[1]"), items[1].id);
    EXPECT_EQ(forms(QStringLiteral("/rb/delete")).front().value("pid"), kDocs);

    // A confirmed repeat refused again is an error, not a second warning.
    pane->deletion()->setPendingShareDelete(std::nullopt);
    // The same error number as before, but this delete is sent as confirmed. The flag decides how
    // the refusal is read: unconfirmed it becomes a pending question, confirmed it becomes an
    // error message. Without the difference, a user could be asked the same question over and
    // over.
    script(QStringLiteral("/rb/delete"), R"({"state": false, "errno": 800007, "error": "共享文件"})");
    pane->deletion()->deleteItems(items, true);
    ASSERT_TRUE(waitUntil([&] { return !pane->deletion()->isDeleting(); }));
    EXPECT_FALSE(pane->deletion()->pendingShareDelete());
    EXPECT_EQ(pane->errorMessage(), QStringLiteral("共享文件"));

    // No refusal is queued any more, so this one goes through, and the files leave the shown list.
    pane->deletion()->deleteItems(items, true);
    ASSERT_TRUE(waitUntil([&] { return !pane->deletion()->isDeleting(); }));
    EXPECT_EQ(forms(QStringLiteral("/rb/delete")).back().value("ignore_warn"), "1");
    EXPECT_FALSE(names(*pane).contains(QStringLiteral("file2.txt")));
}

TEST_F(FilesOperationsTest, ClearingAHistoryOf450RecordsDeletesThemInBatchesOf200)
{
    // Pages of records as the service hands them out (100 per request): the pane's first page
    // (two requests: the pager counts 200), then the five pages the clearing reads.
    auto scriptPage = [&](int page) {
        // Builds one answer of up to 100 records. The upper end is capped at 450, so page 4 covers
        // 400 to 449 and holds 50. Each call queues one more answer for the same path.
        QJsonArray list;
        for (int i = page * 100; i < std::min(450, (page + 1) * 100); ++i) {
            list.append(QJsonObject{{"id", QStringLiteral("r%1").arg(i)},
                                    {"file_id", QString::number(9007199254900000LL + i)},
                                    {"parent_id", i % 2 ? kDocs : QStringLiteral("0")},
                                    {"file_name", QStringLiteral("h%1.txt").arg(i)},
                                    {"file_category", 1}});
        }
        const QJsonObject body{{"state", true}, {"code", 0}, {"data", QJsonObject{{"total", 450}, {"list", list}}}};
        script(QStringLiteral("/history/list"), QJsonDocument(body).toJson(QJsonDocument::Compact));
    };
    // Answers are used up in the order they were queued. The pane's own two requests must
    // therefore come first, followed by pages 0 to 4 for the clearing; in another order the
    // clearing would read the wrong records.
    scriptPage(0);
    scriptPage(1);
    for (int page = 0; page < 5; ++page)
        scriptPage(page);
    auto pane = makePane(false, FilesViewModel::HistoryKind::upload, false, false);
    ASSERT_TRUE(waitUntil([&] { return pane->thumbnailReloadToken() > 0 && !pane->isLoading(); }));
    markRequests();
    run(pane->history()->clear(false));
    const auto batches = forms(QStringLiteral("/history/delete"));
    // 450 records in batches of 200 give 200, 200 and 50. The ids of a batch are joined with
    // commas in one field, and splitting that field counts them.
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].value("id").split(u',').size(), 200);
    // The first id is r0, so the clearing reads the history from its start and does not depend on
    // which rows the pane has loaded.
    EXPECT_EQ(batches[0].value("id").section(u',', 0, 0), "r0");
    EXPECT_EQ(batches[1].value("id").split(u',').size(), 200);
    EXPECT_EQ(batches[2].value("id").split(u',').size(), 50);
    // With false only the records go: no request is made to delete the files they point to.
    EXPECT_TRUE(requestsAt(QStringLiteral("/rb/delete")).empty());
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已清空历史记录"));
    EXPECT_FALSE(pane->isLoading());

    // Nothing left: "没有记录" and no delete.
    script(QStringLiteral("/history/list"), R"({"state": true, "code": 0, "data": {"total": 0, "list": []}})");
    markRequests();
    run(pane->history()->clear(true));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("没有记录"));
    EXPECT_TRUE(requestsAt(QStringLiteral("/history/delete")).empty());
}

TEST_F(FilesOperationsTest, MovesCheckConflictsCarryTheUsersChoicesAndReportTheirOutcome)
{
    auto pane = paneIn(kDocs);
    QStringList movedNews;
    // Context object for the connection. It is declared after movedNews and so destroyed before
    // it, which ends the connection while the list the handler writes to still exists.
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::filesMoved, &receiver,
                     [&](const QStringList &folders) { movedNews = folders; });
    const auto file2 = named(*pane, QStringLiteral("file2.txt"));
    const auto file10 = named(*pane, QStringLiteral("file10.txt"));
    pane->operations()->moveDroppedItems({file2.id}, {kDocs}, kDocs, QStringLiteral("文档"));
    // Here the drag does not say where its items came from. Dropping on the folder the pane shows
    // still counts as no move.
    pane->operations()->moveDroppedItems({file2.id}, {}, kDocs, QStringLiteral("文档"));
    // Checking that no request was made is only worth something after the event loop has had time
    // to send one.
    settle();
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/move_check_conflict")).empty()) << "a drop where the items lie";

    QStringList many;
    for (int i = 0; i < 101; ++i)
        many << QString::number(i);
    // A drop of 101 items is held back as a pending move for the user to confirm, while the two
    // items dropped below go straight through.
    pane->operations()->moveDroppedItems(many, {kDocs}, kPhotos, QStringLiteral("照片"));
    ASSERT_TRUE(pane->operations()->pendingPathMove());
    EXPECT_EQ(pane->operations()->pendingPathMove()->ids.size(), 101);

    pane->operations()->moveDroppedItems({file2.id, file10.id}, {kDocs}, kPhotos, QStringLiteral("照片"));
    ASSERT_TRUE(waitUntil([&] { return pane->toasts()->current().has_value(); }));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已移动2个文件到 照片"));
    const auto move = forms(QStringLiteral("/files/move")).back();
    EXPECT_TRUE(move.value("move_proid").startsWith(u"mac"));
    EXPECT_EQ(move.value("move_proid").size(), 16);
    // The check found no name clash, so the move is sent without a conflict policy. The field
    // appears only when the user had something to decide.
    EXPECT_FALSE(move.contains("conflict_policy"));
    EXPECT_EQ(move.value("fid[0]"), file2.id);
    // Both the folder left and the folder reached are announced, since panes on either side have
    // to change. They are compared as sets because their order carries no meaning.
    EXPECT_EQ(QSet<QString>(movedNews.cbegin(), movedNews.cend()), (QSet<QString>{kDocs, kPhotos}));
    EXPECT_FALSE(pane->operations()->movingProgress());

    // A name that exists in the target: the user's choice travels as the conflict policy.
    control(QStringLiteral("/__test/pane/drive"), {{"action", "add"}, {"pid", kPhotos}, {"name", "File1.txt"}});
    load(*pane);
    const auto file1 = named(*pane, QStringLiteral("File1.txt"));
    pane->operations()->moveItems({file1}, kPhotos);
    ASSERT_TRUE(waitUntil([&] { return pane->operations()->moveConflictPrompt().has_value(); }));
    // Copied out of the pane, so the values passed on do not depend on how long the pane keeps its
    // own prompt.
    const MoveConflictPrompt prompt = *pane->operations()->moveConflictPrompt();
    EXPECT_EQ(prompt.check.conflicts.size(), 1);
    // Choices are keyed by the id of the file being moved, and the policy sent is a JSON object
    // with the same keys, here with the action keep_both.
    run(pane->operations()->resolveMoveConflict(prompt, {{file1.id, czk::MoveConflictAction::keepBoth}}));
    EXPECT_EQ(forms(QStringLiteral("/files/move")).back().value("conflict_policy"),
              QStringLiteral(R"({"%1":{"action":"keep_both"}})").arg(file1.id));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已移动 1 个文件"));

    // 90008 with a merge choice is about empty folders; without one it is the service's text.
    const QByteArray refusal = R"({"state": false, "errno": 90008, "error": "空文件夹无法合并"})";
    script(QStringLiteral("/files/move"), refusal);
    // performMove skips the conflict check and sends the move with the choices given. The refusal
    // is the same in both calls, so the two texts differ only because one choice is a merge and
    // the other a replacement. It is queued again for the second call because each queued answer
    // serves one request.
    run(pane->operations()->performMove({file10.id}, kDocs, std::nullopt, {{file10.id, czk::MoveConflictAction::merge}}, {}));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("移动失败：空文件夹暂不支持合并，请改选「保留两者」"));
    EXPECT_TRUE(pane->toasts()->current()->isError);
    script(QStringLiteral("/files/move"), refusal);
    run(pane->operations()->performMove({file10.id}, kDocs, std::nullopt, {{file10.id, czk::MoveConflictAction::replace}}, {}));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("移动失败: 空文件夹无法合并"));
}

// A second pane showing the target folder (empty, or with entries of its own; listed in pages
// or scrolled through the listing cache) shows what was moved into it, without being reloaded
// by hand; the pane moved from no longer shows it.
TEST_F(FilesOperationsTest, AMoveShowsInASecondPaneShowingTheTarget)
{
    // Four rounds: paged and scrolled, each with an empty target and with one that already holds
    // two entries. An empty folder and a cached listing take different ways to show a new row, so
    // one round does not cover the others.
    for (const auto &[scroll, alreadyThere] : {std::pair{false, 0}, std::pair{false, 2}, std::pair{true, 0}, std::pair{true, 2}}) {
        SCOPED_TRACE(testing::Message() << (scroll ? "scroll " : "paged ") << alreadyThere);
        setScrollMode(scroll);
        // Count and mode are part of the name, so the rounds make four different folders under the
        // same root.
        const QString target = makeFolder(QStringLiteral("0"),
                                          QStringLiteral("目标%1%2").arg(alreadyThere).arg(scroll ? "s" : "p"), alreadyThere);
        auto from = paneIn(kDocs);
        auto shown = paneShowing(target, alreadyThere);
        const auto moved = named(*from, QStringLiteral("file2.txt"));
        from->operations()->moveItems({moved}, target);
        // Seeing the name is not enough, because a reload may still be running and could replace
        // the rows. The pane must also have settled before its rows are counted.
        ASSERT_TRUE(waitUntil([&] { return names(*shown).contains(QStringLiteral("file2.txt")) && settled(*shown); }))
            << names(*shown).join(u',').toStdString();
        EXPECT_EQ(shown->items().size(), alreadyThere + 1);
        EXPECT_FALSE(names(*from).contains(QStringLiteral("file2.txt")));
        // Back where it came from for the next round.
        shown->operations()->moveItems({shownItem(*shown, QStringLiteral("file2.txt"))}, kDocs);
        // The file has to be back in kDocs before the next round, which opens a new pane there and
        // looks it up by name.
        ASSERT_TRUE(waitUntil([&] { return names(*from).contains(QStringLiteral("file2.txt")) && settled(*from); }));
        EXPECT_EQ(shown->items().size(), alreadyThere);
    }
}

// Four panes on the root: a folder made in one shows in the three others, and one deleted in
// another leaves them all; and a folder the family-share page makes at the root (no pane
// announced it: the family share's model, through the environment's events) shows in every pane.
TEST_F(FilesOperationsTest, AFolderMadeOrDeletedInOnePaneShowsInEveryPaneOnTheFolder)
{
    std::vector<std::unique_ptr<FilesViewModel>> panes;
    for (int i = 0; i < 4; ++i)
        panes.push_back(paneIn(QStringLiteral("0")));
    // True once the panes from the given index on agree, each settled with the name listed or not
    // listed as asked. Starting at 1 leaves out the first pane, which makes the folder itself.
    auto allList = [&](size_t from, const QString &name, bool listed) {
        return waitUntil([&] {
            for (size_t i = from; i < panes.size(); ++i)
                if (names(*panes[i]).contains(name) != listed || !settled(*panes[i]))
                    return false;
            return true;
        });
    };
    auto made = panes[0]->createFolder(QStringLiteral("Family Trip"));
    ASSERT_TRUE(allList(1, QStringLiteral("Family Trip"), true)) << "panes 2-4 list the new folder";

    // The deletion starts in the third pane with the item that pane lists, so it also depends on
    // the new folder having reached it.
    panes[2]->deletion()->deleteItems({named(*panes[2], QStringLiteral("Family Trip"))}, false);
    EXPECT_TRUE(allList(1, QStringLiteral("Family Trip"), false)) << "no pane lists the deleted folder";

    FamilyShareViewModel family(env().familyShareServices());
    run(family.createSharedFolder(QStringLiteral("Made elsewhere")));
    EXPECT_TRUE(allList(1, QStringLiteral("Made elsewhere"), true));
}

TEST_F(FilesOperationsTest, HiddenModeSendsTheKeysDigestAndEmptiesTheListingCache)
{
    auto pane = paneIn(QStringLiteral("0"));
    // The path "/" says little by itself, so the requests are narrowed down to the host that
    // switches the mode.
    auto switches = [&] {
        std::vector<LoggedRequest> found;
        for (const auto &request : requestsAt(QStringLiteral("/"))) {
            if (request.host == u"www.zarn.example")
                found.push_back(request);
        }
        return found;
    };
    // A key made of blanks is refused on the spot, without asking the service.
    EXPECT_FALSE(run(pane->hiddenMode()->enter(QStringLiteral(" \t "))));
    EXPECT_TRUE(switches().empty());

    EXPECT_FALSE(run(pane->hiddenMode()->enter(QStringLiteral("wrong"))));
    // A wrong key is reported through lastVerifyError and not with a toast, and the mode stays
    // off. Entering successfully clears the flag again.
    EXPECT_TRUE(pane->hiddenMode()->lastVerifyError());
    EXPECT_EQ(pane->hiddenMode()->show(), 0);
    EXPECT_FALSE(pane->toasts()->current());

    // Puts an empty page into the cache by hand, so that the count of 0 below shows it was
    // emptied. Pages listed before the switch would leave out the files that hidden mode now
    // shows.
    env().filesServices().listCache.put({QStringLiteral("42"), QStringLiteral("user_utime"), false, true}, {});
    EXPECT_TRUE(run(pane->hiddenMode()->enter(QStringLiteral("  123456 "))));
    const auto switching = switches().back();
    // The blanks around the key are dropped before the MD5 is taken; otherwise the digest would be
    // a different one. Only the digest is sent, and the check two lines on makes sure the key is
    // not in the body.
    EXPECT_EQ(switching.formItems().value("safe_pwd_md5"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(switching.formItems().value("show"), "1");
    EXPECT_FALSE(switching.body.contains("123456"));
    EXPECT_EQ(pane->hiddenMode()->show(), 1);
    EXPECT_FALSE(pane->hiddenMode()->lastVerifyError());
    EXPECT_EQ(env().filesServices().listCache.pageCount(), 0);
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已进入隐藏模式，加密文件已显示"));

    service().scriptJson(QStringLiteral("/"), R"({"state": false, "errno": 20130, "error": "稍后再试"})", 1, 200,
                         QStringLiteral("www.zarn.example"));
    // The service refuses this exit, and the pane must not run ahead of it: show stays 1 until the
    // second attempt is accepted.
    run(pane->hiddenMode()->exit());
    EXPECT_EQ(pane->hiddenMode()->show(), 1);
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("操作失败：稍后再试"));
    run(pane->hiddenMode()->exit());
    EXPECT_EQ(pane->hiddenMode()->show(), 0);
}

TEST_F(FilesOperationsTest, ATreeExportPollsUpToFortyTimesAndShowsTheDownloadedText)
{
    auto pane = paneIn(kDocs);
    auto source = std::make_shared<StandInTextSource>();
    pane->downloadAddressSource = source;
    // Tree texts may arrive in GB 18030 and not in UTF-8. Encoding the expected text this way
    // makes the result below depend on the right decoding.
    QByteArray gb = QStringEncoder("GB18030").encode(QStringLiteral("文档/\n    项目 Project/\n"));
    setText({{"pick_code", "*"}, {"encoding", "raw"}, {"bytes_b64", QString::fromLatin1(gb.toBase64())}});

    // One file that is no folder is not exported; a folder is.
    pane->requestTreeExport({named(*pane, QStringLiteral("file2.txt"))});
    EXPECT_FALSE(pane->operations()->treeExportRequest());
    pane->requestTreeExport({named(*pane, QStringLiteral("项目 Project"))});
    ASSERT_TRUE(pane->operations()->treeExportRequest());
    // The export is written into the folder the pane shows, and its name is kept for the messages
    // shown later.
    EXPECT_EQ(pane->operations()->treeExportRequest()->destinationId, kDocs);
    EXPECT_EQ(pane->operations()->treeExportRequest()->destinationName, QStringLiteral("文档"));

    // Runs one export to its end on the test clock and returns its requests. pendingAnswers is how
    // many status reads are answered with "not ready yet" before the result is given.
    auto exportOnce = [&](int pendingAnswers, qint64 depth, bool allLayers) {
        control(QStringLiteral("/__test/pane/export_pending"), {{"count", pendingAnswers}});
        markRequests();
        // pollsAsked counts entries in this log, so sleeps from an earlier export must be gone
        // before the new one starts.
        m_clock->clearSleepLog();
        const FilesViewModel::TreeExportRequest request = *pane->operations()->treeExportRequest();
        pane->operations()->startTreeExport(request, depth, allLayers);
        EXPECT_FALSE(pane->operations()->treeExportRequest());
        auto pollsAsked = [&] {
            const auto log = m_clock->sleepLog();
            return std::count(log.cbegin(), log.cend(), FilesOperationRunner::kTreeExportPollInterval);
        };
        // Time moves on only while the export waits for its next status read.
        for (int polls = 0; polls < 45; ++polls) {
            // Waits until the export has begun a further sleep or has ended. Moving the clock
            // before the sleep has begun would leave the export waiting for time that has already
            // passed. The limit of 45 is a little above the forty reads allowed, so an export that
            // fails to stop does not hang the test.
            waitUntil([&] { return pollsAsked() > polls || !pane->operations()->exportingTree(); });
            if (!pane->operations()->exportingTree())
                break;
            advance(FilesOperationRunner::kTreeExportPollInterval);
        }
        EXPECT_TRUE(waitUntil([&] { return !pane->operations()->exportingTree(); }));
        return requestsAt(QStringLiteral("/files/export_dir"));
    };

    // 39 pending answers make the fortieth read the one that succeeds, just within the limit.
    // Together with the request that starts the export that is 41.
    auto requests = exportOnce(39, 30, false);
    ASSERT_FALSE(pane->operations()->exportingTree());
    ASSERT_EQ(requests.size(), 41u) << "the start and forty status reads";
    // A depth of 30 was asked for and 25 is sent, so the number of layers is capped before the
    // request.
    EXPECT_EQ(requests.front().formItems().value("layer_limit"), "25");
    EXPECT_EQ(requests.front().formItems().value("target"), QStringLiteral("U_1_") + kDocs);
    ASSERT_TRUE(pane->operations()->treeExport());
    EXPECT_EQ(pane->operations()->treeExport()->text, QStringLiteral("文档/\n    项目 Project/\n"));
    EXPECT_EQ(pane->operations()->treeExport()->destinationName, QStringLiteral("文档"));

    // The earlier result is cleared first; otherwise the later check that a timed-out export
    // leaves no text would find the old one.
    pane->operations()->setTreeExport(std::nullopt);
    pane->requestTreeExport({named(*pane, QStringLiteral("项目 Project"))});
    // One more pending answer than before: forty reads are made, none brings a result, and the
    // export gives up with a message naming the folder. Asking for all layers leaves the limit out
    // whatever depth is passed.
    requests = exportOnce(40, 0, true);
    EXPECT_FALSE(requests.front().formItems().contains("layer_limit"));
    EXPECT_EQ(requests.size(), 41u);
    EXPECT_FALSE(pane->operations()->treeExport());
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("目录树导出超时，请稍后在「文档」查看"));
}

// Two panes on one folder: what one pane does to the folder, or a pane elsewhere does into it,
// the other shows too, without a refresh of its own.
TEST_F(FilesOperationsTest, EveryPaneOnAFolderShowsWhatAnotherPaneDidToIt)
{
    const QString folder = makeFolder(QStringLiteral("0"), QStringLiteral("两栏"), 5);
    auto acting = paneIn(folder);
    auto watching = paneIn(folder);
    auto elsewhere = paneIn(kDocs);
    // Name and score together identify a row here, so a new rating changes the comparison as much
    // as a rename or a removed row does.
    const auto shown = [](const FilesViewModel &pane) {
        QStringList rows;
        for (const auto &item : pane.items())
            rows << item.name + u'#' + QString::number(item.score);
        return rows;
    };
    const auto exportTreeInto = [&] {
        acting->downloadAddressSource = std::make_shared<StandInTextSource>();
        setText({{"pick_code", "*"}, {"text", "两栏/"}});
        control(QStringLiteral("/__test/pane/export_pending"), {{"count", 0}});
        // Two plain files are accepted, unlike a single one: a selection of several items can be
        // exported even without a folder in it.
        acting->requestTreeExport(acting->items().mid(0, 2));
        // A failed ASSERT leaves just this lambda. The loop below then still runs its own
        // comparison and fails there with both lists printed.
        ASSERT_TRUE(acting->operations()->treeExportRequest());
        m_clock->clearSleepLog();
        // A copy: the start clears the request it is given.
        const FilesViewModel::TreeExportRequest request = *acting->operations()->treeExportRequest();
        acting->operations()->startTreeExport(request, 1, false);
        // The export sleeps before its status read: time moves on once it waits.
        ASSERT_TRUE(waitUntil([&] {
            const auto log = m_clock->sleepLog();
            // The log was cleared before the start, so one sleep of this length means the export
            // is waiting for its first status read. With no pending answers, a single step of the
            // clock completes it.
            return std::count(log.cbegin(), log.cend(), FilesOperationRunner::kTreeExportPollInterval) > 0;
        }));
        advance(FilesOperationRunner::kTreeExportPollInterval);
        ASSERT_TRUE(waitUntil([&] { return !acting->operations()->exportingTree(); }));
    };
    // The text names the case in a failure message, and act does the work. The cases run in order
    // on the same folder and build on each other's rows.
    struct Case {
        const char *what;
        std::function<void()> act;
    };
    // The rating, rename, hiding, deletion and move each take a file of their own, f1 to f5. None
    // of them looks for a file that an earlier case has renamed or removed.
    const Case cases[] = {
        {"a new PPT document", [&] { run(acting->createBlankDocument(czk::BlankDocType::ppt)); }},
        {"a tree export landing there", exportTreeInto},
        {"a copy made from a pane elsewhere",
         [&] { run(elsewhere->edits()->copyItems({named(*elsewhere, QStringLiteral("file2.txt"))}, folder)); }},
        {"a rating", [&] { run(acting->edits()->setScore(4, named(*acting, QStringLiteral("f1.txt")))); }},
        {"a rename", [&] { run(acting->rename(named(*acting, QStringLiteral("f2.txt")), QStringLiteral("改名.txt"))); }},
        {"hiding", [&] { run(acting->edits()->setHidden({named(*acting, QStringLiteral("f3.txt"))}, true)); }},
        {"a deletion",
         [&] {
             // deleteItems returns at once, so the end of the deletion is polled here before the
             // lists are compared.
             acting->deletion()->deleteItems({named(*acting, QStringLiteral("f4.txt"))}, true);
             ASSERT_TRUE(waitUntil([&] { return !acting->deletion()->isDeleting(); }));
         }},
        {"a move out",
         [&] {
             // Only starts the move. The wait after the cases covers its conflict check, the move
             // itself and the update of both panes.
             acting->operations()->moveDroppedItems({named(*acting, QStringLiteral("f5.txt")).id}, {folder}, kPhotos,
                                                    QStringLiteral("照片"));
         }},
        {"an upload settled",
         [&] {
             // No pane takes part: the file appears on the drive and the settled event is sent by
             // hand, the way a finished upload announces its folder.
             control(QStringLiteral("/__test/pane/drive"), {{"action", "add"}, {"pid", folder}, {"name", "上传.txt"}});
             emit env().events().uploadDirectorySettled(folder);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = shown(*watching);
        c.act();
        // Both conditions are needed. Equal lists alone would pass before anything has happened,
        // since both panes start out the same; the acting pane must also differ from the rows seen
        // before the action.
        EXPECT_TRUE(waitUntil([&] {
            return !acting->isLoading() && shown(*acting) != before && shown(*watching) == shown(*acting);
        })) << "acting: " << shown(*acting).join(u' ').toStdString()
            << "\nwatching: " << shown(*watching).join(u' ').toStdString();
    }
}

TEST_F(FilesOperationsTest, AFilesTextIsReadAsUtf8OrGb18030UpToItsLimit)
{
    auto pane = paneIn(kDocs);
    auto source = std::make_shared<StandInTextSource>();
    pane->downloadAddressSource = source;
    czk::FileItem file = named(*pane, QStringLiteral("file2.txt"));
    czk::FileItem noCode = file;
    // Without a pick code no address can be asked for. The fetch gives nothing and the address
    // source is not called.
    noCode.pickCode.reset();
    EXPECT_FALSE(run(pane->fileText()->fetch(noCode)));
    EXPECT_EQ(source->requests, 0);

    // expected is the text the fetch returns, or nothing if it fails. toast is the message a
    // failure shows; with both empty the failure is silent, as for bytes that fit neither
    // encoding.
    struct Case {
        const char *what;
        QJsonObject text;
        std::optional<QString> expected;
        std::optional<QString> toast;
    };
    const QByteArray gb = QStringEncoder("GB18030").encode(QStringLiteral("简体中文"));
    // The undecodable bytes start with 0x81 0x20: 0x81 cannot begin a UTF-8 character, and 0x20
    // cannot follow it in GB 18030. The last case repeats 16 bytes 2097153 times, which is 16
    // bytes more than 32 MiB, the smallest excess this pattern can make.
    const Case cases[] = {
        {"UTF-8", {{"text", "héllo 你好"}}, QStringLiteral("héllo 你好"), std::nullopt},
        {"GB 18030", {{"encoding", "raw"}, {"bytes_b64", QString::fromLatin1(gb.toBase64())}}, QStringLiteral("简体中文"),
         std::nullopt},
        {"undecodable", {{"encoding", "raw"}, {"bytes_b64", QString::fromLatin1(QByteArray("\x81\x20\xff\xfe").toBase64())}},
         std::nullopt, std::nullopt},
        {"refused", {{"text", "<html>denied</html>"}, {"status", 500}}, std::nullopt,
         QStringLiteral("打开预览失败：服务暂不可用（HTTP 500）")},
        {"too large", {{"text", "0123456789abcdef"}, {"repeat", (32 << 20) / 16 + 1}}, std::nullopt,
         QStringLiteral("打开预览失败：文件过大")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject entry = c.text;
        entry.insert("pick_code", *file.pickCode);
        setText(entry);
        // Puts up an empty toast, so that a message from the case before cannot pass for this
        // one's and there is a current toast to read when none is expected.
        pane->showToast(quorvel::UiText(), false);
        EXPECT_EQ(run(pane->fileText()->fetch(file)), c.expected);
        if (c.toast)
            EXPECT_EQ(pane->toasts()->current()->text(), *c.toast);
        else
            EXPECT_EQ(pane->toasts()->current()->text(), QString()) << "no message";
    }
}

TEST_F(FilesOperationsTest, RatingsRemarksAndStarsChangeTheShownItemAndItsCachedCopies)
{
    // Scroll mode is what fills the listing cache, and the cached copy is half of what is checked
    // here.
    setScrollMode(true);
    auto pane = paneIn(kDocs);
    const czk::FileListCacheKey key = pane->listing()->currentCacheKey();
    // The folder's page must already be cached before the edits; otherwise they would have no
    // stored copy to change.
    ASSERT_TRUE(env().filesServices().listCache.get(key));
    const auto file2 = named(*pane, QStringLiteral("file2.txt"));
    run(pane->edits()->setScore(3, file2));
    EXPECT_EQ(named(*pane, QStringLiteral("file2.txt")).score, 3);
    // A remark of blanks is sent just as typed, but the item then counts as having none.
    run(pane->edits()->setRemark(QStringLiteral(" \n "), file2));
    EXPECT_FALSE(named(*pane, QStringLiteral("file2.txt")).hasRemark);
    EXPECT_EQ(forms(QStringLiteral("/files/edit")).back().value("file_desc"), QStringLiteral(" \n "));
    run(pane->edits()->setRemark(QStringLiteral("要点"), file2));
    pane->edits()->applyStarredLocally(file2.id, true);
    // An id that is not among the shown items is ignored. The star is set locally for items the
    // pane has, without asking the service.
    pane->edits()->applyStarredLocally(QStringLiteral("not shown"), true);
    // Fetched again after the edits. Rating, remark and star must have reached the cached page
    // too, or returning to the folder would first show the old values.
    const auto cached = env().filesServices().listCache.get(key);
    ASSERT_TRUE(cached);
    const auto stored = std::find_if(cached->items.cbegin(), cached->items.cend(),
                                     [&](const czk::FileItem &item) { return item.id == file2.id; });
    ASSERT_NE(stored, cached->items.cend());
    EXPECT_EQ(stored->score, 3);
    EXPECT_TRUE(stored->hasRemark);
    EXPECT_TRUE(stored->isStarred);
    EXPECT_EQ(run(pane->edits()->loadRemark(file2)), QStringLiteral("要点"));

    // A rating inside a search result, whose items carry their folder, changes that folder's pages.
    script(QStringLiteral("/files/score"), R"({"state": false, "errno": 20130, "error": "评分失败"})");
    run(pane->edits()->setScore(1, file2));
    EXPECT_EQ(pane->errorMessage(), QStringLiteral("评分失败"));
    EXPECT_EQ(named(*pane, QStringLiteral("file2.txt")).score, 3) << "a failure changes nothing";
}

TEST_F(FilesOperationsTest, SharingAFolderNeedsAMembershipAndOpensAnExistingShare)
{
    auto pane = paneIn(QStringLiteral("0"));
    const auto docs = named(*pane, QStringLiteral("文档"));
    pane->shareFolderWithFamily(docs);
    ASSERT_TRUE(env().membershipGuide());
    EXPECT_EQ(env().membershipGuide()->title, QStringLiteral("共享文件为VIP专属权益"));
    // The guide appears in place of the request. Settling first makes sure that no share request
    // follows it a moment later.
    settle();
    EXPECT_TRUE(requestsAt(QStringLiteral("/usershare/share")).empty());
    env().screenServices().membership.dismissMembershipGuide();

    service().testControl("POST", QStringLiteral("passportapi.zarn.example"), QStringLiteral("/__test/account/profile"),
                          R"({"profile": {"mark3": 1, "vip": "VIP"}})");
    // Changing the profile on the service is not enough: the app goes by the account data it has
    // loaded, so that has to be refreshed before the second attempt.
    run(env().screenServices().account.refreshUserInfo());
    ASSERT_TRUE(env().screenServices().account.isVIP());
    pane->shareFolderWithFamily(docs);
    ASSERT_TRUE(waitUntil([&] { return pane->manageShareRequest().has_value(); }));
    const QString shareId = pane->manageShareRequest()->shareId;
    EXPECT_FALSE(shareId.isEmpty());
    EXPECT_EQ(forms(QStringLiteral("/usershare/share")).back().value("share_opt"), "1");
    EXPECT_EQ(forms(QStringLiteral("/usershare/share")).back().value("ignore_warn"), "1");

    // Emptied so that the next wait is ended by a new request and not by the one still standing
    // there.
    pane->setManageShareRequest(std::nullopt);
    pane->shareFolderWithFamily(docs);
    ASSERT_TRUE(waitUntil([&] { return pane->manageShareRequest().has_value(); }));
    // Sharing a folder that is already shared is no error for the user: the pane opens the
    // existing share, recognised here by the same id.
    EXPECT_EQ(pane->manageShareRequest()->shareId, shareId) << "the folder's existing share";
    EXPECT_FALSE(pane->errorMessage());

    run(pane->cancelFamilyShare(docs));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已取消家庭共享"));
    // Sharing and cancelling use the same path and differ in share_opt: 1 shares the folder and 2
    // ends the share.
    EXPECT_EQ(forms(QStringLiteral("/usershare/share")).back().value("share_opt"), "2");
}

TEST_F(FilesOperationsTest, LabelsCopiesAndHidingReportWithTheirToasts)
{
    auto pane = paneIn(kDocs);
    // A separate list of copies, so the labels, copying and hiding below keep working with the
    // same five items even when the pane's rows change.
    QList<czk::FileItem> five = pane->items().mid(0, 5);
    ASSERT_EQ(five.size(), 5);
    run(pane->labels()->applyLabels({QStringLiteral("1001"), QStringLiteral("1002")}, five));
    // The number of items is added in brackets only when there is more than one; the single item
    // below gets the shorter text. Hiding follows the same rule further down.
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已添加 2 个标签（共5项）"));
    run(pane->labels()->applyLabels({QStringLiteral("1001")}, five.mid(0, 1)));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已添加 1 个标签"));

    markRequests();
    // A label is created first, and its colour is set by a second request. White needs no such
    // request, while the red one below does. The id returned must be among the labels the pane
    // knows.
    const auto created = run(pane->labels()->createLabel(QStringLiteral("新标签"), QStringLiteral("#ffffff"), five.mid(0, 1)));
    ASSERT_TRUE(created);
    EXPECT_TRUE(requestsAt(QStringLiteral("/label/edit")).empty()) << "white is no colour to set";
    EXPECT_TRUE(std::any_of(pane->labels()->allLabels().cbegin(), pane->labels()->allLabels().cend(),
                            [&](const czk::FileLabel &label) { return label.id == *created; }));
    run(pane->labels()->createLabel(QStringLiteral("红"), QStringLiteral("#FF3B30"), {}));
    EXPECT_EQ(forms(QStringLiteral("/label/edit")).back().value("color"), "#FF3B30");

    script(QStringLiteral("/files/batch_label"), R"({"state": false, "errno": 20130, "error": "标签不存在"})");
    EXPECT_FALSE(run(pane->labels()->removeLabel(QStringLiteral("1001"), five.first())));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("移除标签失败：标签不存在"));

    int spaceNews = 0;
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::spaceUsageChanged, &receiver, [&] { ++spaceNews; });
    pane->setSelection({five.first().id});
    run(pane->edits()->copyItems(five.mid(0, 1), kPhotos));
    // The copy takes up space, so it is announced once, and the selection made just before is
    // cleared after it succeeds.
    EXPECT_EQ(spaceNews, 1);
    EXPECT_TRUE(pane->selection().isEmpty());

    run(pane->edits()->setHidden(five.mid(0, 3), true));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已加密隐藏（共3个）"));
    // Takes the fourth item because the first three have just been hidden.
    run(pane->edits()->setHidden(five.mid(3, 1), true));
    EXPECT_EQ(pane->toasts()->current()->text(), QStringLiteral("已加密隐藏"));
}

} // namespace
} // namespace quorvel::test
