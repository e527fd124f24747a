// BatchRenameViewModel: what the dialog and its views ask of the model beyond the session: the
// start and the buttons, the overlays' flags, the rule cards and their forms' config writes,
// the CSV overlay's panels and the saved combinations' views.
#include "Quorvel/features/rename/BatchRenameViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/features/rename/BatchRenameRulesModel.h"
#include "Quorvel/features/rename/CSVRenameTemplate.h"
#include "Quorvel/foundation/ui/FileChooser.h"

#include <QSet>

#include <cmath>

namespace quorvel {

namespace {

using czk::RenameRuleType;
using czk::RuleConfigValue;

const QString kRenameStr = QStringLiteral("rename_str");
constexpr qsizetype kMostFileNameCharacters = 255;
constexpr qsizetype kMostChipCharacters = 14;

QString text(const char *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf8(key));
}

std::optional<RuleConfigValue> valueOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return RuleConfigValue(value.toString());
    case QMetaType::Bool:
        return RuleConfigValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return RuleConfigValue(qint64(value.toLongLong()));
    case QMetaType::Double: {
        // A config that went through QML comes back with its integers as numbers.
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return RuleConfigValue(qint64(number));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<RuleConfigValue> valueOf(const QVariantMap &config, const QString &key)
{
    const auto it = config.constFind(key);
    return it == config.cend() ? std::nullopt : valueOf(*it);
}

QVariantList optionList(std::initializer_list<std::pair<QVariant, const char *>> entries)
{
    QVariantList list;
    for (const auto &[value, label] : entries)
        list.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), QString::fromUtf8(label)}});
    return list;
}

bool isTokenKind(RenameRuleType type)
{
    return type == RenameRuleType::music || type == RenameRuleType::image || type == RenameRuleType::addTime;
}

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

} // namespace

// ---- Start and buttons

void BatchRenameViewModel::start()
{
    [](std::shared_ptr<BatchRenameViewModel> model) -> QCoro::Task<void> {
        co_await model->openSession(false);
        co_await model->loadCommonRules();
        if (!model->m_isFinished)
            model->schedulePreview();
    }(shared_from_this());
}

void BatchRenameViewModel::confirm()
{
    if (m_isSubmitting)
        return;
    [](std::shared_ptr<BatchRenameViewModel> model) -> QCoro::Task<void> {
        const std::optional<qint64> count = co_await model->submit();
        if (count && model->onFinished)
            model->onFinished(*count);
    }(shared_from_this());
}

void BatchRenameViewModel::restore()
{
    if (m_isRestoringHistory)
        return;
    [](std::shared_ptr<BatchRenameViewModel> model) -> QCoro::Task<void> {
        const std::optional<qint64> count = co_await model->restoreHistory();
        if (count && model->onRestored)
            model->onRestored(*count);
    }(shared_from_this());
}

void BatchRenameViewModel::loadMoreHistory()
{
    [](std::shared_ptr<BatchRenameViewModel> model) -> QCoro::Task<void> {
        co_await model->loadHistory(false);
    }(shared_from_this());
}

QString BatchRenameViewModel::countLineText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 项，将实时展示重命名效果"),
                                                   qint64(m_rows.size()));
}

QString BatchRenameViewModel::restoreTitleText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("恢复 (%lld)"), restorableCount());
}

QString BatchRenameViewModel::restoreSelectionText() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已选择 %lld 条恢复记录"), restorableCount());
}

void BatchRenameViewModel::setShowsSaveCommonRule(bool shows)
{
    assign(m_showsSaveCommonRule, shows, &BatchRenameViewModel::showsSaveCommonRuleChanged);
}

void BatchRenameViewModel::setShowsCSVDialog(bool shows)
{
    assign(m_showsCSVDialog, shows, &BatchRenameViewModel::showsCSVDialogChanged);
}

void BatchRenameViewModel::setManagingCommonRules(bool managing)
{
    assign(m_managingCommonRules, managing, &BatchRenameViewModel::managingCommonRulesChanged);
}

