// What an entry's page does alike in both libraries, offscreen over the stand-in's library, each
// case run over the audio and the video library: sharing (the confirmation unticked at every
// opening, then the friend picker and the card sent) and deleting the entry (asked first, the
// opener told, then left once).
#include "tests/app/medialibrary/MediaDetailScreenFixture.h"

#include "Quorvel/features/listen/ListenDetailPage.h"
#include "Quorvel/features/listen/ListenDetailViewModel.h"
#include "Quorvel/features/watch/WatchDetailPage.h"
#include "Quorvel/features/watch/WatchDetailViewModel.h"
#include "Quorvel/foundation/components/ToastMessage.h"
#include "CoreZarnKit/download/DownloadEngine.h"

namespace quorvel::test {
namespace {

// The stand-in's entries each case opens, and what the library says of them.
struct ListenKind {
    using Model = ListenDetailViewModel;
    using Page = ListenDetailPage;
    static constexpr const char *library = "listen";
    static constexpr int channel = 1;
    // Shared: its card's title; deleted: its title in the question.
    static constexpr qint64 shared = 101;
    static constexpr const char *sharedTitle = "晴天";
    static constexpr qint64 deleted = 104;
    static constexpr const char *deletedTitle = "Lullaby";
    static constexpr const char *deleteMessage = "删除后听单内的文件关联将被移除，但网盘源文件不会被删除。";
    // The confirmation's sweep (the video library's is swept with the shared sheet's own test).
    static constexpr const char *shareConfirmVariants = "listen-detail-share-confirm";
};
struct WatchKind {
    using Model = WatchDetailViewModel;
    using Page = WatchDetailPage;
    static constexpr const char *library = "watch";
    static constexpr int channel = 5;
    static constexpr qint64 shared = 201;
    static constexpr const char *sharedTitle = "旅行 Travel";
    static constexpr qint64 deleted = 202;
    static constexpr const char *deletedTitle = "Concert";
    static constexpr const char *deleteMessage = "删除后合集内的文件关联将被移除，但网盘源文件不会被删除。";
    static constexpr const char *shareConfirmVariants = "";
};

template<typename Kind>
class MediaDetailViewScreenTest : public MediaDetailScreenFixture<typename Kind::Model, typename Kind::Page> {
protected:
    MediaDetailViewScreenTest() : MediaDetailScreenFixture<typename Kind::Model, typename Kind::Page>(QString::fromUtf8(Kind::library)) {}
    // A part of the library's own, by its name after the library's prefix ("ShareOk").
    QQuickItem *part(const char *name) const { return this->m_harness->require(this->m_library + QString::fromUtf8(name)); }
};

struct KindNames {
    template<typename Kind>
    static std::string GetName(int) { return Kind::library; }
};
using Kinds = ::testing::Types<ListenKind, WatchKind>;
TYPED_TEST_SUITE(MediaDetailViewScreenTest, Kinds, KindNames);

TYPED_TEST(MediaDetailViewScreenTest, SharingAsksWithTheBoxUntickedEachTimeThenSendsToTheFriendsChosen)
{
    auto &h = this->m_harness;
    this->show(TypeParam::shared);
    const auto sheet = [&] { return h->item(this->m_library + QStringLiteral("ShareConfirm")); };
    h->click(this->named(QStringLiteral("分享")));
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    EXPECT_FALSE(sheet()->property("shareRelated").toBool());
    h->click(this->part("ShareRelated"));
    EXPECT_TRUE(sheet()->property("shareRelated").toBool());
    if (*TypeParam::shareConfirmVariants)
        this->variants(QString::fromUtf8(TypeParam::shareConfirmVariants));
    h->click(this->part("ShareCancel"));
    EXPECT_TRUE(waitUntil([&] { return sheet() == nullptr; }));

    // Opened again: unticked. Ticked and confirmed, the friend picker follows.
    h->click(this->named(QStringLiteral("分享")));
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    EXPECT_FALSE(sheet()->property("shareRelated").toBool()) << "unticked at every opening";
    h->click(this->part("ShareRelated"));
    h->click(this->part("ShareOk"));
    ASSERT_TRUE(waitUntil([&] { return this->named(QStringLiteral("Ann")) != nullptr; }));
    EXPECT_NE(this->named(QStringLiteral("选择分享的老乡")), nullptr);
    EXPECT_TRUE(this->requestsTo(QStringLiteral("/message/send")).empty()) << "confirming alone sends nothing";
    h->click(this->named(QStringLiteral("Ann")));
    h->click(h->require("pickerConfirm"));
    ASSERT_TRUE(waitUntil([&] { return this->requestsTo(QStringLiteral("/message/send")).size() == 1; }));
    const auto form = this->requestsTo(QStringLiteral("/message/send")).front().formItems();
    EXPECT_EQ(form.value("contact_id"), "500000001");
    const nlohmann::json message = nlohmann::json::parse(form.value("message").toStdString(), nullptr, false);
    ASSERT_TRUE(message.contains("multimedia")) << form.value("message").toStdString();
    const nlohmann::json &card = message.at("multimedia").at(0);
    EXPECT_EQ(card.at("sub_level").get<int>(), 1);
    EXPECT_EQ(card.at("channel_id").get<int>(), TypeParam::channel);
    EXPECT_EQ(card.at("title").get<std::string>(), TypeParam::sharedTitle);
    EXPECT_TRUE(waitUntil([&] { return this->alertTitle() == QStringLiteral("提示"); }));
    EXPECT_EQ(h->require("alertMessage")->property("text").toString(), QStringLiteral("已分享给 1 位老乡"));
    h->click(h->require("alertButton0"));
    EXPECT_TRUE(waitUntil([&] { return !this->m_model->infoMessage(); })) << "cleared when dismissed";
    h->takeWarnings();
}

TYPED_TEST(MediaDetailViewScreenTest, DeletingTheEntryTellsTheOpenerThenLeavesOnce)
{
    using Page = typename TypeParam::Page;
    auto &h = this->m_harness;
    this->show(TypeParam::deleted);
    QStringList heard;
    QObject::connect(&this->page(), &Page::entryChanged, [&] { heard << QStringLiteral("changed"); });
    QObject::connect(&this->page(), &Page::back, [&] { heard << QStringLiteral("back"); });
    h->click(this->named(QStringLiteral("删除")));
    EXPECT_TRUE(waitUntil([&] {
        return this->alertTitle() == QStringLiteral("删除「%1」？").arg(QString::fromUtf8(TypeParam::deletedTitle));
    }));
    EXPECT_EQ(h->require("alertMessage")->property("text").toString(), QString::fromUtf8(TypeParam::deleteMessage));
    this->variants(this->m_library + QStringLiteral("-detail-delete-confirm"));
    h->click(h->require("alertButton1"));
    EXPECT_TRUE(waitUntil([&] { return heard.contains(QStringLiteral("back")); }));
    this->settle();
    EXPECT_EQ(heard, (QStringList{"changed", "back"})) << "told once, then left once";
    const nlohmann::json library = nlohmann::json::parse(
        this->service()
            .testControl("GET", QStringLiteral("webapi.zarn.example"),
                         QStringLiteral("/__test/multimedia/library?channel=%1").arg(TypeParam::channel))
            .toStdString());
    for (const nlohmann::json &entry : library.at("entries"))
        EXPECT_NE(entry.at("id").get<int>(), TypeParam::deleted);
}

// A file the disk cannot take is told over the page by the row that asked for it, in the
// interface's language; the notice leaves by itself, and the transfers list the failed task.
TYPED_TEST(MediaDetailViewScreenTest, ADownloadTheDiskCannotTakeIsToldOverThePage)
{
    auto &h = this->m_harness;
    this->show(TypeParam::shared);
    // The notice leaves on the clock: time moves only when the test moves it.
    this->m_clock->setAutoAdvance(false);
    this->env().downloadEngine().setAvailableDiskCapacity([](const QString &) { return std::optional<qint64>(0); });
    QQuickItem *toast = this->part("DetailToast")->template findChild<QQuickItem *>(QStringLiteral("shareToast"));
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->isVisible());
    ASSERT_FALSE(this->m_model->files().isEmpty());
    const czk::ListenFile file = this->m_model->files().front();
    h->click(this->named(QStringLiteral("下载 ") + file.fileName));
    ASSERT_TRUE(h->settleUntil([&] { return toast->isVisible() && h->accessibleName(toast) == QStringLiteral("磁盘空间不足"); }));
    EXPECT_TRUE(this->m_model->toastIsError());
    const std::optional<czk::DownloadTaskState> task = this->env().downloadEngine().task(file.pickCode);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->status, czk::DownloadTaskState::Status::failed);
    // Above the action bar, clear of its buttons.
    EXPECT_TRUE(h->settleAnimations());
    EXPECT_LT(h->sceneRect(toast).bottom(), h->sceneRect(this->named(QStringLiteral("删除"))).top());
    h->writePng(this->m_library + QStringLiteral("-detail-download-refused"));
    h->setLanguage(QStringLiteral("en"));
    EXPECT_EQ(h->accessibleName(toast), czk::AppLanguageBundle::localized(QStringLiteral("磁盘空间不足")));
    EXPECT_NE(h->accessibleName(toast), QStringLiteral("磁盘空间不足"));
    this->advance(ToastMessage::kErrorDuration + 0.1);
    EXPECT_TRUE(h->settleUntil([&] { return !toast->isVisible(); }));
}

} // namespace
} // namespace quorvel::test
