// The batch-rename dialog offscreen over a model of the stand-in: preview rows with their
// marked names, hover, left-out and typed rows; the overlays and Esc; the history page; the
// rules panel with every form, the saved combinations and their management; with the PNGs of
// each to look at.
#include "tests/app/harness/Pending.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/rename/BatchRenameViewModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QSignalSpy>
#include <QtTest/QTest>

using czk::RenameRule;
using czk::RenameRuleType;
using quorvel::BatchRenameViewModel;
using quorvel::BatchRenameNotices;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;
using quorvel::test::waitUntil;
using namespace filetest;

namespace {

// Fills only id, name, folder flag and extension; every other field keeps its default, so a test
// that needs more has to set it itself.
czk::FileItem fileItem(const QString &id, const QString &name, bool folder = false)
{
    czk::FileItem item;
    item.id = id;
    item.name = name;
    item.isFolder = folder;
    // The dot must lie past index 0, so ".profile" gets no extension. For "file2.txt" the last dot
    // is at 5 and mid(6) gives "txt". A folder named "a.b" gets none either.
    if (!folder && name.lastIndexOf(u'.') > 0)
        item.ext = name.mid(name.lastIndexOf(u'.') + 1);
    return item;
}

} // namespace

// Fixture shared by all the tests. A test calls makeModel() (or documents()) first and show()
// second, because show() hands the view a raw pointer to the model; rules, overlays and history
// can then be driven from the model or from the screen. Pauses run on the manual clock, so they
// end when a test advances it and not by waiting in real time.
class BatchRenameDialogScreenTest : public FileServiceTest {
protected:
    // The order matters: the screen goes first, since its QML holds a raw pointer to the model;
    // then the session is closed and the model released; the base fixture comes last, because the
    // model was created on its client.
    void TearDown() override
    {
        h.reset();
        // The model is null when a test stops before makeModel().
        if (model)
            model->closeSession();
        model.reset();
        FileServiceTest::TearDown();
    }
    void makeModel(QList<czk::FileItem> items)
    {
        // The model gets the fixture's own clock, which is what lets a test see its pending pauses
        // and end them.
        model = BatchRenameViewModel::create(*m_client, {}, m_pause, std::move(items));
    }
    void documents()
    {
        // The names cover the cases the preview test needs: two that begin with "file", one with a
        // capital F, and one that looks like markup and must be shown as plain text.
        makeModel({fileItem(kFile2, "file2.txt"), fileItem(kFile10, "file10.txt"), fileItem(kFile1Upper, "File1.txt"),
                   fileItem(kReport, "<b>x</b>.txt")});
    }
    // Loads one view of the rename feature by its file name: the whole dialog by default, or
    // "BatchRenameRulesPanel" for the panel alone. Calling it again replaces the harness. The
    // settle() lets the layout come to rest before a test looks up or clicks items.
    QQuickItem *show(QSize size = {960, 640}, const QString &view = QStringLiteral("BatchRenameDialog"))
    {
        h = std::make_unique<ScreenHarness>();
        QQuickItem *root = h->load(QUrl(QStringLiteral("qrc:/Quorvel/features/rename/%1.qml").arg(view)),
                                   {{QStringLiteral("model"), QVariant::fromValue(model.get())}},
                                   ScreenOptions{.size = size});
        h->settle();
        return root;
    }
    // The rules panel of one find-and-replace rule, in English at the largest text size.
    void showOneRuleInEnglishAtTheLargestSize(QSize size)
    {
        makeModel({fileItem(kFile2, "file2.txt")});
        model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::findAndReplace)});
        show(size, QStringLiteral("BatchRenameRulesPanel"));
        // Language and text size are changed after loading, so the panel has to lay itself out
        // again while shown. Tests that use this put back level 1 and zh-Hans when they are done.
        h->setLanguage(QStringLiteral("en"));
        h->setFontLevel(4);
        h->settle();
    }
    // A window of the rename dialog's size whose sheet host shows the dialog, on a model of one file.
    quorvel::SheetHost *hostOverAWindow()
    {
        // The model is only made here; each test passes it to present() itself. The result is null
        // when the window's QML does not load, so callers check it before use.
        makeModel({fileItem(kFile2, "file2.txt")});
        h = std::make_unique<ScreenHarness>();
        if (!h->loadQml("import QtQuick\nimport Quorvel\nRectangle { implicitWidth: 1100; implicitHeight: 760; "
                        "color: Colors.windowBackground }"))
            return nullptr;
        return quorvel::SheetHost::of(h->window());
    }
    // Opens the session and lets the first preview run.
    void startAndPreview(RenameRule rule)
    {
        model->rules()->setAll({std::move(rule)});
        model->start();
        // The clock may be moved only once the model is sleeping on it; advancing earlier would
        // pass the time before the pause had begun, and the preview would go on waiting.
        ASSERT_TRUE(waitUntil([&] { return m_pause->pendingSleepers() > 0; }));
        m_pause->advance(BatchRenameViewModel::kPreviewPause);
        // Both halves are needed: the request shows that a preview was really sent, and the
        // cleared flag shows that its answer has been taken in. Either one alone could hold too
        // early.
        ASSERT_TRUE(waitUntil([&] { return !requests("/rename/reset_names.php").empty() && !model->isPreviewing(); }));
        h->settle();
    }
    // The preview row showing that file name.
    QQuickItem *row(const QString &name) const
    {
        // A preview row is recognised by having a "highlighted" property, whatever its type. The
        // name compared is the file's present one, not the previewed one, so row("file2.txt")
        // still finds the row when it shows "doc-2.txt". Null when no row matches.
        return ScreenHarness::findItem(h->window(), [&](QQuickItem *item) {
            return item->property("highlighted").isValid() && item->property("name").toString() == name;
        });
    }
    // Takes a null parent and returns null, so a failed row() lookup can be passed straight in.
    // The search goes through all descendants, not just direct children.
    QQuickItem *inside(QQuickItem *parent, const QString &objectName) const
    {
        return parent ? parent->findChild<QQuickItem *>(objectName) : nullptr;
    }
    // A hover button of a row: made only while the row shows it.
    bool buttonShown(QQuickItem *row, const QString &objectName) const
    {
        QQuickItem *button = inside(row, objectName);
        return button && button->isVisible();
    }
    // False both for an item that does not exist and for one that is hidden, so it suits overlays
    // that are created on demand as well as those that are merely toggled.
    bool shown(const QString &objectName) const
    {
        QQuickItem *item = h->item(objectName);
        return item && item->isVisible();
    }

    // Drives both the preview pause and the toast's time on screen. pendingSleepers() tells how
    // many pauses are waiting on it.
    std::shared_ptr<platform::ManualClock> m_pause = std::make_shared<platform::ManualClock>();
    std::shared_ptr<BatchRenameViewModel> model;
    // Declared after the model, so that even plain member destruction takes the screen down before
    // the model it points to.
    std::unique_ptr<ScreenHarness> h;
};

