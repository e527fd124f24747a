#include "Quorvel/features/rename/BatchRenameViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/files/FileNameRule.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/features/rename/BatchRenameHistoryModel.h"
#include "Quorvel/features/rename/BatchRenameRowsModel.h"
#include "Quorvel/features/rename/BatchRenameRulesModel.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QFileInfo>

namespace quorvel {

namespace {

using czk::AppLanguageBundle;

QString text(const char *key)
{
    return AppLanguageBundle::localized(QString::fromUtf8(key));
}

// An APIError's user text; for anything else nothing (the caller's fixed text stands in).
std::optional<QString> userMessage(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const czk::APIError *>(&error))
        return api->userMessage();
    return std::nullopt;
}

// Closes a session on the service in the background; holds only its own copy of the service.
QCoro::Task<void> closeInBackground(czk::FileService service, QString reqId)
{
    try {
        co_await service.closeRenameSession(reqId);
    } catch (const std::exception &) {
    }
}

QCoro::Task<void> previewAfterPause(std::weak_ptr<BatchRenameViewModel> weak, std::shared_ptr<platform::Clock> clock,
                                    platform::CancelToken token, qint64 generation)
{
    try {
        co_await clock->sleep(BatchRenameViewModel::kPreviewPause, token);
    } catch (const std::exception &) {
        co_return;
    }
    if (token.isCancelled())
        co_return;
    auto model = weak.lock();
    if (!model)
        co_return;
    co_await model->refreshPreview(generation);
}

} // namespace

std::shared_ptr<BatchRenameViewModel> BatchRenameViewModel::create(BatchRenameServices services, QList<czk::FileItem> items)
{
    czk::UploadService *uploads = &services.uploads;
    CSVUploader uploader = [uploads](QString path, QString name, QString target) {
        return uploads->uploadFile(std::move(path), std::move(name), std::move(target));
    };
    return create(services.api, std::move(uploader), std::move(services.clock), std::move(items));
}

std::shared_ptr<BatchRenameViewModel> BatchRenameViewModel::create(czk::APIClient &client, CSVUploader uploader,
                                                                   std::shared_ptr<platform::Clock> clock,
                                                                   QList<czk::FileItem> items)
{
    return std::shared_ptr<BatchRenameViewModel>(
        new BatchRenameViewModel(client, std::move(uploader), std::move(clock), std::move(items)));
}

BatchRenameViewModel::BatchRenameViewModel(czk::APIClient &client, CSVUploader uploader,
                                           std::shared_ptr<platform::Clock> clock, QList<czk::FileItem> items)
    : m_fileService(client), m_uploader(std::move(uploader)), m_clock(std::move(clock))
{
    m_rules = {czk::RenameRule(QUuid::createUuid(), czk::RenameRuleType::findAndReplace)};
    for (auto &item : items) {
        const QString name = item.name;
        m_rows.append(Row{std::move(item), name, false, false});
    }
    m_rowsModel = new BatchRenameRowsModel(this);
    m_historyModel = new BatchRenameHistoryModel(this);
    m_rulesModel = new BatchRenameRulesModel(this);
    connect(this, &BatchRenameViewModel::selectedHistoryIdsChanged, this, &BatchRenameViewModel::textsChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &BatchRenameViewModel::textsChanged);
}

BatchRenameViewModel::~BatchRenameViewModel()
{
    m_toastToken.cancel();
    m_previewToken.cancel();
}

void BatchRenameViewModel::setRules(QList<czk::RenameRule> rules)
{
    m_rules = std::move(rules);
    emit rulesChanged();
}

void BatchRenameViewModel::setCommonRules(QList<czk::BatchRenameCommonRule> rules)
{
    assign(m_commonRules, std::move(rules), &BatchRenameViewModel::commonRulesChanged);
}

void BatchRenameViewModel::setToast(std::optional<QString> text)
{
    // Every text stays its own full time; a newer one takes over the clearing.
    m_toastToken.cancel();
    m_toast = std::move(text);
    emit toastChanged();
    if (!m_toast)
        return;
    m_toastToken = platform::CancelToken();
    [](std::weak_ptr<BatchRenameViewModel> weak, std::shared_ptr<platform::Clock> clock,
       platform::CancelToken token) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kToastDuration, token);
        } catch (const std::exception &) {
            co_return;
        }
        auto model = weak.lock();
        if (model && !token.isCancelled())
            model->setToast(std::nullopt);
    }(weak_from_this(), m_clock, m_toastToken);
}

void BatchRenameViewModel::setErrorAlert(std::optional<QString> text)
{
    m_errorAlert = std::move(text);
    emit errorAlertChanged();
}

void BatchRenameViewModel::setShowsHistory(bool shows)
{
    assign(m_showsHistory, shows, &BatchRenameViewModel::showsHistoryChanged);
}

