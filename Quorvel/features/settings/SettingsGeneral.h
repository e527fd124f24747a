#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

class FontSizePickerModel;
class SettingsCaches;
class SettingsHost;

// The General page: the account card with its sign-out, the program's preferences (start at
// login, updates, closing, language, links, the file lists), the text size and the cache card.
// Each preference is read from the user defaults and written as its control changes, following
// changes made elsewhere at once. Main thread.
class SettingsGeneral : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the settings screen")
    Q_MOC_INCLUDE("Quorvel/foundation/components/FontSizePickerModel.h")
    Q_PROPERTY(quorvel::FontSizePickerModel *fontSizePicker READ fontSizePicker CONSTANT FINAL)
    Q_PROPERTY(quorvel::SettingsCaches *caches READ caches CONSTANT FINAL)

    // ---- account
    // The user's name, "加载中…" (a key) before the profile has loaded.
    Q_PROPERTY(QString userName READ userName NOTIFY accountChanged FINAL)
    Q_PROPERTY(QUrl avatarURL READ avatarURL NOTIFY accountChanged FINAL)
    Q_PROPERTY(QString vipName READ vipName NOTIFY accountChanged FINAL)
    // The session's number ("12345"); empty without session, when the account line is absent.
    Q_PROPERTY(QString accountNumber READ accountNumber NOTIFY accountChanged FINAL)
    Q_PROPERTY(bool canForgetSavedLogin READ canForgetSavedLogin NOTIFY accountChanged FINAL)
    Q_PROPERTY(bool forgetSavedLogin READ forgetSavedLogin WRITE setForgetSavedLogin NOTIFY accountChanged FINAL)

    // ---- preferences
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged FINAL)
    Q_PROPERTY(bool autoCheckUpdate READ autoCheckUpdate WRITE setAutoCheckUpdate NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString closeAction READ closeAction WRITE setCloseAction NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged FINAL)
    Q_PROPERTY(bool autoDetectMagnet READ autoDetectMagnet WRITE setAutoDetectMagnet NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool autoDetectShareLink READ autoDetectShareLink WRITE setAutoDetectShareLink NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool associateTorrentFiles READ associateTorrentFiles WRITE setAssociateTorrentFiles NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool associateDownloadLinks READ associateDownloadLinks WRITE setAssociateDownloadLinks NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString folderNameClickAction READ folderNameClickAction WRITE setFolderNameClickAction NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool showListCheckboxes READ showListCheckboxes WRITE setShowListCheckboxes NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString filesPagingMode READ filesPagingMode WRITE setFilesPagingMode NOTIFY preferencesChanged FINAL)
    // The stored size when it is a choice, else 200.
    Q_PROPERTY(int filesPageSize READ filesPageSize WRITE setFilesPageSize NOTIFY preferencesChanged FINAL)
    // [{value, label}]: "默认（200）" first, then the other sizes.
    Q_PROPERTY(QVariantList pageSizeChoices READ pageSizeChoices CONSTANT FINAL)
public:
    // The rest of the page's keys: GeneralPreferences.h, FileListPreferences.h.
    static inline const QString kLaunchAtLoginKey = QStringLiteral("launchAtLogin");

    explicit SettingsGeneral(SettingsHost &host, QObject *parent = nullptr);
    ~SettingsGeneral() override;

    FontSizePickerModel *fontSizePicker() const { return m_fontSizePicker.get(); }
    SettingsCaches *caches() const { return m_caches.get(); }
    // The page appeared: the caches are measured, the forget row is decided.
    Q_INVOKABLE void pageShown();

    // ---- account
    QString userName() const;
    QUrl avatarURL() const;
    QString vipName() const;
    QString accountNumber() const;
    bool canForgetSavedLogin() const { return m_canForgetSavedLogin; }
    bool forgetSavedLogin() const { return m_forgetSavedLogin; }
    void setForgetSavedLogin(bool on);
    // "退出登录": at once, or after the confirmation while the check box is on.
    Q_INVOKABLE void logout();

    // ---- preferences
    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool on);
    // The login item's state is read again (and stored).
    void readLaunchAtLogin();
    bool autoCheckUpdate() const;
    void setAutoCheckUpdate(bool on);
    QString closeAction() const;
    void setCloseAction(const QString &action);
    QString language() const;
    // The session's language cookie first, then the interface language.
    Q_INVOKABLE void setLanguage(const QString &code);
    bool autoDetectMagnet() const;
    void setAutoDetectMagnet(bool on);
    bool autoDetectShareLink() const;
    void setAutoDetectShareLink(bool on);
    bool associateTorrentFiles() const;
    void setAssociateTorrentFiles(bool on);
    bool associateDownloadLinks() const;
    void setAssociateDownloadLinks(bool on);
    QString folderNameClickAction() const;
    void setFolderNameClickAction(const QString &raw);
    bool showListCheckboxes() const;
    void setShowListCheckboxes(bool on);
    QString filesPagingMode() const;
    void setFilesPagingMode(const QString &mode);
    int filesPageSize() const;
    void setFilesPageSize(int size);
    static QVariantList pageSizeChoices();

signals:
    void accountChanged();
    void launchAtLoginChanged();
    void preferencesChanged();
    void languageChanged();

private:
    platform::UserDefaults &defaults() const;
    QCoro::Task<void> refreshForgetRow();
    QCoro::Task<void> confirmLogout();

    SettingsHost &m_host;
    std::unique_ptr<FontSizePickerModel> m_fontSizePicker;
    std::unique_ptr<SettingsCaches> m_caches;
    bool m_canForgetSavedLogin = false;
    bool m_forgetSavedLogin = false;
    bool m_launchAtLogin = false;
};

} // namespace quorvel
