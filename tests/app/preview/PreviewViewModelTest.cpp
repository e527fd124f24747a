// The preview model over real HTTP: the files' bytes come from scripted answers of the
// stand-in's CDN host, their addresses from a fake of the download addressing, through a
// preview asset cache in a private folder.
#include "tests/app/preview/PreviewFixtures.h"
#include "tests/support/StandInService.h"

#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "Quorvel/features/preview/PreviewViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace quorvel;
using czk::FileItem;
using quorvel::test::ScriptedAnswer;
using quorvel::test::StandInService;

namespace {

// A reference to the one shared string, so the host that serve() scripts and the host
// FakeAddresses puts into its addresses cannot drift apart.
const QString &kCDN = quorvel::test::kPreviewCDN;
using quorvel::test::FakeAddresses;
using quorvel::test::fixture;
using quorvel::test::pdfOfPages;

// The result always has a pick code, because previewFile turns nullopt into "pc-" and the name:
// file("a.pdf", 10) gets "pc-a.pdf". A test that wants a file without one has to reset pickCode
// afterwards.
FileItem file(const QString &name, qint64 size, std::optional<QString> pickCode = std::nullopt)
{
    return quorvel::test::previewFile(name, size, std::move(pickCode));
}

class PreviewViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service().reset();
        service().routeAllHosts();
        // The same fake is held twice: as the service the model asks, and under its own type so
        // that serve() can set sizes and tests can read which codes were asked for.
        m_addresses = std::make_shared<FakeAddresses>();
        m_services.addresses = m_addresses;
        m_services.reportOpen = [this](QString pickCode) { m_reports.append(pickCode); };
        // The parameters are taken by value so that the coroutine's frame owns them. The address
        // has the same path as an ordinary one, so serve() answers for shared files too; only the
        // record, as "pc-s.txt@77", tells the two ways apart.
        m_services.shareAddress = [this](QString pickCode, QString shareId) -> QCoro::Task<czk::ShareDownloadAddress> {
            m_shareAsked.append(pickCode + QLatin1Char('@') + shareId);
            co_return czk::ShareDownloadAddress{QUrl(QStringLiteral("https://") + kCDN + QStringLiteral("/files/") + pickCode), {}};
        };
        m_services.cache = std::make_shared<czk::PreviewAssetCache>(m_dir.filePath(QStringLiteral("assets")));
        // The probe gives no figure for free space, so the machine's real disk has no say through
        // it.
        m_services.cache->setSpaceProbe([](const QString &) { return std::optional<qint64>(); });
        m_services.events = &m_events;
    }

    static StandInService &service() { return StandInService::shared(); }

    // Serves bytes as the file of an item; its size is what the address reports.
    void serve(const FileItem &item, const QByteArray &bytes, std::chrono::milliseconds delay = 0ms)
    {
        // The item must have a pick code, since it is dereferenced unchecked, and this must run
        // before the load: the fake reports size 0 for a code it has no entry for. The size
        // reported is that of the bytes, not item.size; "bad.png" below claims 20 bytes while its
        // body has 21.
        ScriptedAnswer answer;
        answer.path = QStringLiteral("/files/") + *item.pickCode;
        answer.host = kCDN;
        answer.body = bytes;
        answer.delay = delay;
        service().script(answer);
        m_addresses->sizes[*item.pickCode] = bytes.size();
    }

    // The model works with callbacks that hold the fixture's this and a plain pointer to m_events,
    // so it must not outlive the fixture. Keeping the returned pointer local to the test body
    // ensures that.
    std::unique_ptr<PreviewViewModel> model(QList<FileItem> items, qsizetype index = 0, std::optional<QString> shareId = std::nullopt)
    {
        return std::make_unique<PreviewViewModel>(m_services, std::move(items), index, std::move(shareId));
    }

    // Runs the event loop until loading ends, or gives up after ten seconds. True means only that
    // loading has ended, perhaps with an error, and it comes at once if no load was started, so
    // the tests check the content or the message afterwards.
    static bool settle(PreviewViewModel &m)
    {
        QDeadlineTimer deadline(10s);
        while (m.isLoading() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !m.isLoading();
    }

    // Declared first and therefore destroyed last among these members: the fixture's hold on the
    // cache in m_services goes before the folder under it is removed.
    QTemporaryDir m_dir;
    AppEvents m_events;
    PreviewViewModel::Services m_services;
    std::shared_ptr<FakeAddresses> m_addresses;
    QStringList m_reports;
    QStringList m_shareAsked;
};

} // namespace

