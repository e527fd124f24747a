// The upload test page over the environment's upload service and the stand-in: the log of an
// upload that goes to object storage and of the same file again as an instant upload, failures,
// drops, and the page offscreen at 42 % and with every kind of log line.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/transfer/FileSHA1.h"
#include "Quorvel/features/transfers/UploadTestViewModel.h"
#include "Quorvel/foundation/ui/FileChooser.h"

#include <QDeadlineTimer>
#include <QFile>

namespace quorvel::test {
namespace {

using Kind = UploadTestViewModel::LogKind;

// Records each request and answers with what answer holds when choose() runs. It starts as
// nullopt, which plays the cancelled chooser; a test sets a list of URLs to play a choice.
class AnsweringChooser : public FileChooser {
public:
    QList<FileChooserRequest> requests;
    std::optional<QList<QUrl>> answer;
    QCoro::Task<std::optional<QList<QUrl>>> choose(FileChooserRequest request, platform::CancelToken) override
    {
        requests.append(request);
        co_return answer;
    }
};

class UploadTestViewTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        storeSession();
        makeEnvironment();
        // Built last, since it takes the environment's upload service. It shares the fixture's
        // clock, so a test can work out the times in the log.
        m_model = std::make_unique<UploadTestViewModel>(env().uploadService(), m_clock);
    }
    void TearDown() override
    {
        // The order matters: the loaded page holds a plain pointer to the model, so the page goes
        // first. The model goes before the base class tears down the environment whose upload
        // service it was given.
        m_harness.reset();
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }
    // The QFile closes and flushes as it leaves scope, so all the bytes are on disk before a test
    // uses the URL.
    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
    // Repeatable bytes, different for each seed. The i >> 8 term keeps the blocks of 256 from
    // being alike: with seed 3, byte 0 is 3, byte 1 is 34 and byte 256 is 4, where i * 31 alone
    // would give 3 again.
    static QByteArray content(int size, char seed)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(seed + i * 31 + (i >> 8));
        return bytes;
    }
    // Waits for the running upload to end.
    void finish()
    {
        // The limit turns an upload that hangs into a failure. Call this only once isUploading()
        // is true, or it returns at once. A failed ASSERT here leaves only this helper; the
        // calling test goes on.
        QDeadlineTimer deadline(20'000);
        while (m_model->isUploading() && !deadline.hasExpired())
            settle(1);
        ASSERT_FALSE(m_model->isUploading());
    }
    QStringList texts() const
    {
        QStringList list;
        for (const auto &e : m_model->entries())
            list << e.text;
        return list;
    }

    std::unique_ptr<UploadTestViewModel> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(UploadTestViewTest, ANewFileGoesToObjectStorageAndTheSameFileAgainIsInstant)
{
    const QByteArray bytes = content(300'000, 3);
    // The space and the Chinese letters in the name have to survive the way from path to URL and
    // back into the log.
    const QUrl file = writeFile(QStringLiteral("测试 文件.bin"), bytes);
    m_model->setTargetDirId(QStringLiteral("0"));
    m_model->upload(file);
    EXPECT_TRUE(m_model->isUploading());
    finish();
    const QString sha1 = czk::FileSHA1::hash(file.toLocalFile());
    const QStringList first = texts();
    ASSERT_EQ(first.size(), 4) << first.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(first[0], QStringLiteral("开始上传：测试 文件.bin"));
    // 300,000 / 1024 is 292.97, shown rounded as 293KB.
    EXPECT_EQ(first[1], QStringLiteral("文件大小：293KB，计算 SHA1…"));
    EXPECT_EQ(first[2], QStringLiteral("SHA1: ") + sha1);
    EXPECT_TRUE(first[3].startsWith(QStringLiteral("✅ 上传完成（走 OSS）pickCode="))) << first[3].toStdString();
    // Only the start and the end of the line are compared, because the pick code and the time
    // taken are not fixed.
    EXPECT_TRUE(first[3].endsWith(QStringLiteral("s）")));
    EXPECT_EQ(m_model->entries()[3].kind, Kind::success);
    EXPECT_EQ(m_model->entries()[0].kind, Kind::info);
    EXPECT_DOUBLE_EQ(m_model->progress(), 1.0);
    EXPECT_EQ(m_model->entries()[0].time, m_clock->now().toLocalTime().toString(QStringLiteral("HH:mm:ss")));

    m_model->clearLogs();
    // The same bytes give the same SHA1, which the service knows from the upload above. This half
    // therefore depends on the first upload having succeeded.
    m_model->upload(file);
    finish();
    ASSERT_EQ(m_model->entries().size(), 4);
    EXPECT_TRUE(texts()[3].startsWith(QStringLiteral("✅ 秒传命中！pickCode="))) << texts()[3].toStdString();
}

TEST_F(UploadTestViewTest, FailuresWriteOneErrorLineAndAnEmptyFileIsStillHashed)
{
    m_model->upload(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing.bin"))));
    finish();
    // The start line and the error, with no size or SHA1 line between them. The ASSERT also guards
    // the index 1 used below.
    ASSERT_EQ(m_model->entries().size(), 2);
    EXPECT_EQ(m_model->entries()[1].kind, Kind::error);
    EXPECT_TRUE(texts()[1].startsWith(QStringLiteral("❌ 失败："))) << texts()[1].toStdString();

    // A folder cannot be read as a file either.
    m_model->clearLogs();
    m_model->upload(QUrl::fromLocalFile(m_folder.path()));
    finish();
    ASSERT_EQ(m_model->entries().size(), 2);
    EXPECT_EQ(m_model->entries()[1].kind, Kind::error);

    m_model->clearLogs();
    m_model->upload(writeFile(QStringLiteral("empty.txt"), {}));
    finish();
    const QStringList lines = texts();
    ASSERT_GE(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    // Zero bytes are shown as a dash, not as 0KB.
    EXPECT_EQ(lines[1], QStringLiteral("文件大小：-，计算 SHA1…"));
    // The SHA1 of empty input, so the hash step ran although there was nothing to read.
    EXPECT_EQ(lines[2], QStringLiteral("SHA1: DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"));
    EXPECT_EQ(lines.size(), 4) << "one outcome line, whatever the service answers";
}

TEST_F(UploadTestViewTest, ADropUploadsItsFirstFileAndNothingWhileAnUploadRuns)
{
    const QUrl a = writeFile(QStringLiteral("a.bin"), content(2000, 1));
    const QUrl b = writeFile(QStringLiteral("b.bin"), content(2000, 2));
    // Set before the drop, so the first upload is sure to be still running when the next ones are
    // tried. The gate's name is what openGate() takes below.
    service().holdAnswersAt(QStringLiteral("/4.0/initupload.php"), QStringLiteral("firstUpload"));
    // Three files, of which only a.bin may start; the check for b.bin in the log below would show
    // a second one.
    m_model->uploadDropped({a, b, b});
    ASSERT_TRUE(m_model->isUploading());
    const qsizetype before = m_model->entries().size();
    m_model->uploadDropped({b});
    m_model->upload(b);
    EXPECT_EQ(m_model->entries().size(), before) << "ignored, nothing logged";

    // Clearing during the upload: the later lines land in the empty log.
    m_model->clearLogs();
    service().openGate(QStringLiteral("firstUpload"));
    finish();
    ASSERT_FALSE(m_model->entries().isEmpty());
    EXPECT_FALSE(texts().join(QString()).contains(QStringLiteral("b.bin")));
    EXPECT_TRUE(texts().last().startsWith(QStringLiteral("✅"))) << texts().last().toStdString();

    // The chooser's one file is uploaded; a cancelled chooser does nothing.
    auto chooser = std::make_shared<AnsweringChooser>();
    // The test keeps its own share of the chooser, to read the requests and to change the answer
    // between the two calls.
    m_model->setFileChooser(chooser);
    m_model->clearLogs();
    m_model->chooseFile(nullptr);
    settle();
    ASSERT_EQ(chooser->requests.size(), 1);
    EXPECT_EQ(chooser->requests[0].mode, FileChooserRequest::Mode::openFile);
    EXPECT_TRUE(m_model->entries().isEmpty());
    chooser->answer = QList<QUrl>{b};
    m_model->chooseFile(nullptr);
    settle();
    // value(0) gives an empty string for an empty log, so an upload that did not start fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(texts().value(0), QStringLiteral("开始上传：b.bin"));
    // Lets the upload end before TearDown destroys the model.
    finish();
}

TEST_F(UploadTestViewTest, ThePageShowsTheProgressAndEveryKindOfLogLine)
{
    m_harness = std::make_unique<ScreenHarness>();
    ASSERT_TRUE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/transfers/UploadTestView.qml")),
                                {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}},
                                ScreenOptions{.size = QSize(820, 520)}));
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->require(QStringLiteral("chooseFile"))), QStringLiteral("选择文件…"));
    EXPECT_FALSE(m_harness->require(QStringLiteral("uploadProgress"))->isVisible());

    // Held so that the page stays in its uploading state while it is checked and drawn.
    service().holdAnswersAt(QStringLiteral("/4.0/initupload.php"), QStringLiteral("upload"));
    m_model->upload(writeFile(QStringLiteral("发布包.zip"), content(5000, 7)));
    // Set by hand while the answer is held, so the text has a known value: 0.42 reads as 42%.
    m_model->setProgress(0.42);
    m_harness->settle();
    EXPECT_TRUE(m_harness->require(QStringLiteral("uploadProgress"))->isVisible());
    EXPECT_EQ(m_harness->require(QStringLiteral("uploadProgressText"))->property("text").toString(),
              QStringLiteral("上传中… 42%"));
    EXPECT_FALSE(m_harness->require(QStringLiteral("chooseFile"))->isEnabled());
    m_harness->writeVariants(QStringLiteral("UploadTestView-uploading"));
    service().openGate(QStringLiteral("upload"));
    finish();

    // Added by hand, since the upload that just ended gives no error line; the picture then has
    // one beside its other lines.
    m_model->appendLog(QStringLiteral("❌ 失败：网络连接已断开"), Kind::error);
    m_harness->settle();
    EXPECT_TRUE(m_harness->require(QStringLiteral("chooseFile"))->isEnabled());
    m_harness->writeVariants(QStringLiteral("UploadTestView-log"));
    // Goes through the page's own button, so it checks that the button reaches the model.
    m_harness->click(m_harness->require(QStringLiteral("clearLogs")));
    EXPECT_TRUE(m_model->entries().isEmpty());
}

} // namespace
} // namespace quorvel::test
