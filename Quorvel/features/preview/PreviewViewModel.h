#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/preview/PreviewAssetCache.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QPdfDocument;

namespace czk {
class APIClient;
class DownloadAddressSource;
class DownloadService;
}

namespace quorvel {

class AppEvents;


// The state behind one preview window: the files, the position of the one shown and its
// loaded content. Pictures, PDF documents and texts are fetched once into the preview asset
// cache and opened from the cached file (the lease kept while shown); audio files get their
// stream address and headers for the player; video files, books and other kinds are refused
// with a hint, as are files over their kind's size limit. A load superseded by a newer one
// writes nothing. Main thread.
class PreviewViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the preview window")
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY indexChanged)
    Q_PROPERTY(bool canOpenInReader READ canOpenInReader NOTIFY indexChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY contentChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY contentChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY contentChanged)
    Q_PROPERTY(double receivedBytes READ receivedBytesReal NOTIFY contentChanged)
    Q_PROPERTY(double totalBytes READ totalBytesReal NOTIFY contentChanged)
    // What the window shows of the current file (see ContentView) and the hint of a refused kind.
    Q_PROPERTY(QString currentName READ currentName NOTIFY indexChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY indexChanged)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY indexChanged)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY indexChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY contentChanged)
    Q_PROPERTY(QString contentView READ contentViewName NOTIFY contentChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY contentChanged)
    Q_PROPERTY(QVariant image READ imageVariant NOTIFY contentChanged)
    Q_PROPERTY(QObject *pdfDocumentObject READ pdfDocumentObject NOTIFY contentChanged)
    Q_PROPERTY(int pdfPageCount READ pdfPageCount NOTIFY contentChanged)
    Q_PROPERTY(QString markdownText READ markdownText NOTIFY contentChanged)
    Q_PROPERTY(QUrl plainTextFileURL READ plainTextFileURL NOTIFY contentChanged)
    Q_PROPERTY(QUrl audioURL READ audioURL NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap audioHeaders READ audioHeaders NOTIFY contentChanged)
    // The members-only prompt over the content (the ebook button without membership).
    Q_PROPERTY(bool hasVipGuide READ hasVipGuide NOTIFY vipGuideChanged)
    Q_PROPERTY(QString vipGuideTitle READ vipGuideTitle NOTIFY vipGuideChanged)
    Q_PROPERTY(QString vipGuideDesc READ vipGuideDesc NOTIFY vipGuideChanged)
    Q_PROPERTY(QString vipGuidePrimary READ vipGuidePrimary NOTIFY vipGuideChanged)
    Q_PROPERTY(QString vipGuideSecondary READ vipGuideSecondary NOTIFY vipGuideChanged)