QVariantList BatchRenameViewModel::commonRuleList() const
{
    QVariantList list;
    for (const auto &rule : m_commonRules)
        list.append(QVariantMap{{QStringLiteral("id"), rule.id}, {QStringLiteral("name"), rule.name}});
    return list;
}

QVariantMap BatchRenameViewModel::csvImportedNameMap() const
{
    QVariantMap map;
    for (auto it = m_csvImportedNames.cbegin(); it != m_csvImportedNames.cend(); ++it)
        map.insert(QString::number(it.key()), it.value());
    return map;
}

// ---- Rule cards

void BatchRenameViewModel::addRule()
{
    m_rules.append(czk::RenameRule(QUuid::createUuid(), RenameRuleType::findAndReplace));
    emit rulesChanged();
    schedulePreview();
}

void BatchRenameViewModel::deleteRule(int index)
{
    if (m_rules.size() < 2 || index < 0 || index >= m_rules.size())
        return;
    m_rules.removeAt(index);
    emit rulesChanged();
    schedulePreview();
}

void BatchRenameViewModel::changeType(int index, const QString &kind)
{
    const auto type = czk::renameRuleTypeFromRaw(kind);
    if (!type || index < 0 || index >= m_rules.size())
        return;
    czk::RuleConfig config;
    if (isTokenKind(*type))
        config.insert(kRenameStr, RuleConfigValue(QStringLiteral("原文件名")));
    m_rules[index] = czk::RenameRule(QUuid::createUuid(), *type, std::move(config));
    emit rulesChanged();
    schedulePreview();
}

QVariantList BatchRenameViewModel::ruleKinds()
{
    QVariantList list;
    for (RenameRuleType type : czk::allRenameRuleTypes())
        list.append(QVariantMap{{QStringLiteral("kind"), czk::toRaw(type)},
                                {QStringLiteral("title"), czk::renameRuleTitle(type)}});
    return list;
}

QVariantList BatchRenameViewModel::options(const QString &table)
{
    static const QHash<QString, QVariantList> tables = {
        {QStringLiteral("findMethod"), optionList({{0, "常规查找"}, {1, "正则查找"}})},
        {QStringLiteral("serialPosition"), optionList({{0, "名称之前"}, {1, "名称之后"}})},
        {QStringLiteral("separator"),
         optionList({{0, "无"}, {1, "破折号 -"}, {2, "句号 ."}, {3, "空格"}, {4, "下划线 _"}, {5, "顿号 、"}})},
        {QStringLiteral("insertSeparator"),
         optionList({{1, "破折号 -"}, {2, "句号 ."}, {3, "空格"}, {4, "下划线 _"}, {5, "顿号 、"}})},
        {QStringLiteral("parentLevel"), optionList({{1, "父级"}, {2, "祖父级"}, {3, "曾祖父级"}})},
        {QStringLiteral("parentPosition"), optionList({{1, "名称之前"}, {2, "名称之后"}})},
        {QStringLiteral("timeType"), optionList({{1, "创建时间"}, {2, "最后修改时间"}, {3, "当前时间"}})},
        {QStringLiteral("capsLook"),
         optionList({{0, "小写转大写"}, {1, "大写转小写"}, {2, "每个单词首字母大写"}, {3, "第一个字母大写"}})},
        {QStringLiteral("stChange"), optionList({{1, "繁体转简体"}, {4, "简体转繁体(香港)"}, {2, "简体转繁体(台湾)"}})},
        {QStringLiteral("changeHalfWidth"),
         optionList({{1, "全角转中文半角"}, {2, "全角转英文半角"}, {3, "半角转中文全角"}, {4, "半角转英文全角"}})},
        {QStringLiteral("deleteTypes"),
         optionList({{1, "字母"}, {2, "数字"}, {3, "特殊字符"}, {4, "序号&编号"}, {5, "标点符号"}, {6, "单位符号"},
                     {7, "箭头符号"}, {8, "制表符号"}})},
        {QStringLiteral("direction"),
         optionList({{QStringLiteral("leftToRight"), "从左往右"}, {QStringLiteral("rightToLeft"), "从右往左"}})},
    };
    return tables.value(table);
}

// ---- Config

