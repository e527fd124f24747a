// The person picker offscreen over the stand-in's roles and people (歌手 1: 周杰伦, Quorvel
// Ensemble; 作曲 2: 周杰伦): the chosen strip and recents, the role column and its delete
// confirmation, the letter bar and the empty texts, the input dialog's states, the footer, and
// the picker as a sheet over another one answering the chosen people.
#include "tests/app/medialibrary/MediaPickerScreenFixture.h"

#include "Quorvel/features/listen/ListenPickerLibrary.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/features/medialibrary/MediaPersonPickerState.h"
#include "Quorvel/features/listen/ListenPersonPickerViewModel.h"
#include "Quorvel/features/medialibrary/MediaPickerSheets.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {
using Person = ListenPersonPickerViewModel::Person;

// Runs the picker's QML over a real model and state. A person's key is the role id and the name
// joined by "|", so 周杰伦 under roles 1 and 2 counts as two people, each chosen, removed or deleted
// separately.
class ListenPersonPickerScreenTest : public MediaPickerScreenTest<ListenPersonPickerViewModel, MediaPersonPickerState> {
protected:
    QQuickItem *show(QList<Person> initial = {})
    {
        QQuickItem *root = load(std::make_unique<ListenPersonPickerViewModel>(env().screenServices(), std::move(initial)),
                                "qrc:/Quorvel/features/listen/ListenPersonPicker.qml", "listenPersonPicker");
        // The loading flag may be down before the load has begun, so the roles must have arrived
        // as well before a test looks at the screen.
        EXPECT_TRUE(waitUntil([&] { return !m_model->isLoading() && !m_model->categories().isEmpty(); }));
        m_harness->settle();
        return root;
    }
    QStringList gridNames() const
    {
        QStringList names;
        // Read from the state and not from the grid's items, so the result doesn't depend on which
        // cells are currently created.
        for (const QVariant &cell : state().visiblePersons())
            names << cell.toMap().value("name").toString();
        return names;
    }
    // The letter bar scrolls: the letter is brought into view first, as Tab would.
    void clickLetter(const QString &letter)
    {
        m_harness->require("personLetter_" + letter)->forceActiveFocus();
        m_harness->settle();
        click("personLetter_" + letter);
    }
};

TEST_F(ListenPersonPickerScreenTest, TheStripTheRolesAndTheLetterBar)
{
    show({{1, QStringLiteral("周杰伦")}});
    EXPECT_TRUE(shown("chosenChip_1|周杰伦"));
    EXPECT_FALSE(shown("personRecents")) << "nothing stored yet";
    EXPECT_EQ(m_harness->accessibleName(m_harness->require("personRole_0")), "全部");
    EXPECT_TRUE(m_harness->require("personRole_0")->property("active").toBool());
    // Under "全部" the same name appears twice, once for each role, and the order is A to Z by
    // reading: Q comes before zhou.
    EXPECT_EQ(gridNames(), (QStringList{"Quorvel Ensemble", "周杰伦", "周杰伦"}));

    // 周 reads zhou; the chosen letter is bold in the accent colour.
    clickLetter(QStringLiteral("Z"));
    EXPECT_EQ(gridNames(), (QStringList{"周杰伦", "周杰伦"}));
    QQuickItem *z = m_harness->require("personLetter_Z");
    EXPECT_EQ(m_harness->accessibleName(z), "Z");
    EXPECT_TRUE(z->property("chosen").toBool());
    EXPECT_FALSE(m_harness->require("personLetter_热")->property("chosen").toBool());
    // The strip began with the person under role 1. Choosing the same name under role 2 is a
    // separate selection and doesn't toggle the first.
    click("personChip_2|周杰伦");
    EXPECT_TRUE(m_model->isSelected("2|周杰伦"));
    m_harness->writeVariants(QStringLiteral("ListenPersonPicker-letter"), {}, {QStringLiteral("zh-Hans")});

    clickLetter(QStringLiteral("Z"));
    EXPECT_EQ(gridNames().size(), 3) << "the chosen letter again clears it";
    clickLetter(QStringLiteral("A"));
    EXPECT_TRUE(gridNames().isEmpty());
    EXPECT_EQ(text("personEmpty"), "暂无相关人，选择角色后可添加");
    // A new person needs a role to belong to. While "全部" is listed there is none, so the button
    // stays disabled until a role is clicked.
    EXPECT_FALSE(m_harness->require("personAddPerson")->isEnabled());
    click("personRole_2");
    EXPECT_EQ(m_model->activeRole(), 2);
    EXPECT_EQ(text("personEmpty"), "该角色下暂无相关人，点右上「添加相关人」") << "the letter stays over the new role";
    EXPECT_TRUE(m_harness->require("personAddPerson")->isEnabled());
    // This entry of the bar is no letter: choosing it lifts the "A" filter and shows everyone in
    // the role again.
    clickLetter(QStringLiteral("热"));
    EXPECT_EQ(gridNames(), QStringList{"周杰伦"});
    EXPECT_FALSE(shown("personEmpty"));

    click("chosenRemove_1|周杰伦");
    EXPECT_FALSE(m_model->isSelected("1|周杰伦"));
    EXPECT_FALSE(shown("chosenChip_1|周杰伦"));
}

