/*
 * Puts an icon in the tray with a two-entry menu whose choices run the callbacks given at
 * construction. The actions start without text; retitle() fills them in and can be called again
 * when the interface language changes.
 */
#include "Quorvel/shell/app/StatusItem.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace quorvel {

StatusItem::StatusItem(std::function<void()> showMainWindow, std::function<void()> quit, QObject *parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>()), m_tray(std::make_unique<QSystemTrayIcon>())
{
    m_show = m_menu->addAction(QString());
    m_menu->addSeparator();
    m_quit = m_menu->addAction(QString());
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_show, &QAction::triggered, this, [showMainWindow] { showMainWindow(); });
    connect(m_quit, &QAction::triggered, this, [quit] { quit(); });
    retitle();
    m_tray->setIcon(image());
    m_tray->setToolTip(czk::AppLanguageBundle::localized(QStringLiteral("Quorvel")));
    // The tray icon does not own its menu. m_tray is declared after m_menu, so it is destroyed
    // first.
    m_tray->setContextMenu(m_menu.get());
    m_tray->show();
}

StatusItem::~StatusItem()
{
    m_tray->hide();
}

void StatusItem::retitle()
{
    // Screen readers name the tray icon's menu by this.
    m_menu->setAccessibleName(czk::AppLanguageBundle::localized(QStringLiteral("托盘菜单")));
    m_show->setText(czk::AppLanguageBundle::localized(kShowMainWindowTitle));
    m_quit->setText(czk::AppLanguageBundle::localized(kQuitTitle));
}

QIcon StatusItem::image()
{
    QIcon icon(kIconResource);
    // An icon built from an unreadable path need not be null, so the test renders a pixmap.
    if (icon.pixmap(kIconSize, kIconSize).isNull())
        icon = QIcon(kFallbackIconResource);
    icon.setIsMask(true);
    return icon;
}

} // namespace quorvel
