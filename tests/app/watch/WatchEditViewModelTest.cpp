// The video library's edit form over the stand-in's library (channel 5): the form filled from a
// detail, the payload a save sends in its order and the entry read back with every field, a
// failed save, the options of the video channel, and the names and score labels the sheet shows.
// The checks both libraries make alike are MediaEditViewModelTest's.
#include "tests/app/medialibrary/MediaEditFixture.h"

#include "CoreZarnKit/api/APIError.h"
#include "Quorvel/features/watch/WatchEditViewModel.h"

namespace quorvel::test {
namespace {

// The seeded entry that the save tests edit. It is titled 旅行 Travel and sits in collection 203;
// the expected parent_id and the title check after a failed save rely on both.
constexpr qint64 kTravel = 201;

class WatchEditTest : public MediaEditTest<WatchEditKind> {
protected:
    // A form of the travel entry that passes the checks.
    std::unique_ptr<WatchEditViewModel> validForm()
    {
        // Each call asks detail() anew, so edits made to one form do not carry over to the next.
        // The title comes from the detail; only the description is filled in here.
        auto m = std::make_unique<WatchEditViewModel>(env().screenServices(), detail(kTravel));
        m->setDescription(QStringLiteral("一段旅程"));
        return m;
    }
};

TEST_F(WatchEditTest, TheFormStartsFromTheDetail)
{
    czk::WatchDetail d;
    d.id = 9;
    d.title = QStringLiteral("标题");
    d.cover = QStringLiteral("pc-cover");
    d.coverURL = QUrl(QStringLiteral("https://thumb.example/c.jpg"));
    // Both rows have category 5 and the same name and differ only in their leading number. A form
    // that keyed its people by name would fold them into one.
    d.relatedPeople = {{1, 5, QStringLiteral("Ada Lens"), {}}, {2, 5, QStringLiteral("Ada Lens"), {}}};
    // The scores cover a whole number, a half, one below 1 and one with two decimals. Platform 6
    // comes twice, with 10 and 3.
    d.ratings = {{1, 8, {}}, {2, 8.5, {}}, {3, 0.1, {}}, {4, 7.25, {}}, {6, 10, {}}, {6, 3, {}}};
    WatchEditViewModel m(env().screenServices(), d);
    EXPECT_EQ(m.multimediaId(), 9);
    EXPECT_EQ(m.channelId(), czk::WatchLibrary::channelId);
    // A null QString compares equal to an empty one, so this holds for either; it does not tell
    // them apart.
    for (const QString &text : {m.description(), m.country(), m.language(), m.releaseDate(), m.version(), m.timbre(),
                                m.track(), m.scene()})
        EXPECT_EQ(text, QString()) << "a missing text starts empty";
    EXPECT_TRUE(m.selectedTypeIds().isEmpty());
    EXPECT_TRUE(m.allTypes().isEmpty());
    ASSERT_EQ(m.people().size(), 2);
    EXPECT_NE(m.people()[0].id, m.people()[1].id) << "two equal people stay two rows";
    EXPECT_EQ(m.people()[1].categoryId, 5);
    // A score is shown with at least one decimal and keeps the ones it has: 8 becomes 8.0, while
    // 7.25 is not rounded.
    const std::pair<qint64, const char *> scores[] = {{1, "8.0"}, {2, "8.5"}, {3, "0.1"}, {4, "7.25"}};
    for (const auto &[platform, text] : scores)
        EXPECT_EQ(m.ratings().value(platform), QString::fromUtf8(text)) << platform;
    // Only the presence of a score is checked, so the test does not settle whether 10 or 3 stays.
    EXPECT_TRUE(m.ratings().contains(6)) << "a platform listed twice keeps one score";
    EXPECT_EQ(m.coverPickCode(), QStringLiteral("pc-cover"));
    EXPECT_TRUE(m.hasCover());
    EXPECT_FALSE(m.isSaving());
    EXPECT_FALSE(m.errorMessage());
    EXPECT_FALSE(m.validationMessage());

    // The text of a failure: the service's user message, else the program's generic sentence.
    EXPECT_EQ(MediaEditModel::errorText(std::make_exception_ptr(czk::APIError::server(20001, QStringLiteral("忙")))),
              czk::APIError::server(20001, QStringLiteral("忙")).userMessage());
    // An exception that is no APIError must not show its own text: "disk full" gives way to the
    // generic sentence.
    EXPECT_EQ(MediaEditModel::errorText(std::make_exception_ptr(std::runtime_error("disk full"))), QStringLiteral("操作失败"));
}

TEST_F(WatchEditTest, ASaveSendsTheFormInItsOrderAndTheEntryReadsEveryFieldBack)
{
    // Scores: numbers trimmed of blanks are sent, words, empty texts and non-finite numbers not.
    auto m = validForm();
    // Blanks and line breaks are cut at the ends only. The space inside the title stays, as does
    // the line break inside the description below.
    m->setTitle(QStringLiteral(" 旅行 Travel（重剪）\n"));
    m->setDescription(QStringLiteral("\n 第一段\n第二段 \n"));
    // Blanks alone trim down to nothing, and the country is then left out of the payload
    // altogether, unlike the extra_info pairs, which are sent empty.
    m->setCountry(QStringLiteral("   "));
    // A number parser may accept nan and inf, and 1e999 is beyond the range of a double, so
    // checking that the text parses is not enough. Only platforms 1 and 2 may reach the payload.
    const std::pair<qint64, const char *> typed[] = {{1, "8.5"}, {2, " 9 "}, {3, "abc"}, {4, ""},
                                                     {5, "nan"}, {6, "inf"}, {7, "1e999"}};
    for (const auto &[platform, text] : typed)
        m->setRating(platform, QString::fromUtf8(text));
    // Counts the calls of the success callback over both saves of this test, so it must stand at 1
    // after the first and at 2 after the second.
    int saved = 0;
    run(m->save([&] { ++saved; }));
    EXPECT_EQ(saved, 1);
    ASSERT_EQ(saves().size(), 1u);
    // The pairs stay a list because their order is part of the check. The map serves the lookups
    // by name below; a repeated name would keep just its last value there.
    const auto pairs = formPairs(saves()[0].body);
    QStringList names;
    QMap<QString, QString> form;
    for (const auto &[name, value] : pairs) {
        names << name;
        form.insert(name, value);
    }
    // The exact list fails on a missing, an additional or a moved pair. The role is part of a
    // person's field name: related_id[][5] belongs to category 5.
    EXPECT_EQ(names, (QStringList{"channel_id", "title", "parent_id", "multimedia_id", "description", "release_date",
                                  "type_id[]", "related_id[][5]", "rating[1]", "rating[2]", "extra_info[version]",
                                  "extra_info[timbre]", "extra_info[track]", "extra_info[scene]"}))
        << "no country of blanks, every extra pair even when empty";
    EXPECT_EQ(form.value("channel_id"), QStringLiteral("5"));
    EXPECT_EQ(form.value("parent_id"), QStringLiteral("203")) << "the entry's own collection";
    EXPECT_EQ(form.value("title"), QStringLiteral("旅行 Travel（重剪）"));
    EXPECT_EQ(form.value("description"), QStringLiteral("第一段\n第二段"));
    EXPECT_EQ(form.value("rating[1]"), QStringLiteral("8.5"));
    // The typed text is not passed on as it is: " 9 " loses its blanks and gains a decimal, giving
    // 9.0.
    EXPECT_EQ(form.value("rating[2]"), QStringLiteral("9.0"));
    EXPECT_EQ(form.value("extra_info[scene]"), QString());

    // Every field, read back from the entry.
    m->setCountry(QStringLiteral(" 日本 "));
    m->setLanguage(QStringLiteral("日语"));
    m->setReleaseDate(QStringLiteral("2024-05-01"));
    m->setSelectedTypeIds({11, 12});
    // The row ids are made fresh here; the read-back below goes by order, name and role instead.
    m->setPeople({{QUuid::createUuid(), 5, QStringLiteral("周星驰")}, {QUuid::createUuid(), 5, QStringLiteral("Ada Lens")}});
    // The first save sent 9.0 for platform 2. That one rating is read back at the end shows that a
    // save replaces the stored scores and does not just add to them.
    m->removeRating(2);
    m->setVersion(QStringLiteral("原版"));
    m->setTimbre(QStringLiteral("无损"));
    m->setTrack(QStringLiteral("立体声"));
    m->setScene(QStringLiteral("学习"));
    m->setCover(QStringLiteral("pc-new-cover"), QUrl(QStringLiteral("https://thumb.example/new.jpg")));
    run(m->save([&] { ++saved; }));
    EXPECT_EQ(saved, 2);
    // Read again through detail() and not taken from the form, so the checks below see what was
    // stored.
    const czk::WatchDetail back = detail(kTravel);
    EXPECT_EQ(back.parentId, 203) << "two saves leave the entry in its collection";
    czk::WatchService service(env().apiClient());
    const auto siblings = run(service.fetchChildren(203, 0, false, 0, 0));
    EXPECT_TRUE(std::any_of(siblings.items.begin(), siblings.items.end(),
                            [](const czk::WatchItem &item) { return item.id == kTravel; }))
        << "the collection still lists it";
    EXPECT_EQ(back.title, QStringLiteral("旅行 Travel（重剪）"));
    EXPECT_EQ(back.description, QStringLiteral("第一段\n第二段"));
    EXPECT_EQ(back.country, QStringLiteral("日本"));
    EXPECT_EQ(back.language, QStringLiteral("日语"));
    EXPECT_EQ(back.releaseDate, QStringLiteral("2024-05-01"));
    EXPECT_EQ(back.cover, QStringLiteral("pc-new-cover"));
    QList<qint64> types;
    for (const czk::WatchType &type : back.types)
        types << type.id;
    // The order in which the types come back is not part of the check, so they are sorted before
    // the comparison.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (QList<qint64>{11, 12}));
    ASSERT_EQ(back.relatedPeople.size(), 2);
    EXPECT_EQ(back.relatedPeople[0].value, QStringLiteral("周星驰"));
    // The form gave only category 5; the role's name is filled in on the way back.
    EXPECT_EQ(back.relatedPeople[1].roleName, QStringLiteral("导演"));
    ASSERT_EQ(back.ratings.size(), 1);
    EXPECT_EQ(back.ratings[0].platformId, 1);
    // 8.5 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ(back.ratings[0].rating, 8.5);
    EXPECT_EQ(back.extra, (czk::WatchExtraInfo{QStringLiteral("原版"), QStringLiteral("无损"), QStringLiteral("立体声"),
                                               QStringLiteral("学习")}));
}

TEST_F(WatchEditTest, AFailedSaveKeepsTheFormAndSkipsOnSaved)
{
    auto m = validForm();
    m->setTitle(QStringLiteral("新名称"));
    // The failure comes as a regular answer with state false and an errno, so the save has to look
    // into the body to notice it.
    script(QStringLiteral("/multimedia/watch"), R"({"state":false,"errno":990002,"error":"数据不存在"})");
    int saved = 0;
    run(m->save([&] { ++saved; }));
    EXPECT_EQ(saved, 0);
    // The flag has to drop after a failure too, or the form would go on looking busy.
    EXPECT_FALSE(m->isSaving());
    EXPECT_EQ(m->errorText(), czk::APIError::server(990002, QStringLiteral("数据不存在")).userMessage());
    EXPECT_EQ(m->title(), QStringLiteral("新名称"));
    EXPECT_EQ(m->description(), QStringLiteral("一段旅程"));
    EXPECT_EQ(detail(kTravel).title, QStringLiteral("旅行 Travel")) << "nothing was stored";
}

TEST_F(WatchEditTest, OptionsComeFromTheVideoChannelAndNameTypesAndRoles)
{
    czk::WatchDetail d = detail(kTravel);
    // Type 12 carries an outdated name and type 99 is known to this detail alone, which gives the
    // merge one entry to overwrite and one to keep.
    d.types = {{12, QStringLiteral("旧名"), 0}, {99, QStringLiteral("已删"), 0}};
    WatchEditViewModel m(env().screenServices(), d);
    run(m.loadOptions());
    QList<qint64> ids;
    for (const czk::WatchType &type : m.allTypes())
        ids << type.id;
    // is_sorted accepts equal neighbours, so a type listed twice would pass here; the count of 12
    // below catches that.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_TRUE(ids.contains(11));
    EXPECT_EQ(ids.count(12), 1);
    EXPECT_TRUE(ids.contains(99)) << "a type only known before stays";
    EXPECT_EQ(m.typeDisplayName(12), QStringLiteral("类型/纪录片")) << "the service's copy wins";
    EXPECT_EQ(m.categoryName(5), QStringLiteral("导演"));
    for (const auto &query : queriesTo(QStringLiteral("/multimedia/type")))
        EXPECT_EQ(query.queryItemValue(QStringLiteral("channel_id")), QStringLiteral("5"));
    for (const auto &query : queriesTo(QStringLiteral("/multimedia/related")))
        EXPECT_EQ(query.queryItemValue(QStringLiteral("channel_id")), QStringLiteral("5"));
    // The loop above also passes on an empty list, so this makes sure that the roles were
    // requested at all.
    EXPECT_FALSE(queriesTo(QStringLiteral("/multimedia/related")).empty());
}

TEST_F(WatchEditTest, TypeAndRoleNamesMergingAndScoreLabels)
{
    czk::WatchDetail d;
    // The third value is the parent's id. 7 finds its parent 3 and reads 电影/科幻; the parent 77 of
    // 50 is not listed and the parent 61 of 60 has no name, so both show their own name alone. An
    // unlisted id such as 42 becomes #42.
    d.types = {{7, QStringLiteral("科幻"), 3}, {3, QStringLiteral("电影"), 0}, {50, QStringLiteral("孤儿"), 77},
               {60, QStringLiteral("无名之下"), 61}, {61, QString(), 0}};
    WatchEditViewModel m(env().screenServices(), d);
    const std::pair<qint64, const char *> names[] = {
        {7, "电影/科幻"}, {3, "电影"}, {50, "孤儿"}, {60, "无名之下"}, {42, "#42"}};
    for (const auto &[id, name] : names)
        EXPECT_EQ(m.typeDisplayName(id), QString::fromUtf8(name)) << id;
    // The options were not loaded in this test, so a role has no name yet and falls back to 分类 and
    // its id.
    EXPECT_EQ(m.categoryName(3), QStringLiteral("分类3"));

    WatchEditViewModel two(env().screenServices(), czk::WatchDetail{.types = {{7, QStringLiteral("科幻"), 0}, {3, QStringLiteral("电影"), 0}}});
    // The given 7 replaces the known one, the known 3 is kept, and the result is ordered by id
    // although the form held 7 before 3.
    const QList<czk::WatchType> merged = two.mergeTypes({{7, QStringLiteral("科幻片"), 0}});
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].id, 3);
    EXPECT_EQ(merged[1].id, 7);
    EXPECT_EQ(merged[1].name, QStringLiteral("科幻片"));
    // The form's first type is still 7 under its old name, so neither its names nor its order were
    // touched.
    EXPECT_EQ(two.allTypes()[0].name, QStringLiteral("科幻")) << "merging changes nothing itself";

    // From 10 down to 0 in steps of 0.5 gives 20 steps and thus 21 labels, both ends included.
    // Whole scores have no decimal here, unlike the 8.0 of the form.
    const QStringList labels = ratingScoreLabels(10, 0, -0.5);
    ASSERT_EQ(labels.size(), 21);
    EXPECT_EQ(labels.mid(0, 3), (QStringList{"10", "9.5", "9"}));
    EXPECT_EQ(labels.last(), QStringLiteral("0"));
}

} // namespace
} // namespace quorvel::test
