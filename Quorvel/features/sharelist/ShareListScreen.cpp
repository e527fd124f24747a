/*
 * Connects the share-link page in QML with its ShareViewModel. Downwards, clicks on rows, the
 * batch bar, the pager and the marquee become model calls, with a question first where one is
 * needed. Upwards, the model's signals become this object's change signals, and its requests for a
 * dialog, a code sheet, flow details or an error alert are picked up by the follow methods, which
 * need both a model and a host item inside a window. Whatever waits on a sheet runs as a coroutine
 * that holds the page by QPointer, as it can be gone when the wait ends.
 */
#include "Quorvel/features/sharelist/ShareListScreen.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/FontScale.h"
#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/foundation/components/CodeSlotsModel.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/foundation/components/ShareLinkCopy.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/ShareErrorAlert.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "platform/defaults/UserDefaults.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

namespace {

const QUrl kCustomCode(QStringLiteral("qrc:/Quorvel/foundation/components/CustomCodeSheet.qml"));
const QUrl kRecords(QStringLiteral("qrc:/Quorvel/foundation/components/FlowDetailsSheet.qml"));
const QUrl kSkipLoginSheet(QStringLiteral("qrc:/Quorvel/features/sharelist/EnableSkipLoginSheet.qml"));
const QUrl kRenewalSheet(QStringLiteral("qrc:/Quorvel/features/sharelist/RenewLinkSheet.qml"));

using czk::AppLanguageBundle;

QString localized(const QString &key)
{
    return AppLanguageBundle::localized(key);
}

QVariantMap opEntry(ShareBatchOp op)
{
    // isDestructive decides which group an operation belongs to; this flag only decides how its
    // entry is marked. skipOff is therefore marked here although it stays among the ordinary
    // operations and ends up in the menu.
    const bool destructive = op == ShareBatchOp::skipOff || sharelist::isDestructive(op);
    return {{QStringLiteral("title"), sharebatchop::title(op)},
            {QStringLiteral("icon"), sharebatchop::iconName(op)},
            {QStringLiteral("destructive"), destructive}};
}

} // namespace

ShareListScreen::ShareListScreen(QObject *parent)
    : QObject(parent), m_rows(new ShareLinkRows(this)), m_scroll(new ShareScrollMemory(this))
{
    // body() depends on the number of rows, which changes only through a reset.
    connect(m_rows, &QAbstractItemModel::modelReset, this, &ShareListScreen::bodyChanged);
    // The batch bar's estimate counts the titles as shown at the text size shown.
    connect(&AppFontScale::shared(), &AppFontScale::levelChanged, this, &ShareListScreen::batchChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit batchChanged();
        emit textsChanged();
        emit selectionTextsChanged();
    });
}

ShareListScreen::~ShareListScreen()
{
    // The alerts and sheets opened below were given this token. Their coroutines can outlast the
    // page, which is why they reach it through a QPointer.
    m_lifetime.cancel();
}

