/*
 * Takes a share from agreement to finished link and publishes each change to the views by signals.
 * For chosen entries, start() may replace the agreement text, agreeAndCreate() accepts it, and
 * createShare() makes the link and applies the remembered settings before the phase turns ready;
 * for an existing link start() goes straight to loadExisting(). State is changed through small
 * setters, so that the matching signal goes out with it. The coroutines can outlive the model
 * while suspended, so after a wait they check a weak pointer before touching members again.
 */
#include "Quorvel/features/sharelink/ShareDialogModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/share/ShareService.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/foundation/components/ShareLinkCopy.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/features/sharelink/FlowLimitModel.h"
#include "Quorvel/foundation/ui/AppKeychain.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/PasteboardChangeCounter.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/keychain/KeychainQueue.h"

namespace quorvel {

const QString ShareDialogModel::kLastCustomCodeKey = QStringLiteral("share.lastCustomCode");
const QString ShareDialogModel::kAutofillKeyPrefix = sharelinkcopy::kAutofillKeyPrefix;
const QString ShareDialogModel::kBuiltInAgreementTitle = QStringLiteral("Quorvel用户分享服务协议");
const QString ShareDialogModel::kBuiltInAgreementContent = QStringLiteral(
    "严禁利用Quorvel提供的服务上传、发布、传送、共享、分享、存储或传播任何反动、暴力、色情以及其他违反法律法规、政策、"
    "公序良俗、社会公德、干扰Zarn正常运营、侵犯其他老乡或第三方合法权益的内容。使用Quorvel分享服务即表示你已阅读并接受"
    "《Quorvel用户分享服务协议》，请严格遵守法律法规。");

namespace sharecodetype {
// These words also reach QML through the codeType property, and fromRaw() parses them by comparing
// against this function, so changing one changes both directions.
QString toRaw(ShareCodeType type)
{
    switch (type) {
    case ShareCodeType::none:
        return QStringLiteral("none");
    case ShareCodeType::random:
        return QStringLiteral("random");
    case ShareCodeType::custom:
        return QStringLiteral("custom");
    }
    // Reached only by a value outside the enum; the switch has no default, which lets the compiler
    // warn when a new type lacks a case.
    return {};
}

std::optional<ShareCodeType> fromRaw(const QString &raw)
{
    // A new enum value must be added to this list too, or its word will not parse. The comparison
    // is case-sensitive: "custom" gives custom, "Custom" gives nullopt.
    for (ShareCodeType type : {ShareCodeType::none, ShareCodeType::random, ShareCodeType::custom})
        if (toRaw(type) == raw)
            return type;
    return std::nullopt;
}
} // namespace sharecodetype

std::shared_ptr<ShareDialogModel> ShareDialogModel::forItems(ShareDialogServices services, QList<czk::FileItem> items)
{
    // The constructor is private, so std::make_shared cannot reach it. The shared_ptr is needed
    // from the start because the tasks call weak_from_this(), which gives an empty pointer on an
    // object no shared_ptr owns.
    return std::shared_ptr<ShareDialogModel>(new ShareDialogModel(std::move(services), std::move(items), std::nullopt));
}

std::shared_ptr<ShareDialogModel> ShareDialogModel::forExisting(ShareDialogServices services, czk::ShareSnapshot existing)
{
    return std::shared_ptr<ShareDialogModel>(new ShareDialogModel(std::move(services), {}, std::move(existing)));
}

// The members read m_services and not the moved-from parameter, which works because m_services is
// declared first. The channels and texts are built before the body runs, so their constructors get
// a model whose toast, access, receive and guestDownload pointers are still null.
ShareDialogModel::ShareDialogModel(ShareDialogServices services, QList<czk::FileItem> items,
                                   std::optional<czk::ShareSnapshot> existing)
    : m_services(std::move(services)), m_items(std::move(items)), m_existing(std::move(existing)),
      m_phase(NeedAgreement{kBuiltInAgreementTitle, kBuiltInAgreementContent}), m_lifetime(m_services.screen.lifetime.child()),
      m_channels(*this), m_texts(*this)
{
    // An existing link has nothing to agree to, so the views never see the agreement phase set
    // just above.
    if (m_existing)
        m_phase = Loading{};
    // Captured by value below, so the toast keeps its own share of the clock.
    std::shared_ptr<platform::Clock> clock = m_services.screen.clock;
    m_toast = new FilesToast([clock] { return clock; }, m_lifetime, this);
    connect(m_toast, &FilesToast::changed, this, &ShareDialogModel::toastChanged);
    m_access = new ShareAccessAccounts(this);
    connect(m_access, &ShareAccessAccounts::changed, this, &ShareDialogModel::accessChanged);
    m_receive = new ShareReceiveLimit(*this);
    connect(m_receive, &ShareReceiveLimit::changed, this, &ShareDialogModel::receiveChanged);
    m_guestDownload = new ShareGuestDownload(*this);
    connect(m_guestDownload, &ShareGuestDownload::changed, this, &ShareDialogModel::guestChanged);
    connect(m_guestDownload, &ShareGuestDownload::detailsChanged, this, &ShareDialogModel::flowDetailsChanged);
    // A language change reaches the texts through this connection as well: it raises linkChanged,
    // which raises their changed signal.
    connect(this, &ShareDialogModel::linkChanged, &m_texts, &ShareLinkTexts::changed);
    // The composed texts follow the interface language (the parts' changes reach the model's
    // signals above; the access accounts tell their own).
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &ShareDialogModel::linkChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, m_receive, &ShareReceiveLimit::changed);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, m_guestDownload, &ShareGuestDownload::detailsChanged);
}

