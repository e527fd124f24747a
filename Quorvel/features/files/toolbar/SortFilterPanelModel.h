#pragma once

#include "Quorvel/foundation/ui/AppEvents.h"
#include "CoreZarnKit/files/FileSort.h"
#include "Quorvel/foundation/components/SortFilterOptions.h"
#include "Quorvel/features/files/model/FilesViewModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

// The sort and filter panel of one file-list pane (the content of the popover of its sort and
// filter button): what the panel shows, read from the pane model, and what its controls do
// to it. It keeps no state of its own; every change the pane model publishes shows at once.
class SortFilterPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the file list screen over its pane model")
    // The pills, in the order shown: [{label, icon}]; labels are string-table keys.
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT FINAL)
    Q_PROPERTY(QVariantList typeOptions READ typeOptions CONSTANT FINAL)
    Q_PROPERTY(bool gridMode READ gridMode NOTIFY gridModeChanged FINAL)
    // The switches show the pane model's values, whatever was last clicked.
    Q_PROPERTY(bool hiddenModeOn READ hiddenModeOn NOTIFY hiddenModeOnChanged FINAL)
    Q_PROPERTY(bool folderPin READ folderPin NOTIFY folderPinChanged FINAL)
    Q_PROPERTY(bool showCover READ showCover NOTIFY showCoverChanged FINAL)
    // The sort section and the suffix pill: not for a history list, unless it shows a search.
    Q_PROPERTY(bool showsSortSection READ showsSortSection NOTIFY showsSortSectionChanged FINAL)
    // The index of the active pill, -1 when none is.
    Q_PROPERTY(int activeSortIndex READ activeSortIndex NOTIFY activeSortIndexChanged FINAL)
    Q_PROPERTY(int activeTypeIndex READ activeTypeIndex NOTIFY activeTypeIndexChanged FINAL)
    // "其他", or "." and the suffix filter in force.
    Q_PROPERTY(QString suffixLabel READ suffixLabel NOTIFY suffixLabelChanged FINAL)
    Q_PROPERTY(bool suffixActive READ suffixActive NOTIFY suffixActiveChanged FINAL)

public:
    using SortOption = SortFilterOptions::SortOption;
    // The field a sort option stands for in a pane showing `column`.
    static czk::FileSort::Field resolvedField(const SortOption &option, FilesSorting::TimeColumn column);

    // The shortcut help is asked for through `events` (none: it is not asked for).
    SortFilterPanelModel(FilesViewModel *pane, AppEvents *events, QObject *parent = nullptr);

    QVariantList sortOptions() const { return SortFilterOptions::sortOptionList(); }
    QVariantList typeOptions() const { return SortFilterOptions::typeOptionList(); }
    bool gridMode() const { return m_state.gridMode; }
    bool hiddenModeOn() const { return m_state.hiddenModeOn; }
    bool folderPin() const { return m_state.folderPin; }
    bool showCover() const { return m_state.showCover; }
    bool showsSortSection() const { return m_state.showsSortSection; }
    int activeSortIndex() const { return m_state.activeSortIndex; }
    int activeTypeIndex() const { return m_state.activeTypeIndex; }
    QString suffixLabel() const { return m_state.suffixLabel; }
    bool suffixActive() const { return m_state.suffixActive; }

    // A view-mode button, selected or not: sets the mode and calls the pane's change handler
    // with the mode before.
    Q_INVOKABLE void chooseViewMode(bool grid);
    // On asks the file list screen for the hidden-mode password; off starts leaving hidden
    // mode without waiting for it.
    Q_INVOKABLE void setHiddenMode(bool on);
    Q_INVOKABLE void setFolderPin(bool pin);
    Q_INVOKABLE void setShowCover(bool show);
    Q_INVOKABLE void chooseSort(int index);
    Q_INVOKABLE void chooseType(int index);
    // Asks the file list screen for the suffix filter dialog.
    Q_INVOKABLE void chooseSuffix();
    // Asks the active file list for its keyboard-shortcut help (AppEvents::filesMenuActionTriggered).
    Q_INVOKABLE void showShortcutHelp();

signals:
    void gridModeChanged();
    void hiddenModeOnChanged();
    void folderPinChanged();
    void showCoverChanged();
    void showsSortSectionChanged();
    void activeSortIndexChanged();
    void activeTypeIndexChanged();
    void suffixLabelChanged();
    void suffixActiveChanged();

private:
    struct State {
        bool gridMode = false;
        bool hiddenModeOn = false;
        bool folderPin = false;
        bool showCover = false;
        bool showsSortSection = true;
        int activeSortIndex = -1;
        int activeTypeIndex = -1;
        QString suffixLabel;
        bool suffixActive = false;
    };
    State read() const;
    void refresh();

    QPointer<FilesViewModel> m_pane;
    QPointer<AppEvents> m_events;
    State m_state;
};

} // namespace quorvel