TEST_F(ListenPersonPickerScreenTest, InitialLettersAndGenderChips)
{
    // Accents and case are folded before the letter is taken. Whatever has no Latin initial, such
    // as a digit, an underscore, an emoji or an empty name, goes to "#".
    const std::pair<const char *, const char *> cases[] = {
        {"周杰伦", "Z"}, {"éclair", "E"}, {"Émile", "E"}, {"3 Doors", "#"}, {"_x", "#"}, {"😀", "#"}, {"", "#"},
        {"alice", "A"},
    };
    for (const auto &[name, letter] : cases)
        EXPECT_EQ(MediaPersonPickerState::initialLetter(QString::fromUtf8(name)), letter) << name;
    EXPECT_EQ(MediaPersonPickerState::letters().size(), 28);

    show();
    const QStringList before = gridNames();
    click("personGender_男");
    EXPECT_EQ(state().gender(), "男");
    EXPECT_TRUE(m_harness->require("personGender_男")->property("chosen").toBool());
    EXPECT_EQ(gridNames(), before) << "people carry no gender";
    // "全部" is stored as an empty gender and not as the word itself.
    click("personGender_全部");
    EXPECT_TRUE(state().gender().isEmpty());

    EXPECT_EQ(m_harness->accessibleName(m_harness->require("personOrder")), "文件名A-Z");
    click("personOrder");
    EXPECT_EQ(m_harness->accessibleName(m_harness->require("personOrder")), "文件名Z-A");
    // Reversed, the order starts with zhou, where Quorvel Ensemble stood first before.
    EXPECT_EQ(gridNames().first(), "周杰伦");
}

TEST_F(ListenPersonPickerScreenTest, TheInputDialogOpensChecksAndCloses)
{
    show();
    click("personAddRole");
    EXPECT_TRUE(shown("personDialog"));
    EXPECT_EQ(text("pickerDialogTitle"), "添加角色");
    EXPECT_EQ(m_harness->require("pickerDialogField")->property("placeholderText").toString(), "角色名称（1-15字）");
    // This pointer is used again after the dialog has been closed and reopened, so the test relies
    // on the dialog keeping its button item across openings.
    QQuickItem *confirm = m_harness->require("pickerDialogConfirm");
    EXPECT_EQ(m_harness->accessibleName(confirm), "添加");
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_FALSE(shown("pickerDialogClear"));
    // The two controls follow different rules: the clear button looks at the raw text, the confirm
    // button at what remains after trimming.
    m_harness->type(QStringLiteral("  "));
    m_harness->settle();
    EXPECT_TRUE(shown("pickerDialogClear")) << "blanks are text";
    EXPECT_FALSE(confirm->isEnabled()) << "but no name";
    m_harness->type(QStringLiteral("编曲"));
    m_harness->settle();
    EXPECT_TRUE(confirm->isEnabled());
    m_harness->writeVariants(QStringLiteral("ListenPersonPicker-dialog"), {}, {QStringLiteral("zh-Hans")});

    // The backdrop closes it without the task.
    m_harness->click(m_harness->require("pickerDialogBackdrop"), QPointF(10, 10));
    m_harness->settle();
    EXPECT_FALSE(shown("personDialog"));
    EXPECT_TRUE(state().dialogText().isEmpty());
    // Counted after the first close, so the comparison below covers just the Return in a blank
    // field.
    const auto sent = requestsTo("/multimedia/related").size();

    // Return in a blank field closes it and changes nothing.
    click("personAddRole");
    m_harness->type(QStringLiteral(" "));
    m_harness->key(Qt::Key_Return);
    m_harness->settle();
    EXPECT_FALSE(state().dialogOpen());
    EXPECT_EQ(requestsTo("/multimedia/related").size(), sent);

    // A person is added under the listed role, at once and chosen.
    click("personRole_1");
    click("personAddPerson");
    EXPECT_EQ(text("pickerDialogTitle"), "添加相关人");
    m_harness->type(QStringLiteral(" 新人 "));
    m_harness->key(Qt::Key_Return);
    m_harness->settle();
    EXPECT_FALSE(state().dialogOpen());
    EXPECT_TRUE(m_model->isSelected("1|新人"));
    EXPECT_TRUE(shown("personChip_1|新人"));

    // A rename starts from the name and saves.
    state().openRenameRole(1, QStringLiteral("歌手"));
    m_harness->settle();
    EXPECT_EQ(text("pickerDialogTitle"), "重命名角色");
    EXPECT_EQ(m_harness->require("pickerDialogField")->property("text").toString(), "歌手");
    EXPECT_EQ(m_harness->accessibleName(confirm), "保存");
    // The field holds the old name. Without clearing it, the typed text would be added to "歌手"
    // instead of replacing it.
    click("pickerDialogClear");
    EXPECT_TRUE(state().dialogText().isEmpty());
    EXPECT_FALSE(shown("pickerDialogClear"));
    m_harness->type(QStringLiteral("主唱"));
    click("pickerDialogConfirm");
    EXPECT_FALSE(state().dialogOpen()) << "closed before the answer";
    // The dialog closes at once, but the role's name changes when the service has answered, so the
    // name is waited for and the dialog isn't.
    EXPECT_TRUE(waitUntil([&] { return m_model->categories().first().name == "主唱"; }));
    m_harness->settle();
    EXPECT_EQ(m_harness->accessibleName(m_harness->require("personRole_1")), "主唱");
}

