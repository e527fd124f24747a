// What the detail models of both libraries do alike over the stand-in's library, each case run
// over the audio and the video library: the file paging's ends (an empty page, a total of none,
// and full pages without end stopping at the last offset the read allows), and the children a
// load read before one was taken out.
#include "tests/app/medialibrary/MediaDetailModelFixture.h"

#include "Quorvel/features/listen/ListenDetailViewModel.h"
#include "Quorvel/features/watch/WatchDetailViewModel.h"

namespace quorvel::test {
namespace {

// An entry of the stand-in's library and its files' suffix.
struct ListenKind {
    using Model = ListenDetailViewModel;
    static constexpr const char *library = "listen";
    static constexpr qint64 entry = 104; // Lullaby
    static constexpr const char *suffix = ".mp3";
    static constexpr qint64 collection = 105; // Evening: Night Rain, Dawn Chorus
};
struct WatchKind {
    using Model = WatchDetailViewModel;
    static constexpr const char *library = "watch";
    static constexpr qint64 entry = 202; // Concert
    static constexpr const char *suffix = ".mp4";
    static constexpr qint64 collection = 203; // Trips: Travel
};

template<typename Kind>
class MediaDetailModelTest : public MediaDetailModelFixture {
protected:
    void TearDown() override
    {
        m_model.reset();
        MediaDetailModelFixture::TearDown();
    }
    typename Kind::Model &open(qint64 id, bool isCollection = false)
    {
        m_model = std::make_unique<typename Kind::Model>(env().screenServices(), id, QStringLiteral("起初的标题"),
                                                         QUrl(QStringLiteral("https://thumb.zarnimg.example/first.jpg")),
                                                         isCollection);
        return *m_model;
    }
    // The children listings of the collection asked for so far.
    size_t childListings() const
    {
        size_t count = 0;
        for (const auto &request : requestsTo(QStringLiteral("/multimedia/") + Kind::library))
            count += request.queryItems().value(QStringLiteral("parent_id")) == QString::number(Kind::collection);
        return count;
    }
    std::unique_ptr<typename Kind::Model> m_model;
};

struct KindNames {
    template<typename Kind>
    static std::string GetName(int) { return Kind::library; }
};
using Kinds = ::testing::Types<ListenKind, WatchKind>;
TYPED_TEST_SUITE(MediaDetailModelTest, Kinds, KindNames);

TYPED_TEST(MediaDetailModelTest, FilePagingEndsOnAnEmptyPageATotalOfNoneAndTheLastOffset)
{
    struct Case {
        const char *what;
        QByteArray page;
        size_t requests;
    };
    const std::string suffix = TypeParam::suffix;
    const Case cases[] = {
        {"an empty page", this->filePage(0, 500, suffix), 1},
        {"a total of 0", this->filePage(3, 0, suffix), 1},
        {"full pages without end", this->filePage(100, 1000000, suffix), 202},
    };
    for (const Case &c : cases) {
        const size_t before = this->fileRequests();
        const size_t start = this->fileListings().size();
        this->script(QStringLiteral("/multimedia/relate_file"), c.page, int(c.requests));
        auto &m = this->open(TypeParam::entry);
        // The load reads up to 202 pages one after another: at five times the cores it ran past
        // the fixture's 10 s guard, which only stands for a load that never ends.
        platform::runSync(m.load(false), std::chrono::seconds(60));
        EXPECT_EQ(this->fileRequests() - before, c.requests) << c.what;
        const auto pages = this->fileListings();
        EXPECT_EQ(pages.size() - start, c.requests) << c.what;
        if (c.requests == 202) {
            EXPECT_EQ(pages.back().queryItemValue("offset"), "20100") << "no page starts past it";
            EXPECT_EQ(m.files().size(), 20200);
        }
    }
}

TYPED_TEST(MediaDetailModelTest, ALoadBegunBeforeAChildIsTakenOutCannotPutItBack)
{
    auto &m = this->open(TypeParam::collection, true);
    this->run(m.load(false));
    ASSERT_FALSE(m.children().isEmpty());
    const qsizetype before = m.children().size();
    const qint64 takenOut = m.children().front().id;

    // The next load's children listing (still with every child) waits at a gate.
    nlohmann::json list = nlohmann::json::array();
    for (const auto &child : m.children())
        list.push_back({{"id", child.id}, {"title", child.displayTitle().toStdString()}});
    ScriptedAnswer held;
    held.path = QStringLiteral("/multimedia/") + TypeParam::library;
    held.query = {{QStringLiteral("parent_id"), QString::number(TypeParam::collection)}};
    held.json = QByteArray::fromStdString(
        nlohmann::json{{"state", true}, {"data", {{"count", std::to_string(before)}, {"list", list}}}}.dump());
    held.gate = QStringLiteral("old children");
    this->service().script(held);
    const size_t listings = this->childListings();
    auto slow = m.load(false);
    ASSERT_TRUE(this->waitUntil([&] { return this->childListings() > listings; }));

    m.unrelateDetailAt(0);
    ASSERT_TRUE(this->waitUntil([&] { return m.childCount() == before - 1; }));
    this->service().openGate(QStringLiteral("old children"));
    this->run(std::move(slow));
    EXPECT_EQ(m.childCount(), before - 1) << "the listing from before the removal is dropped";
    EXPECT_EQ(m.childRows().size(), before - 1);
    for (const auto &child : m.children())
        EXPECT_NE(child.id, takenOut);
}

} // namespace
} // namespace quorvel::test
