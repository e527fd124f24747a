#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace quorvel {

class LabelDialogModel;
class PlayerLabelHost;
class VideoPlayerModel;

// The more panel's state over the model: its tab, the two stored settings it shows (the play
// mode as stored and the bottom progress line), the file section's cells and rows, the picture
// and sound tabs' choices, and the presentations its actions open (confirmations through the
// window's alerts, the label dialog, the remark editor, the share sheet). The file's actions
// themselves are the model's and report in its toast. Main thread.
class PlayerMorePanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Quorvel/features/player/video/VideoPlayerModel.h")
    Q_MOC_INCLUDE("Quorvel/foundation/ui/LabelDialogModel.h")
    Q_PROPERTY(quorvel::VideoPlayerModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The item whose window shows the sheets.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged FINAL)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY fileChanged FINAL)
    Q_PROPERTY(bool libraryMode READ libraryMode NOTIFY fileChanged FINAL)
    Q_PROPERTY(QVariantList cells READ cells NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString locationText READ locationText NOTIFY fileChanged FINAL)
    Q_PROPERTY(bool locationOpens READ locationOpens NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString labelsText READ labelsText NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString remarkText READ remarkText NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString storedPlayMode READ storedPlayMode NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool bottomProgressOn READ bottomProgressOn WRITE setBottomProgressOn NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QVariantList playModeChips READ playModeChips NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QVariantList aspectChips READ aspectChips NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QVariantList rotationChips READ rotationChips NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QVariantList colorRows READ colorRows NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool colorAtDefaults READ colorAtDefaults NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool delayAvailable READ delayAvailable NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QVariantList quickPresets READ quickPresets NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QVariantList menuPresets READ menuPresets NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool menuPresetSelected READ menuPresetSelected NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QStringList bandFrequencies READ bandFrequencies CONSTANT FINAL)
    // Presentations.
    Q_PROPERTY(quorvel::LabelDialogModel *labelDialog READ labelDialog NOTIFY presentationsChanged FINAL)
    Q_PROPERTY(bool showShare READ showShare NOTIFY presentationsChanged FINAL)
    Q_PROPERTY(QString shareItemName READ shareItemName NOTIFY presentationsChanged FINAL)
    Q_PROPERTY(bool showRemarkEditor READ showRemarkEditor NOTIFY presentationsChanged FINAL)
    Q_PROPERTY(QString remarkInitialText READ remarkInitialText NOTIFY presentationsChanged FINAL)
public:
    explicit PlayerMorePanelState(QObject *parent = nullptr);
    ~PlayerMorePanelState() override;

    VideoPlayerModel *model() const;
    void setModel(VideoPlayerModel *model);
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    const QString &tab() const { return m_tab; }
    void setTab(const QString &tab);

    // The file section.
    bool hasFile() const;
    bool libraryMode() const;
    // Each: key, asset, title, tint ("amber", "red" or empty).
    QVariantList cells() const;
    QString locationText() const;
    bool locationOpens() const;
    QString labelsText() const;
    QString remarkText() const;
    Q_INVOKABLE void triggerCell(const QString &key);
    Q_INVOKABLE void openLocation();
    Q_INVOKABLE void openLabels();
    Q_INVOKABLE void openRemarkEditor();
    Q_INVOKABLE void saveRemark(const QString &text);
    Q_INVOKABLE void closeRemarkEditor();
    Q_INVOKABLE void closeShare();
    Q_INVOKABLE void closeLabelDialog();
    // The header's shortcut button: the panel closes, the keyboard help shows.
    Q_INVOKABLE void showShortcuts();
    // When the panel comes on screen: the stored play mode to the model, the properties read
    // again, the colour filters given to the engine again.
    Q_INVOKABLE void appeared();

    // The picture tab.
    QString storedPlayMode() const;
    bool bottomProgressOn() const;
    void setBottomProgressOn(bool on);
    // Each chip: title, selected.
    QVariantList playModeChips() const;
    QVariantList aspectChips() const;
    QVariantList rotationChips() const;
    Q_INVOKABLE void choosePlayMode(int index);
    Q_INVOKABLE void chooseAspect(int index);
    Q_INVOKABLE void chooseRotation(int index);
    // Each row: label, value.
    QVariantList colorRows() const;
    bool colorAtDefaults() const;
    Q_INVOKABLE void setColorValue(int row, double position);
    Q_INVOKABLE void resetColors();
    Q_INVOKABLE void applyHDRPreset();
    Q_INVOKABLE void stepSkip(bool outro, bool longer);
    Q_INVOKABLE void commitSkip(bool outro, double typed);

    // The sound tab.
    bool delayAvailable() const;
    Q_INVOKABLE void commitDelay(double typed);
    // Each: raw, title, selected.
    QVariantList quickPresets() const;
    QVariantList menuPresets() const;
    bool menuPresetSelected() const;
    Q_INVOKABLE void choosePreset(const QString &raw);
    QStringList bandFrequencies() const;

    LabelDialogModel *labelDialog() const { return m_labelDialog; }
    bool showShare() const { return m_showShare; }
    QString shareItemName() const;
    bool showRemarkEditor() const { return m_showRemarkEditor; }
    QString remarkInitialText() const;

signals:
    void modelChanged();
    void tabChanged();
    void fileChanged();
    void settingsChanged();
    void presentationsChanged();
    // The player's window is to close (a delete went through, the location row).
    void closeWindowRequested();

private:
    bool presetSelected(const QString &raw) const;
    void setSkip(bool outro, int seconds);
    PlayerLabelHost &labelHost();
    static QCoro::Task<void> runDelete(QPointer<PlayerMorePanelState> self, bool confirmed, QString warning);
    static QCoro::Task<void> runHideConfirm(QPointer<PlayerMorePanelState> self);
    // The folder picker (0 move, 1 copy), then the model's move or copy.
    static QCoro::Task<void> runFolderPicker(QPointer<PlayerMorePanelState> self, int mode);
    // The library entry: the confirmation with the related switch (off), the friends, the sending.
    static QCoro::Task<void> runLibraryShare(QPointer<PlayerMorePanelState> self);

    QPointer<VideoPlayerModel> m_model;
    QPointer<QQuickItem> m_host;
    QList<QMetaObject::Connection> m_connections;
    QString m_tab = QStringLiteral("video");
    QString m_shownFileId;
    PlayerLabelHost *m_labelHost = nullptr;
    LabelDialogModel *m_labelDialog = nullptr;
    bool m_showShare = false;
    bool m_showRemarkEditor = false;
};

} // namespace quorvel
