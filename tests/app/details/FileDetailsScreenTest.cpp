// The properties sheet, the detail sidebar and the star control offscreen over the file list
// screen and the stand-in: what they show before and after loading, their controls by pointer
// and by name, with the PNGs of each to look at.
#include "tests/app/harness/WindowNames.h"
#include "tests/app/files/FilesPaneFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/features/files/details/duplicates/DuplicateFilesSheetModel.h"
#include "Quorvel/features/files/details/properties/FilePropertiesModel.h"
#include "Quorvel/features/files/screen/FilesView.h"
#include "Quorvel/foundation/ui/Colors.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Each test loads a folder through show(), then drives the loaded screen by the object names of
// its QML items and checks both those items and the models behind them. m_harness is null until
// show() has run, so screen(), text(), openProperties() and openImageDuplicates() need it called
// first.
class FileDetailsScreenTest : public FilesPaneTest {
protected:
    void SetUp() override
    {
        FilesPaneTest::SetUp();
        m_pane = makePane(false, std::nullopt, true, false);
    }
    void TearDown() override
    {
        // The screen goes before the pane, because its root holds a plain pointer to the pane as
        // its "model" property. Both go before the base's TearDown, which would otherwise run
        // ahead of the members' own destructors.
        m_harness.reset();
        m_pane.reset();
        FilesPaneTest::TearDown();
    }
    // The folder must hold at least one entry: the wait below also asks for a non-empty list, so
    // an empty folder would run into its time limit. The screen is loaded only once the listing is
    // there, so tests start from filled rows.
    ScreenHarness &show(const QString &folder, bool sidebar = false, QSize size = {1100, 700})
    {
        m_pane->navigate(folder);
        // The directory id alone doesn't tell that its rows have come, so the items and the
        // loading state are asked for as well.
        EXPECT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == folder && !m_pane->items().isEmpty()
                                           && !m_pane->isLoading(); }));
        m_harness = std::make_unique<ScreenHarness>();
        // `sidebar` sets both properties: the sidebar is offered and open, or neither.
        m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/files/screen/FilesView.qml")),
                        {{QStringLiteral("model"), QVariant::fromValue(m_pane.get())},
                         {QStringLiteral("hasDetailSidebar"), sidebar},
                         {QStringLiteral("detailSidebar"), sidebar}},
                        ScreenOptions{.size = size});
        m_harness->settle();
        return *m_harness;
    }
    // The property comes out of a QVariant, which gives a null pointer if the root has no
    // FilesView under that name.
    FilesView *screen() const { return m_harness->root()->property("screen").value<FilesView *>(); }
    // Opens the properties of the shown entry and waits for what the service says.
    FilePropertiesModel *openProperties(const QString &name, bool loads = true)
    {
        // Setting the item is what opens the sheet; its model can be read right after, while its
        // values are still on their way.
        screen()->sheets()->setPropertiesItem(shownItem(*m_pane, name));
        FilePropertiesModel *model = screen()->sheets()->properties();
        // With `loads` false the info never gets a value, so the wait is for the newest
        // /category/get request to be answered instead.
        if (loads)
            EXPECT_TRUE(waitUntil([&] { return model->info().has_value(); }));
        else
            EXPECT_TRUE(waitUntil([&] {
                const auto sent = requestsAt(QStringLiteral("/category/get"));
                return !sent.empty() && sent.back().completed;
            }));
        m_harness->settle();
        return model;
    }
    QString text(const QString &name) const { return m_harness->require(name)->property("text").toString(); }
    // The duplicates sheet of the shown "IMG_0001.jpg" and its one copy: what the service found,
    // the copy's index in it and the sheet (none, with a failure, unless both came).
    struct ImageDuplicates {
        // Holds the original as well as its copy, so one copy makes two entries.
        QList<czk::DuplicateFile> found;
        // Index into `found` of the entry that isn't the original; it means something only when
        // `sheet` is set.
        int other = 0;
        DuplicateFilesSheetModel *sheet = nullptr;
    };
    // Asks the service directly and hands its answer to the screen, without going through the find
    // button of the properties sheet. ASSERT macros can't be used in a function that returns a
    // value, so failures are added by hand and `sheet` stays null; callers assert on it before
    // they go on.
    ImageDuplicates openImageDuplicates()
    {
        const czk::FileItem original = shownItem(*m_pane, QStringLiteral("IMG_0001.jpg"));
        ImageDuplicates opened{run(m_pane->fileService()->fetchDuplicates(original.id))};
        if (opened.found.size() != 2) {
            ADD_FAILURE() << "the image has " << opened.found.size() << " copies";
            return opened;
        }
        // The service may list the original first or second: {original, copy} gives 1, {copy,
        // original} gives 0.
        opened.other = opened.found[0].id == original.id ? 1 : 0;
        screen()->sheets()->setDuplicateLookup(FilesHostedSheets::DuplicateLookup{QUuid::createUuid(), original, opened.found});
        m_harness->settle();
        opened.sheet = screen()->sheets()->duplicates();
        if (!opened.sheet)
            ADD_FAILURE() << "no duplicates sheet";
        return opened;
    }

    // Declared before m_harness, so that it's also destroyed after it if the members go by
    // themselves.
    std::unique_ptr<FilesViewModel> m_pane;
    std::unique_ptr<ScreenHarness> m_harness;
};

