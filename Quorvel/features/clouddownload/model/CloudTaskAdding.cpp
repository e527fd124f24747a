/*
 * Turns links and torrents into cloud tasks and sorts what the service answers. Links go out
 * singly or as a batch; a torrent is first parsed into a file selection, which submitBtTask then
 * sends. A refusal goes through applyUpsell, which may raise a prompt, while failures without a
 * refusal code go to the model's handleError. Each request is followed by a check that the model
 * still exists, since this object refers to it throughout. Adds that succeed, even in part, end in
 * refreshAfterAdd, which brings the task list to its first downloading page.
 */
#include "Quorvel/features/clouddownload/model/CloudTaskAdding.h"

#include "CoreZarnKit/clouddownload/CloudDownloadService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/ThreadPoolRun.h"
#include "CoreZarnKit/transfer/FileSHA1.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/model/CloudCallOutcome.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace quorvel {

using cloudcalls::failureOf;
using cloudcalls::refusalCode;
using cloudcalls::refusalText;
using czk::AppLanguageBundle;

CloudTaskAdding::CloudTaskAdding(CloudDownloadViewModel &model) : m_model(model) {}

// ---- adding links

QStringList CloudTaskAdding::linksIn(const QString &text)
{
    // Splits at vertical tab, form feed, next line and the Unicode line and paragraph separators
    // as well as CR and LF. For example " a \r\n\r\nb" gives "a" and "b".
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    QStringList links;
    for (const QString &piece : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString link = piece.trimmed();
        if (!link.isEmpty())
            links << link;
    }
    return links;
}

// A returned text is an error left for the caller to show. An empty result means nothing is left
// to show: the add succeeded, a toast, prompt or result list tells the outcome, the error was
// handed to the model, or the model is gone.
QCoro::Task<std::optional<QString>> CloudTaskAdding::addTasks(QString text)
{
    const QStringList links = linksIn(text);
    if (links.isEmpty())
        co_return AppLanguageBundle::localized(QStringLiteral("请输入至少一个下载链接"));
    QPointer<CloudDownloadViewModel> model(&m_model);
    const auto service = m_model.service();
    // Read before the first wait, so a batch goes to the folder chosen at its start even if the
    // choice changes meanwhile.
    const QString pathId = m_model.saveFolders().selectedId();

    if (links.size() == 1) {
        std::optional<czk::CloudTaskAdded> added;
        const std::exception_ptr failure = co_await failureOf(service->addTask(links.first(), pathId, m_model.lifetime()), added);
        if (!model)
            co_return std::nullopt;
        if (failure)
            co_return addFailure(failure);
        m_model.showToast(UiText::key(QStringLiteral("成功添加 1 个下载任务")), false);
        refreshAfterAdd();
        co_return std::nullopt;
    }

    // Smaller batches leave the progress empty, and reportAddProgress then drops their reports
    // too.
    if (links.size() > CloudDownloadViewModel::kProgressThreshold)
        setAddProgress(CloudAddProgress{0, links.size()});
    std::optional<QList<czk::CloudTaskAddResult>> results;
    const std::exception_ptr failure = co_await failureOf(
        service->addTasks(links, pathId,
                          [model](qint64 done, qint64 total) {
                              // The callback holds a guarded pointer because a report may arrive
                              // after the model is gone.
                              if (model)
                                  model->adding().reportAddProgress(done, total);
                          },
                          m_model.lifetime()),
        results);
    if (!model)
        co_return std::nullopt;
    // Cleared before the failure is looked at, so the progress ends on either outcome.
    setAddProgress(std::nullopt);
    if (failure)
        co_return addFailure(failure);

    QList<czk::CloudTaskAddResult> failed;
    for (const czk::CloudTaskAddResult &result : std::as_const(*results)) {
        if (!result.success)
            failed << result;
    }
    if (failed.isEmpty()) {
        m_model.showToast(UiText::format(QStringLiteral("成功添加 %lld 个下载任务"), results->size()),
                        false);
        refreshAfterAdd();
        co_return std::nullopt;
    }
    const qint64 code = failed.first().errorCode;
    const bool oneCode = std::all_of(failed.begin(), failed.end(),
                                     [code](const czk::CloudTaskAddResult &r) { return r.errorCode == code; });
    // One prompt stands in for the result list only when every link failed with the same code and
    // that code has a prompt. Three links all refused with 10007 raise the guide alone; if one of
    // them succeeds, or the codes differ, the list is shown. applyUpsell comes last in the test
    // because calling it already raises the prompt.
    if (failed.size() == results->size() && oneCode && applyUpsell(code))
        co_return std::nullopt;
    // The whole list is kept, successes included, not just the failed links.
    m_addResults = std::move(results);
    emit m_model.addStateChanged();
    refreshAfterAdd();
    co_return std::nullopt;
}

