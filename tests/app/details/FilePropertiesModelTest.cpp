// The properties of one entry (the sheet's and the sidebar's content) over the stand-in: the
// entry's own values until the service's arrive, the texts of types, sizes, contents, play
// lengths and times, the SHA-1 copy, the leaving actions, the duplicate lookup, and rating
// changes that reach the service in click order. The detail sidebar's choice of what to show.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/features/files/details/properties/FilePropertiesModel.h"
#include "Quorvel/features/files/details/properties/FilePropertiesText.h"
#include "Quorvel/features/files/details/sidebar/FileDetailSidebarModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// A fixed zone, eight hours ahead of UTC on the dates used here, so that the expected texts don't
// depend on the machine's own zone.
const QTimeZone kShanghai("Asia/Shanghai");

// Takes one column out of a list of maps. A row without the key gives an empty string, so the
// result has one value per row and can be compared by position.
QStringList field(const QVariantList &rows, const char *key)
{
    QStringList values;
    for (const QVariant &row : rows)
        values << row.toMap().value(QLatin1String(key)).toString();
    return values;
}

TEST(FilePropertiesText, TypesSizesAndContents)
{
    czk::FileItem file;
    file.ext = QStringLiteral("mp4");
    // 1536 / 1024 = 1.5, shown with two decimals.
    file.size = 1536;
    EXPECT_EQ(propertiesTypeText(file), QStringLiteral("mp4 文件"));
    EXPECT_EQ(propertiesSizeText(file, std::nullopt), QStringLiteral("1.50KB"));
    file.ext.clear();
    EXPECT_EQ(propertiesTypeText(file), QStringLiteral("文件"));
    czk::FileItem folder;
    folder.isFolder = true;
    folder.ext = QStringLiteral("mp4"); // a folder's name may look like a file's
    EXPECT_EQ(propertiesTypeText(folder), QStringLiteral("文件夹"));
    // A folder's own entry gives no size to show; it comes only with the loaded properties, whose
    // text is then used as it stands.
    EXPECT_EQ(propertiesSizeText(folder, std::nullopt), QStringLiteral("—"));
    czk::FileProperties loaded;
    loaded.sizeText = QStringLiteral("3.2MB");
    EXPECT_EQ(propertiesSizeText(folder, loaded), QStringLiteral("3.2MB"));

    // A half that is zero is left out, but with both at zero the files are still named, so that
    // the row is never blank.
    const struct {
        qint64 folders, files;
        const char16_t *text;
    } counts[] = {{2, 0, u"文件夹 2"}, {0, 3, u"文件 3"}, {2, 3, u"文件夹 2，文件 3"}, {0, 0, u"文件 0"}};
    for (const auto &row : counts)
        EXPECT_EQ(propertiesCountsText(row.folders, row.files), QString::fromUtf16(row.text)) << row.folders << row.files;
}

