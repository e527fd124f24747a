// Creating a collection of either library over the stand-in, where both do the same: the name
// and description kept to their length in characters as a reader counts them, a blank name
// refused in the library's words, what is sent (the trimmed name, descriptions of blanks left
// out, others as typed, the cover's pick code, the library's channel), a mark that fails retried
// alone for the saved entry, and an answer without an id. Each library's sheet from its home is
// tested beside the library (ListenCreatePlaylistTest, WatchCreateCollectionTest).
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/listen/ListenCreatePlaylistViewModel.h"
#include "Quorvel/features/watch/WatchCreateCollectionViewModel.h"

#include <memory>

namespace quorvel::test {
namespace {

struct ListenCreateKind {
    using Creator = ListenCreatePlaylistViewModel;
    static constexpr const char *entryPath = "/multimedia/listen";
    static constexpr const char *markPath = "/multimedia/collection_listen";
    static constexpr const char *channel = "1";
    static constexpr const char *nameRequired = "请输入听单名称";
};
struct WatchCreateKind {
    using Creator = WatchCreateCollectionViewModel;
    static constexpr const char *entryPath = "/multimedia/watch";
    static constexpr const char *markPath = "/multimedia/collection_watch";
    static constexpr const char *channel = "5";
    static constexpr const char *nameRequired = "请输入合集名称";
};

template<typename Kind>
class MediaCreateCollectionTest : public ListenTest {
protected:
    void TearDown() override
    {
        m_model.reset();
        ListenTest::TearDown();
    }
    MediaCreateCollectionModel &creator()
    {
        m_model = std::make_unique<typename Kind::Creator>(env().screenServices());
        return *m_model;
    }
    std::vector<QMap<QString, QString>> posts(const char *path) const
    {
        std::vector<QMap<QString, QString>> forms;
        for (const auto &request : requestsTo(QString::fromUtf8(path))) {
            if (request.method == "POST")
                forms.push_back(request.formItems());
        }
        return forms;
    }
    // The entry posts of the library (creations and changes) and its collection marks.
    std::vector<QMap<QString, QString>> saves() const { return posts(Kind::entryPath); }
    std::vector<QMap<QString, QString>> marks() const { return posts(Kind::markPath); }
    static czk::FileItem image(bool withThumb)
    {
        czk::FileItem file;
        file.name = QStringLiteral("cover.jpg");
        file.pickCode = QStringLiteral("pc-cover");
        if (withThumb)
            file.thumbURL = QUrl(QStringLiteral("https://thumb.zarnimg.example/pc-cover_100"));
        return file;
    }