TEST_F(BatchRenameDialogScreenTest, PreviewRowsMarkTheChangeAndOfferTheirButtonsOnHover)
{
    documents();
    show();
    EXPECT_FALSE(h->require("renameButton")->isEnabled()) << "nothing changes before a rule does";
    // Turns "file2.txt" into "doc-2.txt" and "file10.txt" into "doc-10.txt". "<b>x</b>.txt" does
    // not contain "file", so its row shows how an untouched name is drawn.
    startAndPreview(RenameRule(QUuid::createUuid(), RenameRuleType::findAndReplace,
                               {{"find_str", "file"}, {"replace_str", "doc-"}}));
    EXPECT_EQ(h->require("countLine")->property("text").toString(), "共 4 项，将实时展示重命名效果");
    QQuickItem *first = row("file2.txt");
    ASSERT_NE(first, nullptr);
    // Only the replaced part is wrapped in the mark; "2.txt" follows it bare. The colour is
    // written into the text itself, so it must be made again when the scheme changes.
    EXPECT_EQ(inside(first, "newName")->property("text").toString(),
              "<b><font color=\"#cc0b00\">doc-</font></b>2.txt")
        << "the reading red of the light scheme";
    EXPECT_EQ(inside(row("<b>x</b>.txt"), "oldName")->property("text").toString(), "<b>x</b>.txt")
        << "a name shows as it is";
    EXPECT_TRUE(h->require("renameButton")->isEnabled());

    // Two ways for a row to escape the rules: one left out by toggling, one given a name by hand.
    // Only the first is to be dimmed.
    model->rows()->toggleIgnored(kFile10);
    model->rows()->commitManualEdit(kFile1Upper, "typed");
    h->settle();
    EXPECT_TRUE(row("file10.txt")->property("dimmed").toBool());
    EXPECT_FALSE(row("File1.txt")->property("dimmed").toBool()) << "a typed row stays whole";
    // The left-out row is dimmed by a lighter grey, the changed parts marked in the scheme's
    // reading red: every text of the preview reads at 4.5 : 1 in both schemes.
    for (const quorvel::ColorScheme scheme : {quorvel::ColorScheme::light, quorvel::ColorScheme::dark}) {
        h->setScheme(scheme);
        EXPECT_EQ(h->contrastFaults(), QStringList()) << (scheme == quorvel::ColorScheme::dark ? "dark" : "light");
    }
    // The loop ends on dark, so this reads the dark scheme's red without switching again. The row
    // found before the scheme changes is still the one on screen.
    EXPECT_EQ(inside(first, "newName")->property("text").toString(),
              "<b><font color=\"#ff7d75\">doc-</font></b>2.txt");
    h->setScheme(quorvel::ColorScheme::light);

    EXPECT_FALSE(buttonShown(first, "ignoreButton"));
    h->hover(first);
    EXPECT_TRUE(buttonShown(first, "ignoreButton"));
    EXPECT_EQ(inside(first, "ignoreButton")->property("title").toString(), "忽略此项");
    // The pointer is still on the first row, so the typed row must have no button yet.
    EXPECT_FALSE(buttonShown(row("File1.txt"), "ignoreButton"));
    h->hover(row("File1.txt"));
    // The typed row offers to stop being ignored although toggleIgnored() was not called for it: a
    // name typed by hand takes the row out of the rules as well.
    EXPECT_EQ(inside(row("File1.txt"), "ignoreButton")->property("title").toString(), "取消忽略");
    // Back to the first row so that the pictures show a row with its buttons.
    h->hover(first);
    h->writeVariants("BatchRenameDialog");
    h->unhover();
    EXPECT_FALSE(buttonShown(first, "ignoreButton")) << "leaving the list clears the hover";
}

