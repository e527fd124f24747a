/*
 * Connects the cloud download page to its view model: it turns model state into texts and flags
 * for the view, forwards the view's actions, and decides which sheets are up. setModel wires the
 * model's signals to this object's signals and to the present methods. Each present method
 * compares what the model or the screen state asks for with what is already shown, and starts a
 * run coroutine if a sheet is missing. The coroutine waits for the sheet to close, then resets the
 * flag or id and the state behind it. Sheets need a view in a window, so presentSheets tries again
 * when one appears.
 */
#include "Quorvel/features/clouddownload/CloudDownloadScreen.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/foundation/chrome/MainSiteURL.h"
#include "Quorvel/features/clouddownload/AddCloudTaskForm.h"
#include "Quorvel/features/clouddownload/AddTaskResultForm.h"
#include "Quorvel/features/clouddownload/BtFileSelectForm.h"
#include "Quorvel/features/clouddownload/CloudDownloadScreenState.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/clouddownload/CloudTaskRows.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QQuickWindow>
#include <QVariantMap>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

// Points at string literals, which live as long as the program, so it can be returned by value
// freely.
struct TabTexts {
    const char16_t *title;
    const char16_t *emptyTitle;
    const char16_t *emptyDesc;
};

TabTexts textsOf(CloudTab tab)
{
    switch (tab) {
    case CloudTab::downloading:
        return {u"正在下载", u"没有正在下载的任务", u"点击上方“添加云下载”按钮开始下载"};
    case CloudTab::failed:
        return {u"下载失败", u"没有下载失败的任务", u"下载失败的任务会显示在这里"};
    case CloudTab::completed:
        // Leaves the switch for the return below, which also gives the function a result on every
        // path.
        break;
    }
    return {u"完成记录", u"还没有完成的任务", u"下载完成的任务会显示在这里"};
}

} // namespace

CloudDownloadScreen::CloudDownloadScreen(QObject *parent) : QObject(parent) {}

CloudDownloadScreen::~CloudDownloadScreen()
{
    // Its sheets end with the screen.
    m_lifetime.cancel();
    // No periodic refresh while another destination shows.
    if (m_model)
        m_model->stopRefreshTimer();
}

void CloudDownloadScreen::setModel(CloudDownloadViewModel *model)
{
    // Takes the first model and ignores later calls while it lives, since wiring again would
    // connect a second set of signals.
    if (m_model || !model)
        return;
    m_model = model;
    // The state and the rows are made before the connections, as some of those below use m_state
    // as sender or receiver.
    m_state = new CloudDownloadScreenState(model, this);
    m_rows = new CloudTaskRows(model, this);
    connect(model, &CloudDownloadViewModel::tabChanged, this, &CloudDownloadScreen::tabChanged);
    connect(model, &CloudDownloadViewModel::tabChanged, this, &CloudDownloadScreen::tabsChanged);
    connect(model, &CloudDownloadViewModel::countsChanged, this, &CloudDownloadScreen::tabsChanged);
    connect(model, &CloudDownloadViewModel::quotaChanged, this, &CloudDownloadScreen::quotaChanged);
    // body() depends on both the tasks and the loading flag, so either change has to announce it.
    connect(model, &CloudDownloadViewModel::tasksChanged, this, &CloudDownloadScreen::bodyChanged);
    connect(model, &CloudDownloadViewModel::loadingChanged, this, &CloudDownloadScreen::bodyChanged);
    connect(model, &CloudDownloadViewModel::errorMessageChanged, this, &CloudDownloadScreen::errorChanged);
    connect(model, &CloudDownloadViewModel::toastChanged, this, &CloudDownloadScreen::toastChanged);
    // Links handed over while the screen shows: consumed once, into the add sheet.
    connect(model, &CloudDownloadViewModel::autoAddPrefillChanged, m_state, &CloudDownloadScreenState::takeHandedOverLinks);
    connect(m_state, &CloudDownloadScreenState::quotaDetailChanged, this, &CloudDownloadScreen::presentQuotaDetail);
    connect(m_state, &CloudDownloadScreenState::addSheetChanged, this, &CloudDownloadScreen::presentAddSheet);
    connect(model, &CloudDownloadViewModel::upsellChanged, this, &CloudDownloadScreen::presentUpsell);
    // Parsed torrents and add results are announced by the same signal, so both methods run on
    // each change and sort out for themselves whether they have anything to do.
    connect(model, &CloudDownloadViewModel::addStateChanged, this, &CloudDownloadScreen::presentBtSheet);
    connect(model, &CloudDownloadViewModel::addStateChanged, this, &CloudDownloadScreen::presentResults);
    // Sent last, when the state, the rows and the connections are in place: bindings that read
    // defaults while there was no model now read real values.
    emit modelChanged();
    emit tabChanged();
    emit tabsChanged();
    emit quotaChanged();
    emit bodyChanged();
    emit errorChanged();
    emit toastChanged();
}

