/*
 * Holds what the sheet was opened for and derives its titles from that on each read, so no text is
 * stored and a language switch only needs the signals. The recent folders hang on
 * effectiveRecentScope, which loading, removing and the recent title all consult. Setting a new
 * mode or scope does not reload them: loadRecentTargets has to follow set, or the former scope's
 * folders stay listed.
 */
#include "Quorvel/foundation/components/pickers/FolderPickerSheetPart.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

FolderPickerSheetPart::FolderPickerSheetPart(std::function<bool(const QString &)> isBlocked, QObject *parent)
    : QObject(parent), m_isBlocked(std::move(isBlocked))
{
    // The titles are looked up here: a language switch reads them again.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit changed();
        emit recentTargetsChanged();
    });
}

void FolderPickerSheetPart::set(Mode mode, qsizetype itemCount, std::optional<RecentScope> explicitScope)
{
    m_mode = mode;
    m_itemCount = itemCount;
    m_explicitScope = explicitScope;
    emit changed();
}

std::optional<FolderPickerSheetPart::RecentScope> FolderPickerSheetPart::effectiveRecentScope() const
{
    // A named scope wins in every mode, so a sheet choosing a place to save can still have a
    // recent list when it is opened with transfer.
    if (m_explicitScope)
        return m_explicitScope;
    if (m_mode == Mode::select)
        return std::nullopt;
    return RecentScope::moveCopy;
}

QString FolderPickerSheetPart::title() const
{
    const QString verb = m_mode == Mode::move   ? localized("移动到")
                         : m_mode == Mode::copy ? localized("复制到")
                                                : localized("选择保存位置");
    // A count of zero leaves the verb alone; three items for a move give 移动到（已选 3 项） in Chinese.
    // The cast to qint64 below fits the 64-bit %lld of the format.
    if (m_itemCount == 0)
        return verb;
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@（已选 %lld 项）"), verb, qint64(m_itemCount));
}

QString FolderPickerSheetPart::confirmTitle() const
{
    if (m_mode == Mode::move)
        return localized("移动到此");
    return m_mode == Mode::copy ? localized("复制到此") : localized("保存到此");
}

QString FolderPickerSheetPart::recentTitle() const
{
    // Comparing an empty optional with a value is false, so a sheet without a scope falls to the
    // general title.
    return effectiveRecentScope() == RecentScope::transfer ? localized("最近转存") : localized("最近操作");
}

QVariantList FolderPickerSheetPart::recentRows() const
{
    QVariantList rows;
    for (const auto &entry : m_recentTargets) {
        // The callback is tested first because calling an empty std::function throws. Its answer
        // is taken when the rows are read, so a change in what is blocked shows only once
        // recentTargetsChanged is emitted again.
        rows << QVariantMap{{QStringLiteral("id"), entry.id},
                            {QStringLiteral("name"), entry.name},
                            {QStringLiteral("blocked"), m_isBlocked && m_isBlocked(entry.id)}};
    }
    return rows;
}

void FolderPickerSheetPart::loadRecentTargets(platform::UserDefaults *defaults, const std::optional<qint64> &userId)
{
    const auto scope = effectiveRecentScope();
    // Without a scope or defaults the list is emptied rather than kept, so folders of an earlier
    // scope cannot linger.
    m_recentTargets = scope && defaults ? RecentTargetFolders::load(*defaults, *scope, userId)
                                        : QList<RecentTargetFolders::Entry>{};
    emit recentTargetsChanged();
}

void FolderPickerSheetPart::removeRecentTarget(platform::UserDefaults *defaults, const QString &id,
                                               const std::optional<qint64> &userId)
{
    const auto scope = effectiveRecentScope();
    // Unlike loading, this leaves the list as it is and emits nothing when there is no scope or no
    // store.
    if (!scope || !defaults)
        return;
    RecentTargetFolders::remove(*defaults, id, *scope, userId);
    // Reading the store again, instead of editing m_recentTargets, keeps the chips equal to what
    // is saved and emits the signal.
    loadRecentTargets(defaults, userId);
}

} // namespace quorvel
