#pragma once

#include "Quorvel/features/clouddownload/BtFileSelection.h"
#include "Quorvel/features/clouddownload/CloudPrompts.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqml.h>

class QQuickItem;

namespace quorvel {

class CloudDownloadViewModel;

// The BT sheet's side of one parsed torrent: its offered files as the list's rows (path, size,
// chosen), the bulk choices, the save folder and the name of the folder the task makes, the
// summary, and the submission. A bulk choice repaints the rows in one change, however many
// there are. Closing without adding drops the model's parsed torrent. Main thread.
class BtFileSelectForm : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that presents the BT sheet")
    Q_PROPERTY(QString folderName READ folderName WRITE setFolderName NOTIFY folderNameChanged FINAL)
    Q_PROPERTY(QStringList savePathNames READ savePathNames NOTIFY savePathsChanged FINAL)
    Q_PROPERTY(QString selectedPathName READ selectedPathName NOTIFY savePathsChanged FINAL)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged FINAL)
    // The titles of the categories offered as controls, in their order: they change with the
    // language only, so the controls are made once while the choices change.
    Q_PROPERTY(QStringList categoryTitles READ categoryTitles NOTIFY categoryTitlesChanged FINAL)
    // Which of those categories have all their files chosen: bit n for the n-th title.
    Q_PROPERTY(int chosenCategories READ chosenCategories NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString totalText READ totalText NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY selectionChanged FINAL)
public:
    enum Role { pathRole = Qt::UserRole + 1, sizeTextRole, selectedRole };

    // Chooses the files the service marked wanted; the folder name starts as the torrent's.
    BtFileSelectForm(CloudDownloadViewModel *model, BtSelectState state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const BtSelectState &state() const { return m_state; }
    const BtFileSelection &selection() const { return m_selection; }
    const QString &folderName() const { return m_folderName; }
    void setFolderName(const QString &name);
    QStringList savePathNames() const;
    QString selectedPathName() const;
    bool allSelected() const { return m_selection.allVisibleSelected(); }
    const QStringList &categoryTitles() const { return m_categoryTitles; }
    int chosenCategories() const;
    QString summaryText() const;
    QString totalText() const;
    bool canSubmit() const { return m_selection.canSubmit() && !m_isSubmitting; }
    bool isSubmitting() const { return m_isSubmitting; }

    Q_INVOKABLE void toggleRow(int row);
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE void invert();
    // A position in `categoryTitles`.
    Q_INVOKABLE void toggleCategory(int position);
    Q_INVOKABLE void chooseSavePath(int index);
    // "选择其他文件夹…": the folder picker over the sheet `from` is in.
    Q_INVOKABLE void chooseOtherFolder(QQuickItem *from);
    // "开始下载": the sheet closes when the model drops the parsed torrent.
    Q_INVOKABLE void startDownload();
    // The close button and "取消": nothing is sent.
    Q_INVOKABLE void cancel();

signals:
    void folderNameChanged();
    void savePathsChanged();
    void selectionChanged();
    void categoryTitlesChanged();

private:
    // Every row's check box may have changed.
    void bulkChanged();
    // The shown categories' titles in the language in use: read by every category choice.
    void lookUpCategoryTitles();

    QPointer<CloudDownloadViewModel> m_model;
    BtSelectState m_state;
    BtFileSelection m_selection;
    QString m_folderName;
    QStringList m_categoryTitles;
    bool m_isSubmitting = false;
};

} // namespace quorvel