// Gives the text the caller should show, or nothing when the failure has been dealt with here.
// Codes with their own toast or prompt are tried first, then the service's text, and last a
// general message.
std::optional<QString> CloudTaskAdding::addFailure(const std::exception_ptr &error)
{
    const std::optional<qint64> code = refusalCode(error);
    if (!code) {
        m_model.handleError(error);
        return std::nullopt;
    }
    if (*code == 10008) {
        m_model.showToast(UiText::key(QStringLiteral("任务已存在")), true);
        return std::nullopt;
    }
    if (applyUpsell(*code))
        return std::nullopt;
    const QString text = refusalText(error);
    return text.isEmpty() ? AppLanguageBundle::localized(QStringLiteral("添加任务失败")) : text;
}

// True means a prompt was raised and the caller should report nothing more; false leaves the code
// to the caller. Code 10003 fills m_upsell, which the model publishes, while the others go
// straight to the shared membership guide.
bool CloudTaskAdding::applyUpsell(qint64 code)
{
    switch (code) {
    case 10003: {
        CloudUpsellPrompt prompt;
        prompt.title = QStringLiteral("升级VIP，可存储更多链接任务");
        prompt.desc = QStringLiteral(
            "当前VIP身份已超过存储云下载链接的限制，你可以先清理已完成的任务或升级至年费VIP会员以上。");
        prompt.primaryText = QStringLiteral("升级VIP会员");
        prompt.secondaryText = QStringLiteral("立即清理");
        m_upsell = prompt;
        emit m_model.upsellChanged();
        return true;
    }
    case 10007:
    case 10010: {
        MembershipGuideConfig guide;
        guide.icon = MembershipGuideIcon::download;
        guide.title = QStringLiteral("云下载配额不足");
        guide.showScrim = true;
        guide.primary = MembershipGuideAction{QStringLiteral("购买配额"), QStringLiteral("odq")};
        // Long-term members are offered only the purchase; others also get the upgrade as a second
        // action.
        if (m_model.services().screen.account.isLongTermVIP()) {
            guide.desc = QStringLiteral("请购买云下载配额");
        } else {
            guide.desc = QStringLiteral("请升级VIP获得赠送配额或购买云下载配额");
            guide.secondary = MembershipGuideAction::upgradeVIP();
        }
        m_model.services().screen.membership.setMembershipGuide(guide);
        return true;
    }
    case 10013:
    case 10029:
        m_model.services().screen.membership.setMembershipGuide(MembershipGuideConfig::largeTorrent());
        return true;
    case 190031:
        m_model.services().screen.membership.setMembershipGuide(MembershipGuideConfig::insufficientSpace(m_model.services().screen.account.isLongTermVIP()));
        return true;
    default:
        return false;
    }
}

void CloudTaskAdding::setAddProgress(std::optional<CloudAddProgress> progress)
{
    if (setIfChanged(m_addProgress, progress))
        emit m_model.addStateChanged();
}