TEST_F(BatchRenameDialogScreenTest, OverlaysTakeEscapeOneAtATime)
{
    // The session is not started here: the overlays work on the rows and rules alone, without a
    // preview.
    makeModel({fileItem(kPlan, "plan.pdf")});
    QQuickItem *root = show();
    // Counts how often the dialog asks to close, over the whole test. The string form of the
    // signal is needed because it is declared in QML and QQuickItem has no such member.
    QSignalSpy cancelled(root, SIGNAL(cancelled()));
    h->hover(row("plan.pdf"));
    // The edit button exists only while the row is hovered, so the hover has to come first, here
    // and in the second round below.
    h->click(inside(row("plan.pdf"), "editButton"));
    ASSERT_TRUE(shown("manualEditDialog"));
    // The name is split for editing: "plan" can be changed, ".pdf" is held apart as the suffix and
    // put back on commit.
    EXPECT_EQ(h->require("manualEditDialog")->property("text").toString(), "plan");
    EXPECT_EQ(h->require("manualEditDialog")->property("suffix").toString(), ".pdf");
    h->writeVariants("BatchRenameDialog-manual-edit", {}, {"zh-Hans"});
    h->key(Qt::Key_Escape);
    EXPECT_FALSE(shown("manualEditDialog"));
    EXPECT_EQ(cancelled.size(), 0) << "Esc closed the overlay, not the dialog";

    h->hover(row("plan.pdf"));
    h->click(inside(row("plan.pdf"), "editButton"));
    // Without clearing, the typed text would join the "plan" already in the field.
    h->click(h->require("clearButton"));
    h->type("  report  ");
    h->key(Qt::Key_Return);
    EXPECT_FALSE(shown("manualEditDialog"));
    // "  report  " loses its blanks and gets the suffix back: "report" + ".pdf".
    EXPECT_EQ(model->rows()->all()[0].newName, "report.pdf");

    model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::findAndReplace),
                     RenameRule(QUuid::createUuid(), RenameRuleType::addStr)});
    model->commonRules()->setShowsSave(true);
    h->settle();
    ASSERT_TRUE(shown("saveCombinationDialog"));
    // The suggested name joins the kinds of the current rules with "+", in their order: 查找替换, then
    // 添加字符.
    EXPECT_EQ(h->require("saveCombinationDialog")->property("text").toString(), "查找替换+添加字符");
    h->writeVariants("BatchRenameDialog-save-combination", {}, {"zh-Hans"});
    h->key(Qt::Key_Escape);
    // Esc must reach the model too, not just hide the overlay; otherwise its flag would stay set
    // while nothing shows.
    EXPECT_FALSE(model->commonRules()->showsSave());

    model->csv()->open(0);
    h->settle();
    ASSERT_TRUE(shown("csvPanel"));
    h->writeVariants("BatchRenameDialog-csv", {}, {"zh-Hans"});
    h->key(Qt::Key_Escape);
    EXPECT_FALSE(model->csv()->shows());
    EXPECT_EQ(cancelled.size(), 0);

    // A message can contain a file name with tags in it, so the alert has to carry the text
    // unchanged.
    model->notices()->setErrorAlert(QStringLiteral("<i>failed</i>"));
    h->settle();
    EXPECT_EQ(h->require("alertMessage")->property("text").toString(), "<i>failed</i>");
    h->writeVariants("BatchRenameDialog-alert", {}, {"zh-Hans"});
    h->click(h->require("alertOkButton"));
    EXPECT_EQ(model->notices()->errorAlert(), std::nullopt);

    // The alert is a dialog of its own on the bus, named by its heading, with the keys on its
    // button: Return dismisses it, and so does Esc, alone.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Set anew on each pass, since the key of the pass before has dismissed it.
        model->notices()->setErrorAlert(QStringLiteral("“File1.txt”：该名称已存在"));
        h->settle();
        QQuickItem *ok = h->require("alertOkButton");
        // The key goes to whatever has focus, so the test waits for the button to get it; a key
        // sent sooner could miss the alert.
        ASSERT_TRUE(waitUntil([&] { return h->window()->activeFocusItem() == ok; }));
        QQuickItem *dialog = ok->parentItem();
        // Climbs from the button to the item Qt Quick Controls puts around a popup's content; the
        // role and name for assistive tools are expected there, not on the button. The loop ends
        // with null if the button is in no popup.
        while (dialog && !dialog->inherits("QQuickPopupItem"))
            dialog = dialog->parentItem();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ScreenHarness::accessibleRole(dialog), QAccessible::Dialog);
        EXPECT_EQ(ScreenHarness::accessibleName(dialog), QStringLiteral("批量重命名"));
        h->key(key);
        EXPECT_EQ(model->notices()->errorAlert(), std::nullopt);
        EXPECT_EQ(cancelled.size(), 0) << "the dialog stays";
    }

    model->notices()->setToast(QStringLiteral("名称不能为空"));
    h->settle();
    EXPECT_TRUE(shown("toast"));
    m_pause->advance(BatchRenameNotices::kToastDuration);
    // Settling inside the wait lets the toast finish leaving: the advanced clock only ends its
    // time, and the item may still be visible for a moment.
    ASSERT_TRUE(waitUntil([&] { h->settle(); return !shown("toast"); }));

    h->key(Qt::Key_Escape);
    // The same key that was taken by each overlay above now reaches the dialog, and the count over
    // the whole test is exactly one.
    EXPECT_EQ(cancelled.size(), 1) << "with no overlay Esc closes the dialog";
}