void BatchRenameViewModel::setSelectedHistoryIds(QSet<QUuid> ids)
{
    assign(m_selectedHistoryIds, std::move(ids), &BatchRenameViewModel::selectedHistoryIdsChanged);
}

qsizetype BatchRenameViewModel::rowIndex(const QString &id) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].item.id == id)
            return i;
    }
    return -1;
}

// ---- Session

QCoro::Task<void> BatchRenameViewModel::openSession(bool quiet)
{
    auto self = shared_from_this();
    const qint64 generation = ++m_sessionGeneration;
    if (m_reqId) {
        closeInBackground(m_fileService, *m_reqId);
        m_reqId.reset();
    }
    QList<czk::BatchRenameEntry> entries;
    for (const Row &row : std::as_const(m_rows))
        entries.append(czk::BatchRenameEntry{row.item, row.newName, row.ignored});
    try {
        const QString id = co_await m_fileService.openRenameSession(entries);
        if (m_sessionGeneration != generation || m_isFinished)
            closeInBackground(m_fileService, id);
        else
            m_reqId = id;
    } catch (const std::exception &error) {
        AppLog::batchRename().error(QStringLiteral("[br] openSession 失败 quiet=%{bool}d: %{public}s"), quiet, errorText(error));
        if (!quiet)
            setErrorAlert(userMessage(error).value_or(text("打开批量重命名失败")));
    }
}

void BatchRenameViewModel::closeSession()
{
    m_previewToken.cancel();
    m_isFinished = true;
    ++m_sessionGeneration;
    if (m_reqId)
        closeInBackground(m_fileService, *m_reqId);
    m_reqId.reset();
}

// ---- Preview

void BatchRenameViewModel::schedulePreview()
{
    m_previewToken.cancel();
    m_previewToken = platform::CancelToken();
    const qint64 generation = ++m_previewGeneration;
    previewAfterPause(weak_from_this(), m_clock, m_previewToken, generation);
}

QCoro::Task<void> BatchRenameViewModel::refreshPreview(qint64 generation)
{
    auto self = shared_from_this();
    if (!m_reqId) {
        if (m_isFinished)
            co_return;
        co_await openSession(true);
        if (!m_reqId) {
            AppLog::batchRename().error(QStringLiteral("[br] refreshPreview 放弃：reqId 仍为 nil（自愈失败）"));
            co_return;
        }
    }
    setPreviewing(true);
    czk::BatchRenameResetResult result;
    try {
        result = co_await m_fileService.previewRenames(*m_reqId, m_rules);
    } catch (const std::exception &error) {
        AppLog::batchRename().error(QStringLiteral("[br] resetNames 抛错: %{public}s"), errorText(error));
        setPreviewing(false);
        co_return;
    }
    const bool hasCSV = std::any_of(m_rules.cbegin(), m_rules.cend(),
                                    [](const auto &rule) { return rule.type == czk::RenameRuleType::csv; });
    if (hasCSV) {
        QStringList firstNames;
        for (const auto &name : result.names.mid(0, 5))
            firstNames << name.newName;
        AppLog::batchRename().debug(QStringLiteral("[br-csv] reset_names 返回 errno=%ld names=%{public}s"), result.errnoCode,
                                    firstNames.join(u'|'));
    }
    if (m_previewGeneration != generation) {
        setPreviewing(false);
        co_return;
    }
    applyPreviewNames(result.names);
    if (result.errnoCode == kNoMatchErrno)
        setToast(text("没查找到字符，请重试"));
    setPreviewing(false);
}

void BatchRenameViewModel::applyPreviewNames(const QList<czk::BatchRenamePreviewName> &names)
{
    QHash<QString, QString> byId;
    for (const auto &name : names)
        byId.insert(name.fileId, name.newName);
    bool changed = false;
    for (Row &row : m_rows) {
        auto it = byId.constFind(row.item.id);
        if (row.ignored || it == byId.constEnd() || row.newName == *it)
            continue;
        row.newName = *it;
        changed = true;
    }
    if (changed)
        emit rowsChanged();
}

// ---- Rows

void BatchRenameViewModel::reopenSession(bool thenPreview)
{
    [](std::shared_ptr<BatchRenameViewModel> model, bool preview) -> QCoro::Task<void> {
        co_await model->openSession(false);
        if (preview)
            model->schedulePreview();
    }(shared_from_this(), thenPreview);
}