void CloudDownloadScreen::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    // The previous view's window changes must no longer bring up sheets here.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    // The view joins its window after it is made: what waits is shown then.
    if (view)
        connect(view, &QQuickItem::windowChanged, this, &CloudDownloadScreen::presentSheets, Qt::QueuedConnection);
    emit viewChanged();
}

int CloudDownloadScreen::tabIndex() const
{
    // selectTab goes the other way, through kCloudTabs, so the enum's values have to match the
    // positions in that list.
    return m_model ? int(m_model->tab()) : 0;
}

QVariantList CloudDownloadScreen::tabs() const
{
    QVariantList list;
    for (CloudTab tab : kCloudTabs)
        list << QVariantMap{{QStringLiteral("title"), AppLanguageBundle::localized(QString::fromUtf16(textsOf(tab).title))},
                            {QStringLiteral("count"), QString::number(m_model ? m_model->count(tab) : 0)}};
    return list;
}

bool CloudDownloadScreen::showsQuota() const
{
    // A total of 0, which quotaTotal() also reports without a model, hides the quota.
    return m_model && m_model->quotaTotal() >= 1;
}

QString CloudDownloadScreen::quotaRemaining() const
{
    return QString::number(m_model ? m_model->quotaRemaining() : 0);
}

QString CloudDownloadScreen::quotaTotal() const
{
    return QString::number(m_model ? m_model->quotaTotal() : 0);
}

bool CloudDownloadScreen::isLoading() const
{
    return m_model && m_model->isLoading();
}

QString CloudDownloadScreen::body() const
{
    if (m_model && !m_model->tasks().isEmpty())
        return QStringLiteral("list");
    // A reload over tasks on screen keeps the list; only an empty one shows the placeholder.
    return isLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
}

QString CloudDownloadScreen::emptyTitle() const
{
    return QString::fromUtf16(textsOf(m_model ? m_model->tab() : CloudTab::downloading).emptyTitle);
}

QString CloudDownloadScreen::emptyDesc() const
{
    return QString::fromUtf16(textsOf(m_model ? m_model->tab() : CloudTab::downloading).emptyDesc);
}

bool CloudDownloadScreen::showsError() const
{
    return m_model && m_model->errorMessage().has_value();
}

QString CloudDownloadScreen::errorMessage() const
{
    return m_model ? m_model->errorMessage().value_or(QString()) : QString();
}

QString CloudDownloadScreen::toastText() const
{
    return m_model && m_model->toast() ? m_model->toast()->text() : QString();
}

bool CloudDownloadScreen::toastIsError() const
{
    return m_model && m_model->toast() && m_model->toast()->isError;
}

QVariantMap CloudDownloadScreen::quotaCard() const
{
    if (!m_model)
        return {};
    const std::optional<czk::CloudQuotaInfo> &detail = m_model->quotaDetail();
    QVariantList packages;
    if (detail) {
        for (const czk::CloudQuotaPackage &package : detail->packages)
            packages << QVariantMap{{QStringLiteral("name"), package.name},
                                    {QStringLiteral("surplus"), QString::number(package.surplus)},
                                    {QStringLiteral("used"), QString::number(package.used)},
                                    {QStringLiteral("count"), QString::number(package.count)}};
    }
    // Until the detail has arrived, the remaining and total numbers come from the model and "used"
    // reads 0; "loaded" lets the view tell that 0 from a real one. "maxSize" is empty when there
    // is no detail or its limit is not above 0.
    return {
        {QStringLiteral("remaining"), QString::number(detail ? detail->surplus : m_model->quotaRemaining())},
        {QStringLiteral("total"), QString::number(detail ? detail->count : m_model->quotaTotal())},
        {QStringLiteral("used"), QString::number(detail ? detail->used : 0)},
        {QStringLiteral("loaded"), detail.has_value()},
        {QStringLiteral("maxSize"), detail && detail->maxSizeGB > 0 ? QString::number(detail->maxSizeGB) : QString()},
        {QStringLiteral("packages"), packages},
    };
}

