// The duplicates sheet's rules: selection by click, Shift from the anchor, Ctrl, checkboxes
// and the rubber band over rows of a fixed pitch, with the current file kept out of every
// selection; its texts; and deletes through the pane over the stand-in.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/features/files/details/duplicates/DuplicateFilesSheetModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Gives each copy its own folder, derived from the id: "c1" lies in "pc1", named "folder c1". The
// upload time stays unset.
czk::DuplicateFile copy(const QString &id, const QString &name = QStringLiteral("a.mp4"))
{
    czk::DuplicateFile file;
    file.id = id;
    file.name = name;
    file.parentId = QStringLiteral("p") + id;
    file.parentName = QStringLiteral("folder ") + id;
    return file;
}

// c1 … c6, of which c3 (the third row) is the current file.
std::unique_ptr<DuplicateFilesSheetModel> sixCopies(QStringList *opened = nullptr)
{
    QList<czk::DuplicateFile> files;
    for (int i = 1; i <= 6; ++i)
        files << copy(QStringLiteral("c%1").arg(i));
    // There is no pane, so these sheets serve for selection and texts, not for running a delete.
    // The callback holds the bare pointer: a list passed in must outlive the sheet, and without
    // one the opened ids are dropped.
    return std::make_unique<DuplicateFilesSheetModel>(nullptr, QStringLiteral("c3"), files, [opened](const QString &id) {
        if (opened)
            *opened << id;
    });
}

// A set, so comparisons ignore the order in which rows were selected.
QSet<QString> ids(std::initializer_list<const char *> names)
{
    QSet<QString> out;
    for (const char *name : names)
        out.insert(QString::fromLatin1(name));
    return out;
}