// One pass over a loaded sheet. The order matters at the end: the location step closes the sheet
// and leaves the folder, so it has to be the last control tried.
TEST_F(FileDetailsScreenTest, ThePropertiesSheetOfAFile)
{
    ScreenHarness &h = show(kDocs);
    FilePropertiesModel *model = openProperties(QStringLiteral("年度报告 2023.pdf"));
    EXPECT_EQ(text(QStringLiteral("propertiesName")), QStringLiteral("年度报告 2023.pdf"));
    EXPECT_EQ(text(QStringLiteral("propertiesType")), QStringLiteral("pdf 文件"));
    // require() finds the item although it's hidden: the line exists from the start and only its
    // visibility changes.
    EXPECT_FALSE(h.require(QStringLiteral("propertiesSha1"))->isVisible());
    QQuickItem *toggle = h.require(QStringLiteral("propertiesSha1Toggle"));
    // The toggle is named for what a press would do next: 显示 while the hash is hidden, 隐藏 once
    // it's shown.
    EXPECT_EQ(h.accessibleName(toggle), QStringLiteral("显示"));
    h.click(toggle);
    EXPECT_TRUE(h.require(QStringLiteral("propertiesSha1"))->isVisible());
    EXPECT_EQ(h.accessibleName(toggle), QStringLiteral("隐藏"));
    EXPECT_EQ(text(QStringLiteral("propertiesSha1")), model->sha1());
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("propertiesFindDuplicates"))), QStringLiteral("查找重复文件"));
    h.writeVariants(QStringLiteral("FileProperties-file-sha1"));

    QQuickItem *copy = h.require(QStringLiteral("propertiesSha1Copy"));
    h.click(copy);
    EXPECT_EQ(h.accessibleName(copy), QStringLiteral("已复制"));

    // A star rates at once; the pane sends it.
    h.click(h.require(QStringLiteral("ratingStar5")));
    // The model has the new score without any wait; only the request is waited for, on the next
    // line.
    EXPECT_EQ(model->score(), 5);
    EXPECT_TRUE(waitUntil([&] { return !requestsAt(QStringLiteral("/files/score")).empty(); }));
    EXPECT_EQ(requestsAt(QStringLiteral("/files/score")).back().formItems().value("score"), "5");

    // A location step closes the sheet and opens the folder in the pane.
    QQuickItem *step = h.require(QStringLiteral("propertiesLocationStep"));
    EXPECT_EQ(h.accessibleName(step), QStringLiteral("根目录"));
    h.click(step);
    // The sheet is gone as soon as the click returns, while the folder's listing still has to
    // load, hence the wait after it.
    EXPECT_FALSE(screen()->sheets()->showsPropertiesSheet());
    EXPECT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == QStringLiteral("0") && !m_pane->isLoading(); }));
}