void CloudTaskAdding::reportAddProgress(qint64 done, qint64 total)
{
    // Late reports after the add ended are dropped.
    if (m_addProgress)
        setAddProgress(CloudAddProgress{done, total});
}

void CloudTaskAdding::refreshAfterAdd()
{
    // Reloads even when that page is already showing, so the new tasks appear.
    m_model.taskList().showFirstDownloadingPage();
}

void CloudTaskAdding::clearAddResults()
{
    if (!m_addResults)
        return;
    m_addResults.reset();
    emit m_model.addStateChanged();
}

void CloudTaskAdding::clearUpsell()
{
    if (!m_upsell)
        return;
    m_upsell.reset();
    emit m_model.upsellChanged();
}

// ---- torrents

void CloudTaskAdding::setParsingTorrent(bool parsing)
{
    if (setIfChanged(m_isParsingTorrent, parsing))
        emit m_model.addStateChanged();
}

void CloudTaskAdding::setBtSelect(std::optional<BtSelectState> state)
{
    // Published without comparing, as each parse makes a state with a fresh id, even for the same
    // torrent.
    m_btSelect = std::move(state);
    emit m_model.addStateChanged();
}

void CloudTaskAdding::clearBtSelect()
{
    if (m_btSelect)
        setBtSelect(std::nullopt);
}

// Hashes the local file, then asks the service to parse the torrent by that hash. Only when this
// is refused with 10001 is the file uploaded and the parse repeated with the upload's pick code.
// `failure` holds the outcome of the last step tried, so one check at the end covers them all.
QCoro::Task<void> CloudTaskAdding::importTorrent(QUrl url)
{
    QPointer<CloudDownloadViewModel> model(&m_model);
    const auto service = m_model.service();
    // Copied up front, like the service, because later steps use it at points where the model may
    // be gone.
    const platform::CancelToken token = m_model.lifetime();
    setParsingTorrent(true);
    const QString path = url.toLocalFile();
    const QFileInfo file(path);
    // A pipe or a device would never end; a folder is no torrent.
    if (!file.isFile() || !file.isReadable()) {
        m_model.setErrorMessage(UiText::format(QStringLiteral("无法读取种子文件：%@"), path));
        setParsingTorrent(false);
        co_return;
    }
    std::optional<QString> sha1;
    // Hashing runs on the thread pool, so reading a large file does not block the main thread.
    std::exception_ptr failure = co_await failureOf(
        czk::runOnThreadPool([path, token] { return czk::FileSHA1::hash(path, czk::FileSHA1::kChunkSize, token); }),
        sha1);
    std::optional<czk::TorrentInfo> info;
    if (!failure) {
        *sha1 = sha1->toLower();
        failure = co_await failureOf(service->parseTorrent(*sha1, std::nullopt, token), info);
        // The model is checked here because the upload service is reached through it; the failure
        // is tested first because refusalCode needs a real exception.
        if (failure && refusalCode(failure) == 10001 && model) {
            // The service has no copy yet: it gets one in the drive's root.
            std::optional<czk::UploadOutcome> uploaded;
            failure = co_await failureOf(
                m_model.services().uploads.uploadFile(path, file.fileName(), CloudDownloadViewModel::kDefaultPathId, 0, std::nullopt, std::nullopt,
                                                   {}, token),
                uploaded);
            if (!failure)
                failure = co_await failureOf(service->parseTorrent(*sha1, uploaded->pickCode, token), info);
        }
    }
    if (!model)
        co_return;
    if (failure)
        m_model.handleError(failure);
    else
        setBtSelect(BtSelectState{QUuid::createUuid(), std::move(*info), *sha1});
    setParsingTorrent(false);
}

void CloudTaskAdding::prepareTorrentTask(const czk::FileItem &torrent)
{
    // parseDriveTorrent reads the hash without checking it, so a torrent lacking one must stop
    // here.
    if (!torrent.sha1 || torrent.sha1->isEmpty()) {
        m_model.showToast(UiText::key(QStringLiteral("无法解析该种子（缺少文件校验信息）")), true);
        return;
    }
    auto task = parseDriveTorrent(torrent);
    Q_UNUSED(task);
}

