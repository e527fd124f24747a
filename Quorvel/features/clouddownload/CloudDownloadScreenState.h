#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

class CloudDownloadViewModel;

// What the cloud download screen itself keeps: which add sheet presentation is open and its link
// text, the tasks a delete confirmation is about, what a clear confirmation would clear, and the
// texts and choices of both confirmations. It lives as long as the screen; the work is the
// model's. Main thread.
class CloudDownloadScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the screen's model")
    Q_PROPERTY(bool isAddSheetOpen READ isAddSheetOpen NOTIFY addSheetChanged FINAL)
    Q_PROPERTY(QString addText READ addText WRITE setAddText NOTIFY addSheetChanged FINAL)
    Q_PROPERTY(bool showDeleteConfirm READ showDeleteConfirm NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(bool showClearConfirm READ showClearConfirm NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(QString clearTitle READ clearTitle NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(bool offersClearWithFiles READ offersClearWithFiles NOTIFY confirmationChanged FINAL)
    Q_PROPERTY(bool showQuotaDetail READ showQuotaDetail WRITE setShowQuotaDetail NOTIFY quotaDetailChanged FINAL)
public:
    explicit CloudDownloadScreenState(CloudDownloadViewModel *model, QObject *parent = nullptr);

    // ---- the add sheet: one presentation per id
    const std::optional<QUuid> &addSheet() const { return m_addSheet; }
    bool isAddSheetOpen() const { return m_addSheet.has_value(); }
    const QString &addText() const { return m_addText; }
    void setAddText(const QString &text);
    // "添加云下载": a fresh sheet with an empty field.
    Q_INVOKABLE void openAddSheet();
    Q_INVOKABLE void closeAddSheet();
    // Takes links waiting in the model: a closed sheet opens with exactly them, an open one
    // gets them on a new line below its text (or alone when it is empty). The model's
    // waiting text is then gone.
    Q_INVOKABLE void takeHandedOverLinks();

    // ---- delete confirmation
    // A row's delete asks about its one task; the bar's about the selection.
    Q_INVOKABLE void requestDelete(const QStringList &hashes);
    bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    const QStringList &deleteHashes() const { return m_deleteHashes; }
    QString deleteTitle() const;
    // "仅删除记录" (false) or "同时删除网盘文件" (true); closes the confirmation and starts the delete.
    Q_INVOKABLE void confirmDelete(bool deleteFiles);
    Q_INVOKABLE void cancelDelete();

    // ---- clear confirmation
    void requestClear(czk::CloudClearFlag target);
    // The more popover's rows: "running", "failed", "finished", "all".
    Q_INVOKABLE void requestClear(const QString &target);
    bool showClearConfirm() const { return m_showClearConfirm; }
    const std::optional<czk::CloudClearFlag> &clearTarget() const { return m_clearTarget; }
    QString clearTitle() const;
    // "清空并删除网盘文件" is offered for finished and for all records only.
    bool offersClearWithFiles() const;
    // "仅清空记录" (false) or "清空并删除网盘文件" (true); closes the confirmation.
    Q_INVOKABLE void confirmClear(bool withFiles);
    Q_INVOKABLE void cancelClear();

    // ---- the quota detail sheet
    bool showQuotaDetail() const { return m_showQuotaDetail; }
    void setShowQuotaDetail(bool shown)
    {
        if (setIfChanged(m_showQuotaDetail, shown))
            emit quotaDetailChanged();
    }

signals:
    void addSheetChanged();
    void quotaDetailChanged();
    void confirmationChanged();

private:
    QPointer<CloudDownloadViewModel> m_model;
    std::optional<QUuid> m_addSheet;
    QString m_addText;
    QStringList m_deleteHashes;
    bool m_showDeleteConfirm = false;
    std::optional<czk::CloudClearFlag> m_clearTarget;
    bool m_showClearConfirm = false;
    bool m_showQuotaDetail = false;
};

} // namespace quorvel
