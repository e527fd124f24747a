// The contact picker's model against the stand-in's friends (handlers/sharing.py): five friends
// in groups 12 and 13 and none, the first two recent.
#include "tests/app/AppEnvironmentFixture.h"

#include "Quorvel/features/sharelink/ContactPickerModel.h"

#include <QSignalSpy>

using quorvel::ContactPickerModel;

namespace {

czk::Contact fellow(const QString &id, const QString &name)
{
    czk::Contact contact;
    contact.id = id;
    contact.name = name;
    return contact;
}

// Keeps the order of the list, so comparing the result checks which contacts are there and their
// order together.
QStringList ids(const QList<czk::Contact> &contacts)
{
    QStringList out;
    for (const czk::Contact &contact : contacts)
        out << contact.id;
    return out;
}

// Every test gets a new logged-in environment, then a model from picker() that has already loaded.
// A friends() call belongs before picker(), because the load is what reads the list.
class ContactPickerModelTest : public quorvel::test::AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        logIn();
    }
    // Runs load() to its end before returning, so tests see filled lists. The confirm title
    // matters to the model: with "确定" an empty selection can be confirmed, with "发送" it cannot.
    std::unique_ptr<ContactPickerModel> picker(QString confirm = QStringLiteral("确定"), QList<czk::Contact> initial = {})
    {
        auto model = std::make_unique<ContactPickerModel>(env().apiClient(), QStringLiteral("选择访问账号"), confirm, initial);
        run(model->load());
        return model;
    }
    // The described friends have ids counting up from 510000000 in row order, so row 4 is
    // 510000004.
    void friends(int count)
    {
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/share/describe"),
                              QByteArray(R"({"friends":)") + QByteArray::number(count) + "}");
    }
};

} // namespace

TEST_F(ContactPickerModelTest, ListsCategoriesAndSearchesNamesAndIds)
{
    auto model = picker();
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(ids(model->filteredContacts()), (QStringList{"500000001", "500000002"})) << "starts on the recent ones";
    const QVariantList categories = model->categories();
    // An ASSERT, since the lines below index entries 2 and 3. The groups count 2 and 1 of the five
    // friends; the other two belong to neither.
    ASSERT_EQ(categories.size(), 4) << "recent, all, and the two groups with loaded friends";
    EXPECT_EQ(categories[2].toMap().value("title"), QStringLiteral("分组12"));
    EXPECT_EQ(categories[2].toMap().value("count"), 2) << "counted on the loaded friends";
    EXPECT_EQ(categories[3].toMap().value("count"), 1);

    // An empty id selects all friends. The search stays inside the chosen category, so 500000004
    // could not be found from the recent list, which holds the first two.
    model->selectCategory(QString());
    model->setKeyword(QStringLiteral("同事"));
    EXPECT_EQ(ids(model->filteredContacts()), QStringList{"500000002"}) << "the remark is the name";
    model->setKeyword(QStringLiteral("00004"));
    EXPECT_EQ(ids(model->filteredContacts()), QStringList{"500000004"}) << "ids are searched";
    model->setKeyword(QStringLiteral("bob"));
    EXPECT_EQ(ids(model->filteredContacts()), QStringList{"500000005"}) << "names ignore case";
    model->setKeyword(QStringLiteral("  "));
    EXPECT_EQ(model->filteredContacts().size(), 5) << "blanks only: the whole category";
    model->selectCategory(QStringLiteral("12"));
    model->setKeyword(QStringLiteral("Ann"));
    EXPECT_EQ(ids(model->filteredContacts()), QStringList{"500000001"}) << "a group's search keeps to the group";
    model->setKeyword(QStringLiteral("李雷"));
    EXPECT_EQ(model->visibleCount(), 0);
    EXPECT_EQ(model->emptyText(), QStringLiteral("没有匹配的老乡"));
}