ShareDialogModel::~ShareDialogModel()
{
    // Ends the requests still waiting under this token. The last shared_ptr is already gone here,
    // so tasks that wake up find their weak pointer expired and return.
    m_lifetime.cancel();
}

// ---- published fields

void ShareDialogModel::setPhase(Phase phase)
{
    // Variant equality compares the alternative and its content: Loading to Loading is silent,
    // while NeedAgreement with another text signals.
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}

void ShareDialogModel::setAgreeing(bool agreeing)
{
    // Shares phaseChanged because the agreeing property names it as its notifier.
    if (setIfChanged(m_agreeing, agreeing))
        emit phaseChanged();
}

void ShareDialogModel::setResult(std::optional<czk::ShareResult> result)
{
    // Signals without comparing, so setting an equal result still refreshes everything bound to
    // the link.
    m_result = std::move(result);
    emit linkChanged();
}

void ShareDialogModel::setExpiryDays(qint64 days)
{
    if (setIfChanged(m_expiryDays, days))
        emit linkChanged();
}

void ShareDialogModel::setCode(ShareCodeType type, const QString &code)
{
    // Both parts count: going from random to custom with the same code still signals. The two
    // fields are set before the single signal, so a listener never sees a new type with the old
    // code.
    if (m_codeType == type && m_currentCode == code)
        return;
    m_codeType = type;
    m_currentCode = code;
    emit linkChanged();
}

void ShareDialogModel::setAutofill(bool on)
{
    if (setIfChanged(m_autofill, on))
        emit linkChanged();
}

// The write path of the QML property. setAutofill() alone changes only the field, so the saving is
// done here.
void ShareDialogModel::setAutofillFromView(bool on)
{
    setAutofill(on);
    saveAutofill();
}

void ShareDialogModel::setAccessContacts(QList<czk::Contact> contacts)
{
    m_access->setContacts(std::move(contacts));
}

namespace {
// Shared by the four sheet flags, which have one signal between them; listeners must reread the
// flags to learn which one changed.
void flip(ShareDialogModel *model, bool &field, bool value)
{
    if (setIfChanged(field, value))
        emit model->sheetsChanged();
}
} // namespace

void ShareDialogModel::setShowAccessAccounts(bool show)
{
    flip(this, m_showAccessAccounts, show);
}

void ShareDialogModel::setShowCustomCode(bool show)
{
    flip(this, m_showCustomCode, show);
}

void ShareDialogModel::setShowSendToFellow(bool show)
{
    flip(this, m_showSendToFellow, show);
}

void ShareDialogModel::setShowWechatQR(bool show)
{
    flip(this, m_showWechatQR, show);
}

void ShareDialogModel::setVipGuide(std::optional<MembershipGuideConfig> guide)
{
    // An equal guide is silent, so a guide must be cleared with nullopt before the same one can
    // signal again.
    if (m_vipGuide == guide)
        return;
    m_vipGuide = std::move(guide);
    emit vipGuideChanged();
}