// The language is set to English first, to show that these texts stay Chinese. It's shared by the
// whole process, so it's set back for the tests that follow.
TEST(FilePropertiesText, TimesReadInChineseInTheGivenZoneWhateverTheLanguage)
{
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC); // Tue 22:13:20 UTC
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    // Eight hours after 22:13:20 on the 14th is 06:13:20 on the 15th, so the zone moves the date
    // and the weekday as well as the hour.
    EXPECT_EQ(propertiesTimeText(instant, kShanghai), QStringLiteral("2023年11月15日(周三) 06:13:20"));
    EXPECT_EQ(propertiesTimeText(instant, QTimeZone::utc()), QStringLiteral("2023年11月14日(周二) 22:13:20"));
    // The duplicate list's form of the same instant has neither weekday nor seconds.
    EXPECT_EQ(duplicateListTimeText(instant, kShanghai), QStringLiteral("2023-11-15 06:13"));
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(propertiesTimeText(std::nullopt, kShanghai), QStringLiteral("-"));

    // Before loading one modification row; loaded, receipt and last opening only with a date.
    czk::FileItem item;
    item.modifiedTime = instant;
    // Writes each row as label=value, so that one comparison covers which rows there are, their
    // order and their texts.
    auto labels = [&](const std::optional<czk::FileProperties> &info) {
        QStringList out;
        for (const PropertiesTimeRow &row : propertiesTimeRows(item, info, kShanghai))
            out << row.label + u'=' + row.value;
        return out;
    };
    EXPECT_EQ(labels(std::nullopt), QStringList{QStringLiteral("修改时间=2023年11月15日(周三) 06:13:20")});
    czk::FileProperties info;
    info.modifyTime = instant;
    // Once loaded, creation and upload keep their rows even without a date and show a dash.
    EXPECT_EQ(labels(info), (QStringList{QStringLiteral("创建时间=-"), QStringLiteral("上传时间=-"),
                                         QStringLiteral("修改时间=2023年11月15日(周三) 06:13:20")}));
    info.receiveTime = instant;
    info.openTime = instant;
    // The three fixed rows and the two that now have a date. Receipt goes in before the
    // modification at index 2, last opening at the end at index 4.
    EXPECT_EQ(propertiesTimeRows(item, info, kShanghai).size(), 5);
    EXPECT_EQ(propertiesTimeRows(item, info, kShanghai)[2].label, QStringLiteral("接收时间"));
    EXPECT_EQ(propertiesTimeRows(item, info, kShanghai)[4].label, QStringLiteral("上次打开时间"));
}

// Builds models directly on a pane, without a screen, and records the actions they call in `log`,
// where their order can be checked.
class FilePropertiesTest : public FilesPaneTest {
protected:
    // The properties of the shown entry, its actions written to `log`.
    std::unique_ptr<FilePropertiesModel> properties(FilesViewModel &pane, const czk::FileItem &item, bool withLinks = true)
    {
        FilePropertiesModel::Actions actions;
        actions.rename = [this] { log << QStringLiteral("rename"); };
        actions.editTags = [this] { log << QStringLiteral("tags"); };
        actions.dismiss = [this] { log << QStringLiteral("dismiss"); };
        // Left unset, the model has no place to open folders and gives its location as text
        // instead of steps.
        if (withLinks)
            actions.openLocation = [this](const QString &id) { log << QStringLiteral("open ") + id; };
        // The model gets a plain pointer to the pane, and the actions capture the fixture. Tests
        // therefore declare the pane first, so that the model is destroyed before it.
        auto model = std::make_unique<FilePropertiesModel>(&pane, item, std::move(actions));
        model->setTimeZone(kShanghai);
        return model;
    }
    // Runs the model's loading to its end and tells whether it brought anything. A failed request
    // shows as a missing info value, so false is a result and not an error.
    bool loaded(FilePropertiesModel &model)
    {
        run(model.loading());
        return model.info().has_value();
    }
    // Grows over the whole test; later checks skip what earlier ones have already seen.
    QStringList log;
};

