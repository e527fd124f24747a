/*
 * Backs the General page mostly by reading through to the user defaults, the account and the
 * host's dependencies on each call; of the values it shows, only the launch-at-login state and the
 * two forget-login flags are kept here. Setters of stored preferences emit nothing themselves: the
 * constructor forwards the store's valueChanged as preferencesChanged, and the page reads again.
 * Work that has to wait, such as the forget row and the confirmed sign-out, runs in coroutines
 * that watch whether the page still exists.
 */
#include "Quorvel/features/settings/SettingsGeneral.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/components/FontSizePickerModel.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/membership/AccountCard.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/features/settings/LoginItem.h"
#include "Quorvel/features/settings/SettingsCaches.h"
#include "Quorvel/features/settings/SettingsHost.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/LanguageChoice.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QPointer>

#include <algorithm>

namespace quorvel {

SettingsGeneral::SettingsGeneral(SettingsHost &host, QObject *parent)
    : QObject(parent), m_host(host), m_fontSizePicker(std::make_unique<FontSizePickerModel>(AppFontScale::shared())),
      m_caches(std::make_unique<SettingsCaches>(host))
{
    const ScreenServices &screen = host.services().screen;
    const SettingsDependencies &deps = host.dependencies();
    // Only reads the entry; unlike readLaunchAtLogin it stores nothing and emits nothing, as no
    // one can be connected yet.
    m_launchAtLogin = deps.loginItem->isEnabled();
    // The signal's argument is ignored, so one reported change makes every property bound to
    // preferencesChanged read again.
    connect(&screen.defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &) {
        emit preferencesChanged();
    });
    connect(&screen.account, &AccountState::sessionChanged, this, &SettingsGeneral::accountChanged);
    // The account model may be null. Profile changes are then not followed, while session changes
    // still are.
    if (deps.account)
        connect(deps.account, &AccountCard::userChanged, this, &SettingsGeneral::accountChanged);
    // Used without a null check, as SettingsDependencies promises this one. When both this object
    // and UiLanguage report the same change, languageChanged is emitted twice, so its handlers
    // must bear a repeat.
    connect(deps.localization, &LanguageChoice::languageChanged, this, &SettingsGeneral::languageChanged);
    // The screens' language, which the manager forwards to and which a test switches alone.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &SettingsGeneral::languageChanged);
}

// Defined here because the header only forward-declares the types its unique_ptr members hold, and
// deleting them needs the complete types included above.
SettingsGeneral::~SettingsGeneral() = default;

platform::UserDefaults &SettingsGeneral::defaults() const
{
    return m_host.services().screen.defaults;
}

// Both calls can finish after this returns, and the page shows its earlier values until then. The
// task from refreshForgetRow needs no holder: a QCoro task starts at once and runs on when the
// returned object is dropped.
void SettingsGeneral::pageShown()
{
    m_caches->refreshCacheSizes();
    refreshForgetRow();
}

// ---- account

QString SettingsGeneral::userName() const
{
    if (!m_host.dependencies().account || !m_host.dependencies().account->hasUser())
        return QStringLiteral("加载中…");
    return m_host.dependencies().account->userName();
}

QUrl SettingsGeneral::avatarURL() const
{
    return m_host.dependencies().account ? m_host.dependencies().account->avatarURL() : QUrl();
}

// Empty both without an account model and before the user has loaded; there is no loading text as
// in userName.
QString SettingsGeneral::vipName() const
{
    return m_host.dependencies().account && m_host.dependencies().account->hasUser() ? m_host.dependencies().account->vipDisplayName() : QString();
}

// Comes from the session, not the account model, so the number can be there while userName still
// gives the loading text.
QString SettingsGeneral::accountNumber() const
{
    const std::optional<czk::Session> &session = m_host.services().screen.account.session();
    return session ? QString::number(session->userId) : QString();
}

// Held in memory only, so a newly made page starts with it off. logout reads it to choose between
// the direct and the confirmed way.
void SettingsGeneral::setForgetSavedLogin(bool on)
{
    if (setIfChanged(m_forgetSavedLogin, on))
        emit accountChanged();
}

QCoro::Task<void> SettingsGeneral::refreshForgetRow()
{
    m_host.beginWork();
    // The page can be destroyed during the wait. The pointer is then null, and no member may be
    // used after the co_await before checking it.
    QPointer<SettingsGeneral> self = this;
    const bool can = co_await m_host.services().hasSavedLoginForSession();
    if (!self)
        co_return;
    if (setIfChanged(m_canForgetSavedLogin, can))
        emit accountChanged();
    m_host.endWork();
}

