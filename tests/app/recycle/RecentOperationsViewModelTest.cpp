// The recent-operations model against the stand-in's log over real HTTP: paging along the
// cursor, selection by day and group, deleting records, the recording switch and stale lists.
#include "tests/app/recycle/RecycleBinFixture.h"

#include "Quorvel/features/recycle/RecentOperationsViewModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

namespace quorvel::test {
namespace {

using State = RecentOperationsViewModel::SelectionState;

// Answers come from two sources. fill() sets up a log from which the service pages, filters and
// deletes by itself; scriptPage() puts one ready-made answer on the list path, for shapes a log
// would not give, such as a missing total or a group without files.
class RecentOperationsModelTest : public SignedInModelTest<RecentOperationsViewModel> {
protected:
    static void fill(const nlohmann::json &settings)
    {
        service().testControl("POST", QStringLiteral("life.zarn.example"), QStringLiteral("/__test/recentops/fill"),
                              QByteArray::fromStdString(settings.dump()));
    }
    // This covers every list call since the test began, oldest first, so tests compare sizes
    // before and after a step or index into it.
    std::vector<LoggedRequest> listRequests() const { return requestsTo(QStringLiteral("life/recent_operations")); }
    // The list call's full path (client prefix included), for scripted answers.
    QString listPath()
    {
        // Without an earlier list call this makes one itself, by a real reload. A test that counts
        // requests has to allow for it.
        if (listRequests().empty())
            run(model().reload());
        return listRequests().front().path;
    }
    // A scripted list answer: groups given as (date, relation id, item record ids).
    void scriptPage(const QList<std::tuple<QString, QString, QList<int>>> &groups, int count, bool tabs = false)
    {
        // The count is passed apart from the groups, so the two can disagree. Every group is a
        // "browse_image" one, and the cursor is "p9" throughout.
        QJsonArray list;
        for (const auto &[date, relation, ids] : groups) {
            QJsonArray items;
            // Record ids and file ids are kept apart: record 3 carries file id "9003", so a mix-up
            // of the two would show in the selection.
            for (int id : ids)
                items.append(QJsonObject{{"id", id}, {"file_id", QString::number(9000 + id)}, {"parent_id", "0"},
                                         {"file_name", QStringLiteral("f%1.jpg").arg(id)}, {"file_size", "1"}});
            list.append(QJsonObject{{"update_time", 1700000000}, {"source", "web"}, {"date", date},
                                    {"behavior_type", "browse_image"}, {"tab_title", "浏览"},
                                    {"relation_id", relation}, {"items", items}});
        }
        QJsonObject data{{"count", count}, {"last_data", "p9"}, {"list", list}};
        if (tabs)
            data["operation_type"] = QJsonArray{QJsonObject{{"type", 7}, {"name", "上传"}}};
        // listPath() is evaluated before script() is called, so the reload it may need still gets
        // the log's answer and not the scripted one.
        script(listPath(), QJsonDocument(QJsonObject{{"state", true}, {"code", 0}, {"message", ""}, {"data", data}})
                               .toJson(QJsonDocument::Compact));
    }
    QStringList dates() const
    {
        QStringList out;
        for (const auto &group : m_model->groups())
            out << group.date;
        return out;
    }
};

TEST_F(RecentOperationsModelTest, PagesFollowTheCursorUntilTheTotalIsLoaded)
{
    // 75 groups at 30 a page make three loads: 30, 60, then 75.
    fill({{"groups", 75}, {"items", 2}, {"today", "2026-12-18"}});
    model().setSelectedType(0);
    run(model().loadInitial());
    EXPECT_EQ(model().groups().size(), 30);
    EXPECT_EQ(model().count(), 75);
    EXPECT_TRUE(model().hasMore());
    // The first successful load sets the token to 1.
    EXPECT_EQ(model().thumbnailReloadToken(), 1);
    EXPECT_EQ(model().recordingEnabled(), std::optional<bool>(true));
    // The service's tabs replace the defaults.
    EXPECT_EQ(model().tabs().size(), 3);
    run(model().loadMore());
    EXPECT_TRUE(model().hasMore());
    run(model().loadMore());
    EXPECT_EQ(model().groups().size(), 75);
    EXPECT_FALSE(model().hasMore());
    run(model().loadMore()); // nothing more to ask for

    // A reload after the last page has to begin at the front again and replace the groups, not
    // append to them.
    run(model().reload());
    const auto asked = listRequests();
    // Three pages and the reload make four calls. The loadMore past the end sent none, or there
    // would be five.
    ASSERT_EQ(asked.size(), 4u);
    const auto second = asked[1].queryItems();
    EXPECT_EQ(second.value("start"), "30");
    // The cursor is what the service handed out with the page before, returned to it unchanged.
    EXPECT_EQ(second.value("last_data"), "p30");
    EXPECT_EQ(asked[2].queryItems().value("start"), "60");
    const auto again = asked[3].queryItems();
    EXPECT_EQ(again.value("start"), "0");
    // A reload leaves the old cursor out altogether, since one that pointed past the first page
    // would not fit start 0.
    EXPECT_FALSE(again.contains("last_data"));
    EXPECT_EQ(again.value("limit"), "30");
    EXPECT_EQ(model().groups().size(), 30);
}

TEST_F(RecentOperationsModelTest, MoreWithoutATotalNeedsAFullPage)
{
    // A count of 0 means the total is unknown, so only a full page of 30 suggests more: 29 groups
    // end the list. With a known total the loaded groups are compared with it, 2 of 5 leaving
    // more, but an empty page ends the list even at 0 of 5, as asking on would bring nothing.
    struct Case {
        int groups;
        int count;
        bool hasMore;
    } cases[] = {{30, 0, true}, {29, 0, false}, {0, 5, false}, {2, 5, true}};
    for (const Case &c : cases) {
        QList<std::tuple<QString, QString, QList<int>>> groups;
        for (int n = 0; n < c.groups; ++n)
            groups.append({"2026-12-01", QStringLiteral("r%1").arg(n), {n + 1}});
        scriptPage(groups, c.count);
        run(model().reload());
        EXPECT_EQ(model().hasMore(), c.hasMore) << c.groups << " of " << c.count;
        // An answer without tabs leaves the four default ones.
        EXPECT_EQ(model().tabs(), RecentOperationsViewModel::defaultTabs());
    }
}

TEST_F(RecentOperationsModelTest, SelectionGoesByDayAndByGroup)
{
    // One day comes in two groups with another day between them, so the day's selection has to
    // gather records from places that are not neighbours.
    scriptPage({{"2026-12-18", "a1", {1, 2}}, {"2026-12-17", "b1", {3}}, {"2026-12-18", "a2", {4}}, {"2026-12-16", "c", {}}},
               4);
    run(model().reload());
    EXPECT_EQ(dates(), QStringList({"2026-12-18", "2026-12-17", "2026-12-18", "2026-12-16"}));
    EXPECT_EQ(model().itemIds("2026-12-18"), QStringList({"1", "2", "4"}));
    // No record of an empty day is unselected, yet it must not count as fully selected.
    EXPECT_EQ(model().selectionState("2026-12-16"), State::none) << "a day without items";

    // The group brings records 1 and 2. Record 4 of the same day is missing, so the day is only
    // partly selected.
    model().toggleSelection(model().groups()[0]);
    EXPECT_EQ(model().selectionState("2026-12-18"), State::some);
    // A partly selected day is completed, not cleared. Only the next toggle, starting from a full
    // day, clears it.
    model().toggleSelection(QStringLiteral("2026-12-18"));
    EXPECT_EQ(model().selectionState("2026-12-18"), State::all);
    EXPECT_EQ(model().selectedIds(), QSet<QString>({"1", "2", "4"}));
    model().toggleSelection(QStringLiteral("2026-12-18"));
    EXPECT_TRUE(model().selectedIds().isEmpty());
    model().toggleSelection(model().groups()[3]); // no items: left alone
    EXPECT_TRUE(model().selectedIds().isEmpty());
}

TEST_F(RecentOperationsModelTest, DeletingRecordsSendsPairsAndLoadsAgain)
{
    fill({{"groups", 3}, {"items", 2}});
    run(model().reload());
    // Taken before the two calls that must send nothing, which are then checked by an unchanged
    // count.
    const qsizetype before = requestsTo(QStringLiteral("recent_operations_del")).size();
    // Nothing selected, or only ids the model does not know: nothing is sent.
    run(model().deleteSelected());
    model().setSelectedIds({"nobody"});
    run(model().deleteSelected());
    EXPECT_EQ(requestsTo(QStringLiteral("recent_operations_del")).size(), before);
    EXPECT_FALSE(model().toast().has_value());

    // The ids are one file of group 1 and both files of group 2.
    model().setSelectedIds({"900101", "900201", "900202"});
    run(model().deleteSelected());
    EXPECT_EQ(model().toast(), QStringLiteral("已删除 3 条记录"));
    EXPECT_FALSE(model().toastIsError());
    EXPECT_TRUE(model().selectedIds().isEmpty());
    // Group 2 lost both files, group 1 one of them.
    ASSERT_EQ(model().groups().size(), 2);
    // Group 1 stays in front with its one remaining file, while the emptied group 2 is gone from
    // the list.
    EXPECT_EQ(model().groups()[0].items.size(), 1);

    // A group without files and relation id goes by its date.
    scriptPage({{"2026-12-10", "", {}}}, 1);
    run(model().reload());
    run(model().deleteGroup(model().groups()[0]));
    const auto form = requestsTo(QStringLiteral("recent_operations_del")).back().formItems();
    // The pairs travel as JSON text in one form field. Parsing it makes the comparison independent
    // of spacing and key order.
    EXPECT_EQ(QJsonDocument::fromJson(form.value("delete_data").toUtf8()).array(),
              (QJsonArray{QJsonObject{{"behavior_type", "browse_image"}, {"relation_id", "2026-12-10"}}}));
    // The cursor of the loaded list, "p9" from the scripted answer, goes along with the deletion.
    EXPECT_EQ(form.value("last_data"), "p9");
    // The group had no files to count, so the toast names no number.
    EXPECT_EQ(model().toast(), QStringLiteral("已删除记录"));
}

TEST_F(RecentOperationsModelTest, AFailedDeleteKeepsTheSelectionAndTellsWhy)
{
    fill({{"groups", 1}, {"items", 1}});
    run(model().reload());
    model().setSelectedIds({"900101"});
    // The path begins with a slash, so part 0 is empty, "api" and "1.0" are parts 1 and 2, and the
    // client prefix is parts 3 and 4. It is read from a real list call and not written out here.
    const QString del = QStringLiteral("/api/1.0/") + listPath().section('/', 3, 4) + "/life/recent_operations_del";
    script(del, R"({"state": false, "code": 990321, "message": "删除失败 %@"})");
    run(model().deleteSelected());
    // The service's text is shown as it came: "%@" is not taken for a placeholder.
    EXPECT_EQ(model().toast(), QStringLiteral("删除失败 %@"));
    EXPECT_TRUE(model().toastIsError());
    // Both the selection and the groups survive the failure, so the user can try the same deletion
    // again.
    EXPECT_EQ(model().selectedIds().size(), 1);
    EXPECT_EQ(model().groups().size(), 1);
}

TEST_F(RecentOperationsModelTest, ClearingAndTheRecordingSwitch)
{
    fill({{"groups", 4}, {"open_life", 0}});
    // A tab other than 0 is chosen on purpose, for the check on clearing below.
    model().setSelectedType(2);
    run(model().loadInitial());
    EXPECT_EQ(model().recordingEnabled(), std::optional<bool>(false));
    const qsizetype loads = listRequests().size();

    run(model().toggleRecording());
    EXPECT_EQ(model().recordingEnabled(), std::optional<bool>(true));
    EXPECT_EQ(model().toast(), QStringLiteral("已开启操作记录"));
    // While recording was off the shown list may have fallen behind, and switching on fetches it
    // anew. Switching off sends only the option.
    EXPECT_EQ(listRequests().size(), loads + 1) << "switching on loads again";
    run(model().toggleRecording());
    EXPECT_EQ(model().toast(), QStringLiteral("已关闭操作记录"));
    EXPECT_EQ(listRequests().size(), loads + 1) << "switching off does not";
    EXPECT_EQ(requestsTo(QStringLiteral("recent_operations_setoption")).back().formItems().value("open_life"), "0");

    run(model().clearAll());
    // Clearing is sent with type 0 although tab 2 is selected, so it reaches the whole log and not
    // just the tab in view.
    EXPECT_EQ(requestsTo(QStringLiteral("recent_operations_clear")).back().formItems().value("tab_type"), "0");
    EXPECT_EQ(model().toast(), QStringLiteral("已清空全部记录"));
    EXPECT_TRUE(model().groups().isEmpty());
}

TEST_F(RecentOperationsModelTest, StaleListsReloadAfter2700Seconds)
{
    run(model().refreshStaleThumbnails());
    EXPECT_TRUE(listRequests().empty()) << "nothing shown yet";
    run(model().reload());
    // The limit itself is still fresh: at exactly 2700 seconds nothing is sent, and one second
    // later the list is loaded again.
    advance(2700);
    run(model().refreshStaleThumbnails());
    EXPECT_EQ(listRequests().size(), 1u);
    advance(1);
    run(model().refreshStaleThumbnails());
    EXPECT_EQ(listRequests().size(), 2u);
    // One step for the first reload and one for the refresh. The refreshes that sent nothing left
    // the token alone.
    EXPECT_EQ(model().thumbnailReloadToken(), 2);

    // A failed load keeps the groups, toasts the service's text and still renews the thumbnails.
    const qsizetype shown = model().groups().size();
    script(listPath(), R"({"state": false, "code": 990500, "message": "服务繁忙"})");
    run(model().reload());
    EXPECT_EQ(model().toast(), QStringLiteral("服务繁忙"));
    EXPECT_TRUE(model().toastIsError());
    EXPECT_EQ(model().groups().size(), shown);
    EXPECT_EQ(model().thumbnailReloadToken(), 3);
}

TEST_F(RecentOperationsModelTest, AnOvertakenLoadIsDropped)
{
    fill({{"groups", 40}, {"items", 1}});
    run(model().reload());
    // A load-more still out when the user switches tabs, and a reload of the old tab still out
    // when the new tab's answer lands.
    service().holdAnswers(listPath(), std::chrono::milliseconds(500), 2);
    auto more = model().loadMore();
    auto oldTab = model().reload();
    // The three calls are the first reload, the load-more and the old tab's reload. Waiting until
    // both late ones have reached the service makes sure that they take the two held answers and
    // the new tab's reload gets a quick one.
    ASSERT_TRUE(waitUntil([&] { return listRequests().size() == 3; }));
    model().setSelectedType(2);
    run(model().reload());
    // The late answers are let in only after the new tab's list is shown. Running both to their
    // end gives them every chance to overwrite it.
    run(std::move(more));
    run(std::move(oldTab));
    // 13 of the 40 groups belong to the new tab. An appended page or the old tab's list would
    // change the number or bring in other behaviour types.
    EXPECT_EQ(model().groups().size(), 13);
    for (const auto &group : model().groups())
        EXPECT_EQ(group.behaviorType, QStringLiteral("browse_image"));
    // An overtaken load must not leave its busy mark behind, or the page would seem to load
    // forever.
    EXPECT_FALSE(model().isLoading());
    EXPECT_FALSE(model().isLoadingMore());
}

TEST_F(RecentOperationsModelTest, AllItemsOfAGroupOrAToastOnFailure)
{
    fill({{"groups", 1}, {"items", 7}});
    run(model().reload());
    const auto &group = model().groups()[0];
    // The list answer brings three of the seven files with the group. The rest need the separate
    // call below, made by date and behaviour type.
    EXPECT_EQ(group.items.size(), 3);
    const auto items = run(model().loadAllItems(group.date, group.behaviorType));
    EXPECT_EQ(items.size(), 7);
    EXPECT_EQ(requestsTo(QStringLiteral("recent_operation_items")).back().queryItems().value("limit"), "100");

    // The list was already asked for, so listPath() sends nothing here and the loaded group stays
    // as it is.
    const QString path = QStringLiteral("/api/1.0/") + listPath().section('/', 3, 4) + "/life/recent_operation_items";
    script(path, R"({"state": false, "code": 990400, "message": "加载失败"})");
    // A failure gives an empty list, the same as a group without files would. Only the toast tells
    // the two apart.
    EXPECT_TRUE(run(model().loadAllItems(group.date, group.behaviorType)).isEmpty());
    EXPECT_EQ(model().toast(), QStringLiteral("加载失败"));
}

} // namespace
} // namespace quorvel::test