// A folder first, then a file whose request is answered with something unreadable. Both use the
// same screen, so the first sheet is closed and settled before the second opens.
TEST_F(FileDetailsScreenTest, AFolderAndAnEntryWhosePropertiesNeverCame)
{
    ScreenHarness &h = show(kDocs);
    openProperties(QStringLiteral("项目 Project"));
    EXPECT_EQ(text(QStringLiteral("propertiesType")), QStringLiteral("文件夹"));
    EXPECT_FALSE(h.require(QStringLiteral("propertiesSha1Toggle"))->isVisible());
    // The folder holds files only, and the half about subfolders is left out rather than shown as
    // zero.
    EXPECT_EQ(text(QStringLiteral("propertiesCounts")), QStringLiteral("文件 2"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("propertiesDurationToggle"))), QStringLiteral("显示视频时长"));
    h.writeVariants(QStringLiteral("FileProperties-folder"));
    h.click(h.require(QStringLiteral("propertiesClose")));
    EXPECT_FALSE(screen()->sheets()->showsPropertiesSheet());
    h.settle();

    ScriptedAnswer broken;
    broken.path = QStringLiteral("/category/get");
    broken.body = "<html>";
    // Has to be in place before the sheet opens, since opening it sends the request that should
    // get this answer.
    service().script(broken);
    openProperties(QStringLiteral("file2.txt"), false);
    // Without an answer the location row stays, with a dash, whereas the contents row isn't shown
    // at all.
    EXPECT_EQ(text(QStringLiteral("propertiesLocation")), QStringLiteral("—"));
    EXPECT_FALSE(h.require(QStringLiteral("propertiesCounts"))->isVisible());
    h.writeVariants(QStringLiteral("FileProperties-unloaded"));
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(screen()->sheets()->showsPropertiesSheet());
}

// Goes through the sidebar's states in turn: nothing selected, two entries, one entry, collapsed.
// The sidebar doesn't change its own open state; it asks through a signal, and the test answers in
// the host's place by setting the property.
TEST_F(FileDetailsScreenTest, TheSidebarFollowsTheSelection)
{
    ScreenHarness &h = show(kDocs, true);
    // The root is a QML object whose signal has no C++ member to point to, so the spy takes the
    // signature as a string.
    QSignalSpy requested(h.root(), SIGNAL(detailSidebarRequested(bool)));
    // The same item is checked again after each selection below, so it has to be kept and hidden
    // rather than made anew.
    QQuickItem *placeholder = h.require(QStringLiteral("detailSidebarPlaceholder"));
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->property("title").toString(), QStringLiteral("选中文件/文件夹，查看详情"));
    h.writeVariants(QStringLiteral("FileDetailSidebar-none"));

    selectShown(*m_pane, {QStringLiteral("file2.txt"), QStringLiteral("file10.txt")});
    h.settle();
    EXPECT_EQ(placeholder->property("title").toString(), QStringLiteral("已选中 2 个项目"));
    EXPECT_EQ(placeholder->property("desc").toString(), QStringLiteral("选中单个文件/文件夹，查看详情"));
    h.writeVariants(QStringLiteral("FileDetailSidebar-two"));

    selectShown(*m_pane, {QStringLiteral("年度报告 2023.pdf")});
    // Content exists only for a single selected entry, and its info comes later still, so the
    // pointer is tested before the info.
    ASSERT_TRUE(waitUntil([&] {
        return screen()->details()->content() && screen()->details()->content()->info().has_value();
    }));
    h.settle();
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(text(QStringLiteral("propertiesName")), QStringLiteral("年度报告 2023.pdf"));
    EXPECT_TRUE(h.require(QStringLiteral("propertiesRename"))->isVisible()) << "compact: under the name";
    h.writeVariants(QStringLiteral("FileDetailSidebar-file"));

    QQuickItem *collapse = h.require(QStringLiteral("detailSidebarCollapse"));
    EXPECT_EQ(h.accessibleName(collapse), QStringLiteral("收起"));
    h.hover(collapse);
    h.writePng(QStringLiteral("FileDetailSidebar-collapse-hovered"));
    h.click(collapse);
    ASSERT_EQ(requested.size(), 1);
    // The argument is the state asked for, here closed. Nothing has collapsed yet; that takes the
    // property set below.
    EXPECT_FALSE(requested.at(0).at(0).toBool());

    // Collapsed, the list's header carries the toggle that opens it again.
    h.root()->setProperty("detailSidebar", false);
    h.settle();
    QQuickItem *expand = h.require(QStringLiteral("headerSidebarToggle"));
    EXPECT_TRUE(expand->isVisible());
    EXPECT_EQ(h.accessibleName(expand), QStringLiteral("展开"));
    h.writeVariants(QStringLiteral("FileDetailSidebar-collapsed"));
    // The time column's title and its direction end before the toggle, in English at the
    // largest text too.
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    for (const QString &name : {QStringLiteral("timeColumnTitle"), QStringLiteral("timeDirection")}) {
        // The predicate asks for visibility too, so that a hidden item of the same name isn't
        // measured by mistake.
        QQuickItem *shown = ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            return item->objectName() == name && item->isVisible();
        });
        ASSERT_TRUE(shown) << qPrintable(name);
        // Both rectangles are in scene coordinates, which makes them comparable although the items
        // have different parents.
        EXPECT_FALSE(h.sceneRect(shown).intersects(h.sceneRect(expand))) << qPrintable(name);
    }
    // There the toggle keeps only its arrow, so that the title reads whole; it keeps its name.
    QQuickItem *timeTitle = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
        return item->objectName() == QLatin1String("timeColumnTitleText") && item->isVisible();
    });
    ASSERT_TRUE(timeTitle);
    // `truncated` is true once a Text has been elided, so this fails when the title ends in dots
    // even if it doesn't touch the toggle.
    EXPECT_FALSE(timeTitle->property("truncated").toBool()) << qPrintable(timeTitle->property("text").toString());
    EXPECT_FALSE(h.require(QStringLiteral("detailSidebarToggleWord"))->isVisible());
    EXPECT_EQ(h.accessibleName(expand), QStringLiteral("Expand"));
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.settle();
    h.click(expand);
    // The spy keeps counting from the collapse above, so the request to expand is its second
    // entry.
    ASSERT_EQ(requested.size(), 2);
    EXPECT_TRUE(requested.at(1).at(0).toBool());
}

