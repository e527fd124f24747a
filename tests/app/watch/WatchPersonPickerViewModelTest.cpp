// The video library's person picker model over the stand-in's video channel (导演 5: Ada Lens,
// 周星驰, 3D Studio; 演员 6: 周星驰, édith Roux): the load and its merge, keys by role id, the
// search, the edits with their failures, and the recents under the video library's own key.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/listen/ListenPersonPickerViewModel.h"
#include "Quorvel/features/watch/WatchPersonPickerViewModel.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel::test {
namespace {

using Person = WatchPersonPickerViewModel::Person;

// An answer with a false state. Its error text is what the model is expected to give as
// errorMessage().
const QByteArray kRefusal = R"({"state": false, "errno": 990002, "error": "数据不存在"})";
const QString kRecents = QStringLiteral("watch.person.recents");

class WatchPersonPickerViewModelTest : public ListenTest {
protected:
    // Every call replaces m_model, so a reference returned by an earlier call dangles afterwards.
    // A test that builds a second picker must not touch the first one again.
    WatchPersonPickerViewModel &picker(QList<Person> initial = {})
    {
        m_model = std::make_unique<WatchPersonPickerViewModel>(env().screenServices(), std::move(initial));
        return *m_model;
    }
    WatchPersonPickerViewModel &loaded(QList<Person> initial = {})
    {
        WatchPersonPickerViewModel &m = picker(std::move(initial));
        run(m.load());
        return m;
    }
    static QStringList keys(const QList<Person> &people)
    {
        QStringList found;
        for (const Person &p : people)
            found << p.id();
        return found;
    }
    // Every request of the picker went to the video channel.
    void expectVideoChannel() const
    {
        // A GET carries the channel in its query, the other requests in their form. With no
        // request recorded the loops check nothing, so this is of use only after a call that sends
        // some.
        for (const auto &request : requestsTo("/multimedia/related")) {
            const QString channel = request.method == "GET" ? QUrlQuery(request.query).queryItemValue("channel_id")
                                                             : request.formItems().value("channel_id");
            EXPECT_EQ(channel, "5") << request.method.toStdString();
        }
        for (const auto &request : requestsTo("/multimedia/related_value"))
            EXPECT_EQ(request.formItems().value("channel_id"), "5");
    }
    void TearDown() override
    {
        // The model was built on the services of env(), so it goes before the base class tears the
        // fixture down.
        m_model.reset();
        ListenTest::TearDown();
    }