TEST_F(BatchRenameDialogScreenTest, HistoryPageSelectsPagesAndRestores)
{
    QByteArray rows = "[";
    // One entry more than the first page of 100 holds. Every third one, starting with 0, is the
    // folder kPhotos with category "0"; the others are the file kFile2 with category "1". Each is
    // 60 seconds later than the one before, so entry 100 is the newest. The comma goes before
    // every entry but the first, which keeps the JSON valid.
    for (int i = 0; i < 101; ++i)
        rows += QStringLiteral(R"(%1{"file_id": "%2", "file_name": "新名字%3.txt", "file_old_name": "旧名字%3.txt", "create_time": "%4", "file_category": "%5"})")
                    .arg(i ? "," : "", i % 3 ? kFile2 : kPhotos)
                    .arg(i)
                    .arg(1700000000 + i * 60)
                    .arg(i % 3 ? "1" : "0")
                    .toUtf8();
    rows += "]";
    makeModel({fileItem(kFile2, "file2.txt"), fileItem(kPhotos, "Photos", true)});
    show();
    // Opened before any history is described to the service, so that the empty page is seen first.
    model->history()->open();
    ASSERT_TRUE(waitUntil([&] { return !model->history()->isLoading(); }));
    h->settle();
    EXPECT_TRUE(shown("historyEmpty"));
    EXPECT_FALSE(h->require("restoreButton")->isEnabled());
    EXPECT_EQ(h->require("footerInfo")->property("text").toString(), "已选择 0 条恢复记录");
    h->writeVariants("BatchRenameDialog-history-empty", {}, {"zh-Hans"});

    service().testControl("POST", "aps.zarn.example", "/__test/rename/describe", "{\"history\": " + rows + "}");
    // The page is already open with its empty answer, so it must be loaded again to pick up the
    // entries just described.
    run(model->history()->load(true));
    h->settle();
    EXPECT_TRUE(shown("loadMoreButton")) << "100 of 101 loaded";
    // Entry 100 is on the first page although it was described last: taken in the described order,
    // the first 100 would be entries 0 to 99 and this lookup would find nothing.
    QQuickItem *first = ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->property("oldName").toString() == "旧名字100.txt";
    });
    ASSERT_NE(first, nullptr);
    h->click(first);
    // The name tells what the next click would do, so a chosen row reads as "deselect".
    EXPECT_EQ(ScreenHarness::accessibleName(first), "取消选择 旧名字100.txt");
    // A row chooses an entry for restoring: screen readers hear a check box and its state.
    EXPECT_EQ(ScreenHarness::accessibleRole(first), QAccessible::CheckBox);
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(first);
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->state().checkable);
    EXPECT_TRUE(told->state().checked);
    // Gathers the symbol names drawn inside one history row. A row that is not found gives an
    // empty list, because the climb below stops before it could compare a null parent.
    const auto symbolOf = [&](const char *oldName) {
        QQuickItem *row = ScreenHarness::findItem(h->window(), [&](QQuickItem *item) {
            return item->property("oldName").toString() == QString::fromUtf8(oldName);
        });
        QStringList names;
        // Used as a walk, not a search: the callback always returns false, so every item is
        // visited. An item counts when the row is among its ancestors and it has both a "name" and
        // a "size".
        ScreenHarness::findItem(h->window(), [&](QQuickItem *item) {
            for (QQuickItem *up = item; up; up = up->parentItem())
                if (up == row && item->property("name").isValid() && item->property("size").isValid())
                    names << item->property("name").toString();
            return false;
        });
        return names;
    };
    // 99 divides by 3, so it is a folder's entry; 100 leaves 1 and is a file's.
    EXPECT_TRUE(symbolOf("旧名字99.txt").contains("folder.fill")) << "a folder's entry";
    EXPECT_TRUE(symbolOf("旧名字100.txt").contains("doc"));
    EXPECT_TRUE(h->require("restoreButton")->isEnabled());
    EXPECT_EQ(h->require("restoreButton")->property("title").toString(), "恢复 (1)");
    h->writeVariants("BatchRenameDialog-history", {}, {"zh-Hans"});
    QQuickItem *list = h->require("historyList");
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    h->settle();
    // The footer with the button lies below the last row.
    list->setProperty("contentY", list->property("contentY").toDouble() + 60);
    // Pulls the list back if the extra 60 points went past its end, so the button rests where it
    // can be clicked.
    QMetaObject::invokeMethod(list, "returnToBounds");
    h->settle();
    h->writeVariants("BatchRenameDialog-history-more", {}, {"zh-Hans"});
    h->click(h->require("loadMoreButton"));
    // Waits for the full count and for loading to end, so that the button is judged in its final
    // state.
    ASSERT_TRUE(waitUntil([&] { return model->history()->items().size() == 101 && !model->history()->isLoading(); }));
    h->settle();
    EXPECT_FALSE(shown("loadMoreButton"));

    bool restored = false;
    // The flag is set only for a count of exactly one; any other count lets the wait below run
    // out. It also shows that the choice made on the first page lasted through loading the second.
    model->onRestored = [&](qint64 count) { restored = count == 1; };
    h->click(h->require("restoreButton"));
    ASSERT_TRUE(waitUntil([&] { return restored; }));
    h->click(h->require("historyBackButton"));
    EXPECT_FALSE(model->history()->shows());
}

TEST_F(BatchRenameDialogScreenTest, RulesPanelShowsEveryFormAndEditsTheRules)
{
    makeModel({fileItem(kFile2, "file2.txt")});
    QList<RenameRule> rules;
    // One rule of each kind, in the order of allRenameRuleTypes(). The indexes used below are
    // positions in that list, so a kind inserted into it shifts them.
    for (RenameRuleType type : czk::allRenameRuleTypes())
        rules << RenameRule(QUuid::createUuid(), type);
    // Filled token lists make the composers draw chosen tokens, and 300 lies above the 251 that a
    // number field shows at most, so the pictures include these states.
    rules[10].config.insert("rename_str", czk::RuleConfigValue("原文件名,歌名"));
    rules[13].config.insert("rename_str", czk::RuleConfigValue("年,月,日"));
    rules[6].config.insert("start_position", czk::RuleConfigValue(qint64(300)));
    model->rules()->setAll(rules);
    // Names from one character to one far too long for a chip, to put the row of combinations
    // under strain.
    model->commonRules()->setAll({{1, "第一个", {}}, {2, "一个很长很长很长很长的组合名字啊", {}}, {3, "三", {}}, {4, "四", {}}});
    show({380, 1400}, "BatchRenameRulesPanel");
    // Looks for a visible button, since a card can hold a hidden one of the same name. Null means
    // that no card offers to add a rule.
    const auto visibleAddButton = [&] {
        return ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
            return item->objectName() == "addRuleButton" && item->isVisible();
        });
    };
    ASSERT_NE(visibleAddButton(), nullptr) << "14 rules: the last card adds the fifteenth";
    QQuickItem *scroll = h->require("rulesScroll");
    for (int part = 0; part < 4; ++part) {
        // Four stops at 0, 1300, 2600 and 3900. The step is smaller than the window's 1400, to
        // have neighbouring pictures overlap.
        scroll->setProperty("contentY", part * 1300);
        h->settle();
        h->writeVariants(QStringLiteral("BatchRenameRulesPanel-forms-%1").arg(part + 1), {}, {"zh-Hans"});
        // At the default text size every picker holds its choice whole: the room for its arrows
        // is taken once.
        EXPECT_EQ(h->layoutFaults().filter(QStringLiteral("cut off: QQuickText")), QStringList()) << part;
    }
    scroll->setProperty("contentY", 0);
    h->settle();

    QQuickItem *find = h->require("findField");
    h->click(find);
    h->type("file");
    // The text reaches the rule as it is typed, with no need to leave the field.
    EXPECT_EQ(model->rules()->configValue(0, "find_str"), czk::RuleConfigValue("file"));
    // The field is looked up again after typing: had the card been rebuilt by the change, this
    // would be a new field without the focus.
    EXPECT_TRUE(h->require("findField")->findChild<QQuickItem *>("lineField")->hasActiveFocus())
        << "typing keeps the field";
    // Four typed characters leave one waiting pause, not four: a further change does not pile up
    // another preview.
    EXPECT_EQ(m_pause->pendingSleepers(), 1);

    // Content height less view height is the furthest scroll position; the last card's button has
    // to be in view to be clicked.
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
    h->settle();
    h->click(visibleAddButton());
    EXPECT_EQ(model->rules()->count(), 15);
    EXPECT_EQ(visibleAddButton(), nullptr) << "no card adds a sixteenth";
    scroll->setProperty("contentY", 0);
    h->settle();

    h->click(h->require("manageCombinations"));
    EXPECT_TRUE(model->commonRules()->managing());
    h->writeVariants("BatchRenameRulesPanel-manage", {}, {"zh-Hans"});
    h->click(h->require("manageBackButton"));
    EXPECT_FALSE(model->commonRules()->managing());
}

