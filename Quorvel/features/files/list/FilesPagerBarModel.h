#pragma once

#include "Quorvel/foundation/ui/BackgroundExtraction.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace quorvel {

class AppEvents;

class FilesViewModel;

// The paged file list's bottom bar (`FilesPagerBar`): the pane's paging values for the shared
// pager row, the page-size choice, and the status strip's texts (page contents, selection,
// receive note, background extraction, loading). Main thread.
class FilesPagerBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the file list screen")
    Q_PROPERTY(int currentPage READ currentPage NOTIFY changed FINAL)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY changed FINAL)
    Q_PROPERTY(int pageSize READ pageSize NOTIFY changed FINAL)
    // A double holds every count a listing can give exactly (QML's int is 32 bits).
    Q_PROPERTY(double totalCount READ totalCount NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList pageSizeOptions READ pageSizeOptions CONSTANT FINAL)
    Q_PROPERTY(QString pageContentsText READ pageContentsText NOTIFY changed FINAL)
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsReceiveHistory READ showsReceiveHistory NOTIFY changed FINAL)
    Q_PROPERTY(QString backgroundExtractText READ backgroundExtractText NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    // The bar's width from which the receive note shows (the screen gives 1250).
    Q_PROPERTY(double receiveNoteMinWidth READ receiveNoteMinWidth WRITE setReceiveNoteMinWidth NOTIFY changed FINAL)

public:
    static constexpr double kReceiveNoteMinWidth = 1250;

    // What the bar shows of its pane.
    struct Snapshot {
        qint64 page = 1;
        qint64 totalPages = 1;
        qint64 totalCount = 0;
        qint64 files = 0;
        qint64 folders = 0;
        qint64 selected = 0;
        bool receiveHistory = false;
        bool isLoading = false;
        std::optional<BackgroundExtraction::Shown> extract;
    };

    // Follows the pane (and the background extraction, when given).
    FilesPagerBarModel(FilesViewModel *pane, BackgroundExtraction *extraction, platform::UserDefaults &defaults,
                       AppEvents &events, QObject *parent = nullptr);

    int currentPage() const { return int(m_shown.page); }
    int totalPages() const { return int(std::min<qint64>(m_shown.totalPages, std::numeric_limits<int>::max())); }
    // The stored "filesPageSize" when it is one of the options, else 200.
    int pageSize() const;
    double totalCount() const { return double(m_shown.totalCount); }
    QVariantList pageSizeOptions() const;
    QString pageContentsText() const;
    QString selectionText() const;
    bool showsReceiveHistory() const { return m_shown.receiveHistory; }
    QString backgroundExtractText() const;
    // "后台解压 " the archive's name, "… ", the progress and "%".
    static QString backgroundExtractText(const BackgroundExtraction::Shown &extract);
    bool isLoading() const { return m_shown.isLoading; }
    double receiveNoteMinWidth() const { return m_receiveNoteMinWidth; }
    void setReceiveNoteMinWidth(double width);

    // "本页 12 个（文件 10 个，文件夹 2 个）"; empty for an empty page.
    static QString pageContentsText(qint64 files, qint64 folders);
    // The receive note shows on the receive history list from the minimum width on.
    Q_INVOKABLE bool showsReceiveNote(double barWidth) const;

    Q_INVOKABLE void goToPage(int page);
    // Stores the size under "filesPageSize" and announces the paging change, also for the
    // current size (every pane then returns to page 1).
    Q_INVOKABLE void applyPageSize(int size);
    // The extraction button: asks the screen to show the extraction's progress panel.
    Q_INVOKABLE void openBackgroundExtractPanel() { emit backgroundExtractPanelRequested(); }

    // What is shown, as read from the pane.
    const Snapshot &shown() const { return m_shown; }
    void show(Snapshot snapshot);

signals:
    void changed();
    void backgroundExtractPanelRequested();

private:
    void refresh();

    QPointer<FilesViewModel> m_pane;
    QPointer<BackgroundExtraction> m_extraction;
    platform::UserDefaults &m_defaults;
    AppEvents &m_events;
    double m_receiveNoteMinWidth = kReceiveNoteMinWidth;
    Snapshot m_shown;
};

} // namespace quorvel