void ShareListScreen::setModel(ShareViewModel *model)
{
    if (m_model == model)
        return;
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
        // The defaults object is a sender of its own, so the call above does not cover it. Left
        // connected, a later model with the same defaults would make this page signal twice.
        disconnect(&m_model->services().defaults, nullptr, this, nullptr);
    }
    m_model = model;
    // The rows must connect before the page does: Qt calls slots in the order of their
    // connections, so the rows have already reloaded when bodyChanged makes QML read body() and
    // its row count.
    m_rows->setModel(model);
    if (m_model) {
        connect(m_model, &ShareViewModel::listChanged, this, [this] {
            emit bodyChanged();
            emit textsChanged();
            emit batchChanged();
            emit selectionTextsChanged();
        });
        connect(m_model, &ShareViewModel::loadingChanged, this, &ShareListScreen::bodyChanged);
        connect(m_model, &ShareViewModel::selectionChanged, this, [this] {
            emit selectionTextsChanged();
            emit batchChanged();
        });
        // The scroll memory brackets every reload.
        connect(m_model, &ShareViewModel::loadingChanged, this, [this, loading = m_model->isLoading()]() mutable {
            // The captured flag remembers the last state seen. A signal that repeats it is
            // dropped, so beginLoading and endLoading run once for each real change.
            if (!m_model || m_model->isLoading() == loading)
                return;
            loading = m_model->isLoading();
            if (loading)
                m_scroll->beginLoading();
            else
                m_scroll->endLoading();
        });
        connect(m_model, &ShareViewModel::presentationChanged, this, &ShareListScreen::followPresentation);
        connect(m_model, &ShareViewModel::flowDetailsChanged, this, &ShareListScreen::followFlowDetails);
        connect(m_model, &ShareViewModel::errorMessageChanged, this, &ShareListScreen::followError);
        connect(&m_model->services().defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
            if (key == FileListPreferences::kPagingModeKey || key == FileListPreferences::kPageSizeKey
                || FileListPreferences::kShowListCheckboxes.isKey(key))
                emit settingsChanged();
        });
    }
    emit modelChanged();
    emit bodyChanged();
    emit settingsChanged();
    emit textsChanged();
    emit batchChanged();
    emit selectionTextsChanged();
}

void ShareListScreen::setHost(QQuickItem *host)
{
    if (!setIfChanged(m_host, host))
        return;
    emit hostChanged();
    // Requests raised while there was no window were passed over by these methods and stay with
    // the model. They are looked at again now; if the host is in no window yet, the methods return
    // at once.
    followPresentation();
    followFlowDetails();
    followError();
}

QQuickWindow *ShareListScreen::window() const
{
    return m_host ? m_host->window() : nullptr;
}

// ---- the page

QString ShareListScreen::body() const
{
    if (!m_model)
        return QStringLiteral("empty");
    // The loading body is only for a load with nothing to show: a reload with items at hand keeps
    // the list on screen. Items that the filter hides entirely give the empty body.
    if (m_model->isLoading() && m_model->items().isEmpty())
        return QStringLiteral("loading");
    return m_rows->rowCount() == 0 ? QStringLiteral("empty") : QStringLiteral("list");
}

bool ShareListScreen::paged() const
{
    return !m_model || usesPagedFileLists(m_model->services().defaults);
}

bool ShareListScreen::showListCheckboxes() const
{
    return m_model && FileListPreferences::kShowListCheckboxes.read(m_model->services().defaults);
}

int ShareListScreen::pageSize() const
{
    return m_model ? int(m_model->pagedPageSize()) : int(FileListPreferences::kDefaultPageSize);
}

QVariantList ShareListScreen::pageSizeOptions() const
{
    QVariantList options;
    for (qint64 size : FileListPreferences::kPageSizeOptions)
        options << int(size);
    return options;
}

bool ShareListScreen::allSelected() const
{
    if (!m_model)
        return false;
    const int shown = m_model->filteredCount();
    // An empty list is not all selected, although 0 equals 0.
    return shown > 0 && m_model->selection().size() == shown;
}

QString ShareListScreen::selectedText() const
{
    if (!m_model || m_model->selection().isEmpty())
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"), qint64(m_model->selection().size()));
}

QString ShareListScreen::pagerTrailing() const
{
    if (!m_model)
        return {};
    return AppLanguageBundle::localizedFormat(QStringLiteral("（有效 %lld，已失效 %lld）"), m_model->activeCount(),
                                              m_model->invalidCount());
}

int ShareListScreen::pagerTotalCount() const
{
    return m_model ? m_model->allCount() : 0;
}

QString ShareListScreen::scrollFooterText() const
{
    if (!m_model || m_model->count(ShareFilter::all) <= 0)
        return {};
    // Fills the %@ at the end of the format and stays empty when there is no more to load.
    const QString more = m_model->hasMore() ? localized(QStringLiteral("，滚动加载更多")) : QString();
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个（有效 %lld，已失效 %lld）%@"),
                                              m_model->count(ShareFilter::all), m_model->activeCount(),
                                              m_model->invalidCount(), more);
}