TEST_F(BatchRenameDialogScreenTest, FormLabelsDrawAtOneSizeAndWrapWhole)
{
    // English at the largest text size: "Replace with" does not fit its 68 points on one line;
    // it goes on to a second line at the size of "Find" above it.
    showOneRuleInEnglishAtTheLargestSize({380, 700});
    // Height of one line for each label text: the content height divided by the number of lines. A
    // label 40 high on two lines and one 20 high on a single line both give 20. The max() keeps an
    // empty label from dividing by zero.
    QMap<QString, qreal> lineHeights;
    ScreenHarness::findItem(h->window(), [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("formRowLabel") && item->isVisible()) {
            EXPECT_FALSE(item->property("truncated").toBool()) << qPrintable(item->property("text").toString());
            lineHeights.insert(item->property("text").toString(),
                               item->property("contentHeight").toReal() / std::max(1, item->property("lineCount").toInt()));
        }
        return false;
    });
    // Both labels must have been found before they are compared: QMap::value() gives 0 for a
    // missing key, so two missing labels would count as equal.
    ASSERT_TRUE(lineHeights.contains(QStringLiteral("Find")) && lineHeights.contains(QStringLiteral("Replace with")))
        << qPrintable(lineHeights.keys().join(u','));
    EXPECT_DOUBLE_EQ(lineHeights.value(QStringLiteral("Replace with")), lineHeights.value(QStringLiteral("Find")));
    EXPECT_EQ(h->layoutFaults().filter(QStringLiteral("Replace with")), QStringList());
    // Puts back the size and language that the helper changed.
    h->setFontLevel(1);
    h->setLanguage(QStringLiteral("zh-Hans"));
}

// In English at the largest text size the rules run past the panel of the dialog: Tab goes on
// through them to the save button, and the panel scrolls so that each control it reaches is in
// sight (the button was left under the dialog's foot).
TEST_F(BatchRenameDialogScreenTest, TabScrollsTheRulesToTheControlItReaches)
{
    showOneRuleInEnglishAtTheLargestSize({300, 430});
    QQuickItem *scroll = h->require("rulesScroll");
    QQuickItem *save = h->require("saveCombinationButton");
    // Makes sure the case is real: if the save button were in view from the start, the walk below
    // would pass without any scrolling.
    ASSERT_GT(h->sceneRect(save).bottom(), h->sceneRect(scroll).bottom()) << "the rules fit: nothing to scroll";
    // Tabbing starts from the scroll area itself, so the walk takes in the controls from the top
    // of the panel down to the save button.
    h->require("rulesScroll")->forceActiveFocus();
    EXPECT_EQ(h->focusOutOfSight(scroll, save, 20), QStringList());
    h->setFontLevel(1);
    h->setLanguage(QStringLiteral("zh-Hans"));
}

TEST_F(BatchRenameDialogScreenTest, EmptyCombinationsShowTheHint)
{
    makeModel({fileItem(kFile2, "file2.txt")});
    show({380, 640}, "BatchRenameRulesPanel");
    EXPECT_FALSE(shown("manageCombinations"));
    EXPECT_TRUE(ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->property("text").toString() == "暂无常用组合，可将下方规则保存为常用组合" && item->isVisible();
    }));
    EXPECT_FALSE(shown("deleteRuleButton")) << "a single rule cannot be deleted";
    h->writeVariants("BatchRenameRulesPanel-single", {}, {"zh-Hans"});

    // A second rule makes the delete buttons appear; with a single one they stay hidden, as
    // checked above.
    model->rules()->add();
    h->settle();
    QQuickItem *trash = ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->objectName() == "deleteRuleButton" && item->isVisible();
    });
    ASSERT_NE(trash, nullptr);
    h->click(trash);
    QQuickItem *confirm = ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->objectName() == "confirmDeleteRule" && item->isVisible();
    });
    ASSERT_NE(confirm, nullptr) << "a delete asks first";
    // The first click only opens the question; both rules are still there until it is confirmed.
    EXPECT_EQ(model->rules()->count(), 2);
    h->click(confirm);
    ASSERT_TRUE(waitUntil([&] { return model->rules()->count() == 1; }));
    h->settle();

    // A new kind from the card's own picker: the card goes only after the picker is done.
    QMetaObject::invokeMethod(h->require("kindPicker"), "picked", Q_ARG(QVariant, QVariant(QStringLiteral("music"))));
    // The change arrives after the signal has been handled, so the model is waited for and not
    // read at once.
    ASSERT_TRUE(waitUntil([&] { return model->rules()->all()[0].type == RenameRuleType::music; }));
    h->settle();
    // Changing the kind also gives the rule the starting value of its new kind, here the single
    // token for the original name.
    EXPECT_EQ(model->rules()->configValue(0, "rename_str"), czk::RuleConfigValue("原文件名"));
    EXPECT_TRUE(ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->objectName() == "chosenTokens" && item->isVisible();
    })) << "the card shows the token composer";
}

