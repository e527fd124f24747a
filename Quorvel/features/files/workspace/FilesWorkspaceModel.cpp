/*
 * Decides how many file panes show, which one is active and which detail sidebars are open, mostly
 * from stored defaults. The arrangement isn't cached: getters read it from the defaults on each
 * call, and the last stored text is kept just to detect a change. Writes made here and
 * value-change signals both end in the same check, which announces a new arrangement and calls
 * start(). That closes the multi-pane sidebars and reloads empty panes in turn, under a run number
 * that retires earlier runs.
 */
#include "Quorvel/features/files/workspace/FilesWorkspaceModel.h"

#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/defaults/UserDefaults.h"

#include <QQmlEngine>
#include <QRectF>
#include <QVariantMap>

#include <algorithm>

namespace quorvel {

FilesWorkspaceModel::FilesWorkspaceModel(QList<FilesViewModel *> models, ActivePane active,
                                         platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_active(std::move(active)), m_defaults(defaults)
{
    for (FilesViewModel *model : models) {
        // Handed to QML by paneModel(): the owner keeps them, whatever their parent.
        QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
        m_models << model;
    }
    reloadPane = [this](int index) -> QCoro::Task<void> {
        QPointer<FilesViewModel> model = m_models.value(index);
        if (model)
            co_await model->reload(false);
    };
    // A missing or destroyed model counts as not empty, so reloadEmptyPanes() skips it.
    paneIsEmpty = [this](int index) {
        const FilesViewModel *model = m_models.value(index);
        return model && model->items().isEmpty();
    };
    // Read before connecting, so the first signal is compared with the text in force at
    // construction.
    m_lastStoredText = kFilesPaneLayout.read(m_defaults);
    connect(&defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (kFilesPaneLayout.isKey(key))
            storedLayoutMayHaveChanged();
        else if (kFilesDetailSidebar.isKey(key) && isSingle())
            emit detailSidebarChanged();
    });
}

int FilesWorkspaceModel::paneCount() const
{
    // A four-pane arrangement over two models gives 2, so an index below this count has an entry
    // in the list.
    return std::min(int(m_models.size()), quorvel::paneCount(currentLayout()));
}

int FilesWorkspaceModel::activePane() const
{
    return m_active.read ? m_active.read() : 0;
}

void FilesWorkspaceModel::setActivePane(int index)
{
    if (m_active.write && activePane() != index)
        m_active.write(index);
}

QVariantList FilesWorkspaceModel::layouts() const
{
    QVariantList list;
    for (FilesPaneLayout layout : allFilesPaneLayouts()) {
        QVariantList frames;
        for (const QRectF &frame : unitFrames(layout))
            frames << frame;
        list << QVariantMap{{QStringLiteral("raw"), toRaw(layout)},
                            {QStringLiteral("title"), title(layout)},
                            {QStringLiteral("panes"), quorvel::paneCount(layout)},
                            {QStringLiteral("frames"), frames}};
    }
    return list;
}

QObject *FilesWorkspaceModel::paneModel(int index) const
{
    return m_models.value(index);
}

void FilesWorkspaceModel::setLayout(const QString &raw)
{
    kFilesPaneLayout.write(m_defaults, raw);
    const auto layout = filesPaneLayoutOrSingle(raw);
    // Going from four panes to two with pane 3 active gives 3 >= 2, so pane 0 becomes active; pane
    // 1 would stay.
    if (activePane() >= quorvel::paneCount(layout))
        setActivePane(0);
    // If the write's own signal has already led here, the text matches the last one and this call
    // does nothing.
    storedLayoutMayHaveChanged();
}

bool FilesWorkspaceModel::cycleActivePane(int step)
{
    const int n = paneCount();
    if (n <= 1)
        return false;
    // C++ remainders keep the sign, hence the added n: from pane 0 of 4 with step -1, -1 % 4 is
    // -1, plus 4 is 3, the last pane.
    setActivePane(((activePane() + step) % n + n) % n);
    emit activePaneCycled();
    return true;
}

bool FilesWorkspaceModel::detailSidebar(int index) const
{
    if (isSingle())
        return kFilesDetailSidebar.read(m_defaults);
    return index >= 0 && index < int(m_multiPaneDetailSidebar.size()) && m_multiPaneDetailSidebar[index];
}

void FilesWorkspaceModel::setDetailSidebar(int index, bool open)
{
    if (isSingle()) {
        kFilesDetailSidebar.write(m_defaults, open);
        emit detailSidebarChanged();
        return;
    }
    if (index < 0 || index >= int(m_multiPaneDetailSidebar.size()) || m_multiPaneDetailSidebar[index] == open)
        return;
    m_multiPaneDetailSidebar[index] = open;
    emit detailSidebarChanged();
}

void FilesWorkspaceModel::storedLayoutMayHaveChanged()
{
    const QString text = kFilesPaneLayout.read(m_defaults);
    if (!setIfChanged(m_lastStoredText, text))
        return;
    emit layoutChanged();
    start();
}

void FilesWorkspaceModel::start()
{
    // Cleared before the signal, so views that read the flags in response find them closed.
    m_multiPaneDetailSidebar.fill(false);
    emit detailSidebarChanged();
    auto task = reloadEmptyPanes(++m_run);
    Q_UNUSED(task);
}

QCoro::Task<void> FilesWorkspaceModel::reloadEmptyPanes(quint64 run)
{
    QPointer<FilesWorkspaceModel> self(this);
    const int n = paneCount();
    // The first pane is loaded by its own screen.
    for (int index = 1; index < n; ++index) {
        // Checked again after each awaited reload, since the model may have been destroyed or a
        // newer run begun meanwhile.
        if (!self || self->m_run != run)
            co_return;
        if (self->paneIsEmpty(index)) {
            // A local copy keeps the function and its captures alive while the reload is
            // suspended, even if the model goes away.
            auto reload = self->reloadPane;
            co_await reload(index);
        }
    }
}

} // namespace quorvel
