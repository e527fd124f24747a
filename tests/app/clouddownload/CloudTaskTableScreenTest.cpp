// The cloud task table offscreen over the stand-in's tasks: header, rows of every status, the
// pagination bar; PNGs of each in both schemes and text sizes.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/clouddownload/CloudDownloadService.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/CloudTaskRows.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quorvel;
using namespace quorvel::test;

namespace {

const QString kHost = QStringLiteral("clouddownload.zarn.example");

// The root keeps the hashes of the latest delete request in a property, so a test can read what
// the signal carried without a C++ receiver.
const QByteArray kTable = R"(
    import QtQuick
    import Quorvel
    CloudTaskTable {
        id: root
        property var deleted: []
        onDeleteRequested: (hashes) => root.deleted = hashes
    }
)";

class CloudTaskTableScreenTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
    }
    QByteArray control(const QString &path, const QByteArray &json)
    {
        return service().testControl("POST", kHost, QStringLiteral("/__test/clouddownload/") + path, json);
    }
    // The order is the service's own, newest first, and tests index into it; adding tasks shifts
    // the indexes, so ask again afterwards.
    QStringList serverHashes()
    {
        QStringList hashes;
        const QJsonArray tasks = QJsonDocument::fromJson(service().testControl(
            "GET", kHost, QStringLiteral("/__test/clouddownload/state"))).object().value("tasks").toArray();
        for (const auto &task : tasks)
            hashes << task.toObject().value("info_hash").toString();
        return hashes;
    }
    // The rest is spliced into the object as it stands: it must be one or more complete JSON
    // members without the outer braces, and an empty one would leave a trailing comma.
    void step(const QString &hash, const QByteArray &rest)
    {
        control(QStringLiteral("step"), "{\"info_hash\": \"" + hash.toUtf8() + "\", " + rest + "}");
    }
    // Tasks must be arranged on the server before this call, because the list is fetched here and
    // later control requests do not pass through the model.
    QQuickItem *load(ScreenHarness &h)
    {
        m_model = std::make_unique<CloudDownloadViewModel>(CloudDownloadServices{env().screenServices(), env().uploadService()});
        m_rows = std::make_unique<CloudTaskRows>(m_model.get());
        run(m_model->load());
        return h.loadQml(kTable, {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject *>(m_model.get()))},
                                  {QStringLiteral("rows"), QVariant::fromValue(static_cast<QObject *>(m_rows.get()))}});
    }
    // The texts of the items of that objectName, in the order of the list's rows.
    static QStringList texts(ScreenHarness &h, const QString &objectName)
    {
        QList<QQuickItem *> found;
        ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
            if (item->objectName() == objectName && item->isVisible())
                found << item;
            // Returning false keeps the search going, so the whole tree is visited and the matches
            // gather in the list instead of the search ending at the first.
            return false;
        });
        // The order of items in the tree need not be the order of the rows, so the position on
        // screen decides.
        std::sort(found.begin(), found.end(), [&](QQuickItem *a, QQuickItem *b) {
            return h.sceneRect(a).top() < h.sceneRect(b).top();
        });
        QStringList list;
        for (QQuickItem *item : found)
            list << item->property("text").toString();
        return list;
    }
    // The model's texts are made in the interface language: asked for anew after a change.
    void writeVariants(ScreenHarness &h, const QString &name)
    {
        // Emitting the change signals makes the QML bindings read the model's texts again for each
        // variant.
        h.writeVariants(name, [&] {
            emit m_model->tasksChanged();
            emit m_model->pagingChanged();
            emit m_model->selectionChanged();
        });
    }
    // The row model holds a pointer to the view model, so it is declared second and therefore
    // destroyed first.
    std::unique_ptr<CloudDownloadViewModel> m_model;
    std::unique_ptr<CloudTaskRows> m_rows;
};

} // namespace