// The keys stay with the rules as their cards change: the card that takes a control's place
// (the new last card's add button, a card built anew for a new kind, the card after a deleted
// one) has them, never a hidden button or a card that went (where Down went nowhere, or on to
// the list of another rule).
TEST_F(BatchRenameDialogScreenTest, TheCardInAChangedCardsPlaceTakesItsKeys)
{
    makeModel({fileItem(kFile2, "file2.txt")});
    show({380, 640}, "BatchRenameRulesPanel");
    // True only when the whole item lies within the visible part of the rules, both measured in
    // scene coordinates. A null item counts as out of sight.
    const auto inSight = [&](QQuickItem *item) {
        QQuickItem *scroll = h->require("rulesScroll");
        return item && scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height())).contains(h->sceneRect(item));
    };
    // All visible items of that name in the order they are walked; the tests below rely on the
    // first being the first card's. value(0) on the result gives null when there are none.
    const auto shownNamed = [&](const char *name) {
        QList<QQuickItem *> found;
        ScreenHarness::findItem(h->window(), [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                found << item;
            return false;
        });
        return found;
    };
    // The item with the keyboard focus, but only if it is visible and bears that name; otherwise
    // null. Comparing its result therefore checks the focus and the visibility together.
    const auto keysOn = [&](const char *name) {
        QQuickItem *keys = h->window()->activeFocusItem();
        return keys && keys->isVisible() && shownNamed(name).contains(keys) ? keys : nullptr;
    };

    h->click(shownNamed("addRuleButton").value(0));
    h->settle();
    ASSERT_EQ(model->rules()->count(), 2);
    // The button has moved to the new card: the old last card no longer shows one.
    ASSERT_EQ(shownNamed("addRuleButton").size(), 1);
    EXPECT_EQ(keysOn("addRuleButton"), shownNamed("addRuleButton").value(0)) << "the new last card's button has them";
    EXPECT_TRUE(inSight(keysOn("addRuleButton"))) << "the rules scrolled to it";

    // A new kind picked by the keys: the first card is built anew, its picker keeps the keys and
    // goes on taking the arrows.
    shownNamed("kindPicker").value(0)->forceActiveFocus(Qt::TabFocusReason);
    // One press of Down moves one kind on: from findAndReplace to addParent, then to csv. The
    // second pass matters most, since its key goes to the picker of a card that was rebuilt by the
    // first.
    for (const RenameRuleType kind : {RenameRuleType::addParent, RenameRuleType::csv}) {
        h->key(Qt::Key_Down);
        ASSERT_TRUE(waitUntil([&] { return model->rules()->all()[0].type == kind; })) << int(kind);
        h->settle();
        QQuickItem *keys = keysOn("kindPicker");
        ASSERT_TRUE(keys) << "the keys went to " << h->window()->activeFocusItem();
        EXPECT_EQ(keys, shownNamed("kindPicker").value(0)) << "the first rule's, not the second's";
        // Controls set visualFocus only when the focus came by keyboard, so the rebuilt picker has
        // to be given the focus with such a reason too.
        EXPECT_TRUE(keys->property("visualFocus").toBool()) << "with the mark the keyboard gave";
    }
    // The second rule still has its first kind, so no arrow key strayed to its picker.
    EXPECT_EQ(model->rules()->all()[1].type, RenameRuleType::findAndReplace);

    h->click(shownNamed("deleteRuleButton").value(0));
    h->click(shownNamed("confirmDeleteRule").value(0));
    ASSERT_TRUE(waitUntil([&] { return model->rules()->count() == 1; }));
    h->settle();
    // With the first card gone, the focus goes to the picker of the rule that moved up, not to
    // nothing.
    EXPECT_EQ(keysOn("kindPicker"), shownNamed("kindPicker").value(0)) << "the card now first has them";
}

// The kind picker's list draws "&" as itself ("添加日期&时间", "Add Date & Time"), in every
// variant of the sweep.
TEST_F(BatchRenameDialogScreenTest, TheKindPickersListDrawsItsAmpersands)
{
    makeModel({fileItem(kFile2, "file2.txt")});
    model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::addTime)});
    show({380, 640}, "BatchRenameRulesPanel");
    // The popup of a control is a QObject and not an item, so it is taken from the picker's
    // property and opened by name.
    QObject *list = h->require("kindPicker")->property("popup").value<QObject *>();
    ASSERT_NE(list, nullptr);
    QMetaObject::invokeMethod(list, "open");
    // "opened" turns true only once the list has finished appearing, so the pictures do not catch
    // it halfway.
    ASSERT_TRUE(waitUntil([&] { return list->property("opened").toBool(); }));
    h->writeVariants("BatchRenameRulesPanel-kinds", {}, {"en"});
    h->setLanguage(QStringLiteral("en"));
    h->settle();
    // The parent must be a delegate, because the closed picker shows the same words for its
    // current kind. Controls commonly read a single "&" as the mark of a shortcut key and drop it,
    // which would leave a different text here.
    EXPECT_TRUE(ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->isVisible() && item->inherits("QQuickText") && item->property("text").toString() == "Add Date & Time"
               && item->parentItem() && item->parentItem()->inherits("QQuickItemDelegate");
    })) << "drawn as it stands";
    h->setLanguage(QStringLiteral("zh-Hans"));
    QMetaObject::invokeMethod(list, "close");
}