TEST_F(PreviewViewModelTest, PositionAndTheFilesWithoutPickCode)
{
    // Index 5 in a list of one is brought back to 0, hence "1 / 1", and next() and previous()
    // leave it there.
    auto one = model({file(QStringLiteral("a.pdf"), 10)}, 5);
    EXPECT_EQ(one->positionText(), QStringLiteral("1 / 1"));
    EXPECT_TRUE(one->canOpenInReader());
    one->next();
    one->previous();
    EXPECT_EQ(one->index(), 0);

    // An empty list has no position to show, and loading it ends in the same message as a file
    // without a pick code.
    auto empty = model({}, 0);
    EXPECT_EQ(empty->positionText(), QString());
    empty->load();
    EXPECT_EQ(empty->errorMessage(), QStringLiteral("无法预览：缺少提取码"));

    FileItem noCode = file(QStringLiteral("b.txt"), 10);
    noCode.pickCode.reset();
    auto missing = model({noCode});
    missing->load();
    EXPECT_EQ(missing->errorMessage(), QStringLiteral("无法预览：缺少提取码"));
}

TEST_F(PreviewViewModelTest, RefusesByKindAndSizeBeforeFetching)
{
    // The limit for pictures is inclusive: 83,886,080 bytes (80 × 1024 × 1024) still load, one
    // byte more is refused, though the text rounds it to 80.0MB. Progress, as received and total,
    // appears at once for 2,097,152 bytes but not for 921,600.
    const struct {
        FileItem item;
        std::optional<QString> error;
        std::optional<std::pair<qint64, qint64>> progress;
    } cases[] = {
        {file(QStringLiteral("m.mp4"), 10), QStringLiteral("请使用视频播放器打开视频文件"), std::nullopt},
        {file(QStringLiteral("b.epub"), 10), QStringLiteral("请使用阅读器打开电子书"), std::nullopt},
        {file(QStringLiteral("x.xyz"), 10), QStringLiteral("暂不支持预览此类型"), std::nullopt},
        {file(QStringLiteral("big.png"), 83'886'081), QStringLiteral("文件较大（80.0MB），请下载后查看"), std::nullopt},
        {file(QStringLiteral("limit.png"), 83'886'080), std::nullopt, std::make_pair(qint64(0), qint64(83'886'080))},
        {file(QStringLiteral("small.pdf"), 900 * 1024), std::nullopt, std::nullopt},
        {file(QStringLiteral("two.pdf"), 2'097'152), std::nullopt, std::make_pair(qint64(0), qint64(2'097'152))},
    };
    for (const auto &c : cases) {
        auto m = model({c.item});
        // No events are processed between load() and the checks, so the refusal, the loading state
        // and the first progress must all be set before load() returns.
        m->load();
        EXPECT_EQ(m->errorMessage(), c.error) << c.item.name.toStdString();
        EXPECT_EQ(m->isLoading(), !c.error) << c.item.name.toStdString();
        EXPECT_EQ(m->loadProgress(), c.progress) << c.item.name.toStdString();
        // The accepted files have no scripted answer; their loads are stopped here rather than
        // left to run on.
        m->stop();
    }
    // A refusal shown reads in a language chosen meanwhile, its size in it, and the view is told.
    auto big = model({file(QStringLiteral("big.png"), 83'886'081)});
    big->load();
    // The spy is attached after load(), so the signals of the refusal itself are not counted. The
    // two expected below are one for each change of language.
    QSignalSpy told(big.get(), &PreviewViewModel::contentChanged);
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    const std::optional<QString> english = big->errorMessage();
    // The language is shared by the whole process, so it is put back before the checks; the
    // English text was copied out while it was in force.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(english, QStringLiteral("The file is large (80.0MB). Please download it to read"));
    EXPECT_EQ(told.count(), 2);
}

