// The video library's type tag picker offscreen over the stand-in's video type tree (类型 11:
// 纪录片 12, 动画 13; 剧集 14: 美剧 15, 日剧 16): the grid after "不选分类", an empty tree, the
// refused and the asked deletions, and the picker as a sheet over the edit sheet answering the
// chosen ids and keeping the video library's recents.
#include "tests/app/medialibrary/MediaPickerScreenFixture.h"

#include "Quorvel/features/medialibrary/MediaPickerSheets.h"
#include "Quorvel/features/medialibrary/MediaTypeTagPickerState.h"
#include "Quorvel/features/watch/WatchPickerLibrary.h"
#include "Quorvel/features/watch/WatchTypePickerViewModel.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {

class WatchTypePickerScreenTest : public MediaTypePickerScreenTest<WatchTypePickerViewModel> {
protected:
    WatchTypePickerScreenTest() : MediaTypePickerScreenTest("qrc:/Quorvel/features/watch/WatchTypeTagPicker.qml", "watchTypeTagPicker") {}
};

TEST_F(WatchTypePickerScreenTest, TheGridOffersTheTypeItselfFirst)
{
    QQuickItem *root = show();
    EXPECT_EQ(name("watchTypeTagPicker"), "选择类型标签");
    EXPECT_EQ(root->width(), 760);
    EXPECT_EQ(root->height(), 660);
    EXPECT_EQ(name("typeRow_0"), "类型");
    // With nothing chosen the first type's grid is open, so 美剧 and 日剧, which belong to type 14,
    // stay out.
    EXPECT_EQ(captions(), (QStringList{"不选分类", "纪录片", "动画"}));
    // Chips count from the type itself: chip 0 chooses 11, chip 1 would choose 12 and chip 2
    // chooses 13.
    click("typeChip_0");
    click("typeChip_2");
    EXPECT_EQ(m_model->selected(), (QList<qint64>{11, 13}));
    EXPECT_EQ(stripNames(), (QStringList{"类型", "类型/动画"}));
    click("typeChip_0");
    EXPECT_EQ(m_model->selected(), QList<qint64>{13}) << "不选分类 again unchooses the type";
    EXPECT_TRUE(m_harness->require("typeRow_0")->property("active").toBool());
}

TEST_F(WatchTypePickerScreenTest, AFailedLoadAsksForATypeFirst)
{
    // Scripted before show(), because showing the picker is what loads the tree.
    service().script({.method = "GET", .path = "/multimedia/type",
                      .json = R"({"state": false, "errno": 990002, "error": "数据不存在"})"});
    show({12});
    // The client logs the refusal; nothing else may warn.
    for (const QString &warning : m_harness->takeWarnings())
        EXPECT_TRUE(warning.contains("multimedia/type code=990002")) << warning.toStdString();
    EXPECT_EQ(text("typeChooseFirst"), "请先在左侧选择类型");
    EXPECT_TRUE(shown("typeChooseFirst"));
    EXPECT_TRUE(shown("typeNoTypes"));
    // A category needs a parent type and none was loaded; a new type needs no parent, so its
    // button stays enabled.
    EXPECT_FALSE(m_harness->require("typeAddCategory")->isEnabled());
    EXPECT_TRUE(m_harness->require("typeAddType")->isEnabled());
    // The choice of 12 survives the failed load, but without a tree it has no name and appears as
    // its id.
    EXPECT_EQ(stripNames(), QStringList{"#12"});
    EXPECT_FALSE(m_model->errorMessage().has_value()) << "a failed load says nothing";
}

TEST_F(WatchTypePickerScreenTest, ATypeWithCategoriesIsRefusedWithoutARequest)
{
    show();
    expectRefusedDelete(11, QStringLiteral("类型"), QStringLiteral("WatchTypeTagPicker-refused"));
}

TEST_F(WatchTypePickerScreenTest, ACategoryAddedInTheDialogIsAskedAboutByName)
{
    show();
    click("typeAddCategory");
    EXPECT_EQ(text("pickerDialogTitle"), "添加分类");
    m_harness->type(QStringLiteral(" 科幻 "));
    m_harness->key(Qt::Key_Return);
    // Type 11 starts with two categories, so a third means the add was answered.
    ASSERT_TRUE(waitUntil([&] { return m_model->children(11).size() == 3; }));
    m_harness->settle();
    // A copy, since the id and name are still used after the node has left the model.
    const czk::WatchType added = m_model->children(11).last();
    EXPECT_EQ(added.name, "科幻");
    // back() is the newest request to this path, so this holds only while nothing else is sent
    // there after the add.
    EXPECT_EQ(requestsTo("/multimedia/type").back().formItems().value("parent_id"), "11");
    EXPECT_EQ(captions().last(), "科幻");

    const MediaTypeTagPickerState::DeleteTarget target{added.id, added.name, false, false};
    EXPECT_EQ(MediaTypeTagPickerState::deleteTitle(target), "删除「科幻」？");
    // This only raises the question; the deletion is sent once the alert's button is clicked.
    state().requestDeleteCategory(added.id, added.name);
    awaitAlert();
    EXPECT_EQ(text("alertTitle"), "删除「科幻」？");
    EXPECT_EQ(text("alertMessage"), "删除后不可恢复");
    click("alertButton1"); // 删除
    ASSERT_TRUE(waitUntil([&] { return !m_model->node(added.id).has_value(); }));
    const auto form = requestsTo("/multimedia/type").back().formItems();
    EXPECT_EQ(form.value("type_id"), QString::number(added.id));
    EXPECT_EQ(form.value("is_delete"), "1");
    EXPECT_EQ(form.value("channel_id"), "5");
}

TEST_F(WatchTypePickerScreenTest, AsASheetOverTheEditSheetItAnswersTheIdsAndKeepsTheRecents)
{
    ScreenHarness h;
    SheetHost *host = hostWithSheet(h);
    ASSERT_NE(m_below, nullptr);
    // Stored before the picker opens, with the coming choice 12 in the middle: moving it to the
    // front would give 12, 11, 13 and show in the comparison below.
    env().defaults().set(QStringLiteral("watch.type.recents"), QVariantList{11, 12, 13});

    Pending<std::optional<QList<qint64>>> picked(
        presentMediaTypePicker(*host, env().screenServices(), watchPickerLibrary(), {12}, {}, SheetHost::Over(m_below)));
    h.settle();
    ASSERT_EQ(host->shownCount(), 2) << "stacked over the sheet, not queued behind it";
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("recentChip_13")) != nullptr; }));
    EXPECT_NE(h.item(QStringLiteral("watchTypeTagPicker")), nullptr);
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("recentChip_12"))), "类型/纪录片");
    // With the search field focused and empty, Return confirms the current choice.
    h.require(QStringLiteral("pickerSearchField"))->forceActiveFocus();
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return picked.done(); }));
    ASSERT_TRUE(picked.value().has_value());
    EXPECT_EQ(*picked.value(), QList<qint64>{12});
    EXPECT_EQ(env().defaults().array(QStringLiteral("watch.type.recents")), (QVariantList{11, 12, 13}))
        << "an id already there keeps its place";
    EXPECT_FALSE(env().defaults().hasStoredValue(QStringLiteral("listen.type.recents")));
    EXPECT_EQ(host->shownCount(), 1) << "the sheet below stays";
}

} // namespace
} // namespace quorvel::test