TEST_F(BatchRenameDialogScreenTest, FieldControlsClampAndDefault)
{
    makeModel({fileItem(kFile2, "file2.txt")});
    model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::delStr,
                                {{"start_position", czk::RuleConfigValue(qint64(300))}})});
    show({380, 640}, "BatchRenameRulesPanel");
    const auto items = [&](const char *type) {
        QList<QQuickItem *> found;
        ScreenHarness::findItem(h->window(), [&](QQuickItem *item) {
            // Types written in QML get a class name with a generated ending after the type's own
            // name, so only the beginning is compared.
            if (QString::fromUtf8(item->metaObject()->className()).startsWith(type))
                found << item;
            return false;
        });
        return found;
    };
    // Two fields, the start position first and the end position second.
    const QList<QQuickItem *> numbers = items("NumberField");
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_EQ(numbers[0]->property("text").toString(), "251") << "a stored 300 shows clamped";
    // Clamping happens in what is shown: merely displaying a rule must not change what is stored.
    EXPECT_EQ(model->rules()->configValue(0, "start_position"), czk::RuleConfigValue(qint64(300))) << "and stays";
    h->click(numbers[1]);
    // Selecting everything first makes the typed digits replace the old value and not join it.
    h->key(Qt::Key_A, Qt::ControlModifier);
    h->type("1000");
    // Typed values are stored within 1 to 251: 1000 becomes 251 and, below, 0 becomes 1.
    EXPECT_EQ(model->rules()->configValue(0, "end_position"), czk::RuleConfigValue(qint64(251)));
    h->key(Qt::Key_A, Qt::ControlModifier);
    h->type("0");
    EXPECT_EQ(model->rules()->configValue(0, "end_position"), czk::RuleConfigValue(qint64(1)));

    const QList<QQuickItem *> directions = items("DirectionPicker");
    ASSERT_EQ(directions.size(), 2);
    EXPECT_EQ(directions[0]->property("displayText").toString(), "从左往右") << "an empty direction counts from the left";
    // Emits the picker's own signal in place of opening its list. The rule stores the key
    // "rightToLeft", while the picker shows its Chinese wording.
    QMetaObject::invokeMethod(directions[0], "picked", Q_ARG(QVariant, QVariant(QStringLiteral("rightToLeft"))));
    EXPECT_EQ(model->rules()->configValue(0, "start_direction"), czk::RuleConfigValue("rightToLeft"));
    h->settle();
    EXPECT_EQ(directions[0]->property("displayText").toString(), "从右往左");
}

TEST_F(BatchRenameDialogScreenTest, AsASheetEscapeClosesTheOverlayFirst)
{
    quorvel::SheetHost *host = hostOverAWindow();
    ASSERT_NE(host, nullptr);
    // Holds the pending result of the sheet; done() becomes true when the sheet has closed, which
    // is how the test tells Esc for the overlay from Esc for the dialog.
    quorvel::test::Pending<std::optional<QVariant>> sheet(
        host->present(QUrl("qrc:/Quorvel/features/rename/BatchRenameDialog.qml"), {{"model", QVariant::fromValue(model.get())}}));
    h->settle();
    ASSERT_TRUE(shown("renameButton"));
    model->commonRules()->setShowsSave(true);
    h->settle();
    ASSERT_TRUE(shown("saveCombinationDialog"));
    h->key(Qt::Key_Escape);
    h->settle();
    EXPECT_FALSE(model->commonRules()->showsSave());
    EXPECT_FALSE(sheet.done()) << "Esc went to the overlay";
    h->key(Qt::Key_Escape);
    // Closing is not immediate, so the end of the sheet is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.done(); }, 2000));
}

// A rule's list open over the sheet takes Esc first, whether the sheet is a popup over the window
// or a window of its own: the list closes and the dialog stays; the next Esc closes the dialog.
TEST_F(BatchRenameDialogScreenTest, AsASheetEscapeClosesAnOpenRuleListFirst)
{
    quorvel::SheetHost *host = hostOverAWindow();
    ASSERT_NE(host, nullptr);
    // Both ways of showing the sheet run on the same host and model, the second after the first
    // sheet has closed.
    for (const auto presentation : {quorvel::SheetHost::Presentation::automatic, quorvel::SheetHost::Presentation::childWindow}) {
        const bool ownWindow = presentation == quorvel::SheetHost::Presentation::childWindow;
        SCOPED_TRACE(ownWindow ? "in a window of its own" : "over the window");
        quorvel::test::Pending<std::optional<QVariant>> sheet(host->present(
            QUrl("qrc:/Quorvel/features/rename/BatchRenameDialog.qml"), {{"model", QVariant::fromValue(model.get())}}, {},
            presentation));
        h->settle();
        // A sheet in its own window gets its own input, so lookups, clicks and keys below all go
        // to this window and not to the harness's.
        QQuickWindow *window = ownWindow ? host->currentSheetWindow() : h->window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && window->isExposed(); }, 2000));
        QQuickItem *picker = ScreenHarness::findItem(window, [](QQuickItem *item) {
            return item->objectName() == QLatin1String("kindPicker") && item->isVisible();
        });
        ASSERT_NE(picker, nullptr);
        // The list belongs to the dialog and may go with it; the guarded pointer then becomes null
        // and does not dangle.
        const QPointer<QObject> list = picker->property("popup").value<QObject *>();
        ASSERT_NE(list, nullptr);
        // The centre of the picker in scene coordinates, which are also the window's own
        // coordinates, as mouseClick() expects.
        QTest::mouseClick(window, Qt::LeftButton, {}, picker->mapToScene(QPointF(picker->width() / 2, picker->height() / 2)).toPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 2000)) << "the rule's list opens";

        QTest::keyClick(window, Qt::Key_Escape);
        h->settle();
        // Stops the test here if the dialog closed, since the checks that follow read the list
        // inside it.
        ASSERT_FALSE(sheet.done()) << "Esc left the dialog";
        // Reads "visible" and not "opened", as the list stays visible until it has finished
        // closing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }, 2000)) << "and closed the list";
        EXPECT_EQ(model->rules()->all()[0].type, RenameRuleType::findAndReplace) << "with its rule unchanged";

        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.done(); }, 2000)) << "the next Esc closes the dialog";
    }
}