TEST_F(CloudTaskTableScreenTest, RowsShowEveryStatusAndTheirActions)
{
    control(QStringLiteral("describe"), R"({"generate": 6})");
    const QStringList generated = serverHashes(); // task 6 … task 1
    step(generated[0], R"("to": "downloading", "percent": 45.7)");
    step(generated[3], R"("to": "downloading", "percent": 130)");
    // A file id together with is_file false makes this task a finished folder, which gives the
    // completed tab a row with a view button.
    step(generated[1], R"("to": "finished", "file_id": "8200000077", "is_file": false)");
    czk::CloudDownloadService other(env().apiClient());
    // Only the magnet link passes through arg(), which fills in a hash of 40 characters. The %1
    // and the tag in the second link stay literal, and the row's name must show them unchanged.
    run(other.addTasks({QStringLiteral("magnet:?xt=urn:btih:%1&dn=waiting").arg(QString(40, QLatin1Char('a'))),
                        QStringLiteral("https://a.example/%1 <b>x.iso")},
                       QStringLiteral("0")));
    // The two additions now lead the list, so index 0 is the https task added last, no longer task
    // 6.
    step(serverHashes()[0], R"("to": "paused")");

    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    EXPECT_EQ(texts(h, QStringLiteral("taskName")),
              QStringList({"%1 <b>x.iso", "waiting", "task 6.mkv", "task 3.mkv"}));
    // Four rows but two texts: tasks 6 and 3 show a progress bar in place of the status label.
    EXPECT_EQ(texts(h, QStringLiteral("taskStatus")), QStringList({"已暂停", "等待中"}));
    QStringList percents;
    ScreenHarness::findItem(h.window(), [&](QQuickItem *item) {
        // The percent text is found as the second child of the progress item, so this depends on
        // the order of children in the QML.
        if (item->objectName() == "taskProgress" && item->isVisible())
            percents << item->childItems().at(1)->property("text").toString();
        return false;
    });
    // The search order is not the row order, so the texts are sorted as strings, which puts "130%"
    // before "45%".
    percents.sort();
    EXPECT_EQ(percents, QStringList({"130%", "45%"}));
    writeVariants(h, QStringLiteral("CloudTaskTable-downloading"));

    // A click on a row selects it; its delete button hands the one task over and keeps the
    // selection; the bar then offers "删除所选".
    EXPECT_EQ(h.require(QStringLiteral("selectionMenu"))->property("title").toString(), QStringLiteral("选择"));
    EXPECT_FALSE(h.require(QStringLiteral("deleteSelected"))->isVisible());
    QQuickItem *firstName = h.require(QStringLiteral("taskName"));
    h.click(firstName);
    EXPECT_EQ(m_model->selection().size(), 1);
    EXPECT_EQ(h.require(QStringLiteral("selectionMenu"))->property("title").toString(), QStringLiteral("已选 1"));
    ASSERT_TRUE(h.require(QStringLiteral("deleteSelected"))->isVisible());
    h.click(h.require(QStringLiteral("action_delete")));
    EXPECT_EQ(h.root()->property("deleted").toStringList().size(), 1);
    EXPECT_EQ(m_model->selection().size(), 1);
    EXPECT_EQ(h.contrastFaults(), QStringList()) << "the hovered action reads on the selected row";
    writeVariants(h, QStringLiteral("CloudTaskTable-selected"));
    // By keyboard: Space on the focused row.
    h.require(QStringLiteral("taskRow"))->forceActiveFocus();
    h.key(Qt::Key_Space);
    EXPECT_TRUE(m_model->selection().isEmpty());
    // A failed EXPECT does not end the test, so this makes sure the sorting steps start with
    // nothing selected.
    m_model->clearSelection();

    // Three clicks on "大小": ascending, descending, back to the service's order.
    auto arrows = [&] { return h.require(QStringLiteral("sortArrow_size"))->property("ascending"); };
    // An invalid value means no sorting on this column, which is distinct from false, the
    // descending state.
    EXPECT_FALSE(arrows().isValid());
    h.click(h.require(QStringLiteral("sortSize")));
    EXPECT_EQ(arrows(), QVariant(true));
    h.click(h.require(QStringLiteral("sortSize")));
    EXPECT_EQ(arrows(), QVariant(false));
    h.click(h.require(QStringLiteral("sortSize")));
    EXPECT_FALSE(arrows().isValid());

    m_model->selectTab(CloudTab::completed);
    // The tab's tasks arrive asynchronously; settling after the load lets the rows catch up before
    // their texts are read.
    ASSERT_TRUE(waitUntil([&] { return !m_model->isLoading(); }));
    h.settle();
    // Of the six generated tasks two are running and one failed, which leaves three here, task 5
    // among them through the step above.
    EXPECT_EQ(texts(h, QStringLiteral("taskStatus")), QStringList({"下载成功", "下载成功", "下载成功"}));
    EXPECT_NE(h.item(QStringLiteral("action_view")), nullptr) << "the task with a drive folder";
    writeVariants(h, QStringLiteral("CloudTaskTable-completed"));

    m_model->selectTab(CloudTab::failed);
    ASSERT_TRUE(waitUntil([&] { return !m_model->isLoading(); }));
    h.settle();
    EXPECT_EQ(texts(h, QStringLiteral("taskStatus")), QStringList({"下载失败"}));
    EXPECT_NE(h.item(QStringLiteral("action_retry")), nullptr);
    writeVariants(h, QStringLiteral("CloudTaskTable-failed"));
}

