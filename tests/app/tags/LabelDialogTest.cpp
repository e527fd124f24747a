// The label dialog over the file list screen and the stand-in, with the pane as its host: a
// single file's labels taken off (a refused removal brings them back), picks kept while the name
// filters them out, one confirmation however often it is pressed, a white label made without a
// colour, and blanks that do nothing; with the PNGs of each to look at.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/ui/LabelDialogModel.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class LabelDialogTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        m_pane = paneShowing(kDocs);
        m_harness = std::make_unique<ScreenHarness>();
        // The QML gets a bare pointer to the pane, so the pane must exist before the load and
        // outlive the harness. A failed load ends SetUp here, and gtest then skips the test body.
        ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                                    {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}},
                                    ScreenOptions{.size = {900, 640}}));
        m_harness->settle();
    }
    void TearDown() override
    {
        // The harness goes first because its QML still points at the pane; the base fixture is
        // torn down last.
        m_harness.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    // Read anew from the root item at each call, so it holds only while the harness has its view
    // loaded.
    FilesView &screen() const { return *m_harness->root()->property("screen").value<FilesView *>(); }
    // Ask for this again after anything that may close the dialog rather than keeping the pointer;
    // the tests check it for null where the dialog may already be gone.
    LabelDialogModel *dialog() const { return screen().sheets()->labels(); }
    // Opens the dialog on the named files of the pane and returns once its chips can be read. The
    // assertions inside end only this helper, not the test that called it.
    void open(const QStringList &names)
    {
        QList<czk::FileItem> targets;
        for (const QString &name : names)
            targets << shownItem(*m_pane, name);
        // Marked before the dialog opens, so that the /label/list found below is the one this
        // opening sent and not an earlier read.
        markRequests();
        screen().showLabels(targets);
        // The dialog reads the labels again as it opens, and makes its chips from the answer once
        // it has taken it: on a busy machine that came well after the stand-in had sent it, and
        // the dialog still offered no chip.
        ASSERT_NE(dialog(), nullptr);
        // The spy starts after showLabels, yet misses nothing: the answer can only be handled once
        // events run again, inside waitUntil.
        QSignalSpy taken(dialog(), &LabelDialogModel::candidatesChanged);
        ASSERT_TRUE(waitUntil([&] {
            const auto read = requestsAt(QStringLiteral("/label/list"));
            return !read.empty() && read.back().completed && !taken.isEmpty();
        }));
        m_harness->settle();
    }
    // The visible items of that name.
    QList<QQuickItem *> shown(const QString &name) const
    {
        QList<QQuickItem *> found;
        // The callback always returns false, so the search never stops at a match and walks on
        // through the items, collecting as it goes.
        ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            if (item->objectName() == name && item->isVisible())
                found << item;
            return false;
        });
        return found;
    }
    QQuickItem *one(const QString &name) const
    {
        // The first match in search order, or null when none is visible, so tests also use it to
        // check that something is absent.
        const auto found = shown(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The names of the chips offered to pick, picked ones marked with "+".
    QStringList offered() const
    {
        // The names come from the model, but only while the chip area is visible, so an empty list
        // means either that no row is left or that the area is hidden.
        QStringList names;
        if (!one(QStringLiteral("labelDialogCandidates")))
            return names;
        for (const QVariant &row : dialog()->candidateRows()) {
            const QVariantMap label = row.toMap();
            // Picks are held by id, not by name: with the id of Work among them, its row reads
            // "+Work".
            names << (dialog()->picked().contains(label.value("id").toString()) ? "+" : "") + label.value("name").toString();
        }
        return names;
    }
    // The names on the single file's chips shown.
    QStringList currentShown() const
    {
        QStringList names;
        ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            if (item->isVisible() && item->objectName().startsWith(QStringLiteral("labelCurrent_"))
                && item->parentItem() && item->parentItem()->isVisible())
                names << ScreenHarness::accessibleName(item);
            return false;
        });
        return names;
    }
    // Reads the button on screen, which may lag behind the model until the harness settles;
    // dialog()->confirmEnabled() asks the model directly.
    bool confirmEnabled() const { return m_harness->require(QStringLiteral("labelDialogConfirm"))->isEnabled(); }
    QString text(const QString &name) const { return m_harness->require(name)->property("text").toString(); }

    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(LabelDialogTest, ASingleFilesLabelsComeOffAndARefusedRemovalBringsThemBack)
{
    ScreenHarness &h = *m_harness;
    open({QStringLiteral("年度报告 2023.pdf")});
    ASSERT_TRUE(dialog());
    EXPECT_EQ(text(QStringLiteral("labelDialogTitle")), QStringLiteral("添加标签"));
    EXPECT_EQ(currentShown(), QStringList{"重要"});
    EXPECT_EQ(offered(), QStringList{"Work"}) << "the file's own label is not offered";
    EXPECT_EQ(text(QStringLiteral("labelDialogCandidateTitle")), QStringLiteral("选择标签"));
    EXPECT_FALSE(confirmEnabled());
    // Written now because the file's own chip and an offered chip are on screen together, a state
    // the removals below end.
    h.writeVariants(QStringLiteral("LabelDialog-current"));

    // The refusal is scripted before the removal is asked for, so it is the answer that removal
    // meets.
    service().scriptJson(QStringLiteral("/files/batch_label"), R"({"state": false, "errno": 20130, "error": "移除失败"})");
    // Before any answer can arrive: the chip goes at once.
    dialog()->removeCurrentLabel(QStringLiteral("1001"));
    EXPECT_TRUE(dialog()->currentLabels().isEmpty());
    // Nothing is picked or named, as when the button was disabled above; the removal alone makes
    // confirming possible.
    EXPECT_TRUE(dialog()->confirmEnabled());
    ASSERT_TRUE(waitUntil([&] { return !dialog()->currentLabels().isEmpty(); }));
    h.settle();
    EXPECT_EQ(currentShown(), QStringList{"重要"}) << "the refused removal brought it back";
    const QStringList warnings = h.takeWarnings();
    EXPECT_TRUE(warnings.size() == 1 && warnings[0].contains(QStringLiteral("移除失败"))) << "only the refusal's log line";

    // This time the chip's own button is used and no refusal is scripted. The wait looks at the
    // pane's item, so it also shows that the file list learns of the removal.
    h.click(one(QStringLiteral("labelChipRemove")));
    ASSERT_TRUE(waitUntil([&] { return shownItem(*m_pane, QStringLiteral("年度报告 2023.pdf")).labels.isEmpty(); }));
    h.settle();
    EXPECT_FALSE(one(QStringLiteral("labelDialogCurrent"))) << "no current labels left";
    EXPECT_EQ(offered(), (QStringList{"Work", "重要"})) << "the removed label can be picked again (newest first)";
    // Without this mark the two removals above, which also go to /files/batch_label, would be
    // counted against the confirmation.
    markRequests();
    h.click(h.require(QStringLiteral("labelDialogConfirm")));
    h.settle();
    EXPECT_FALSE(screen().sheets()->showsLabelDialog()) << "nothing picked or named: it just closes";
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/batch_label")).empty());
}