void SettingsGeneral::logout()
{
    if (m_forgetSavedLogin) {
        confirmLogout();
        return;
    }
    // The argument says whether the saved login goes too: false here, true only from
    // confirmLogout.
    m_host.services().screen.destinations.logout(false);
}

QCoro::Task<void> SettingsGeneral::confirmLogout()
{
    QPointer<SettingsGeneral> self = this;
    const std::optional<int> answer =
        co_await m_host.alert({UiText::key(QStringLiteral("退出登录并删除本机登录信息？")),
                               UiText::key(QStringLiteral("本机保存的账号密码将被删除且无法恢复，下次登录需要重新输入。")),
                               {{UiText::key(QStringLiteral("取消"))}, {UiText::key(QStringLiteral("退出并删除")), true}}});
    // The answer is the index of the button: 0 cancels, 1 signs out and deletes. An alert closed
    // without an answer gives an empty optional, which never equals 1, so nothing happens.
    if (self && answer == 1)
        m_host.services().screen.destinations.logout(true);
}

// ---- general preferences

void SettingsGeneral::readLaunchAtLogin()
{
    // The login item decides and the stored key is only a copy. The copy is written even when the
    // switch did not change, which brings a differing stored value back in line.
    const bool enabled = m_host.dependencies().loginItem->isEnabled();
    if (setIfChanged(m_launchAtLogin, enabled))
        emit launchAtLoginChanged();
    defaults().set(kLaunchAtLoginKey, enabled);
}

void SettingsGeneral::setLaunchAtLogin(bool on)
{
    if (!setIfChanged(m_launchAtLogin, on))
        return;
    // The switch moves before the entry is tried. When turning on is refused, the page first sees
    // true; readLaunchAtLogin then reads false from the entry, emits again and stores false.
    emit launchAtLoginChanged();
    // A refusal leaves the switch showing the entry's real state, without a message.
    if (!m_host.dependencies().loginItem->setEnabled(on))
        readLaunchAtLogin();
    else
        defaults().set(kLaunchAtLoginKey, on);
}

bool SettingsGeneral::autoCheckUpdate() const
{
    // Looks at the raw value because a missing one, or one that is not a bool, must count as on.
    // Only a stored bool false turns the check off; a variant holding the text "false" still gives
    // true.
    const QVariant value = GeneralPreferences::kAutoCheckUpdate.object(defaults());
    return value.typeId() != QMetaType::Bool || value.toBool();
}

void SettingsGeneral::setAutoCheckUpdate(bool on)
{
    GeneralPreferences::kAutoCheckUpdate.write(defaults(), on);
}

// Only the tray value is recognised; an unset or unknown one reads as "quit". setCloseAction
// narrows its input the same way before storing it.
QString SettingsGeneral::closeAction() const
{
    return GeneralPreferences::kCloseAction.read(defaults()) == GeneralPreferences::kCloseActionTray
               ? GeneralPreferences::kCloseActionTray
               : QStringLiteral("quit");
}

void SettingsGeneral::setCloseAction(const QString &action)
{
    GeneralPreferences::kCloseAction.write(
        defaults(), action == GeneralPreferences::kCloseActionTray ? GeneralPreferences::kCloseActionTray : QStringLiteral("quit"));
}

QString SettingsGeneral::language() const
{
    return m_host.dependencies().localization->language();
}

void SettingsGeneral::setLanguage(const QString &code)
{
    if (code == language())
        return;
    // The cookie goes first because setLanguage can run languageChanged handlers at once, and by
    // then the cookie has already been applied for the new code.
    m_host.services().applyLanguageCookie(code);
    m_host.dependencies().localization->setLanguage(code);
}

bool SettingsGeneral::autoDetectMagnet() const
{
    return GeneralPreferences::kAutoDetectMagnet.read(defaults());
}

void SettingsGeneral::setAutoDetectMagnet(bool on)
{
    GeneralPreferences::kAutoDetectMagnet.write(defaults(), on);
}

bool SettingsGeneral::autoDetectShareLink() const
{
    return GeneralPreferences::kAutoDetectShareLink.read(defaults());
}