// Takes its own copy of the item, since it runs on after prepareTorrentTask returns. The file is
// in the drive already, so its pick code goes along at once and no upload step is needed.
QCoro::Task<void> CloudTaskAdding::parseDriveTorrent(czk::FileItem torrent)
{
    QPointer<CloudDownloadViewModel> model(&m_model);
    const auto service = m_model.service();
    setParsingTorrent(true);
    std::optional<czk::TorrentInfo> info;
    const std::exception_ptr failure =
        co_await failureOf(service->parseTorrent(*torrent.sha1, torrent.pickCode, m_model.lifetime()), info);
    if (!model)
        co_return;
    if (failure)
        m_model.handleError(failure);
    else
        setBtSelect(BtSelectState{QUuid::createUuid(), std::move(*info), *torrent.sha1});
    setParsingTorrent(false);
}

QCoro::Task<void> CloudTaskAdding::submitBtTask(BtSelectState state, QList<qint64> fileIndices,
                                                       std::optional<QString> folderName)
{
    QPointer<CloudDownloadViewModel> model(&m_model);
    const auto service = m_model.service();
    // No folder name is sent when it is blank or merely repeats the torrent's own. With a torrent
    // named "Show", the input " Show " is trimmed, found equal and dropped.
    std::optional<QString> savePath = folderName ? std::optional(folderName->trimmed()) : std::nullopt;
    if (savePath && (savePath->isEmpty() || *savePath == state.info.name))
        savePath.reset();
    std::optional<czk::CloudTaskAdded> added;
    const std::exception_ptr failure = co_await failureOf(
        service->addBTTask(state.info.infoHash, fileIndices, state.sha1, m_model.saveFolders().selectedId(), savePath, m_model.lifetime()),
        added);
    if (!model)
        co_return;
    if (!failure) {
        clearBtSelect();
        m_model.showToast(UiText::key(QStringLiteral("BT任务添加成功")), false);
        refreshAfterAdd();
        co_return;
    }
    // The file selection closes after success or a prompt, but stays open after other failures so
    // that the user can try again.
    const std::optional<qint64> code = refusalCode(failure);
    if (!code) {
        m_model.handleError(failure);
    } else if (applyUpsell(*code)) {
        clearBtSelect();
    } else {
        const QString text = refusalText(failure);
        m_model.showToast(text.isEmpty() ? UiText::key(QStringLiteral("添加BT任务失败")) : UiText::verbatim(text), true);
    }
}

QCoro::Task<void> CloudTaskAdding::prepareForAdding()
{
    QPointer<CloudDownloadViewModel> model(&m_model);
    // A total of zero is taken to mean that no page has brought the quota yet, so the list is
    // loaded for it. A load already running will bring it, and a second one would only cancel
    // that.
    if (m_model.quota().total() == 0 && !m_model.taskList().isLoading()) {
        co_await m_model.taskList().load();
        if (!model)
            co_return;
    }
    co_await m_model.saveFolders().load();
}

// ---- links from outside

void CloudTaskAdding::setAutoAddPrefill(std::optional<QString> text)
{
    if (m_autoAddPrefill == text)
        return;
    m_autoAddPrefill = std::move(text);
    emit m_model.autoAddPrefillChanged();
}

void CloudTaskAdding::appendAutoAddPrefill(const QString &text)
{
    if (text.isEmpty())
        return;
    // Joined by a line feed, which linksIn splits at: "a" followed by "b" becomes two links. An
    // empty prefill is replaced, so no blank first line appears.
    if (m_autoAddPrefill && !m_autoAddPrefill->isEmpty())
        setAutoAddPrefill(*m_autoAddPrefill + QLatin1Char('\n') + text);
    else
        setAutoAddPrefill(text);
}

} // namespace quorvel
