#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "platform/defaults/Preference.h"
#include "CoreZarnKit/share/Contact.h"
#include "CoreZarnKit/share/ShareRecords.h"
#include "Quorvel/foundation/components/ShareChannel.h"
#include "Quorvel/foundation/components/ToastMessage.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/features/sharelink/ShareAccessAccounts.h"
#include "Quorvel/features/sharelink/FlowLimitModel.h"
#include "Quorvel/features/sharelink/ShareDialogServices.h"
#include "Quorvel/features/sharelink/ShareGuestDownload.h"
#include "Quorvel/features/sharelink/ShareLinkChannels.h"
#include "Quorvel/features/sharelink/ShareLinkTexts.h"
#include "Quorvel/features/sharelink/ShareReceiveLimit.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class FilesToast;

enum class ShareCodeType { none, random, custom };

namespace sharecodetype {
QString toRaw(ShareCodeType type);
std::optional<ShareCodeType> fromRaw(const QString &raw);
} // namespace sharecodetype

// The state of one showing of the share dialog: for chosen cloud entries it passes the share
// agreement and creates the link, for an existing link it loads the link's settings; then every
// option change goes to the service at once (validity, access code, autofill, receive limit,
// access accounts, download without login with its traffic limit), and the link leaves through
// the channels (copies, web shares, WeChat QR, messages to fellows).
//
// The model keeps the phases, the link and its code and validity, the sheets and the toast; its
// parts own the rest: the access accounts (`access`), the receive limit and count (`receive`),
// download without login (`guestDownload`), the channels (`channels`) and the texts (`texts`).
// The views read the parts' own fields through them.
//
// Owned by a shared_ptr (the dialog's presenter holds one while the dialog shows). The work the
// user may let run past the dialog (messages to fellows, a committed receive limit) holds the
// model until it ends; every other task holds it weakly and ends quietly once it is gone. Waits
// run on the environment's clock. Main thread.
class ShareDialogModel : public QObject, public std::enable_shared_from_this<ShareDialogModel> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share dialog's presenter")
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString agreementTitle READ agreementTitle NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString agreementContent READ agreementContent NOTIFY phaseChanged FINAL)
    // The agreement shown is the built-in one, whose text the string tables translate (the
    // service's own text is shown as it is sent).
    Q_PROPERTY(bool agreementBuiltIn READ agreementBuiltIn NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString failedMessage READ failedMessage NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool agreeing READ agreeing NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool isExisting READ isExisting CONSTANT FINAL)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY linkChanged FINAL)
    Q_PROPERTY(bool bindReceiveCode READ bindReceiveCode NOTIFY linkChanged FINAL)
    Q_PROPERTY(int expiryDays READ expiryDaysValue NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString codeType READ codeTypeName NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString currentCode READ currentCode NOTIFY linkChanged FINAL)
    Q_PROPERTY(bool autofill READ autofill WRITE setAutofillFromView NOTIFY linkChanged FINAL)
    Q_PROPERTY(bool showAccessAccounts READ showAccessAccounts WRITE setShowAccessAccounts NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showCustomCode READ showCustomCode WRITE setShowCustomCode NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showSendToFellow READ showSendToFellow WRITE setShowSendToFellow NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showWechatQR READ showWechatQR WRITE setShowWechatQR NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged FINAL)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
    // The parts the views read: the access accounts, the receive limit and count, download
    // without login with its records, and the link's texts (on `linkChanged`, the language
    // included).
    Q_PROPERTY(quorvel::ShareAccessAccounts *access READ accessPart CONSTANT FINAL)
    Q_PROPERTY(quorvel::ShareReceiveLimit *receive READ receivePart CONSTANT FINAL)
    Q_PROPERTY(quorvel::ShareGuestDownload *guestDownload READ guestDownloadPart CONSTANT FINAL)
    Q_PROPERTY(quorvel::ShareLinkTexts *texts READ textsPart CONSTANT FINAL)

