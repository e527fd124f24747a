// The batch-rename dialog's model over the stand-in service, with the preview's pause on a
// manual clock: the session, the debounced preview, typed and left-out rows, submit, history,
// the CSV rule's upload and the saved combinations.
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/rename/BatchRenameViewModel.h"

#include <QCoreApplication>
#include <QPointer>

using czk::RenameRule;
using czk::RenameRuleType;
using quorvel::BatchRenameViewModel;
using quorvel::BatchRenameCsv;
using quorvel::BatchRenameNotices;
using quorvel::test::waitUntil;
using namespace filetest;

namespace {

// Leaves the item's other fields at their defaults. The folder flag matters because a folder's
// name is treated as having no extension: a dot in it is part of the name.
czk::FileItem fileItem(const QString &id, const QString &name, bool folder = false)
{
    czk::FileItem item;
    item.id = id;
    item.name = name;
    item.isFolder = folder;
    return item;
}

// Every call draws a fresh UUID, so two rules with the same texts still have different ids. There
// is no "ignore" key, and without it letter case is ignored: "file" also matches "File1.txt".
RenameRule findAndReplace(const QString &find, const QString &replace)
{
    return RenameRule(QUuid::createUuid(), RenameRuleType::findAndReplace,
                      {{"find_str", find}, {"replace_str", replace}});
}

} // namespace

// Adds a manual clock and model builders to the service fixture. Time for the model passes when a
// test advances m_pause, while requests to the service run in real time and have to be waited for
// with waitUntil.
class BatchRenameViewModelTest : public FileServiceTest {
protected:
    // The clock handed over here drives both the preview's pause and the lifetime of a toast. The
    // uploader is empty by default, so a test that uploads a CSV table has to pass its own.
    std::shared_ptr<BatchRenameViewModel> makeModel(QList<czk::FileItem> items,
                                                    BatchRenameCsv::Uploader uploader = {})
    {
        return BatchRenameViewModel::create(*m_client, std::move(uploader), m_pause, std::move(items));
    }
    // The order of the three rows is relied on by the tests: kFile10 is row 1, and the expected
    // name lists follow file2, file10, File1.
    std::shared_ptr<BatchRenameViewModel> documentsModel()
    {
        return makeModel({fileItem(kFile2, "file2.txt"), fileItem(kFile10, "file10.txt"),
                          fileItem(kFile1Upper, "File1.txt")});
    }
    // Lets the preview's pause run out and waits for its answer.
    void previewNow(BatchRenameViewModel &model, size_t previewsBefore)
    {
        // previewsBefore is the number of preview requests the service already had, so the first
        // wait needs one more than that. Waiting on isPreviewing() alone could pass before the
        // preview has even begun. A failing ASSERT leaves this helper but not the test that called
        // it.
        m_pause->advance(BatchRenameViewModel::kPreviewPause);
        ASSERT_TRUE(waitUntil([&] { return requests("/rename/reset_names.php").size() > previewsBefore; }));
        ASSERT_TRUE(waitUntil([&] { return !model.isPreviewing(); }));
    }
    // Gives the rows' current new names in row order, so a comparison also checks that the rows
    // have not moved.
    QStringList names(const BatchRenameViewModel &model) const
    {
        QStringList result;
        for (const auto &row : model.rows()->all())
            result << row.newName;
        return result;
    }

    // Its pendingSleepers() counts preview pauses and running toasts alike. A test that reads the
    // count as "previews scheduled" must first let any toast run out.
    std::shared_ptr<platform::ManualClock> m_pause = std::make_shared<platform::ManualClock>();
};