TEST_F(ContactPickerModelTest, OneSelectionSpansTheLists)
{
    // Nothing to send, nobody to invite or share with: the button is off, and a confirm sends nothing.
    for (const QString &title : {QStringLiteral("发送"), QStringLiteral("发送邀请"), QStringLiteral("分享")}) {
        auto empty = picker(title);
        // The spy has to exist before confirm() runs. It shows that confirm() itself refuses,
        // beyond what canConfirm() reports.
        QSignalSpy confirmed(empty.get(), &ContactPickerModel::confirmed);
        EXPECT_FALSE(empty->canConfirm()) << title.toStdString();
        empty->confirm();
        EXPECT_EQ(confirmed.size(), 0) << title.toStdString();
    }
    auto model = picker(QStringLiteral("发送"));
    model->toggleRow(0); // Ann, from the recent list
    EXPECT_TRUE(model->canConfirm());
    model->selectCategory(QString());
    EXPECT_TRUE(model->isSelected(QStringLiteral("500000001"))) << "ticked in the other list too";
    // Rows count within the list on view. Ann is row 0 in both lists, so this removes her again.
    model->toggleRow(0);
    EXPECT_EQ(model->selectedCount(), 0) << "the same contact, untoggled";
    model->toggleRow(2);
    model->toggleRow(0);
    EXPECT_EQ(ids(model->orderedSelection()), (QStringList{"500000003", "500000001"})) << "in the order chosen";

    // Select-all of the ten: 3 chosen, 7 appended in display order; again, those ten cleared.
    friends(10);
    // 999 is in no list but takes the first place in the selection and counts: 1 + 3 chosen + 7
    // appended = 11.
    auto ten = picker(QStringLiteral("确定"), {fellow(QStringLiteral("999"), QStringLiteral("外人"))});
    ten->selectCategory(QString());
    ten->toggleRow(4);
    ten->toggleRow(1);
    ten->toggleRow(7);
    // Rows 4, 1 and 7 keep their places; rows 0, 2, 3, 5, 6, 8 and 9 follow, so 510000000 and
    // 510000002 come right after 510000007.
    ten->toggleSelectAll();
    EXPECT_EQ(ten->selectedCount(), 11);
    EXPECT_EQ(ids(ten->orderedSelection()).mid(0, 6),
              (QStringList{"999", "510000004", "510000001", "510000007", "510000000", "510000002"}));
    EXPECT_EQ(ten->selectAllTitle(), QStringLiteral("取消全选"));
    ten->toggleSelectAll();
    EXPECT_EQ(ids(ten->orderedSelection()), QStringList{"999"}) << "a contact of no list stays";
}

TEST_F(ContactPickerModelTest, TheMaximumAndTheInitialSelection)
{
    friends(60);
    // One id under two names, so the name that survives tells which entry was kept.
    const czk::Contact twice = fellow(QStringLiteral("510000001"), QStringLiteral("一"));
    const czk::Contact other = fellow(QStringLiteral("510000001"), QStringLiteral("二"));
    auto model = picker(QStringLiteral("确定"), {twice, other});
    EXPECT_EQ(model->orderedSelection().size(), 1) << "a repeated id opens with its first contact";
    EXPECT_EQ(model->orderedSelection()[0].name, QStringLiteral("一"));
    model->selectCategory(QString());
    model->toggleSelectAll();
    EXPECT_EQ(model->selectedCount(), ContactPickerModel::kMaxSelect) << "filled up to the maximum exactly";
    EXPECT_TRUE(model->atMaximum());
    // Row 59 is the last of the 60 friends and was left out by the fill. This needs kMaxSelect
    // below 60; with a higher maximum the row would be selected and the toggle would remove it.
    model->toggleRow(59);
    EXPECT_EQ(model->selectedCount(), ContactPickerModel::kMaxSelect);
    model->clearSelection();
    EXPECT_TRUE(model->canConfirm()) << "\"确定\" confirms an empty list";
}

TEST_F(ContactPickerModelTest, AFailedFriendListOffersARetry)
{
    auto model = picker();
    // Taken from the request picker() has already made, so the scripted refusal meets the next
    // load on the same path.
    const QString path = requestsTo(QStringLiteral("friend/list")).back().path;
    model->toggleRow(0);
    script(path, R"({"state":false,"code":1,"message":"忙","data":[]})");
    run(model->load());
    EXPECT_TRUE(model->loadFailed());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->emptyText(), QString()) << "the failure shows its own text";
    EXPECT_EQ(model->selectedCount(), 1) << "the selection stays";
    // The wait relies on loading() being true by the time retry() returns; otherwise it would end
    // at once with the failure still showing. The refusal was used up by load(), so the retry gets
    // the five friends.
    model->retry();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model->loading(); }));
    EXPECT_FALSE(model->loadFailed());
    EXPECT_EQ(model->contacts().size(), 5);
}