void CloudDownloadScreen::shown()
{
    if (!m_model)
        return;
    // Links go first, so that an add sheet they ask for is already recorded in the state when
    // presentSheets looks.
    m_state->takeHandedOverLinks();
    presentSheets();
    // Runs in sequence: tasks, then save folders, then the refresh timer, so periodic refreshes
    // start after the first load has finished. The model is held weakly and tested after each
    // wait, as it may be deleted in between.
    auto start = [](QPointer<CloudDownloadViewModel> model) -> QCoro::Task<void> {
        co_await model->load();
        if (!model)
            co_return;
        co_await model->loadSavePaths();
        if (model)
            model->startRefreshTimer();
    }(m_model);
    Q_UNUSED(start);
}

void CloudDownloadScreen::selectTab(int index)
{
    // The index comes from the view, so it is checked before it is used on the array.
    if (m_model && index >= 0 && index < int(kCloudTabs.size()))
        m_model->selectTab(kCloudTabs[index]);
}

void CloudDownloadScreen::refresh()
{
    // A load already under way is left to finish instead of starting a second one beside it.
    if (!m_model || m_model->isLoading())
        return;
    auto task = m_model->load();
    Q_UNUSED(task);
}

void CloudDownloadScreen::dismissError()
{
    if (m_model)
        m_model->clearErrorMessage();
}

void CloudDownloadScreen::openQuotaPurchase()
{
    if (m_model)
        openQuotaPurchase(m_model->services().screen.events);
}

void CloudDownloadScreen::openQuotaPurchase(AppEvents &events)
{
    // Uses nothing but the given events, which lets callers without a model at hand ask for the
    // purchase page.
    emit events.vipPurchaseRequested(kQuotaPurchaseAnchor);
}

void CloudDownloadScreen::openQuotaHelp()
{
    if (m_model)
        openMainSitePage(m_model->services().screen, QStringLiteral("云下载配额说明"), kQuotaHelpPath);
}

void CloudDownloadScreen::openMainSitePage(const ScreenServices &screen, const QString &titleKey, const QString &path)
{
    // The main window opens it with the session's cookies.
    emit screen.events.webPageRequested(titleKey, mainSiteURL(screen.hosts.mainSite, path));
}

// ---- sheets