// A combination saved in Chinese names its rule kind in the language shown; the name the user
// edits in English goes back with the kind as its key, the user's words as typed.
TEST_F(BatchRenameDialogScreenTest, ACombinationNamesItsRuleKindsInTheLanguageShown)
{
    // The first name starts with the Chinese wording of its rule's kind, followed by the user's
    // own "file改doc"; the second is the English wording of its kind and nothing else. The two test
    // translation in both directions.
    service().testControl("POST", "aps.zarn.example", "/__test/rename/describe", R"({"common_rules": [
        {"rid": 1, "rule_name": "查找替换file改doc", "rules": [{"name": "findAndReplace", "config": {"findStr": "file"}}]},
        {"rid": 2, "rule_name": "Add Text", "rules": [{"name": "addStr", "config": {"str": "x"}}]}]})");
    makeModel({fileItem(kFile2, "file2.txt")});
    run(model->commonRules()->load());
    show({380, 640}, "BatchRenameRulesPanel");
    // The names as the chips draw them, in walking order. Chips are told from other items by their
    // "shownName" property.
    const auto chipNames = [&] {
        QStringList names;
        ScreenHarness::findItem(h->window(), [&](QQuickItem *item) {
            if (item->isVisible() && item->property("shownName").isValid())
                names << item->property("name").toString();
            return false;
        });
        return names;
    };
    EXPECT_EQ(chipNames(), (QStringList{"查找替换file改doc", "添加字符"})) << "saved in English, read in Chinese";
    h->setLanguage(QStringLiteral("en"));
    h->settle();
    // Only the part that names the kind is translated: 查找替换 becomes "Find and Replace", and
    // "file改doc" follows it unchanged, with no blank put between.
    EXPECT_EQ(chipNames(), (QStringList{"Find and Replacefile改doc", "Add Text"}));

    model->commonRules()->setManaging(true);
    h->settle();
    // The button is found by its Chinese title although English is shown: the property holds the
    // key, and translation happens when it is drawn.
    h->click(ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->property("title").toString() == "重命名" && item->isVisible();
    }));
    QQuickItem *field = h->require("renameCombinationField");
    // Editing starts from the name as shown, not from the stored one, so saving has to turn the
    // kind back.
    EXPECT_EQ(field->property("text").toString(), "Find and Replacefile改doc");
    h->click(field->findChild<QQuickItem *>("lineField"));
    h->key(Qt::Key_End);
    h->type(" 2");
    h->click(h->require("saveCombinationName"));
    // value(0) gives an empty entry when the list has none, so the wait can go on polling without
    // a failing index.
    ASSERT_TRUE(waitUntil([&] { return model->commonRules()->all().value(0).name == "查找替换file改doc 2"; }))
        << "the kind went back as its key";
    h->setLanguage(QStringLiteral("zh-Hans"));
}

TEST_F(BatchRenameDialogScreenTest, ManagingCombinationsRenamesTrimmedAndDeletesAfterAsking)
{
    makeModel({fileItem(kFile2, "file2.txt")});
    model->rules()->setAll({RenameRule(QUuid::createUuid(), RenameRuleType::addStr, {{"str", "x"}})});
    // run() finishes the save before going on, so the list below already holds the new
    // combination.
    ASSERT_TRUE(run(model->commonRules()->save("组合")));
    ASSERT_EQ(model->commonRules()->all().size(), 1);
    const qint64 id = model->commonRules()->all()[0].id;
    // Set before the panel is shown, so it opens straight on the management page.
    model->commonRules()->setManaging(true);
    show({380, 640}, "BatchRenameRulesPanel");
    h->click(ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->property("title").toString() == "重命名" && item->isVisible();
    }));
    QQuickItem *field = h->require("renameCombinationField");
    EXPECT_EQ(field->property("text").toString(), "组合");
    h->writeVariants("BatchRenameRulesPanel-manage-rename", {}, {"zh-Hans"});
    h->click(field->findChild<QQuickItem *>("lineField"));
    h->key(Qt::Key_A, Qt::ControlModifier);
    // Blanks in front and a tab behind; the stored name must be "新名字" without either.
    h->type("  新名字\t");
    h->click(h->require("saveCombinationName"));
    // The emptiness check comes first because indexing an empty list is an error, and this
    // condition is polled while requests are under way.
    ASSERT_TRUE(waitUntil([&] { return !model->commonRules()->all().isEmpty() && model->commonRules()->all()[0].name == "新名字"; }));

    h->settle();
    h->click(ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->property("title").toString() == "删除" && item->isVisible();
    }));
    // Deleting asks first here too; the confirmation is looked up as an object, and its visibility
    // read as a property.
    ASSERT_TRUE(h->object("deleteCombinationConfirm")->property("visible").toBool());
    h->writeVariants("BatchRenameRulesPanel-manage-delete", {}, {"zh-Hans"});
    h->click(h->require("confirmDeleteCombination"));
    ASSERT_TRUE(waitUntil([&] { return model->commonRules()->all().isEmpty(); }));
    h->settle();
    // The hint here is the short one; the rules page adds how to save a combination.
    EXPECT_TRUE(ScreenHarness::findItem(h->window(), [](QQuickItem *item) {
        return item->property("text").toString() == "暂无常用组合" && item->isVisible();
    }));
    // Each of the three changes is followed by a fresh list, 3 × 2 = 6 requests. Showing the panel
    // adds none, so a view that loaded by itself would break this count.
    EXPECT_EQ(requests("/rename/common_rules.php").size(), 6u) << "add, list, edit, list, delete, list";
    (void)id;
}