void ShareDialogModel::setCountLimitGuide(std::optional<MembershipGuideConfig> guide)
{
    if (m_countLimitGuide == guide)
        return;
    m_countLimitGuide = std::move(guide);
    emit countLimitGuideChanged();
}

const std::optional<ToastMessage> &ShareDialogModel::toast() const
{
    return m_toast->current();
}

void ShareDialogModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

// ---- start, agreement and creation

QCoro::Task<void> ShareDialogModel::start()
{
    if (m_existing) {
        // The snapshot is passed by value, so the coroutine works on its own copy.
        co_await loadExisting(*m_existing);
        co_return;
    }
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    // Lives in the coroutine frame and so stays valid across the wait, whatever happens to the
    // model.
    czk::ShareService service(m_services.screen.api);
    std::optional<czk::ShareProtocol> protocol;
    try {
        protocol = co_await service.checkShareProtocol(m_lifetime);
    } catch (const std::exception &) {
        co_return; // the built-in agreement stays
    }
    std::shared_ptr<ShareDialogModel> self = weak.lock();
    // An answer that comes after the user agreed is dropped.
    if (!self || !protocol || !std::holds_alternative<NeedAgreement>(self->m_phase))
        co_return;
    self->setPhase(NeedAgreement{protocol->title, protocol->content});
}

void ShareDialogModel::agreeAndCreate()
{
    // Checked before any request goes out. Below annual VIP, 10,000 entries pass and 10,001 bring
    // up the guide, leaving the agreement phase as it is.
    if (!m_services.screen.account.isAnnualVIPOrAbove() && m_items.size() > kEntryLimit) {
        setCountLimitGuide(MembershipGuideConfig::shareCountLimit());
        return;
    }
    // A second click does nothing until runAgreement() clears the flag, so one agreement cannot
    // create two links.
    if (m_agreeing)
        return;
    setAgreeing(true);
    // A QCoro task starts at once and runs on after its handle is dropped, so nobody awaits it and
    // runAgreement() has to catch its own errors.
    auto task = runAgreement();
    Q_UNUSED(task);
}

QCoro::Task<void> ShareDialogModel::runAgreement()
{
    // Held weakly: once the dialog's model is gone, its lifetime has cancelled the requests.
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    czk::ShareService service(m_services.screen.api);
    try {
        co_await service.acceptShareProtocol(m_lifetime);
    } catch (const std::exception &error) {
        if (weak.expired())
            co_return;
        // If acceptance fails no link is attempted, and clearing the flag afterwards lets the user
        // try again where the agreement is still shown.
        handleCreateError(error);
        setAgreeing(false);
        co_return;
    }
    if (weak.expired())
        co_return;
    // Leaving the agreement phase here is also what makes start() drop an agreement text that
    // arrives late.
    setPhase(Loading{});
    try {
        co_await createShare();
    } catch (const std::exception &error) {
        if (weak.expired())
            co_return;
        handleCreateError(error);
    }
    if (!weak.expired())
        setAgreeing(false);
}

QCoro::Task<void> ShareDialogModel::createShare()
{
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    QStringList ids;
    for (const czk::FileItem &item : m_items)
        ids << item.id;
    czk::ShareService service(m_services.screen.api);
    czk::ShareResult created = co_await service.createShare(ids, true, m_lifetime);
    if (weak.expired())
        co_return;
    // Stored first, since saveAutofill() and applyCode() take the share code from m_result. It is
    // copied, not moved, because the local is read again after the waits below.
    setResult(created);
    setAutofill(autofillCode(m_services.screen.defaults, created.shareCode));
    saveAutofill();
    co_await applyCode(created.receiveCode, created.bindReceiveCode, true);
    if (weak.expired())
        co_return;
    // A duration that yields no day count leaves the field as it was, 7 in a fresh model.
    if (const std::optional<qint64> days = m_texts.durationDays(created.durationText))
        setExpiryDays(*days);
    m_receive->takeOver(created.receiveCount);
    co_await m_guestDownload->enableAfterCreate();
    if (weak.expired())
        co_return;
    co_await m_receive->refreshReceivedCount();
    if (weak.expired())
        co_return;
    // Comes last, so the views stay on loading until the code, download without login and the
    // received count have been dealt with.
    setPhase(Ready{});
}