// Gives the sheet a list made here rather than the service's, long enough for a drag over several
// rows, then goes through click, band, confirmation and the empty state.
TEST_F(FileDetailsScreenTest, TheDuplicatesSheetSelectsAndConfirms)
{
    ScreenHarness &h = show(kPhotos);
    const czk::FileItem original = shownItem(*m_pane, QStringLiteral("IMG_0001.jpg"));
    const auto found = run(m_pane->fileService()->fetchDuplicates(original.id));
    // The image and its one copy. Later lines index the list, so a different size has to stop the
    // test here.
    ASSERT_EQ(found.size(), 2);
    // Four more copies elsewhere, so that a band can span rows.
    QList<czk::DuplicateFile> copies = found;
    for (int i = 1; i <= 4; ++i) {
        // Starts as a copy of a real entry, so the fields not set below hold believable values.
        // The id must differ for each, because the selection is a set of ids.
        czk::DuplicateFile extra = found.last();
        extra.id = QStringLiteral("extra%1").arg(i);
        extra.name = QStringLiteral("IMG_0001 (%1).jpg").arg(i);
        // Three folder names contain tags, which would vanish from the row if the text were read
        // as markup, and the fourth copy has no folder name at all.
        extra.parentName = i == 4 ? QString() : QStringLiteral("<b>备份</b>");
        copies << extra;
    }
    screen()->sheets()->setDuplicateLookup(FilesHostedSheets::DuplicateLookup{QUuid::createUuid(), original, copies});
    h.settle();
    DuplicateFilesSheetModel *sheet = screen()->sheets()->duplicates();
    ASSERT_TRUE(sheet);
    // The popup and the child window both exist as objects, whichever is used. At the default
    // width of 1100 the popup is the one that opens.
    EXPECT_TRUE(h.object(QStringLiteral("duplicatesSheet"))->property("opened").toBool()) << "a popup where it fits";
    EXPECT_FALSE(h.root()->findChild<QQuickWindow *>(QStringLiteral("duplicatesWindow"))->isVisible());
    // Six entries were given, and the current file isn't counted: 6 - 1 = 5.
    EXPECT_EQ(text(QStringLiteral("duplicatesSubtitle")), QStringLiteral("5 个可删除副本，当前文件默认保留"));

    QList<QQuickItem *> names;
    // Used as a walk over the item tree: the predicate returns false each time, so the search
    // never stops early and collects each match on its way.
    ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        if (item->objectName() == QStringLiteral("duplicatesName"))
            names << item;
        return false;
    });
    ASSERT_EQ(names.size(), 6);
    // The walk follows the item tree, whose order needn't be that of the rows on screen, so the
    // names are sorted from top to bottom.
    std::sort(names.begin(), names.end(), [&](QQuickItem *a, QQuickItem *b) { return h.sceneRect(a).top() < h.sceneRect(b).top(); });
    // The current file is at the top, and the rows follow the order of `copies`; names[1]
    // therefore stands for copies[1]. The band's result below depends on this order too.
    h.click(names[1]);
    EXPECT_EQ(sheet->selectedIDs(), QSet<QString>{copies[1].id});
    h.writeVariants(QStringLiteral("DuplicateFilesSheet-selection"));

    // A band from the first row's middle into the third row.
    QQuickItem *list = h.require(QStringLiteral("duplicatesList"));
    const QPointF x0(700, 30);
    // The points are in the list's own coordinates. The button stays down over both moves, so the
    // band and what it has taken can be checked before the release.
    h.press(list, x0);
    h.moveTo(list, QPointF(700, 60));
    h.moveTo(list, QPointF(720, 150));
    EXPECT_TRUE(h.require(QStringLiteral("duplicatesMarquee"))->isVisible());
    // The band touches the first three rows: copies[0] is the current file and is left out,
    // copies[1] was already selected by the click, and copies[2] is new.
    EXPECT_EQ(sheet->selectedIDs(), (QSet<QString>{copies[1].id, copies[2].id})) << "the current file is never taken";
    h.writeVariants(QStringLiteral("DuplicateFilesSheet-marquee"));
    h.release(list, QPointF(720, 150));
    EXPECT_FALSE(sheet->showsMarquee());

    h.click(h.require(QStringLiteral("duplicatesDeleteSelected")));
    EXPECT_TRUE(h.object(QStringLiteral("duplicatesConfirm"))->property("opened").toBool());
    EXPECT_EQ(h.object(QStringLiteral("duplicatesConfirm"))->property("title").toString(),
              QStringLiteral("删除选中的 2 个重复文件？"));
    // Ends the question alone; the sheet under it is still open for the close button on the next
    // lines.
    h.key(Qt::Key_Escape);
    EXPECT_FALSE(sheet->showsConfirmation());
    h.click(h.require(QStringLiteral("duplicatesClose")));
    EXPECT_FALSE(screen()->sheets()->showsDuplicatesSheet());

    // A lookup that found nothing still opens the sheet, which then shows its empty state.
    screen()->sheets()->setDuplicateLookup(FilesHostedSheets::DuplicateLookup{QUuid::createUuid(), original, {}});
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("duplicatesEmpty"))->isVisible());
    h.writeVariants(QStringLiteral("DuplicateFilesSheet-empty"));
    screen()->sheets()->closeDuplicatesSheet();
}

