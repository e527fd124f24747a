#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/share/Contact.h"
#include "CoreZarnKit/share/ShareRecords.h"
#include "Quorvel/components/ShareChannel.h"
#include "Quorvel/components/ToastMessage.h"
#include "Quorvel/membership/MembershipGuideConfig.h"
#include "Quorvel/sharelink/FlowLimitModel.h"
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

class AppEnvironment;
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
    Q_PROPERTY(QString failedMessage READ failedMessage NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool agreeing READ agreeing NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool isExisting READ isExisting CONSTANT FINAL)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY linkChanged FINAL)
    Q_PROPERTY(bool bindReceiveCode READ bindReceiveCode NOTIFY linkChanged FINAL)
    Q_PROPERTY(int expiryDays READ expiryDaysValue NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString codeType READ codeTypeName NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString currentCode READ currentCode NOTIFY linkChanged FINAL)
    Q_PROPERTY(bool autofill READ autofill WRITE setAutofillFromView NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString receiveLimit READ receiveLimit NOTIFY receiveChanged FINAL)
    Q_PROPERTY(int receivedCount READ receivedCountValue NOTIFY receiveChanged FINAL)
    Q_PROPERTY(bool guest READ guest NOTIFY guestChanged FINAL)
    Q_PROPERTY(bool guestToggling READ guestToggling NOTIFY guestChanged FINAL)
    Q_PROPERTY(bool hasGuestTrafficPrompt READ hasGuestTrafficPrompt NOTIFY guestChanged FINAL)
    Q_PROPERTY(bool guestTrafficExhausted READ guestTrafficExhausted NOTIFY guestChanged FINAL)
    Q_PROPERTY(QString skipFlowUsedText READ skipFlowUsedText NOTIFY guestChanged FINAL)
    Q_PROPERTY(QString skipFlowLimitText READ skipFlowLimitText NOTIFY guestChanged FINAL)
    Q_PROPERTY(bool showFlowLimitDialog READ showFlowLimitDialog WRITE setShowFlowLimitDialog NOTIFY guestChanged FINAL)
    Q_PROPERTY(quorvel::FlowLimitModel *flowLimit READ flowLimit CONSTANT FINAL)
    Q_PROPERTY(bool showFlowDetails READ showFlowDetails WRITE setShowFlowDetails NOTIFY flowDetailsChanged FINAL)
    // {fileName, fileType, link, downloadTime, fileSize} of each record, in order.
    Q_PROPERTY(QVariantList flowDetails READ flowDetailRows NOTIFY flowDetailsChanged FINAL)
    Q_PROPERTY(QString flowDetailsTotalSize READ flowDetailsTotalSize NOTIFY flowDetailsChanged FINAL)
    // "共消耗 " and the total; empty without one.
    Q_PROPERTY(QString flowDetailsTotalText READ flowDetailsTotalText NOTIFY flowDetailsChanged FINAL)
    Q_PROPERTY(bool flowDetailsLoading READ flowDetailsLoading NOTIFY flowDetailsChanged FINAL)
    // {id, name, avatar} of the first five access accounts; the count of all of them.
    Q_PROPERTY(QVariantList accessAvatars READ accessAvatars NOTIFY accessChanged FINAL)
    Q_PROPERTY(int accessContactCount READ accessContactCount NOTIFY accessChanged FINAL)
    Q_PROPERTY(QString accessCountText READ accessCountText NOTIFY accessChanged FINAL)
    Q_PROPERTY(bool showAccessAccounts READ showAccessAccounts WRITE setShowAccessAccounts NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showCustomCode READ showCustomCode WRITE setShowCustomCode NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showSendToFellow READ showSendToFellow WRITE setShowSendToFellow NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool showWechatQR READ showWechatQR WRITE setShowWechatQR NOTIFY sheetsChanged FINAL)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged FINAL)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
    // Derived texts, all on `linkChanged` (the language included).
    Q_PROPERTY(QString shareTitle READ shareTitle NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString iconName READ iconName NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY linkChanged FINAL)
    // {days, label} of each validity choice.
    Q_PROPERTY(QVariantList durationOptions READ durationOptionRows NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString effectiveCode READ effectiveCode NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString shareLink READ shareLink NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString receivedCountLine READ receivedCountLine NOTIFY receiveChanged FINAL)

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
    struct GuestTrafficPrompt {
        QUuid id = QUuid::createUuid();
        bool exhausted = false;
        bool operator==(const GuestTrafficPrompt &) const = default;
    };

    // Below annual VIP a share holds at most this many chosen entries.
    static constexpr qsizetype kEntryLimit = 10'000;
    // The receive limit is sent after a pause in typing of this long.
    static constexpr double kReceiveLimitDelay = 0.4;
    static constexpr qint64 kFlowDetailsLimit = 50;
    // The hand-over of a purchase waits this long after the prompt went.
    static constexpr double kPurchaseDelay = 0.3;

    static const QString kLastCodeTypeKey;
    static const QString kLastCustomCodeKey;
    static const QString kAutofillKeyPrefix;
    static const QString kBuiltInAgreementTitle;
    static const QString kBuiltInAgreementContent;

    // For new entries (the agreement first), or for an existing link (loading).
    static std::shared_ptr<ShareDialogModel> forItems(AppEnvironment &env, QList<czk::FileItem> items);
    static std::shared_ptr<ShareDialogModel> forExisting(AppEnvironment &env, czk::ShareSnapshot existing);
    ~ShareDialogModel() override;

    // Where the web share pages open (the desktop's browser unless replaced) and how texts
    // reach the clipboard (the application's clipboard unless replaced).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    void setClipboardWriter(std::function<void(const QString &)> writer) { m_writeClipboard = std::move(writer); }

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
    const QString &receiveLimit() const { return m_receiveLimit; }
    qint64 persistedReceiveLimit() const { return m_persistedReceiveLimit; }
    qint64 receivedCount() const { return m_receivedCount; }
    bool guest() const { return m_guest; }
    bool guestToggling() const { return m_guestToggling; }
    const std::optional<GuestTrafficPrompt> &guestTrafficPrompt() const { return m_guestTrafficPrompt; }
    Q_INVOKABLE void clearGuestTrafficPrompt();
    const QString &skipFlowUsedText() const { return m_skipFlowUsedText; }
    const QString &skipFlowLimitText() const { return m_skipFlowLimitText; }
    bool showFlowLimitDialog() const { return m_showFlowLimitDialog; }
    void setShowFlowLimitDialog(bool show);
    bool showFlowDetails() const { return m_showFlowDetails; }
    void setShowFlowDetails(bool show);
    const QList<czk::SkipDownRecord> &flowDetails() const { return m_flowDetails; }
    const QString &flowDetailsTotalSize() const { return m_flowDetailsTotalSize; }
    bool flowDetailsLoading() const { return m_flowDetailsLoading; }
    const QList<czk::Contact> &accessContacts() const { return m_accessContacts; }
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
    AppEnvironment &env() const;

    // ---- phases and creation
    QCoro::Task<void> start();
    Q_INVOKABLE void agreeAndCreate();
    void showToast(UiText text, bool isError);

    // ---- link texts
    QString shareTitle() const;
    QString iconName() const;
    // The type icon of one of the user's links: "folder", "multiple_files", the type of the
    // title's extension, or "unknow" without one.
    static QString iconName(const czk::ShareSnapshot &link);
    QString sizeText() const;
    qint64 itemCount() const;
    QList<czk::ShareDurationOption> durationOptions() const;
    std::optional<qint64> durationDays(const QString &label) const;
    QString expiryText() const;
    QString effectiveCode() const;
    QString shareLink() const;
    QString textLink() const;
    QString shareText() const;
    QString fellowText() const;
    QString commandText() const;
    QString webShareText() const;

    // ---- loading, updates, remembered settings
    QCoro::Task<bool> reloadSkipInfo();
    Q_INVOKABLE void resetReceivedCount();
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
    // The view's field: keeps the characters that are decimal digits of any script and hands
    // the text on (scheduleReceiveLimitUpdate).
    Q_INVOKABLE void receiveLimitEdited(const QString &text);
    void setReceiveLimit(const QString &text);
    void scheduleReceiveLimitUpdate();
    Q_INVOKABLE void commitReceiveLimit();
    QCoro::Task<void> flushReceiveLimit();
    void applyAccessContacts(const QList<czk::Contact> &contacts);
    Q_INVOKABLE void toggleGuest();
    void setFlowLimit(qint64 bytes);
    FlowLimitModel *flowLimit() const { return m_flowLimit; }
    // The traffic-limit overlay's "确定".
    Q_INVOKABLE void confirmFlowLimit();
    Q_INVOKABLE void openFlowDetails();
    void openPurchase(std::optional<QString> anchor);
    Q_INVOKABLE void buyTraffic();

    // ---- channels
    void share(ShareChannel channel);
    Q_INVOKABLE void shareVia(const QString &channelId);
    Q_INVOKABLE void copyLink();
    // The footer's primary button: commits a pending limit, copies the link with its code.
    Q_INVOKABLE void copyLinkAndCode();
    void openWebShare(ShareChannel channel);
    void sendToFellows(const QList<czk::Contact> &contacts);
    // A link clicked in the dialog: the agreement page opens in its sheet (agreementPageRequested),
    // other http and https addresses in the browser, anything else nowhere.
    Q_INVOKABLE void openLink(const QUrl &url);
    // "https://<static host>/site/static/plug/public_share/protocol_share.html".
    static QUrl agreementPageUrl();
    // The agreement text as rich text: escaped, its first "《Quorvel用户分享服务协议》" a link to
    // the agreement page in the colour.
    Q_INVOKABLE static QString linkedAgreementHtml(const QString &text, const QString &linkColor);

    // The text reading of the receive limit: a decimal integer with an optional sign, 0 when
    // empty, unreadable or beyond 64 bits. Decimal digits of every script count by their value.
    static qint64 parseReceiveLimit(const QString &text);
    // The characters of the text that are decimal digits (any script), in order.
    static QString digitsOnly(const QString &text);
    // Days left until the instant: -1 without one, 0 once passed, else rounded, at least 1.
    static qint64 daysLeft(const std::optional<QDateTime> &expiry, const QDateTime &now);

    // ---- for the views
    QString phaseName() const;
    QString agreementTitle() const;
    QString agreementContent() const;
    QString failedMessage() const;
    bool isExisting() const { return m_existing.has_value(); }
    bool hasResult() const { return m_result.has_value(); }
    bool bindReceiveCode() const { return m_result && m_result->bindReceiveCode; }
    int expiryDaysValue() const { return int(m_expiryDays); }
    QString codeTypeName() const { return sharecodetype::toRaw(m_codeType); }
    void setAutofillFromView(bool on);
    int receivedCountValue() const { return int(m_receivedCount); }
    bool hasGuestTrafficPrompt() const { return m_guestTrafficPrompt.has_value(); }
    bool guestTrafficExhausted() const { return m_guestTrafficPrompt && m_guestTrafficPrompt->exhausted; }
    QVariantList flowDetailRows() const { return flowDetailRows(m_flowDetails); }
    QString flowDetailsTotalText() const { return flowDetailsTotalText(m_flowDetailsTotalSize); }
    // The records sheet's rows, {fileName, fileType, link, downloadTime, fileSize} each, and its
    // total ("共消耗 " and the size; empty without one): the share-link page shows the same sheet.
    static QVariantList flowDetailRows(const QList<czk::SkipDownRecord> &records);
    static QString flowDetailsTotalText(const QString &totalSize);
    QVariantList accessAvatars() const;
    int accessContactCount() const { return int(m_accessContacts.size()); }
    QString accessCountText() const;
    bool hasToast() const { return toast().has_value(); }
    QString toastText() const { return toast() ? toast()->text() : QString(); }
    bool toastIsError() const { return toast() && toast()->isError; }
    QString summaryLine() const;
    QVariantList durationOptionRows() const;
    QString receivedCountLine() const;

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
    ShareDialogModel(AppEnvironment &env, QList<czk::FileItem> items, std::optional<czk::ShareSnapshot> existing);

    void setPhase(Phase phase);
    void setAgreeing(bool agreeing);
    void setResult(std::optional<czk::ShareResult> result);
    void setExpiryDays(qint64 days);
    void setCode(ShareCodeType type, const QString &code);
    void setReceivedCount(qint64 count);
    void setGuest(bool on);
    void setGuestToggling(bool toggling);
    void setSkipFlowTexts(const QString &used, const QString &limit);
    void setGuestTrafficPrompt(std::optional<GuestTrafficPrompt> prompt);
    void setAccessContacts(QList<czk::Contact> contacts);
    void apply(const czk::ShareSkipInfo &info);
    void handleCreateError(const std::exception &error);
    void copyToClipboard(const QString &text);

    // The remembered custom code, read from the keychain once.
    QCoro::Task<QString> rememberedCustomCode();
    void rememberCustomCode(const QString &code);
    QCoro::Task<void> applyCode(QString receiveCode, bool bound, bool afterCreate);
    QCoro::Task<void> runAgreement();
    QCoro::Task<void> createShare();
    QCoro::Task<void> loadExisting(czk::ShareSnapshot snapshot);
    QCoro::Task<void> enableSkipLoginAfterCreate();
    QCoro::Task<void> refreshReceivedCount();
    // The general update; holds the model weakly.
    void startLinkUpdate(QString shareCode, std::optional<qint64> days, std::optional<QString> code,
                         std::optional<QStringList> accountIds, std::optional<UiText> successText);
    QCoro::Task<void> applyReceiveLimit(qint64 value, platform::CancelToken token);
    QCoro::Task<void> switchSkipLogin(bool on, QString shareCode);
    QCoro::Task<void> sendShareText(QString text, QList<czk::Contact> contacts);
    // Cancels the pending limit task; true when the text differs from what the server has.
    bool receiveLimitPending(qint64 &value);
    // A failure of a link call: silence for a cancellation, logout for an expired login when
    // `logsOut`, else the error toast (the fallback when the error says nothing).
    void reportFailure(const std::exception &error, const QString &fallback, bool logsOut);

    QPointer<AppEnvironment> m_env;
    QList<czk::FileItem> m_items;
    std::optional<czk::ShareSnapshot> m_existing;
    Phase m_phase;
    std::optional<czk::ShareResult> m_result;
    bool m_agreeing = false;
    qint64 m_expiryDays = 7;
    ShareCodeType m_codeType = ShareCodeType::random;
    QString m_currentCode;
    bool m_autofill = true;
    QString m_receiveLimit;
    qint64 m_persistedReceiveLimit = 0;
    qint64 m_receivedCount = 0;
    bool m_guest = false;
    bool m_guestToggling = false;
    std::optional<GuestTrafficPrompt> m_guestTrafficPrompt;
    QString m_skipFlowUsedText;
    QString m_skipFlowLimitText;
    bool m_showFlowLimitDialog = false;
    bool m_showFlowDetails = false;
    QList<czk::SkipDownRecord> m_flowDetails;
    QString m_flowDetailsTotalSize;
    bool m_flowDetailsLoading = false;
    QList<czk::Contact> m_accessContacts;
    bool m_showAccessAccounts = false;
    bool m_showCustomCode = false;
    bool m_showSendToFellow = false;
    bool m_showWechatQR = false;
    std::optional<MembershipGuideConfig> m_vipGuide;
    std::optional<MembershipGuideConfig> m_countLimitGuide;
    FilesToast *m_toast = nullptr;
    FlowLimitModel *m_flowLimit = nullptr;
    platform::CancelToken m_lifetime;
    // The pending receive-limit task (replaced, and cancelled, by every edit).
    platform::CancelToken m_receiveLimitTask;
    std::optional<QString> m_rememberedCustomCode;
    std::function<void(const QUrl &)> m_openUrl;
    std::function<void(const QString &)> m_writeClipboard;
};

} // namespace quorvel