TEST_F(LabelDialogTest, PicksSurviveTheFilterAndOneConfirmationAddsThemThenMakesAWhiteLabel)
{
    ScreenHarness &h = *m_harness;
    const czk::FileItem file2 = shownItem(*m_pane, QStringLiteral("file2.txt"));
    open({QStringLiteral("file2.txt"), QStringLiteral("file10.txt")});
    EXPECT_EQ(text(QStringLiteral("labelDialogTitle")), QStringLiteral("批量添加标签（已选 2 项）"));
    EXPECT_FALSE(one(QStringLiteral("labelDialogCurrent")));
    h.click(one(QStringLiteral("labelChoice_重要")));
    // A chip also toggles by keyboard, and keeps its focus.
    QQuickItem *work = one(QStringLiteral("labelChoice_Work"));
    // Focus is set directly so that Space reaches this chip; the other one was picked with the
    // mouse.
    work->forceActiveFocus();
    h.key(Qt::Key_Space);
    EXPECT_EQ(offered(), (QStringList{"+Work", "+重要"}));
    // The chip is looked up again by name: had the toggle made the chips anew, the new one would
    // be found here without focus.
    EXPECT_TRUE(one(QStringLiteral("labelChoice_Work"))->hasActiveFocus());
    EXPECT_EQ(text(QStringLiteral("labelDialogPicked")), QStringLiteral("已选 2 个标签"));
    EXPECT_TRUE(m_pane->selection().isEmpty()) << "the clicks stay in the dialog";
    h.writeVariants(QStringLiteral("LabelDialog-batch"));

    // Blanks: the clear button shows, and they name nothing.
    h.click(h.require(QStringLiteral("labelDialogName")));
    h.type(QStringLiteral("  "));
    EXPECT_TRUE(one(QStringLiteral("labelDialogClearName")));
    EXPECT_EQ(text(QStringLiteral("labelDialogCandidateTitle")), QStringLiteral("选择标签"));
    h.click(one(QStringLiteral("labelDialogClearName")));
    EXPECT_TRUE(dialog()->newName().isEmpty());

    // Typed without clicking the field again, so it also needs the clear button to leave the focus
    // in the name field.
    h.type(QStringLiteral("旅"));
    EXPECT_TRUE(offered().isEmpty()) << "no label's name holds the text";
    EXPECT_FALSE(one(QStringLiteral("labelDialogCandidates")));
    EXPECT_EQ(text(QStringLiteral("labelDialogPicked")), QStringLiteral("已选 2 个标签")) << "picks stay while filtered out";
    // A swatch is called by its colour's name, in the language in use.
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("labelSwatch_#FF3B30"))), QStringLiteral("红色"));
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(ScreenHarness::accessibleName(h.require(QStringLiteral("labelSwatch_#8E8E93"))), QStringLiteral("Grey"));
    // Chinese is put back before going on, since the texts compared below, such as the busy
    // button's name, are Chinese.
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.click(h.require(QStringLiteral("labelSwatch_#FFFFFF")));

    markRequests();
    QQuickItem *confirm = h.require(QStringLiteral("labelDialogConfirm"));
    h.click(confirm);
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(ScreenHarness::accessibleName(confirm), QStringLiteral("处理中…"));
    // Submits a second time through the model, past the disabled button, so the model itself must
    // ignore it. The dialog may already have closed, hence the null check. The request counts
    // below would rise if the second submit went through.
    if (LabelDialogModel *stillOpen = dialog())
        stillOpen->submit();
    ASSERT_TRUE(waitUntil([&] { return !screen().sheets()->showsLabelDialog(); }));
    const auto added = requestsAt(QStringLiteral("/files/batch_label"));
    ASSERT_EQ(added.size(), 2u) << "the picks, then the new label";
    // The picks travel as one comma-separated field, such as "1001,1002". They are compared as a
    // set, so the order of picking does not matter.
    const QStringList picks = added[0].formItems().value(QStringLiteral("file_label")).split(QLatin1Char(','));
    EXPECT_EQ(QSet<QString>(picks.begin(), picks.end()), (QSet<QString>{"1001", "1002"}));
    ASSERT_EQ(requestsAt(QStringLiteral("/label/add")).size(), 1u);
    EXPECT_EQ(requestsAt(QStringLiteral("/label/add"))[0].formItems().value(QStringLiteral("name")), QStringLiteral("旅"));
    EXPECT_TRUE(requestsAt(QStringLiteral("/label/edit")).empty()) << "a white label gets no colour";
    // Three labels are the two picks and the new one. This is waited for because the pane's row
    // may be updated after the dialog has closed.
    EXPECT_TRUE(waitUntil([&] { return shownItem(*m_pane, QStringLiteral("file2.txt")).labels.size() == 3; }));
    Q_UNUSED(file2);
}

TEST_F(LabelDialogTest, ReturnWithBlanksAloneClosesWithoutAsking)
{
    ScreenHarness &h = *m_harness;
    open({QStringLiteral("file2.txt")});
    h.click(h.require(QStringLiteral("labelDialogName")));
    h.type(QStringLiteral("   "));
    // Blanks count as no name, so the button stays disabled, yet Return in the field still closes
    // the dialog.
    EXPECT_FALSE(confirmEnabled());
    markRequests();
    h.key(Qt::Key_Return);
    // Settling first gives a wrongly sent request the time to show up before the checks that none
    // was made.
    h.settle();
    EXPECT_FALSE(screen().sheets()->showsLabelDialog());
    EXPECT_TRUE(requestsAt(QStringLiteral("/label/add")).empty());
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/batch_label")).empty());
}

} // namespace
} // namespace quorvel::test