TEST_F(PreviewViewModelTest, OpensPicturesDocumentsAndTexts)
{
    const QByteArray pdf = pdfOfPages(3);
    const QByteArray png = fixture(QStringLiteral("pictures/photo.png"));
    const QByteArray markdown = "# Title\n\n中文段落\n";
    QList<FileItem> items = {file(QStringLiteral("doc.pdf"), pdf.size()), file(QStringLiteral("p.png"), png.size()),
                             file(QStringLiteral("READ.MD"), markdown.size()), file(QStringLiteral("notes.txt"), 5),
                             file(QStringLiteral("data.json"), 2)};
    serve(items[0], pdf);
    serve(items[1], png);
    serve(items[2], markdown);
    serve(items[3], "hello");
    serve(items[4], "{}");
    auto m = model(items);

    m->load();
    ASSERT_TRUE(settle(*m));
    ASSERT_NE(m->pdfDocument(), nullptr) << m->errorMessageText().toStdString();
    EXPECT_EQ(m->pdfDocument()->pageCount(), 3);
    EXPECT_EQ(m->contentView(), PreviewViewModel::ContentView::pdf);
    EXPECT_FALSE(m->loadProgress());
    EXPECT_EQ(m_reports, QStringList{QStringLiteral("pc-doc.pdf")});
    ASSERT_TRUE(m->assetLease());
    // A weak pointer, because a strong one held here would itself keep the lease alive and
    // expired() could never become true.
    const std::weak_ptr<czk::PreviewAssetLease> pdfLease = m->assetLease();

    // next() starts the following file's load by itself. The old lease must be gone as soon as it
    // returns, before any event is processed.
    m->next();
    EXPECT_TRUE(pdfLease.expired()) << "moving on releases the shown file";
    ASSERT_TRUE(settle(*m));
    EXPECT_EQ(m->image().size(), QSize(64, 48));
    EXPECT_EQ(m->contentView(), PreviewViewModel::ContentView::image);
    // Content of the previous kind is cleared, so a view never finds a document and a picture set
    // together.
    EXPECT_EQ(m->pdfDocument(), nullptr);

    m->next();
    ASSERT_TRUE(settle(*m));
    EXPECT_EQ(m->text(), QString::fromUtf8(markdown));
    EXPECT_EQ(m->contentView(), PreviewViewModel::ContentView::markdown) << "upper-case MD too";
    EXPECT_TRUE(m->textFileURL());
    EXPECT_TRUE(m->image().isNull());

    m->next();
    ASSERT_TRUE(settle(*m));
    // Plain text is not held in the model, unlike Markdown above: it hands out only the local
    // file, which must still exist while the file is shown.
    EXPECT_FALSE(m->text());
    ASSERT_TRUE(m->textFileURL());
    EXPECT_TRUE(QFile::exists(m->textFileURL()->toLocalFile()));
    EXPECT_EQ(m->contentView(), PreviewViewModel::ContentView::plainText);

    m->next();
    ASSERT_TRUE(settle(*m));
    EXPECT_TRUE(m->textFileURL());
    // Five files were loaded but two reported; the picture, the Markdown and the JSON file left no
    // entry.
    EXPECT_EQ(m_reports, (QStringList{QStringLiteral("pc-doc.pdf"), QStringLiteral("pc-notes.txt")})) << "txt and pdf only";
}

