/*
 * Checks the pager in two layers: the static functions that choose page buttons, read typed page
 * numbers and word the counts, and then the bar itself, loaded from QML over a real model. The
 * fixture hands the model a snapshot of the pane's state, lets the harness settle and looks items
 * up by object name, so a test must settle after each change before it reads the layout. Clicks
 * travel the other way, through the model into the stored defaults and the event object. The
 * interface language is shared by the whole process, so the tests that change it set zh-Hans again
 * at the end.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/components/SharePager.h"
#include "Quorvel/features/files/list/FilesPagerBarModel.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/features/files/screen/FilesStatus.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

TEST(SharePager, PageButtonsShowEveryPageUpToSevenAndAWindowWithAJumpFieldFromEight)
{
    constexpr int E = SharePager::kEllipsis;
    constexpr int J = SharePager::kJumpField;
    struct Case {
        int current;
        int total;
        QList<int> items;
    };
    // Up to seven pages all get a button, and a single page gets none. From eight on, pages 1 to 3
    // share one layout and the last three share another; in between, the current page stands
    // between its neighbours. For 17 of 20 that gives 16, 17, 18 with an ellipsis on both sides;
    // for 18 it gives 17, 18, 19 and no second ellipsis, since 19 already touches 20.
    const Case cases[] = {
        {1, 1, {}},
        {1, 2, {1, 2}},
        {4, 7, {1, 2, 3, 4, 5, 6, 7}},
        {1, 8, {1, 2, 3, 4, E, J, 8}},
        {3, 20, {1, 2, 3, 4, E, J, 20}},
        {4, 20, {1, E, 3, 4, 5, E, J, 20}},
        {17, 20, {1, E, 16, 17, 18, E, J, 20}},
        {18, 20, {1, E, 17, 18, 19, J, 20}},
        {20, 20, {1, E, 17, 18, 19, J, 20}},
        {5, 8, {1, E, 4, 5, 6, E, J, 8}},
        {6, 8, {1, E, 5, 6, 7, J, 8}},
        {1, 0, {}},
        {4, 8, {1, E, 3, 4, 5, E, J, 8}},
        {3, 10, {1, 2, 3, 4, E, J, 10}},
        {5, 10, {1, E, 4, 5, 6, E, J, 10}},
        {7, 10, {1, E, 6, 7, 8, E, J, 10}},
        {8, 10, {1, E, 7, 8, 9, J, 10}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SharePager::pageItems(c.current, c.total), c.items) << c.current << " of " << c.total;
    EXPECT_EQ(SharePager::typedPage(QStringLiteral(" 12 ")), 12);
    // 0 stands for "no page": text that is not a number and a negative number both give it, so a
    // caller can tell it from real pages, which start at 1.
    EXPECT_EQ(SharePager::typedPage(QStringLiteral("abc")), 0);
    EXPECT_EQ(SharePager::typedPage(QStringLiteral("-3")), 0);
}

TEST(SharePager, TheJumpFieldKeepsSevenDigitsAndBringsTheTypedPageIntoRange)
{
    EXPECT_EQ(SharePager::jumpText(QStringLiteral("1a2")), QStringLiteral("12"));
    EXPECT_EQ(SharePager::jumpText(QStringLiteral("12345678")), QStringLiteral("1234567"));
    // The fullwidth 4 counts as a digit in Unicode, so a general digit test would let it through;
    // only 0 to 9 are kept, and the line break and the space go too.
    EXPECT_EQ(SharePager::jumpText(QStringLiteral("\n3 ４5")), QStringLiteral("35")) << "ASCII digits only";
    struct Case {
        const char *text;
        int totalPages;
        int page;
    };
    // Empty text gives 0, no jump at all, while a typed 0 is a number and is raised to page 1.
    // With no pages the upper bound is still 1, so 3 becomes 1 and not 0.
    for (const Case &c : {Case{"0", 12, 1}, Case{"999", 12, 12}, Case{"5", 12, 5}, Case{"", 12, 0}, Case{"3", 0, 1}})
        EXPECT_EQ(SharePager::jumpTarget(QString::fromUtf8(c.text), c.totalPages), c.page) << c.text << " of " << c.totalPages;
}

// The pagers' total names what it counts in the count's form: "1 item", not "1 items", for each
// unit the pagers count in, and again once the language changes.
TEST(SharePagerBar, ATotalOfOneNamesWhatItCountsInTheSingular)
{
    struct Case {
        const char *unit;
        const char *one;
        const char *two;
    };
    const Case cases[] = {
        {"个", "1 item in total", "2 items in total"},
        {"项", "1 item in total", "2 items in total"},
        {"个文件", "1 file in total", "2 files in total"},
        {"个共享", "1 shared folder in total", "2 shared folders in total"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        // A new harness for each unit, so that no text or count is left over from the unit before.
        ScreenHarness h;
        ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import Quorvel
SharePagerBar {
    required property string counted
    width: 900
    unit: counted
    totalCount: 1
}
)qml",
                            {{QStringLiteral("counted"), QString::fromUtf8(c.unit)}}),
                  nullptr);
        QQuickItem *count = h.require(QStringLiteral("pagerCount"));
        EXPECT_EQ(count->property("text").toString(), QStringLiteral("共 1 ") + QString::fromUtf8(c.unit));
        h.setLanguage(QStringLiteral("en"));
        EXPECT_EQ(count->property("text").toString(), QString::fromUtf8(c.one));
        // Only the count changes here, with the language already English: the text has to follow
        // the property by itself and switch from the singular to the plural.
        h.root()->setProperty("totalCount", 2);
        EXPECT_EQ(count->property("text").toString(), QString::fromUtf8(c.two));
        // The next round's first expectation is the Chinese text, read before it sets any
        // language.
        h.setLanguage(QStringLiteral("zh-Hans"));
    }
}

TEST(FilesPagerBar, PageContentsSplitFilesAndFolders)
{
    // The arguments are files, then folders. The total is their sum, a part that is 0 is left out
    // of the brackets, and with both 0 the text is empty, which is what lets the bar hide it.
    EXPECT_EQ(FilesPagerBarModel::pageContentsText(10, 2), QStringLiteral("本页 12 个（文件 10 个，文件夹 2 个）"));
    EXPECT_EQ(FilesPagerBarModel::pageContentsText(0, 3), QStringLiteral("本页 3 个（文件夹 3 个）"));
    EXPECT_EQ(FilesPagerBarModel::pageContentsText(5, 0), QStringLiteral("本页 5 个（文件 5 个）"));
    EXPECT_EQ(FilesPagerBarModel::pageContentsText(0, 0), QString());
    // Each language its own brackets and comma.
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(FilesPagerBarModel::pageContentsText(10, 1), QStringLiteral("11 on this page (10 files, 1 folder)"));
    EXPECT_EQ(FilesStatus::statusCountText(11, FilesStatus::itemSummaryText(10, 1), false, 0, false),
              QStringLiteral("11 items (10 files, 1 folder)"));
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(FilesPagerBarModel::pageContentsText(10, 1), QStringLiteral("本頁 11 個（檔案 10 個，資料夾 1 個）"));
    // The language object outlives this test, and later tests compare Chinese texts.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
}

namespace {

// The real bar over a real model. The members' order matters: the model is built from the pane,
// the defaults and the events declared above it, and the harness comes last, so that its QML items
// are destroyed before the model they are bound to.
class FilesPagerBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root is 1300 wide, above the 1250 from which the receive note shows, so a test that
        // wants the narrow layout has to set the bar's own width. A failed load is fatal here, and
        // the test's body does not run.
        ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import Quorvel
Rectangle {
    required property FilesPagerBarModel model
    implicitWidth: 1300
    implicitHeight: 300
    color: Colors.windowBackground
    FilesPagerBar { objectName: "bar"; width: parent.width; model: parent.model }
}
)qml",
                            {{QStringLiteral("model"), QVariant::fromValue(&model)}}),
                  nullptr);
    }
    FilesPagerBarModel::Snapshot page(qint64 current, qint64 total)
    {
        FilesPagerBarModel::Snapshot s;
        s.page = current;
        s.totalPages = total;
        // A last page that is not full: 12 pages of 200 less 37 are 2,363 entries, which still
        // take 12 pages.
        s.totalCount = total * 200 - 37;
        s.files = 10;
        s.folders = 2;
        return s;
    }
    QString text(const QString &name) { return h.require(name)->property("text").toString(); }

    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    FilesViewModel pane;
    AppEvents events;
    FilesPagerBarModel model{&pane, nullptr, defaults, events};
    ScreenHarness h;
};

} // namespace

TEST_F(FilesPagerBarTest, ShowsThePagesTheStatusAndTheReceiveNoteFrom1250Points)
{
    auto snapshot = page(6, 12);
    snapshot.selected = 1;
    snapshot.receiveHistory = true;
    snapshot.isLoading = true;
    snapshot.extract = AppEnvironment::BackgroundExtract{QStringLiteral("照片.zip"), 42};
    model.show(snapshot);
    h.settle();
    EXPECT_EQ(text(QStringLiteral("pageContentsText")), QStringLiteral("本页 12 个（文件 10 个，文件夹 2 个）"));
    EXPECT_EQ(text(QStringLiteral("selectionText")), QStringLiteral("已选 1 项"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("backgroundExtractButton"))), QStringLiteral("后台解压 照片.zip… 42%"));
    EXPECT_TRUE(h.require(QStringLiteral("receiveNote"))->isVisible());
    // Page 6 of 12 is in the middle, so the buttons are 1, 5, 6, 7 and 12, with the ellipses and
    // the jump field between them.
    EXPECT_TRUE(h.require(QStringLiteral("pageButton7"))->isVisible());
    EXPECT_EQ(h.require(QStringLiteral("pageButton6"))->property("current").toBool(), true);
    EXPECT_EQ(h.require(QStringLiteral("bar"))->height(), 44);
    h.writeVariants(QStringLiteral("FilesPagerBar"));

    QSignalSpy panel(&model, &FilesPagerBarModel::backgroundExtractPanelRequested);
    h.click(h.require(QStringLiteral("backgroundExtractButton")));
    EXPECT_EQ(panel.count(), 1);

    // Exactly 1250 shows the note; narrower hides it; the upload history never shows it.
    QQuickItem *bar = h.require(QStringLiteral("bar"));
    bar->setWidth(1250);
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("receiveNote"))->isVisible());
    bar->setWidth(1249);
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("receiveNote"))->isVisible());
    // The model's own answer has to agree with what the bar shows, as the width rule is asked of
    // it with the width as an argument.
    EXPECT_FALSE(model.showsReceiveNote(1249));
    snapshot.receiveHistory = false;
    model.show(snapshot);
    EXPECT_FALSE(model.showsReceiveNote(5000));
}

TEST_F(FilesPagerBarTest, AFewPagesShowThemAllAndAnEmptyPageNoContentsText)
{
    model.show(page(2, 5));
    h.settle();
    for (int p = 1; p <= 5; ++p)
        EXPECT_NE(h.item(QStringLiteral("pageButton%1").arg(p)), nullptr) << p;
    // Looked up with item, which gives null for a missing object; require is for objects that have
    // to be there.
    EXPECT_EQ(h.item(QStringLiteral("pagerJumpField")), nullptr);
    EXPECT_TRUE(h.require(QStringLiteral("previousPage"))->isEnabled());
    h.writePng(QStringLiteral("FilesPagerBar-five-light"));

    // A snapshot left at its defaults stands for a pane with nothing in it: no page buttons, no
    // contents text, no selection and no step in either direction.
    FilesPagerBarModel::Snapshot empty;
    model.show(empty);
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("pageContentsText"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("selectionText"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("previousPage"))->isEnabled());
    EXPECT_FALSE(h.require(QStringLiteral("nextPage"))->isEnabled());
    EXPECT_EQ(h.item(QStringLiteral("pageButton1")), nullptr);
}

TEST_F(FilesPagerBarTest, ChoosingAPageSizeStoresItAndAnnouncesItEvenWhenUnchanged)
{
    EXPECT_EQ(model.pageSize(), 200);
    // A stored number is not taken as it is: 100 is none of the sizes offered, so the model goes
    // on answering 200 and the stored value stays unused.
    defaults.set(FileListPreferences::kPageSizeKey, 100);
    EXPECT_EQ(model.pageSize(), 200) << "not one of the options";
    int posts = 0;
    QObject::connect(&events, &AppEvents::filesPagingSettingsChanged, [&] { ++posts; });
    h.click(h.require(QStringLiteral("pageSizeMenu")));
    h.click(h.require(QStringLiteral("pageSizeOption50")));
    EXPECT_EQ(defaults.integer(FileListPreferences::kPageSizeKey), 50);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("pageSizeMenu"))), QStringLiteral("每页50个"));
    // The same size again writes nothing new but is announced all the same, so the count goes from
    // 1 to 2; listeners cannot take the event as proof of a change.
    model.applyPageSize(50);
    EXPECT_EQ(posts, 2);
}

// A pane of four at 1280 points is about 270 wide: where the row does not fit, the page-size menu
// and then the step buttons give way, and the total stays whole inside the bar in every language
// and text size.
TEST_F(FilesPagerBarTest, ANarrowBarKeepsTheTotalWhole)
{
    FilesPagerBarModel::Snapshot seven;
    seven.totalCount = 7;
    seven.files = 7;
    model.show(seven);
    QQuickItem *bar = h.require(QStringLiteral("bar"));
    // Visible and within the bar, less 16 points at the right. Positions are compared in scene
    // coordinates because the items sit at different depths; the half point allows for rounding in
    // the layout.
    const auto inside = [&](const char *name) {
        QQuickItem *item = h.require(QLatin1String(name));
        EXPECT_TRUE(item->isVisible()) << name;
        const QRectF shown = h.sceneRect(item);
        const QRectF room = h.sceneRect(bar).adjusted(0, 0, -16, 0);
        EXPECT_GE(shown.left(), room.left()) << name;
        EXPECT_LE(shown.right(), room.right() + 0.5) << name;
    };
    for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
        for (const int level : {1, 4}) {
            SCOPED_TRACE(std::string(language) + " level " + std::to_string(level));
            h.setLanguage(QLatin1String(language));
            h.setFontLevel(level);
            // The round before ended at 200 points; the full row has to be shown to fit before the
            // bar is narrowed again.
            bar->setWidth(1300);
            h.settle();
            for (const char *shown : {"previousPage", "nextPage", "pageSizeMenu", "pagerCount"})
                inside(shown);
            // What shows fits; the menu gives way where it would not.
            for (const qreal width : {270.0, 240.0, 200.0}) {
                SCOPED_TRACE(width);
                bar->setWidth(width);
                h.settle();
                // Whether the menu still fits at 270 or 240 depends on the language and the text
                // size, so it is only checked while it shows. At 200, the last width, it has to be
                // gone in every combination.
                if (h.require(QStringLiteral("pageSizeMenu"))->isVisible())
                    inside("pageSizeMenu");
                inside("pagerCount");
            }
            EXPECT_FALSE(h.require(QStringLiteral("pageSizeMenu"))->isVisible());
        }
    }
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.setFontLevel(1);
}

// The service's count is 64 bits: a total past what 32 bits hold reads as itself, and the page
// buttons stop at the last page an int can name.
TEST_F(FilesPagerBarTest, ATotalPastThirtyTwoBitsReadsWhole)
{
    FilesPagerBarModel::Snapshot huge;
    huge.page = 1;
    huge.totalCount = 1'000'000'000'000'000;
    // 10^15 entries at 200 a page are 5 × 10^12 pages, far beyond the 2,147,483,647 an int holds.
    // The model has to stop at that value; a plain conversion could give any number, even a
    // negative one.
    huge.totalPages = huge.totalCount / 200;
    huge.files = 200;
    model.show(huge);
    h.settle();
    EXPECT_EQ(text(QStringLiteral("pagerCount")), QStringLiteral("共 1000000000000000 个"));
    EXPECT_EQ(model.totalPages(), std::numeric_limits<int>::max());
    EXPECT_TRUE(h.require(QStringLiteral("nextPage"))->isEnabled());
}