    std::unique_ptr<WatchPersonPickerViewModel> m_model;
};

TEST_F(WatchPersonPickerViewModelTest, LoadsTheVideoRolesAndKeepsAPersonAddedMeanwhile)
{
    auto &m = picker({{5, QStringLiteral("Ada Lens")}});
    // The load is started but not awaited, so the next lines run while its requests are still
    // open.
    auto loading = m.load();
    // Added while the roles and people are on their way: the load must not drop it, or its key
    // stays chosen but resolves to nobody and the choice is lost on confirm.
    m.setActiveRole(6);
    m.addPerson(QStringLiteral("新人"));
    run(std::move(loading));

    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(m.categories(), (QList<czk::WatchRelatedCategory>{{5, "导演"}, {6, "演员"}}));
    // The people already held come first, then those of the service, role by role. Ada Lens is in
    // both and appears once: 2 held and 5 loaded make 6.
    EXPECT_EQ(keys(m.persons()),
              (QStringList{"5|Ada Lens", "6|新人", "5|周星驰", "5|3D Studio", "6|周星驰", "6|édith Roux"}));
    // Adding a person also chooses them, under the role active at that time, here 6.
    EXPECT_EQ(m.selectedPersons(), (QList<Person>{{5, "Ada Lens"}, {6, "新人"}}));
    EXPECT_EQ(m.activeRole(), 6) << "the load leaves the listed role alone";
    EXPECT_FALSE(m.errorMessage().has_value());
    expectVideoChannel();
}

TEST_F(WatchPersonPickerViewModelTest, KeysAreTheRoleIdAndNameSoDeletingRoleOneKeepsRoleTwelve)
{
    // Roles 1 to 12: the video library's seeded roles go first, so the stand-in numbers anew.
    auto &clearing = picker();
    run(clearing.deleteRole(5));
    run(clearing.deleteRole(6));
    // Only R1 and R12 get a person; the ten roles between have an empty text. Ids 1 and 12 share
    // their first digit, so matching keys by the bare prefix "1" would hit "12|Wang" too.
    nlohmann::json roles = nlohmann::json::array();
    for (int n = 1; n <= 12; ++n)
        roles.push_back({"R" + std::to_string(n), n == 1 ? "Li" : (n == 12 ? "Wang" : "")});
    fill({{"channel", 5}, {"people", roles}});

    auto &m = loaded();
    ASSERT_EQ(m.categories().size(), 12);
    // Counted before the deletion, so the later check can tell that exactly one person went.
    const qsizetype known = m.persons().size();
    ASSERT_TRUE(m.person(QStringLiteral("12|Wang")).has_value());
    EXPECT_EQ(*m.person(QStringLiteral("12|Wang")), (Person{12, "Wang"}));
    m.toggle(QStringLiteral("1|Li"));
    m.toggle(QStringLiteral("12|Wang"));
    // The role about to be deleted is made the active one, to see that the deletion clears it
    // instead of leaving an id that no longer exists.
    m.setActiveRole(1);

    run(m.deleteRole(1));
    // Deleting a role is a form sent to the same path that lists roles, told apart by is_delete.
    // Being the last request there, it also shows that no new listing follows.
    const auto form = requestsTo("/multimedia/related").back().formItems();
    EXPECT_EQ(form.value("related_id"), "1");
    EXPECT_EQ(form.value("is_delete"), "1");
    EXPECT_EQ(m.selected(), QStringList{"12|Wang"});
    EXPECT_EQ(m.persons().size(), known - 1) << "only 1|Li goes";
    EXPECT_TRUE(m.person(QStringLiteral("12|Wang")).has_value());
    EXPECT_FALSE(m.activeRole().has_value());
    EXPECT_EQ(m.categories().first().id, 2);
    expectVideoChannel();
}

TEST_F(WatchPersonPickerViewModelTest, SearchesNamesCaseAsideAndBlanksAsTyped)
{
    // The people passed in are searchable at once, so no load is needed.
    auto &m = picker({{5, QStringLiteral("Wang")}, {5, QStringLiteral("Anna")}, {6, QStringLiteral("ANGEL")},
                      {6, QStringLiteral("Li Na")}});
    m.setSearch(QStringLiteral("ang"));
    // "ang" is found at the start of ANGEL and inside Wang, but not in Anna. ANGEL comes first
    // although Wang was passed in earlier.
    EXPECT_EQ(keys(m.visiblePersons()), (QStringList{"6|ANGEL", "5|Wang"}));
    // A single blank is a search text of its own and is not trimmed away; only "Li Na" contains
    // one.
    m.setSearch(QStringLiteral(" "));
    EXPECT_EQ(keys(m.visiblePersons()), QStringList{"6|Li Na"});
}

TEST_F(WatchPersonPickerViewModelTest, ARenameToTheSameNameSendsNothingButARolesIsSent)
{
    auto &m = loaded();
    m.clearSelection();
    m.toggle(QStringLiteral("5|周星驰"));

    // The new name is trimmed before the comparison, so the blank and the tab around it do not
    // count as a change.
    run(m.renamePerson(5, QStringLiteral("周星驰"), QStringLiteral(" 周星驰\t")));
    EXPECT_TRUE(requestsTo("/multimedia/related_value").empty());
    // The load has already sent requests to this path, so the rename is measured against the count
    // before it.
    const size_t roleRequests = requestsTo("/multimedia/related").size();
    run(m.renameRole(5, QStringLiteral("导演")));
    ASSERT_EQ(requestsTo("/multimedia/related").size(), roleRequests + 1);
    EXPECT_EQ(requestsTo("/multimedia/related").back().formItems().value("related_id"), "5");

    run(m.renamePerson(5, QStringLiteral("周星驰"), QStringLiteral(" 星爷 ")));
    const auto form = requestsTo("/multimedia/related_value").back().formItems();
    EXPECT_EQ(form.value("op"), "update");
    // The person is addressed by the old name, and the new one is sent trimmed.
    EXPECT_EQ(form.value("value"), "周星驰");
    EXPECT_EQ(form.value("new_value"), "星爷");
    EXPECT_EQ(m.selected(), QStringList{"5|星爷"}) << "the choice follows the new name";
    EXPECT_TRUE(m.person(QStringLiteral("6|周星驰")).has_value()) << "the other role's person keeps the name";
    expectVideoChannel();

    // As the next picker reads it.
    auto &again = loaded();
    // A fresh model asks the service again, which shows that the rename was stored there and not
    // just in the first model.
    EXPECT_TRUE(again.person(QStringLiteral("5|星爷")).has_value());
    EXPECT_FALSE(again.person(QStringLiteral("5|周星驰")).has_value());
}

TEST_F(WatchPersonPickerViewModelTest, AFailedCallChangesNothingButTheErrorText)
{
    auto &m = loaded({{5, QStringLiteral("Ada Lens")}});
    // Copies, not references: they must keep the state from before the failing calls.
    const QList<Person> persons = m.persons();
    const auto categories = m.categories();
    // Each refusal is scripted right before the call it is meant for, one on the path for people
    // and one on the path for roles.
    service().script({.method = "POST", .path = "/multimedia/related_value", .json = kRefusal});
    run(m.deletePerson(5, QStringLiteral("Ada Lens")));
    service().script({.method = "POST", .path = "/multimedia/related", .json = kRefusal});
    run(m.addRole(QStringLiteral("编剧")));

    EXPECT_EQ(m.errorMessage(), QStringLiteral("数据不存在"));
    EXPECT_EQ(m.persons(), persons);
    EXPECT_EQ(m.categories(), categories);
    EXPECT_EQ(m.selected(), QStringList{"5|Ada Lens"});
    // A role that could not be added does not become the active one either.
    EXPECT_FALSE(m.activeRole().has_value());
}

TEST_F(WatchPersonPickerViewModelTest, TenNewChosenPeopleLeaveEightRecentsInTheVideoKey)
{
    env().defaults().set(kRecents, QStringList{"5|Ada Lens"});
    QList<Person> chosen;
    for (int n = 0; n < 10; ++n)
        chosen.append({6, QStringLiteral("P%1").arg(n)});
    // saveRecents() works on the chosen people alone, so the picker is not loaded.
    auto &m = picker(chosen);
    m.saveRecents();

    // Each new person goes to the front, so P9, the last chosen, leads. Ten new and one old entry
    // make 11; the limit of 8 drops P1, P0 and Ada Lens.
    const QStringList expected{"6|P9", "6|P8", "6|P7", "6|P6", "6|P5", "6|P4", "6|P3", "6|P2"};
    EXPECT_EQ(m.recentKeys(), expected) << "the newest first, the old entry off the end";
    // Flushed and read back through a second object on the same file, so the check sees what was
    // written and not a value held in memory.
    env().defaults().flush();
    platform::UserDefaults reread(env().defaults().filePath());
    EXPECT_EQ(reread.array(kRecents), QVariantList(expected.begin(), expected.end()));
    EXPECT_FALSE(reread.hasStoredValue(QStringLiteral("listen.person.recents")));
    EXPECT_TRUE(ListenPersonPickerViewModel(env().screenServices(), {}).recentKeys().isEmpty()) << "the audio library's are apart";

    // A second confirmation of people already there moves nothing.
    auto &again = picker({{6, QStringLiteral("P5")}});
    again.saveRecents();
    EXPECT_EQ(again.recentKeys(), expected);
}

} // namespace
} // namespace quorvel::test
