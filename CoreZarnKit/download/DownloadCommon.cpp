/*
 * Stateless helpers for segment keys, segment lists, file-system checks and the texts shown for
 * errors. The key functions rest on one format, written by segmentKey and read by parseSegmentKey.
 * connectionErrorMessage picks out connection causes and leaves the rest to errorText, while
 * volumeOf relies on nearestExistingFolder to handle paths that are not created yet.
 */
#include "CoreZarnKit/download/DownloadCommon.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/download/DownloadPaths.h"
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/DecimalText.h"
#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/transfer/SystemError.h"
#include "CoreZarnKit/transfer/TransferFailureLogger.h"
#include "platform/net/UrlError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace czk {

namespace {

// A SHA-1 digest has 20 bytes, written as two hexadecimal digits each.
constexpr int kSHA1Length = 40;

} // namespace

const platform::Logger &DownloadCommon::engineLog()
{
    return KitLog::downloadEngine();
}

// Negative when the second time is the earlier one; resolution is one millisecond.
double DownloadCommon::secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

// Cancels the token before dropping it from the map; an id without an entry is ignored.
void DownloadCommon::cancelEntry(QHash<QString, platform::CancelToken> &tasks, const QString &id)
{
    if (const auto found = tasks.find(id); found != tasks.end()) {
        found->cancel();
        tasks.erase(found);
    }
}

UserText DownloadCommon::errorText(const std::exception &error)
{
    // Errors that carry their own text for the user come first; the others are reduced to a domain
    // and a code below.
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return api->userText();
    if (const auto *own = dynamic_cast<const UserTextError *>(&error))
        return own->text();
    // The transfer library's and the system's own descriptions (English, the system's with the
    // path) go to the log only.
    const SystemErrorForm form = SystemErrorForm::of(error);
    if (form.domain == SystemErrorForm::kURLDomain)
        return UserText{APIClient::networkErrorKey(static_cast<int>(form.code)), {}};
    if (form.domain == SystemErrorForm::kPOSIXDomain) {
        // A full disk and an exhausted quota share one text, since both call for freeing space.
        if (form.code == ENOSPC || form.code == EDQUOT)
            return UserText::of(QStringLiteral("磁盘空间不足"));
        return UserText::of(QStringLiteral("写入文件失败，请重试"));
    }
    return UserText::of(QStringLiteral("下载失败，请重试"));
}

std::optional<DownloadCommon::SegmentKey> DownloadCommon::parseSegmentKey(const QString &key)
{
    // Splits at the last separator, so the task id may itself contain one: a#b#3 gives the id a#b
    // and index 3.
    const qsizetype hash = key.lastIndexOf(u'#');
    if (hash < 0)
        return std::nullopt;
    const auto index = signedDecimal(QStringView(key).mid(hash + 1));
    if (!index)
        return std::nullopt;
    return SegmentKey{key.left(hash), *index};
}

QString DownloadCommon::segmentKey(const QString &taskId, qint64 index)
{
    return taskId + u'#' + QString::number(index);
}

// Compares the parsed id rather than a prefix: a#1#2 belongs to task a#1, although it also begins
// with a#.
bool DownloadCommon::isSegmentKey(const QString &key, const QString &taskId)
{
    const auto parsed = parseSegmentKey(key);
    return parsed && parsed->taskId == taskId;
}

QSet<QString> DownloadCommon::segmentKeys(const QSet<QString> &keys, const QString &taskId)
{
    QSet<QString> result;
    for (const QString &key : keys) {
        if (isSegmentKey(key, taskId))
            result.insert(key);
    }
    return result;
}

// The pointer leads into the task's own list, so it holds only while that task lives and its
// segments are unchanged. Null when the task has no segments or none has the index.
const DownloadSegment *DownloadCommon::findSegment(const DownloadTaskState &task, qint64 index)
{
    if (!task.segments)
        return nullptr;
    for (const DownloadSegment &segment : *task.segments) {
        if (segment.index == index)
            return &segment;
    }
    return nullptr;
}

