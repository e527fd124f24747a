#pragma once

#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"
#include "platform/async/CancelToken.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class FileChooser;

// The report dialog's state: the files reported, the reason type chosen (one of thirteen,
// never back to none), the written reason (cut to `maxReason` user-perceived characters), and
// the pictures attached, each uploaded as soon as it is added. Submitting needs a type and a
// reason with a character other than blanks (line breaks count as written); it hands over the
// files, the type, the reason without blanks at its ends and the tokens of the uploads that
// have finished, then asks to be dismissed. It sends nothing itself: the presenter's
// `uploadImage` and `onSubmit` do. Main thread.
class ReportDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that reports")
    // [{fid, name, assetName}] in the caller's order.
    Q_PROPERTY(QVariantList files READ files CONSTANT FINAL)
    // "（2 个文件）" from two files on, else empty.
    Q_PROPERTY(QString countText READ countText NOTIFY languageChanged FINAL)
    // 44 points a file, at most three rows.
    Q_PROPERTY(double fileBoxHeight READ fileBoxHeight CONSTANT FINAL)
    // [{type, label}]
    Q_PROPERTY(QVariantList options READ options CONSTANT FINAL)
    Q_PROPERTY(QString selected READ selected NOTIFY changed FINAL)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed FINAL)
    Q_PROPERTY(int maxReason READ maxReason CONSTANT FINAL)
    // "还可以输入%lld个字".
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed FINAL)
    // [{id, image, uploading}] in the order added.
    Q_PROPERTY(QVariantList images READ images NOTIFY imagesChanged FINAL)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed FINAL)
    // The dialog's view: the picker opens over its window.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged FINAL)

public:
    static constexpr int kMaxReason = 500;
    static constexpr double kFileRowHeight = 44;
    static constexpr double kFileBoxMaxHeight = 132;

    // The upload of one picture (bytes, file name, width, height): its token, or none when it failed.
    using UploadImage = std::function<QCoro::Task<std::optional<QString>>(QByteArray, QString, int, int)>;
    using Submit = std::function<void(QList<czk::ShareDetailFile>, QString, QString, QStringList)>;

    ReportDialogModel(QList<czk::ShareDetailFile> files, UploadImage uploadImage, Submit onSubmit,
                      QObject *parent = nullptr);
    ~ReportDialogModel() override;

    // The reasons in their order: {type sent, label shown}.
    static QList<std::pair<QString, QString>> reasons();
    // The text without the blanks (spaces, tabs, other space separators) at its ends.
    static QString trimmedBlanks(const QString &text);

    const QList<czk::ShareDetailFile> &reportedFiles() const { return m_files; }
    QVariantList files() const;
    QString countText() const;
    double fileBoxHeight() const;
    QVariantList options() const;
    QString selected() const { return m_selected; }
    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    int maxReason() const { return kMaxReason; }
    QString remainingText() const;
    QVariantList images() const;
    bool canSubmit() const;
    // The tokens of the finished uploads, in the order of the pictures.
    QStringList tokens() const;

    Q_INVOKABLE void choose(const QString &type);
    // Asks for pictures (several; PNG, JPEG, GIF, BMP, TIFF, WebP and HEIC) and adds them.
    Q_INVOKABLE void pickImages();
    // Each readable file that decodes to a picture becomes a tile and starts its upload; the
    // others are skipped.
    void addImageFiles(const QList<QUrl> &files);
    Q_INVOKABLE void removeImage(const QString &id);
    Q_INVOKABLE void submit();

    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    // The chooser of pictures (the program's unless a test gives one).
    std::function<std::unique_ptr<FileChooser>(QQuickWindow *)> makeChooser;

signals:
    void changed();
    void imagesChanged();
    void languageChanged();
    void hostChanged();
    // Submitted: the presenter closes the dialog.
    void dismissRequested();

private:
    struct Image {
        QString id;
        QImage thumb;
        std::optional<QString> token;
        bool uploading = true;
    };
    static QCoro::Task<void> runPick(QPointer<ReportDialogModel> self);
    static QCoro::Task<void> runUpload(QPointer<ReportDialogModel> self, QString id, QByteArray bytes, QString name,
                                       int width, int height);

    QList<czk::ShareDetailFile> m_files;
    UploadImage m_uploadImage;
    Submit m_onSubmit;
    QString m_selected;
    QString m_reason;
    QList<Image> m_images;
    QPointer<QQuickItem> m_host;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