TEST(DuplicateFilesSheet, ClicksSelectFromTheAnchorAndNeverTheCurrentFile)
{
    auto sheet = sixCopies();
    // The click on the current file leaves no anchor either, or the Shift click below would select
    // a range.
    sheet->handleNameClick(QStringLiteral("c3"), Qt::NoModifier);
    EXPECT_TRUE(sheet->selectedIDs().isEmpty()) << "the current file is kept";

    // Shift without an anchor selects and anchors the copy alone.
    sheet->handleNameClick(QStringLiteral("c2"), Qt::ShiftModifier);
    EXPECT_EQ(sheet->selectedIDs(), ids({"c2"}));
    EXPECT_EQ(sheet->selectionAnchorID(), QStringLiteral("c2"));
    sheet->toggleAllOthers(); // an earlier selection; the anchor stays
    // The range from c2 to c5 covers four rows; without c3 three are left, and c1 and c6 from the
    // earlier selection are gone.
    sheet->handleNameClick(QStringLiteral("c5"), Qt::ShiftModifier);
    EXPECT_EQ(sheet->selectedIDs(), ids({"c2", "c4", "c5"})) << "the range replaces the selection, without c3";
    EXPECT_EQ(sheet->selectionAnchorID(), QStringLiteral("c2"));
    EXPECT_EQ(sheet->selectionSummary(), QStringLiteral("已选中 3 个文件"));
    EXPECT_EQ(sheet->deleteButtonTitle(), QStringLiteral("删除所选文件（3）"));
    // 0 stands for none of the other copies selected, 1 for some and 2 for all.
    EXPECT_EQ(sheet->allOthersState(), 1);

    // Ctrl on the selected anchor deselects it and drops the anchor; Shift then acts alone.
    sheet->handleNameClick(QStringLiteral("c2"), Qt::ControlModifier);
    EXPECT_EQ(sheet->selectedIDs(), ids({"c4", "c5"}));
    EXPECT_FALSE(sheet->selectionAnchorID());
    // With no anchor there is no range, so Ctrl decides: c6 joins c4 and c5 instead of replacing
    // them.
    sheet->handleNameClick(QStringLiteral("c6"), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(sheet->selectedIDs(), ids({"c4", "c5", "c6"})) << "Shift without an anchor and Ctrl toggles";

    // From a partial selection this completes it to all five others; only from a full one, as in
    // the second call, does it clear.
    sheet->toggleAllOthers();
    EXPECT_EQ(sheet->selectedIDs(), ids({"c1", "c2", "c4", "c5", "c6"}));
    EXPECT_EQ(sheet->allOthersState(), 2);
    sheet->toggleAllOthers();
    EXPECT_TRUE(sheet->selectedIDs().isEmpty());
    // The checkbox path keeps the current file out as well, not only the clicks.
    sheet->toggleSelection(QStringLiteral("c3"));
    EXPECT_TRUE(sheet->selectedIDs().isEmpty());
}

TEST(DuplicateFilesSheet, TheRubberBandTakesTheRowsItSpans)
{
    auto sheet = sixCopies();
    // Gives the band an existing selection to replace, so that c6 would show up below if it were
    // kept.
    sheet->handleNameClick(QStringLiteral("c6"), Qt::NoModifier);
    // Rows repeat every 63: a band ending at 126 lies on the third row's top edge.
    sheet->updateMarquee({5, 10}, {40, 126}, false);
    EXPECT_EQ(sheet->selectedIDs(), ids({"c1", "c2"})) << "without Ctrl the band replaces the selection";
    EXPECT_TRUE(sheet->showsMarquee());
    // With a pitch of 63 the fourth row spans 189 to 252, so a band from 10 to 200 touches rows
    // one to four. The Ctrl passed here comes too late: c6 does not return.
    sheet->updateMarquee({5, 10}, {40, 200}, true);
    EXPECT_EQ(sheet->selectedIDs(), ids({"c1", "c2", "c4"})) << "c3 is never taken; Ctrl is read at the start only";
    sheet->updateMarquee({5, 10}, {40, 20}, true);
    EXPECT_EQ(sheet->selectedIDs(), ids({"c1"})) << "rows the band leaves drop out";
    // Ending the band keeps its selection, c1, and makes the next update count as a new start,
    // where Ctrl is read again.
    sheet->endMarquee();
    EXPECT_FALSE(sheet->showsMarquee());

    // With Ctrl at the start, the band adds to the selection before it.
    sheet->handleNameClick(QStringLiteral("c6"), Qt::ControlModifier);
    // A band from 130 to 140 lies wholly in the third row, 126 to 189, so it adds nothing to c1
    // and c6.
    sheet->updateMarquee({5, 130}, {40, 140}, true);
    EXPECT_EQ(sheet->selectedIDs(), ids({"c1", "c6"})) << "row 3 is the current file";
    // Stretched to 200 it reaches the fourth row and adds c4. Letting go of Ctrl midway does not
    // drop the earlier selection.
    sheet->updateMarquee({5, 130}, {40, 200}, false);
    EXPECT_EQ(sheet->selectedIDs(), ids({"c1", "c4", "c6"}));
    sheet->endMarquee();
}

TEST(DuplicateFilesSheet, TextsOfRowsHeadersAndConfirmations)
{
    // Declared before the sheets, whose callbacks write into it, so it outlives them.
    QStringList opened;
    auto sheet = sixCopies(&opened);
    EXPECT_EQ(sheet->subtitle(), QStringLiteral("5 个可删除副本，当前文件默认保留"));
    EXPECT_EQ(sheet->selectionSummary(), QStringLiteral("选择要删除的文件"));
    EXPECT_EQ(sheet->deleteButtonTitle(), QStringLiteral("删除所选文件"));
    EXPECT_FALSE(sheet->canDeleteSelected());

    sheet->requestDelete(QStringLiteral("c3"));
    EXPECT_FALSE(sheet->showsConfirmation()) << "the current file cannot be deleted";
    sheet->requestDelete(QStringLiteral("c1"));
    EXPECT_EQ(sheet->confirmationTitle(), QStringLiteral("删除这个重复文件？"));
    sheet->cancelDelete();
    // Selects the five others; the two Ctrl clicks then take c1 and c2 out again, which leaves the
    // 3 named in the title.
    sheet->toggleAllOthers();
    sheet->handleNameClick(QStringLiteral("c1"), Qt::ControlModifier);
    sheet->handleNameClick(QStringLiteral("c2"), Qt::ControlModifier);
    sheet->requestDeleteSelected();
    EXPECT_EQ(sheet->confirmationTitle(), QStringLiteral("删除选中的 3 个重复文件？"));
    sheet->cancelDelete();
    EXPECT_FALSE(sheet->showsConfirmation());

    // The kind comes from the icon if there is one, otherwise from the name's extension; with
    // neither it is the bare word for a file.
    const struct {
        const char16_t *name, *icon, *kind;
    } kinds[] = {{u"a.mp4", u"", u"MP4 文件"}, {u"readme", u"", u"文件"}, {u"readme", u"pdf", u"PDF 文件"}};
    for (const auto &row : kinds) {
        czk::DuplicateFile file = copy(QStringLiteral("x"), QString::fromUtf16(row.name));
        file.icon = QString::fromUtf16(row.icon);
        EXPECT_EQ(DuplicateFilesSheetModel::kindText(file), QString::fromUtf16(row.kind));
    }

    // A copy in the root: "根目录", and its link opens folder "0"; no upload time: "—".
    czk::DuplicateFile rooted = copy(QStringLiteral("r"), QStringLiteral("<b>%@\n.txt"));
    rooted.parentId.clear();
    rooted.parentName.clear();
    // This is 22:13 UTC on 14 November 2023, so in Shanghai, eight hours ahead, it is already
    // 06:13 on the 15th. Setting the zone on the model keeps the result independent of the
    // machine's own zone.
    rooted.uploadTime = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    DuplicateFilesSheetModel single(nullptr, QStringLiteral("r"), {rooted}, [&](const QString &id) { opened << id; });
    single.setTimeZone(QTimeZone("Asia/Shanghai"));
    // A snapshot taken while the interface is Chinese; the time text checked further down is still
    // read from it. The line feed is dropped from the name, while the markup and the "%@" stay as
    // they are.
    const QVariantMap row = single.rows().first().toMap();
    EXPECT_EQ(row.value("name").toString(), QStringLiteral("<b>%@.txt"));
    EXPECT_EQ(row.value("locationText").toString(), QStringLiteral("根目录"));
    // The language is shared by the whole process, so it is set back below before Chinese texts
    // are expected again. Calling rows() anew picks up the change.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(single.rows().first().toMap().value("locationText").toString(), QStringLiteral("Root"));
    // The service names the root in Chinese: the interface's name stands for it.
    czk::DuplicateFile named = rooted;
    named.parentId = QStringLiteral("0");
    named.parentName = QStringLiteral("根目录");
    EXPECT_EQ(DuplicateFilesSheetModel(nullptr, QStringLiteral("r"), {named}, {}).rows().first().toMap().value("locationText"),
              QStringLiteral("Root"));
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(row.value("timeText").toString(), QStringLiteral("2023-11-15 06:13"));
    EXPECT_EQ(sheet->rows().first().toMap().value("timeText").toString(), QStringLiteral("—"));
    single.openLocation(QStringLiteral("r"));
    // Exactly one entry: nothing else in this test has opened a folder, through either sheet.
    EXPECT_EQ(opened, QStringList{QStringLiteral("0")});

    // Only the current file: nothing to delete.
    EXPECT_EQ(single.subtitle(), QStringLiteral("没有其他重复文件"));
    EXPECT_FALSE(single.hasOthers());
    EXPECT_EQ(single.allOthersState(), 0);
    // With no others to select, the toggle leaves the selection empty, and so there is nothing to
    // delete.
    single.toggleAllOthers();
    EXPECT_FALSE(single.canDeleteSelected());

    DuplicateFilesSheetModel none(nullptr, QStringLiteral("r"), {}, {});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.emptyTitle(), QStringLiteral("未找到重复文件"));
    EXPECT_EQ(none.emptySubtitle(), QStringLiteral("当前文件在网盘中没有内容相同的副本"));
}