TEST_F(BatchRenameViewModelTest, TypedNamesKeepTheExtension)
{
    // One item for each way an extension is decided: an ordinary file, a folder with a dot in its
    // name, a file whose one dot comes first, and a file with no dot.
    auto model = makeModel({fileItem("1", "a.JPG"), fileItem("2", "a.b", true), fileItem("3", ".profile"),
                            fileItem("4", "README")});
    for (const char *id : {"1", "2", "3", "4"})
        model->rows()->commitManualEdit(id, "  photo\t ");
    // The spaces and the tab around "photo" are trimmed, then the original extension is put back.
    // "a.JPG" gives "photo.JPG" with its capitals kept, while "a.b" is a folder and ".profile" and
    // "README" have no extension, so those three become plain "photo".
    EXPECT_EQ(names(*model), (QStringList{"photo.JPG", "photo", "photo", "photo"}));
    for (const auto &row : model->rows()->all()) {
        EXPECT_TRUE(row.ignored);
        EXPECT_TRUE(row.manuallyEdited);
    }
    // U+3000 is the full-width space, which counts as blank too. A blank entry is refused with a
    // toast, and the row keeps the name typed before.
    model->rows()->commitManualEdit("1", " \u3000 ");
    EXPECT_EQ(model->notices()->toast(), "名称不能为空");
    EXPECT_EQ(model->rows()->all()[0].newName, "photo.JPG");
    model->closeSession();
}

TEST_F(BatchRenameViewModelTest, OnePreviewPerBurstAndSubmit)
{
    auto model = documentsModel();
    run(model->openSession(false));
    ASSERT_TRUE(model->reqId());
    // setAll() by itself schedules nothing, so each change of the rules in this test is followed
    // by schedulePreview().
    model->schedulePreview();
    model->rules()->setAll({findAndReplace("file", "x")});
    model->schedulePreview();
    // The two steps of 0.3 add up to 0.6, but the second change comes between them and starts the
    // pause again. Events are processed after each step so that a task woken too early would get
    // to run.
    m_pause->advance(0.3);
    QCoreApplication::processEvents();
    model->rules()->setAll({findAndReplace("file", "doc-")});
    model->schedulePreview();
    m_pause->advance(0.3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests("/rename/reset_names.php").empty()) << "every change restarts the pause";
    previewNow(*model, 0);
    const auto sent = requests("/rename/reset_names.php");
    ASSERT_EQ(sent.size(), 1u);
    // The one request carries the rules as they stood when the pause ended, so the "x" of the
    // first change does not reach the service. The form spells the key "replaceStr", although the
    // rule's config holds it as "replace_str".
    EXPECT_EQ(sent[0].formItems().value("func_list[0][config][replaceStr]"), "doc-");
    EXPECT_EQ(names(*model), (QStringList{"doc-2.txt", "doc-10.txt", "doc-1.txt"}));
    EXPECT_EQ(model->rows()->changedCount(), 3);

    // submit() gives the number of files renamed. An empty optional, as in later tests, means that
    // nothing was sent.
    const auto count = run(model->submit());
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(model->isSubmitting());
    // The history is read back from the service, so the check covers what was stored there and not
    // just what the rows show.
    const auto history = run(m_files->fetchRenameHistory({kFile2, kFile10, kFile1Upper}, 0, 100));
    QStringList renamed;
    for (const auto &entry : history.items)
        renamed << entry.newName;
    // Sorting removes the dependence on the history's order. It goes by text and not by number:
    // "doc-1.txt" comes before "doc-10.txt" because "." sorts before "0", and "doc-2.txt" is last.
    renamed.sort();
    EXPECT_EQ(renamed, (QStringList{"doc-1.txt", "doc-10.txt", "doc-2.txt"})) << "the service's names are the preview's";
    model->closeSession();
}