void ShareDialogModel::handleCreateError(const std::exception &error)
{
    const czk::ShareCreateErrorDisposition disposition = czk::ShareCreateErrorDisposition::from(error);
    // An alternative with no branch below is ignored without a trace, and a newly added one would
    // compile the same way.
    std::visit(
        [this](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, czk::ShareCreateErrorDisposition::CountLimit>) {
                // Keeps the standard guide and replaces only its description with the message
                // carried by the error.
                MembershipGuideConfig guide = MembershipGuideConfig::shareCountLimit();
                guide.desc = value.message;
                setCountLimitGuide(guide);
            } else if constexpr (std::is_same_v<T, czk::ShareCreateErrorDisposition::Failed>) {
                setPhase(Failed{value.message});
            } else if constexpr (std::is_same_v<T, czk::ShareCreateErrorDisposition::NotLoggedIn>) {
                m_services.screen.destinations.endExpiredSession();
            }
        },
        disposition.value);
}

QCoro::Task<QString> ShareDialogModel::rememberedCustomCode()
{
    // An empty string is cached as well, so a keychain without an entry is not read again.
    if (m_rememberedCustomCode)
        co_return *m_rememberedCustomCode;
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    platform::KeychainQueue &keychain = m_services.keychain;
    const std::optional<QByteArray> stored = co_await keychain.read(kAppKeychainService, kLastCustomCodeKey);
    std::shared_ptr<ShareDialogModel> self = weak.lock();
    const QString code = stored ? QString::fromUtf8(*stored) : QString();
    // A code remembered during the read is newer than the stored one; without this check the old
    // value would replace it in the cache.
    if (self && !self->m_rememberedCustomCode)
        self->m_rememberedCustomCode = code;
    co_return code;
}

void ShareDialogModel::rememberCustomCode(const QString &code)
{
    // The cache is set before the write is started, so later readers get the new code without
    // waiting for the keychain.
    m_rememberedCustomCode = code;
    auto task = m_services.keychain.write(kAppKeychainService, kLastCustomCodeKey, code.toUtf8());
    Q_UNUSED(task);
}

// With afterCreate false this only works out how to label the code a link already has. With it
// true, the remembered choice is put onto the new link, which may send an update. The code is
// taken by value because the coroutine can suspend before using it.
QCoro::Task<void> ShareDialogModel::applyCode(QString receiveCode, bool bound, bool afterCreate)
{
    std::weak_ptr<ShareDialogModel> weak = weak_from_this();
    const ShareCodeType remembered = lastCodeType(m_services.screen.defaults);
    QString rememberedCode;
    // The keychain is read only when the remembered type needs it.
    if (remembered == ShareCodeType::custom) {
        rememberedCode = co_await rememberedCustomCode();
        if (weak.expired())
            co_return;
    }
    // An empty code is random if the link is bound to one, else none. A code counts as custom only
    // if it equals the remembered one: with "k7qz" remembered, a link with "k7qz" is custom and
    // one with "3f9d" is random.
    if (!afterCreate) {
        if (receiveCode.isEmpty())
            setCode(bound ? ShareCodeType::random : ShareCodeType::none, receiveCode);
        else if (remembered == ShareCodeType::custom && rememberedCode == receiveCode)
            setCode(ShareCodeType::custom, receiveCode);
        else
            setCode(ShareCodeType::random, receiveCode);
        co_return;
    }
    // Below annual VIP the new link keeps the code it came with, whatever type was remembered.
    if (!m_services.screen.account.isAnnualVIPOrAbove()) {
        setCode(ShareCodeType::random, receiveCode);
        co_return;
    }
    // A remembered none applies only to an unbound link; a bound one falls through to the last
    // branch and gets a random code.
    if (remembered == ShareCodeType::none && !bound) {
        setCode(ShareCodeType::none, QString());
        if (!receiveCode.isEmpty() && m_result)
            startLinkUpdate(m_result->shareCode, std::nullopt, QString(), std::nullopt, std::nullopt);
    } else if (remembered == ShareCodeType::custom && !rememberedCode.isEmpty()) {
        setCode(ShareCodeType::custom, rememberedCode);
        // Sent only when the link's code differs, so a link that already carries the remembered
        // code causes no request.
        if (rememberedCode != receiveCode && m_result)
            startLinkUpdate(m_result->shareCode, std::nullopt, rememberedCode, std::nullopt, std::nullopt);
    } else {
        // Also taken when custom was remembered but no code is stored. The code the link came with
        // is shown before another is asked for.
        setCode(ShareCodeType::random, receiveCode);
        regenerateRandomCode(std::nullopt);
    }
}

