// The type tag picker offscreen over the stand-in's audio type tree (风格 1: 流行 2, 古典 3; 场景
// 4: 睡前 5): the two columns and the grid with "不选分类", the search, the strip and the recents,
// the empty tree, the input dialog, the delete confirmation (refused for a type with categories),
// and the picker as a sheet over another one answering the chosen ids.
#include "tests/app/medialibrary/MediaPickerScreenFixture.h"

#include "Quorvel/features/listen/ListenPickerLibrary.h"
#include "Quorvel/features/medialibrary/MediaPickerSheets.h"
#include "Quorvel/features/listen/ListenTypePickerViewModel.h"
#include "Quorvel/features/medialibrary/MediaTypeTagPickerState.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {

// Runs the picker's QML page offscreen and compares what it shows with the view model and the
// state object behind it. Most tests prepare the stored recents or a scripted answer, call show()
// with the ids already chosen, then act through click() or through the model and state directly.
// The preparation comes before show(), so that it is in place when the page opens. Chosen ids keep
// their order all the way from the model to the strip and the answer. The last test builds its own
// harness and sheet host instead, because it needs a second sheet underneath and awaits the
// picker's result.
class ListenTypeTagPickerScreenTest : public MediaTypePickerScreenTest<ListenTypePickerViewModel> {
protected:
    ListenTypeTagPickerScreenTest() : MediaTypePickerScreenTest("qrc:/Quorvel/features/listen/ListenTypeTagPicker.qml", "listenTypeTagPicker") {}
};

TEST_F(ListenTypeTagPickerScreenTest, TheColumnsTheGridAndTheStrip)
{
    env().defaults().set(QStringLiteral("listen.type.recents"), QVariantList{77, 5});
    show({99});
    EXPECT_EQ(name("typeRow_0"), "风格");
    EXPECT_TRUE(m_harness->require("typeRow_0")->property("active").toBool()) << "the first type is listed";
    EXPECT_EQ(captions(), (QStringList{"不选分类", "流行", "古典"}));
    EXPECT_TRUE(shown("typeChosenStrip"));
    EXPECT_EQ(state().chosenChips().first().toMap().value("name"), "#99") << "an id the tree lacks";
    EXPECT_EQ(state().recentChips().size(), 1) << "77 is no node";
    EXPECT_TRUE(shown("recentChip_5"));
    EXPECT_EQ(name("recentChip_5"), "场景/睡前");

    click("typeChip_0"); // 不选分类: the type itself
    click("typeChip_1");
    // The order is that of choosing: the preset 99 first, then 1, the type itself, then 2 from the
    // second chip. The unknown 99 counts too, which is why the confirm button says three.
    EXPECT_EQ(m_model->selected(), (QList<qint64>{99, 1, 2}));
    EXPECT_EQ(stripNames(), (QStringList{"#99", "风格", "风格/流行"}));
    EXPECT_EQ(name("pickerConfirm"), "确定(3个)");

    click("typeRow_1");
    EXPECT_EQ(m_model->activeRoot(), 4);
    EXPECT_EQ(m_model->selected().size(), 3) << "a type row chooses nothing";
    EXPECT_EQ(captions(), (QStringList{"不选分类", "睡前"}));
    // The search narrows the categories of the active type, and 睡前 does not match. The first chip
    // stays, since it stands for the type and not for one of the categories.
    m_model->setSearch(QStringLiteral("无此"));
    m_harness->settle();
    EXPECT_EQ(captions(), QStringList{"不选分类"});
    EXPECT_EQ(state().typeRows().size(), 2) << "types are never filtered";

    // The search still hides 睡前 in the grid here, so this also shows that a recent can be chosen
    // whatever the search holds.
    click("recentChip_5");
    EXPECT_TRUE(m_model->isSelected(5));
    click("chosenRemove_99");
    EXPECT_FALSE(m_model->isSelected(99));
}

TEST_F(ListenTypeTagPickerScreenTest, AnEmptyTreeSaysSoAndOffersNoCategory)
{
    env().defaults().set(QStringLiteral("listen.type.recents"), QVariantList{5});
    service().script({.method = "GET", .path = "/multimedia/type", .json = R"({"state": true, "data": []})"});
    show();
    EXPECT_TRUE(shown("typeNoTypes"));
    EXPECT_EQ(text("typeNoTypes"), "暂无类型，点右上「添加类型」");
    EXPECT_TRUE(shown("typeChooseFirst"));
    EXPECT_EQ(text("typeChooseFirst"), "请先在左侧选择类型");
    EXPECT_FALSE(m_harness->require("typeAddCategory")->isEnabled());
    EXPECT_FALSE(shown("typeRecents")) << "no stored id is in the tree";
    EXPECT_EQ(name("pickerConfirm"), "确定(0个)");
    EXPECT_FALSE(m_harness->require("pickerClear")->isEnabled());

    // The signal is named as text because the page's root is reached as a plain object, so Qt
    // looks it up at run time. Confirming with nothing chosen must still answer, with an empty
    // list.
    QSignalSpy answered(m_harness->root(), SIGNAL(answered(QVariant)));
    click("pickerConfirm");
    ASSERT_EQ(answered.size(), 1);
    EXPECT_TRUE(answered[0][0].toList().isEmpty());
}

