#pragma once

#include "Quorvel/mainwindow/PlaceholderScreenModel.h"

#include <algorithm>

namespace quorvel {

// The transfer manager's state, as far as the main window and its sidebar use it: the numbers
// of unfinished uploads and downloads behind the sidebar's badge (each unfinished folder group
// counts once). The transfer screens, which come with their own subsystem, count them from the
// engines and publish them here. Main thread.
class TransferViewModel : public PlaceholderScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // Unfinished uploads plus unfinished downloads.
    Q_PROPERTY(int badgeCount READ badgeCount NOTIFY countsChanged FINAL)
public:
    enum class Kind { upload, download };

    explicit TransferViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent = nullptr);

    int unfinishedCount(Kind kind) const { return kind == Kind::upload ? m_uploads : m_downloads; }
    int badgeCount() const { return m_uploads + m_downloads; }
    void setUnfinishedCounts(int uploads, int downloads);

signals:
    void countsChanged();

private:
    int m_uploads = 0;
    int m_downloads = 0;
};

} // namespace quorvel