void ShareDialogModel::saveAutofill()
{
    // The setting is stored per share code, so before a link exists there is nothing to save it
    // under.
    if (m_result)
        setAutofillCode(m_services.screen.defaults, m_autofill, m_result->shareCode);
}

void ShareDialogModel::reportFailure(const std::exception &error, const QString &fallback, bool logsOut)
{
    // Cancellation can show up in two forms, as the platform's own or as an API error, and both
    // must be sorted out before the toast.
    if (platform::isCancellation(error))
        return;
    const auto *api = dynamic_cast<const czk::APIError *>(&error);
    if (api && api->isCancelled())
        return;
    // With logsOut false an expired login is not special and ends in the toast like other
    // failures.
    if (logsOut && api && api->isLoginExpired()) {
        m_services.screen.destinations.endExpiredSession();
        return;
    }
    const QString message = api ? api->userMessage() : QString();
    showToast(message.isEmpty() ? UiText::key(fallback) : UiText::verbatim(message), true);
}

QUrl ShareDialogModel::agreementPageUrl() const
{
    return sharelinkcommon::agreementPageUrl(m_services.screen.hosts.staticResources);
}

void ShareDialogModel::openLink(const QUrl &url)
{
    // Compares with the same address linkedAgreementHtml() puts into its link, so a click on the
    // agreement name lands here and not in the browser.
    if (url == agreementPageUrl()) {
        emit agreementPageRequested();
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        AppWebWindowController::openExternally(url);
}

QString ShareDialogModel::linkedAgreementHtml(const QString &text, const QString &linkColor,
                                              const QString &shownName) const
{
    static const QString source = QStringLiteral("《Quorvel用户分享服务协议》");
    // The empty check matters: any text contains the empty string at 0, which would produce a link
    // with no words in it.
    const QString &name = !shownName.isEmpty() && text.contains(shownName) ? shownName : source;
    // Searched in the raw text, before escaping, because escaping lengthens it: "&" becomes
    // "&amp;" and later positions would shift.
    const qsizetype at = text.indexOf(name);
    // Paragraph breaks of the service's text stay line breaks; nothing of it is markup.
    const auto plain = [](const QString &part) { return part.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); };
    if (at < 0)
        return plain(text);
    // The pieces are escaped separately so that only the anchor is markup. With the 17-character
    // source name found at 6, the text before is 0 to 5 and the rest resumes at 23.
    return plain(text.left(at)) + QStringLiteral("<a href=\"") + agreementPageUrl().toString(QUrl::FullyEncoded)
           + QStringLiteral("\" style=\"color:") + linkColor.toHtmlEscaped() + QStringLiteral("; text-decoration:none\">")
           + name.toHtmlEscaped() + QStringLiteral("</a>") + plain(text.mid(at + name.size()));
}

// ---- for the views

QString ShareDialogModel::phaseName() const
{
    // Indexed by the variant's position, so the order must match the alternatives of Phase; adding
    // or moving one there means changing this list too.
    static const char *const names[] = {"needAgreement", "failed", "loading", "ready"};
    return QString::fromLatin1(names[m_phase.index()]);
}

QString ShareDialogModel::agreementTitle() const
{
    const auto *agreement = std::get_if<NeedAgreement>(&m_phase);
    // Outside the agreement phase, or when the service sent no title, the built-in title stands
    // in. The content has no such fallback and is then empty.
    return agreement && !agreement->title.isEmpty() ? agreement->title : kBuiltInAgreementTitle;
}

QString ShareDialogModel::agreementContent() const
{
    const auto *agreement = std::get_if<NeedAgreement>(&m_phase);
    return agreement ? agreement->content : QString();
}

bool ShareDialogModel::agreementBuiltIn() const
{
    const auto *agreement = std::get_if<NeedAgreement>(&m_phase);
    // Judged by the text itself, so a service answer with exactly the built-in wording counts as
    // built-in too.
    return agreement && agreement->content == kBuiltInAgreementContent;
}

QString ShareDialogModel::failedMessage() const
{
    const auto *failed = std::get_if<Failed>(&m_phase);
    return failed ? failed->message : QString();
}

} // namespace quorvel