public:
    // The one view the content area shows, first match wins: loading, the error text, a hint
    // (no file, or a kind shown elsewhere), or the loaded content of the file's kind; none while
    // that content is missing.
    enum class ContentView { loading, error, hint, image, audio, pdf, markdown, plainText, none };
    // What the model asks of the rest of the program.
    struct Services {
        std::shared_ptr<czk::DownloadAddressSource> addresses;
        // The address and CDN cookies of a shared folder's file (pick code, share id).
        std::function<QCoro::Task<czk::ShareDownloadAddress>(QString, QString)> shareAddress;
        // Tells the service a document was opened; its outcome is not awaited.
        std::function<void(QString)> reportOpen;
        std::shared_ptr<czk::PreviewAssetCache> cache;
        // Where the purchase centre is asked for; none: it is not.
        AppEvents *events = nullptr;
    };

    // An audio file's stream for the player.
    struct AudioStream {
        QUrl url;
        std::map<QByteArray, QByteArray> headers;
        bool operator==(const AudioStream &) const = default;
    };

    static constexpr qint64 kImageLimitBytes = 83'886'080;
    static constexpr qint64 kDocumentLimitBytes = 524'288'000;
    static constexpr qint64 kProgressFloorBytes = qint64(1) << 20;
    static constexpr qint64 kMarkdownLimitBytes = 20'971'520;

    PreviewViewModel(Services services, QList<czk::FileItem> items, qsizetype index, std::optional<QString> shareId = std::nullopt,
                     QObject *parent = nullptr);
    ~PreviewViewModel() override;

    // The services over the API client, the downloads and the events, with the shared cache.
    static Services servicesOf(czk::APIClient &api, czk::DownloadService &downloads, AppEvents &events);

    const QList<czk::FileItem> &items() const { return m_items; }
    int index() const { return int(m_index); }
    std::optional<czk::FileItem> currentItem() const;
    QString positionText() const;
    bool canOpenInReader() const;
    const std::optional<QString> &shareId() const { return m_shareId; }

    bool isLoading() const { return m_isLoading; }
    // The failure shown, in the interface's language of the moment.
    std::optional<QString> errorMessage() const;
    QString errorMessageText() const { return errorMessage().value_or(QString()); }
    const std::optional<std::pair<qint64, qint64>> &loadProgress() const { return m_loadProgress; }
    bool hasProgress() const { return m_loadProgress.has_value(); }
    qint64 receivedBytes() const { return m_loadProgress ? m_loadProgress->first : 0; }
    qint64 totalBytes() const { return m_loadProgress ? m_loadProgress->second : 0; }
    const QImage &image() const { return m_image; }
    QVariant imageVariant() const { return QVariant::fromValue(m_image); }
    double receivedBytesReal() const { return double(receivedBytes()); }
    double totalBytesReal() const { return double(totalBytes()); }
    QPdfDocument *pdfDocument() const { return m_pdfDocument.get(); }
    // The source text of a Markdown file.
    const std::optional<QString> &text() const { return m_text; }
    // The cached file of a text document.
    const std::optional<QUrl> &textFileURL() const { return m_textFileURL; }
    const std::optional<AudioStream> &audioStream() const { return m_audioStream; }
    const std::shared_ptr<czk::PreviewAssetLease> &assetLease() const { return m_assetLease; }

    QString currentName() const;
    QString currentId() const;
    bool hasPrevious() const { return m_index > 0; }
    bool hasNext() const { return m_index + 1 < m_items.size(); }
    // "2.50MB / 10.0MB" while a total is known, else empty.
    QString progressText() const;
    ContentView contentView() const;
    QString contentViewName() const;
    QString hintText() const;
    QObject *pdfDocumentObject() const;
    int pdfPageCount() const;
    QString markdownText() const { return m_text.value_or(QString()); }
    QUrl plainTextFileURL() const { return m_textFileURL.value_or(QUrl()); }
    QUrl audioURL() const { return m_audioStream ? m_audioStream->url : QUrl(); }
    QVariantMap audioHeaders() const;

    const std::optional<MembershipGuideConfig> &vipGuide() const { return m_vipGuide; }
    void setVipGuide(std::optional<MembershipGuideConfig> guide);
    bool hasVipGuide() const { return m_vipGuide.has_value(); }
    QString vipGuideTitle() const { return m_vipGuide ? m_vipGuide->title : QString(); }
    QString vipGuideDesc() const { return m_vipGuide ? m_vipGuide->desc : QString(); }
    QString vipGuidePrimary() const { return m_vipGuide ? m_vipGuide->primary.title : QString(); }
    QString vipGuideSecondary() const;
    // The prompt's buy buttons: the prompt goes, then the purchase centre is asked for through
    // the services' events (with the chosen action's tab).
    Q_INVOKABLE void vipGuideBuy(bool primary);
    Q_INVOKABLE void vipGuideClose();

    Q_INVOKABLE void load();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // The window went away: ends the load and releases the shown file.
    Q_INVOKABLE void stop();
    // The cancel button of the loading view.
    Q_INVOKABLE void cancelLoading();

signals:
    void indexChanged();
    void contentChanged();
    void vipGuideChanged();

private:
    QCoro::Task<void> run(quint64 generation, czk::PreviewKind kind, qint64 size, QString pickCode, czk::FileItem item,
                          platform::CancelToken token);
    QCoro::Task<void> loadCached(quint64 generation, czk::PreviewKind kind, qint64 size, QString pickCode, czk::FileItem item,
                                 platform::CancelToken token);
    // The address of a file and its headers. They own what they use, so a model closed while the
    // address is asked for is never reached again.
    static QCoro::Task<czk::PreviewAssetSource> resolveSource(Services services, std::optional<QString> shareId, QString pickCode);
    static QCoro::Task<AudioStream> streamAddress(Services services, std::optional<QString> shareId, QString pickCode);
    bool isCurrent(quint64 generation) const { return generation == m_generation; }
    void fail(quint64 generation, std::exception_ptr error);
    void clearContent();

    Services m_services;
    QList<czk::FileItem> m_items;
    qsizetype m_index = 0;
    std::optional<QString> m_shareId;

    bool m_isLoading = false;
    // Read anew each time it is shown: a language chosen while it shows reads it in that language.
    std::optional<UiText> m_errorMessage;
    std::optional<std::pair<qint64, qint64>> m_loadProgress;
    QImage m_image;
    std::unique_ptr<QPdfDocument> m_pdfDocument;
    std::optional<QString> m_text;
    std::optional<QUrl> m_textFileURL;
    std::optional<AudioStream> m_audioStream;
    std::shared_ptr<czk::PreviewAssetLease> m_assetLease;

    std::optional<MembershipGuideConfig> m_vipGuide;

    quint64 m_generation = 0;
    platform::CancelToken m_loadToken;
};

} // namespace quorvel
