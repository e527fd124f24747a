#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/pickers/DrivePickerModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quorvel {

// The cloud-file picker's model: one folder of the drive at a time (its folders, to walk on, and
// its files of the mode's kind) and a search over the whole drive keeping the same. It hands
// nothing back itself; the picker's view does. The audio library adds audio files with it, the
// video library video files (WatchFilePickerView), their sheets pick a cover image, the video
// player a subtitle file. Only the newest listing is
// shown (a folder left before its answer came never replaces the one shown), and a keystroke
// restarts the search's pause. Main thread.
class ListenFilePickerViewModel : public quorvel::DrivePickerModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the picker's opener")
    Q_PROPERTY(QString mode READ modeRaw CONSTANT FINAL)
    Q_PROPERTY(bool multiple READ multiple CONSTANT FINAL)
    // "音频", "视频", "图片" or "字幕", in the interface language.
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY languageChanged FINAL)
public:
    // Several audio files, one image, one subtitle file, several video files.
    enum class Mode { audioMulti, imageSingle, subtitleSingle, videoMulti };
    // At most this many entries of one folder are listed (folders first).
    static constexpr qint64 kListingLimit = 1000;

    ListenFilePickerViewModel(ScreenServices services, Mode mode, QObject *parent = nullptr);
    ~ListenFilePickerViewModel() override;

    Mode mode() const { return m_mode; }
    QString modeRaw() const;
    bool multiple() const { return m_mode == Mode::audioMulti || m_mode == Mode::videoMulti; }
    QString kindLabel() const;
    // Folders always; files of the mode's kind (audio, video or image by preview kind, subtitles
    // by extension).
    bool accepts(const czk::FileItem &item) const;

    // The name with every occurrence of the trimmed search text (case and diacritics aside) in
    // bold `highlight`, as styled text.
    Q_INVOKABLE QString nameHtml(const QString &name, const QColor &highlight) const;
    // The file's size as the picker writes it ("31.5 MB").
    Q_INVOKABLE QString sizeText(const QString &id) const;

signals:
    void languageChanged();

protected:
    bool keepsEntry(const czk::FileItem &item) const override { return accepts(item); }

private:
    ScreenServices m_services;
    Mode m_mode;
};

} // namespace quorvel