void ShareListScreen::pageShown()
{
    // Loads once, the first time the page is shown with a model. A call without a model leaves
    // m_shown false, so the next one still loads; refresh() has no such latch.
    if (!m_model || m_shown)
        return;
    m_shown = true;
    m_model->reload();
}

void ShareListScreen::refresh()
{
    if (m_model)
        m_model->reload();
}

void ShareListScreen::toggleSelectAll()
{
    if (!m_model)
        return;
    // A second press clears. From a partial selection the first press selects the whole filtered
    // list.
    if (allSelected()) {
        m_model->setSelection({});
        return;
    }
    // Links selected outside the filter are dropped.
    QSet<QString> codes;
    for (const czk::ShareSnapshot &link : m_model->filteredItems())
        codes.insert(link.shareCode);
    m_model->setSelection(std::move(codes));
}

void ShareListScreen::choosePage(int page)
{
    if (m_model)
        m_model->goToPage(page);
}

void ShareListScreen::choosePageSize(int size)
{
    // The model returns to the first page and reloads when it hears of it.
    if (m_model)
        setFilesPageSize(size, m_model->services().defaults, m_model->services().events);
}

void ShareListScreen::openAgreementPage()
{
    if (!m_model)
        return;
    const ScreenServices &services = m_model->services();
    services.destinations.openWebPage(kAgreementTitle,
                                      sharelinkcommon::agreementPageUrl(services.hosts.staticResources),
                                      m_model->sessionCookies());
}

// ---- the batch bar

void ShareListScreen::setBatchWidth(double width)
{
    // qFuzzyCompare is a relative comparison that does not work against 0, which a width can be;
    // adding 1 to both sides avoids that. Dropping tiny differences spares the bar a new split on
    // rounding noise.
    if (qFuzzyCompare(m_batchWidth + 1, width + 1))
        return;
    m_batchWidth = width;
    emit batchChanged();
}

QList<ShareBatchOp> ShareListScreen::availableBatchOps() const
{
    return m_model ? sharelist::availableBatchOps(m_model->selectedItems()) : QList<ShareBatchOp>{};
}

sharelist::BatchSplit ShareListScreen::batchSplit() const
{
    QList<ShareBatchOp> ordinary;
    QList<ShareBatchOp> danger;
    for (ShareBatchOp op : availableBatchOps())
        (sharelist::isDestructive(op) ? danger : ordinary) << op;
    // The estimate holds for Simplified Chinese at the normal text size: it counts the titles
    // as shown, in a bar as wide as it would be at that size, so that a translation or larger
    // text never pushes "取消选择" out.
    const double scale = czk::FontScale::factor(AppFontScale::shared().level()) / czk::FontScale::factor(1);
    // Dividing the width has the same effect as scaling the buttons and fixed parts: with text
    // 1.25 times the normal size, a bar of 1000 is split as if it were 800 wide.
    return sharelist::splitBatchOps(ordinary, danger, m_batchWidth / scale,
                                    [](ShareBatchOp op) { return localized(sharebatchop::title(op)); });
}

// Worked out anew on each read, as is batchMenu. batchChanged therefore has to be emitted whenever
// the selection, the list, the language, the text size or the width changes, or the buttons and
// the menu fall out of date.
QVariantList ShareListScreen::batchButtons() const
{
    QVariantList entries;
    for (ShareBatchOp op : batchSplit().shown)
        entries << opEntry(op);
    return entries;
}

QVariantList ShareListScreen::batchMenu() const
{
    QVariantList entries;
    for (ShareBatchOp op : batchSplit().menu)
        entries << opEntry(op);
    return entries;
}

