// What a shared folder's rows and cells offer for an entry, what they show of it, and where
// opening it leads: the action tables, the review notices, the picture and its duration strip,
// the routes by extension and the viewers' siblings, the document's location page.
#include "Quorvel/features/familyshare/ShareDetailItems.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using ShareDetailItems::Route;

// Builds the entry that the tests start from. Only the fields set here are filled in; a test that
// needs a size, a picture, a video mark or a hash sets it on the returned copy. An fvs of 0 is the
// default and stands for an entry with no review notice.
czk::ShareDetailFile entry(const QString &fid, const QString &name, bool folder = false, qint64 fvs = 0)
{
    czk::ShareDetailFile file;
    file.fid = fid;
    file.name = name;
    file.isFolder = folder;
    file.fvs = fvs;
    // The pick code differs from the fid, so entry "6" carries "pc6" and a check can tell which of
    // the two was passed on.
    file.pickCode = QStringLiteral("pc") + fid;
    // Only the last dot counts: "archive.tar.gz" gives "gz", and "README" has no dot, so
    // lastIndexOf returns -1 and the extension stays empty.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The condition groups as (folder || dot < 0), so a folder called "dir.jpg" has no extension
    // either. Letter case is kept, "Song.MP3" giving "MP3", which leaves case folding to the code
    // under test.
    file.ext = folder || dot < 0 ? QString() : name.mid(dot + 1);
    return file;
}

