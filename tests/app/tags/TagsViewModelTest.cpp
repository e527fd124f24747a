// The tags page's model over the stand-in: labels with their counts, the two orders, making a
// label with and without a colour, refused deletes and edits, and a signed-out answer.
#include "tests/app/recycle/RecycleBinFixture.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/tags/TagsViewModel.h"

#include <QColor>

#include <gtest/gtest.h>

#include <chrono>

namespace quorvel::test {
namespace {

// Runs the tags view model without any page. The tests compare the growth of the request log with
// the labels the model then holds, which shows both what was sent and what came of it.
class TagsViewModelTest : public SignedInModelTest<TagsViewModel> {
protected:
    QStringList names(const QList<czk::FileLabel> &labels) const
    {
        QStringList found;
        for (const czk::FileLabel &label : labels)
            found << label.name;
        return found;
    }
    QStringList sortedNames() { return names(model().sortedLabels()); }
    // Null when no label has the name. The pointer leads into the model's labels, so read it at
    // once: a reload replaces them.
    const czk::FileLabel *labelNamed(const QString &name)
    {
        for (const czk::FileLabel &label : model().labels())
            if (label.name == name)
                return &label;
        return nullptr;
    }
};

TEST_F(TagsViewModelTest, LoadsTheLabelsWithTheirCountsAndOrdersThemByTimeOrName)
{
    // A first load that has not answered yet: nothing, loading.
    service().holdAnswers(QStringLiteral("/label/list"), std::chrono::milliseconds(300));
    // startReload() returns while the load is still running, which the held answer keeps visible;
    // run(model().reload()) would come back only after it.
    model().startReload();
    EXPECT_TRUE(model().isLoading());
    EXPECT_TRUE(model().labels().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !model().isLoading(); }));
    const auto asked = requestsTo(QStringLiteral("/label/list")).back().queryItems();
    EXPECT_EQ(asked.value("count_file"), "1");
    ASSERT_EQ(sortedNames(), QStringList({"Work", "重要"})) << "newest first";
    EXPECT_EQ(labelNamed("重要")->fileCount, 2);
    EXPECT_EQ(model().labelCountText(), QStringLiteral("2 个标签"));
    // Newest first puts 重要 last, so the last row is the one with two files.
    EXPECT_EQ(model().sortedLabelRows().last().toMap().value("fileCountText"), QStringLiteral("2 个文件"));

    // Two labels made the same second keep the service's order; names by their numbers.
    script(QStringLiteral("/label/list"), R"({"state": true, "data": {"list": [
        {"id": "1", "name": "标签10", "color": "", "create_time": "1700000000"},
        {"id": "2", "name": "<b>%@", "color": "#ZZZZZZ", "create_time": "1600000000"},
        {"id": "3", "name": "标签2", "color": "#FFFFFF", "create_time": "1700000000"},
        {"id": "4", "name": "alpha", "color": "#34c759", "create_time": "1800000000"}]}})");
    run(model().reload());
    // alpha (1800000000) leads and "<b>%@" (1600000000) ends. Between them 标签10 and 标签2 share
    // 1700000000 and keep their places in the answer, so the sort must be stable.
    EXPECT_EQ(sortedNames(), QStringList({"alpha", "标签10", "标签2", "<b>%@"}));
    model().setSortModeRaw(QStringLiteral("name"));
    EXPECT_EQ(model().sortModeRaw(), QStringLiteral("name"));
    const QStringList byName = sortedNames();
    // Compared character by character, 10 would come before 2 because 1 is less than 2; the digits
    // are read as a number instead. The places of the other two names are left open.
    EXPECT_LT(byName.indexOf("标签2"), byName.indexOf("标签10"));
    model().setSortModeRaw(QStringLiteral("size"));
    EXPECT_EQ(model().sortMode(), TagsViewModel::SortMode::name) << "an unknown mode changes nothing";

    // Dots: none or unreadable is grey, white stays white, lower case reads.
    QMap<QString, QColor> dots;
    // Keyed by name, which works because the four names differ.
    for (const QVariant &row : model().sortedLabelRows())
        dots.insert(row.toMap().value("name").toString(), row.toMap().value("dot").value<QColor>());
    EXPECT_EQ(dots.value("标签10"), QColor(0x8E, 0x8E, 0x93));
    EXPECT_EQ(dots.value("<b>%@"), QColor(142, 142, 147));
    EXPECT_EQ(dots.value("标签2"), QColor(Qt::white));
    EXPECT_EQ(dots.value("alpha"), QColor(0x34, 0xC7, 0x59));
}

// An error and a cancelled load are the two ways a load can end without new labels; neither may
// empty a list already shown or leave the model loading.
TEST_F(TagsViewModelTest, AFailedOrDroppedLoadKeepsWhatWasShown)
{
    script(QStringLiteral("/label/list"), R"({"state": false, "errno": 20001, "error": "服务器繁忙"})");
    run(model().reload());
    EXPECT_TRUE(model().labels().isEmpty());
    EXPECT_FALSE(model().isLoading());
    EXPECT_EQ(model().errorMessageText(), QStringLiteral("服务器繁忙"));

    // The scripted refusal served one request, so this load gets the ordinary answer with its two
    // labels.
    run(model().reload());
    ASSERT_EQ(model().labels().size(), 2);
    // The page leaves while a load runs (the label deleted meanwhile): its answer is dropped.
    service().holdAnswers(QStringLiteral("/label/list"), std::chrono::milliseconds(200));
    model().startReload();
    // The answer is held for 200 ms, so the load is surely still running when it is cancelled.
    model().cancelLoads();
    ASSERT_TRUE(waitUntil([&] { return !model().isLoading(); }));
    EXPECT_EQ(model().labels().size(), 2);
}

