// The report dialog's state without a window: when it may be submitted, the reason's limit in
// user-perceived characters, the file count and box, the pictures of the fixtures (the broken
// ones adding no tile) with uploads that finish in any order, and what submitting hands over.
#include "Quorvel/foundation/components/ReportDialogModel.h"

#include <QHash>

#include <coroutine>
#include <memory>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Drives a ReportDialogModel directly, with no event loop, so each check reads state that the call
// before it already produced. Uploads supplies the model's upload callback: every call parks a
// coroutine under its picture's name until answer() resumes it, which lets a test choose the order
// in which uploads finish. Submitted records the arguments of the submit callback, inside an
// optional that stays empty while the callback has not run. An Uploads must outlive the model
// using it, because the callback points back to it.
czk::ShareDetailFile file(const QString &fid)
{
    czk::ShareDetailFile f;
    f.fid = fid;
    f.name = fid + QStringLiteral(".txt");
    f.ext = QStringLiteral("txt");
    return f;
}

QUrl fixture(const QString &name)
{
    // Without the environment variable the root is an empty string, so the path starts at /tests
    // and the fixtures are not found.
    return QUrl::fromLocalFile(qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/fixtures/reports/")
                               + name);
}

// Uploads that wait until the test answers them by file name; an answer resumes its upload
// at once.
class Uploads {
public:
    // One entry per upload in starting order, such as "shot.png 120x90"; it is written before the
    // upload parks.
    QStringList started;
    // An empty token fails the upload.
    void answer(const QString &name, const QString &token)
    {
        // take() removes the entry, so a second answer for the same name gets a null pointer and
        // fails the assertion below.
        const std::shared_ptr<Pending> pending = m_pending.take(name);
        ASSERT_TRUE(pending && pending->handle) << name.toStdString();
        // A token left unset is what the upload returns as its failure.
        if (!token.isEmpty())
            pending->token = token;
        // The coroutine continues inside this call, so a test can check the model on the very next
        // line.
        pending->handle.resume();
    }
    ReportDialogModel::UploadImage upload()
    {
        return [this](QByteArray, QString name, int width, int height) -> QCoro::Task<std::optional<QString>> {
            started << QStringLiteral("%1 %2x%3").arg(name).arg(width).arg(height);
            auto pending = std::make_shared<Pending>();
            // Registered before suspending so that answer() can find it. Names are the keys: a
            // second upload of the same name would replace the first, which could then no longer
            // be answered.
            m_pending.insert(name, pending);
            co_await Answer{pending};
            // After resuming, only the frame's own pending is read, not the captured pointer.
            co_return pending->token;
        };
    }

private:
    struct Pending {
        std::optional<QString> token;
        std::coroutine_handle<> handle;
    };
    struct Answer {
        std::shared_ptr<Pending> pending;
        // Suspending every time guarantees that a handle is stored before answer() looks for it.
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { pending->handle = handle; }
        void await_resume() const noexcept {}
    };
    QHash<QString, std::shared_ptr<Pending>> m_pending;
};

struct Submitted {
    QList<czk::ShareDetailFile> files;
    QString type;
    QString reason;
    QStringList images;
};