// Reads the same model before and after its load: first only what the list entry knows, then the
// service's values with the path, the score and more time rows.
TEST_F(FilePropertiesTest, AFileShowsItsOwnValuesUntilThePropertiesArrive)
{
    auto pane = paneShowing(kDocs);
    const czk::FileItem report = shownItem(*pane, QStringLiteral("年度报告 2023.pdf"));
    auto model = properties(*pane, report);
    EXPECT_EQ(model->typeText(), QStringLiteral("pdf 文件"));
    EXPECT_EQ(model->sizeText(), QStringLiteral("1.00MB"));
    EXPECT_EQ(model->locationText(), QStringLiteral("—"));
    EXPECT_TRUE(model->locationSteps().isEmpty());
    EXPECT_EQ(field(model->timeRows(), "label"), QStringList{QStringLiteral("修改时间")});
    // The labels come with the list entry, so they're there before the load and unchanged after
    // it.
    EXPECT_EQ(field(model->labels(), "name"), QStringList{QStringLiteral("重要")});
    EXPECT_FALSE(model->showsContents());
    EXPECT_FALSE(model->showsCoverActions()) << "a document has no cover";

    ASSERT_TRUE(loaded(*model));
    EXPECT_EQ(model->score(), 4);
    EXPECT_EQ(field(model->locationSteps(), "name"), (QStringList{QStringLiteral("根目录"), QStringLiteral("文档")}));
    EXPECT_EQ(field(model->locationSteps(), "id"), (QStringList{QStringLiteral("0"), kDocs}));
    // The names are worked out on each call, so the same loaded path reads in another language
    // without loading again.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(field(model->locationSteps(), "name"), (QStringList{QStringLiteral("Root"), QStringLiteral("文档")}))
        << "the root in the language of the moment, the folder by its name";
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(field(model->timeRows(), "label"),
              (QStringList{QStringLiteral("创建时间"), QStringLiteral("上传时间"), QStringLiteral("修改时间")}));
    EXPECT_EQ(field(model->timeRows(), "value")[1], QStringLiteral("2023年11月15日(周三) 06:13:20"));
    EXPECT_EQ(field(model->timeRows(), "value")[0], QStringLiteral("2023年11月15日(周三) 06:13:20"))
        << "created when it was uploaded, as the list's creation column shows";
    EXPECT_TRUE(model->showsSha1Controls());
    EXPECT_EQ(field(model->labels(), "name"), QStringList{QStringLiteral("重要")});

    // A step opens its folder after the content was dismissed; without a place to open
    // folders the location is plain text.
    model->openLocationStep(0);
    EXPECT_EQ(log, (QStringList{QStringLiteral("dismiss"), QStringLiteral("open 0")}));
    model->rename();
    // The first two entries belong to the location step above. Renaming leaves in the same way:
    // the content is dismissed first, then the action runs.
    EXPECT_EQ(log.mid(2), (QStringList{QStringLiteral("dismiss"), QStringLiteral("rename")}));
    auto plain = properties(*pane, report, false);
    ASSERT_TRUE(loaded(*plain));
    EXPECT_TRUE(plain->locationSteps().isEmpty());
    EXPECT_EQ(plain->locationText(), QStringLiteral("根目录 / 文档"));
}

TEST_F(FilePropertiesTest, APathStepWithoutAnIdOpensTheRoot)
{
    auto pane = paneShowing(kDocs);
    const czk::FileItem report = shownItem(*pane, QStringLiteral("年度报告 2023.pdf"));
    // Both the model's own load and the test's second one get this path.
    script(QStringLiteral("/category/get"),
           R"({"state": true, "file_name": "年度报告 2023.pdf", "count": "1", "size": "1.00MB",
               "paths": [{"file_id": "", "file_name": "根目录"}, {"file_id": "9007199254740993", "file_name": "文档"}]})",
           2);
    auto model = properties(*pane, report);
    ASSERT_TRUE(loaded(*model));
    // The empty id of the first step has become "0", the root's id, while the second keeps the one
    // it was sent with.
    EXPECT_EQ(field(model->locationSteps(), "id"), (QStringList{QStringLiteral("0"), kDocs}));
    model->openLocationStep(0);
    EXPECT_EQ(log, (QStringList{QStringLiteral("dismiss"), QStringLiteral("open 0")}));
}

// A folder is used because it has the most to lose: until the properties come, its size, location
// and contents are unknown.
TEST_F(FilePropertiesTest, AFailedLoadLeavesTheEntrysOwnValues)
{
    auto pane = paneShowing(QStringLiteral("0"));
    const czk::FileItem docs = shownItem(*pane, QStringLiteral("文档"));
    // An answer that is no JSON: the request fails.
    ScriptedAnswer broken;
    broken.path = QStringLiteral("/category/get");
    broken.body = "<html>";
    // Scripted before the model is built, so that its own load is the request that gets this
    // answer.
    service().script(broken);
    auto model = properties(*pane, docs);
    // The load is run without loaded(), as no info is the expected end here. It finishes normally
    // in spite of the failed request.
    run(model->loading());
    EXPECT_FALSE(model->info());
    EXPECT_EQ(model->sizeText(), QStringLiteral("—"));
    EXPECT_FALSE(model->showsSha1Controls()) << "a folder has no SHA-1 line";
    EXPECT_FALSE(model->showsContents());
    EXPECT_EQ(model->locationText(), QStringLiteral("—"));
    EXPECT_EQ(field(model->timeRows(), "label"), QStringList{QStringLiteral("修改时间")});

    // Loaded again: the contents row counts what the folder holds.
    ASSERT_TRUE(loaded(*model));
    EXPECT_TRUE(model->showsContents());
    EXPECT_EQ(model->countsText(), QStringLiteral("文件夹 1，文件 6"));
}