TEST_F(CloudTaskTableScreenTest, ThePagerShowsGapsAndTheJumpFieldBeforeTheLastPage)
{
    // Stored before load() creates the model, so that the first fetch already uses 30 tasks a
    // page.
    env().defaults().set(FileListPreferences::kPageSizeKey, qint64(30));
    control(QStringLiteral("describe"), R"({"generate": 900})"); // 300 running: ten pages
    ScreenHarness h;
    ASSERT_NE(load(h), nullptr);
    auto entries = [&] {
        QStringList list;
        // Page numbers and the two markers share one list of integers, so the markers have to be
        // told apart before an entry is printed as a number.
        for (const QVariant &entry : m_model->pageItems())
            list << (entry.toInt() == CloudDownloadViewModel::PageGap    ? QStringLiteral("…")
                     : entry.toInt() == CloudDownloadViewModel::PageJump ? QStringLiteral("[jump]")
                                                                          : entry.toString());
        return list.join(' ');
    };
    // On page 1 the run reaches to 4 and the gap stands for 5 to 9.
    EXPECT_EQ(entries(), "1 2 3 4 … [jump] 10");
    EXPECT_FALSE(h.require(QStringLiteral("previousPage"))->isEnabled());
    h.click(h.require(QStringLiteral("page4")));
    // Not loading alone could hold before the fetch begins, so the page number is checked as well.
    ASSERT_TRUE(waitUntil([&] { return !m_model->isLoading() && m_model->page() == 4; }));
    h.settle();
    // The run now holds the current page and its neighbours: the first gap hides only page 2, the
    // second 6 to 9.
    EXPECT_EQ(entries(), "1 … 3 4 5 … [jump] 10");
    EXPECT_TRUE(h.require(QStringLiteral("pageJumpField"))->isVisible());
    EXPECT_EQ(h.require(QStringLiteral("totalText"))->property("text").toString(), QStringLiteral("共 300 个"));
    EXPECT_EQ(h.require(QStringLiteral("pageSizeMenu"))->property("title").toString(), QStringLiteral("每页30个"));
    writeVariants(h, QStringLiteral("CloudTaskTable-pager"));

    // The jump field goes to a typed page, clamped into the pages there are.
    h.click(h.require(QStringLiteral("pageJumpField")));
    h.type(QStringLiteral("99"));
    h.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !m_model->isLoading() && m_model->page() == 10; }));
    // Zero is a number and is raised to page 1, while text that is no number gives 0, which is
    // never a page.
    EXPECT_EQ(m_model->jumpTarget(QStringLiteral("0")), 1);
    EXPECT_EQ(m_model->jumpTarget(QStringLiteral("x")), 0);

    // Scroll mode: no pager and no page-size menu, the total stays.
    env().defaults().set(FileListPreferences::kPagingModeKey, QStringLiteral("scroll"));
    // The test announces the stored mode itself, then waits until the model has left paging and
    // finished loading.
    emit env().events().filesPagingSettingsChanged();
    ASSERT_TRUE(waitUntil([&] { return !m_model->isPaged() && !m_model->isLoading(); }));
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("pager"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("pageSizeMenu"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("totalText"))->isVisible());
}
