#pragma once

#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace quorvel {

// The tags page's labels: every label of the user with its file count, the order the page shows
// them in, making and deleting labels, and the text of the last failure. The main window keeps
// one for its whole life; the page reads it and starts its loads. Main thread.
class TagsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // {id, name, color, dot, fileCountText} of each label, in the order of the sort mode.
    Q_PROPERTY(QVariantList sortedLabels READ sortedLabelRows NOTIFY labelsChanged FINAL)
    Q_PROPERTY(int labelCount READ labelCount NOTIFY labelsChanged FINAL)
    Q_PROPERTY(QString labelCountText READ labelCountText NOTIFY labelsChanged FINAL)
    // "time" or "name".
    Q_PROPERTY(QString sortMode READ sortModeRaw WRITE setSortModeRaw NOTIFY sortModeChanged FINAL)
    // {value, title} of the sort menu's entries.
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY labelsChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)
public:
    enum class SortMode { time, name };

    explicit TagsViewModel(ScreenServices services, QObject *parent = nullptr);

    const QList<czk::FileLabel> &labels() const { return m_labels; }
    // A copy of the labels in the sort mode's order; labels that compare equal keep the
    // service's order.
    QList<czk::FileLabel> sortedLabels() const;
    QVariantList sortedLabelRows() const;
    int labelCount() const { return int(m_labels.size()); }
    QString labelCountText() const;
    SortMode sortMode() const { return m_sortMode; }
    void setSortMode(SortMode mode);
    QString sortModeRaw() const;
    void setSortModeRaw(const QString &raw);
    static std::optional<SortMode> sortModeFromRaw(const QString &raw);
    static QVariantList sortOptions();
    bool isLoading() const { return m_runningLoads > 0; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    czk::FileService &fileService() { return m_fileService; }

    // Loads the labels with their file counts. Loads may overlap: only the latest one started
    // replaces the labels, and the loading flag clears when none is left running. A load whose
    // page went away (`stillWanted` false when it answers) changes nothing.
    QCoro::Task<void> reload();
    // Makes a label by name, then colours it unless the colour is empty or white (a failed
    // colouring is dropped), then reloads.
    QCoro::Task<void> createLabel(QString name, QString color);
    // Sends both name and colour; reloads on success.
    QCoro::Task<void> editLabel(QString id, QString name, QString color);
    QCoro::Task<void> deleteLabel(QString id);
    // Cancellation: nothing. Not signed in: signs out, keeping the saved login. Anything else:
    // its text in errorMessage.
    void handleError(const std::exception_ptr &error);

    // The page showed the failure.
    void clearErrorMessage() { setErrorMessage(std::nullopt); }
    // Loads dropped from here on until the next startReload (the page left the screen).
    void cancelLoads();
    // Starts a load that runs on by itself.
    Q_INVOKABLE void startReload();

signals:
    void labelsChanged();
    void sortModeChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    void setErrorMessage(std::optional<QString> text);

    ScreenServices m_services;
    czk::FileService m_fileService;
    QList<czk::FileLabel> m_labels;
    SortMode m_sortMode = SortMode::time;
    int m_runningLoads = 0;
    int m_loadGeneration = 0;
    std::optional<QString> m_errorMessage;
};

} // namespace quorvel