// A pane closed while the properties or a duplicate lookup are on their way (a test's end, a
// closed window): the requests keep the service they run on until their answers have come,
// rather than resuming into a service that went with the pane.
TEST_F(FilePropertiesTest, RequestsInFlightKeepTheirServiceWhenThePaneGoes)
{
    auto pane = paneShowing(QStringLiteral("0"));
    const czk::FileItem readme = shownItem(*pane, QStringLiteral("readme.txt"));
    // Both answers wait behind the same gate, so one openGate() lets them go together.
    for (const char *path : {"/category/get", "/files/get_repeat_sha"}) {
        ScriptedAnswer late;
        late.method = "*";
        late.path = QString::fromLatin1(path);
        late.json = R"({"state": true, "data": []})";
        late.gate = QStringLiteral("late");
        service().script(late);
    }
    auto model = properties(*pane, readme);
    // Kept, not waited for: the load has to be still under way when the pane goes, and is run to
    // its end only after the gate opens.
    auto loading = model->loading();
    model->lookUpDuplicates();
    // Both requests must have reached the service before the pane is closed, or there would be
    // nothing in flight to test.
    ASSERT_TRUE(waitUntil([&] {
        return !requestsAt(QStringLiteral("/category/get")).empty() && !requestsAt(QStringLiteral("/files/get_repeat_sha")).empty();
    }));
    // A weak pointer watches the service without keeping it alive; a shared one here would make
    // the next check pass by itself.
    const std::weak_ptr<czk::FileService> kept = pane->sharedFileService();
    // The model still exists and its pane is gone, so nothing below calls into the model again.
    pane.reset();
    EXPECT_FALSE(kept.expired()) << "the requests in flight hold the service";

    service().openGate(QStringLiteral("late"));
    run(std::move(loading));
    // Waited for, because the last holder lets go only when the duplicate lookup has ended too,
    // and nothing here runs that one directly.
    EXPECT_TRUE(waitUntil([&] { return kept.expired(); })) << "and let it go once answered";
}

// Looks at the clipboard as a whole, since a copy that added to its content or brought further
// formats would still give the right text.
TEST_F(FilePropertiesTest, TheSha1IsCopiedAloneAndStaysCopied)
{
    auto pane = paneShowing(kDocs);
    auto model = properties(*pane, shownItem(*pane, QStringLiteral("年度报告 2023.pdf")));
    ASSERT_TRUE(loaded(*model));
    QGuiApplication::clipboard()->setMimeData(new QMimeData); // something else was there
    model->toggleSha1();
    EXPECT_TRUE(model->showSha1());
    model->copySha1();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(copied->text(), model->sha1());
    // A SHA-1 is 20 bytes, written as 40 hex digits.
    EXPECT_EQ(model->sha1().size(), 40);
    // Hides the hash again; the copied mark doesn't depend on the line being shown.
    model->toggleSha1();
    EXPECT_TRUE(model->sha1Copied());
}