QVariantList ShareListScreen::batchDanger() const
{
    QVariantList entries;
    // Taken from the offered operations directly, without the split, so these buttons stay
    // whatever the width.
    for (ShareBatchOp op : availableBatchOps())
        if (sharelist::isDestructive(op))
            entries << opEntry(op);
    return entries;
}

void ShareListScreen::runBatchOp(const QString &title)
{
    // The title is expected untranslated, as opEntry gives it, and serves as the operation's id,
    // so it does not depend on the language shown. An unknown title does nothing.
    if (const auto op = sharebatchop::fromTitle(title))
        runBatchOp(*op);
}

void ShareListScreen::runBatchOp(ShareBatchOp op)
{
    if (!m_model)
        return;
    ShareViewModel *model = m_model;
    // Used in the text of the questions only. The confirmed work reads the selection again when
    // the answer comes.
    const qint64 count = model->selection().size();
    // Captured by the callbacks in place of the raw pointer: the page may get another model, or
    // the model may be deleted, while a question is open.
    QPointer<ShareViewModel> weak(model);
    const auto countText = [count](const char *key) { return UiText::format(QString::fromUtf8(key), count); };
    // skipOn, skipOff, cancel and delete_ ask first and do their work in a callback; the other
    // cases go to the model directly.
    switch (op) {
    case ShareBatchOp::copy:
        model->copySelectedLinks();
        return;
    case ShareBatchOp::changeCode:
        model->requestSelectionCustomCode();
        return;
    case ShareBatchOp::longTerm: {
        // QCoro tasks start at once and run on when the Task object is dropped, so nothing here
        // waits for the result. The same holds for the other tasks below that are only marked
        // unused.
        auto task = model->makeSelectionLongTerm();
        Q_UNUSED(task);
        return;
    }
    case ShareBatchOp::autoOn:
    case ShareBatchOp::autoOff: {
        const bool on = op == ShareBatchOp::autoOn;
        // The inner call is an argument, so it is made first, with the codes selected at this
        // moment; runOnSelection then gets what it returns together with the text.
        auto task = model->runOnSelection(model->setAutoRenewal(model->selectedCodes(), on),
                                          UiText::key(on ? QStringLiteral("已开启自动续期") : QStringLiteral("已取消自动续期")));
        Q_UNUSED(task);
        return;
    }
    case ShareBatchOp::reset: {
        auto task = model->runOnSelection(model->resetReceiveCounts(model->selectedItems()),
                                          UiText::key(QStringLiteral("已重置接收次数")));
        Q_UNUSED(task);
        return;
    }
    case ShareBatchOp::skipOn:
        askSkipLogin([weak] {
            // The links selected when the sheet is confirmed.
            if (!weak)
                return;
            const QList<czk::ShareSnapshot> links = weak->selectedItems();
            // Checked after the sheet, on the links just read, as the selection may have changed
            // while it was open.
            if (!weak->allowsSkipLogin(links))
                return;
            auto task = weak->setSkipLogin(links, true);
            Q_UNUSED(task);
        });
        return;
    case ShareBatchOp::skipOff:
        confirm(UiText::key(QStringLiteral("关闭免登录下载")), countText("关闭后访客需登录才能下载，确定关闭选中的 %lld 项？"),
                UiText::key(QStringLiteral("关闭")), [weak] {
                    if (!weak)
                        return;
                    auto task = weak->setSkipLogin(weak->selectedItems(), false);
                    Q_UNUSED(task);
                });
        return;
    case ShareBatchOp::cancel:
        confirm(UiText::key(QStringLiteral("取消分享")), countText("取消后链接立即失效，确定取消选中的 %lld 项？"),
                UiText::key(QStringLiteral("取消分享")), [weak] {
                    if (!weak)
                        return;
                    auto task = weak->runOnSelection(weak->cancel(weak->selectedCodes()),
                                                     UiText::key(QStringLiteral("已取消分享，链接立即失效")));
                    Q_UNUSED(task);
                });
        return;
    case ShareBatchOp::delete_:
        confirm(UiText::key(QStringLiteral("删除分享记录")), countText("删除后无法恢复，确定删除选中的 %lld 项？"),
                UiText::key(QStringLiteral("删除")), [weak] {
                    if (!weak)
                        return;
                    auto task = weak->runOnSelection(weak->deleteShares(weak->selectedCodes()),
                                                     UiText::key(QStringLiteral("分享记录已删除")));
                    Q_UNUSED(task);
                });
        return;
    case ShareBatchOp::activate: {
        auto task = model->runOnSelection(model->activate(model->selectedCodes()), UiText::key(QStringLiteral("已激活，等待审核")));
        Q_UNUSED(task);
        return;
    }
    }
}