void BatchRenameViewModel::commitManualEdit(const QString &id, const QString &name)
{
    const qsizetype index = rowIndex(id);
    if (index < 0)
        return;
    const QString typed = czk::trimmedBlanks(name).toString();
    if (typed.isEmpty()) {
        setToast(text("名称不能为空"));
        return;
    }
    Row &row = m_rows[index];
    row.newName = typed + BatchRenameRowsModel::editSuffix(row.item);
    row.ignored = true;
    row.manuallyEdited = true;
    emit rowsChanged();
    reopenSession(false);
}

void BatchRenameViewModel::toggleIgnored(const QString &id)
{
    const qsizetype index = rowIndex(id);
    if (index < 0)
        return;
    Row &row = m_rows[index];
    row.ignored = !row.ignored;
    if (row.ignored)
        row.newName = row.item.name;
    else
        row.manuallyEdited = false;
    emit rowsChanged();
    reopenSession(true);
}

qint64 BatchRenameViewModel::changedCount() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.isChanged(); });
}

void BatchRenameViewModel::setFolderNames(QSet<QString> names)
{
    if (m_folderNames == names)
        return;
    m_folderNames = std::move(names);
    emit rowsChanged();
}

QStringList BatchRenameViewModel::rowProblems() const
{
    // The names the folder holds once the rename is done: the rows' new or kept names, and the
    // folder's other entries.
    QSet<QString> others = m_folderNames;
    QHash<QString, qsizetype> finalNames;
    for (const Row &row : m_rows) {
        others.remove(row.item.name);
        ++finalNames[row.isChanged() ? row.newName : row.item.name];
    }
    QStringList problems;
    problems.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        if (!row.isChanged()) {
            problems << QString();
            continue;
        }
        const bool clashes = others.contains(row.newName) || finalNames.value(row.newName) > 1;
        problems << czk::FileNameRule::messageFor(row.newName, clashes ? QSet<QString>{row.newName} : QSet<QString>{});
    }
    return problems;
}

QCoro::Task<std::optional<qint64>> BatchRenameViewModel::submit()
{
    auto self = shared_from_this();
    QMap<QString, QString> names;
    qint64 count = 0;
    for (const Row &row : std::as_const(m_rows)) {
        if (!row.isChanged())
            continue;
        names.insert(row.item.id, row.newName);
        ++count;
    }
    if (count == 0) {
        setToast(text("没有需要重命名的文件"));
        co_return std::nullopt;
    }
    // A name the folder would hold twice, or one the service refuses, is not sent: the rows
    // show why, and the alert names the first.
    const QStringList problems = rowProblems();
    for (qsizetype i = 0; i < problems.size(); ++i) {
        if (problems[i].isEmpty())
            continue;
        setErrorAlert(czk::AppLanguageBundle::localizedFormat(QStringLiteral("“%@”：%@"), m_rows[i].newName, problems[i]));
        co_return std::nullopt;
    }
    setSubmitting(true);
    try {
        co_await m_fileService.batchRename(names);
    } catch (const std::exception &error) {
        setErrorAlert(userMessage(error).value_or(text("批量重命名失败")));
        setSubmitting(false);
        co_return std::nullopt;
    }
    setSubmitting(false);
    co_return count;
}

// ---- History

void BatchRenameViewModel::openHistory()
{
    setShowsHistory(true);
    if (m_historyItems.isEmpty())
        [](std::shared_ptr<BatchRenameViewModel> model) -> QCoro::Task<void> {
            co_await model->loadHistory(true);
        }(shared_from_this());
}

QCoro::Task<void> BatchRenameViewModel::loadHistory(bool reset)
{
    auto self = shared_from_this();
    if (reset) {
        m_historyItems.clear();
        m_historyTotal = 0;
        emit historyItemsChanged();
        setSelectedHistoryIds({});
    } else if (m_isLoadingHistory) {
        // A second page for the same offset would list its rows twice.
        co_return;
    }
    const qint64 generation = ++m_historyGeneration;
    assign(m_isLoadingHistory, true, &BatchRenameViewModel::isLoadingHistoryChanged);
    QStringList ids;
    for (const Row &row : std::as_const(m_rows))
        ids << row.item.id;
    try {
        const auto page = co_await m_fileService.fetchRenameHistory(ids, m_historyItems.size(), kHistoryPageSize);
        if (generation != m_historyGeneration)
            co_return;
        m_historyTotal = page.total;
        m_historyItems.append(page.items);
        emit historyItemsChanged();
        QSet<QUuid> listed;
        for (const auto &entry : std::as_const(m_historyItems))
            listed.insert(entry.id);
        setSelectedHistoryIds(m_selectedHistoryIds & listed);
    } catch (const std::exception &) {
        if (generation != m_historyGeneration)
            co_return;
        setToast(text("加载重命名历史失败"));
    }
    assign(m_isLoadingHistory, false, &BatchRenameViewModel::isLoadingHistoryChanged);
}