TEST_F(FilePropertiesTest, RatingsReachTheServiceInClickOrder)
{
    auto pane = paneShowing(kDocs);
    const czk::FileItem report = shownItem(*pane, QStringLiteral("年度报告 2023.pdf"));
    auto model = properties(*pane, report);
    // The first answer lands late: a second request sent beside it could be applied first.
    service().holdAnswers(QStringLiteral("/files/score"), std::chrono::milliseconds(400));
    model->rate(3);
    // Sent while the first answer is still held back, so the model has to queue it rather than
    // send it.
    model->rate(1);
    // The score follows the last click without waiting for either request.
    EXPECT_EQ(model->score(), 1) << "the stars change at once";
    ASSERT_TRUE(waitUntil([&] {
        const auto sent = requestsAt(QStringLiteral("/files/score"));
        return sent.size() == 2 && sent[0].completed && sent[1].completed;
    }));
    const auto sent = requestsAt(QStringLiteral("/files/score"));
    EXPECT_EQ(sent[0].formItems().value("score"), "3");
    EXPECT_EQ(sent[1].formItems().value("score"), "1");
    // The arrival order alone wouldn't prove it: the second request must have been sent no earlier
    // than the moment the first was answered.
    EXPECT_GE(sent[1].time, sent[0].completedTime) << "the second waited for the first";
    // Asks the service itself what it holds now; the model would say 1 even if the requests had
    // been applied the other way round.
    EXPECT_EQ(run(pane->fileService()->fetchProperties(report.id, false)).score, 1);
    // The entry's queue of edits is empty again, with no turn left waiting.
    EXPECT_EQ(pane->edits()->turns().pending(report.id), 0);
}

TEST_F(FilePropertiesTest, AFoldersPlayLengthIsReadWhenShown)
{
    auto pane = paneShowing(QStringLiteral("0"));
    auto model = properties(*pane, shownItem(*pane, QStringLiteral("视频 Videos")));
    ASSERT_TRUE(loaded(*model));
    EXPECT_FALSE(model->showDuration());
    EXPECT_TRUE(model->showsCoverActions());
    EXPECT_FALSE(model->showsCoverSwitch()) << "folders have no switch";
    // The play length isn't part of the loaded properties; switching it on is what asks for it, so
    // the text comes later.
    model->togglePlayLength();
    EXPECT_TRUE(model->showDuration());
    ASSERT_TRUE(waitUntil([&] { return !model->durationText().isEmpty(); }));
    // The sum is 9366 s, which is 2 × 3600 + 36 × 60 + 6.
    EXPECT_EQ(model->durationText(), QStringLiteral("视频：2小时36分钟6秒")); // 3725 + 5400 + 241 s
    model->togglePlayLength();
    // The text is empty while switched off, but the seconds stay in the model.
    EXPECT_TRUE(model->durationText().isEmpty());
    EXPECT_EQ(model->durationSeconds(), 9366) << "switching off keeps the length";

}

// Takes one model through a lookup with no result, a second lookup, a refused one and one that
// ends the login. Each has to leave the model ready for the next.
TEST_F(FilePropertiesTest, TheDuplicateLookup)
{
    auto pane = paneShowing(QStringLiteral("0"));
    auto model = properties(*pane, shownItem(*pane, QStringLiteral("readme.txt")));
    // A second press while the first runs sends nothing.
    script(QStringLiteral("/files/get_repeat_sha"), R"({"state": true, "data": []})");
    model->lookUpDuplicates();
    // Called before the first lookup could have been answered, so it meets one that is still
    // running.
    model->lookUpDuplicates();
    EXPECT_TRUE(model->isLookingUpDuplicates());
    ASSERT_TRUE(waitUntil([&] { return model->showsDuplicates(); }));
    EXPECT_TRUE(model->duplicateLookup()->files.isEmpty()) << "an empty answer opens the sheet";
    EXPECT_EQ(requestsAt(QStringLiteral("/files/get_repeat_sha")).size(), 1u);
    const QUuid first = model->duplicateLookup()->id;
    model->closeDuplicates();
    model->lookUpDuplicates();
    ASSERT_TRUE(waitUntil([&] { return model->showsDuplicates(); }));
    // Each lookup has its own id, so a new result can be told from the one before even when the
    // files are the same.
    EXPECT_NE(model->duplicateLookup()->id, first);

    // A copy's folder: the sheet and the content close, then the folder opens.
    model->openDuplicateLocation(kPhotos);
    EXPECT_FALSE(model->showsDuplicates());
    EXPECT_EQ(log, (QStringList{QStringLiteral("dismiss"), QStringLiteral("open ") + kPhotos}));

    script(QStringLiteral("/files/get_repeat_sha"), R"({"state": false, "errno": 20018, "error": "<b>%@</b>"})");
    model->lookUpDuplicates();
    ASSERT_TRUE(waitUntil([&] { return model->hasDuplicateLookupError(); }));
    // The service's message is passed on unchanged: neither the tags nor the placeholder in it are
    // interpreted.
    EXPECT_EQ(model->duplicateLookupErrorText(), QStringLiteral("<b>%@</b>"));
    EXPECT_FALSE(model->isLookingUpDuplicates());
    model->closeDuplicateLookupError();

    script(QStringLiteral("/files/get_repeat_sha"), R"({"state": false, "errno": 40101032, "error": "请重新登录"})");
    model->lookUpDuplicates();
    ASSERT_TRUE(waitUntil([&] { return !env().hasSession(); }));
    // The next check is for something that must not appear, so whatever is still on its way gets
    // time to arrive first.
    settle();
    EXPECT_FALSE(model->hasDuplicateLookupError()) << "an expired login signs out silently";
    EXPECT_FALSE(model->isLookingUpDuplicates());
}

