// The tags page offscreen over the stand-in: cards with their hover actions, the loading and
// empty states, a label's files kept across a rebuilt page, the label editor with its 15-character
// cut, and the delete confirmation; with the PNGs of each.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/model/FilesLabelList.h"
#include "Quorvel/features/tags/LabelEditorModel.h"
#include "Quorvel/features/tags/TagsPageModel.h"
#include "Quorvel/features/tags/TagsViewModel.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <chrono>

namespace quorvel::test {
namespace {

// The fixture keeps the view models and the page model for the whole test, while show() makes only
// the QML scene again. That split lets a test leave the route and come back: whatever outlives the
// scene must be held by m_tags, m_files or m_page.
class TagsPageTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        // The base goes first, because env() and makePane() below are inherited from it and need
        // it set up.
        FilesPaneTest::SetUp();
        m_tags = std::make_unique<TagsViewModel>(env().screenServices());
        m_files = makePane(false, std::nullopt, false, false);
        m_page = std::make_unique<TagsPageModel>(*m_tags, labelFilesList(*m_files));
    }
    void TearDown() override
    {
        // Users go before what they use. The scene holds a bare pointer to m_page, and the page
        // was built on m_tags and m_files, so another order would leave one of them looking at a
        // destroyed object.
        m_harness.reset();
        m_page.reset();
        m_files.reset();
        m_tags.reset();
        FilesPaneTest::TearDown();
    }
    // The page made anew, as the main window makes it when the route is chosen; waits for the
    // labels unless told not to.
    void show(bool waitForLabels = true)
    {
        // The old scene is destroyed before the new one is constructed. Assigning alone would
        // build the second while the first still lived, with two scenes bound to one page model.
        m_harness.reset();
        m_harness = std::make_unique<ScreenHarness>();
        // A failed ASSERT in a helper leaves only this helper, not the test that called it.
        ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/shell/mainwindow/TagsPage.qml")),
                                    {{QStringLiteral("page"), QVariant::fromValue(m_page.get())}},
                                    ScreenOptions{.size = {900, 560}}));
        // A caller that holds the label answer back passes false, since this wait could not end
        // before the answer comes.
        if (waitForLabels)
            ASSERT_TRUE(waitUntil([&] { return !m_tags->isLoading(); }));
        m_harness->settle();
    }
    // An item shown, or a sheet open.
    bool shown(const QString &name) const
    {
        // A name that finds nothing counts as not shown. A sheet is no QQuickItem, so the cast
        // gives null and its "visible" property is read instead.
        QObject *object = m_harness->object(name);
        if (auto *item = qobject_cast<QQuickItem *>(object))
            return item->isVisible();
        return object && object->property("visible").toBool();
    }
    QString text(const QString &name) const { return m_harness->require(name)->property("text").toString(); }
    QQuickItem *card(const QString &id) const { return m_harness->require(QStringLiteral("tagCard_") + id); }
    QQuickItem *inCard(const QString &id, const QString &name) const
    {
        // The search starts at the card, because the cards repeat the same object names:
        // "tagDelete" alone would not say whose button is meant.
        return card(id)->findChild<QQuickItem *>(name);
    }
    // The names on the cards, in the grid's order.
    QStringList cardNames() const
    {
        QStringList names;
        // The order comes from the model's sorted rows, not from positions on the screen. A row
        // whose card is absent or hidden is left out, so a hidden grid gives an empty list.
        for (const QVariant &row : m_tags->sortedLabelRows())
            if (QQuickItem *item = m_harness->item(QStringLiteral("tagCard_") + row.toMap().value("id").toString());
                item && item->isVisible())
                names << ScreenHarness::accessibleName(item);
        return names;
    }
    void scriptLabels(const QByteArray &list)
    {
        // The argument is the JSON array itself, brackets included, and is pasted into the answer
        // unchecked. Script it before the load that should receive it.
        script(QStringLiteral("/label/list"), R"({"state": true, "data": {"list": )" + list + "}}");
    }

    // Declared with the users last: even without TearDown the members would be destroyed in
    // reverse, scene first and m_tags after the rest.
    std::unique_ptr<TagsViewModel> m_tags;
    std::unique_ptr<FilesViewModel> m_files;
    std::unique_ptr<TagsPageModel> m_page;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(TagsPageTest, CardsShowTheirLabelsWithActionsOnHoverThenLoadingAndEmptyStates)
{
    // The first load, still running: the progress text.
    service().holdAnswersAt(QStringLiteral("/label/list"), QStringLiteral("firstLoad"));
    // The answer is behind the gate, so show() must not wait for the labels here.
    show(false);
    EXPECT_TRUE(shown("tagsLoading"));
    // No labels are known yet, but a running load must not pass for an empty account.
    EXPECT_FALSE(shown("tagsEmpty"));
    service().openGate(QStringLiteral("firstLoad"));
    ASSERT_TRUE(waitUntil([&] { return !m_tags->isLoading(); }));
    m_harness->settle();

    EXPECT_EQ(cardNames(), QStringList({"Work", "重要"}));
    EXPECT_EQ(text("labelCount"), QStringLiteral("2 个标签"));
    EXPECT_EQ(inCard("1001", "tagFileCount")->property("text").toString(), QStringLiteral("2 个文件"));
    EXPECT_EQ(inCard("1001", "tagDot")->property("color").value<QColor>(), QColor(0xFF, 0x5A, 0x5A));
    QQuickItem *actions = inCard("1001", "tagActions");
    // The buttons are hidden by opacity, so the item exists before the hover and the same pointer
    // can be read after it.
    EXPECT_EQ(actions->opacity(), 0);
    m_harness->hover(card("1001"));
    EXPECT_EQ(actions->opacity(), 1);
    m_harness->writeVariants(QStringLiteral("TagsPage-hovered"), {}, {QStringLiteral("zh-Hans")});
    // The other languages made the cards anew.
    actions = inCard("1001", "tagActions");
    m_harness->unhover();
    // The variants in other languages rebuild the cards: the card is found again.
    EXPECT_EQ(inCard("1001", "tagActions")->opacity(), 0);
    // The keyboard in a card shows its buttons too.
    card("1002")->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(inCard("1002", "tagActions")->opacity(), 1);

    m_tags->setSortModeRaw(QStringLiteral("name"));
    m_harness->settle();
    // These two names stand in the same order by time and by name, so this looks at the cards
    // still being there after the switch. TagsViewModelTest tells the two orders apart.
    EXPECT_EQ(cardNames(), QStringList({"Work", "重要"}));

    // Names as typed, never markup; a colour that does not read gives the grey dot.
    scriptLabels(R"([{"id": "7", "name": "<b>粗</b>", "color": "#12", "file_count": 0, "create_time": "1"}])");
    run(m_tags->reload());
    m_harness->settle();
    EXPECT_EQ(inCard("7", "tagName")->property("text").toString(), QStringLiteral("<b>粗</b>"));
    // The text property reads the same whatever the format, so the format is checked as well: the
    // QML default would detect the tags and draw a bold word.
    EXPECT_EQ(inCard("7", "tagName")->property("textFormat").toInt(), int(Qt::PlainText));
    // "#12" has two digits and the shortest form QColor reads has three, so the dot falls back to
    // the grey.
    EXPECT_EQ(inCard("7", "tagDot")->property("color").value<QColor>(), QColor(142, 142, 147));

    scriptLabels("[]");
    run(m_tags->reload());
    m_harness->settle();
    // The list is empty as it was during the first load; that the load has ended makes the
    // difference.
    EXPECT_TRUE(shown("tagsEmpty"));
    EXPECT_EQ(text("emptyTitle"), QStringLiteral("还没有标签"));
    m_harness->writeVariants(QStringLiteral("TagsPage-empty"), {}, {QStringLiteral("zh-Hans")});
}

TEST_F(TagsPageTest, AnOpenLabelListsItsFilesAndIsStillOpenWhenThePageComesBack)
{
    show();
    m_harness->click(card("1001"), QPointF(30, 20));
    // Rows are waited for as well as quiet, so that a pane which has not begun its load cannot
    // satisfy the wait.
    ASSERT_TRUE(waitUntil([&] { return settled(*m_files) && !names(*m_files).isEmpty(); }));
    m_harness->settle();
    EXPECT_TRUE(shown("tagFiles"));
    EXPECT_FALSE(shown("tagsGrid"));
    EXPECT_EQ(text("openLabelName"), QStringLiteral("重要"));
    EXPECT_TRUE(names(*m_files).contains(QStringLiteral("年度报告 2023.pdf")));
    EXPECT_FALSE(names(*m_files).contains(QStringLiteral("Work")));
    m_harness->writeVariants(QStringLiteral("TagsPage-labelFiles"), {}, {QStringLiteral("zh-Hans")});

    // The route left and chosen again: a new page, the same label open.
    show();
    // show() replaced only the scene. The open label survives in the models, which the new scene
    // is bound to.
    EXPECT_TRUE(shown("tagFiles"));
    EXPECT_EQ(text("openLabelName"), QStringLiteral("重要"));

    // Back does not load the labels again.
    const size_t lists = requestsTo(QStringLiteral("/label/list")).size();
    // The count above was taken after the second show(), so the load of that page is not mistaken
    // for one caused by going back.
    m_harness->click(m_harness->require("tagsBack"));
    m_harness->settle();
    EXPECT_TRUE(shown("tagsGrid"));
    EXPECT_EQ(requestsTo(QStringLiteral("/label/list")).size(), lists);
}

// Follows one label through the editor from the empty field to the requests sent, then opens the
// editor on a stored label. The request log runs on through both halves, which matters for the
// last wait.
TEST_F(TagsPageTest, TheEditorMakesAndRenamesLabelsAndClosesAtOnce)
{
    show();
    m_harness->click(m_harness->require("newLabel"));
    ASSERT_TRUE(m_page->editor());
    EXPECT_TRUE(shown("labelEditorSheet"));
    EXPECT_EQ(text("labelEditorTitle"), QStringLiteral("新建标签"));
    EXPECT_FALSE(m_harness->require("labelEditorConfirm")->isEnabled());
    // The sheet opens with the keyboard in the name field, so keys need no click first.
    m_harness->type(QStringLiteral("   "));
    EXPECT_FALSE(m_harness->require("labelEditorConfirm")->isEnabled()) << "blanks only";
    m_harness->type(QStringLiteral("旅行 "));
    EXPECT_TRUE(m_harness->require("labelEditorConfirm")->isEnabled());
    // A new label starts with this colour, so confirming without touching a swatch still sends
    // one.
    EXPECT_EQ(m_page->editor()->color(), QStringLiteral("#FF3B30"));
    m_harness->writeVariants(QStringLiteral("LabelEditor-new"), {}, {QStringLiteral("zh-Hans")});
    m_harness->key(Qt::Key_Return);
    EXPECT_FALSE(m_page->editor()) << "closes before the label is made";
    // Two labels from the start and the new one make 3. The load must have ended too, or the
    // reload would run on into the next step.
    ASSERT_TRUE(waitUntil([&] { return m_tags->labelCount() == 3 && !m_tags->isLoading(); }));
    // The field held three blanks, the name and one more blank; the blanks at both ends are gone
    // from what is sent.
    EXPECT_EQ(requestsTo(QStringLiteral("/label/add")).back().formItems().value("name"), QStringLiteral("旅行"));
    // The colour goes out in an /label/edit request, which createLabel sends once the label
    // exists.
    EXPECT_EQ(requestsTo(QStringLiteral("/label/edit")).back().formItems().value("color"), QStringLiteral("#FF3B30"));

    // Two openings for one label are two editors; a lower-case colour rings no swatch and is
    // handed back as it is.
    scriptLabels(R"([{"id": "1002", "name": "Work", "color": "#3d7bff", "file_count": 1, "create_time": "1"}])");
    run(m_tags->reload());
    m_page->editLabel(QStringLiteral("1002"));
    // A QPointer turns null if the closed editor is deleted. A bare pointer would keep the old
    // address, which the second editor could be given, and the comparison below would then fail by
    // chance.
    QPointer<LabelEditorModel> first = m_page->editor();
    m_page->closeEditor();
    m_page->editLabel(QStringLiteral("1002"));
    m_harness->settle();
    EXPECT_NE(m_page->editor(), first.data());
    EXPECT_EQ(text("labelEditorTitle"), QStringLiteral("编辑标签"));
    EXPECT_EQ(m_page->editor()->color(), QStringLiteral("#3d7bff"));
    // The loop takes the model's own options, so a colour added there is checked too.
    for (const QVariant &option : LabelEditorModel::colorOptions())
        EXPECT_FALSE(m_harness->require("labelSwatch_" + option.toMap().value("value").toString())
                         ->property("chosen")
                         .toBool());
    m_harness->click(m_harness->require("labelSwatch_#34C759"));
    EXPECT_TRUE(m_harness->require("labelSwatch_#34C759")->property("chosen").toBool());
    m_harness->writeVariants(QStringLiteral("LabelEditor-edit"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(m_harness->require("labelEditorConfirm"));
    // Making 旅行 above already left an edit in the log, so a log that is not empty proves nothing.
    // The wait looks for the id 1002 in the latest edit, and tests for emptiness first because
    // back() needs an element.
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(QStringLiteral("/label/edit")).empty()
                                       && requestsTo(QStringLiteral("/label/edit")).back().formItems().value("id") == "1002"; }));
    const auto edit = requestsTo(QStringLiteral("/label/edit")).back().formItems();
    // Only the colour was changed, yet the stored name is sent along with it.
    EXPECT_EQ(edit.value("name"), QStringLiteral("Work"));
    EXPECT_EQ(edit.value("color"), QStringLiteral("#34C759"));
}

TEST_F(TagsPageTest, TheNameIsCutToFifteenCharactersOnEveryChange)
{
    // Three emoji held together by two joiners: one character to the reader, but 2+1+2+1+2 = 8
    // UTF-16 units. A cut by QString length would split it.
    const QString family = QStringLiteral("👨‍👩‍👧");
    // A letter and a combining accent, two units and again one character.
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        const char *what;
        QString typed;
        QString kept;
    };
    // In the emoji case 14 families and the accented letter make 15 characters, though 14 × 8 + 2
    // = 114 units, and the last family is dropped. In the blanks case 2 + 14 = 16, so one x goes;
    // leading blanks are not trimmed at this stage.
    const Case cases[] = {
        {"a 16th letter typed", QStringLiteral("一二三四五六七八九十甲乙丙丁戊己"), QStringLiteral("一二三四五六七八九十甲乙丙丁戊")},
        {"20 pasted", QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("abcdefghijklmno")},
        {"emoji and marks count once", family.repeated(14) + accented + family, family.repeated(14) + accented},
        {"blanks count too", QStringLiteral("  ") + QStringLiteral("x").repeated(14), QStringLiteral("  ") + QStringLiteral("x").repeated(13)},
    };
    for (const Case &c : cases) {
        LabelEditorModel editor(std::nullopt);
        editor.setName(c.typed);
        EXPECT_EQ(editor.name(), c.kept) << c.what;
    }

    // Through the field: typed keys and a paste.
    show();
    m_page->newLabel();
    m_harness->settle();
    m_harness->type(QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(m_page->editor()->name(), QStringLiteral("abcdefghijklmno"));
    // The field is checked beside the model, because the cut has to come back into it: 16 letters
    // were typed and the p must vanish from the screen too.
    EXPECT_EQ(text("labelEditorName"), QStringLiteral("abcdefghijklmno"));
    m_harness->require("labelEditorName")->setProperty("text", QString());
    // Both the field and the model are emptied. With the 15 letters still there the paste would
    // have no room left.
    m_page->editor()->setName(QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("12345678901234567890"));
    m_harness->key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text("labelEditorName"), QStringLiteral("123456789012345"));

    // A longer stored name shows whole until it changes.
    czk::FileLabel stored{QStringLiteral("9"), QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚"), {}, 0, 0};
    LabelEditorModel existing(stored);
    EXPECT_EQ(existing.name(), stored.name);
    // A stored label without a colour opens with the same starting colour as a new one.
    EXPECT_EQ(existing.color(), QStringLiteral("#FF3B30"));
    existing.setName(stored.name + QStringLiteral("辛"));
    // The 17 stored characters and the added one make 18, and the first change cuts them to 15.
    // left(15) counts units, which serves here because these characters take one unit apiece.
    EXPECT_EQ(existing.name(), stored.name.left(15));
}

TEST_F(TagsPageTest, DeletingAsksWithTheFileCountAndShowsARefusal)
{
    // Scripted before show(), whose page load takes this answer.
    scriptLabels(R"([{"id": "1001", "name": "重要", "color": "", "file_count": 3, "create_time": "2"},
                     {"id": "1002", "name": "Work", "color": "", "file_count": 0, "create_time": "1"}])");
    show();
    struct Case {
        const char *id;
        const char *title;
        const char *message;
    };
    const Case cases[] = {
        {"1001", "删除标签「重要」？", "删除后不可恢复，并将从 3 个文件中移除该标签。"},
        {"1002", "删除标签「Work」？", "删除后不可恢复，并将从 0 个文件中移除该标签。"},
    };
    for (const Case &c : cases) {
        // The hover brings out the card's buttons before one is clicked.
        m_harness->hover(card(c.id));
        m_harness->click(inCard(c.id, "tagDelete"));
        ASSERT_TRUE(shown("tagsDeleteConfirm")) << c.id;
        EXPECT_EQ(text("confirmTitle"), QString::fromUtf8(c.title));
        EXPECT_EQ(text("confirmMessage"), QString::fromUtf8(c.message));
        if (QString::fromUtf8(c.id) == "1001")
            m_harness->writeVariants(QStringLiteral("TagsPage-deleteConfirm"), {}, {QStringLiteral("zh-Hans")});
        m_harness->click(m_harness->require("confirmCancel"));
        // Cancelling has to close the sheet, or the next case would find the previous label's
        // question.
        EXPECT_FALSE(m_page->showsDeleteConfirmation());
    }
    // Two questions asked and cancelled have sent nothing.
    EXPECT_TRUE(requestsTo(QStringLiteral("/label/delete")).empty());

    // A refused delete: the card stays and the failure shows in "提示".
    script(QStringLiteral("/label/delete"), R"({"state": false, "errno": 20130, "error": "<i>删除失败</i>"})");
    // Asked through the page model directly; the way by hover and click was taken above.
    m_page->askDelete(QStringLiteral("1002"));
    m_harness->settle();
    m_harness->click(m_harness->require("confirmAction0"));
    EXPECT_FALSE(m_page->showsDeleteConfirmation()) << "closes before the answer";
    ASSERT_TRUE(waitUntil([&] { return !m_tags->errorMessageText().isEmpty(); }));
    m_harness->settle();
    EXPECT_TRUE(shown("tagsError"));
    // The service's text arrives with its tags unread, like a label's name.
    EXPECT_EQ(text("noticeMessage"), QStringLiteral("<i>删除失败</i>"));
    // By time 重要 (2) comes before Work (1), the reverse of the order in the first test.
    EXPECT_EQ(cardNames(), QStringList({"重要", "Work"}));
    EXPECT_TRUE(m_harness->takeWarnings().join('\n').contains(QStringLiteral("/label/delete code=20130")));
    m_harness->click(m_harness->require("noticeOk"));
    // OK clears the message in the view model, not just the sheet that showed it.
    EXPECT_TRUE(m_tags->errorMessageText().isEmpty());
}

} // namespace
} // namespace quorvel::test