public:
    struct NeedAgreement {
        QString title;
        QString content;
        bool operator==(const NeedAgreement &) const = default;
    };
    struct Failed {
        QString message;
        bool operator==(const Failed &) const = default;
    };
    struct Loading {
        bool operator==(const Loading &) const = default;
    };
    struct Ready {
        bool operator==(const Ready &) const = default;
    };
    using Phase = std::variant<NeedAgreement, Failed, Loading, Ready>;

    // The traffic prompt of download without login; each one shown has an id of its own.
    using GuestTrafficPrompt = ShareGuestDownload::TrafficPrompt;

    // Below annual VIP a share holds at most this many chosen entries.
    static constexpr qsizetype kEntryLimit = 10'000;
    static constexpr double kReceiveLimitDelay = ShareReceiveLimit::kDelay;
    static constexpr qint64 kFlowDetailsLimit = ShareGuestDownload::kFlowDetailsLimit;
    static constexpr double kPurchaseDelay = ShareGuestDownload::kPurchaseDelay;

    static inline const platform::Preference<QString> kLastCodeType{QStringLiteral("share.lastCodeType")};
    static const QString kLastCustomCodeKey;
    static const QString kAutofillKeyPrefix;
    static const QString kBuiltInAgreementTitle;
    static const QString kBuiltInAgreementContent;

    // For new entries (the agreement first), or for an existing link (loading).
    static std::shared_ptr<ShareDialogModel> forItems(ShareDialogServices services, QList<czk::FileItem> items);
    static std::shared_ptr<ShareDialogModel> forExisting(ShareDialogServices services, czk::ShareSnapshot existing);
    ~ShareDialogModel() override;

    // Where the web share pages open (the desktop's browser unless replaced) and how texts
    // reach the clipboard (the application's clipboard unless replaced).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_channels.setUrlOpener(std::move(opener)); }
    void setClipboardWriter(std::function<void(const QString &)> writer)
    {
        m_channels.setClipboardWriter(std::move(writer));
    }

    // The parts.
    ShareReceiveLimit &receive() const { return *m_receive; }
    ShareGuestDownload &guestDownload() const { return *m_guestDownload; }
    ShareLinkChannels &channels() { return m_channels; }
    const ShareLinkTexts &texts() const { return m_texts; }

    // ---- state
    const Phase &phase() const { return m_phase; }
    const std::optional<czk::ShareResult> &result() const { return m_result; }
    const QList<czk::FileItem> &items() const { return m_items; }
    const std::optional<czk::ShareSnapshot> &existing() const { return m_existing; }
    bool agreeing() const { return m_agreeing; }
    qint64 expiryDays() const { return m_expiryDays; }
    ShareCodeType codeType() const { return m_codeType; }
    const QString &currentCode() const { return m_currentCode; }
    bool autofill() const { return m_autofill; }
    void setAutofill(bool on);
    const QString &receiveLimit() const { return m_receive->text(); }
    qint64 persistedReceiveLimit() const { return m_receive->persisted(); }
    qint64 receivedCount() const { return m_receive->receivedCount(); }
    bool guest() const { return m_guestDownload->guest(); }
    bool guestToggling() const { return m_guestDownload->toggling(); }
    const std::optional<GuestTrafficPrompt> &guestTrafficPrompt() const { return m_guestDownload->trafficPrompt(); }
    Q_INVOKABLE void clearGuestTrafficPrompt() { m_guestDownload->clearTrafficPrompt(); }
    const QString &skipFlowUsedText() const { return m_guestDownload->usedText(); }
    const QString &skipFlowLimitText() const { return m_guestDownload->limitText(); }
    bool showFlowLimitDialog() const { return m_guestDownload->showsLimitDialog(); }
    void setShowFlowLimitDialog(bool show) { m_guestDownload->setShowLimitDialog(show); }
    bool showFlowDetails() const { return m_guestDownload->showsDetails(); }
    void setShowFlowDetails(bool show) { m_guestDownload->setShowDetails(show); }
    const QList<czk::SkipDownRecord> &flowDetails() const { return m_guestDownload->details(); }
    const QString &flowDetailsTotalSize() const { return m_guestDownload->detailsTotalSize(); }
    bool flowDetailsLoading() const { return m_guestDownload->detailsLoading(); }
    const QList<czk::Contact> &accessContacts() const { return m_access->contacts(); }
    bool showAccessAccounts() const { return m_showAccessAccounts; }
    void setShowAccessAccounts(bool show);
    bool showCustomCode() const { return m_showCustomCode; }
    void setShowCustomCode(bool show);
    bool showSendToFellow() const { return m_showSendToFellow; }
    void setShowSendToFellow(bool show);
    bool showWechatQR() const { return m_showWechatQR; }
    void setShowWechatQR(bool show);
    const std::optional<ToastMessage> &toast() const;
    const std::optional<MembershipGuideConfig> &vipGuide() const { return m_vipGuide; }
    void setVipGuide(std::optional<MembershipGuideConfig> guide);
    const std::optional<MembershipGuideConfig> &countLimitGuide() const { return m_countLimitGuide; }
    void setCountLimitGuide(std::optional<MembershipGuideConfig> guide);
    const ShareDialogServices &services() const { return m_services; }
    // Cancelled when the model goes: the parts' tasks run under it.
    const platform::CancelToken &lifetime() const { return m_lifetime; }
    // A failure of a link call: silence for a cancellation, logout for an expired login when
    // `logsOut`, else the error toast (the fallback when the error says nothing).
    void reportFailure(const std::exception &error, const QString &fallback, bool logsOut);

    // ---- phases and creation
    QCoro::Task<void> start();
    Q_INVOKABLE void agreeAndCreate();
    void showToast(UiText text, bool isError);

    // ---- link texts (the texts part's)
    QString shareTitle() const { return m_texts.shareTitle(); }
    QString iconName() const { return m_texts.iconName(); }
    static QString iconName(const czk::ShareSnapshot &link) { return ShareLinkTexts::iconName(link); }
    QString expiryText() const { return m_texts.expiryText(); }
    QString effectiveCode() const { return m_texts.effectiveCode(); }
    QString shareLink() const { return m_texts.shareLink(); }
    QString textLink() const { return m_texts.textLink(); }
    QString shareText() const { return m_texts.shareText(); }
    QString fellowText() const { return m_texts.fellowText(); }
    QString commandText() const { return m_texts.commandText(); }

    // ---- loading, updates, remembered settings
    Q_INVOKABLE void resetReceivedCount() { m_receive->resetReceivedCount(); }
    // The change-code button's request passes the localised "访问码已更换为".
    void regenerateRandomCode(std::optional<UiText> toastPrefix);
    Q_INVOKABLE void changeRandomCode();
    static bool autofillCode(platform::UserDefaults &defaults, const QString &shareCode);
    static void setAutofillCode(platform::UserDefaults &defaults, bool on, const QString &shareCode);
    static ShareCodeType lastCodeType(platform::UserDefaults &defaults);
    static void rememberCodeType(platform::UserDefaults &defaults, ShareCodeType type);
    void saveAutofill();

    // ---- options
    Q_INVOKABLE void updateExpiry(int days);
    void selectCodeType(ShareCodeType type);
    Q_INVOKABLE void selectCodeType(const QString &raw);
    Q_INVOKABLE void requestCustomCode();
    void applyCustomCode(const QString &code);
    Q_INVOKABLE void receiveLimitEdited(const QString &text) { m_receive->edited(text); }
    Q_INVOKABLE void commitReceiveLimit() { m_receive->commit(); }
    QCoro::Task<void> flushReceiveLimit() { return m_receive->flush(); }
    void applyAccessContacts(const QList<czk::Contact> &contacts);
    Q_INVOKABLE void toggleGuest() { m_guestDownload->toggle(); }
    FlowLimitModel *flowLimit() const { return m_guestDownload->limit(); }
    Q_INVOKABLE void confirmFlowLimit() { m_guestDownload->confirmFlowLimit(); }
    Q_INVOKABLE void openFlowDetails() { m_guestDownload->openDetails(); }
    Q_INVOKABLE void buyTraffic() { m_guestDownload->buyTraffic(); }

    // ---- channels (the channels part's)
    void share(ShareChannel channel) { m_channels.share(channel); }
    Q_INVOKABLE void shareVia(const QString &channelId) { m_channels.shareVia(channelId); }
    Q_INVOKABLE void copyLink() { m_channels.copyLink(); }
    Q_INVOKABLE void copyLinkAndCode() { m_channels.copyLinkAndCode(); }
    void sendToFellows(const QList<czk::Contact> &contacts) { m_channels.sendToFellows(contacts); }
    // A link clicked in the dialog: the agreement page opens in its sheet (agreementPageRequested),
    // other http and https addresses in the browser, anything else nowhere.
    Q_INVOKABLE void openLink(const QUrl &url);
    // "https://<static host>/site/static/plug/public_share/protocol_share.html", on the
    // static host of the dialog's services.
    QUrl agreementPageUrl() const;
    // The agreement text as rich text: escaped, its first "《Quorvel用户分享服务协议》" a link to
    // the agreement page in the colour. A text shown in another language names the agreement in
    // that language: `shownName`, that name, is linked where the text holds it.
    Q_INVOKABLE QString linkedAgreementHtml(const QString &text, const QString &linkColor,
                                            const QString &shownName = QString()) const;

    static qint64 parseReceiveLimit(const QString &text) { return ShareReceiveLimit::parse(text); }
    static QString digitsOnly(const QString &text) { return ShareReceiveLimit::digitsOnly(text); }
    // Days left until the instant: -1 without one, 0 once passed, else rounded, at least 1.
    static qint64 daysLeft(const std::optional<QDateTime> &expiry, const QDateTime &now);

    // ---- for the views
    QString phaseName() const;
    QString agreementTitle() const;
    QString agreementContent() const;
    bool agreementBuiltIn() const;
    QString failedMessage() const;
    bool isExisting() const { return m_existing.has_value(); }
    bool hasResult() const { return m_result.has_value(); }
    bool bindReceiveCode() const { return m_result && m_result->bindReceiveCode; }
    int expiryDaysValue() const { return int(m_expiryDays); }
    QString codeTypeName() const { return sharecodetype::toRaw(m_codeType); }
    void setAutofillFromView(bool on);
    bool hasToast() const { return toast().has_value(); }
    QString toastText() const { return toast() ? toast()->text() : QString(); }
    bool toastIsError() const { return toast() && toast()->isError; }
    ShareAccessAccounts *accessPart() const { return m_access; }
    ShareReceiveLimit *receivePart() const { return m_receive; }
    ShareGuestDownload *guestDownloadPart() const { return m_guestDownload; }
    ShareLinkTexts *textsPart() { return &m_texts; }
    QString summaryLine() const { return m_texts.summaryLine(); }

