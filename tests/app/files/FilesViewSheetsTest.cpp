// The sheets the file list screen hosts, offscreen over a pane of the stand-in: the folder
// picker (blocked folders greyed, a copy without items starts nothing), the move-conflict
// choices starting at keeping both, rating, remark and the tree export's two sheets, each
// closed by every way and leaving no state behind; with the PNGs of each to look at.
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/features/files/screen/FilesView.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QWindow>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Opens each sheet by setting the state behind it, on the screen's sheets() or the pane's
// operations(), and checks that closing the sheet clears that state again. The fixture loads the
// real QML screen over one pane showing kDocs, and both live in members that the helpers read. A
// test changes the state, settles the harness so that the QML follows, finds controls by
// objectName inside the open sheet, and then clicks or types. Results that need a request are
// polled with waitUntil, since a settle alone need not cover the reply.
class FilesViewSheetsTest : public FilesPaneTest {
protected:
    // A failed ASSERT here leaves SetUp early and GoogleTest skips the test body, but TearDown
    // still runs, so it has to cope with a harness or pane that was never made.
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        m_pane = paneShowing(kDocs);
        // The tests look up files by name in this list, so an empty pane would make each of them
        // fail later and less clearly.
        ASSERT_FALSE(m_pane->items().isEmpty());
        m_harness = std::make_unique<ScreenHarness>();
        // The screen gets a plain pointer to the pane; ownership stays with m_pane, which
        // therefore has to outlive the harness.
        ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                                    {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())}},
                                    ScreenOptions{.size = {1000, 640}}));
        m_harness->settle();
    }
    void TearDown() override
    {
        // The screen goes before the pane, because the loaded QML still points at the pane. With
        // the order swapped, bindings could read a deleted model.
        m_harness.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    // Reads the FilesView from the root item's property on each call, so the harness must have
    // loaded the screen first.
    FilesView &screen() const { return *m_harness->root()->property("screen").value<FilesView *>(); }
    // False when no object of that name exists. A window counts as open once it is visible; a
    // popup has to report `opened`, which Qt Quick sets only when its enter transition has ended,
    // so tests settle before they ask.
    bool opened(const QString &sheet) const
    {
        // A popup, or a sheet in a window of its own (the remark editor's page).
        QObject *popup = m_harness->object(sheet);
        auto *window = qobject_cast<QWindow *>(popup);
        return popup && (window ? window->isVisible() : popup->property("opened").toBool());
    }
    // A control of one sheet.
    QQuickItem *inSheet(const QString &sheet, const QString &name) const
    {
        // The first match in depth-first order, or null if there is none; most callers use the
        // result directly, so the sheet has to be open by then.
        const QList<QQuickItem *> found = itemsInSheet(sheet, name);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Every item of that name in a sheet's visual tree.
    QList<QQuickItem *> itemsInSheet(const QString &sheet, const QString &name) const
    {
        QList<QQuickItem *> found;
        QObject *popup = m_harness->object(sheet);
        // Popups and Quick windows both have a contentItem property, so one walk serves both kinds
        // of sheet. Items placed outside the contentItem are not found.
        auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
        // A std::function, because the lambda calls itself by name. Parents are visited before
        // their children and siblings in child order, and hidden items are included, so finding an
        // item does not mean that it is visible.
        std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
            if (item->objectName() == name)
                found << item;
            for (QQuickItem *child : item->childItems())
                visit(child);
        };
        if (content)
            visit(content);
        return found;
    }
    // Searches the pane's current rows on each call and returns a copy. A copy taken earlier does
    // not follow later changes, so tests that wait for a new score or label call this again inside
    // the wait.
    czk::FileItem item(const QString &name) const
    {
        for (const czk::FileItem &entry : m_pane->items())
            if (entry.name == name)
                return entry;
        // Not fatal: the test is marked as failed but goes on with an empty item, since ASSERT
        // cannot be used in a function that returns a value.
        ADD_FAILURE() << name.toStdString();
        return {};
    }
    // The names of the folder picker's rows; blocked ones in brackets.
    QStringList pickerNames() const
    {
        QStringList names;
        // The list exists only with the picker loaded; nothing here checks for null.
        QObject *list = m_harness->object(QStringLiteral("folderPickerList"));
        const auto *rows = list->property("model").value<QAbstractItemModel *>();
        // roleNames() maps role numbers to names, so key() looks up the number from the name. The
        // test thereby depends on the names the QML delegates use, not on the numbers.
        const auto roles = rows->roleNames();
        for (int i = 0; i < rows->rowCount(); ++i) {
            const QModelIndex at = rows->index(i, 0);
            const QString name = at.data(roles.key("name")).toString();
            names << (at.data(roles.key("blocked")).toBool() ? "[" + name + "]" : name);
        }
        return names;
    }

    // Declared before the harness, so that even without TearDown the harness would be destroyed
    // first.
    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(FilesViewSheetsTest, TheFolderPickerBlocksTheFolderBeingMovedAndCopiesOnlyItems)
{
    ScreenHarness &h = *m_harness;
    const czk::FileItem project = item(QStringLiteral("项目 Project"));
    // Built by hand: the pane shows the contents of this folder, so item() cannot find the folder
    // itself among the rows.
    czk::FileItem docs;
    docs.id = kDocs;
    docs.name = QStringLiteral("文档");
    docs.isFolder = true;
    screen().sheets()->setFolderPicker(FilesView::FolderPickerRequest{FilesView::FolderPickerMode::move, {docs, project}});
    h.settle();
    ASSERT_TRUE(opened(QStringLiteral("folderPickerSheet")));
    // The rows may arrive after the sheet has opened, so the names are checked only once there are
    // some.
    ASSERT_TRUE(waitUntil([&] { return !pickerNames().isEmpty(); }));
    EXPECT_TRUE(pickerNames().contains(QStringLiteral("[文档]"))) << "a folder cannot go into itself";
    EXPECT_TRUE(pickerNames().contains(QStringLiteral("Photos")));
    // The blocked ids are those of the items being moved, in the order they were given.
    EXPECT_EQ(screen().sheets()->folderPickerBlockedIds(), (QStringList{kDocs, project.id}));
    h.writeVariants(QStringLiteral("FolderPickerView"));

    // Esc closes it and clears the state.
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(screen().sheets()->showsFolderPicker());
    EXPECT_FALSE(opened(QStringLiteral("folderPickerSheet")));

    // Copy mode without items picks a folder but copies nothing.
    markRequests();
    screen().sheets()->setFolderPicker(FilesView::FolderPickerRequest{FilesView::FolderPickerMode::copy, {}});
    h.settle();
    h.click(inSheet(QStringLiteral("folderPickerSheet"), QStringLiteral("folderPickerConfirm")));
    h.settle();
    EXPECT_FALSE(screen().sheets()->showsFolderPicker());
    // An empty item list must stop before the service is asked; the sheet closing alone would not
    // show that.
    EXPECT_TRUE(requestsAt(QStringLiteral("/files/copy")).empty());
}

// The prompt is set by hand with one file conflict and one folder conflict, so no move has to run
// first and both groups of choices appear.
TEST_F(FilesViewSheetsTest, MoveConflictChoicesStartAtKeepingBothAndEitherAnswerClearsThePrompt)
{
    ScreenHarness &h = *m_harness;
    MoveConflictPrompt prompt;
    prompt.ids = {QStringLiteral("1")};
    prompt.targetId = kProject;
    czk::MoveConflict file;
    file.sourceFid = QStringLiteral("9007199254741002");
    file.sourceName = QStringLiteral("file2.txt");
    czk::MoveConflict folder;
    folder.sourceFid = QStringLiteral("9007199254740996");
    folder.sourceName = QStringLiteral("项目 Project");
    folder.sourceIsFolder = true;
    // Only the folder sets a kind; the file keeps the default one.
    folder.kind = czk::MoveConflict::Kind::folderFolder;
    prompt.check.hasConflict = true;
    prompt.check.conflicts = {file, folder};
    m_pane->operations()->setMoveConflictPrompt(prompt);
    h.settle();
    ASSERT_TRUE(opened(QStringLiteral("moveConflictSheet")));
    // One choice for the files and one for the folders, each starting at keeping both.
    const auto options = itemsInSheet(QStringLiteral("moveConflictSheet"), QStringLiteral("conflictOption"));
    ASSERT_EQ(options.size(), 4);
    QStringList checked;
    for (QQuickItem *option : options) {
        // Collected in tree order, so comparing the whole list also proves the count: a group with
        // nothing selected, or with two options selected, would change its length.
        if (option->property("selected").toBool())
            checked << ScreenHarness::accessibleName(option);
    }
    EXPECT_EQ(checked, (QStringList{"保留两者（自动重命名）", "保留两者（自动重命名）"}));
    EXPECT_EQ(ScreenHarness::accessibleName(options[3]), QStringLiteral("合并到目标文件夹")) << "folders may also merge";
    h.writeVariants(QStringLiteral("MoveConflictSheet"));

    // Cancelling has to clear the prompt on the pane as well as close the sheet, since the prompt
    // is what opened it.
    h.click(inSheet(QStringLiteral("moveConflictSheet"), QStringLiteral("moveConflictCancel")));
    h.settle();
    EXPECT_FALSE(m_pane->operations()->moveConflictPrompt());
    EXPECT_FALSE(opened(QStringLiteral("moveConflictSheet")));
}

TEST_F(FilesViewSheetsTest, RatingRemarkAndTreeExportSheets)
{
    ScreenHarness &h = *m_harness;
    const czk::FileItem report = item(QStringLiteral("file2.txt"));

    // Rating: no star to start with; three stars rate the file, "完成" closes.
    screen().sheets()->setRatingTargets(QList<czk::FileItem>{report});
    h.settle();
    ASSERT_TRUE(opened(QStringLiteral("ratingSheet")));
    QObject *rating = h.object(QStringLiteral("ratingSheet"));
    // The file has no score yet, so the 3 expected below can only come from the star clicked here.
    EXPECT_EQ(rating->property("score").toInt(), 0);
    h.writeVariants(QStringLiteral("RatingSheet"));
    h.click(inSheet(QStringLiteral("ratingSheet"), QStringLiteral("ratingStar3")));
    h.click(inSheet(QStringLiteral("ratingSheet"), QStringLiteral("ratingDone")));
    h.settle();
    EXPECT_FALSE(screen().sheets()->showsRatingSheet());
    // Looked up afresh on each try: `report` is a copy from before the rating and would never show
    // the new score.
    EXPECT_TRUE(waitUntil([&] { return item(QStringLiteral("file2.txt")).score == 3; }));

    // Remark: a spinner while the remark is read (unread until the sheet has closed:
    // holdRemarkReads); Esc leaves it without a change.
    holdRemarkReads();
    screen().showRemarkEditor(report);
    h.settle();
    ASSERT_TRUE(opened(QStringLiteral("remarkEditorSheet")));
    EXPECT_TRUE(inSheet(QStringLiteral("remarkEditorSheet"), QStringLiteral("remarkLoading"))->isVisible());
    // Fatal, because the next line uses the pointer.
    ASSERT_TRUE(screen().sheets()->remark());
    EXPECT_FALSE(screen().sheets()->remark()->loaded());
    // The remark editor is a window of its own, so the key goes straight to that window instead of
    // through the harness.
    QTest::keyClick(qobject_cast<QWindow *>(h.object(QStringLiteral("remarkEditorSheet"))), Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(screen().sheets()->showsRemarkEditor());
    // The remark object goes away with the sheet, so opening the editor again cannot show what was
    // left from this time.
    EXPECT_FALSE(screen().sheets()->remark());
    // Released only after the last check; an earlier reply could end the loading state the checks
    // above rely on.
    releaseRemarkReads();

}

TEST_F(FilesViewSheetsTest, TreeExportOptionsAndResult)
{
    ScreenHarness &h = *m_harness;
    const QString options = QStringLiteral("exportTreeOptionsSheet");
    // The options: one folder by name, three items by number, where the file goes.
    FilesViewModel::TreeExportRequest request;
    request.items = {item(QStringLiteral("项目 Project"))};
    request.destinationId = kDocs;
    request.destinationName = QStringLiteral("文档");
    m_pane->operations()->setTreeExportRequest(request);
    h.settle();
    ASSERT_TRUE(opened(options));
    EXPECT_EQ(inSheet(options, QStringLiteral("exportTreeCount"))->property("text").toString(), QStringLiteral("1"));
    EXPECT_EQ(inSheet(options, QStringLiteral("exportTreeDestination"))->property("text").toString(),
              QStringLiteral("将导出「项目 Project」，导出文件保存到「文档」"));
    EXPECT_EQ(inSheet(options, QStringLiteral("exportTreeDepth"))->property("value").toInt(), 25);
    h.writeVariants(QStringLiteral("ExportTreeOptionsSheet"), {}, {QStringLiteral("zh-Hans")});
    // Setting a new request while the sheet is open updates it in place: with one item the text
    // names it, with three it gives the number.
    request.items = {item(QStringLiteral("项目 Project")), item(QStringLiteral("file2.txt")), item(QStringLiteral("file10.txt"))};
    m_pane->operations()->setTreeExportRequest(request);
    h.settle();
    EXPECT_EQ(inSheet(options, QStringLiteral("exportTreeDestination"))->property("text").toString(),
              QStringLiteral("将导出 3 个项目，导出文件保存到「文档」"));
    h.click(inSheet(options, QStringLiteral("exportTreeClose")));
    h.settle();
    EXPECT_FALSE(m_pane->operations()->treeExportRequest());

    // The result: the tree as typed, where it went, copied alone; an empty tree says so.
    const QString sheet = QStringLiteral("exportTreeSheet");
    FilesViewModel::TreeExportResult result;
    result.fileName = QStringLiteral("项目 Project_目录树.txt");
    result.destinationName = QStringLiteral("文档");
    // The tags must show as typed: a text item that guessed its format could turn the <b> into
    // bold type, which is why the format is checked below as well as the text. The 200 dashes make
    // one very long line.
    result.text = QStringLiteral("项目 Project\n├── <b>计划</b>.docx\n└── notes.md  %@ ") + QString(200, QLatin1Char('-')) + "\n";
    m_pane->operations()->setTreeExport(result);
    h.settle();
    ASSERT_TRUE(opened(sheet));
    QQuickItem *text = inSheet(sheet, QStringLiteral("exportTreeText"));
    EXPECT_EQ(text->property("text").toString(), result.text);
    EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(inSheet(sheet, QStringLiteral("exportTreeSaved"))->property("text").toString(),
              QStringLiteral("已保存到「文档」：项目 Project_目录树.txt"));
    EXPECT_EQ(inSheet(sheet, QStringLiteral("exportTreeCopy"))->property("title").toString(), QStringLiteral("复制"));
    h.writeVariants(QStringLiteral("ExportTreeSheet"), {}, {QStringLiteral("zh-Hans")});
    // Puts known text on the clipboard, so that finding the tree there proves that Return copied
    // it.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    h.key(Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), result.text);
    // Only plain text is offered, so pasting into a rich text editor brings no markup or styling
    // along.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    EXPECT_EQ(inSheet(sheet, QStringLiteral("exportTreeCopy"))->property("title").toString(), QStringLiteral("已复制"));
    h.click(inSheet(sheet, QStringLiteral("exportTreeSheetDone")));
    h.settle();
    EXPECT_FALSE(m_pane->operations()->treeExport());

    result.text.clear();
    m_pane->operations()->setTreeExport(result);
    h.settle();
    EXPECT_EQ(inSheet(sheet, QStringLiteral("exportTreeText"))->property("text").toString(), QStringLiteral("（目录树为空）"));
    EXPECT_EQ(inSheet(sheet, QStringLiteral("exportTreeCopy"))->property("title").toString(), QStringLiteral("复制"))
        << "a new result starts uncopied";
    h.key(Qt::Key_Return);
    // Return copies the tree itself, which is empty, and not the placeholder shown in its place.
    // The clipboard held the earlier tree until now, so an empty one shows that the copy ran.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(m_pane->operations()->treeExport());

    // "导出全部" sends no limit; 3 picked and Return sends 3. The pane closes the sheet. (The
    // service refuses every try, so that each export ends at once.)
    script(QStringLiteral("/files/export_dir"), R"({"state": false, "errno": 990001, "error": "参数错误"})", 8);
    // Runs one export and returns the limit it sent. Nullopt means that the request had no
    // layer_limit field at all, which is different from a field with an empty value.
    auto exportedWith = [&](const std::function<void()> &start) -> std::optional<QString> {
        markRequests();
        start();
        h.settle();
        if (!waitUntil([&] { return !requestsAt(QStringLiteral("/files/export_dir")).empty(); }))
            return QStringLiteral("<no export>");
        EXPECT_FALSE(opened(options));
        // The second export must not start while the first is still running.
        EXPECT_TRUE(waitUntil([&] { return !m_pane->operations()->exportingTree(); }));
        // The first request after the mark is enough; refused exports may be tried again.
        const auto form = requestsAt(QStringLiteral("/files/export_dir")).front().formItems();
        return form.contains("layer_limit") ? std::optional<QString>(form.value("layer_limit")) : std::nullopt;
    };
    EXPECT_EQ(exportedWith([&] {
                  m_pane->operations()->setTreeExportRequest(request);
                  h.settle();
                  h.click(inSheet(options, QStringLiteral("exportTreeAll")));
              }),
              std::nullopt);
    m_pane->operations()->setTreeExport(std::nullopt);
    EXPECT_EQ(exportedWith([&] {
                  m_pane->operations()->setTreeExportRequest(request);
                  h.settle();
                  // Calls the control's `picked` directly with 3 instead of working its list. The
                  // argument is wrapped in a QVariant because that is how QML passes untyped
                  // parameters.
                  QMetaObject::invokeMethod(inSheet(options, QStringLiteral("exportTreeDepth")), "picked",
                                            Q_ARG(QVariant, QVariant(3)));
                  h.key(Qt::Key_Return);
              }),
              QStringLiteral("3"));
    // The code scripted above has to reach the log, so a refused export leaves a trace.
    EXPECT_TRUE(h.takeWarnings().join('\n').contains(QStringLiteral("export_dir code=990001")));
}

TEST_F(FilesViewSheetsTest, TheLabelDialogPutsPickedLabelsOnTheFilesOrMakesANewOne)
{
    ScreenHarness &h = *m_harness;
    const czk::FileItem file = item(QStringLiteral("file2.txt"));
    // Fetches the file again on each call, since `file` is a copy from before any label was added.
    auto labelled = [&](const QString &name) {
        const auto labels = item(QStringLiteral("file2.txt")).labels;
        return std::any_of(labels.cbegin(), labels.cend(), [&](const czk::FileLabel &label) { return label.name == name; });
    };

    // Nothing picked to start with: no label can be applied yet.
    screen().showLabels({file});
    h.settle();
    ASSERT_TRUE(opened(QStringLiteral("labelDialog")));
    QQuickItem *important = nullptr;
    // Settles inside the wait, because a label that arrives from the service still needs its item
    // created before it can be found.
    ASSERT_TRUE(waitUntil([&] {
        h.settle();
        important = inSheet(QStringLiteral("labelDialog"), QStringLiteral("labelChoice_重要"));
        return important != nullptr;
    }));
    EXPECT_FALSE(inSheet(QStringLiteral("labelDialog"), QStringLiteral("labelDialogConfirm"))->isEnabled());
    h.click(important);
    h.settle();
    h.writeVariants(QStringLiteral("LabelDialogView"));
    h.click(inSheet(QStringLiteral("labelDialog"), QStringLiteral("labelDialogConfirm")));
    EXPECT_TRUE(waitUntil([&] { return !screen().sheets()->showsLabelDialog(); })) << "closes once the labels are on";
    // Checked without another wait: the dialog closes only after the labels are on, so the pane
    // must know them by now.
    EXPECT_TRUE(labelled(QStringLiteral("重要")));

    // Opened again: nothing picked; a new label is made with the file.
    screen().showLabels({file});
    h.settle();
    ASSERT_TRUE(opened(QStringLiteral("labelDialog")));
    // The file carries a label by now, but the dialog lists what to add and does not start from
    // what is there.
    EXPECT_TRUE(screen().sheets()->labels()->picked().isEmpty());
    // The click gives the name field the focus; without it the typed text would go elsewhere.
    h.click(inSheet(QStringLiteral("labelDialog"), QStringLiteral("labelDialogName")));
    h.type(QStringLiteral("季度"));
    h.key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !screen().sheets()->showsLabelDialog(); }));
    EXPECT_TRUE(labelled(QStringLiteral("季度")));
}

} // namespace
} // namespace quorvel::test