class DuplicateFilesDeleteTest : public FilesPaneTest {};

// Runs a refused delete and then a successful one on the same sheet; the second relies on the
// selection that the first left in place.
TEST_F(DuplicateFilesDeleteTest, DeletesGoThroughThePaneAndFailuresLeaveTheList)
{
    auto pane = paneShowing(kPhotos);
    const czk::FileItem original = shownItem(*pane, QStringLiteral("IMG_0001.jpg"));
    const auto found = run(pane->fileService()->fetchDuplicates(original.id));
    // The answer includes the file itself, so two entries mean the original and one copy to
    // delete.
    ASSERT_EQ(found.size(), 2);
    DuplicateFilesSheetModel sheet(pane.get(), original.id, found, {});

    // A refusal: the alert shows the service's text as typed; the list stays.
    markRequests();
    script(QStringLiteral("/rb/delete"),
           R"({"state": false, "errno": 20018, "code": 20018, "error": "<b>%@</b>", "message": "<b>%@</b>"})");
    sheet.toggleAllOthers();
    sheet.requestDeleteSelected();
    sheet.confirmDelete();
    // The deleting state is set as soon as confirmDelete() returns, before the answer is in, so
    // the click below falls within it.
    EXPECT_TRUE(sheet.isDeleting());
    sheet.handleNameClick(found[1].id, Qt::NoModifier);
    ASSERT_TRUE(waitUntil([&] { return !sheet.isDeleting(); }));
    EXPECT_EQ(sheet.deleteErrorText(), QStringLiteral("<b>%@</b>"));
    EXPECT_EQ(sheet.displayedFiles().size(), 2);
    EXPECT_EQ(sheet.selectedDeletableIDs().size(), 1) << "the selection did not change while deleting";
    sheet.closeDeleteError();

    // A double confirmation runs one delete; the copy goes, the current file stays.
    markRequests();
    // Nothing is selected anew: the refusal kept the copy selected. The scripted refusal served
    // one request only, so this delete succeeds.
    sheet.requestDeleteSelected();
    sheet.confirmDelete();
    sheet.confirmDelete();
    ASSERT_TRUE(waitUntil([&] { return !sheet.isDeleting(); }));
    // Counted since the last markRequests(), which leaves out the refused delete sent to the same
    // path.
    const auto deletes = requestsAt(QStringLiteral("/rb/delete"));
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].formItems().value("ignore_warn"), "1");
    EXPECT_EQ(deletes[0].formItems().value("pid"), kPhotos);
    ASSERT_EQ(sheet.displayedFiles().size(), 1);
    EXPECT_EQ(sheet.displayedFiles().first().id, original.id);
    // The deleted copy leaves the selection along with the list, so no id without a row stays
    // selected.
    EXPECT_TRUE(sheet.selectedIDs().isEmpty());
    EXPECT_FALSE(sheet.hasDeleteError());
}

} // namespace
} // namespace quorvel::test