TEST_F(TagsViewModelTest, MakingALabelColoursItUnlessWhiteAndAlwaysReloads)
{
    struct Case {
        const char *name;
        const char *color;
        std::optional<QString> sent; // the colour of the edit that follows, none when none is sent
    };
    // White and no colour both count as nothing to set, so no edit follows the new label. White is
    // recognised in lower case here.
    const Case cases[] = {
        {"旅行", "#ffffff", std::nullopt},
        {"空白", "", std::nullopt},
        {"橙色", "#ff9500", QStringLiteral("#ff9500")},
    };
    for (const Case &c : cases) {
        // The log grows from case to case, so the counts are taken anew in each round and only the
        // difference is compared.
        const size_t edits = requestsTo(QStringLiteral("/label/edit")).size();
        const size_t lists = requestsTo(QStringLiteral("/label/list")).size();
        run(model().createLabel(QString::fromUtf8(c.name), QString::fromUtf8(c.color)));
        const auto editRequests = requestsTo(QStringLiteral("/label/edit"));
        if (c.sent) {
            // An ASSERT, because the lines below read the last edit, which must be the one just
            // sent.
            ASSERT_EQ(editRequests.size(), edits + 1) << c.name;
            EXPECT_EQ(editRequests.back().formItems().value("color"), *c.sent);
            EXPECT_FALSE(editRequests.back().formItems().contains("name")) << "only the colour changes";
        } else {
            EXPECT_EQ(editRequests.size(), edits) << c.name;
        }
        EXPECT_EQ(requestsTo(QStringLiteral("/label/list")).size(), lists + 1) << c.name;
        ASSERT_TRUE(labelNamed(QString::fromUtf8(c.name))) << c.name;
    }
    EXPECT_EQ(labelNamed("橙色")->color, QStringLiteral("#ff9500"));

    // A refused colouring is not reported; the new label still shows.
    script(QStringLiteral("/label/edit"), R"({"state": false, "errno": 21003, "error": "标签不存在"})");
    run(model().createLabel(QStringLiteral("蓝"), QStringLiteral("#007AFF")));
    // Making the label succeeded and only the edit for its colour was refused, so the reload still
    // brings the label in.
    EXPECT_TRUE(labelNamed("蓝"));
    EXPECT_FALSE(model().errorMessage());

    // A name taken: the service's text, no reload.
    const size_t lists = requestsTo(QStringLiteral("/label/list")).size();
    // No answer is scripted here: the name is refused because the step above made 蓝. The two steps
    // cannot change places.
    run(model().createLabel(QStringLiteral("蓝"), QStringLiteral("#007AFF")));
    EXPECT_EQ(model().errorMessageText(), QStringLiteral("标签已存在"));
    EXPECT_EQ(requestsTo(QStringLiteral("/label/list")).size(), lists);
}

TEST_F(TagsViewModelTest, EditsAndDeletesReloadAndRefusalsLeaveTheList)
{
    run(model().reload());
    // The id is copied before the rename. Afterwards no label is called Work, and the pointer from
    // labelNamed() would be out of date.
    const QString work = labelNamed("Work")->id;
    run(model().editLabel(work, QStringLiteral("工作"), QStringLiteral("#AF52DE")));
    const auto edit = requestsTo(QStringLiteral("/label/edit")).back().formItems();
    EXPECT_EQ(edit.value("name"), QStringLiteral("工作"));
    EXPECT_EQ(edit.value("color"), QStringLiteral("#AF52DE"));
    // The new name is read from the reloaded list.
    ASSERT_TRUE(labelNamed("工作"));

    script(QStringLiteral("/label/delete"), R"({"state": false, "errno": 20130, "error": "删除失败"})");
    run(model().deleteLabel(work));
    EXPECT_TRUE(labelNamed("工作")) << "a refused delete leaves the label";
    EXPECT_EQ(model().errorMessageText(), QStringLiteral("删除失败"));

    // The scripted refusal is used up, so the same call now reaches a service that deletes the
    // label.
    run(model().deleteLabel(work));
    EXPECT_FALSE(labelNamed("工作"));
    EXPECT_EQ(sortedNames(), QStringList({"重要"}));
}

TEST_F(TagsViewModelTest, ASignedOutAnswerSignsOutAndLeavesTheMessage)
{
    script(QStringLiteral("/label/delete"), R"({"state": false, "errno": 20130, "error": "删除失败"})");
    // This puts a message in place first, so that the end of the test can tell whether the
    // signed-out answer overwrites it.
    run(model().deleteLabel(QStringLiteral("1001")));
    // An ordinary refusal leaves the session alone; only then does its loss below point to the
    // code 990009.
    ASSERT_TRUE(env().hasSession());
    script(QStringLiteral("/label/list"), R"({"state": false, "errno": 990009, "error": "请重新登录"})");
    run(model().reload());
    // Lets pending events run, so that a sign-out carried out after the reload has returned is
    // seen too.
    settle();
    EXPECT_FALSE(env().hasSession());
    // The text of the signed-out answer is not shown on the page: the older message is still
    // there.
    EXPECT_EQ(model().errorMessageText(), QStringLiteral("删除失败"));
}

} // namespace
} // namespace quorvel::test
