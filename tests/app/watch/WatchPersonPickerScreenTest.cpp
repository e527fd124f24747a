// The video library's person picker offscreen over the stand-in's video channel (导演 5: Ada
// Lens, 周星驰, 3D Studio; 演员 6: 周星驰, édith Roux): the letter index over Chinese, accented
// and digit names, the rename dialog, an empty confirmation, and the picker as a sheet over the
// edit sheet answering the chosen people and keeping them among the video library's recents.
#include "tests/app/medialibrary/MediaPickerScreenFixture.h"

#include "Quorvel/features/medialibrary/MediaPersonPickerState.h"
#include "Quorvel/features/medialibrary/MediaPickerSheets.h"
#include "Quorvel/features/watch/WatchPersonPickerViewModel.h"
#include "Quorvel/features/watch/WatchPickerLibrary.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {

using Person = WatchPersonPickerViewModel::Person;

// Tests go through show(), which hands the model to load() and waits for the roles. They then act
// on items by object name and read the outcome from the view model, the picker state or the items
// themselves.
class WatchPersonPickerScreenTest : public MediaPickerScreenTest<WatchPersonPickerViewModel, MediaPersonPickerState> {
protected:
    QQuickItem *show(QList<Person> initial = {})
    {
        QQuickItem *root = load(std::make_unique<WatchPersonPickerViewModel>(env().screenServices(), std::move(initial)),
                                "qrc:/Quorvel/features/watch/WatchPersonPicker.qml", "watchPersonPicker");
        // A model that has not begun to load is not loading either, so the wait asks for roles as
        // well. It is an EXPECT because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(waitUntil([&] { return !m_model->isLoading() && !m_model->categories().isEmpty(); }));
        m_harness->settle();
        return root;
    }
    QStringList gridKeys() const
    {
        // Each cell of the grid is a map whose "key" is the role id and the name joined by a bar,
        // as in "5|Ada Lens". The order is that of the grid.
        QStringList keys;
        for (const QVariant &cell : state().visiblePersons())
            keys << cell.toMap().value("key").toString();
        return keys;
    }
    void clickLetter(const QString &letter)
    {
        // Focus first, then settle, then click: whatever the focus change moves has come to rest
        // before the click looks up the item.
        m_harness->require("personLetter_" + letter)->forceActiveFocus();
        m_harness->settle();
        click("personLetter_" + letter);
    }
};

TEST_F(WatchPersonPickerScreenTest, TheLetterIndexAndTheRenameDialog)
{
    QQuickItem *root = show({{5, QStringLiteral("Ada Lens")}});
    EXPECT_EQ(name("watchPersonPicker"), "选择相关人");
    EXPECT_EQ(root->width(), 760);
    EXPECT_EQ(root->height(), 660);

    struct Case {
        const char *letter;
        QStringList keys;
    };
    // No role is picked, so a letter gathers people of both roles: 周星驰 is listed under Z twice,
    // once per role id. The accented é files under E, and a leading digit goes to "#".
    const Case cases[] = {
        {"Z", {"5|周星驰", "6|周星驰"}},
        {"E", {"6|édith Roux"}},
        {"#", {"5|3D Studio"}},
        {"A", {"5|Ada Lens"}},
    };
    for (const Case &c : cases) {
        clickLetter(QString::fromUtf8(c.letter));
        EXPECT_EQ(gridKeys(), c.keys) << c.letter;
    }
    clickLetter(QStringLiteral("Z"));
    EXPECT_TRUE(m_harness->require("personLetter_Z")->property("chosen").toBool());
    // The same name exists under role 5, so the chip is found by its full key and only the role 6
    // person is chosen.
    click("personChip_6|周星驰");
    EXPECT_TRUE(m_model->isSelected("6|周星驰"));
    m_harness->writeVariants(QStringLiteral("WatchPersonPicker-letter"), {}, {QStringLiteral("zh-Hans")});

    // The dialog is opened through the state, with the role id and the present name; that name
    // becomes the starting text of the field.
    state().openRenamePerson(6, QStringLiteral("周星驰"));
    m_harness->settle();
    EXPECT_EQ(text("pickerDialogTitle"), "重命名相关人");
    EXPECT_EQ(m_harness->require("pickerDialogField")->property("placeholderText").toString(), "相关人姓名");
    EXPECT_EQ(state().dialogText(), "周星驰");
    EXPECT_EQ(name("pickerDialogConfirm"), "保存");
    m_harness->writeVariants(QStringLiteral("WatchPersonPicker-letter-dialog"), {}, {QStringLiteral("zh-Hans")});

    click("pickerDialogCancel");
    EXPECT_FALSE(state().dialogOpen());
    // Requests about a person go to this path, so an empty list means that opening and cancelling
    // the dialog sent no edit.
    EXPECT_TRUE(requestsTo("/multimedia/related_value").empty());
    EXPECT_EQ(gridKeys(), (QStringList{"5|周星驰", "6|周星驰"})) << "the letter stays through the dialog";
}

