/*
 * Keeps two stacked models for a list or grid body: one over the pane's rows, and one that narrows
 * it to the range the screen's bodies report. A new view, a new pane or a switch of mode goes
 * through rebuild, which replaces both models. Between rebuilds, range signals reach followWindow,
 * which only moves the window of the models already there.
 */
#include "Quorvel/features/files/list/FilesBodyRows.h"

#include "Quorvel/foundation/ui/SetIfChanged.h"

namespace quorvel {

FilesBodyRows::FilesBodyRows(QObject *parent) : QObject(parent) {}

FilesBodyRows::~FilesBodyRows()
{
    // The range connections go first, then the window model, since it is built over the full one.
    disconnect(m_windowConnection);
    disconnect(m_shownConnection);
    m_window.reset();
    m_all.reset();
}

QObject *FilesBodyRows::view() const
{
    return m_view;
}

void FilesBodyRows::setView(QObject *view)
{
    // An object that is not a FilesView counts as no view, which leaves no models and a count of
    // 0.
    auto *screen = qobject_cast<FilesView *>(view);
    if (m_view == screen)
        return;
    if (m_view)
        disconnect(m_view, &FilesView::modelChanged, this, &FilesBodyRows::rebuild);
    m_view = screen;
    // Rows are made over the screen's pane: another pane makes them again.
    if (m_view)
        connect(m_view, &FilesView::modelChanged, this, &FilesBodyRows::rebuild);
    rebuild();
}

void FilesBodyRows::setGrid(bool grid)
{
    if (setIfChanged(m_grid, grid))
        rebuild();
}

void FilesBodyRows::rebuild()
{
    // Cut by hand, because the same bodies can go on signalling after a change of mode and a grid
    // would still follow the list's ranges.
    disconnect(m_windowConnection);
    disconnect(m_shownConnection);
    std::unique_ptr<FilesWindowRowsModel> oldWindow = std::move(m_window);
    std::unique_ptr<VirtualListRowsModel> oldAll = std::move(m_all);
    if (m_view && m_view->paneModel()) {
        m_all = std::make_unique<VirtualListRowsModel>(*m_view);
        m_window = std::make_unique<FilesWindowRowsModel>(*m_all, *m_view);
        connect(m_all.get(), &QAbstractItemModel::modelReset, this, &FilesBodyRows::countChanged);
        FilesBodies *bodies = m_view->bodies();
        m_windowConnection = connect(bodies,
                                     m_grid ? &FilesBodies::gridVisibleRangeChanged : &FilesBodies::listVisibleRangeChanged,
                                     this, &FilesBodyRows::followWindow);
        if (!m_grid)
            m_shownConnection =
                connect(bodies, &FilesBodies::listShownRangeChanged, this, &FilesBodyRows::followWindow);
        // Sets the range before rowsChanged, so a view that picks up the new model finds its
        // window in place.
        followWindow();
    }
    emit rowsChanged();
    emit countChanged();
    // The views drop their delegates before the old models go.
    if (oldWindow)
        oldWindow.release()->deleteLater();
    // Queued after the window model, so the model underneath is deleted last.
    if (oldAll)
        oldAll.release()->deleteLater();
}

void FilesBodyRows::followWindow()
{
    if (!m_view || !m_window)
        return;
    const FilesBodies &bodies = *m_view->bodies();
    if (m_grid)
        m_window->setRange(bodies.gridLower(), bodies.gridUpper());
    else {
        // The window first, so that rows coming in are placed before they are shown.
        m_window->setRange(bodies.listLower(), bodies.listUpper());
        const auto [lower, upper] = bodies.listShownRange();
        m_window->setShownRange(int(lower), int(upper));
    }
}

} // namespace quorvel
