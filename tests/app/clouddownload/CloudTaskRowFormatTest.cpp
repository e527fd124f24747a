// What a row of the cloud task table shows: status cell, action buttons, icon and name.
#include "Quorvel/features/clouddownload/CloudTaskRowFormat.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/ui/ClientIconAsset.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorvel;
namespace F = quorvel::CloudTaskRowFormat;

namespace {

// Compares the text, icon, tone and button keys that the row formatter derives from a cloud task
// with hand-written expectations. This helper fills only the fields a case varies, and the two
// cell builders below make the matching expected cells, so a table entry reads as input against
// output. The formatter is called on plain task values, with no service or screen. The name, link
// and drive file fields stay unset here, and tests that need them assign them afterwards.
czk::CloudTask task(const QString &status, double percent = 0, std::optional<double> display = std::nullopt,
                    const QString &statusText = {})
{
    czk::CloudTask t;
    t.infoHash = QStringLiteral("h");
    t.displayStatus = status;
    t.percentDone = percent;
    t.displayPercent = display;
    t.statusText = statusText;
    return t;
}

// Without an icon the cell gets a null QString, the expected form for a status word the formatter
// does not know.
F::StatusCell label(std::optional<ClientIconAsset> icon, const QString &text, F::Tone tone = F::Tone::secondary)
{
    F::StatusCell cell;
    cell.icon = icon ? toRaw(*icon) : QString();
    cell.text = text;
    cell.tone = tone;
    return cell;
}

// The bar value and the percent text are given separately because they may differ: 130 percent
// fills the bar to 100 but still reads 130%.
F::StatusCell bar(double value, const QString &percent)
{
    F::StatusCell cell;
    cell.showsProgress = true;
    cell.barValue = value;
    cell.percentText = percent;
    return cell;
}

} // namespace

TEST(CloudTaskRowFormat, StatusCellFollowsTheStatusWord)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A display percent takes precedence over the plain one, so 10 with 45.7 gives 45.7. Zero and
    // NaN progress both count as waiting. Status words match by exact case: "Downloading" at 50
    // falls through to the dash. An unknown status shows its status text unaltered if there is
    // one, while paused ignores that text.
    const struct {
        czk::CloudTask task;
        F::StatusCell cell;
    } cases[] = {
        {task("downloading"), label(ClientIconAsset::statusWaitLine, "等待中")},
        {task("downloading", nan), label(ClientIconAsset::statusWaitLine, "等待中")},
        {task("downloading", 10, 45.7), bar(45.7, "45%")},
        {task("downloading", 10, 130), bar(100, "130%")},
        {task("waiting", 0, std::nullopt, "排队中"), label(ClientIconAsset::statusWaitLine, "排队中")},
        {task("finished", 100, std::nullopt, "已完成"), label(ClientIconAsset::statusSuccessLine, "下载成功", F::Tone::success)},
        {task("success"), label(ClientIconAsset::statusSuccessLine, "下载成功", F::Tone::success)},
        {task("failed"), label(ClientIconAsset::statusErrorLine, "下载失败", F::Tone::danger)},
        {task("failed", 0, std::nullopt, "资源不存在"), label(ClientIconAsset::statusErrorLine, "资源不存在", F::Tone::danger)},
        {task("forbidden"), label(ClientIconAsset::statusWarningLine, "文件违规", F::Tone::danger)},
        {task("paused", 0, std::nullopt, "whatever"), label(ClientIconAsset::statusOffLine, "已暂停")},
        {task("Downloading", 50), label(std::nullopt, "-")},
        {task("", 0, std::nullopt, "%1 <b>x</b>"), label(std::nullopt, "%1 <b>x</b>")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(F::statusCell(c.task), c.cell) << c.task.displayStatus.toStdString();
}

TEST(CloudTaskRowFormat, PercentTextIsTheWholePartWithoutOverflow)
{
    EXPECT_EQ(F::percentText(99.99), "99%");
    // Infinity gives 0%, but finite values beyond the 64-bit range stop at its ends, since
    // converting such a double to an integer directly is undefined in C++.
    EXPECT_EQ(F::percentText(std::numeric_limits<double>::infinity()), "0%");
    EXPECT_EQ(F::percentText(1e30), "9223372036854775807%");
    EXPECT_EQ(F::percentText(-1e30), "-9223372036854775808%");
}

TEST(CloudTaskRowFormat, ActionKeysComeFromTheServiceElseTheStatus)
{
    czk::CloudTask finished = task("finished");
    // With no keys from the service the status decides, but view also needs a file id and copy a
    // source link.
    EXPECT_EQ(F::actionKeys(finished), QStringList({"delete"})) << "no drive file, no link";
    finished.fileId = QStringLiteral("8200000001");
    finished.sourceURL = QStringLiteral("magnet:?x");
    EXPECT_EQ(F::actionKeys(finished), QStringList({"view", "copy", "delete"}));
    // The service's list now replaces the derived one: "share" is dropped as a key the row does
    // not offer, and view and copy stay out although their fields are still set.
    finished.availableActions = {"delete", "share", "delete"};
    EXPECT_EQ(F::actionKeys(finished), QStringList({"delete"})) << "the service's keys, each once";

    const struct {
        QString status;
        QStringList keys;
    } cases[] = {{"downloading", {"pause", "copy", "delete"}},
                 {"waiting", {"pause", "copy", "delete"}},
                 {"paused", {"resume", "copy", "delete"}},
                 {"failed", {"retry", "copy", "delete"}},
                 {"odd", {"copy", "delete"}}};
    for (const auto &c : cases) {
        czk::CloudTask t = task(c.status);
        t.sourceURL = QStringLiteral("https://a.example/x");
        EXPECT_EQ(F::actionKeys(t), c.keys) << c.status.toStdString();
    }
}

TEST(CloudTaskRowFormat, IconIsTheDriveItemsElseTheNamesExtensionElseAFolder)
{
    // Only the last path segment counts, so the dot in "docs.old/README" yields no extension. An
    // extension without a known type also ends as a folder.
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {"Movie.MKV", FileTypeIcon::assetName(false, "MKV")},
        {"song.Flac", FileTypeIcon::assetName(false, "Flac")},
        {"archive.tar.gz", FileTypeIcon::assetName(false, "gz")},
        {"docs.old/README", "folder"},
        {"noextension", "folder"},
        {"odd.zzzqqq", "folder"},
    };
    for (const auto &c : cases) {
        czk::CloudTask t = task("downloading");
        t.name = c.name;
        EXPECT_EQ(F::iconAssetName(t), c.expected) << c.name.toStdString();
    }
    // The table takes its expected names from FileTypeIcon, so it would still pass if both sides
    // gave "folder"; this rules that out for MKV.
    EXPECT_NE(F::iconAssetName([] { auto t = task("x"); t.name = "Movie.MKV"; return t; }()), "folder");

    // Once a drive file id is set, the item's own kind wins: isFile false gives a folder despite
    // the mkv name and icon.
    czk::CloudTask produced = task("finished");
    produced.name = QStringLiteral("movie.mkv");
    produced.fileId = QStringLiteral("1");
    produced.fileIcon = QStringLiteral("mkv");
    produced.isFile = false;
    EXPECT_EQ(F::iconAssetName(produced), "folder");
    EXPECT_EQ(F::displayName(task("waiting")), QStringLiteral("解析中…"));
}