std::optional<RuleConfigValue> BatchRenameViewModel::configValue(int index, const QString &key) const
{
    if (index < 0 || index >= m_rules.size())
        return std::nullopt;
    const auto it = m_rules[index].config.constFind(key);
    return it == m_rules[index].config.cend() ? std::nullopt : std::optional(*it);
}

void BatchRenameViewModel::setConfigValue(int index, const QString &key, std::optional<RuleConfigValue> value)
{
    if (index < 0 || index >= m_rules.size())
        return;
    if (value)
        m_rules[index].config.insert(key, std::move(*value));
    else
        m_rules[index].config.remove(key);
    emit rulesChanged();
    schedulePreview();
}

void BatchRenameViewModel::setConfigInt(int index, const QString &key, int value)
{
    setConfigValue(index, key, RuleConfigValue(qint64(value)));
}

void BatchRenameViewModel::setConfigText(int index, const QString &key, const QString &value)
{
    setConfigValue(index, key, RuleConfigValue(value));
}

void BatchRenameViewModel::setConfigFlag(int index, const QString &key, bool on)
{
    setConfigValue(index, key, RuleConfigValue(on));
}

int BatchRenameViewModel::configInt(const QVariantMap &config, const QString &key, int fallback)
{
    const auto value = valueOf(config, key);
    const std::optional<qint64> number = value ? value->intValue() : std::nullopt;
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return fallback;
    return int(*number);
}

QString BatchRenameViewModel::configText(const QVariantMap &config, const QString &key)
{
    const auto value = valueOf(config, key);
    return value ? value->stringValue() : QString();
}

bool BatchRenameViewModel::configFlag(const QVariantMap &config, const QString &key)
{
    const auto value = valueOf(config, key);
    return value && value->boolValue();
}

// ---- Form rules

bool BatchRenameViewModel::matchesCase(const QVariantMap &config)
{
    const auto value = valueOf(config, QStringLiteral("ignore"));
    return value && !value->boolValue();
}

void BatchRenameViewModel::setMatchCase(int index, bool on)
{
    setConfigValue(index, QStringLiteral("ignore"), RuleConfigValue(!on));
}

void BatchRenameViewModel::setFindMethod(int index, int method)
{
    if (index < 0 || index >= m_rules.size())
        return;
    // A regular expression always matches every occurrence.
    if (method == 1)
        m_rules[index].config.insert(QStringLiteral("find_first"), RuleConfigValue(false));
    setConfigInt(index, QStringLiteral("find_func"), method);
}

void BatchRenameViewModel::setResetFileName(int index, const QString &value)
{
    if (index < 0 || index >= m_rules.size())
        return;
    const QString cut = value.left(czk::graphemePrefixLength(value, kMostFileNameCharacters));
    m_rules[index].config.insert(QStringLiteral("file_name"), RuleConfigValue(cut));
    setConfigInt(index, QStringLiteral("reset_func"), cut.isEmpty() ? 0 : 1);
}

QVariantList BatchRenameViewModel::deleteTypes(const QVariantMap &config)
{
    QSet<int> codes;
    for (const QString &piece : configText(config, QStringLiteral("del_func")).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = piece.toInt(&ok);
        if (ok)
            codes.insert(code);
    }
    QList<int> sorted(codes.cbegin(), codes.cend());
    std::sort(sorted.begin(), sorted.end());
    QVariantList list;
    for (int code : sorted)
        list.append(code);
    return list;
}

