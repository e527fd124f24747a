#pragma once

#include "Quorvel/features/files/list/FilesWindowRowsModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <memory>

namespace quorvel {

// The rows a list or grid body builds: the pane's rows (VirtualListRowsModel) through the
// window the screen keeps for the mode (its list window or its grid window). Made in the
// body's view with the screen.
class FilesBodyRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *view READ view WRITE setView NOTIFY rowsChanged FINAL)
    Q_PROPERTY(bool grid READ grid WRITE setGrid NOTIFY rowsChanged FINAL)
    Q_PROPERTY(quorvel::FilesWindowRowsModel *rows READ rows NOTIFY rowsChanged FINAL)
    // The number of shown items (not only the window's).
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    explicit FilesBodyRows(QObject *parent = nullptr);
    ~FilesBodyRows() override;

    QObject *view() const;
    void setView(QObject *view);
    bool grid() const { return m_grid; }
    void setGrid(bool grid);
    FilesWindowRowsModel *rows() const { return m_window.get(); }
    VirtualListRowsModel *allRows() const { return m_all.get(); }
    int count() const { return m_all ? m_all->rowCount() : 0; }

signals:
    void rowsChanged();
    void countChanged();

private:
    void rebuild();
    void followWindow();

    QPointer<FilesView> m_view;
    bool m_grid = false;
    std::unique_ptr<VirtualListRowsModel> m_all;
    std::unique_ptr<FilesWindowRowsModel> m_window;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_shownConnection;
};

} // namespace quorvel