TEST_F(WatchPersonPickerScreenTest, ConfirmingWithNothingChosenHandsBackNothing)
{
    show({{5, QStringLiteral("Ada Lens")}});
    click("pickerClear");
    EXPECT_EQ(m_model->selectedCount(), 0);
    EXPECT_EQ(text("chosenEmpty"), "暂未选择");
    EXPECT_EQ(name("pickerConfirm"), "确定(0个)");
    EXPECT_FALSE(m_harness->require("pickerClear")->isEnabled());

    // The spy has to exist before the click, as it records only what is emitted afterwards. The
    // signal is named by string because it is looked up on the loaded root item at run time.
    QSignalSpy answered(m_harness->root(), SIGNAL(answered(QVariant)));
    click("pickerConfirm");
    ASSERT_EQ(answered.size(), 1);
    // An empty choice is still an answer: the signal comes once, with an empty list, and the
    // recents stay empty.
    EXPECT_TRUE(answered[0][0].toList().isEmpty());
    EXPECT_TRUE(m_model->recentKeys().isEmpty());
}

TEST_F(WatchPersonPickerScreenTest, AsASheetOverTheEditSheetItAnswersThePeopleAndKeepsTheRecents)
{
    ScreenHarness h;
    SheetHost *host = hostWithSheet(h);
    ASSERT_NE(m_below, nullptr);
    // Stored before the picker is presented, so that it finds both recents. No role 9 exists,
    // which makes the second one impossible to resolve.
    env().defaults().set(QStringLiteral("watch.person.recents"), QStringList{"6|édith Roux", "9|nobody"});

    Pending<std::optional<QList<Person>>> picked(presentMediaPersonPicker(
        *host, env().screenServices(), watchPickerLibrary(), {{5, QStringLiteral("Ada Lens")}}, {}, SheetHost::Over(m_below)));
    h.settle();
    ASSERT_EQ(host->shownCount(), 2) << "stacked over the sheet, not queued behind it";
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("recentChip_6|édith Roux")) != nullptr; }));
    EXPECT_NE(h.item(QStringLiteral("watchPersonPicker")), nullptr);
    EXPECT_EQ(h.item(QStringLiteral("recentChip_9|nobody")), nullptr) << "a recent of nobody known shows nothing";
    h.click(h.require(QStringLiteral("recentChip_6|édith Roux")));
    h.settle();
    h.click(h.require(QStringLiteral("pickerConfirm")));
    ASSERT_TRUE(waitUntil([&] { return picked.done(); }));
    ASSERT_TRUE(picked.value().has_value());
    EXPECT_EQ(*picked.value(), (QList<Person>{{5, "Ada Lens"}, {6, "édith Roux"}}));
    // Ada Lens is new to the recents and goes to the front; édith Roux was there already and keeps
    // her place. The unknown entry is not shown but stays stored.
    EXPECT_EQ(env().defaults().array(QStringLiteral("watch.person.recents")),
              (QVariantList{"5|Ada Lens", "6|édith Roux", "9|nobody"}));
    EXPECT_FALSE(env().defaults().hasStoredValue(QStringLiteral("listen.person.recents")));
    EXPECT_EQ(host->shownCount(), 1) << "the sheet below stays";
}

} // namespace
} // namespace quorvel::test