void BatchRenameViewModel::setDeleteType(int index, int code, bool on)
{
    if (index < 0 || index >= m_rules.size())
        return;
    QSet<int> codes;
    for (const QVariant &value : deleteTypes(BatchRenameRulesModel::configMap(m_rules[index].config)))
        codes.insert(value.toInt());
    if (on)
        codes.insert(code);
    else
        codes.remove(code);
    QList<int> sorted(codes.cbegin(), codes.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList pieces;
    for (int value : sorted)
        pieces << QString::number(value);
    setConfigText(index, QStringLiteral("del_func"), pieces.join(u','));
}

void BatchRenameViewModel::setPositionRange(int index, bool on)
{
    if (index < 0 || index >= m_rules.size())
        return;
    if (on) {
        m_rules[index].config.insert(QStringLiteral("start_position"), RuleConfigValue(qint64(1)));
        setConfigInt(index, QStringLiteral("end_position"), 1);
    } else {
        m_rules[index].config.remove(QStringLiteral("start_position"));
        setConfigValue(index, QStringLiteral("end_position"), std::nullopt);
    }
}

void BatchRenameViewModel::setChoice(int index, const QString &key, int value, bool on)
{
    if (on)
        setConfigInt(index, key, value);
    else
        setConfigValue(index, key, std::nullopt);
}

QStringList BatchRenameViewModel::selectedTokens(const QVariantMap &config)
{
    QStringList tokens;
    QSet<QString> seen;
    for (const QString &token : configText(config, kRenameStr).split(u',', Qt::SkipEmptyParts)) {
        if (!seen.contains(token)) {
            seen.insert(token);
            tokens << token;
        }
    }
    return tokens;
}

QStringList BatchRenameViewModel::availableTokens(const QString &kind, const QVariantMap &config)
{
    const auto type = czk::renameRuleTypeFromRaw(kind);
    if (!type)
        return {};
    const QStringList chosen = selectedTokens(config);
    QStringList offered;
    for (const QString &token : czk::renameRuleTokenOptions(*type))
        if (!chosen.contains(token))
            offered << token;
    return offered;
}

QString BatchRenameViewModel::tokenLabel(const QString &kind, const QString &token)
{
    const auto type = czk::renameRuleTypeFromRaw(kind);
    return type ? czk::renameRuleTokenLabel(*type, token) : token;
}

QColor BatchRenameViewModel::tokenColor(const QString &kind, const QString &token)
{
    static const QHash<QString, QColor> fixed = {
        {QStringLiteral("原文件名"), rgb(0.29, 0.47, 0.96)}, {QStringLiteral("艺术家"), rgb(0.24, 0.58, 0.60)},
        {QStringLiteral("歌名"), rgb(0.96, 0.55, 0.33)},     {QStringLiteral("专辑"), rgb(0.85, 0.27, 0.37)},
        {QStringLiteral("时间"), rgb(0.60, 0.42, 0.90)},     {QStringLiteral("类型"), rgb(0.30, 0.72, 0.40)},
    };
    static const QList<QColor> fallback = {rgb(0.24, 0.58, 0.60), rgb(0.96, 0.55, 0.33), rgb(0.85, 0.27, 0.37),
                                           rgb(0.60, 0.42, 0.90), rgb(0.30, 0.72, 0.40), rgb(0.29, 0.47, 0.96)};
    if (const auto it = fixed.constFind(token); it != fixed.cend())
        return *it;
    const auto type = czk::renameRuleTypeFromRaw(kind);
    const qsizetype position = type ? czk::renameRuleTokenOptions(*type).indexOf(token) : -1;
    return fallback[position < 0 ? 0 : position % fallback.size()];
}

void BatchRenameViewModel::addToken(int index, const QString &token)
{
    if (index < 0 || index >= m_rules.size())
        return;
    QStringList tokens = selectedTokens(BatchRenameRulesModel::configMap(m_rules[index].config));
    tokens << token;
    setConfigText(index, kRenameStr, tokens.join(u','));
}

void BatchRenameViewModel::removeToken(int index, const QString &token)
{
    if (index < 0 || index >= m_rules.size())
        return;
    QStringList tokens = selectedTokens(BatchRenameRulesModel::configMap(m_rules[index].config));
    tokens.removeAll(token);
    setConfigText(index, kRenameStr, tokens.join(u','));
}

void BatchRenameViewModel::moveToken(int index, const QString &dragged, const QString &onto)
{
    if (index < 0 || index >= m_rules.size() || dragged.isEmpty() || dragged == onto)
        return;
    QStringList tokens = selectedTokens(BatchRenameRulesModel::configMap(m_rules[index].config));
    const qsizetype from = tokens.indexOf(dragged);
    const qsizetype to = tokens.indexOf(onto);
    if (from < 0 || to < 0)
        return;
    tokens.removeAt(from);
    tokens.insert(to, dragged);
    setConfigText(index, kRenameStr, tokens.join(u','));
}

void BatchRenameViewModel::openCSVDialog(int index)
{
    m_csvDialogRuleIndex = index;
    setShowsCSVDialog(true);
}

// ---- CSV overlay

void BatchRenameViewModel::chooseCSVFile()
{
    if (!m_chooser || m_isCSVUploading)
        return;
    [](std::shared_ptr<BatchRenameViewModel> model, std::shared_ptr<FileChooser> chooser) -> QCoro::Task<void> {
        FileChooserRequest request;
        request.mode = FileChooserRequest::Mode::openFile;
        request.title = text("导入CSV文件");
        request.nameFilters = {QStringLiteral("CSV (*.csv)"), text("文本文件") + QStringLiteral(" (*.txt *.csv)")};
        const auto urls = co_await chooser->choose(request);
        if (!urls || urls->isEmpty() || !urls->front().isLocalFile())
            co_return;
        co_await model->uploadCSV(model->m_csvDialogRuleIndex.value_or(0), urls->front().toLocalFile());
    }(shared_from_this(), m_chooser);
}

void BatchRenameViewModel::downloadTemplate()
{
    if (!m_chooser)
        return;
    QStringList names;
    for (const Row &row : std::as_const(m_rows))
        names << row.item.name;
    [](std::shared_ptr<FileChooser> chooser, QStringList names) -> QCoro::Task<void> {
        FileChooserRequest request;
        request.mode = FileChooserRequest::Mode::saveFile;
        request.title = text("下载CSV文件模板");
        request.nameFilters = {QStringLiteral("CSV (*.csv)")};
        request.suggestedName = QStringLiteral("CSV文件模板.csv");
        const auto urls = co_await chooser->choose(request);
        if (!urls || urls->isEmpty() || !urls->front().isLocalFile())
            co_return;
        // A failed write is silent: the panel stays as it was.
        CSVRenameTemplate::write(urls->front().toLocalFile(), names);
    }(m_chooser, std::move(names));
}

// ---- Saved combinations

QString BatchRenameViewModel::chipName(const QString &name)
{
    if (czk::graphemeCount(name) <= kMostChipCharacters)
        return name;
    return name.left(czk::graphemePrefixLength(name, kMostChipCharacters)) + QChar(0x2026);
}

QString BatchRenameViewModel::commonRuleNamePrefill() const
{
    QStringList titles;
    for (const auto &rule : m_rules)
        titles << czk::AppLanguageBundle::localized(czk::renameRuleTitle(rule.type));
    return titles.join(u'+');
}

void BatchRenameViewModel::applyCommonRuleById(qint64 id)
{
    [](std::shared_ptr<BatchRenameViewModel> model, qint64 id) -> QCoro::Task<void> {
        co_await model->applyCommonRule(id);
    }(shared_from_this(), id);
}

void BatchRenameViewModel::renameCommonRuleById(qint64 id, const QString &name)
{
    const QString trimmed = czk::trimmedBlanks(name).toString();
    if (trimmed.isEmpty())
        return;
    [](std::shared_ptr<BatchRenameViewModel> model, qint64 id, QString name) -> QCoro::Task<void> {
        co_await model->renameCommonRule(id, std::move(name));
    }(shared_from_this(), id, trimmed);
}

void BatchRenameViewModel::deleteCommonRuleById(qint64 id)
{
    [](std::shared_ptr<BatchRenameViewModel> model, qint64 id) -> QCoro::Task<void> {
        co_await model->deleteCommonRule(id);
    }(shared_from_this(), id);
}

void BatchRenameViewModel::saveCommonRuleNamed(const QString &name)
{
    const QString trimmed = czk::trimmedBlanks(name).toString();
    if (trimmed.isEmpty())
        return;
    [](std::shared_ptr<BatchRenameViewModel> model, QString name) -> QCoro::Task<void> {
        if (co_await model->saveCommonRule(std::move(name)))
            model->setShowsSaveCommonRule(false);
    }(shared_from_this(), trimmed);
}

} // namespace quorvel