    std::unique_ptr<MediaCreateCollectionModel> m_model;
};

struct MediaCreateKindName {
    template<typename Kind>
    static std::string GetName(int)
    {
        return std::is_same_v<Kind, ListenCreateKind> ? "Listen" : "Watch";
    }
};

using Kinds = ::testing::Types<ListenCreateKind, WatchCreateKind>;
TYPED_TEST_SUITE(MediaCreateCollectionTest, Kinds, MediaCreateKindName);

TYPED_TEST(MediaCreateCollectionTest, TheFieldsKeepTheirFirstCharactersAsAReaderCountsThem)
{
    // "é" as e and a combining accent: one character of two code units.
    const QString accented = QStringLiteral("e\u0301");
    // A thumb with a skin-tone modifier: one character of four code units.
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    struct Case {
        const char *what;
        QString typed;
        bool description;
        QString kept;
        const char *counter;
    };
    const std::vector<Case> cases = {
        {"nothing typed", QString(), false, QString(), "0/20"},
        {"an accent of its own", accented.repeated(21), false, accented.repeated(20), "20/20"},
        {"201 into the description", QStringLiteral("听").repeated(201), true, QStringLiteral("听").repeated(200),
         "200/200"},
        {"25 into the name", QStringLiteral("影").repeated(25), false, QStringLiteral("影").repeated(20), "20/20"},
        {"250 into the description", QStringLiteral("a").repeated(250), true, QStringLiteral("a").repeated(200),
         "200/200"},
        {"emoji with a modifier", thumb.repeated(21), false, thumb.repeated(20), "20/20"},
        {"one emoji", thumb, false, thumb, "1/20"},
        {"blanks count", QStringLiteral(" 片 "), false, QStringLiteral(" 片 "), "3/20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MediaCreateCollectionModel &m = this->creator();
        if (c.description) {
            m.setDescription(c.typed);
            EXPECT_EQ(m.description(), c.kept);
            EXPECT_EQ(m.descriptionCounter(), QString::fromUtf8(c.counter));
        } else {
            m.setTitle(c.typed);
            EXPECT_EQ(m.title(), c.kept);
            EXPECT_EQ(m.titleCounter(), QString::fromUtf8(c.counter));
        }
    }
}

TYPED_TEST(MediaCreateCollectionTest, ABlankNameCreatesNothing)
{
    // Spaces and a tab; ideographic spaces and a tab.
    for (const QString &blank : {QStringLiteral(" \t "), QStringLiteral("\u3000\t\u3000")}) {
        MediaCreateCollectionModel &m = this->creator();
        EXPECT_FALSE(m.canCreate());
        m.setTitle(blank);
        EXPECT_FALSE(m.canCreate());
        EXPECT_EQ(this->run(m.create()), std::nullopt);
        EXPECT_EQ(m.errorText(), QString::fromUtf8(TypeParam::nameRequired));
        EXPECT_FALSE(m.isSaving());
        EXPECT_TRUE(this->saves().empty());
        m.setTitle(QStringLiteral("\u3000片单"));
        EXPECT_TRUE(m.canCreate());
    }
}

TYPED_TEST(MediaCreateCollectionTest, TheTrimmedNameTheDescriptionAndTheCoverAreSentAndTheEntryMarked)
{
    struct Case {
        const char *title;
        const char *description;
        std::optional<bool> coverWithThumb;
        const char *sentTitle;
        std::optional<QString> sentDescription;
    };
    const std::vector<Case> cases = {
        {"  晨跑  ", " \t ", true, "晨跑", std::nullopt},
        {"夜读", "\n\n", false, "夜读", QStringLiteral("\n\n")},
        {"通勤", " 路上听 ", false, "通勤", QStringLiteral(" 路上听 ")},
        {"\u3000 周末电影 \t", " \u3000\t", true, "周末电影", std::nullopt},
        {"动画", "\n\n", false, "动画", QStringLiteral("\n\n")},
        {"纪录片", " 慢慢看\n", std::nullopt, "纪录片", QStringLiteral(" 慢慢看\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const size_t savesBefore = this->saves().size();
        const size_t marksBefore = this->marks().size();
        MediaCreateCollectionModel &m = this->creator();
        m.setTitle(QString::fromUtf8(c.title));
        m.setDescription(QString::fromUtf8(c.description));
        if (c.coverWithThumb) {
            m.applyCover(this->image(*c.coverWithThumb));
            // Without a thumbnail the tile keeps its placeholder and offers no remove button.
            EXPECT_EQ(m.hasCoverThumb(), *c.coverWithThumb);
            EXPECT_EQ(m.coverThumbUrl().isEmpty(), !*c.coverWithThumb);
        }
        EXPECT_TRUE(m.canCreate());

        const std::optional<qint64> id = this->run(m.create());
        ASSERT_TRUE(id.has_value()) << m.errorText().toStdString();
        EXPECT_GT(*id, 0);
        ASSERT_EQ(this->saves().size(), savesBefore + 1);
        const auto form = this->saves().back();
        EXPECT_EQ(form.value("title"), QString::fromUtf8(c.sentTitle));
        EXPECT_EQ(form.value("parent_id"), "0");
        EXPECT_EQ(form.value("channel_id"), QString::fromUtf8(TypeParam::channel));
        EXPECT_FALSE(form.contains("multimedia_id"));
        EXPECT_EQ(form.contains("cover"), c.coverWithThumb.has_value());
        if (c.coverWithThumb)
            EXPECT_EQ(form.value("cover"), "pc-cover");
        EXPECT_EQ(form.contains("description"), c.sentDescription.has_value());
        if (c.sentDescription)
            EXPECT_EQ(form.value("description"), *c.sentDescription);
        ASSERT_EQ(this->marks().size(), marksBefore + 1);
        EXPECT_EQ(this->marks().back().value("multimedia_id"), QString::number(*id));
        EXPECT_EQ(this->marks().back().value("collection"), "1");
        EXPECT_FALSE(m.isSaving());
        EXPECT_TRUE(m.errorText().isEmpty());
    }

    // A cover chosen and then removed is not sent.
    MediaCreateCollectionModel &m = this->creator();
    m.setTitle(QStringLiteral("无封面"));
    m.applyCover(this->image(true));
    m.clearCover();
    EXPECT_FALSE(m.hasCoverThumb());
    ASSERT_TRUE(this->run(m.create()).has_value());
    EXPECT_FALSE(this->saves().back().contains("cover"));
}

TYPED_TEST(MediaCreateCollectionTest, FailuresStayUnderTheFormAndAFailedMarkIsRetriedAloneForTheSavedEntry)
{
    MediaCreateCollectionModel &m = this->creator();
    m.setTitle(QStringLiteral("周末电影"));
    this->script(QString::fromUtf8(TypeParam::entryPath), R"({"state": false, "errno": 20001, "error": "保存失败"})");
    EXPECT_EQ(this->run(m.create()), std::nullopt);
    EXPECT_EQ(m.errorText(), QStringLiteral("保存失败"));
    EXPECT_TRUE(this->marks().empty()) << "nothing was saved: nothing is marked";
    EXPECT_EQ(m.title(), QStringLiteral("周末电影")) << "the form keeps its contents";

    this->script(QString::fromUtf8(TypeParam::markPath), R"({"state": false, "errno": 20001, "error": "标记失败"})");
    EXPECT_EQ(this->run(m.create()), std::nullopt);
    EXPECT_EQ(m.errorText(), QStringLiteral("标记失败"));
    EXPECT_FALSE(m.isSaving());
    EXPECT_TRUE(m.canCreate());
    const size_t saved = this->saves().size();

    const std::optional<qint64> id = this->run(m.create());
    ASSERT_TRUE(id.has_value()) << m.errorText().toStdString();
    EXPECT_EQ(this->saves().size(), saved) << "the saved entry is not sent again";
    ASSERT_EQ(this->marks().size(), 2u);
    EXPECT_EQ(this->marks()[0].value("multimedia_id"), this->marks()[1].value("multimedia_id"));
    EXPECT_EQ(this->marks()[1].value("multimedia_id"), QString::number(*id));
    EXPECT_TRUE(m.errorText().isEmpty());
}

TYPED_TEST(MediaCreateCollectionTest, AnAnswerWithoutAnIdStillCompletes)
{
    MediaCreateCollectionModel &m = this->creator();
    m.setTitle(QStringLiteral("晨跑"));
    this->script(QString::fromUtf8(TypeParam::entryPath), R"({"state": true})");
    this->script(QString::fromUtf8(TypeParam::markPath), R"({"state": true})");
    EXPECT_EQ(this->run(m.create()), std::optional<qint64>(0));
    ASSERT_EQ(this->marks().size(), 1u);
    EXPECT_EQ(this->marks().front().value("multimedia_id"), "0");
}

} // namespace
} // namespace quorvel::test
