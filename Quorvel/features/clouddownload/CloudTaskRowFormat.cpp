/*
 * Turns one cloud task into what its table row displays: the status cell, the action buttons, the
 * type icon and the name. Status and default buttons both branch on the task's displayStatus
 * string, so a new status has to be considered in both places. The fixed Chinese texts are
 * returned as they are; CloudTaskRows looks up the translation of the name and the status text
 * when it publishes them.
 */
#include "Quorvel/features/clouddownload/CloudTaskRowFormat.h"

#include "CoreZarnKit/clouddownload/CloudTaskOrdering.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/ui/ClientIconAsset.h"

#include <cmath>
#include <limits>

namespace quorvel::CloudTaskRowFormat {

namespace {

const QString kWaitIcon = toRaw(ClientIconAsset::statusWaitLine);

// Builds a cell without a bar: showsProgress and barValue keep their defaults, and the tone is
// secondary unless the caller passes one.
StatusCell label(QString icon, QString text, Tone tone = Tone::secondary)
{
    StatusCell cell;
    cell.icon = std::move(icon);
    cell.text = std::move(text);
    cell.tone = tone;
    return cell;
}

QString orDefault(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString percentText(double progress)
{
    if (!std::isfinite(progress))
        progress = 0;
    // 2^63 is the first double above the range; the largest one inside it is just below.
    constexpr double kLimit = 9223372036854775807.0;
    // The range is tested before the cast because converting an out-of-range double to qint64 is
    // undefined. Inside the range, 42.9 gives 42 and -0.5 gives 0.
    const qint64 whole = progress >= kLimit    ? std::numeric_limits<qint64>::max()
                         : progress <= -kLimit ? std::numeric_limits<qint64>::min()
                                               : qint64(std::trunc(progress));
    return QString::number(whole) + QLatin1Char('%');
}

StatusCell statusCell(const czk::CloudTask &task)
{
    const QString &status = task.displayStatus;
    const double progress = czk::cloudTaskProgress(task);
    if (status == u"downloading") {
        // A downloading task without progress reads as waiting instead of showing an empty bar.
        if (progress > 0) {
            StatusCell cell;
            cell.showsProgress = true;
            // Only the bar is clamped: progress 150.7 fills it to 100 while the text reads "150%",
            // and 0.4 puts the bar at 0.4 beside "0%".
            cell.barValue = std::clamp(progress, 0.0, 100.0);
            cell.percentText = percentText(progress);
            return cell;
        }
        return label(kWaitIcon, QStringLiteral("等待中"));
    }
    if (status == u"waiting")
        return label(kWaitIcon, orDefault(task.statusText, QStringLiteral("等待中")));
    if (status == u"finished" || status == u"success")
        return label(toRaw(ClientIconAsset::statusSuccessLine), QStringLiteral("下载成功"), Tone::success);
    if (status == u"failed")
        return label(toRaw(ClientIconAsset::statusErrorLine), orDefault(task.statusText, QStringLiteral("下载失败")),
                     Tone::danger);
    if (status == u"forbidden")
        return label(toRaw(ClientIconAsset::statusWarningLine), orDefault(task.statusText, QStringLiteral("文件违规")),
                     Tone::danger);
    if (status == u"paused")
        return label(toRaw(ClientIconAsset::statusOffLine), QStringLiteral("已暂停"));
    // A status not matched above gets no icon and shows the service's text, or "-" when that is
    // empty.
    return label(QString(), orDefault(task.statusText, QStringLiteral("-")));
}

QStringList actionKeys(const czk::CloudTask &task)
{
    QStringList keys = task.availableActions;
    // The defaults apply only when the service sent no keys at all; a list of nothing but unknown
    // keys ends as no buttons.
    if (keys.isEmpty()) {
        const QString &status = task.displayStatus;
        if (status == u"downloading" || status == u"waiting")
            keys = {QStringLiteral("pause"), QStringLiteral("copy"), QStringLiteral("delete")};
        else if (status == u"paused")
            keys = {QStringLiteral("resume"), QStringLiteral("copy"), QStringLiteral("delete")};
        else if (status == u"failed")
            keys = {QStringLiteral("retry"), QStringLiteral("copy"), QStringLiteral("delete")};
        else if (status == u"finished" || status == u"success")
            keys = {QStringLiteral("view"), QStringLiteral("copy"), QStringLiteral("delete")};
        else
            keys = {QStringLiteral("copy"), QStringLiteral("delete")};
    }
    static const QStringList known = {QStringLiteral("pause"), QStringLiteral("resume"), QStringLiteral("retry"),
                                      QStringLiteral("view"),  QStringLiteral("copy"),   QStringLiteral("delete")};
    QStringList shown;
    for (const QString &key : std::as_const(keys)) {
        // For copy, foo, delete, delete and no sourceURL, copy falls to the link check, foo is
        // unknown, the second delete is a repeat, and one delete remains.
        if (!known.contains(key) || shown.contains(key))
            continue;
        if (key == u"view" && !task.fileId)
            continue;
        if (key == u"copy" && !task.sourceURL)
            continue;
        shown << key;
    }
    return shown;
}

QString iconAssetName(const czk::CloudTask &task)
{
    if (task.fileId)
        return FileTypeIcon::assetName(!task.isFile, task.fileIcon);
    // Only the last path segment counts, so a dot in a folder name is not taken for an extension:
    // "v1.2/readme" gives "folder", while "a/b.tar.gz" is looked up as "gz".
    const QString lastComponent = task.name.section(QLatin1Char('/'), -1);
    const qsizetype dot = lastComponent.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : lastComponent.mid(dot + 1);
    if (ext.isEmpty())
        return QStringLiteral("folder");
    const QString asset = FileTypeIcon::assetName(false, ext);
    // The "unknow" asset is replaced only here, where the type is judged from the name; a task
    // with a drive file keeps whatever assetName returned.
    return asset == u"unknow" ? QStringLiteral("folder") : asset;
}

QString displayName(const czk::CloudTask &task)
{
    return task.name.isEmpty() ? QStringLiteral("解析中…") : task.name;
}

} // namespace quorvel::CloudTaskRowFormat