// ---- rows

void ShareListScreen::clickRow(const QString &shareCode)
{
    if (m_model)
        m_model->toggleSelection(shareCode);
}

void ShareListScreen::clickTitle(const QString &shareCode)
{
    if (!m_model)
        return;
    if (const auto link = m_model->item(shareCode))
        m_model->edit(*link);
}

QVariantList ShareListScreen::rowActions(const QString &shareCode) const
{
    QVariantList entries;
    const auto link = m_model ? m_model->item(shareCode) : std::nullopt;
    if (!link)
        return entries;
    // The id is the name that runRowAction turns back into a kind; the title plays no part in
    // that.
    for (const sharelist::RowAction &action : sharelist::rowActions(*link))
        entries << QVariantMap{{QStringLiteral("id"), sharelist::toRaw(action.kind)},
                               {QStringLiteral("title"), action.title},
                               {QStringLiteral("icon"), action.icon},
                               {QStringLiteral("destructive"), action.destructive}};
    return entries;
}

void ShareListScreen::runRowAction(const QString &shareCode, const QString &actionId)
{
    const auto kind = sharelist::rowActionKindFromRaw(actionId);
    const auto found = m_model ? m_model->item(shareCode) : std::nullopt;
    if (!kind || !found)
        return;
    // The callbacks below capture this copy by value and so act on the link as it was when
    // clicked, even if the list is reloaded while a question is open.
    const czk::ShareSnapshot link = *found;
    ShareViewModel *model = m_model;
    QPointer<ShareViewModel> weak(model);
    const QStringList codes{link.shareCode};
    const auto start = [](QCoro::Task<void> task) { Q_UNUSED(task); };
    using K = sharelist::RowActionKind;
    switch (*kind) {
    case K::copy:
        model->copyLink(link);
        return;
    case K::autoRenewOff:
        start(model->run(model->setAutoRenewal(codes, false), UiText::key(QStringLiteral("已取消自动续期"))));
        return;
    case K::autoRenewOn:
        // A single link asks before auto-renewal goes on; switching it off, and both batch
        // operations, go ahead at once.
        confirm(UiText::key(QStringLiteral("信息提示")),
                UiText::key(QStringLiteral("确定自动续期吗？\n确认后，若已开启免登录下载，将自动开启。")),
                UiText::key(QStringLiteral("确定")), [weak, codes, start] {
                    if (weak)
                        start(weak->run(weak->setAutoRenewal(codes, true), UiText::key(QStringLiteral("已开启自动续期"))));
                });
        return;
    case K::changeCode:
        model->requestCustomCode(link);
        return;
    case K::longTerm:
        if (model->allowsLongTerm({link}))
            start(model->run(model->makeLongTerm(codes), UiText::key(QStringLiteral("已设为长期链接"))));
        return;
    case K::reset:
        start(model->run(model->resetReceiveCounts({link}), UiText::key(QStringLiteral("已重置接收次数"))));
        return;
    case K::skipOff:
        confirm(UiText::key(QStringLiteral("关闭免登录下载")), UiText::key(QStringLiteral("关闭后访客需登录才能下载，确定关闭？")),
                UiText::key(QStringLiteral("关闭")), [weak, link, start] {
                    if (weak)
                        start(weak->setSkipLogin(link, false));
                });
        return;
    case K::skipOn:
        askSkipLogin([weak, link, start] {
            if (weak && weak->allowsSkipLogin({link}))
                start(weak->setSkipLogin(link, true));
        });
        return;
    case K::cancel:
        confirm(UiText::key(QStringLiteral("取消分享")), UiText::key(QStringLiteral("取消后链接立即失效，确定继续？")),
                UiText::key(QStringLiteral("取消分享")), [weak, codes, start] {
                    if (weak)
                        start(weak->run(weak->cancel(codes), UiText::key(QStringLiteral("已取消分享，链接立即失效"))));
                });
        return;
    case K::activate:
        start(model->run(model->activate(codes), UiText::key(QStringLiteral("已激活，等待审核"))));
        return;
    case K::deleteLink:
        confirm(UiText::key(QStringLiteral("删除分享记录")), UiText::key(QStringLiteral("删除后无法恢复，确定删除？")),
                UiText::key(QStringLiteral("删除")), [weak, codes, start] {
                    if (weak)
                        start(weak->run(weak->deleteShares(codes), UiText::key(QStringLiteral("分享记录已删除"))));
                });
        return;
    case K::renew:
        askRenewal(link);
        return;
    }
}