signals:
    void phaseChanged();
    void linkChanged();
    void receiveChanged();
    void guestChanged();
    void flowDetailsChanged();
    void accessChanged();
    void sheetsChanged();
    void toastChanged();
    void vipGuideChanged();
    void countLimitGuideChanged();
    void agreementPageRequested();

private:
    ShareDialogModel(ShareDialogServices services, QList<czk::FileItem> items, std::optional<czk::ShareSnapshot> existing);

    void setPhase(Phase phase);
    void setAgreeing(bool agreeing);
    void setResult(std::optional<czk::ShareResult> result);
    void setExpiryDays(qint64 days);
    void setCode(ShareCodeType type, const QString &code);
    void setAccessContacts(QList<czk::Contact> contacts);
    void handleCreateError(const std::exception &error);

    // The remembered custom code, read from the keychain once.
    QCoro::Task<QString> rememberedCustomCode();
    void rememberCustomCode(const QString &code);
    QCoro::Task<void> applyCode(QString receiveCode, bool bound, bool afterCreate);
    QCoro::Task<void> runAgreement();
    QCoro::Task<void> createShare();
    QCoro::Task<void> loadExisting(czk::ShareSnapshot snapshot);
    // The general update; holds the model weakly.
    void startLinkUpdate(QString shareCode, std::optional<qint64> days, std::optional<QString> code,
                         std::optional<QStringList> accountIds, std::optional<UiText> successText);

    ShareDialogServices m_services;
    QList<czk::FileItem> m_items;
    std::optional<czk::ShareSnapshot> m_existing;
    Phase m_phase;
    std::optional<czk::ShareResult> m_result;
    bool m_agreeing = false;
    qint64 m_expiryDays = 7;
    ShareCodeType m_codeType = ShareCodeType::random;
    QString m_currentCode;
    bool m_autofill = true;
    bool m_showAccessAccounts = false;
    bool m_showCustomCode = false;
    bool m_showSendToFellow = false;
    bool m_showWechatQR = false;
    std::optional<MembershipGuideConfig> m_vipGuide;
    std::optional<MembershipGuideConfig> m_countLimitGuide;
    FilesToast *m_toast = nullptr;
    platform::CancelToken m_lifetime;
    std::optional<QString> m_rememberedCustomCode;
    ShareAccessAccounts *m_access = nullptr;
    ShareReceiveLimit *m_receive = nullptr;
    ShareGuestDownload *m_guestDownload = nullptr;
    ShareLinkChannels m_channels;
    ShareLinkTexts m_texts;
};

} // namespace quorvel
