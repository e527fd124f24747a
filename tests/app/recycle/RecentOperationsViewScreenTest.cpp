// The recent-operations page offscreen over the stand-in's log: the four row layouts under day
// headers, a selected group, the all-files sheet, the placeholders and the toast, with their
// controls by accessible name; the window's confirmations and the archive handed back.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/recycle/RecycleBinFixture.h"

#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/recycle/RecentOperationsPageModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>

namespace quorvel::test {
namespace {

class RecentOperationsViewScreenTest : public SignedInModelTest<RecentOperationsViewModel> {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_page.reset();
        SignedInModelTest::TearDown();
    }
    RecentOperationsPageModel &page()
    {
        if (!m_page)
            m_page = std::make_unique<RecentOperationsPageModel>(
                model(), RecentOperationsPageServices{env().screenServices(), env().extraction()});
        return *m_page;
    }
    static void fill(const nlohmann::json &settings)
    {
        service().testControl("POST", QStringLiteral("life.zarn.example"), QStringLiteral("/__test/recentops/fill"),
                              QByteArray::fromStdString(settings.dump()));
    }
    QQuickItem *show()
    {
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *root = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/recycle/RecentOperationsView.qml")),
                                           {{QStringLiteral("page"), QVariant::fromValue(&page())}},
                                           {.size = {820, 720}});
        m_harness->settle();
        return root;
    }
    bool shown(const QString &name) const
    {
        QQuickItem *item = m_harness->item(name);
        return item && item->isVisible();
    }
    QQuickItem *named(const QString &text) const
    {
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return item->isVisible() && ScreenHarness::accessibleName(item) == text;
        });
    }
    // The window's alert once it shows, by its title.
    bool alertShows(const QString &title) const
    {
        return waitUntil([&] {
            QQuickItem *shownTitle = m_harness->item(QStringLiteral("alertTitle"));
            return shownTitle && shownTitle->property("text").toString() == title;
        });
    }
    bool alertGone() const
    {
        return waitUntil([&] { return m_harness->item(QStringLiteral("alertTitle")) == nullptr; });
    }
    QQuickItem *groupRow(int position) const
    {
        int seen = 0;
        return ScreenHarness::findItem(m_harness->window(), [&](QQuickItem *item) {
            return QByteArray(item->metaObject()->className()).startsWith("RecentOperationGroupRow") &&
                   item->isVisible() && seen++ == position;
        });
    }
    // One answer of the list call with a group of each layout: no files, one video half
    // watched, three of ten photos, five of six documents (today and yesterday by the clock).
    void scriptEveryLayout()
    {
        run(model().loadInitial());
        const QString path = requestsTo(QStringLiteral("life/recent_operations")).front().path;
        const QString today = m_clock->now().toTimeZone(displayTimeZone()).date().toString(Qt::ISODate);
        const QString yesterday = m_clock->now().toTimeZone(displayTimeZone()).date().addDays(-1).toString(Qt::ISODate);
        int next = 1;
        const auto item = [&](const QString &name, QJsonObject extra = {}) {
            QJsonObject entry{{"id", 700 + next}, {"file_id", QString::number(5000 + next)}, {"parent_id", "12"},
                              {"file_name", name}, {"file_size", QString::number(1024 * 37 * next)}};
            ++next;
            for (auto it = extra.begin(); it != extra.end(); ++it)
                entry.insert(it.key(), it.value());
            return entry;
        };
        const auto groupOf = [](const QString &date, const char *behavior, const char *title, QJsonArray items,
                                int total, const char *relation) {
            return QJsonObject{{"update_time", 1699990000}, {"source", "web"}, {"date", date},
                               {"behavior_type", behavior}, {"tab_title", title}, {"relation_id", relation},
                               {"total", total}, {"items", items}};
        };
        QJsonArray list;
        list.append(groupOf(today, "upload_file", "上传", {}, 0, "r1"));
        list.append(groupOf(today, "browse_file", "浏览",
                            {item("发布会 Keynote.mp4", {{"iv", 1}, {"play_long", 120}, {"current_time", "30"}})}, 1,
                            "r2"));
        list.append(groupOf(yesterday, "browse_image", "浏览",
                            {item("海边 1.jpg", {{"ico", "jpg"}}), item("海边 2.jpg", {{"ico", "jpg"}}),
                             item("海边 3.jpg", {{"ico", "jpg"}})},
                            10, "r3"));
        list.append(groupOf(yesterday, "copy_file", "移动复制",
                            {item("季度报告.pdf"), item("预算.xlsx"), item("会议纪要.docx"), item("草图.psd"),
                             item("readme.txt")},
                            6, "r4"));
        const QJsonObject data{{"count", 4}, {"last_data", "p4"}, {"list", list}};
        script(path, QJsonDocument(QJsonObject{{"state", true}, {"code", 0}, {"message", ""}, {"data", data}})
                         .toJson(QJsonDocument::Compact));
        run(model().reload());
    }

    std::unique_ptr<RecentOperationsPageModel> m_page;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(RecentOperationsViewScreenTest, EveryLayoutUnderDayHeadersAndTheAllFilesSheet)
{
    scriptEveryLayout();
    show();
    ASSERT_TRUE(shown("recentList"));
    for (const char *name : {"layoutA", "layoutB", "layoutC", "layoutD"})
        EXPECT_NE(m_harness->item(QString::fromUtf8(name)), nullptr) << name;
    const QString todayTitle = page().rows()->data(page().rows()->index(0), RecentOperationRows::TitleRole).toString();
    EXPECT_TRUE(todayTitle.startsWith(QStringLiteral("今天 · "))) << todayTitle.toStdString();
    for (const char *name : {"全部", "浏览", "移动复制", "重命名", "隐藏记录", "刷新", "更多", "查看更多"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    // The tabs and the rows follow a change of language in place.
    m_harness->setLanguage(QStringLiteral("en"));
    for (const char *name : {"Browsed", "Moved or copied"})
        EXPECT_NE(named(QString::fromUtf8(name)), nullptr) << name;
    EXPECT_EQ(m_harness->layoutFaults().filter(QStringLiteral("not in en")).filter(QRegularExpression("tab-|layout")), QStringList());
    m_harness->setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(m_harness->require("playProgress")->property("text").toString(), QStringLiteral("已播放 25% · 02:00"));

    // A group picked by its box: the toolbar turns to the selection's actions.
    page().toggleGroup(3);
    m_harness->settle();
    EXPECT_TRUE(shown("recentSelected"));
    EXPECT_EQ(m_harness->require("recentSelected")->property("text").toString(), QStringLiteral("已选择 5 项"));
    m_harness->writeVariants(QStringLiteral("recent-list"), {}, {QStringLiteral("zh-Hans")});

    // The box's "查看更多" opens the sheet over the delivered files (the log has no more).
    page().clearSelection();
    m_harness->click(m_harness->require("layoutD")->findChild<QQuickItem *>(QStringLiteral("showAllFiles")));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item("allFilesList") != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return m_harness->item("allFilesList")->property("count").toInt() == 5; }));
    m_harness->writeVariants(QStringLiteral("recent-allfiles"), {}, {QStringLiteral("zh-Hans")});

    // Properties from the sheet open once it has gone.
    QQuickItem *info = m_harness->item("sheetFileProperties");
    ASSERT_NE(info, nullptr);
    m_harness->click(info);
    EXPECT_TRUE(waitUntil([&] { return SheetHost::of(m_harness->window())->shownCount() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return page().propertiesItem().has_value(); }));
    EXPECT_EQ(page().propertiesItem()->name, QStringLiteral("季度报告.pdf"));
}