TEST(ReportDialogModelTest, SubmittingNeedsATypeAndAWrittenReason)
{
    std::optional<Submitted> submitted;
    int dismissals = 0;
    ReportDialogModel model({file("1")}, {}, [&](auto files, auto type, auto reason, auto images) {
        submitted = Submitted{files, type, reason, images};
    });
    QObject::connect(&model, &ReportDialogModel::dismissRequested, [&] { ++dismissals; });
    EXPECT_FALSE(model.canSubmit());
    // A reason alone is not enough: the type is checked separately.
    model.setReason(QStringLiteral("x"));
    EXPECT_FALSE(model.canSubmit()) << "no type yet";
    // An unknown type is ignored rather than stored, so the selection stays empty.
    model.choose(QStringLiteral("nonsense"));
    EXPECT_TRUE(model.selected().isEmpty());
    model.choose(QStringLiteral("ad"));
    // Spaces, tabs and the ideographic space count as blank, but a lone line break counts as
    // written.
    const struct {
        QString reason;
        bool can;
    } reasons[] = {{" \t\u3000 ", false}, {"", false}, {"\n", true}, {" x ", true}};
    for (const auto &r : reasons) {
        model.setReason(r.reason);
        EXPECT_EQ(model.canSubmit(), r.can) << r.reason.toStdString();
    }
    model.setReason(QStringLiteral(" \t"));
    model.submit();
    EXPECT_FALSE(submitted) << "a blank reason submits nothing";
    model.setReason(QStringLiteral("  第一行\n第二行 \t"));
    model.submit();
    ASSERT_TRUE(submitted);
    EXPECT_EQ(submitted->type, QStringLiteral("ad"));
    // The outer spaces and the tab are trimmed, while the line break between the two lines stays.
    EXPECT_EQ(submitted->reason, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(submitted->files.size(), 1);
    // One dismissal after two submits: the refused one did not ask to close the dialog either.
    EXPECT_EQ(dismissals, 1);
}

TEST(ReportDialogModelTest, TheReasonKeepsFiveHundredCharactersAndTheBoxThreeRows)
{
    ReportDialogModel model({file("1")}, {}, {});
    EXPECT_EQ(model.remainingText(), QStringLiteral("还可以输入500个字"));
    model.setReason(QString(600, QLatin1Char('a')));
    EXPECT_EQ(model.reason().size(), 500);
    EXPECT_EQ(model.remainingText(), QStringLiteral("还可以输入0个字"));
    // A character of several code points counts once and is never split.
    const QString thumbsUp = QStringLiteral("👍🏽");
    QString emoji;
    for (int i = 0; i < 501; ++i)
        emoji += thumbsUp;
    model.setReason(emoji);
    // The emoji is two code points in four UTF-16 units, so 501 of them make 2004 units and the
    // kept 500 make 2000. A limit counted in units would have stopped at 125 emoji.
    EXPECT_EQ(model.reason(), emoji.left(500 * thumbsUp.size()));

    EXPECT_TRUE(model.countText().isEmpty());
    EXPECT_EQ(model.fileBoxHeight(), 44);
    ReportDialogModel two({file("1"), file("2")}, {}, {});
    EXPECT_EQ(two.countText(), QStringLiteral("（2 个文件）"));
    ReportDialogModel five({file("1"), file("2"), file("3"), file("4"), file("5")}, {}, {});
    // Three rows of 44; the fourth and fifth file add no height.
    EXPECT_EQ(five.fileBoxHeight(), 132);
    EXPECT_EQ(five.options().size(), 13);
}

TEST(ReportDialogModelTest, PicturesUploadAsAddedAndOnlyFinishedTokensGo)
{
    Uploads uploads;
    std::optional<Submitted> submitted;
    ReportDialogModel model({file("1")}, uploads.upload(), [&](auto files, auto type, auto reason, auto images) {
        submitted = Submitted{files, type, reason, images};
    });
    model.addImageFiles({fixture("shot.png"), fixture("broken.png"), fixture("shot.jpg"), fixture("notes.jpg"),
                         fixture("shot.webp"), fixture("shot.heic"), fixture("missing.png")});
    ASSERT_EQ(model.images().size(), 4) << "the broken, the text and the missing file add no tile";
    EXPECT_EQ(uploads.started, (QStringList{"shot.png 120x90", "shot.jpg 96x64", "shot.webp 80x80", "shot.heic 120x90"}));
    for (const QVariant &tile : model.images()) {
        EXPECT_TRUE(tile.toMap().value("uploading").toBool());
        EXPECT_FALSE(tile.toMap().value("image").value<QImage>().isNull());
    }

    // Answers in any order, matched by tile: a removed tile's late token is dropped, a failed
    // upload removes its tile.
    const QString jpgTile = model.images()[1].toMap().value("id").toString();
    // The empty token fails this upload, taking the tiles from four to three.
    uploads.answer(QStringLiteral("shot.webp"), QString());
    EXPECT_EQ(model.images().size(), 3);
    model.removeImage(jpgTile);
    // Removing the tile did not cancel the parked upload, so it can still be answered; its token
    // must not bring the tile back.
    uploads.answer(QStringLiteral("shot.jpg"), QStringLiteral("JPG1"));
    uploads.answer(QStringLiteral("shot.png"), QStringLiteral("PNG1"));
    ASSERT_EQ(model.images().size(), 2);
    EXPECT_FALSE(model.images()[0].toMap().value("uploading").toBool());
    EXPECT_TRUE(model.images()[1].toMap().value("uploading").toBool()) << "the HEIC one still runs";

    model.choose(QStringLiteral("other"));
    model.setReason(QStringLiteral("说明"));
    model.submit();
    ASSERT_TRUE(submitted);
    // The HEIC upload is still parked, so submitting neither waits for it nor sends a placeholder.
    EXPECT_EQ(submitted->images, QStringList{"PNG1"});
    // Lets the last coroutine run to its end instead of staying suspended, and hands a token to a
    // model that has already submitted.
    uploads.answer(QStringLiteral("shot.heic"), QStringLiteral("HEIC1"));
}

} // namespace
} // namespace quorvel::test