// Opens the copy's properties twice: once to end them with Esc, which leaves the sheet, and once
// to follow a folder, which closes both.
TEST_F(FileDetailsScreenTest, ACopysPropertiesOpenOverTheDuplicatesSheet)
{
    ScreenHarness &h = show(kPhotos);
    const ImageDuplicates d = openImageDuplicates();
    ASSERT_TRUE(d.sheet);
    // Looks the buttons up afresh on each call rather than keeping item pointers between the two
    // openings.
    auto openCopy = [&] {
        QList<QQuickItem *> buttons;
        ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            if (item->objectName() == QStringLiteral("duplicatesProperties"))
                buttons << item;
            return false;
        });
        std::sort(buttons.begin(), buttons.end(),
                  [&](QQuickItem *a, QQuickItem *b) { return h.sceneRect(a).top() < h.sceneRect(b).top(); });
        EXPECT_EQ(buttons.size(), 2);
        EXPECT_EQ(ScreenHarness::accessibleName(buttons.value(d.other)), QStringLiteral("文件详情"));
        // d.other is an index into the service's list, so this relies on the rows being shown in
        // that order. value() gives null for an index out of range where operator[] would not be
        // allowed.
        h.click(buttons.value(d.other));
        EXPECT_TRUE(d.sheet->properties());
        // The model is there at once and its info later. The pointer is tested again on each
        // round, since closing the properties makes it null.
        EXPECT_TRUE(waitUntil([&] { return d.sheet->properties() && d.sheet->properties()->info().has_value(); }));
        h.settle();
    };

    // The copy's own properties, without rename, labels or cover, over the sheet.
    openCopy();
    ASSERT_TRUE(d.sheet->properties());
    EXPECT_EQ(d.sheet->properties()->item().name, d.found[d.other].name);
    EXPECT_EQ(d.sheet->properties()->item().parentId, d.found[d.other].parentId);
    // The sidebar and the main sheet can be given these actions; a copy opened from this sheet
    // gets neither.
    EXPECT_FALSE(d.sheet->properties()->hasRename());
    EXPECT_FALSE(d.sheet->properties()->hasEditTags());
    QObject *over = h.object(QStringLiteral("duplicateCopyProperties"));
    ASSERT_TRUE(over);
    EXPECT_TRUE(over->property("opened").toBool());
    // Of two items with the same parent, the one with the higher z is drawn on top.
    EXPECT_GT(over->property("z").toReal(), h.object(QStringLiteral("duplicatesSheet"))->property("z").toReal());
    h.writeVariants(QStringLiteral("DuplicateFilesSheet-copyProperties"), {}, {QStringLiteral("zh-Hans")});

    // Esc ends the properties alone.
    h.key(Qt::Key_Escape);
    h.settle();
    EXPECT_FALSE(d.sheet->properties());
    EXPECT_TRUE(screen()->sheets()->showsDuplicatesSheet());

    // A folder of the copy's path closes both sheets and opens the folder.
    openCopy();
    ASSERT_TRUE(d.sheet->properties());
    // Step 0 is the first folder of the path, the root, whose id is the "0" waited for below.
    d.sheet->properties()->openLocationStep(0);
    h.settle();
    EXPECT_FALSE(screen()->sheets()->showsDuplicatesSheet());
    ASSERT_TRUE(waitUntil([&] { return m_pane->currentDirectoryId() == QStringLiteral("0"); }));
    h.settle();
    // object() finds nothing any more: the properties have been destroyed, not just hidden.
    EXPECT_FALSE(h.object(QStringLiteral("duplicateCopyProperties")));
}

