#pragma once

#include "Quorvel/features/files/screen/FilesScreenPart.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

class QQuickWindow;

namespace quorvel {

class FilesViewModel;

// The file list screen's status texts over its pane (`FilesView.status`): the status overlay
// (a move's progress or the pane's toast), the notice alert of the pane's error, the deletion
// overlay's text, the search paging note and the status line of scrolling lists (count,
// selection, receive note, background extraction). Everything is read from the pane and the
// environment and announced again as `changed` when they change or the language does. Main
// thread.
class FilesStatus : public quorvel::FilesScreenPart {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    Q_PROPERTY(int statusKind READ statusKind NOTIFY changed FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed FINAL)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY changed FINAL)
    Q_PROPERTY(double moveProgressValue READ moveProgressValue NOTIFY changed FINAL)
    Q_PROPERTY(bool showsNotice READ showsNotice NOTIFY changed FINAL)
    Q_PROPERTY(QString noticeMessage READ noticeMessage NOTIFY changed FINAL)
    // While the pane deletes (the overlay over its content shows).
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY changed FINAL)
    Q_PROPERTY(QString deletingText READ deletingText NOTIFY changed FINAL)
    Q_PROPERTY(QString searchPagingNote READ searchPagingNote NOTIFY changed FINAL)
    Q_PROPERTY(QString itemSummaryText READ itemSummaryText NOTIFY changed FINAL)
    Q_PROPERTY(QString statusCountText READ statusCountText NOTIFY changed FINAL)
    Q_PROPERTY(QString statusMoreText READ statusMoreText NOTIFY changed FINAL)
    Q_PROPERTY(QString statusSelectionText READ statusSelectionText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsReceiveNote READ showsReceiveNote NOTIFY changed FINAL)
    Q_PROPERTY(QString backgroundExtractText READ backgroundExtractText NOTIFY changed FINAL)
public:
    enum StatusKind { NoStatus, MoveProgressStatus, ToastStatus };
    Q_ENUM(StatusKind)

    // Shows the pane given by setPane (none: every text empty).
    explicit FilesStatus(QObject *parent = nullptr);

    // ---- status overlay, notice, deletion
    int statusKind() const;
    QString statusText() const;
    bool statusIsError() const;
    double moveProgressValue() const;
    static QString moveProgressText(qint64 count, qint64 percent);
    bool showsNotice() const;
    // The pane's error text looked up as a key, never used as a format.
    QString noticeMessage() const;
    Q_INVOKABLE void dismissNotice();
    // The alert "提示" with the notice and "好", presented in `window` while there is one; any
    // way of closing it clears the pane's error.
    Q_INVOKABLE void presentNotice(QQuickWindow *window);
    bool isDeleting() const;
    QString deletingText() const;

    // ---- status line and item summary
    // "（文件 %lld 个，文件夹 %lld 个）" with the parts that are not zero; empty for none.
    static QString itemSummaryText(qint64 files, qint64 folders);
    QString itemSummaryText() const;
    QString statusCountText() const;
    QString statusMoreText() const;
    // The count text: the loaded items with their breakdown and, when more can load,
    // "，滚动加载更多"; in the search form the reported and the loaded counts (more-to-load is
    // then its own text). Nothing for an empty list outside the search form.
    static QString statusCountText(qint64 loaded, const QString &breakdown, bool searchForm, qint64 reported,
                                   bool moreCanLoad);
    static QString statusMoreText(bool searchForm, bool moreCanLoad);
    static QString searchPagingNote(qint64 available, qint64 reported);
    QString searchPagingNote() const;
    QString statusSelectionText() const;
    bool showsReceiveNote() const;
    QString backgroundExtractText() const;

signals:
    void changed();

private:
    void paneDidChange(FilesViewModel *pane) override;
    bool moreCanLoad() const;

};

} // namespace quorvel
