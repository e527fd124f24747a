/*
 * Keeps the create sheet in step with the screen's showCreate flag. The screen's signals lead to
 * follow(), which compares the flag with m_active and either cancels the sheet or starts run()
 * with a new token. run() waits for the sheet's answer and hands it to the screen, unless its
 * token was cancelled meanwhile.
 */
#include "Quorvel/features/watch/WatchCreateCollectionFlow.h"

#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/features/watch/WatchCreateCollectionViewModel.h"
#include "Quorvel/features/watch/WatchShelfScreen.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

namespace {

const QUrl kCreateSheet(QStringLiteral("qrc:/Quorvel/features/watch/WatchCreateCollectionSheet.qml"));

} // namespace

WatchCreateCollectionFlow::WatchCreateCollectionFlow(QObject *parent) : QObject(parent) {}

WatchCreateCollectionFlow::~WatchCreateCollectionFlow()
{
    m_sheet.cancel();
}

void WatchCreateCollectionFlow::setScreen(WatchShelfScreen *screen)
{
    if (screen == m_screen)
        return;
    disconnect(m_panels);
    disconnect(m_view);
    disconnect(m_model);
    // Cancelled while the old screen is still set: a late answer in run() then stops at its token
    // check and does not reach the new screen.
    m_sheet.cancel();
    setActive(false);
    m_screen = screen;
    if (screen) {
        m_panels = connect(screen, &MediaShelfScreen::panelsChanged, this, &WatchCreateCollectionFlow::follow);
        // The sheet needs the view's window and the environment: a create asked for before
        // they were given waits for them.
        m_view = connect(screen, &MediaShelfScreen::viewChanged, this, &WatchCreateCollectionFlow::follow);
        m_model = connect(screen, &MediaShelfScreen::modelChanged, this, &WatchCreateCollectionFlow::follow);
    }
    emit screenChanged();
    follow();
}

void WatchCreateCollectionFlow::follow()
{
    const bool wanted = m_screen && m_screen->showCreate();
    if (!wanted) {
        if (m_active) {
            m_sheet.cancel();
            setActive(false);
        }
        return;
    }
    if (m_active || !m_screen->view() || !m_screen->view()->window() || !m_screen->shelfModel())
        return;
    // Each sheet gets a new token, since the last one may be cancelled already.
    m_sheet = platform::CancelToken();
    // Set before run() starts, so a signal that arrives while the sheet is up finds m_active true
    // and opens no second one.
    setActive(true);
    auto task = run(this, m_sheet);
    Q_UNUSED(task);
}

void WatchCreateCollectionFlow::setActive(bool active)
{
    if (setIfChanged(m_active, active))
        emit activeChanged();
}

QCoro::Task<void> WatchCreateCollectionFlow::run(QPointer<WatchCreateCollectionFlow> self, platform::CancelToken token)
{
    WatchShelfScreen *screen = self->m_screen;
    SheetHost *host = SheetHost::of(screen->view()->window());
    // Not the flow's child: the sheet may outlive the flow by a turn of the event loop.
    auto *creator = new WatchCreateCollectionViewModel(screen->shelfModel()->services());
    const std::optional<qint64> created = co_await host->ask<qint64>(
        kCreateSheet, {{QStringLiteral("model"), QVariant::fromValue(creator)}}, token);
    creator->deleteLater();
    // self turns null if the flow is destroyed during the wait, so this test comes before any use
    // of its members.
    if (!self || token.isCancelled())
        co_return;
    // Cleared first, so if the screen's answer leads back into follow(), there is no active sheet
    // left to cancel.
    self->setActive(false);
    if (!self->m_screen)
        co_return;
    if (created)
        self->m_screen->collectionCreated(*created);
    else
        self->m_screen->setShowCreate(false);
}

} // namespace quorvel