qint64 BatchRenameViewModel::restorableCount() const
{
    return czk::RenameHistorySelection::restoreNames(m_selectedHistoryIds, m_historyItems).size();
}

QCoro::Task<std::optional<qint64>> BatchRenameViewModel::restoreHistory()
{
    auto self = shared_from_this();
    const auto names = czk::RenameHistorySelection::restoreNames(m_selectedHistoryIds, m_historyItems);
    if (names.isEmpty())
        co_return std::nullopt;
    assign(m_isRestoringHistory, true, &BatchRenameViewModel::isRestoringHistoryChanged);
    try {
        co_await m_fileService.batchRename(names);
    } catch (const std::exception &error) {
        setErrorAlert(userMessage(error).value_or(text("恢复历史名称失败")));
        assign(m_isRestoringHistory, false, &BatchRenameViewModel::isRestoringHistoryChanged);
        co_return std::nullopt;
    }
    assign(m_isRestoringHistory, false, &BatchRenameViewModel::isRestoringHistoryChanged);
    co_return qint64(names.size());
}

// ---- CSV rule

QCoro::Task<void> BatchRenameViewModel::uploadCSV(qint64 ruleIndex, QString filePath)
{
    auto self = shared_from_this();
    assign(m_isCSVUploading, true, &BatchRenameViewModel::isCSVUploadingChanged);
    const QString fileName = QFileInfo(filePath).fileName();
    QString pickCode;
    try {
        const czk::UploadOutcome outcome = co_await m_uploader(filePath, fileName, kCSVTargetFolder);
        pickCode = outcome.pickCode;
    } catch (const std::exception &error) {
        AppLog::batchRename().error(QStringLiteral("[br-csv] 上传失败: %{public}s"), errorText(error));
        setErrorAlert(userMessage(error).value_or(text("CSV 上传失败，请重试")));
        assign(m_isCSVUploading, false, &BatchRenameViewModel::isCSVUploadingChanged);
        co_return;
    }
    AppLog::batchRename().debug(QStringLiteral("[br-csv] 上传完成 pickCode=%{public}s"), pickCode);
    if (pickCode.isEmpty()) {
        setErrorAlert(text("CSV 上传失败，请重试"));
    } else if (ruleIndex >= 0 && ruleIndex < m_rules.size() && m_rules[ruleIndex].type == czk::RenameRuleType::csv) {
        m_rules[ruleIndex].config.insert(QStringLiteral("file_pick_code"), czk::RuleConfigValue(pickCode));
        emit rulesChanged();
        m_csvImportedNames.insert(ruleIndex, fileName);
        emit csvImportedNamesChanged();
        schedulePreview();
    }
    assign(m_isCSVUploading, false, &BatchRenameViewModel::isCSVUploadingChanged);
}

// ---- Saved combinations

QCoro::Task<void> BatchRenameViewModel::loadCommonRules()
{
    auto self = shared_from_this();
    try {
        setCommonRules(co_await m_fileService.listCommonRenameRules());
    } catch (const std::exception &) {
        setCommonRules({});
    }
}

QCoro::Task<void> BatchRenameViewModel::applyCommonRule(qint64 id)
{
    auto self = shared_from_this();
    QList<czk::RenameRule> rules;
    try {
        rules = co_await m_fileService.fetchCommonRenameRule(id);
    } catch (const std::exception &) {
        setErrorAlert(text("应用常用组合失败"));
        co_return;
    }
    if (rules.isEmpty()) {
        setToast(text("该组合不含本版本支持的规则"));
        co_return;
    }
    setRules(std::move(rules));
    schedulePreview();
}

QCoro::Task<bool> BatchRenameViewModel::saveCommonRule(QString name)
{
    auto self = shared_from_this();
    try {
        co_await m_fileService.addCommonRenameRule(name, m_rules);
    } catch (const std::exception &error) {
        setErrorAlert(userMessage(error).value_or(text("保存常用组合失败")));
        co_return false;
    }
    co_await loadCommonRules();
    setToast(text("已保存到常用组合"));
    co_return true;
}

QCoro::Task<void> BatchRenameViewModel::renameCommonRule(qint64 id, QString name)
{
    auto self = shared_from_this();
    try {
        co_await m_fileService.editCommonRenameRule(id, name);
    } catch (const std::exception &) {
        setErrorAlert(text("修改组合名称失败"));
        co_return;
    }
    co_await loadCommonRules();
}

QCoro::Task<void> BatchRenameViewModel::deleteCommonRule(qint64 id)
{
    auto self = shared_from_this();
    try {
        co_await m_fileService.deleteCommonRenameRule(id);
    } catch (const std::exception &) {
        setErrorAlert(text("删除组合失败"));
        co_return;
    }
    co_await loadCommonRules();
}

} // namespace quorvel