// In a window narrower than the sheet it opens in a window-modal child window of its own size,
// and a copy's properties, too tall for that window, open in one of their own over it. Esc ends
// the top one only.
TEST_F(FileDetailsScreenTest, InANarrowWindowTheDuplicatesSheetIsAChildWindowOfItsOwnSize)
{
    // 900 is less than the sheet's width of 980, which is what makes it choose a window.
    ScreenHarness &h = show(kPhotos, false, {900, 640});
    const ImageDuplicates d = openImageDuplicates();
    ASSERT_TRUE(d.sheet);

    auto *window = h.root()->findChild<QQuickWindow *>(QStringLiteral("duplicatesWindow"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    EXPECT_FALSE(h.object(QStringLiteral("duplicatesSheet"))->property("visible").toBool()) << "no popup as well";
    EXPECT_EQ(window->transientParent(), h.window());
    EXPECT_EQ(window->modality(), Qt::WindowModal);
    // Wider than the 900 of the window below: the sheet keeps its size instead of shrinking to
    // fit.
    EXPECT_EQ(window->size(), QSize(980, 560));
    EXPECT_EQ(namesInEachLanguage(*window), QStringList({"重复文件", "Duplicates", "重複檔案"}));
    QQuickItem *list = h.require(QStringLiteral("duplicatesList"));
    ASSERT_TRUE(list);
    // Shows that the list itself sits in the child window; finding it by name wouldn't tell in
    // which of the windows it is.
    EXPECT_EQ(list->window(), window);
    EXPECT_EQ(h.sceneRect(list).width(), 980);

    // Two schemes by two text sizes give four PNGs, taken from the child window itself.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        h.setScheme(scheme);
        EXPECT_EQ(Colors::scheme(window), scheme) << "the child window follows the window below";
        for (const int level : {1, 4}) {
            h.setFontLevel(level);
            // Layout is finished in the polish step, so a picture taken before it could show the
            // previous text size.
            QQuickTest::qWaitForPolish(window, 1000);
            const QString name = QStringLiteral("DuplicateFilesSheet-window-%1-%2")
                                     .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(level);
            EXPECT_TRUE(window->grabWindow().save(QStringLiteral(QUORVEL_SCREENSHOT_DIR "/%1.png").arg(name)));
        }
    }
    // Back to the light scheme and the ordinary size before the second window opens, so that its
    // picture is taken in these.
    h.setScheme(ColorScheme::light);
    h.setFontLevel(1);

    // A copy's properties over it, in a window of their own over the sheet's.
    d.sheet->openProperties(d.found[d.other].id);
    ASSERT_TRUE(waitUntil([&] { return d.sheet->properties() && d.sheet->properties()->info().has_value(); }));
    h.settle();
    // Esc may destroy this window or only hide it. The QPointer turns null in the first case, and
    // the check after the key accepts both.
    QPointer<QQuickWindow> over = h.root()->findChild<QQuickWindow *>(QStringLiteral("duplicateCopyPropertiesWindow"));
    ASSERT_TRUE(over);
    ASSERT_TRUE(waitUntil([&] { return over->isVisible(); }));
    // The windows form a chain: main window, sheet, properties. Each one lies over the one that
    // opened it.
    EXPECT_EQ(over->transientParent(), window);
    EXPECT_EQ(over->size(), QSize(460, 600));
    EXPECT_EQ(namesInEachLanguage(*over), QStringList({"属性", "Properties", "內容"}));
    QObject *properties = h.object(QStringLiteral("duplicateCopyProperties"));
    ASSERT_TRUE(properties);
    EXPECT_TRUE(properties->property("opened").toBool());
    // A popup isn't an item with a window of its own, so its parent item tells which window it's
    // shown in.
    EXPECT_EQ(qvariant_cast<QQuickItem *>(properties->property("parent"))->window(), over);
    QQuickTest::qWaitForPolish(over, 1000);
    EXPECT_TRUE(over->grabWindow().save(QStringLiteral(QUORVEL_SCREENSHOT_DIR "/DuplicateFilesSheet-window-copyProperties.png")));

    QTest::keyClick(over, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !d.sheet->properties(); }));
    h.settle();
    EXPECT_TRUE(!over || !over->isVisible()) << "their window goes with them";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(screen()->sheets()->showsDuplicatesSheet()) << "Esc ends the properties alone";

    // Activation was with the window that just closed and comes back asynchronously, so the second
    // Esc waits for it.
    window->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return window->isActive(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !screen()->sheets()->showsDuplicatesSheet(); }));
    h.settle();
    EXPECT_FALSE(window->isVisible());
}

