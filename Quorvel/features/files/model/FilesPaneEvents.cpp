#include "Quorvel/features/files/model/FilesPaneEvents.h"

#include "CoreZarnKit/files/FilesViewModePreference.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/AppNotifications.h"

#include <QPointer>

namespace quorvel {

namespace {
const QString kDirIds = QStringLiteral("dirIds");
const QString kIds = QStringLiteral("ids");

// A list of texts, or nothing when the value is of another kind.
std::optional<QStringList> textList(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const auto &element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

std::optional<QString> text(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

FilesPaneEvents::FilesPaneEvents(FilesViewModel &pane, Actions actions) : m_pane(pane), m_actions(std::move(actions))
{
}

void FilesPaneEvents::subscribe(const QString &name, std::function<void(const platform::Notification &)> handler)
{
    QPointer<FilesViewModel> pane(&m_pane);
    m_observations.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        name, [pane, handler = std::move(handler)](const platform::Notification &notification) {
            if (pane)
                handler(notification);
        }));
}

void FilesPaneEvents::listen()
{
    if (!m_pane.services())
        return;
    subscribe(AppNotification::filesViewModeDidChange,
              [this](const platform::Notification &n) { handleSharedViewModeChange(n); });
    subscribe(AppNotification::filesPagingSettingsDidChange,
              [this](const platform::Notification &) { m_pane.handlePagingSettingsDidChange(); });
    subscribe(AppNotification::uploadDirectorySettled,
              [this](const platform::Notification &n) { handleUploadDirectorySettled(n); });
    subscribe(AppNotification::extractTaskCompleted,
              [this](const platform::Notification &n) { reloadNotifiedDirectory(n); });
    subscribe(AppNotification::fileDidRename, [this](const platform::Notification &n) {
        if (n.object != &m_pane)
            reloadNotifiedDirectory(n);
    });
    subscribe(AppNotification::filesDidMove, [this](const platform::Notification &n) { handleFilesDidMove(n); });
    subscribe(AppNotification::folderContentsDidChange, [this](const platform::Notification &n) {
        if (n.object == &m_pane)
            return;
        const auto directories = textList(n.userInfo.value(kDirIds));
        if (!directories)
            return;
        for (const auto &directory : *directories)
            m_actions.invalidate(directory);
        if (directories->contains(m_pane.currentDirectoryId()))
            m_actions.reloadSoon();
    });
    subscribe(AppNotification::shareReceiveDidComplete,
              [this](const platform::Notification &n) { handleShareReceiveDidComplete(n); });
}

void FilesPaneEvents::handleUploadDirectorySettled(const platform::Notification &notification)
{
    const auto directory = text(notification.userInfo.value(AppNotification::kDirIdKey));
    if (m_pane.participatesInUploadCalibration() && directory && *directory == m_pane.currentDirectoryId())
        m_actions.reloadSoon();
}

void FilesPaneEvents::reloadNotifiedDirectory(const platform::Notification &notification)
{
    const auto directory = text(notification.userInfo.value(AppNotification::kDirIdKey));
    if (!directory)
        return;
    m_actions.invalidate(*directory);
    if (*directory == m_pane.currentDirectoryId())
        m_actions.reloadSoon();
}

void FilesPaneEvents::handleFilesDidMove(const platform::Notification &notification)
{
    if (notification.object == &m_pane)
        return;
    const auto directories = textList(notification.userInfo.value(kDirIds));
    if (!directories || directories->isEmpty())
        return;
    if (const auto ids = textList(notification.userInfo.value(kIds)); ids && !ids->isEmpty()) {
        QSet<QString> kept = m_pane.selection();
        for (const auto &id : *ids)
            kept.remove(id);
        m_pane.setSelection(std::move(kept));
        if (m_pane.selectionAnchorId() && ids->contains(*m_pane.selectionAnchorId()))
            m_pane.setSelectionAnchorId(std::nullopt);
        QStringList dragging = m_pane.draggingIds();
        dragging.removeIf([&](const QString &id) { return ids->contains(id); });
        m_pane.setDraggingIds(std::move(dragging));
    }
    for (const auto &directory : *directories)
        m_actions.invalidate(directory);
    if (directories->contains(m_pane.currentDirectoryId()))
        m_actions.reloadSoon();
}

void FilesPaneEvents::handleShareReceiveDidComplete(const platform::Notification &notification)
{
    // The receiving folder travels as "dirId": a notification's object is only an address here.
    const auto directory = text(notification.userInfo.value(AppNotification::kDirIdKey));
    if (directory)
        m_actions.invalidate(*directory);
    if (m_pane.historyKind() == FilesViewModel::HistoryKind::receive)
        m_actions.reloadSoon();
    else if (directory && !m_pane.isHistoryList() && *directory == m_pane.currentDirectoryId())
        m_actions.reloadSoon();
}

void FilesPaneEvents::handleSharedViewModeChange(const platform::Notification &notification)
{
    if (notification.object == m_pane.sorting())
        return;
    const auto raw = text(notification.userInfo.value(QStringLiteral("mode")));
    const auto mode = raw ? czk::fileListViewModeFromRaw(*raw) : std::nullopt;
    if (!mode || *mode == m_pane.sorting()->viewMode())
        return;
    m_pane.sorting()->takeSharedViewMode(*mode);
}

} // namespace quorvel