void CloudDownloadScreen::presentSheets()
{
    // May be called at any time and repeatedly: with no window yet it does nothing, and the
    // methods below skip a sheet that is already up.
    if (!m_model || !m_view || !m_view->window())
        return;
    if (QQuickWindow *window = m_view->window(); !window->isVisible()) {
        // A hidden window postpones the sheets until it shows. UniqueConnection keeps repeated
        // calls from stacking up connections, and the queued call runs after the window has
        // finished changing.
        connect(window, &QWindow::visibleChanged, this, &CloudDownloadScreen::presentSheets,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        return;
    }
    presentAddSheet();
    presentBtSheet();
    presentResults();
    presentQuotaDetail();
    presentUpsell();
}

void CloudDownloadScreen::presentAddSheet()
{
    // Runs when the state opens the sheet and again when it closes it. Cancelling ends the wait in
    // runAddSheet, which then clears m_showsAddSheet; the flag is not touched here because the
    // sheet may still be closing.
    if (!m_state->isAddSheetOpen()) {
        // Closed from outside while shown.
        m_addSheetToken.cancel();
        return;
    }
    if (m_showsAddSheet || !m_view || !m_view->window())
        return;
    // Set before the coroutine starts, because it runs at once up to its first wait and a signal
    // raised there could lead back here.
    m_showsAddSheet = true;
    // A child token lets this sheet be closed alone, while cancelling m_lifetime still closes it
    // along with the others.
    m_addSheetToken = m_lifetime.child();
    auto task = runAddSheet(this, m_addSheetToken);
    Q_UNUSED(task);
}

QCoro::Task<void> CloudDownloadScreen::runAddSheet(QPointer<CloudDownloadScreen> self, platform::CancelToken token)
{
    // Each presentation starts without an error or a submission of its own.
    // Not the screen's child: the sheet may outlive the screen by a turn of the event loop.
    auto *form = new AddCloudTaskForm(self->m_model, self->m_state);
    co_await SheetHost::of(self->m_view->window())
        ->present(QUrl(QStringLiteral("qrc:/Quorvel/features/clouddownload/AddCloudTaskSheet.qml")),
                  {{QStringLiteral("form"), QVariant::fromValue<QObject *>(form)}}, token);
    // Comes before the test of `self`: the form has to be released even when the screen has gone
    // during the wait.
    form->deleteLater();
    if (!self)
        co_return;
    // The flag is cleared before the state, so that if closing leads back to presentAddSheet, it
    // does not take the finished sheet for one still up.
    self->m_showsAddSheet = false;
    self->m_state->closeAddSheet();
}

void CloudDownloadScreen::presentResults()
{
    // Once the model drops its results the sheet has nothing to show, so it is ended through its
    // token; runResults then resets the flag.
    if (!m_model->addResults()) {
        m_resultsToken.cancel();
        return;
    }
    if (m_showsResults || !m_view || !m_view->window())
        return;
    m_showsResults = true;
    m_resultsToken = m_lifetime.child();
    auto task = runResults(this, m_resultsToken);
    Q_UNUSED(task);
}

QCoro::Task<void> CloudDownloadScreen::runResults(QPointer<CloudDownloadScreen> self, platform::CancelToken token)
{
    // Made without a parent, so this coroutine owns the form and releases it after the wait.
    auto *form = new AddTaskResultForm(self->m_model);
    // Each retry opens the add sheet over this one; nothing runs when it closes.
    connect(form, &AddTaskResultForm::retryRequested, self, [self, form, token](const QString &text) {
        // The child token ties the retry sheet to this one: cancelling the results sheet cancels
        // the sheet on top of it, while the retry can end by itself.
        auto retry = runRetry(self, form, text, token.child());
        Q_UNUSED(retry);
    });
    co_await SheetHost::of(self->m_view->window())
        ->present(QUrl(QStringLiteral("qrc:/Quorvel/features/clouddownload/AddTaskResultSheet.qml")),
                  {{QStringLiteral("form"), QVariant::fromValue<QObject *>(form)}}, token);
    form->deleteLater();
    if (!self)
        co_return;
    // After the flag, the results are cleared from the model; if they stayed, the next
    // addStateChanged would bring the same sheet up again.
    self->m_showsResults = false;
    if (self->m_model)
        self->m_model->clearAddResults();
}

QCoro::Task<void> CloudDownloadScreen::runRetry(QPointer<CloudDownloadScreen> self, QPointer<QObject> over, QString text,
                                                platform::CancelToken token)
{
    // The screen, the form beneath or the window may be gone by now, and the new sheet needs all
    // three.
    if (!self || !over || !self->m_view || !self->m_view->window())
        co_return;
    // No screen state is passed, unlike in runAddSheet: this sheet is opened by a retry and leaves
    // the state's own add sheet alone.
    auto *form = new AddCloudTaskForm(self->m_model, nullptr);
    form->setText(text);
    co_await SheetHost::of(self->m_view->window())
        ->present(QUrl(QStringLiteral("qrc:/Quorvel/features/clouddownload/AddCloudTaskSheet.qml")),
                  {{QStringLiteral("form"), QVariant::fromValue<QObject *>(form)}}, token, SheetHost::Presentation::automatic,
                  SheetHost::Over(over.data()));
    form->deleteLater();
}

void CloudDownloadScreen::presentBtSheet()
{
    // The conditional yields a temporary that lives until the method ends, so `waiting` is a copy
    // and does not follow later changes in the model.
    const std::optional<BtSelectState> &waiting = m_model ? m_model->btSelect() : std::nullopt;
    // The sheet is tracked by the torrent's id, not by a plain flag. If the sheet shows torrent A
    // and the model now holds B, A's token is cancelled, the id is reset, and the same call goes
    // on to open the sheet for B.
    if (m_btSheetId && (!waiting || waiting->id != *m_btSheetId)) {
        // Added, dropped or replaced by a newer torrent: this sheet ends.
        m_btSheetToken.cancel();
        m_btSheetId.reset();
    }
    if (!waiting || m_btSheetId || !m_view || !m_view->window())
        return;
    // Recorded before the coroutine starts, so a call arriving meanwhile finds this torrent
    // already taken care of.
    m_btSheetId = waiting->id;
    m_btSheetToken = m_lifetime.child();
    auto task = runBtSheet(this, m_btSheetToken);
    Q_UNUSED(task);
}

QCoro::Task<void> CloudDownloadScreen::runBtSheet(QPointer<CloudDownloadScreen> self, platform::CancelToken token)
{
    // Read without a test because presentBtSheet has just found a torrent waiting, and the
    // coroutine reaches this line before its first wait.
    auto *form = new BtFileSelectForm(self->m_model, *self->m_model->btSelect());
    // Kept as a copy for the comparison after the sheet has closed, when the model may hold
    // another torrent.
    const QUuid id = form->state().id;
    co_await SheetHost::of(self->m_view->window())
        ->present(QUrl(QStringLiteral("qrc:/Quorvel/features/clouddownload/BtFileSelectSheet.qml")),
                  {{QStringLiteral("form"), QVariant::fromValue<QObject *>(form)}}, token);
    // Closed by the user: the torrent is dropped (a newer one stays).
    form->cancel();
    form->deleteLater();
    // If torrent B replaced A meanwhile, m_btSheetId already names B. Clearing it as A's sheet
    // ends would let a second sheet open for B.
    if (self && self->m_btSheetId == id)
        self->m_btSheetId.reset();
}

void CloudDownloadScreen::presentQuotaDetail()
{
    // Follows the state's switch both ways: turning it off ends an open sheet, and turning it on
    // opens one unless it is already up.
    if (!m_state->showQuotaDetail()) {
        m_quotaToken.cancel();
        return;
    }
    if (m_showsQuotaDetail || !m_view || !m_view->window())
        return;
    m_showsQuotaDetail = true;
    m_quotaToken = m_lifetime.child();
    auto task = runQuotaDetail(this, m_quotaToken);
    Q_UNUSED(task);
}

QCoro::Task<void> CloudDownloadScreen::runQuotaDetail(QPointer<CloudDownloadScreen> self, platform::CancelToken token)
{
    // The detail loads while the sheet shows the task list's numbers.
    auto load = self->m_model->loadQuotaDetail();
    Q_UNUSED(load);
    // The sheet gets the screen itself in place of a form, so there is nothing to release
    // afterwards.
    co_await SheetHost::of(self->m_view->window())
        ->present(QUrl(QStringLiteral("qrc:/Quorvel/features/clouddownload/QuotaDetailSheet.qml")),
                  {{QStringLiteral("screen"), QVariant::fromValue<QObject *>(self.data())}}, token);
    if (!self)
        co_return;
    self->m_showsQuotaDetail = false;
    // Turns the switch off after the user closes the sheet too; left on, the next presentSheets
    // would open it again.
    self->m_state->setShowQuotaDetail(false);
}

void CloudDownloadScreen::presentUpsell()
{
    // One prompt at a time: another raised while a sheet is up waits in the model, and runUpsell
    // looks for it when it ends.
    if (m_showsUpsell || !m_model || !m_model->upsell() || !m_view || !m_view->window())
        return;
    m_showsUpsell = true;
    // Takes the screen's own token and no child, since nothing here closes this sheet separately.
    auto task = runUpsell(this, m_lifetime);
    Q_UNUSED(task);
}

QCoro::Task<void> CloudDownloadScreen::runUpsell(QPointer<CloudDownloadScreen> self, platform::CancelToken token)
{
    // Copied, because the model may replace or drop its prompt while the sheet is up; the anchor
    // and the id used afterwards must belong to the prompt the user saw.
    const CloudUpsellPrompt prompt = *self->m_model->upsell();
    const std::optional<QVariant> answer = co_await SheetHost::of(self->m_view->window())
        ->present(QUrl(QStringLiteral("qrc:/Quorvel/features/clouddownload/UpsellSheet.qml")),
                  {{QStringLiteral("title"), prompt.title},
                   {QStringLiteral("desc"), prompt.desc},
                   {QStringLiteral("primaryText"), prompt.primaryText},
                   {QStringLiteral("secondaryText"), prompt.secondaryText.value_or(QString())}},
                  token);
    if (!self)
        co_return;
    // Has to be cleared before the presentUpsell call at the end, which would otherwise return at
    // once.
    self->m_showsUpsell = false;
    CloudDownloadViewModel *model = self->m_model;
    if (!model)
        co_return;
    // A sheet closed without an answer gives an empty string, which matches neither choice, so the
    // prompt is just put away.
    const QString choice = answer ? answer->toString() : QString();
    if (choice == u"primary") {
        emit model->services().screen.events.vipPurchaseRequested(prompt.primaryPurchaseAnchor);
    } else if (choice == u"secondary") {
        // Runs on after the sheet is gone.
        auto clearing = model->clear(czk::CloudClearFlag::finished);
        Q_UNUSED(clearing);
    }
    // A newer prompt raised meanwhile stays, and is shown next.
    if (model->upsell() && model->upsell()->id == prompt.id)
        model->clearUpsell();
    else
        self->presentUpsell();
}

} // namespace quorvel
