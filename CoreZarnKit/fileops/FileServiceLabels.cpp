// The operations of the file service on labels, folder shortcuts and hidden files.
#include "CoreZarnKit/fileops/FileService.h"

#include "CoreZarnKit/fileops/FileOperationAnswers.h"

namespace czk {

namespace {
using Form = QMap<QString, QString>;
} // namespace

// A single request with offset 0 and limit 999 stands for the whole list; there is no loop over
// further pages.
QCoro::Task<QList<FileLabel>> FileService::listLabels(bool countFiles)
{
    const QMap<QString, QString> query{
        {QStringLiteral("offset"), QStringLiteral("0")},
        {QStringLiteral("limit"), QStringLiteral("999")},
        {QStringLiteral("sort"), QStringLiteral("update_time")},
        {QStringLiteral("order"), QStringLiteral("desc")},
        {QStringLiteral("count_file"), formFlag(countFiles)},
    };
    const auto envelope =
        co_await m_client.request<answers::LabelListData>(Endpoint::get(webAPIURL(QStringLiteral("label/list")), query));
    // Must come before the test for missing data: a failure reported by the service would
    // otherwise look like an account without labels. After it, an answer without data or list
    // means an empty result, not an error.
    envelope.ensureSuccess();
    if (!envelope.data || !envelope.data->list)
        co_return {};
    co_return *envelope.data->list;
}

QCoro::Task<QString> FileService::addLabel(QString name)
{
    const auto envelope = co_await m_client.request<answers::AddLabelData>(
        Endpoint::post(webAPIURL(QStringLiteral("label/add")), {}, Form{{QStringLiteral("name"), name}}));
    envelope.ensureSuccess();
    // The id is all the caller gets for the new label, so a success without one is raised as a
    // decoding error instead of returning an empty string.
    if (!envelope.data || envelope.data->id.isEmpty())
        throw APIError::decoding(QStringLiteral("新建标签未返回 id"));
    co_return envelope.data->id;
}

// A partial edit: nullopt keeps a field out of the form, while an empty string is sent as an empty
// value. With both absent the request carries the id alone.
QCoro::Task<void> FileService::editLabel(QString id, std::optional<QString> name, std::optional<QString> color)
{
    Form form{{QStringLiteral("id"), id}};
    if (name)
        form.insert(QStringLiteral("name"), *name);
    if (color)
        form.insert(QStringLiteral("color"), *color);
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("label/edit")), {}, form));
}

QCoro::Task<void> FileService::deleteLabels(QStringList ids)
{
    // Several ids travel in the one id field, so "3" and "8" are sent as "3,8".
    co_await perform(
        Endpoint::post(webAPIURL(QStringLiteral("label/delete")), {}, Form{{QStringLiteral("id"), ids.join(u',')}}));
}

// One request covers all the given files and labels together. Both lists are joined with commas,
// so an id must not contain one itself.
QCoro::Task<void> FileService::applyLabels(QStringList fileIds, QStringList labelIds, FileLabelAction action)
{
    const Form form{
        {QStringLiteral("file_ids"), fileIds.join(u',')},
        {QStringLiteral("file_label"), labelIds.join(u',')},
        {QStringLiteral("action"), toRaw(action)},
    };
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/batch_label")), {}, form));
}

QCoro::Task<QList<ShortcutEntry>> FileService::listShortcuts()
{
    // As in listLabels, one page from offset 0 is the whole result; here its size is
    // kShortcutPageSize.
    const QMap<QString, QString> query{
        {QStringLiteral("offset"), QStringLiteral("0")},
        {QStringLiteral("limit"), QString::number(kShortcutPageSize)},
        {QStringLiteral("format"), QStringLiteral("json")},
    };
    const auto envelope = co_await m_client.request<answers::ShortcutListData>(
        Endpoint::get(webAPIURL(QStringLiteral("category/shortcut")), query));
    envelope.ensureSuccess();
    if (!envelope.data || !envelope.data->list)
        co_return {};
    co_return *envelope.data->list;
}

// Uses the same path as listShortcuts: a GET reads the list, and a POST changes one entry, with op
// choosing between adding and deleting.
QCoro::Task<void> FileService::setShortcut(QString fileId, bool add)
{
    const Form form{{QStringLiteral("file_id"), fileId}, {QStringLiteral("op"), add ? QStringLiteral("add") : QStringLiteral("delete")}};
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("category/shortcut")), {}, form));
}

QCoro::Task<void> FileService::setHidden(QStringList ids, bool hidden)
{
    Form form{{QStringLiteral("hidden"), formFlag(hidden)}};
    // Adds the ids to the form that already holds the flag, so one request sets the same state for
    // the whole list.
    addIndexedIds(form, ids);
    co_await perform(Endpoint::post(webAPIURL(QStringLiteral("files/hiddenfiles")), {}, form));
}

QCoro::Task<qint64> FileService::fetchHiddenModeSetting()
{
    const QMap<QString, QString> query{{QStringLiteral("keys"), QStringLiteral("show")}, {QStringLiteral("format"), QStringLiteral("json")}};
    const auto envelope =
        co_await m_client.request<answers::ShowData>(Endpoint::get(webAPIURL(QStringLiteral("user/setting")), query));
    envelope.ensureSuccess();
    // A successful answer without data reads as 1, so the caller gets a setting in that case too.
    co_return envelope.data ? envelope.data->show : 1;
}

// safePwdMd5 is sent exactly as given. Nothing is hashed here, so the caller has to pass the
// finished digest and not the password.
QCoro::Task<void> FileService::switchHiddenMode(qint64 show, std::optional<QString> safePwdMd5)
{
    Form form{{QStringLiteral("show"), QString::number(show)}};
    if (safePwdMd5)
        form.insert(QStringLiteral("safe_pwd_md5"), *safePwdMd5);
    // This request goes to the root of the main site and not to a web API path; ct and ac in the
    // query name the operation, while the form carries the new setting.
    const QMap<QString, QString> query{{QStringLiteral("ct"), QStringLiteral("hiddenfiles")}, {QStringLiteral("ac"), QStringLiteral("switching")}};
    co_await perform(Endpoint::post(QStringLiteral("https://") + m_client.hosts().mainSite + u'/', query, form));
}

} // namespace czk