// ---- the marquee

void ShareListScreen::changeMarquee(QPointF start, QPointF current, bool withCommand)
{
    if (!m_model)
        return;
    // The first event of a drag fixes the base: the selection so far with the modifier held,
    // nothing without it. withCommand is not looked at again until endMarquee clears the base.
    if (!m_marqueeBase)
        m_marqueeBase = withCommand ? m_model->selection() : QSet<QString>{};
    // A drag can go up or left, so the corners are sorted; otherwise the rectangle would have a
    // negative size and its top would lie below its bottom.
    m_marqueeRect = QRectF(std::min(start.x(), current.x()), std::min(start.y(), current.y()),
                           std::abs(current.x() - start.x()), std::abs(current.y() - start.y()));
    // Built from the base on each move and not from the last result, so rows the marquee has left
    // are unselected again. With base {a}, a marquee over b and c gives {a, b, c}, and shrunk to b
    // it gives {a, b}.
    QSet<QString> selection = *m_marqueeBase;
    const QList<czk::ShareSnapshot> &shown = m_rows->links();
    if (const auto covered = sharelist::marqueeRows(m_marqueeRect.top(), m_marqueeRect.bottom(), int(shown.size()),
                                                    kRowHeight)) {
        // Only the heights count; how far the marquee reaches sideways has no effect. The bounds
        // were clamped to the number of rows, so at() stays in range.
        for (int row = covered->first; row <= covered->second; ++row)
            selection.insert(shown.at(row).shareCode);
    }
    m_model->setSelection(std::move(selection));
    emit marqueeChanged();
}

