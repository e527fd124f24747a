// What the detail models of both libraries do alike over the stand-in's library, each case run
// over the audio and the video library: the file paging's ends (an empty page, a total of none,
// and full pages without end stopping at the last offset the read allows).
#include "tests/app/medialibrary/MediaDetailModelFixture.h"

#include "Quorvel/listen/ListenDetailViewModel.h"
#include "Quorvel/watch/WatchDetailViewModel.h"

namespace quorvel::test {
namespace {

// An entry of the stand-in's library and its files' suffix.
struct ListenKind {
    using Model = ListenDetailViewModel;
    static constexpr const char *library = "listen";
    static constexpr qint64 entry = 104; // Lullaby
    static constexpr const char *suffix = ".mp3";
};
struct WatchKind {
    using Model = WatchDetailViewModel;
    static constexpr const char *library = "watch";
    static constexpr qint64 entry = 202; // Concert
    static constexpr const char *suffix = ".mp4";
};

template<typename Kind>
class MediaDetailModelTest : public MediaDetailModelFixture {
protected:
    void TearDown() override
    {
        m_model.reset();
        MediaDetailModelFixture::TearDown();
    }
    typename Kind::Model &open(qint64 id)
    {
        m_model = std::make_unique<typename Kind::Model>(env().screenServices(), id, QStringLiteral("起初的标题"),
                                                         QUrl(QStringLiteral("https://thumb.zarnimg.example/first.jpg")), false);
        return *m_model;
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
        this->run(m.load(false));
        EXPECT_EQ(this->fileRequests() - before, c.requests) << c.what;
        const auto pages = this->fileListings();
        EXPECT_EQ(pages.size() - start, c.requests) << c.what;
        if (c.requests == 202) {
            EXPECT_EQ(pages.back().queryItemValue("offset"), "20100") << "no page starts past it";
            EXPECT_EQ(m.files().size(), 20200);
        }
    }
}

} // namespace
} // namespace quorvel::test