// The page can go while its all-files sheet shows and the window stays: the sheet's wait ends
// on a later turn and touches nothing that went with the page.
TEST_F(RecentOperationsViewScreenTest, ThePageMayGoWhileItsAllFilesSheetShows)
{
    scriptEveryLayout();
    m_harness = std::make_unique<ScreenHarness>();
    QQuickItem *root = m_harness->loadQml("import QtQuick\nItem { implicitWidth: 820; implicitHeight: 720 }");
    page().showAllFiles(0, root);
    ASSERT_TRUE(waitUntil([&] { return m_harness->item("allFilesList") != nullptr; }));
    QPointer<QObject> sheet = m_harness->item("allFilesList")->parentItem()->property("sheet").value<QObject *>();
    ASSERT_FALSE(sheet.isNull());
    m_page.reset();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "the sheet goes once its wait has ended";
    EXPECT_EQ(SheetHost::of(m_harness->window())->shownCount(), 0);
}

TEST_F(RecentOperationsViewScreenTest, ThePlaceholdersAndTheToast)
{
    show();
    EXPECT_TRUE(shown("recentEmpty"));
    m_harness->writeVariants(QStringLiteral("recent-empty"), {}, {QStringLiteral("zh-Hans")});

    fill({{"groups", 2}, {"items", 0}, {"open_life", 0}});
    run(model().loadInitial());
    m_harness->settle();
    EXPECT_TRUE(shown("recentOff"));
    m_harness->writeVariants(QStringLiteral("recent-off"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(named(QStringLiteral("开启记录")));
    ASSERT_TRUE(alertShows(QStringLiteral("开启操作记录")));
    m_harness->click(named(QStringLiteral("开启")));
    EXPECT_TRUE(waitUntil([&] { return shown("recentList"); }));
    EXPECT_TRUE(waitUntil([&] { return shown("recentToast"); }));
    m_harness->writeVariants(QStringLiteral("recent-toast"), {}, {QStringLiteral("zh-Hans")});

    m_harness->click(named(QStringLiteral("隐藏记录")));
    EXPECT_TRUE(shown("recentHidden"));
    m_harness->writeVariants(QStringLiteral("recent-hidden"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(named(QStringLiteral("显示记录")));
    EXPECT_TRUE(shown("recentList"));
}

TEST_F(RecentOperationsViewScreenTest, ConfirmationsAreTheWindowsAlerts)
{
    fill({{"groups", 4}, {"items", 3}, {"today", "2023-11-17"}});
    run(model().loadInitial());
    show();
    ASSERT_TRUE(shown("recentList"));

    // The selection's delete names its count; "取消" keeps the selection and the log.
    page().toggleGroup(1);
    m_harness->settle();
    m_harness->click(m_harness->require("deleteSelected"));
    ASSERT_TRUE(alertShows(QStringLiteral("删除选中的 3 条记录？")));
    EXPECT_TRUE(m_harness->require("alertButton1")->property("destructive").toBool()) << "\"删除\" is drawn red";
    m_harness->writeVariants(QStringLiteral("recent-confirm"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(m_harness->require("alertButton0"));
    ASSERT_TRUE(alertGone());
    EXPECT_FALSE(page().hasPending());
    EXPECT_EQ(model().selectionCount(), 3);
    page().clearSelection();

    // A group's "删除记录": Esc leaves it, "删除" deletes that group alone.
    const auto deleteFromMenu = [&] {
        QTest::mouseClick(m_harness->window(), Qt::RightButton, {},
                          m_harness->sceneRect(groupRow(0)).center().toPoint());
        m_harness->settle();
        m_harness->click(m_harness->require("deleteRecord"));
        return alertShows(QStringLiteral("删除这条记录？"));
    };
    ASSERT_TRUE(deleteFromMenu());
    m_harness->key(Qt::Key_Escape);
    ASSERT_TRUE(alertGone());
    EXPECT_FALSE(page().hasPending());
    EXPECT_TRUE(requestsTo(QStringLiteral("life/recent_operations_del")).empty());
    ASSERT_TRUE(deleteFromMenu());
    m_harness->click(m_harness->require("alertButton1"));
    EXPECT_TRUE(waitUntil([&] { return model().groups().size() == 3 && !model().isLoading(); }));
    EXPECT_NE(model().groups().front().relationId, QStringLiteral("rg1"));
    EXPECT_EQ(requestsTo(QStringLiteral("life/recent_operations_del")).size(), 1u);
}

TEST_F(RecentOperationsViewScreenTest, AnArchiveHandedBackWhileThePageShowsOpensItsSheet)
{
    czk::FileItem archive;
    archive.id = QStringLiteral("9007199254741014");
    archive.parentId = QStringLiteral("9007199254740997");
    archive.name = QStringLiteral("照片备份.zip");
    archive.pickCode = QStringLiteral("pcsecret");
    service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/extract/archive"),
                          R"({"pick_code": "pcsecret", "password": "pw"})");
    const auto handBack = [&] {
        env().extraction().start(archive, std::nullopt);
        return waitUntil([&] { return !env().extraction().shown().has_value(); });
    };

    // One handed back before the page came on screen stays with the environment.
    page();
    ASSERT_TRUE(handBack());
    ASSERT_TRUE(env().extraction().pendingArchiveReopen().has_value());
    show();
    EXPECT_TRUE(env().extraction().pendingArchiveReopen().has_value());
    EXPECT_TRUE(page().archiveName().isEmpty());

    env().extraction().clearPendingArchiveReopen();
    ASSERT_TRUE(handBack());
    EXPECT_TRUE(waitUntil([&] { return m_harness->item("archivePreviewSheet") != nullptr; }));
    EXPECT_FALSE(env().extraction().pendingArchiveReopen().has_value()) << "taken at once";
    EXPECT_EQ(page().archiveName(), QStringLiteral("照片备份.zip"));

    // Once the page has gone, the next one waits for another screen again.
    m_harness.reset();
    env().extraction().clearPendingArchiveReopen();
    ASSERT_TRUE(handBack());
    EXPECT_TRUE(env().extraction().pendingArchiveReopen().has_value());
}

// The header's more menu works by the keys as the file list's popups do: opened by the keys or by a
// click, the keys go into it, it is named on the bus, and Esc gives them back to its button.
TEST_F(RecentOperationsViewScreenTest, TheMoreMenuWorksByTheKeys)
{
    show();
    EXPECT_EQ(m_harness->popupKeyFaultsBothWays(m_harness->require(QStringLiteral("moreRecent"))), QStringList());
}

} // namespace
} // namespace quorvel::test