// The rules (or a CSV table) may produce names the folder cannot hold: one the service refuses
// ("/" among them), one another entry of the folder keeps, or one two rows end with. The rows
// say why before anything is sent, and confirming names the first without sending.
TEST_F(BatchRenameViewModelTest, NamesTheFolderCannotHoldAreMarkedAndNotSent)
{
    auto model = makeModel({fileItem(kFile2, "file2.txt"), fileItem(kFile10, "file10.txt")});
    // File1.txt stays in the folder; the chosen files' own names are theirs to give up.
    model->rows()->setFolderNames({"file2.txt", "file10.txt", "File1.txt", "年度报告 2023.pdf"});
    run(model->openSession(false));
    const QString taken = QStringLiteral("该名称已存在");
    // names and problems hold one entry per row, in row order. An empty problem means the row can
    // be renamed.
    struct Case {
        const char *find;
        const char *replace;
        QStringList names;
        QStringList problems;
    };
    // In the second case "file10.txt" becomes "File1.txt", which an entry outside the selection
    // holds. In the third it becomes "file2.txt", the name row 0 ends with, and the later of the
    // two rows gets the mark. Row 0 keeps "file2.txt" unmarked although that name is among the
    // folder's names, since it is the row's own.
    const Case cases[] = {
        {"file", "a/b", {"a/b2.txt", "a/b10.txt"},
         {QStringLiteral("名称不能包含以下字符：\\ / : * ? \" < > |"), QStringLiteral("名称不能包含以下字符：\\ / : * ? \" < > |")}},
        {"file10", "File1", {"file2.txt", "File1.txt"}, {QString(), taken}},
        {"file10", "file2", {"file2.txt", "file2.txt"}, {QString(), taken}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        model->rules()->setAll({findAndReplace(c.find, c.replace)});
        model->schedulePreview();
        // Each case sends one preview, so the case's index is also the number of requests made
        // before it.
        previewNow(*model, i);
        EXPECT_EQ(names(*model), c.names) << c.find;
        EXPECT_EQ(model->rows()->problems(), c.problems) << c.find;
    }
    // The rows still stand as the third case left them. The alert quotes the new name that cannot
    // be used, "file2.txt", and not the name the row started with, "file10.txt".
    EXPECT_EQ(run(model->submit()), std::nullopt);
    EXPECT_EQ(model->notices()->errorAlert(), QStringLiteral("“file2.txt”：该名称已存在"));
    EXPECT_TRUE(requests("/files/batch_rename").empty()) << "nothing is sent";
    model->closeSession();
}

TEST_F(BatchRenameViewModelTest, LateAnswersAndUnfoundTextAndUnchangedSubmit)
{
    auto model = documentsModel();
    run(model->openSession(false));
    // No rule has been previewed yet, so each row's new name equals its old one and there is
    // nothing to send.
    EXPECT_EQ(run(model->submit()), std::nullopt);
    EXPECT_EQ(model->notices()->toast(), "没有需要重命名的文件");
    EXPECT_TRUE(requests("/files/batch_rename").empty());
    // The toast sleeps on the same clock as the preview's pause. It has to be gone before the
    // later wait for a pending sleeper, which it would otherwise satisfy at once.
    m_pause->advance(BatchRenameNotices::kToastDuration);
    ASSERT_TRUE(waitUntil([&] { return !model->notices()->toast(); }));

    model->rules()->setAll({findAndReplace("file", "old-")});
    // The held answer keeps the "old-" preview under way long enough for the rules to change
    // beneath it.
    service().holdAnswers("/rename/reset_names.php", std::chrono::milliseconds(300));
    model->schedulePreview();
    m_pause->advance(BatchRenameViewModel::kPreviewPause);
    ASSERT_TRUE(waitUntil([&] { return model->isPreviewing(); }));
    model->rules()->setAll({findAndReplace("file", "new-")});
    // Scheduling again outdates the request that is still out. isPreviewing() then turns false
    // with no new names applied, because the clock has not been advanced and the "new-" preview is
    // still waiting.
    model->schedulePreview();
    ASSERT_TRUE(waitUntil([&] { return !model->isPreviewing(); }));
    EXPECT_EQ(names(*model), (QStringList{"file2.txt", "file10.txt", "File1.txt"})) << "a late answer is dropped";
    // The outdated request reached the service too, so one request is already counted.
    previewNow(*model, 1);
    EXPECT_EQ(names(*model), (QStringList{"new-2.txt", "new-10.txt", "new-1.txt"}));

    // A row that is left out goes back to its original name right away, without waiting for a
    // preview.
    model->rows()->toggleIgnored(kFile10);
    EXPECT_EQ(model->rows()->all()[1].newName, "file10.txt");
    // The row's flag goes to a new session, which is then previewed.
    ASSERT_TRUE(waitUntil([&] { return m_pause->pendingSleepers() > 0; }));
    // One request is from openSession() and the other from the toggle. The form's list index is
    // the row's position, hence 1 for kFile10.
    EXPECT_EQ(requests("/rename/set_names.php").size(), 2u);
    EXPECT_EQ(requests("/rename/set_names.php").back().formItems().value("file_list[1][ignore]"), "1");
    model->rules()->setAll({findAndReplace("zzz", "y")});
    model->schedulePreview();
    previewNow(*model, 2);
    EXPECT_EQ(model->notices()->toast(), "没查找到字符，请重试");
    EXPECT_EQ(names(*model), (QStringList{"file2.txt", "file10.txt", "File1.txt"}))
        << "the names of a 10010 answer are still applied";
    model->closeSession();
}

TEST_F(BatchRenameViewModelTest, ClosingDuringAnOpeningClosesThatSession)
{
    auto model = documentsModel();
    service().holdAnswers("/rename/set_names.php", std::chrono::milliseconds(300));
    bool opened = false;
    // The lambda captures nothing and takes the model by value, so the coroutine's frame holds its
    // own reference. Captures would belong to the temporary closure, which is gone after this
    // statement while the coroutine still waits. The flag is a reference to a local, which is why
    // the test waits for it before ending.
    [](std::shared_ptr<BatchRenameViewModel> m, bool &done) -> QCoro::Task<void> {
        co_await m->openSession(false);
        done = true;
    }(model, opened);
    ASSERT_TRUE(waitUntil([&] { return requests("/rename/set_names.php").size() == 1; }));
    // The request is at the service but its answer is held back, so the model has no id to close
    // yet. The opening does the closing itself once the answer brings one: the session is not
    // kept, and its id goes out in the clean_names request.
    model->closeSession();
    ASSERT_TRUE(waitUntil([&] { return opened; }));
    EXPECT_EQ(model->reqId(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return requests("/rename/clean_names.php").size() == 1; }));
    EXPECT_FALSE(requests("/rename/clean_names.php")[0].formItems().value("req_id").isEmpty());
    EXPECT_EQ(model->notices()->errorAlert(), std::nullopt);
}

