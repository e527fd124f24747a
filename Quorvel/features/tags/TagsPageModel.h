#pragma once

#include "CoreZarnKit/files/FileLabel.h"
#include "Quorvel/features/tags/LabelEditorModel.h"
#include "Quorvel/features/tags/TagsViewModel.h"
#include "Quorvel/foundation/ui/LabelFilesList.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

namespace quorvel {

// The tags page's own state over the labels model and the file list of an opened label: which
// of the two shows (the opened label lives in the file list, so it outlasts the page), the label
// editor while it is open, the label asked to delete, and the last failure to show. Main thread.
class TagsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(quorvel::TagsViewModel *tags READ tags CONSTANT FINAL)
    // The file list of an opened label (a FilesViewModel).
    Q_PROPERTY(QObject *files READ files CONSTANT FINAL)
    Q_PROPERTY(bool showsLabelFiles READ showsLabelFiles NOTIFY openLabelChanged FINAL)
    Q_PROPERTY(QString openLabelName READ openLabelName NOTIFY openLabelChanged FINAL)
    Q_PROPERTY(quorvel::LabelEditorModel *editor READ editor NOTIFY editorChanged FINAL)
    Q_PROPERTY(bool showsDeleteConfirmation READ showsDeleteConfirmation NOTIFY deleteTargetChanged FINAL)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deleteTargetChanged FINAL)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deleteTargetChanged FINAL)
public:
    TagsPageModel(TagsViewModel &tags, LabelFilesList files, QObject *parent = nullptr);
    ~TagsPageModel() override;

    TagsViewModel *tags() const { return m_tags; }
    QObject *files() const { return m_files.model; }
    bool showsLabelFiles() const;
    QString openLabelName() const;
    LabelEditorModel *editor() const { return m_editor; }
    const std::optional<czk::FileLabel> &deleteTarget() const { return m_deleteTarget; }
    bool showsDeleteConfirmation() const { return m_deleteTarget.has_value(); }
    QString deleteTitle() const;
    QString deleteMessage() const;

    // The page came on screen: the labels load again. Leaving drops a load still running.
    Q_INVOKABLE void pageShown();
    Q_INVOKABLE void pageHidden();
    // Lists the label's files in place of the cards; back brings the cards.
    Q_INVOKABLE void openLabel(const QString &id);
    Q_INVOKABLE void back();
    // Opens a fresh editor for a new label, or for the label of that id.
    Q_INVOKABLE void newLabel();
    Q_INVOKABLE void editLabel(const QString &id);
    Q_INVOKABLE void closeEditor();
    Q_INVOKABLE void askDelete(const QString &id);
    // Deletes the label asked for (the confirmation closes at once), or closes it.
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void dismissError();

signals:
    void openLabelChanged();
    void editorChanged();
    void deleteTargetChanged();

private:
    std::optional<czk::FileLabel> labelWithId(const QString &id) const;
    void openEditor(std::optional<czk::FileLabel> label);
    void editorConfirmed(const QString &name, const QString &color);

    QPointer<TagsViewModel> m_tags;
    LabelFilesList m_files;
    QPointer<LabelEditorModel> m_editor;
    std::optional<czk::FileLabel> m_deleteTarget;
};

} // namespace quorvel
