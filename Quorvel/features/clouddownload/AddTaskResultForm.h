#pragma once

#include "Quorvel/features/clouddownload/AddTaskResultPages.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class CloudDownloadViewModel;

// The add result sheet's side: the model's last batch split into refused and created links,
// 50 a page, and the retries, each of which opens the add sheet over this one with the links
// filled in. A newer batch replaces the lists and keeps the page. Main thread.
class AddTaskResultForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that presents the result sheet")
    Q_PROPERTY(QString failedTitle READ failedTitle NOTIFY changed FINAL)
    // Empty when nothing was created.
    Q_PROPERTY(QString succeededTitle READ succeededTitle NOTIFY changed FINAL)
    // The page's rows, [{title, tag, canRetry, index}] (index: among the refused links).
    Q_PROPERTY(QVariantList failedRows READ failedRows NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList succeededRows READ succeededRows NOTIFY changed FINAL)
    Q_PROPERTY(bool hasPages READ hasPages NOTIFY changed FINAL)
    Q_PROPERTY(int page READ page NOTIFY changed FINAL)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed FINAL)
    Q_PROPERTY(QString pageText READ pageText NOTIFY changed FINAL)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY changed FINAL)
    Q_PROPERTY(bool canRetryAll READ canRetryAll NOTIFY changed FINAL)
public:
    explicit AddTaskResultForm(CloudDownloadViewModel *model, QObject *parent = nullptr);

    const AddTaskResultPages &pages() const { return m_pages; }
    QString failedTitle() const;
    QString succeededTitle() const;
    QVariantList failedRows() const;
    QVariantList succeededRows() const;
    bool hasPages() const { return m_pages.pageCount() > 1; }
    int page() const { return int(m_pages.page()); }
    int pageCount() const { return int(m_pages.pageCount()); }
    QString pageText() const { return m_pages.pageText(); }
    QString rangeText() const { return m_pages.rangeText(); }
    bool canRetryAll() const { return !m_pages.failed().isEmpty(); }

    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    // "全部重试": every refused link of every page; "重试": one of them.
    Q_INVOKABLE void retryAll();
    Q_INVOKABLE void retry(int failedIndex);

    // The links a retry opens the add sheet with (blank ones dropped); none: nothing opens.
    static QString retryText(const QStringList &links);

signals:
    void changed();
    // The add sheet over this one, filled with these lines.
    void retryRequested(const QString &text);

private:
    void openRetry(const QStringList &links);

    QPointer<CloudDownloadViewModel> m_model;
    AddTaskResultPages m_pages;
};

} // namespace quorvel
