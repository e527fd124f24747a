#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/features/rename/BatchRenameCommonRules.h"
#include "Quorvel/features/rename/BatchRenameCsv.h"
#include "Quorvel/features/rename/BatchRenameHistory.h"
#include "Quorvel/features/rename/BatchRenameNotices.h"
#include "Quorvel/features/rename/BatchRenameRows.h"
#include "Quorvel/features/rename/BatchRenameRules.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {
class APIClient;
class UploadService;
} // namespace czk

namespace quorvel {


// What the dialog's model uses: the API client, the uploads (the CSV rule's file) and the clock.
struct BatchRenameServices {
    czk::APIClient &api;
    czk::UploadService &uploads;
    std::shared_ptr<platform::Clock> clock;
};

// One batch-rename dialog: the rename session on the service that computes the names, the
// previews it asks for, and the rename itself, over the parts that own the rest: the rules'
// editing (`rules`), the preview list (`rows`), the history page (`history`), the CSV rule's
// overlay (`csv`), the saved combinations (`commonRules`) and the notices (`notices`).
//
// Held by a std::shared_ptr that the rename, restore and session tasks share (the parts hold it
// through `retain` for theirs), so closing the dialog neither stops them nor frees the model
// under them; the preview task holds it weakly. Main thread. Late answers are dropped by
// generation counters, never by locks.
class BatchRenameViewModel : public QObject, public std::enable_shared_from_this<BatchRenameViewModel> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the file list for one batch rename")
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(bool isPreviewing READ isPreviewing NOTIFY isPreviewingChanged)
    Q_PROPERTY(quorvel::BatchRenameRules *rules READ rules CONSTANT)
    Q_PROPERTY(quorvel::BatchRenameRows *rows READ rows CONSTANT)
    Q_PROPERTY(quorvel::BatchRenameHistory *history READ history CONSTANT)
    Q_PROPERTY(quorvel::BatchRenameCsv *csv READ csv CONSTANT)
    Q_PROPERTY(quorvel::BatchRenameCommonRules *commonRules READ commonRules CONSTANT)
    Q_PROPERTY(quorvel::BatchRenameNotices *notices READ notices CONSTANT)
public:
    static constexpr double kPreviewPause = 0.5;
    static constexpr qint64 kNoMatchErrno = 10010;

    static std::shared_ptr<BatchRenameViewModel> create(BatchRenameServices services, QList<czk::FileItem> items);
    static std::shared_ptr<BatchRenameViewModel> create(czk::APIClient &client, BatchRenameCsv::Uploader uploader,
                                                        std::shared_ptr<platform::Clock> clock,
                                                        QList<czk::FileItem> items);
    ~BatchRenameViewModel() override;

    BatchRenameRules *rules() const { return m_rules; }
    BatchRenameRows *rows() const { return m_rows; }
    BatchRenameHistory *history() const { return m_history; }
    BatchRenameCsv *csv() const { return m_csv; }
    BatchRenameCommonRules *commonRules() const { return m_commonRules; }
    BatchRenameNotices *notices() const { return m_notices; }

    bool isSubmitting() const { return m_isSubmitting; }
    bool isPreviewing() const { return m_isPreviewing; }
    const std::optional<QString> &reqId() const { return m_reqId; }

    // ---- Session, preview and submit

    QCoro::Task<void> openSession(bool quiet);
    // Ends the model for good: no preview is sent afterwards and the session is closed.
    void closeSession();
    // Sends the rules after kPreviewPause of quiet; every call restarts the wait.
    Q_INVOKABLE void schedulePreview();
    QCoro::Task<void> refreshPreview(qint64 generation);
    // The number of files sent, or nothing (nothing changed, or the rename failed).
    QCoro::Task<std::optional<qint64>> submit();

    // ---- The dialog

    // What the dialog reports to its host; a rename or restore that ends after the dialog
    // closed still reports.
    std::function<void(qint64)> onFinished;
    std::function<void(qint64)> onRestored;

    // The dialog came on screen: opens the session, lists the saved combinations (a failure
    // leaves none), then schedules the first preview.
    Q_INVOKABLE void start();
    // The rename button: runs to its end even when the dialog closes.
    Q_INVOKABLE void confirm();

signals:
    void isSubmittingChanged();
    void isPreviewingChanged();

private:
    BatchRenameViewModel(czk::APIClient &client, BatchRenameCsv::Uploader uploader,
                         std::shared_ptr<platform::Clock> clock, QList<czk::FileItem> items);

    void setSubmitting(bool on);
    void setPreviewing(bool on);
    // Opens the session again in the background (after a typed name or a left-out row).
    void reopenSession(bool thenPreview);
    std::shared_ptr<const void> retain() { return shared_from_this(); }

    czk::FileService m_fileService;
    std::shared_ptr<platform::Clock> m_clock;
    BatchRenameNotices *m_notices = nullptr;
    BatchRenameRules *m_rules = nullptr;
    BatchRenameRows *m_rows = nullptr;
    BatchRenameHistory *m_history = nullptr;
    BatchRenameCsv *m_csv = nullptr;
    BatchRenameCommonRules *m_commonRules = nullptr;

    bool m_isSubmitting = false;
    bool m_isPreviewing = false;
    std::optional<QString> m_reqId;
    platform::CancelToken m_previewToken;
    qint64 m_previewGeneration = 0;
    qint64 m_sessionGeneration = 0;
    bool m_isFinished = false;
};

} // namespace quorvel