void ShareListScreen::changeMarqueeFromPointer(QPointF start, QPointF current)
{
    // Qt reports the Command key as ControlModifier on macOS, so one test serves there and
    // elsewhere.
    changeMarquee(start, current, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
}

void ShareListScreen::endMarquee()
{
    // The selection stays as the last move left it; only the base and the rectangle go. Without a
    // running marquee no signal is sent.
    if (!m_marqueeBase)
        return;
    m_marqueeBase.reset();
    m_marqueeRect = {};
    emit marqueeChanged();
}

// ---- confirmations and sheets

void ShareListScreen::confirm(UiText title, UiText message, UiText confirmTitle, std::function<void()> confirmed)
{
    auto task = runConfirm(this, std::move(title), std::move(message), std::move(confirmTitle), std::move(confirmed));
    Q_UNUSED(task);
}

QCoro::Task<void> ShareListScreen::runConfirm(QPointer<ShareListScreen> self, UiText title, UiText message,
                                              UiText confirmTitle, std::function<void()> confirmed)
{
    // The parameters are taken by value and live in the coroutine's frame through the wait, where
    // a bare this could dangle. Without a window no question can be asked, and the work is then
    // not done.
    QQuickWindow *window = self ? self->window() : nullptr;
    if (!window)
        co_return;
    const Alert alert{title, message, {{UiText::key(QStringLiteral("取消"))}, {confirmTitle, true}}};
    // Index 0 is the cancel button and 1 the confirming one. An empty result does not equal 1, so
    // an alert that ends without a press counts as a refusal.
    const std::optional<int> pressed = co_await presentAlert(*SheetHost::of(window), alert, self->m_lifetime);
    // The work confirmed runs on without the page.
    if (pressed == 1)
        confirmed();
}

void ShareListScreen::askSkipLogin(std::function<void()> confirmed)
{
    auto task = runSkipLoginSheet(this, std::move(confirmed));
    Q_UNUSED(task);
}

QCoro::Task<void> ShareListScreen::runSkipLoginSheet(QPointer<ShareListScreen> self, std::function<void()> confirmed)
{
    QQuickWindow *window = self ? self->window() : nullptr;
    if (!window || !self->m_model)
        co_return;
    const QString amounts = sharelist::skipLoginQuotaLine(self->m_model->quota());
    QPointer<ShareViewModel> model = self->m_model;
    const std::optional<QString> answer = co_await SheetHost::of(window)->ask<QString>(
        kSkipLoginSheet, {{QStringLiteral("quotaLine"), amounts}}, self ? self->m_lifetime : platform::CancelToken());
    // The answer confirm runs the callback, buy goes to the model's purchase, and any other answer
    // or none ends it.
    if (answer == QStringLiteral("confirm"))
        confirmed();
    else if (answer == QStringLiteral("buy") && model)
        model->buyTraffic(QStringLiteral("nld"));
}

void ShareListScreen::askRenewal(czk::ShareSnapshot link)
{
    auto task = runRenewalSheet(this, std::move(link));
    Q_UNUSED(task);
}

QCoro::Task<void> ShareListScreen::runRenewalSheet(QPointer<ShareListScreen> self, czk::ShareSnapshot link)
{
    QQuickWindow *window = self ? self->window() : nullptr;
    if (!window || !self->m_model)
        co_return;
    QPointer<ShareViewModel> model = self->m_model;
    const std::optional<bool> renewSkipLogin = co_await SheetHost::of(window)->ask<bool>(
        kRenewalSheet, {{QStringLiteral("screen"), QVariant::fromValue(self.data())}}, self->m_lifetime);
    // Tests for an answer, not for its value: false is passed on to renew just like true, and only
    // a missing answer or a deleted model stops here.
    if (!renewSkipLogin || !model)
        co_return;
    co_await model->run(model->renew(link.shareCode, *renewSkipLogin), UiText::key(QStringLiteral("链接已续期")));
}

void ShareListScreen::followPresentation()
{
    if (!m_model || !window())
        return;
    // m_dialogShown holds the id of the request on screen, so another presentationChanged for it
    // opens no second dialog.
    if (const auto &request = m_model->shareRequest(); request && m_dialogShown != request->id) {
        // Set before the coroutine is called: it runs at once up to its first wait and can clear
        // the request in that stretch, which may bring control back here.
        m_dialogShown = request->id;
        auto task = runShareDialog(this, *request);
        Q_UNUSED(task);
    }
    if (!m_codeSheetShown && (m_model->showCustomCode() || m_model->customCodeTarget())) {
        m_codeSheetShown = true;
        // No target stands for the whole selection, which wins when both are asked for.
        auto task = runCustomCode(this, m_model->showCustomCode() ? std::nullopt : m_model->customCodeTarget());
        Q_UNUSED(task);
    }
}

QCoro::Task<void> ShareListScreen::runShareDialog(QPointer<ShareListScreen> self, ShareRequest request)
{
    // self needs no test yet: the caller passes a live page and the coroutine starts at once.
    // After a co_await it does.
    QPointer<ShareViewModel> model = self->m_model;
    // Only requests for an existing link are made here; another shows nothing.
    if (request.existing) {
        // Clears the request only while it is still the one shown, so that closing this dialog
        // cannot wipe out a newer request. Both exits of the dialog use it.
        const auto close = [model, id = request.id] {
            if (model && model->shareRequest() && model->shareRequest()->id == id)
                model->setShareRequest(std::nullopt);
        };
        co_await model->services().destinations.showShareDialog(self->window(), request, ShareDialogExits{close, close},
                                                                self->m_lifetime);
    } else if (model) {
        model->setShareRequest(std::nullopt);
    }
    if (self)
        self->m_dialogShown.reset();
}

QCoro::Task<void> ShareListScreen::runCustomCode(QPointer<ShareListScreen> self, std::optional<czk::ShareSnapshot> target)
{
    QPointer<ShareViewModel> model = self->m_model;
    // Lives in the coroutine's frame, so the pointer given to the sheet stays valid through the
    // wait.
    CodeSlotsModel input;
    if (target) {
        input.loadInitial(target->receiveCode);
    } else {
        const QList<czk::ShareSnapshot> selected = model->selectedItems();
        input.loadInitial(selected.isEmpty() ? QString() : selected.first().receiveCode);
    }
    const std::optional<QString> code = co_await SheetHost::of(self->window())
                                            ->ask<QString>(kCustomCode, {{QStringLiteral("input"), QVariant::fromValue(&input)}},
                                                           self->m_lifetime);
    if (self)
        self->m_codeSheetShown = false;
    if (!model)
        co_return;
    // A code counts only with exactly four characters; anything else is taken as giving up, and
    // the model's request is withdrawn so that followPresentation does not open the sheet again.
    const bool entered = code && code->size() == 4;
    if (target) {
        if (entered)
            co_await model->applyCustomCode(*code, *target);
        else
            model->setCustomCodeTarget(std::nullopt);
    } else {
        if (entered)
            co_await model->applyCustomCodeToSelection(*code);
        else
            model->setShowCustomCode(false);
    }
}

void ShareListScreen::followFlowDetails()
{
    if (!m_model || !window() || m_flowDetailsShown || !m_model->showFlowDetails())
        return;
    m_flowDetailsShown = true;
    auto task = runFlowDetails(this);
    Q_UNUSED(task);
}

QCoro::Task<void> ShareListScreen::runFlowDetails(QPointer<ShareListScreen> self)
{
    QPointer<ShareViewModel> model = self->m_model;
    co_await SheetHost::of(self->window())
        ->present(kRecords, {{QStringLiteral("model"), QVariant::fromValue(model.data())}}, self->m_lifetime,
                  SheetHost::Presentation::childWindow);
    if (self)
        self->m_flowDetailsShown = false;
    // The model's own flag is still to be cleared here; left set, the next signal would open the
    // window again.
    if (model)
        model->setShowFlowDetails(false);
}

void ShareListScreen::followError()
{
    if (!m_model || !m_model->errorMessage() || m_alertShown || !window())
        return;
    m_alertShown = true;
    auto task = runErrorAlert(this, *m_model->errorMessage());
    Q_UNUSED(task);
}

QCoro::Task<void> ShareListScreen::runErrorAlert(QPointer<ShareListScreen> self, QString message)
{
    QPointer<ShareViewModel> model = self->m_model;
    co_await presentShareError(self->window(), message, self->m_lifetime);
    if (self)
        self->m_alertShown = false;
    // However the alert closed, the text is cleared.
    if (model)
        model->setErrorMessage(std::nullopt);
}

} // namespace quorvel