TEST_F(BatchRenameViewModelTest, FailedOpeningAlertsOnceThenPreviewsOnlyLog)
{
    auto model = documentsModel();
    signOut();
    run(model->openSession(false));
    EXPECT_EQ(model->notices()->errorAlert(), czk::APIError::notLoggedIn().userMessage());
    // Cleared by hand so that a second alert, raised by the preview's own attempt, would be
    // noticed.
    model->notices()->setErrorAlert(std::nullopt);
    model->rules()->setAll({findAndReplace("file", "x")});
    model->schedulePreview();
    m_pause->advance(BatchRenameViewModel::kPreviewPause);
    // There is no session after the failed opening, so the preview first tries to open one. That
    // is the second set_names request.
    ASSERT_TRUE(waitUntil([&] { return requests("/rename/set_names.php").size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(model->notices()->errorAlert(), std::nullopt) << "a quiet reopening shows nothing";
    EXPECT_EQ(names(*model), (QStringList{"file2.txt", "file10.txt", "File1.txt"}));
    model->closeSession();
}

TEST_F(BatchRenameViewModelTest, HistoryPagesIncludeIgnoredRowsAndRestore)
{
    // Builds 150 entries that alternate between two files, kFile10 for even i and kFile2 for odd,
    // each one second newer than the one before. That is one full page of 100 and a second page of
    // 50.
    QByteArray rows = "[";
    for (int i = 0; i < 150; ++i) {
        rows += QStringLiteral(R"(%1{"file_id": "%2", "file_name": "n%3", "file_old_name": "o%3", "create_time": "%4"})")
                    .arg(i ? "," : "", i % 2 ? kFile2 : kFile10)
                    .arg(i)
                    .arg(1700000000 + i)
                    .toUtf8();
    }
    rows += "]";
    service().testControl("POST", "aps.zarn.example", "/__test/rename/describe", "{\"history\": " + rows + "}");
    auto model = documentsModel();
    // The row is left out of the renaming, yet its id must still appear in the history request's
    // file_ids below.
    model->rows()->toggleIgnored(kFile1Upper);
    model->history()->open();
    EXPECT_TRUE(model->history()->shows());
    ASSERT_TRUE(waitUntil([&] { return model->history()->items().size() == 100 && !model->history()->isLoading(); }));
    EXPECT_EQ(model->history()->total(), 150);
    // toggle() works on values: it takes the clicked entry, the current selection (empty here) and
    // the listed entries, and its result is then set as the new selection.
    model->history()->setSelectedIds(
        czk::RenameHistorySelection::toggle(model->history()->items()[0], {}, model->history()->items()));
    EXPECT_EQ(model->history()->restorableCount(), 1);

    const auto before = requests("/history/renamelist").size();
    model->history()->open();
    EXPECT_EQ(requests("/history/renamelist").size(), before) << "held entries are shown again";
    run(model->history()->load(false));
    // The second request starts at offset 100, the number of entries already held, and its 50
    // entries are added to them.
    const auto form = requests("/history/renamelist").back().formItems();
    EXPECT_EQ(form.value("offset"), "100");
    EXPECT_EQ(form.value("limit"), "100");
    EXPECT_EQ(form.value("file_ids"), kFile2 + "," + kFile10 + "," + kFile1Upper);
    EXPECT_EQ(model->history()->items().size(), 150);
    EXPECT_EQ(model->history()->restorableCount(), 1) << "the selection lives across pages";

    const auto restored = run(model->history()->restoreSelected());
    EXPECT_EQ(restored, 1);
    // A restore is an ordinary rename whose new name is the entry's old one, so it goes to the
    // same path as submit().
    const auto sent = requests("/files/batch_rename").back().formItems();
    EXPECT_EQ(sent.value("files_new_name[" + model->history()->items()[0].fileId + "]"), model->history()->items()[0].oldName);

    model->history()->setSelectedIds({});
    EXPECT_EQ(run(model->history()->restoreSelected()), std::nullopt);
    model->closeSession();
}

// The rename and the restore buttons start tasks that the parts hold the dialog for: dropping
// the host's model while they wait leaves them to end and report, and the model goes after.
TEST_F(BatchRenameViewModelTest, ARenameAndARestoreOutliveTheDialog)
{
    service().testControl("POST", "aps.zarn.example", "/__test/rename/describe",
                          R"({"history": [{"file_id": ")" + kFile10.toUtf8()
                              + R"(", "file_name": "n", "file_old_name": "o", "create_time": "1700000000"}]})");
    auto model = documentsModel();
    run(model->openSession(false));
    model->rules()->setAll({findAndReplace("file", "doc-")});
    model->schedulePreview();
    previewNow(*model, 0);
    run(model->history()->load(true));
    ASSERT_EQ(model->history()->items().size(), 1);
    model->history()->setSelectedIds({model->history()->items()[0].id});

    std::optional<qint64> finished;
    std::optional<qint64> restored;
    // Both callbacks write to locals by reference, so the test must not end before the two tasks
    // have reported.
    model->onFinished = [&](qint64 count) { finished = count; };
    model->onRestored = [&](qint64 count) { restored = count; };
    const auto renamesBefore = requests("/files/batch_rename").size();
    model->confirm();
    model->history()->restore();
    // A QPointer does not keep the model alive and turns null when it is destroyed. It can
    // therefore tell whether the tasks hold the model without holding it too.
    QPointer<BatchRenameViewModel> alive = model.get();
    model->closeSession();
    model.reset();
    ASSERT_TRUE(alive) << "the tasks hold the model";
    ASSERT_TRUE(waitUntil([&] { return finished && restored; }));
    EXPECT_EQ(*finished, 3);
    EXPECT_EQ(*restored, 1);
    // The rename and the restore each send one request to this path.
    EXPECT_EQ(requests("/files/batch_rename").size(), renamesBefore + 2);
    ASSERT_TRUE(waitUntil([&] { return !alive; })) << "and let it go when they end";
}