TEST_F(ListenTypeTagPickerScreenTest, TheInputDialogAddsTrimmedAndRenamesByKind)
{
    show();
    click("typeAddType");
    EXPECT_EQ(text("pickerDialogTitle"), "添加类型");
    EXPECT_EQ(m_harness->require("pickerDialogField")->property("placeholderText").toString(), "类型名称（1-15字）");
    m_harness->type(QStringLiteral(" "));
    m_harness->settle();
    EXPECT_FALSE(m_harness->require("pickerDialogConfirm")->isEnabled());
    // Counted after the page has loaded its tree, so the comparison below sees just what Return
    // sends. Return closes the dialog although its confirm button is disabled.
    const size_t sent = typeRequests();
    m_harness->key(Qt::Key_Return);
    m_harness->settle();
    EXPECT_FALSE(state().dialogOpen());
    EXPECT_EQ(typeRequests(), sent) << "Return in a blank field sends nothing";

    click("typeAddType");
    EXPECT_TRUE(state().dialogText().isEmpty()) << "an add starts empty";
    m_harness->type(QStringLiteral(" Jazz "));
    click("pickerDialogConfirm");
    // The new type comes back from the service, hence the wait. It is appended as the last type
    // and becomes the active one, and the name travels without the blanks typed around it.
    ASSERT_TRUE(waitUntil([&] { return m_model->allTypes().last().name == "Jazz"; }));
    EXPECT_EQ(requestsTo("/multimedia/type").back().formItems().value("type_name"), "Jazz");
    EXPECT_EQ(m_model->activeRoot(), m_model->allTypes().last().id);

    // The same call serves both kinds and gets no hint of which: id 1 is a type and id 2 a
    // category, and the title follows from the id's place in the tree.
    state().startRename(1, QStringLiteral("风格"));
    m_harness->settle();
    EXPECT_EQ(text("pickerDialogTitle"), "重命名类型");
    EXPECT_EQ(state().dialogText(), "风格");
    EXPECT_EQ(name("pickerDialogConfirm"), "保存");
    state().startRename(2, QStringLiteral("流行"));
    m_harness->settle();
    EXPECT_EQ(text("pickerDialogTitle"), "重命名分类");
    m_harness->writeVariants(QStringLiteral("ListenTypeTagPicker-dialog"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(m_harness->require("pickerDialogBackdrop"), QPointF(10, 10));
    m_harness->settle();
    EXPECT_FALSE(state().dialogOpen());
    EXPECT_TRUE(state().dialogText().isEmpty());
}

TEST_F(ListenTypeTagPickerScreenTest, ATypeWithCategoriesCannotBeDeleted)
{
    show();
    expectRefusedDelete(1, QStringLiteral("风格"), QStringLiteral("ListenTypeTagPicker-blocked"));
    // Taken after the refused delete, so the cancelled question below is measured on its own.
    const size_t sent = typeRequests();

    // A category asks, with the name captured, and goes when the service agrees.
    state().requestDeleteCategory(5, QStringLiteral("睡前"));
    awaitAlert();
    EXPECT_EQ(text("alertTitle"), "删除「睡前」？");
    EXPECT_EQ(text("alertMessage"), "删除后不可恢复");
    click("alertButton0"); // 取消
    EXPECT_TRUE(waitUntil([&] { return !state().deleteTarget().has_value(); }));
    EXPECT_EQ(typeRequests(), sent);
    // Cancelling cleared the target, so the question has to be asked again before it can be agreed
    // to.
    state().requestDeleteCategory(5, QStringLiteral("睡前"));
    awaitAlert();
    click("alertButton1"); // 删除
    EXPECT_TRUE(waitUntil([&] { return !m_model->node(5).has_value(); }));
    // A delete goes to the same path as an add and is told apart by this form field.
    EXPECT_EQ(requestsTo("/multimedia/type").back().formItems().value("is_delete"), "1");
}

TEST_F(ListenTypeTagPickerScreenTest, AsASheetOverAnotherItAnswersTheChosenIds)
{
    ScreenHarness h;
    SheetHost *host = hostWithSheet(h);
    ASSERT_NE(m_below, nullptr);

    Pending<std::optional<QList<qint64>>> picked(presentMediaTypePicker(*host, env().screenServices(), listenPickerLibrary(), {3}, {}, SheetHost::Over(m_below)));
    h.settle();
    ASSERT_EQ(host->shownCount(), 2) << "stacked over the sheet, not queued behind it";
    // The chips exist once the tree has arrived, and item() gives null until then, so require()
    // has to wait for it.
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("typeChip_1")) != nullptr; }));
    h.click(h.require(QStringLiteral("typeChip_1")));
    h.settle();
    // Return confirms, from the search field too.
    h.require(QStringLiteral("pickerSearchField"))->forceActiveFocus();
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return picked.done(); }));
    // Two levels: the sheet has finished, and it finished with a list. The inner optional is
    // checked before it is read below.
    ASSERT_TRUE(picked.value().has_value());
    // The preset 3 stays in front and the clicked 2 follows. The stored recents run the other way,
    // newest choice first, so the same two ids are expected there as 2, 3.
    EXPECT_EQ(*picked.value(), (QList<qint64>{3, 2}));
    EXPECT_EQ(ListenTypePickerViewModel::storedRecents(env().defaults(), QStringLiteral("listen.type.recents")),
              (QList<qint64>{2, 3}));
    EXPECT_EQ(host->shownCount(), 1) << "the sheet below stays";
}

} // namespace
} // namespace quorvel::test