// From the keyboard alone the input dialog keeps Tab and Shift+Tab among its own controls, the
// picker under its backdrop out of reach, passing over "添加" while it is disabled; the keypad's
// Enter confirms as Return does.
TEST_F(ListenPersonPickerScreenTest, TabStaysInTheInputDialog)
{
    show();
    click("personAddRole");
    QQuickItem *card = m_harness->require("pickerDialogCard");
    const auto focusName = [&] { return m_harness->window()->activeFocusItem()->objectName(); };
    // Shift+Tab comes as Backtab, as the platform sends it.
    const auto walk = [&](Qt::KeyboardModifiers modifiers, int presses) {
        QStringList seen;
        for (int i = 0; i < presses; ++i) {
            m_harness->key(modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
            QQuickItem *focus = m_harness->window()->activeFocusItem();
            EXPECT_TRUE(card->isAncestorOf(focus)) << "Tab " << i + 1 << " left the dialog for " << qPrintable(focus->objectName());
            seen << focus->objectName();
        }
        return seen;
    };
    EXPECT_EQ(focusName(), "pickerDialogField");
    // Empty: the field and "取消" only.
    EXPECT_EQ(walk(Qt::NoModifier, 4), (QStringList{"pickerDialogCancel", "pickerDialogField", "pickerDialogCancel", "pickerDialogField"}));
    EXPECT_EQ(walk(Qt::ShiftModifier, 2), (QStringList{"pickerDialogCancel", "pickerDialogField"}));
    m_harness->type(QStringLiteral("编曲"));
    m_harness->settle();
    // With text in the field there are four stops, so four presses make one full round and end on
    // the field. One step back from there reaches the confirm button.
    EXPECT_EQ(walk(Qt::NoModifier, 4),
              (QStringList{"pickerDialogClear", "pickerDialogCancel", "pickerDialogConfirm", "pickerDialogField"}));
    EXPECT_EQ(walk(Qt::ShiftModifier, 1), QStringList{"pickerDialogConfirm"});
    // Focus is on the confirm button at this point, so the keypad's Enter acts on the button and
    // not on the field.
    m_harness->key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(waitUntil([&] { return !state().dialogOpen(); })) << "Enter adds the role";
}

TEST_F(ListenPersonPickerScreenTest, DeletingARoleAsksFirstAndWaitsForTheService)
{
    show();
    // The role to be deleted is made the listed one, so that its removal also has to reset the
    // listing.
    m_model->setActiveRole(2);
    // Asking changes nothing yet: the role waits in deleteRole() until the alert is answered.
    // Cancelling empties it again and leaves both roles.
    state().requestDeleteRole(2, QStringLiteral("作曲"));
    awaitAlert();
    EXPECT_EQ(text("alertTitle"), "删除角色「作曲」？");
    EXPECT_EQ(text("alertMessage"), "删除后该角色及其下相关人分组将移除，不可恢复");
    ASSERT_TRUE(state().deleteRole().has_value());
    click("alertButton0"); // 取消
    EXPECT_TRUE(waitUntil([&] { return !state().deleteRole().has_value(); }));
    EXPECT_EQ(m_model->categories().size(), 2);

    state().requestDeleteRole(2, QStringLiteral("作曲"));
    awaitAlert();
    click("alertButton1"); // 删除
    EXPECT_TRUE(waitUntil([&] { return m_model->categories().size() == 1; }));
    m_harness->settle();
    // "全部" is the absence of an active role, not a role with id 0, although its item is named
    // personRole_0.
    EXPECT_FALSE(m_model->activeRole().has_value());
    EXPECT_TRUE(m_harness->require("personRole_0")->property("active").toBool()) << "全部 is listed again";

    state().requestDeletePerson(QStringLiteral("1|周杰伦"), 1, QStringLiteral("周杰伦"));
    awaitAlert();
    EXPECT_EQ(text("alertTitle"), "删除相关人「周杰伦」？");
    click("alertButton1");
    EXPECT_TRUE(waitUntil([&] { return !m_model->person("1|周杰伦").has_value(); }));
}

TEST_F(ListenPersonPickerScreenTest, TheFooterAndTheRecentsRow)
{
    // Stored before the screen is loaded, so the model finds them. The first key belongs to nobody
    // in the library: it gets no chip, but it stays in the stored list, as the checks on
    // recentKeys() show.
    env().defaults().set(QStringLiteral("listen.person.recents"), QStringList{"9|无人", "1|Quorvel Ensemble"});
    QQuickItem *root = show();
    EXPECT_TRUE(shown("personRecents"));
    EXPECT_TRUE(shown("recentChip_1|Quorvel Ensemble"));
    EXPECT_FALSE(shown("recentChip_9|无人")) << "no such person";
    EXPECT_EQ(m_harness->accessibleName(m_harness->require("pickerConfirm")), "确定(0个)");
    EXPECT_FALSE(m_harness->require("pickerClear")->isEnabled());

    click("recentChip_1|Quorvel Ensemble");
    EXPECT_TRUE(m_model->isSelected("1|Quorvel Ensemble"));
    QQuickItem *recent = m_harness->require("recentChip_1|Quorvel Ensemble");
    // Sampled three pixels from the left edge at half height, to meet the chip's fill and not its
    // label.
    EXPECT_EQ(m_harness->pixel(recent, QPointF(3, recent->height() / 2)).name(), "#0863f7") << "filled while chosen (the accent's fill shade, under white text)";
    EXPECT_EQ(m_harness->accessibleName(m_harness->require("pickerConfirm")), "确定(1个)");
    click("pickerClear");
    EXPECT_EQ(m_model->selectedCount(), 0);

    // The signals are declared in QML, so there is no C++ member to point to and the string form
    // is needed.
    QSignalSpy cancelled(root, SIGNAL(cancelled()));
    QSignalSpy answered(root, SIGNAL(answered(QVariant)));
    // Something is chosen before closing, so an unchanged recents list proves that closing doesn't
    // store the choice. The loaded root stays usable, and the same choice is confirmed further
    // down.
    m_model->toggle("2|周杰伦");
    click("pickerClose");
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_EQ(m_model->recentKeys(), (QStringList{"9|无人", "1|Quorvel Ensemble"})) << "closing stores nothing";

    m_harness->require("pickerSearchField")->forceActiveFocus();
    m_harness->key(Qt::Key_Return);
    EXPECT_EQ(answered.size(), 0) << "Return in the search confirms nothing";
    click("pickerConfirm");
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered[0][0].toList(), (QVariantList{QVariantMap{{"categoryId", 2}, {"name", "周杰伦"}}}));
    // The confirmed person goes to the front, and the earlier keys follow in their old order.
    EXPECT_EQ(m_model->recentKeys(), (QStringList{"2|周杰伦", "9|无人", "1|Quorvel Ensemble"}));
}

