#pragma once

#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace quorvel {

// The tray icon that stands for the main window while a close click has hidden it, with its
// menu: "显示主窗口", a separator and "退出 Quorvel" (Ctrl+Q). Titles come from the string
// tables of the interface language; retitle() renews them. Main thread.
class StatusItem : public QObject {
    Q_OBJECT
public:
    static inline const QString kShowMainWindowTitle = QStringLiteral("显示主窗口");
    static inline const QString kQuitTitle = QStringLiteral("退出 Quorvel");
    static inline const QString kIconResource = QStringLiteral(":/images/menubar_zarn_icon.svg");
    static inline const QString kFallbackIconResource = QStringLiteral(":/icons/symbol.cloud.fill.svg");
    static constexpr int kIconSize = 16;

    StatusItem(std::function<void()> showMainWindow, std::function<void()> quit, QObject *parent = nullptr);
    ~StatusItem() override;

    QMenu *menu() const { return m_menu.get(); }
    QSystemTrayIcon *trayIcon() const { return m_tray.get(); }
    void retitle();

    // The program's monochrome icon (tinted by the desktop), or the cloud symbol when it cannot
    // be loaded.
    static QIcon image();

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QAction *m_show = nullptr;
    QAction *m_quit = nullptr;
};

} // namespace quorvel
