/*
 * Lists, applies, saves, renames and deletes rule combinations through the file service, and feeds
 * the strip in QML. The list is not edited in place: a save, rename or delete that succeeds is
 * followed by `load`, which swaps the whole list through `setAll`. Applying goes the other way,
 * putting the fetched rules into the dialog's rule list and then calling `applied`. The coroutines
 * each keep a hold on the dialog while they wait; the `...ById` methods and `saveNamed` start them
 * for QML and return without a result.
 */
#include "Quorvel/features/rename/BatchRenameCommonRules.h"

#include "CoreZarnKit/rename/CommonRuleName.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/features/rename/BatchRenameNotices.h"
#include "Quorvel/features/rename/BatchRenameRules.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QPointer>

namespace quorvel {

namespace {

// Counted in graphemes, so an emoji built from several code points uses up one of the 14.
constexpr qsizetype kMostChipCharacters = 14;

} // namespace

BatchRenameCommonRules::BatchRenameCommonRules(czk::FileService files, BatchRenameRules &rules,
                                               BatchRenameNotices &notices, Uses uses, QObject *parent)
    : QObject(parent), m_files(files), m_rules(rules), m_notices(notices), m_uses(std::move(uses))
{
}

void BatchRenameCommonRules::setAll(QList<czk::BatchRenameCommonRule> rules)
{
    if (setIfChanged(m_all, std::move(rules)))
        emit changed();
}

QVariantList BatchRenameCommonRules::entries() const
{
    QVariantList list;
    for (const auto &rule : m_all)
        list.append(QVariantMap{{QStringLiteral("id"), rule.id},
                                {QStringLiteral("name"), czk::shownCommonRuleName(rule.name, rule.rules)}});
    return list;
}

void BatchRenameCommonRules::setShowsSave(bool shows)
{
    if (setIfChanged(m_showsSave, shows))
        emit showsSaveChanged();
}

void BatchRenameCommonRules::setManaging(bool managing)
{
    if (setIfChanged(m_managing, managing))
        emit managingChanged();
}

QCoro::Task<void> BatchRenameCommonRules::load()
{
    const auto hold = m_uses.retain();
    try {
        setAll(co_await m_files.listCommonRenameRules());
    } catch (const std::exception &) {
        // The exception ends here without a notice, so `save`, `rename` and `remove` finish
        // normally even when the reload after them fails; the strip is then empty.
        setAll({});
    }
}

QCoro::Task<void> BatchRenameCommonRules::apply(qint64 id)
{
    // Lives in the coroutine frame, so the dialog stays held across the wait and until the last
    // use of the members below.
    const auto hold = m_uses.retain();
    QList<czk::RenameRule> rules;
    try {
        rules = co_await m_files.fetchCommonRenameRule(id);
    } catch (const std::exception &) {
        m_notices.setErrorAlert(BatchRenameNotices::text("应用常用组合失败"));
        co_return;
    }
    // Stops before `setAll`, which would otherwise wipe the rules the user has now.
    if (rules.isEmpty()) {
        m_notices.setToast(BatchRenameNotices::text("该组合不含本版本支持的规则"));
        co_return;
    }
    // The rules go in before `applied` runs, because the preview it starts has to work from the
    // new ones.
    m_rules.setAll(std::move(rules));
    m_uses.applied();
}

QCoro::Task<bool> BatchRenameCommonRules::save(QString name)
{
    const auto hold = m_uses.retain();
    try {
        // The name and the rules are both read before the wait begins, so they describe the same
        // state of the list.
        co_await m_files.addCommonRenameRule(czk::storedCommonRuleName(name, m_rules.all()), m_rules.all());
    } catch (const std::exception &error) {
        m_notices.setErrorAlert(BatchRenameNotices::failureText(error, "保存常用组合失败"));
        co_return false;
    }
    // Waits for the new list first, so the strip is up to date when the toast appears.
    co_await load();
    m_notices.setToast(BatchRenameNotices::text("已保存到常用组合"));
    co_return true;
}

QCoro::Task<void> BatchRenameCommonRules::rename(qint64 id, QString name)
{
    const auto hold = m_uses.retain();
    try {
        co_await m_files.editCommonRenameRule(id, name);
    } catch (const std::exception &) {
        m_notices.setErrorAlert(BatchRenameNotices::text("修改组合名称失败"));
        // Leaves without a reload: the list keeps the old name.
        co_return;
    }
    co_await load();
}

QCoro::Task<void> BatchRenameCommonRules::remove(qint64 id)
{
    const auto hold = m_uses.retain();
    try {
        co_await m_files.deleteCommonRenameRule(id);
    } catch (const std::exception &) {
        m_notices.setErrorAlert(BatchRenameNotices::text("删除组合失败"));
        co_return;
    }
    co_await load();
}

QString BatchRenameCommonRules::chipName(const QString &name)
{
    if (czk::graphemeCount(name) <= kMostChipCharacters)
        return name;
    // `left` counts UTF-16 units, not graphemes, hence the lookup of the prefix length. A name of
    // 20 graphemes becomes its first 14 plus the ellipsis; one of exactly 14 was returned whole
    // above.
    return name.left(czk::graphemePrefixLength(name, kMostChipCharacters)) + QChar(0x2026);
}

// Follows the order of the rules and repeats a title when a kind occurs twice; with no rules the
// result is empty.
QString BatchRenameCommonRules::namePrefill() const
{
    QStringList titles;
    for (const auto &rule : m_rules.all())
        titles << czk::AppLanguageBundle::localized(czk::renameRuleTitle(rule.type));
    return titles.join(u'+');
}

void BatchRenameCommonRules::applyById(qint64 id)
{
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine frame; captures would die with the temporary lambda at the first wait. No hold is
    // passed in, since `apply` takes its own and nothing is touched after it.
    [](QPointer<BatchRenameCommonRules> rules, qint64 id) -> QCoro::Task<void> {
        co_await rules->apply(id);
    }(this, id);
}

void BatchRenameCommonRules::renameById(qint64 id, const QString &name)
{
    const QString trimmed = czk::trimmedBlanks(name).toString();
    if (trimmed.isEmpty())
        return;
    // The field showed the name in the interface language: its rule kinds go back as keys.
    QList<czk::RenameRule> kinds;
    // An id that is not in the list leaves `kinds` empty, and the name is then converted without
    // any rule kinds.
    for (const auto &combination : m_all) {
        if (combination.id == id)
            kinds = combination.rules;
    }
    [](QPointer<BatchRenameCommonRules> rules, qint64 id, QString name) -> QCoro::Task<void> {
        co_await rules->rename(id, std::move(name));
    }(this, id, czk::storedCommonRuleName(trimmed, kinds));
}

void BatchRenameCommonRules::removeById(qint64 id)
{
    [](QPointer<BatchRenameCommonRules> rules, qint64 id) -> QCoro::Task<void> {
        co_await rules->remove(id);
    }(this, id);
}

void BatchRenameCommonRules::saveNamed(const QString &name)
{
    const QString trimmed = czk::trimmedBlanks(name).toString();
    if (trimmed.isEmpty())
        return;
    // `save` gives up its own hold when it returns, but `setShowsSave` still needs the object, so
    // this coroutine carries a second one to its end.
    [](std::shared_ptr<const void>, QPointer<BatchRenameCommonRules> rules, QString name) -> QCoro::Task<void> {
        if (co_await rules->save(std::move(name)))
            rules->setShowsSave(false);
    }(m_uses.retain(), this, trimmed);
}

} // namespace quorvel
