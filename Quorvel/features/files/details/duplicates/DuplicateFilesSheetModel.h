#pragma once

#include "CoreZarnKit/fileops/DuplicateFile.h"
#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

class FilePropertiesModel;
class FilesViewModel;

// `DuplicateFilesSheet`: the copies of one file's content, with the current file kept (tagged,
// locked, never selected or deleted) and the others selectable by click, Shift-click from the
// anchor, Ctrl-click, checkboxes, the all-others checkbox and a rubber band over rows of a
// fixed pitch, and deletable (after a confirmation) through the pane, which moves them to the
// recycle bin. A copy's properties open over the sheet. Main thread.
class DuplicateFilesSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet's presenter")
    Q_MOC_INCLUDE("Quorvel/features/files/details/properties/FilePropertiesModel.h")
    // {id, name, sizeText, kindText, timeText, locationText, isCurrent, selected, deleting,
    //  assetName (its type icon)} per row, in the order handed in.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
    Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY changed FINAL)
    Q_PROPERTY(QString deleteButtonTitle READ deleteButtonTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool canDeleteSelected READ canDeleteSelected NOTIFY changed FINAL)
    // An OthersSelection.
    Q_PROPERTY(int allOthersState READ allOthersState NOTIFY changed FINAL)
    Q_PROPERTY(bool hasOthers READ hasOthers NOTIFY changed FINAL)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY changed FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT FINAL)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle CONSTANT FINAL)
    Q_PROPERTY(bool showsConfirmation READ showsConfirmation NOTIFY changed FINAL)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool hasDeleteError READ hasDeleteError NOTIFY changed FINAL)
    Q_PROPERTY(QString deleteError READ deleteErrorText NOTIFY changed FINAL)
    Q_PROPERTY(bool showsMarquee READ showsMarquee NOTIFY changed FINAL)
    Q_PROPERTY(QRectF marqueeRect READ marqueeRectValue NOTIFY changed FINAL)
    // The properties of the copy whose properties button was pressed, shown over the sheet; none
    // while they are closed.
    Q_PROPERTY(quorvel::FilePropertiesModel *properties READ properties NOTIFY propertiesChanged FINAL)

public:
    // How many of the other copies are selected.
    enum OthersSelection { NoneSelected, SomeSelected, AllSelected };
    Q_ENUM(OthersSelection)

    // Rows repeat every 63 points: a 62-point row and its divider.
    static constexpr double kRowPitch = 63;

    DuplicateFilesSheetModel(FilesViewModel *pane, QString sourceFileId, QList<czk::DuplicateFile> files,
                             std::function<void(const QString &folderId)> openLocation, QObject *parent = nullptr);

    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }

    // The file item of a copy: for its type icon and its properties.
    static czk::FileItem fileItem(const czk::DuplicateFile &copy);
    // "MP4 文件" from the name's extension (else the service's type code); "文件" without.
    static QString kindText(const czk::DuplicateFile &copy);

    const QList<czk::DuplicateFile> &displayedFiles() const { return m_files; }
    const QSet<QString> &selectedIDs() const { return m_selected; }
    const std::optional<QString> &selectionAnchorID() const { return m_anchor; }
    QSet<QString> deletableIDs() const;
    QSet<QString> selectedDeletableIDs() const;
    bool allOthersSelected() const;
    int otherCopiesCount() const;

    QVariantList rows() const;
    QString subtitle() const;
    QString selectionSummary() const;
    QString deleteButtonTitle() const;
    bool canDeleteSelected() const;
    int allOthersState() const;
    bool hasOthers() const { return otherCopiesCount() > 0; }
    bool isDeleting() const { return !m_deleting.isEmpty(); }
    bool isEmpty() const { return m_files.isEmpty(); }
    QString emptyTitle() const;
    QString emptySubtitle() const;
    bool showsConfirmation() const { return !m_pendingDelete.isEmpty(); }
    QString confirmationTitle() const;
    bool hasDeleteError() const { return m_deleteError.has_value(); }
    QString deleteErrorText() const { return m_deleteError.value_or(QString()); }
    bool showsMarquee() const { return m_marqueeRect.has_value(); }
    QRectF marqueeRectValue() const { return m_marqueeRect.value_or(QRectF()); }

    // A click on a copy's name with the click's own modifiers (Ctrl for the toggle).
    Q_INVOKABLE void handleNameClick(const QString &id, int modifiers);
    Q_INVOKABLE void toggleSelection(const QString &id);
    Q_INVOKABLE void toggleAllOthers();
    // A rubber band from `from` to `to` in the list's content coordinates; `toggles`: Ctrl
    // held (read at the drag's first change only).
    Q_INVOKABLE void updateMarquee(QPointF from, QPointF to, bool toggles);
    Q_INVOKABLE void endMarquee();
    Q_INVOKABLE void requestDelete(const QString &id);
    Q_INVOKABLE void requestDeleteSelected();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void closeDeleteError();
    // The copy's folder ("0" for none): the presenter closes the sheet and shows it.
    Q_INVOKABLE void openLocation(const QString &id);
    // The copy's properties over the sheet, with the same pane and the sheet's folder opening and
    // no other action; each opening reads them afresh.
    Q_INVOKABLE void openProperties(const QString &id);
    Q_INVOKABLE void closeProperties();
    FilePropertiesModel *properties() const;
    // The delete started by confirmDelete, awaited (tests).
    QCoro::Task<void> deleting(QSet<QString> ids, QList<czk::DuplicateFile> targets);

signals:
    void changed();
    void propertiesChanged();

private:
    const czk::DuplicateFile *find(const QString &id) const;

    QPointer<FilesViewModel> m_pane;
    QString m_sourceFileId;
    QList<czk::DuplicateFile> m_files;
    std::function<void(const QString &)> m_openLocation;
    bool m_initiallyHadFiles = false;
    QTimeZone m_zone;
    QSet<QString> m_selected;
    std::optional<QString> m_anchor;
    QSet<QString> m_pendingDelete;
    QSet<QString> m_deleting;
    std::optional<QString> m_deleteError;
    std::optional<QRectF> m_marqueeRect;
    std::optional<QSet<QString>> m_marqueeBase;
    QPointer<FilePropertiesModel> m_properties;
};

} // namespace quorvel
