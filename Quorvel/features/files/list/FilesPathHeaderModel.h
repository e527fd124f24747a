#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace quorvel {

class BreadcrumbViewModel;
class FilesViewModel;

// The row above the column headers: the select-all checkbox (outside search results), then the
// search results header (back to the folder, the scope menu), the history list's header (its
// title and clear-all), or the folder's breadcrumb; and the labels of the two return bars above
// it. Made in the path header's view with its pane.
class FilesPathHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *view READ view WRITE setView NOTIFY viewChanged FINAL)
    // Mode as a HeaderMode.
    Q_PROPERTY(int mode READ modeNumber NOTIFY changed FINAL)
    Q_PROPERTY(bool showsCheckbox READ showsCheckbox NOTIFY changed FINAL)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed FINAL)
    // "“报告” 搜索结果，共3项"
    Q_PROPERTY(QString searchBackText READ searchBackText NOTIFY changed FINAL)
    Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY changed FINAL)
    // {scope, text, checked}: the whole drive, then the shown folder.
    Q_PROPERTY(QVariantList scopeEntries READ scopeEntries NOTIFY changed FINAL)
    Q_PROPERTY(QString historyTitle READ historyTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString clearHistoryTooltip READ clearHistoryTooltip NOTIFY changed FINAL)
    // "返回" and the history's title: the bar that leads back to the history list.
    Q_PROPERTY(QString historyReturnText READ historyReturnText NOTIFY changed FINAL)
    // The property's type, whole for moc only.
    Q_MOC_INCLUDE("Quorvel/features/files/workspace/BreadcrumbViewModel.h")
    Q_PROPERTY(quorvel::BreadcrumbViewModel *breadcrumb READ breadcrumb NOTIFY viewChanged FINAL)
public:
    enum class Mode { breadcrumb, search, history };
    // Mode as the view compares it.
    enum HeaderMode { ModeBreadcrumb, ModeSearch, ModeHistory };
    Q_ENUM(HeaderMode)

    explicit FilesPathHeaderModel(QObject *parent = nullptr);
    ~FilesPathHeaderModel() override;

    QObject *view() const;
    void setView(QObject *view);
    Mode mode() const;
    int modeNumber() const { return int(mode()); }
    bool showsCheckbox() const;
    bool allSelected() const;
    QString searchBackText() const;
    QString scopeLabel() const;
    QVariantList scopeEntries() const;
    QString historyTitle() const;
    QString clearHistoryTooltip() const;
    QString historyReturnText() const;
    // Made when first asked for.
    BreadcrumbViewModel *breadcrumb() const;

    // Clears a selection of every shown item, else selects them all.
    Q_INVOKABLE void toggleSelectAll();
    // Back from the search result to its folder.
    Q_INVOKABLE void exitSearch();
    // 0: the whole drive, 1: the shown folder.
    Q_INVOKABLE void setSearchScope(int scope);

signals:
    void viewChanged();
    void changed();

private:
    // Follows the screen's pane, also when the screen is given another.
    void bindPane();

    QPointer<QObject> m_view;
    QPointer<FilesViewModel> m_pane;
    mutable BreadcrumbViewModel *m_breadcrumb = nullptr;
};

} // namespace quorvel