// The model alone, without its QML: which selections give content, which give a placeholder, and
// that content is made anew for each entry.
TEST_F(FilePropertiesTest, TheSidebarFollowsTheSelection)
{
    auto pane = paneShowing(kDocs);
    QStringList renamed;
    // Of the three actions only the first, rename, is given. The sidebar is declared after the
    // pane and so is destroyed before it.
    FileDetailSidebarModel sidebar({[&](const czk::FileItem &item) { renamed << item.name; }, {}, {}});
    sidebar.setPane(pane.get());
    EXPECT_FALSE(sidebar.content());
    EXPECT_EQ(sidebar.placeholderTitle(), QStringLiteral("选中文件/文件夹，查看详情"));
    EXPECT_TRUE(sidebar.placeholderDescription().isEmpty());

    selectShown(*pane, {QStringLiteral("file2.txt"), QStringLiteral("file10.txt")});
    EXPECT_FALSE(sidebar.content());
    EXPECT_EQ(sidebar.placeholderTitle(), QStringLiteral("已选中 2 个项目"));
    EXPECT_EQ(sidebar.placeholderDescription(), QStringLiteral("选中单个文件/文件夹，查看详情"));

    selectShown(*pane, {QStringLiteral("file2.txt")});
    // The sidebar owns its content and replaces it when the selection changes. The QPointer turns
    // null if the old one is destroyed, so it can still be compared further down.
    QPointer<FilePropertiesModel> first = sidebar.content();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->item().name, QStringLiteral("file2.txt"));
    EXPECT_TRUE(first->hasRename());
    EXPECT_FALSE(first->hasEditTags()) << "the host gave no label action";
    // Changes the first entry's view on purpose, so that the check on the next entry would notice
    // a state carried over.
    first->toggleSha1();
    first->rename();
    EXPECT_EQ(renamed, QStringList{QStringLiteral("file2.txt")});

    selectShown(*pane, {QStringLiteral("file10.txt")});
    ASSERT_TRUE(sidebar.content());
    EXPECT_NE(sidebar.content(), first.data());
    EXPECT_FALSE(sidebar.content()->showSha1()) << "nothing of the previous entry carries over";

    // One selected id that the list no longer holds: the single-line placeholder.
    pane->setSelection({QStringLiteral("9007199254799999")});
    // One id is selected but no entry can be found for it, so there's nothing to show, and the
    // placeholder doesn't speak of a selected item either.
    EXPECT_FALSE(sidebar.content());
    EXPECT_EQ(sidebar.placeholderTitle(), QStringLiteral("选中文件/文件夹，查看详情"));

    // A location link opens the folder in the same pane, whose selection then clears.
    selectShown(*pane, {QStringLiteral("file2.txt")});
    // The path has to be loaded before step 0, the root, can be opened.
    ASSERT_TRUE(loaded(*sidebar.content()));
    sidebar.content()->openLocationStep(0);
    ASSERT_TRUE(waitUntil([&] { return pane->currentDirectoryId() == QStringLiteral("0") && !pane->isLoading(); }));
    EXPECT_FALSE(sidebar.content());
}

} // namespace
} // namespace quorvel::test