// Loads the control alone through a local harness. m_harness stays null here, so the fixture's
// screen() and text() can't be used.
TEST_F(FileDetailsScreenTest, TheStarsPreviewUnderThePointerAndClearOnTheCurrentStar)
{
    ScreenHarness h;
    // Off the window's corner and centre, where the pointer rests.
    h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            color: Colors.windowBackground
            implicitWidth: control.implicitWidth + 40
            implicitHeight: 2 * control.implicitHeight + 80
            StarRatingControl { id: control; objectName: "stars"; x: 20; y: 20; score: 2; starSize: 28 }
        })");
    QQuickItem *stars = h.require(QStringLiteral("stars"));
    // Carries the score asked for, with 0 for none. The clicks below are judged by this signal and
    // not by the control's score.
    QSignalSpy rated(stars, SIGNAL(rated(int)));
    QQuickItem *label = h.require(QStringLiteral("ratingLabel"));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("2 星评分"));
    h.hover(h.require(QStringLiteral("ratingStar4")));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("4 星评分"));
    EXPECT_EQ(label->property("color").value<QColor>().name(), QStringLiteral("#9e5f00")); // rating, light: the amber's text shade
    // The preview lasts only while the pointer is on a star; the label then goes back to the score
    // that is set.
    h.unhover();
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("2 星评分"));
    h.hover(h.require(QStringLiteral("ratingStar4")));
    h.writeVariants(QStringLiteral("StarRating-hover4-over2"));

    h.click(h.require(QStringLiteral("ratingStar2")));
    h.click(h.require(QStringLiteral("ratingStar3")));
    h.click(h.require(QStringLiteral("ratingClear")));
    ASSERT_EQ(rated.size(), 3);
    // With a score of 2, pressing star 2 asks for 0, whereas star 3 asks for 3.
    EXPECT_EQ(rated.at(0).at(0).toInt(), 0) << "the current star clears";
    EXPECT_EQ(rated.at(1).at(0).toInt(), 3);
    EXPECT_EQ(rated.at(2).at(0).toInt(), 0);
    // Set by the test in place of a host that takes the rating.
    stars->setProperty("score", 0);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("暂无评分"));
}

} // namespace
} // namespace quorvel::test
