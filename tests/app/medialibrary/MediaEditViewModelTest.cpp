// Either library's edit form over the stand-in's library, where both do the same: the checks in
// their order refuse the form before anything is sent.
#include "tests/app/medialibrary/MediaEditFixture.h"

namespace quorvel::test {
namespace {

template<typename Kind>
class MediaEditViewModelTest : public MediaEditTest<Kind> {};

// Passed to TYPED_TEST_SUITE so that a failing run is labelled Listen or Watch instead of by a
// bare index.
struct MediaEditKindName {
    template<typename Kind>
    static std::string GetName(int)
    {
        return std::is_same_v<Kind, ListenEditKind> ? "Listen" : "Watch";
    }
};

using Kinds = ::testing::Types<ListenEditKind, WatchEditKind>;
TYPED_TEST_SUITE(MediaEditViewModelTest, Kinds, MediaEditKindName);

TYPED_TEST(MediaEditViewModelTest, TheFirstFailingCheckRefusesTheFormAndSendsNothing)
{
    struct Case {
        const char *title;
        bool withType;
        const char *description;
        const char *message;
    };
    // The rows failing several checks pin the order: the second fails all three and must report
    // the title, the fourth lacks both type and description and must report the type.
    const Case cases[] = {
        {" \n\t ", true, "有内容", "名称不能为空"},
        {" \n\t ", false, "", "名称不能为空"},
        {"\n", true, "有内容", "名称不能为空"},
        {"名称", false, "", "请至少选择一个类型"},
        {"名称", true, "\n\n", "简介不能为空"},
        {"名称", true, " \n ", "简介不能为空"},
    };
    for (const Case &c : cases) {
        // Detail and model are made anew for each case, so one case's edits cannot leak into the
        // next.
        typename TypeParam::Model m(this->env().screenServices(), this->detail(TypeParam::entry));
        m.setTitle(QString::fromUtf8(c.title));
        if (!c.withType)
            m.setSelectedTypeIds({});
        m.setDescription(QString::fromUtf8(c.description));
        // Latched from the change signal, because a flag raised and lowered again within save
        // would be missed by a look afterwards.
        bool sawSaving = false;
        QObject::connect(&m, &MediaEditModel::changed, [&] { sawSaving = sawSaving || m.isSaving(); });
        int done = 0;
        this->run(m.save([&] { ++done; }));
        EXPECT_EQ(m.validationText(), QString::fromUtf8(c.message)) << c.title;
        EXPECT_EQ(done, 0);
        EXPECT_FALSE(sawSaving) << "isSaving is not touched";
        EXPECT_EQ(m.title(), QString::fromUtf8(c.title)) << "the form stays";
    }
    // Checked once after the loop, so it covers the saves of all six cases.
    EXPECT_TRUE(this->saves().empty());
}

} // namespace
} // namespace quorvel::test
