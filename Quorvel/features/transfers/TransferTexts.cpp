/*
 * Chooses the wording for the transfer page by direction, sub-list and whether only records are
 * concerned. groupTitle hands back an untranslated key, while the other functions return text
 * already looked up in the language bundle.
 */
#include "Quorvel/features/transfers/TransferTexts.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

namespace quorvel {

QString TransferTexts::groupTitle(bool download, int groupIndex)
{
    // The indices follow the order of TransferGroup: active, failed, completed. Reordering that
    // enum would mismatch these titles.
    switch (groupIndex) {
    case 0:
        return download ? QStringLiteral("正在下载") : QStringLiteral("正在上传");
    case 1:
        return download ? QStringLiteral("下载失败") : QStringLiteral("上传失败");
    case 2:
        return QStringLiteral("已完成");
    default:
        return QString();
    }
}

QString TransferTexts::emptyTitle(bool download, TransferGroup group, const QString &search)
{
    using czk::AppLanguageBundle;
    // A search outranks the sub-list, because the list may hold rows that merely do not match. The
    // search text is joined between two translated halves, not passed through a format, so a "%"
    // in it stays as typed.
    if (!search.isEmpty())
        return AppLanguageBundle::localized(QStringLiteral("没有匹配「")) + search +
               AppLanguageBundle::localized(QStringLiteral("」的任务"));
    if (group == TransferGroup::failed)
        return AppLanguageBundle::localized(QStringLiteral("没有失败的任务"));
    if (group == TransferGroup::completed)
        return AppLanguageBundle::localized(QStringLiteral("暂无完成记录"));
    // Only the active list is left here, the one case whose text depends on the direction.
    if (download)
        return AppLanguageBundle::localized(QStringLiteral("暂无下载任务，在文件上右键选择「下载」"));
    return AppLanguageBundle::localized(QStringLiteral("暂无上传任务，在文件页点击「上传」或拖入文件"));
}

QString TransferTexts::deleteTitle(bool records)
{
    return czk::AppLanguageBundle::localized(records ? QStringLiteral("删除记录") : QStringLiteral("删除任务"));
}

QString TransferTexts::deleteMessage(bool download, qint64 n, bool records)
{
    using czk::AppLanguageBundle;
    // Four wordings, from direction and records. Each has a form without a number for n == 1;
    // other values, 0 included, use the counted form.
    if (!records && !download) {
        return n == 1 ? AppLanguageBundle::localized(
                            QStringLiteral("确定删除该任务吗？进行中的任务会停止，未上传完的文件不会保存到云端。"))
                      : AppLanguageBundle::localizedFormat(
                            QStringLiteral("确定删除选中的 %lld 个传输任务吗？进行中的任务会停止，未上传完的文件不会保存到云端。"), n);
    }
    if (!records) {
        return n == 1 ? AppLanguageBundle::localized(
                            QStringLiteral("确定删除该任务吗？进行中的任务会停止，未下载完的临时文件将被清除。"))
                      : AppLanguageBundle::localizedFormat(
                            QStringLiteral("确定删除选中的 %lld 个传输任务吗？进行中的任务会停止，未下载完的临时文件将被清除。"), n);
    }
    // Only records remain from here on. The download wording adds that files already on disk are
    // kept.
    if (!download) {
        return n == 1 ? AppLanguageBundle::localized(QStringLiteral("确定删除该记录吗？仅从列表移除。"))
                      : AppLanguageBundle::localizedFormat(QStringLiteral("确定删除选中的 %lld 条记录吗？仅从列表移除。"), n);
    }
    return n == 1 ? AppLanguageBundle::localized(
                        QStringLiteral("确定删除该记录吗？仅从列表移除，不会删除已下载到本地的文件。"))
                  : AppLanguageBundle::localizedFormat(
                        QStringLiteral("确定删除选中的 %lld 条记录吗？仅从列表移除，不会删除已下载到本地的文件。"), n);
}

QString TransferTexts::clearCompletedMessage(bool download)
{
    // Both texts say that only the list is cleared; they differ in which files stay untouched,
    // local or cloud.
    return czk::AppLanguageBundle::localized(
        download ? QStringLiteral("确定清空全部已完成记录吗？仅从列表移除，不会删除已下载到本地的文件。")
                        : QStringLiteral("确定清空全部已完成记录吗？仅从列表移除，不会影响已上传到云端的文件。"));
}

} // namespace quorvel