TEST_F(ListenPersonPickerScreenTest, AsASheetOverAnotherItAnswersTheChosenPeople)
{
    // Uses its own harness with a sheet host instead of the one that show() loads into, because
    // the picker has to appear above a sheet that is already open.
    ScreenHarness h;
    SheetHost *host = hostWithSheet(h);
    ASSERT_NE(m_below, nullptr);

    // Held as pending, because the answer comes only after the clicks below; waiting for it here
    // would block them.
    Pending<std::optional<QList<Person>>> picked(
        presentMediaPersonPicker(*host, env().screenServices(), listenPickerLibrary(), {{1, QStringLiteral("周杰伦")}}, {}, SheetHost::Over(m_below)));
    h.settle();
    ASSERT_EQ(host->shownCount(), 2) << "stacked over the sheet, not queued behind it";
    // The sheet appears before its people have loaded, so the chip is waited for before it's
    // clicked.
    ASSERT_TRUE(waitUntil([&] { return h.item(QStringLiteral("personChip_2|周杰伦")) != nullptr; }));
    h.click(h.require(QStringLiteral("personChip_2|周杰伦")));
    h.settle();
    h.click(h.require(QStringLiteral("pickerConfirm")));
    ASSERT_TRUE(waitUntil([&] { return picked.done(); }));
    ASSERT_TRUE(picked.value().has_value());
    // The answer joins the person passed in at the start with the one clicked, in that order.
    // Equal names stay two entries because their roles differ.
    EXPECT_EQ(*picked.value(), (QList<Person>{{1, "周杰伦"}, {2, "周杰伦"}}));
    EXPECT_EQ(host->shownCount(), 1) << "the sheet below stays";
}

} // namespace
} // namespace quorvel::test