TEST_F(BatchRenameViewModelTest, CSVUploadLandsOnlyOnItsRule)
{
    // The upload waits on a clock of its own. Ending it does not move the preview's pause, and the
    // sleepers on m_pause still tell how many previews are scheduled.
    auto uploadClock = std::make_shared<platform::ManualClock>();
    QStringList targets;
    auto uploader = [uploadClock, &targets](QString, QString, QString target) -> QCoro::Task<czk::UploadOutcome> {
        targets << target;
        co_await uploadClock->sleep(1);
        co_return czk::UploadOutcome{czk::UploadOutcome::Kind::uploaded, QStringLiteral("pccsv1")};
    };
    auto model = makeModel({fileItem(kFile2, "file2.txt")}, uploader);
    model->rules()->setAll({findAndReplace("a", "b"), RenameRule(QUuid::createUuid(), RenameRuleType::csv)});

    bool done = false;
    auto upload = [](std::shared_ptr<BatchRenameViewModel> m, qint64 index, bool &finished) -> QCoro::Task<void> {
        co_await m->csv()->upload(index, QStringLiteral("/tmp/names.csv"));
        finished = true;
    };
    // The task runs inside this call up to the uploader's sleep, so isUploading() is already true
    // on return.
    upload(model, 1, done);
    EXPECT_TRUE(model->csv()->isUploading());
    // Index 1 now holds another rule, with a new id and a new kind. An upload that went by the
    // index alone would write its pick code into that rule.
    model->rules()->setAll({findAndReplace("a", "b"), RenameRule(QUuid::createUuid(), RenameRuleType::addStr)});
    uploadClock->advance(1);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(model->csv()->isUploading());
    EXPECT_FALSE(model->rules()->all()[1].config.contains("file_pick_code")) << "the rule changed kind meanwhile";
    EXPECT_TRUE(model->csv()->importedNames().isEmpty());
    EXPECT_EQ(model->notices()->errorAlert(), std::nullopt);
    EXPECT_EQ(m_pause->pendingSleepers(), 0) << "no preview scheduled";

    // The same upload with its rule left in place: the code lands in the rule's config, the file's
    // name is kept under the rule's index, and a preview follows.
    model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::csv)});
    done = false;
    upload(model, 0, done);
    uploadClock->advance(1);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(model->rules()->all()[0].config.value("file_pick_code"), czk::RuleConfigValue("pccsv1"));
    EXPECT_EQ(model->csv()->importedNames().value(0), "names.csv");
    EXPECT_EQ(m_pause->pendingSleepers(), 1) << "one preview scheduled";
    // Two entries show that the first upload did run to its end and that just its result was
    // dropped.
    EXPECT_EQ(targets, (QStringList{"-11", "-11"}));
    model->closeSession();
}

