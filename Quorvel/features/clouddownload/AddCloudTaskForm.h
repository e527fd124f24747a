#pragma once

#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <memory>

class QQuickWindow;

class QQuickItem;

namespace quorvel {

class CloudDownloadScreenState;
class CloudDownloadViewModel;
class FileChooser;

// The add sheet's side of one presentation: its link text (kept by whoever presented it, so it
// outlives the sheet), the submission with its inline error, the save folder menu, the torrent
// chooser, the quota and progress lines, and the agreement page. The sheet ends (`finished`)
// when a submission is accepted or a parsed torrent waits for its file choice. Main thread.
class AddCloudTaskForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that presents the add sheet")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString inlineError READ inlineError NOTIFY stateChanged FINAL)
    Q_PROPERTY(QStringList savePathNames READ savePathNames NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString selectedPathName READ selectedPathName NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString quotaText READ quotaText NOTIFY modelChanged FINAL)
    Q_PROPERTY(bool isParsingTorrent READ isParsingTorrent NOTIFY modelChanged FINAL)
    // Empty while no long batch is being added.
    Q_PROPERTY(QString progressText READ progressText NOTIFY modelChanged FINAL)
public:
    // The service agreement on the main site.
    static inline const QString kAgreementPath = QStringLiteral("/agreement.html");

    // The text lives in `state` (the screen's add text), or in the form itself without one.
    AddCloudTaskForm(CloudDownloadViewModel *model, CloudDownloadScreenState *state, QObject *parent = nullptr);
    ~AddCloudTaskForm() override;

    // The chooser of torrent files (the window's dialog unless set; tests).
    void setFileChooser(std::shared_ptr<FileChooser> chooser) { m_chooser = std::move(chooser); }

    QString text() const;
    void setText(const QString &text);
    // Blank text (spaces and line breaks only) cannot be sent.
    bool canSubmit() const;
    bool isSubmitting() const { return m_isSubmitting; }
    const QString &inlineError() const { return m_inlineError; }
    QStringList savePathNames() const;
    QString selectedPathName() const;
    QString quotaText() const;
    bool isParsingTorrent() const;
    QString progressText() const;

    // "开始下载": the text as it stands; a refusal the sheet shows stays until the next one.
    Q_INVOKABLE void submit();
    // One of the save folder menu's entries.
    Q_INVOKABLE void chooseSavePath(int index);
    // "选择其他文件夹…": the folder picker over the sheet `from` is in.
    Q_INVOKABLE void chooseOtherFolder(QQuickItem *from);
    // "添加BT任务": a torrent file of the computer, from the chooser over `window`.
    Q_INVOKABLE void chooseTorrent(QQuickWindow *window);
    // The agreement link of the notice: the program's web window with the session's cookies.
    Q_INVOKABLE void openAgreement();
    // "购买": the purchase centre's quota tab; the sheet stays.
    Q_INVOKABLE void buyQuota();

signals:
    void textChanged();
    void stateChanged();
    void modelChanged();
    // The sheet may close.
    void finished();

private:
    QPointer<CloudDownloadViewModel> m_model;
    QPointer<CloudDownloadScreenState> m_state;
    std::shared_ptr<FileChooser> m_chooser;
    platform::CancelToken m_lifetime;
    bool m_isSubmitting = false;
    QString m_inlineError;
    QString m_ownText;
};

} // namespace quorvel