bool DownloadCommon::segmentsCoverFile(const QList<DownloadSegment> &segments, qint64 totalBytes)
{
    // With no known size there is nothing to measure against, so the list counts as covering.
    if (totalBytes < 1)
        return true;
    qint64 covered = 0;
    for (const DownloadSegment &segment : segments) {
        // An end before the start marks an open-ended segment here, the form rangeText writes
        // without an end, so it reaches the end of the file whatever its length.
        if (segment.end < segment.start)
            return true;
        covered = std::max(covered, segment.end + 1);
    }
    // Only the furthest end is compared; a gap between segments is not noticed.
    return covered >= totalBytes;
}

// Looks for the reason a partial file is missing, from the file outwards to its folder. Returns
// nothing when the file is there.
std::optional<UserText> DownloadCommon::missingPartialText(const QString &partialPath)
{
    const auto noAccess = [] { return UserText::of(QStringLiteral("没有权限进入或写入下载文件夹，请检查后重试")); };
    const auto gone = [] { return UserText::of(QStringLiteral("下载文件夹已不存在，请重试")); };
    struct stat info {};
    // lstat does not follow links, so a link whose target is gone still counts as present.
    if (::lstat(QFile::encodeName(partialPath).constData(), &info) == 0)
        return std::nullopt;
    // A folder on the way may not be searched, which says nothing about whether the file exists.
    // errno has to be read before another call can change it.
    if (errno == EACCES)
        return noAccess();
    const QByteArray folder = QFile::encodeName(DownloadPaths::folderOf(partialPath));
    if (::stat(folder.constData(), &info) != 0)
        return errno == EACCES ? noAccess() : gone();
    if (!S_ISDIR(info.st_mode))
        return gone();
    // As the program's own opens would be judged (its effective ids and rights).
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return noAccess();
    // The folder exists and can be written, so the file alone is gone.
    return UserText::of(QStringLiteral("下载中的文件已被删除，请重试"));
}

// Bytes 0 to 99 give 0-99; a start of 500 with an end of 499 gives the open form 500-.
QString DownloadCommon::rangeText(qint64 start, qint64 end)
{
    if (end < start)
        return QString::number(start) + u'-';
    return QString::number(start) + u'-' + QString::number(end);
}

// Returns the digest trimmed and in upper case, so that results can be compared directly; text of
// another length or with other characters gives nothing.
std::optional<QString> DownloadCommon::usableSHA1(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString value = text->trimmed().toUpper();
    if (value.size() != kSHA1Length)
        return std::nullopt;
    for (const QChar c : value) {
        // Plain ranges, because QChar's own digit test also accepts digits of other scripts.
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    }
    return value;
}

QString DownloadCommon::nearestExistingFolder(const QString &path)
{
    QString folder = DownloadPaths::folderOf(QDir::cleanPath(path));
    // Climbs one folder at a time until one exists. The root and empty tests end the loop when
    // nothing on the way does.
    while (folder != u"/" && !folder.isEmpty() && !QFileInfo::exists(folder))
        folder = DownloadPaths::folderOf(folder);
    // A relative path can run out of folders; the root then stands in for it.
    return folder.isEmpty() || folder == u"." ? QStringLiteral("/") : folder;
}

std::optional<quint64> DownloadCommon::volumeOf(const QString &path)
{
    struct stat info {};
    // stat fails on a path that does not exist yet, so the nearest existing folder is asked. Equal
    // results mean the same file system.
    if (::stat(QFile::encodeName(nearestExistingFolder(path)).constData(), &info) != 0)
        return std::nullopt;
    return static_cast<quint64>(info.st_dev);
}

UserText DownloadCommon::connectionErrorMessage(const std::exception &error)
{
    // Tested before the general mapping, which would otherwise hide the reset or certificate cause
    // behind a broader text.
    if (TransferFailureLogger::isTLSReset(error))
        return UserText::of(QStringLiteral("无法连接下载服务器，连接被重置。请检查代理、VPN 或安全软件是否拦截"));
    const SystemErrorForm form = SystemErrorForm::of(error);
    if (form.isCertificateFailure())
        return UserText::of(QStringLiteral("下载服务器证书校验失败，请检查系统时间与网络代理设置"));
    return errorText(error);
}

} // namespace czk
