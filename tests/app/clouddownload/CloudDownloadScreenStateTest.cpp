// The cloud download screen's own state: the add sheet's presentations and hand-overs, and the
// delete and clear confirmations with what they ask the service to do.
#include "tests/app/AppEnvironmentFixture.h"

#include "Quorvel/features/clouddownload/CloudDownloadScreenState.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace quorvel;
using namespace quorvel::test;

namespace {

class CloudDownloadScreenStateTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        // The order matters: the model takes its services from env(), which makeEnvironment() sets
        // up, and the state gets a plain pointer to the model.
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
        m_model = std::make_unique<CloudDownloadViewModel>(CloudDownloadServices{env().screenServices(), env().uploadService()});
        m_state = std::make_unique<CloudDownloadScreenState>(m_model.get());
    }
    // The form of the last offline download request of this action.
    QUrlQuery lastForm(const QString &ac) const
    {
        // A later match overwrites an earlier one, and no match leaves the form empty, which the
        // tests use as the sign that nothing was sent. The body is decoded before it is split, so
        // a key sent as hash%5B2%5D is found as hash[2].
        QUrlQuery form;
        for (const auto &r : service().requestsTo(QStringLiteral("/web/"))) {
            if (QUrlQuery(r.query).queryItemValue(QStringLiteral("ac")) == ac)
                form = QUrlQuery(QUrl::fromPercentEncoding(r.body));
        }
        return form;
    }
    std::unique_ptr<CloudDownloadViewModel> m_model;
    // Declared after the model, so it is destroyed first and its pointer to the model stays valid
    // to the end.
    std::unique_ptr<CloudDownloadScreenState> m_state;
};

} // namespace

TEST_F(CloudDownloadScreenStateTest, HandedOverLinksOpenTheSheetOrGrowItsText)
{
    // Closed, with text left from the last add: exactly the links.
    m_state->setAddText(QStringLiteral("left over"));
    m_model->enqueueAutoAdd(QStringLiteral("magnet:?a\ned2k://b"));
    m_state->takeHandedOverLinks();
    ASSERT_TRUE(m_state->isAddSheetOpen());
    EXPECT_EQ(m_state->addText(), QStringLiteral("magnet:?a\ned2k://b"));
    // Taking the links empties the model's queue; otherwise the next take would add them again.
    EXPECT_FALSE(m_model->autoAddPrefill());
    // The id stands for one presentation: growing the text keeps it, closing and opening again
    // gives another.
    const QUuid first = *m_state->addSheet();

    // Open with text: below it, in the same presentation.
    m_model->enqueueAutoAdd(QStringLiteral("magnet:?c"));
    m_state->takeHandedOverLinks();
    EXPECT_EQ(m_state->addText(), QStringLiteral("magnet:?a\ned2k://b\nmagnet:?c"));
    EXPECT_EQ(*m_state->addSheet(), first);

    // Open and empty: just the links.
    m_state->setAddText(QString());
    m_model->enqueueAutoAdd(QStringLiteral("magnet:?d"));
    m_state->takeHandedOverLinks();
    EXPECT_EQ(m_state->addText(), QStringLiteral("magnet:?d"));
    EXPECT_FALSE(m_model->autoAddPrefill());

    // Nothing waiting: nothing changes; the add button always starts empty and afresh.
    m_state->closeAddSheet();
    m_state->takeHandedOverLinks();
    EXPECT_FALSE(m_state->isAddSheetOpen());
    m_state->openAddSheet();
    EXPECT_TRUE(m_state->addText().isEmpty());
    EXPECT_NE(*m_state->addSheet(), first);
}

TEST_F(CloudDownloadScreenStateTest, DeleteConfirmationNamesOneOrManyAndSaysWhetherFilesGo)
{
    m_state->requestDelete({QStringLiteral("h1")});
    EXPECT_EQ(m_state->deleteTitle(), QStringLiteral("确定要删除该云下载记录吗？"));
    m_state->requestDelete({QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3")});
    EXPECT_TRUE(m_state->showDeleteConfirm());
    EXPECT_EQ(m_state->deleteTitle(), QStringLiteral("删除所选 3 个云下载记录？"));

    // Cancelling closes the question but keeps the three hashes, so confirmDelete below still
    // sends them, with h3 at the zero-based index 2.
    m_state->cancelDelete();
    EXPECT_FALSE(m_state->showDeleteConfirm());
    settle();
    EXPECT_TRUE(lastForm(QStringLiteral("task_del")).isEmpty()) << "取消 calls nothing";

    m_state->confirmDelete(true);
    EXPECT_FALSE(m_state->showDeleteConfirm());
    ASSERT_TRUE(waitUntil([&] { return !lastForm(QStringLiteral("task_del")).isEmpty(); }));
    const QUrlQuery form = lastForm(QStringLiteral("task_del"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("flag")), "1");
    EXPECT_EQ(form.queryItemValue(QStringLiteral("hash[2]")), "h3");
}

TEST_F(CloudDownloadScreenStateTest, ClearingWithFilesIsOfferedForFinishedAndAllOnly)
{
    const struct {
        QString target;
        QString title;
        bool withFiles;
        QString flagWithFiles;
    } cases[] = {
        {"running", "确定要清空所有进行中记录?", false, ""},
        {"failed", "确定要清空所有已失败记录?", false, ""},
        {"finished", "确定要清空所有已完成记录?", true, "4"},
        {"all", "确定要清空全部记录?", true, "5"},
    };
    for (const auto &c : cases) {
        m_state->requestClear(c.target);
        EXPECT_TRUE(m_state->showClearConfirm());
        EXPECT_EQ(m_state->clearTitle(), c.title);
        EXPECT_EQ(m_state->offersClearWithFiles(), c.withFiles) << c.target.toStdString();
        // A target without the files option is left unconfirmed, and the next requestClear takes
        // its place.
        if (!c.withFiles)
            continue;
        const size_t before = service().requestsTo(QStringLiteral("/web/")).size();
        m_state->confirmClear(true);
        EXPECT_FALSE(m_state->showClearConfirm());
        ASSERT_TRUE(waitUntil([&] { return service().requestsTo(QStringLiteral("/web/")).size() > before; }));
        EXPECT_EQ(lastForm(QStringLiteral("task_clear")).queryItemValue(QStringLiteral("flag")), c.flagWithFiles);
        // The reload that follows a clear sends requests too; it has to end here, or they could
        // pass for the next target's clear in the count taken above.
        ASSERT_TRUE(waitUntil([&] { return !m_model->isLoading(); }));
    }
    m_state->requestClear(QStringLiteral("failed"));
    m_state->confirmClear(false);
    // The previous clear sent 5, so this wait cannot end on an old request.
    ASSERT_TRUE(waitUntil([&] { return lastForm(QStringLiteral("task_clear")).queryItemValue("flag") == "2"; }));
}