void SettingsGeneral::setAutoDetectShareLink(bool on)
{
    GeneralPreferences::kAutoDetectShareLink.write(defaults(), on);
}

bool SettingsGeneral::associateTorrentFiles() const
{
    return GeneralPreferences::kAssociateTorrentFiles.read(defaults());
}

void SettingsGeneral::setAssociateTorrentFiles(bool on)
{
    // Stops a repeated value from claiming or releasing the type again.
    if (on == associateTorrentFiles())
        return;
    // Stored before the desktop is asked and not taken back afterwards: the claim and release
    // calls return nothing to check.
    GeneralPreferences::kAssociateTorrentFiles.write(defaults(), on);
    if (FileAssociations *associations = m_host.dependencies().associations()) {
        if (on)
            associations->claimTorrentType();
        else
            associations->releaseTorrentType();
    }
}

bool SettingsGeneral::associateDownloadLinks() const
{
    return GeneralPreferences::kAssociateDownloadLinks.read(defaults());
}

// Follows the same steps as setAssociateTorrentFiles, with the link schemes in place of the
// torrent type.
void SettingsGeneral::setAssociateDownloadLinks(bool on)
{
    if (on == associateDownloadLinks())
        return;
    GeneralPreferences::kAssociateDownloadLinks.write(defaults(), on);
    if (FileAssociations *associations = m_host.dependencies().associations()) {
        if (on)
            associations->claimLinkSchemes();
        else
            associations->releaseLinkSchemes();
    }
}

QString SettingsGeneral::folderNameClickAction() const
{
    // The quorvel:: prefix is needed: without it the name would find this member, which takes no
    // argument, instead of the free function.
    return quorvel::toRaw(quorvel::folderNameClickAction(defaults()));
}

void SettingsGeneral::setFolderNameClickAction(const QString &raw)
{
    // An unknown raw value is dropped and the stored action stays.
    if (const auto action = folderNameClickActionFromRaw(raw))
        FileListPreferences::kFolderNameClickAction.write(defaults(), quorvel::toRaw(*action));
}

bool SettingsGeneral::showListCheckboxes() const
{
    return FileListPreferences::kShowListCheckboxes.read(defaults());
}

void SettingsGeneral::setShowListCheckboxes(bool on)
{
    FileListPreferences::kShowListCheckboxes.write(defaults(), on);
}

QString SettingsGeneral::filesPagingMode() const
{
    return usesPagedFileLists(defaults()) ? QStringLiteral("paged") : QStringLiteral("scroll");
}

void SettingsGeneral::setFilesPagingMode(const QString &mode)
{
    // Any mode but "paged" means scrolling. The free function is also given the screen's events,
    // so writing the key directly here would bypass that.
    quorvel::setFilesPagingMode(mode == QStringLiteral("paged"), defaults(), m_host.services().screen.events);
}

int SettingsGeneral::filesPageSize() const
{
    const qint64 stored = defaults().integer(FileListPreferences::kPageSizeKey);
    const auto &options = FileListPreferences::kPageSizeOptions;
    // Compared as qint64 before narrowing to int, so an overlarge stored number cannot wrap round
    // into a valid size.
    return std::find(options.begin(), options.end(), stored) != options.end() ? int(stored)
                                                                              : int(FileListPreferences::kDefaultPageSize);
}

void SettingsGeneral::setFilesPageSize(int size)
{
    // A size that is not offered is ignored and the stored one stays, whereas the getter falls
    // back to the default.
    const auto &options = FileListPreferences::kPageSizeOptions;
    if (std::find(options.begin(), options.end(), qint64(size)) == options.end())
        return;
    quorvel::setFilesPageSize(size, defaults(), m_host.services().screen.events);
}

QVariantList SettingsGeneral::pageSizeChoices()
{
    // The default comes first and the loop skips it, so it is not listed twice. The 200 in its
    // label is fixed text and has to change together with kDefaultPageSize.
    QVariantList choices{QVariantMap{{QStringLiteral("value"), int(FileListPreferences::kDefaultPageSize)},
                                     {QStringLiteral("label"), QStringLiteral("默认（200）")}}};
    for (const qint64 size : FileListPreferences::kPageSizeOptions) {
        if (size != FileListPreferences::kDefaultPageSize)
            choices << QVariantMap{{QStringLiteral("value"), int(size)}, {QStringLiteral("label"), QString::number(size)}};
    }
    return choices;
}

} // namespace quorvel
