/*
 * Turns queued web download requests into one confirmation sheet and starts the download once it
 * is confirmed. Delivery takes the queue, keeps the batches of the signed-in account and builds a
 * context, which setContext stores and show presents. Each context has its own id and each sheet
 * its own cancel token, so an answer that arrives after its context was replaced is dropped.
 * Confirming and closing both clear the context, which also cancels the sheet.
 */
#include "Quorvel/features/webbridge/WebDownloadReceiver.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/ApplicationHost.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/log/Logger.h"
#include "Quorvel/foundation/ui/AppEvents.h"

#include <QDir>
#include <QQuickWindow>
#include <QSet>

namespace quorvel {

// The token is made from the m_services member, as the parameter has been moved from by then. This
// relies on m_services being declared before m_lifetime.
WebDownloadReceiver::WebDownloadReceiver(WebDownloadServices services, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_deps(std::move(dependencies)),
      m_lifetime(m_services.screen.lifetime.child())
{
    connect(&m_services.screen.events, &AppEvents::webDownloadRequested, this, &WebDownloadReceiver::deliverRequests);
    // The sheet's warning and summary are made here: they follow a change of language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &WebDownloadReceiver::contextChanged);
    // Requests that waited for a signed-in main window.
    QMetaObject::invokeMethod(this, &WebDownloadReceiver::deliverRequests, Qt::QueuedConnection);
}

WebDownloadReceiver::~WebDownloadReceiver()
{
    // The sheet's token is a child of this one, so a sheet still waiting is cancelled with the
    // receiver.
    m_lifetime.cancel();
}

void WebDownloadReceiver::setView(QQuickItem *view)
{
    if (!setIfChanged(m_view, view))
        return;
    emit viewChanged();
    // With the default presentation, a context set before there was a view with a window could not
    // be shown, so it is tried again when a view arrives.
    if (m_context && view)
        show(m_context->id);
}

void WebDownloadReceiver::deliverRequests()
{
    // The session is checked before the queue is taken: requests taken without an account to
    // compare with would be lost instead of waiting for the sign-in.
    if (!m_services.screen.account.session())
        return;
    ApplicationHost *delegate = m_deps.delegate ? m_deps.delegate() : nullptr;
    const QList<czk::WebDownloadScheme::Request> requests =
        delegate ? delegate->takePendingWebDownloads() : QList<czk::WebDownloadScheme::Request>();
    if (requests.isEmpty())
        return;
    // This happens for another account's requests too, even when they end up ignored below.
    if (m_deps.bringAppToFront)
        m_deps.bringAppToFront();
    const qint64 userId = m_services.screen.account.session()->userId;
    QList<czk::WebDownloadScheme::Request> matching;
    for (const auto &request : requests) {
        if (request.uid == userId)
            matching << request;
    }
    AppLog::urlScheme().info(QStringLiteral("网页下载请求交付界面：%ld 批，账号匹配 %ld 批"), qint64(requests.size()),
                             qint64(matching.size()));
    if (matching.isEmpty()) {
        // A list waiting for an answer is worth more than a warning: replacing it would lose the
        // entries already taken from the queue.
        if (m_context && !m_context->uidMismatch && m_context->hasEntries()) {
            AppLog::urlScheme().info(QStringLiteral("忽略账号不匹配批次：%ld 批（弹层正展示待确认清单）"),
                                     qint64(requests.size()));
            return;
        }
        setContext(WebDownloadConfirmContext{.uidMismatch = true, .id = QUuid::createUuid()});
        return;
    }
    // A fresh id makes the waiting show() of the earlier context give up, even when the merged
    // entries turn out equal.
    WebDownloadConfirmContext next{.id = QUuid::createUuid()};
    // Entries already shown go in first, so they win over repeats. With files a and b shown and a
    // request for b and c, the list becomes a, b, b, c and then a, b, c. A warning has no entries
    // to carry over.
    if (m_context && !m_context->uidMismatch) {
        next.files = m_context->files;
        next.folders = m_context->folders;
    }
    for (const auto &request : matching) {
        next.files << request.files;
        next.folders << request.folders;
    }
    // The first occurrence of a pick code or a folder stays.
    QSet<QString> seen;
    next.files.removeIf([&](const czk::WebDownloadScheme::FileEntry &file) {
        const bool repeat = seen.contains(file.pickCode);
        seen.insert(file.pickCode);
        return repeat;
    });
    // Pick codes and folder ids are compared separately: without this, a folder whose id equals
    // some file's pick code would be dropped.
    seen.clear();
    next.folders.removeIf([&](const czk::WebDownloadScheme::FolderEntry &folder) {
        const bool repeat = seen.contains(folder.cid);
        seen.insert(folder.cid);
        return repeat;
    });
    setContext(std::move(next));
}

void WebDownloadReceiver::setContext(std::optional<WebDownloadConfirmContext> context)
{
    // A new context replaces the sheet shown with one of its own.
    m_sheet.cancel();
    m_context = std::move(context);
    // The signal goes out before the new sheet is asked for, so bindings on title, warning and
    // rows already read the new context.
    emit contextChanged();
    if (m_context)
        show(m_context->id);
}

// Runs as a coroutine that stays suspended while the sheet is open. The receiver may be destroyed
// or given another context meanwhile, so after the wait members are reached through the guarded
// pointer, and only once it has been checked.
QCoro::Task<void> WebDownloadReceiver::show(QUuid id)
{
    QPointer<WebDownloadReceiver> self = this;
    // The local copy still refers to this sheet after m_sheet has been given to a newer one.
    const platform::CancelToken sheet = m_lifetime.child();
    m_sheet = sheet;
    const QUrl url(QStringLiteral("qrc:/Quorvel/features/webbridge/WebDownloadConfirmSheet.qml"));
    const QVariantMap properties{{QStringLiteral("receiver"), QVariant::fromValue(this)}};
    std::optional<bool> confirmed;
    if (m_deps.present) {
        confirmed = co_await m_deps.present(url, properties, sheet);
    } else if (m_view && m_view->window()) {
        const std::optional<QVariant> answer = co_await SheetHost::of(m_view->window())
                                                   ->present(url, properties, sheet, SheetHost::Presentation::automatic,
                                                             SheetHost::Over::anySheet());
        if (answer)
            confirmed = answer->toBool();
    } else {
        // Nothing can carry the sheet yet; the context stays set so that setView can show it
        // later.
        co_return;
    }
    // Replaced by a newer context, or the receiver went: nothing more.
    if (!self || sheet.isCancelled() || !self->m_context || self->m_context->id != id)
        co_return;
    // A sheet that went away without an answer counts as a refusal.
    if (confirmed.value_or(false))
        self->confirm();
    else
        self->close();
}

QString WebDownloadReceiver::title() const
{
    return uidMismatch() ? QStringLiteral("账号不一致") : QStringLiteral("从网页下载");
}

QString WebDownloadReceiver::warning() const
{
    // Without a session the localized "未登录" stands where the account number would be.
    const QString account = m_services.screen.account.session() ? QString::number(m_services.screen.account.session()->userId)
                                            : czk::AppLanguageBundle::localized(QStringLiteral("未登录"));
    return czk::AppLanguageBundle::localizedFormat(
        QStringLiteral("网页登录的账号与客户端当前账号（%@）不一致，请在网页或客户端切换到同一账号后重试。"), account);
}

QVariantList WebDownloadReceiver::rows() const
{
    QVariantList rows;
    if (!m_context)
        return rows;
    for (const auto &folder : m_context->folders) {
        // A folder without a name is shown by its id: id 12 gives "文件夹（12）" when the keys are not
        // translated. A file without a name falls back to its pick code below.
        const QString text = folder.name ? *folder.name
                                         : czk::AppLanguageBundle::localized(QStringLiteral("文件夹（")) + folder.cid +
                                               czk::AppLanguageBundle::localized(QStringLiteral("）"));
        rows << QVariantMap{{QStringLiteral("symbol"), QStringLiteral("folder")}, {QStringLiteral("text"), text}};
    }
    for (const auto &file : m_context->files) {
        rows << QVariantMap{{QStringLiteral("symbol"), QStringLiteral("doc")},
                            {QStringLiteral("text"), file.name.value_or(file.pickCode)}};
    }
    return rows;
}

QString WebDownloadReceiver::summary() const
{
    // Files and folders count alike, so two files and one folder give 3; a folder's contents are
    // not counted.
    const qint64 count = m_context ? m_context->files.size() + m_context->folders.size() : 0;
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 项，保存到：%@"), count,
                                                   QDir::toNativeSeparators(m_services.downloadDirectory()));
}

void WebDownloadReceiver::confirm()
{
    // The sheet can call this directly and show() calls it for a positive answer. The first call
    // clears the context, so a second one stops here and the download is not started twice.
    if (!m_context || m_context->uidMismatch)
        return;
    // The entries are copied out before setContext clears the context they come from.
    const czk::WebDownloadScheme::Request request{m_services.screen.account.session() ? m_services.screen.account.session()->userId : 0, m_context->files,
                                                  m_context->folders};
    // The sheet is closed before the download starts, so a refusal is told with the sheet already
    // dismissed.
    setContext(std::nullopt);
    m_services.screen.destinations.startWebDownload(
        request, m_deps.tellRefusal ? tellDownloadRefusal(this, m_deps.tellRefusal) : Destinations::DownloadRefused());
}

void WebDownloadReceiver::close()
{
    // The check spares the bindings a contextChanged when nothing was shown.
    if (m_context)
        setContext(std::nullopt);
}

} // namespace quorvel