// Without a file the window shows its hint; the members-only prompt goes before the purchase
// centre is asked for, with the chosen action's tab.
TEST_F(PreviewViewModelTest, TheHintWithoutAFileAndTheMembershipPrompt)
{
    auto empty = model({});
    EXPECT_EQ(empty->contentView(), PreviewViewModel::ContentView::hint);
    EXPECT_EQ(empty->hintText(), QStringLiteral("暂不支持预览此类型"));

    auto m = model({file(QStringLiteral("a.txt"), 3)});
    std::vector<std::pair<bool, std::optional<QString>>> posted;
    // The slot runs inside the emit, so each entry records whether the prompt was still up at the
    // moment of the request, not after vipGuideBuy() returned. With the model as context object,
    // the connection ends when the model goes.
    QObject::connect(&m_events, &AppEvents::vipPurchaseRequested, m.get(),
                     [&](const std::optional<QString> &anchor) { posted.emplace_back(m->hasVipGuide(), anchor); });
    const MembershipGuideConfig &guide = MembershipGuideConfig::ebookReader();
    m->setVipGuide(guide);
    EXPECT_EQ(m->vipGuideTitle(), guide.title);
    m->vipGuideClose();
    EXPECT_FALSE(m->hasVipGuide());
    EXPECT_TRUE(posted.empty()) << "closing buys nothing";

    m->setVipGuide(guide);
    // True picks the primary action, whose anchor is the one expected in the request.
    m->vipGuideBuy(true);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(posted[0].first) << "the prompt is gone first";
    EXPECT_EQ(posted[0].second, guide.primary.anchor);
}

TEST_F(PreviewViewModelTest, CorruptContentShowsTheDecodingText)
{
    QList<FileItem> items = {file(QStringLiteral("bad.png"), 20), file(QStringLiteral("bad.pdf"), 20)};
    serve(items[0], "this is not a picture");
    serve(items[1], "%PDF-1.4 but no more.");
    auto m = model(items);
    for (int i = 0; i < 2; ++i) {
        // The first file is reached through load() and the second through next(), so both ways of
        // starting a load are covered. Both end in the same text, which is why each is settled
        // before it is read.
        if (i > 0)
            m->next();
        else
            m->load();
        ASSERT_TRUE(settle(*m));
        EXPECT_EQ(m->errorMessage(), QStringLiteral("数据解析失败")) << i;
    }
}

TEST_F(PreviewViewModelTest, SharedFilesCancellingAndSupersededLoads)
{
    const QByteArray text = "shared text";
    FileItem shared = file(QStringLiteral("s.txt"), text.size());
    serve(shared, text);
    auto m = model({shared}, 0, QStringLiteral("77"));
    m->load();
    ASSERT_TRUE(settle(*m));
    EXPECT_EQ(m_shareAsked, QStringList{QStringLiteral("pc-s.txt@77")});
    // With a share id the address comes from shareAddress alone; the ordinary addressing is not
    // asked at all.
    EXPECT_TRUE(m_addresses->asked.isEmpty());
    EXPECT_TRUE(m->textFileURL());
    EXPECT_TRUE(m_reports.isEmpty()) << "no report for shared files";

    // Cancelled while the answer is delayed.
    FileItem slow = file(QStringLiteral("slow.txt"), 4);
    serve(slow, "slow", 400ms);
    auto c = model({slow});
    c->load();
    // No events run between load() and this call, so the load is still open, and the message and
    // state must change before cancelLoading() returns.
    c->cancelLoading();
    EXPECT_EQ(c->errorMessage(), QStringLiteral("已取消加载"));
    EXPECT_FALSE(c->isLoading());

    // Superseded: the slow file's content never shows beside the next one's refusal.
    FileItem later = file(QStringLiteral("later.txt"), 5);
    serve(later, "later", 300ms);
    auto s = model({later, file(QStringLiteral("v.mp4"), 5)});
    s->load();
    s->next();
    EXPECT_EQ(s->errorMessage(), QStringLiteral("请使用视频播放器打开视频文件"));
    // That something does not arrive can only be shown by waiting past its time: 800 ms leaves
    // ample room after the 300 ms delay. settle() would return at once here, since the refusal has
    // already ended loading.
    QDeadlineTimer wait(800ms);
    while (!wait.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(s->textFileURL());
    EXPECT_EQ(s->errorMessage(), QStringLiteral("请使用视频播放器打开视频文件"));
}