TEST(ShareDetailItemsTest, TheActionsOfferedFollowTheRightsAndTheReview)
{
    const ShareDetailItems::Rights all{true, true, true};
    const ShareDetailItems::Rights none{};
    struct Case {
        czk::ShareDetailFile file;
        ShareDetailItems::Rights rights;
        // Both lists are compared in order, so moving an action fails the test just as dropping
        // one does.
        QStringList bar;
        QStringList menu;
    };
    const Case cases[] = {
        {entry("1", "a.txt"), all, {"download", "transfer", "delete", "report"},
         {"download", "transfer", "divider", "delete", "report"}},
        // A violation: delete and report only.
        {entry("2", "b.txt", false, 9), all, {"delete", "report"}, {"divider", "delete", "report"}},
        {entry("3", "c.txt", false, 10), all, {"delete", "report"}, {"divider", "delete", "report"}},
        // A folder is saved, never downloaded, and opens from its menu.
        {entry("4", "dir", true), all, {"transfer", "delete", "report"}, {"open", "transfer", "divider", "delete", "report"}},
        // No rights: report and the divider; a folder still opens.
        {entry("5", "d.txt"), none, {"report"}, {"divider", "report"}},
        {entry("6", "dir", true), none, {"report"}, {"open", "divider", "report"}},
        // A violating folder: no saving, opens all the same.
        {entry("7", "dir", true, 9), all, {"delete", "report"}, {"open", "divider", "delete", "report"}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed fid tells which row failed.
    for (const Case &c : cases) {
        EXPECT_EQ(ShareDetailItems::offeredActions(c.file, c.rights), c.bar) << c.file.fid.toStdString();
        EXPECT_EQ(ShareDetailItems::menuEntries(c.file, c.rights), c.menu) << c.file.fid.toStdString();
    }
    EXPECT_EQ(ShareDetailItems::actionIcon(QStringLiteral("transfer")), QStringLiteral("client_move_to"));
    EXPECT_EQ(ShareDetailItems::actionTitle(QStringLiteral("report")), QStringLiteral("举报"));
}

TEST(ShareDetailItemsTest, NoticesSizesAndThePicture)
{
    // Folds text and colour into one string, so a single comparison covers both; an entry without
    // a notice gives an empty string.
    const auto notice = [](qint64 fvs) {
        const auto n = ShareDetailItems::reviewNotice(entry("1", "a.txt", false, fvs));
        return n ? n->text + (n->danger ? "/red" : "/orange") : QString();
    };
    EXPECT_EQ(notice(-1), QStringLiteral("系统处理中，处理完成后即可共享/orange"));
    EXPECT_EQ(notice(-11), QStringLiteral("人工审核中/orange"));
    EXPECT_EQ(notice(9), QStringLiteral("文件内含违规内容/red"));
    EXPECT_EQ(notice(0), QString());

    czk::ShareDetailFile file = entry("1", "a.txt");
    // 1536 / 1024 = 1.5, shown with two decimals. The entry has no time set, hence the dash after
    // the dot.
    file.size = 1536;
    EXPECT_EQ(ShareDetailItems::sizeTimeLine(file), QStringLiteral("1.50KB · -"));
    EXPECT_EQ(ShareDetailItems::sizeText(entry("2", "dir", true)), QStringLiteral("文件夹"));

    // A folder with a thumbnail shows its type icon; a video's strip shows its duration.
    czk::ShareDetailFile folder = entry("3", "dir", true);
    folder.thumbURL = QUrl(QStringLiteral("http://thumb.example/3.jpg"));
    EXPECT_TRUE(ShareDetailItems::thumb(folder, 32).value("thumbUrl").toUrl().isEmpty());
    EXPECT_EQ(ShareDetailItems::thumb(folder, 32).value("assetName"), QStringLiteral("folder"));
    czk::ShareDetailFile video = entry("4", "v.mp4");
    video.isVideo = true;
    video.thumbURL = QUrl(QStringLiteral("http://thumb.example/4.jpg"));
    // 3725 s is 1 h, 2 min and 5 s, with the hour unpadded; 65 s has no hour part and pads the
    // minutes. Zero leaves the strip empty instead of showing 00:00.
    const struct {
        qint64 seconds;
        QString strip;
    } durations[] = {{3725, "1:02:05"}, {65, "01:05"}, {0, ""}};
    for (const auto &d : durations) {
        video.playLong = d.seconds;
        EXPECT_EQ(ShareDetailItems::thumb(video, 76).value("durationText").toString(), d.strip);
    }
    // The font follows the picture's side up to a limit: 32 * 0.2 = 6.4, while 76 * 0.2 would be
    // 15.2 and is held at 9.
    EXPECT_EQ(ShareDetailItems::thumb(video, 32).value("durationFontSize").toDouble(), 6.4);
    EXPECT_EQ(ShareDetailItems::thumb(video, 76).value("durationFontSize").toDouble(), 9);
    // 76 * 0.16 = 12.16; EXPECT_DOUBLE_EQ allows for the rounding of that product.
    EXPECT_DOUBLE_EQ(ShareDetailItems::thumb(video, 76).value("radius").toDouble(), 12.16);
    EXPECT_EQ(ShareDetailItems::thumb(video, 76).value("thumbUrl").toUrl(), *video.thumbURL);
}

TEST(ShareDetailItemsTest, OpeningRoutesByTheNamesExtension)
{
    // These three pit the video mark against the name: an audio extension wins over the mark, an
    // mp4 without the mark is not played, and the mark alone is enough when there is no extension.
    czk::ShareDetailFile markedMka = entry("5", "live.mka");
    markedMka.isVideo = true;
    czk::ShareDetailFile clip = entry("6", "clip.mp4");
    czk::ShareDetailFile markedDotless = entry("7", "movie");
    markedDotless.isVideo = true;
    const struct {
        czk::ShareDetailFile file;
        Route route;
    } cases[] = {
        {entry("1", "Song.MP3"), Route::audio},
        {entry("2", "archive.tar.gz"), Route::unsupported},
        {entry("3", "README"), Route::unsupported},
        {markedMka, Route::audio},
        {clip, Route::unsupported},
        {markedDotless, Route::video},
        {entry("8", "a.HEIC"), Route::image},
        {entry("9", "b.json"), Route::preview},
        {entry("10", "c.xlsx"), Route::office},
        {entry("11", "bad.pdf", false, 10), Route::violation},
        {entry("12", "dir.jpg", true, 9), Route::enter},
    };
    // The last two rows fix the precedence: a review code of 10 blocks a pdf that has an
    // extension, yet a folder is entered even with code 9.
    for (const auto &c : cases)
        EXPECT_EQ(ShareDetailItems::route(c.file), c.route) << c.file.name.toStdString();
}

TEST(ShareDetailItemsTest, ViewersGetTheFoldersSiblingsOfTheirKind)
{
    // Among the image names, "2" is a folder and "4" has review code 9, so both must be left out;
    // "3" has an upper-case extension and must stay.
    const QList<czk::ShareDetailFile> files{entry("1", "a.png"), entry("2", "pics.jpg", true), entry("3", "b.JPG"),
                                            entry("4", "c.jpg", false, 9), entry("5", "d.txt"), entry("6", "e.gif"),
                                            entry("7", "f.mp3")};
    // The index counts within the filtered list, not the folder: files[5] is "6", which comes
    // third among the images, so 2 is expected.
    const auto [images, index] = ShareDetailItems::siblings(files, files[5], Route::image);
    QStringList ids;
    for (const auto &item : images)
        ids << item.id;
    EXPECT_EQ(ids, (QStringList{"1", "3", "6"}));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(images[2].parentId.isEmpty());
    EXPECT_EQ(images[2].pickCode, QStringLiteral("pc6"));
    // An entry that is not among the files falls back to index 0 rather than -1.
    EXPECT_EQ(ShareDetailItems::siblings(files, entry("99", "x.png"), Route::image).second, 0);
    EXPECT_EQ(ShareDetailItems::audioSiblings(files).size(), 1);
}

TEST(ShareDetailItemsTest, TheLocationPageNamesTheShare)
{
    czk::ShareDetailFile doc = entry("1", "Plan.DOCX");
    // The space and the ampersand must come out as %20 and %26; a bare ampersand would end the
    // pickcode parameter early.
    doc.pickCode = QStringLiteral("a b&c");
    doc.sha1 = QStringLiteral("ABC123");
    const auto url = ShareDetailItems::locateAddress(doc, QStringLiteral("800001"), QStringLiteral("www.zarn.example"));
    // ASSERT stops the test here, because the next check dereferences the result.
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.zarn.example/?ct=preview&ac=location&pickcode=a%20b%26c&ico=docx"
                             "&share_id=800001&sha1=ABC123"));
    // Without a hash the address is still built, and the whole parameter is dropped rather than
    // sent empty.
    doc.sha1.clear();
    EXPECT_FALSE(ShareDetailItems::locateAddress(doc, QStringLiteral("800001"), QStringLiteral("www.zarn.example"))
                     ->toString()
                     .contains(QStringLiteral("sha1")));
    // The pick code, unlike the hash, is required: with none there is no address at all.
    doc.pickCode.clear();
    EXPECT_FALSE(ShareDetailItems::locateAddress(doc, QStringLiteral("800001"), QStringLiteral("www.zarn.example")));
}

} // namespace
} // namespace quorvel::test