TEST_F(BatchRenameViewModelTest, SavedCombinations)
{
    auto model = documentsModel();
    model->rules()->setAll({findAndReplace("file", "x"), RenameRule(QUuid::createUuid(), RenameRuleType::addStr, {{"str", "y"}})});
    // Fails one GET, the reload that follows a save. The save itself still succeeds, and so does
    // the later load().
    quorvel::test::ScriptedAnswer failing;
    failing.method = "GET";
    failing.path = "/rename/common_rules.php";
    failing.status = 500;
    failing.body = "oops";
    service().script(failing);
    EXPECT_TRUE(run(model->commonRules()->save("查找替换+添加字符")));
    EXPECT_EQ(model->notices()->toast(), "已保存到常用组合");
    EXPECT_TRUE(model->commonRules()->all().isEmpty()) << "the failed reload leaves the list empty";
    m_pause->advance(BatchRenameNotices::kToastDuration);
    ASSERT_TRUE(waitUntil([&] { return !model->notices()->toast(); })) << "a toast goes after its time";

    run(model->commonRules()->load());
    ASSERT_EQ(model->commonRules()->all().size(), 1);
    const qint64 id = model->commonRules()->all()[0].id;
    model->rules()->setAll({});
    // The list was emptied first, so both rules come from the saved combination. The toast has
    // already run out, which leaves the preview as the one sleeper.
    run(model->commonRules()->apply(id));
    EXPECT_EQ(model->rules()->all().size(), 2);
    EXPECT_EQ(m_pause->pendingSleepers(), 1);

    service().testControl("POST", "aps.zarn.example", "/__test/rename/describe",
                          R"({"common_rules": [{"rid": 77, "rule_name": "new", "rules": [{"name": "fromTheFuture"}]}]})");
    // No load() comes after the service's data changed, so apply() must ask the service for the
    // combination. Its one rule is of an unknown kind, nothing usable is left, and the current two
    // rules stay.
    run(model->commonRules()->apply(77));
    EXPECT_EQ(model->notices()->toast(), "该组合不含本版本支持的规则");
    EXPECT_EQ(model->rules()->all().size(), 2);

    // No combination has the id 5, so the service refuses both calls. Each one shows a text of the
    // app's own.
    run(model->commonRules()->rename(5, "x"));
    EXPECT_EQ(model->notices()->errorAlert(), "修改组合名称失败") << "the service's message is not shown";
    run(model->commonRules()->remove(5));
    EXPECT_EQ(model->notices()->errorAlert(), "删除组合失败");
    model->closeSession();
}
