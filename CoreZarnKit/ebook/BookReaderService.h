#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/ebook/BookReaderRecords.h"
#include "platform/async/CancelToken.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace czk {

// The client of the reading-assets API (multimedia/book_reader on the web-API host): the
// saved position, annotations and search history of one book, named by its pick code and,
// when read through a share, the share id. Reads are GET with "section", changes POST forms
// with "op". It reads the answers itself: refusals and unreadable answers throw
// BookReaderError, locators that cannot be written LocatorError (before anything is sent),
// and the API client's transport, cancellation and HTTP errors pass through. Holds only its
// client (which must outlive it); calls are made on the client's thread.
class BookReaderService {
public:
    struct PositionQuery {
        std::optional<BookLocator> pageLocator;
        std::optional<BookLocator> rangeLocator;
        std::optional<QString> cursor;

        // {"cursor":…,"page_locator":{…},"range_locator":{…}}; throws LocatorError.
        QString jsonString() const;
        bool operator==(const PositionQuery &) const = default;
    };

    struct ProgressSave {
        BookLocator locator;
        qint64 chapterIndex = 0;
        QString chapterTitle;
        std::optional<qint64> pageNo;
        double progress = 0;
        double chapterProgress = 0;
        ReadingMode readingMode = ReadingMode::paged;
    };

    struct AnnotationSave {
        std::optional<QString> annotationId;
        AnnotationType type = AnnotationType::bookmark;
        BookLocator locator;
        qint64 chapterIndex = 0;
        QString chapterTitle;
        std::optional<qint64> pageNo;
        QString excerpt;
        std::optional<HighlightStyle> style;
        std::optional<HighlightColor> color;
        std::optional<QString> content;
    };

    static constexpr qsizetype kTitleBytes = 255;
    static constexpr qsizetype kKeywordBytes = 255;
    static constexpr qsizetype kExcerptBytes = 10'000;
    static constexpr qsizetype kContentBytes = 100'000;
    static constexpr qsizetype kPositionsPayloadBytes = 20'000;

    explicit BookReaderService(APIClient &client);

    QCoro::Task<ReaderInitData> fetchInitData(QString pickCode, std::optional<QString> shareId, platform::CancelToken token = {});
    QCoro::Task<ReadingProgress> saveProgress(QString pickCode, std::optional<QString> shareId, ProgressSave save,
                                              platform::CancelToken token = {});
    QCoro::Task<BookAnnotation> saveAnnotation(QString pickCode, std::optional<QString> shareId, AnnotationSave save,
                                               platform::CancelToken token = {});
    QCoro::Task<void> deleteAnnotation(QString pickCode, std::optional<QString> shareId, QString annotationId,
                                       platform::CancelToken token = {});
    QCoro::Task<AnnotationPage> listAnnotations(QString pickCode, std::optional<QString> shareId, std::optional<AnnotationType> type,
                                                std::optional<QString> keyword, std::optional<QString> cursor, qint64 limit,
                                                platform::CancelToken token = {});
    // Only the first two queries are asked; none asks nothing and gives an empty list.
    QCoro::Task<std::vector<PositionResult>> queryPositions(QString pickCode, std::optional<QString> shareId,
                                                            std::vector<PositionQuery> queries, qint64 limit,
                                                            platform::CancelToken token = {});
    QCoro::Task<NoteDetail> fetchNoteDetail(QString pickCode, std::optional<QString> shareId, QString annotationId,
                                            platform::CancelToken token = {});
    // The whole history after the save; a blank keyword gives an empty list without a request.
    QCoro::Task<std::vector<SearchHistoryEntry>> saveSearchHistory(QString pickCode, std::optional<QString> shareId, QString keyword,
                                                                   platform::CancelToken token = {});
    QCoro::Task<void> deleteSearchHistory(QString pickCode, std::optional<QString> shareId, QString historyId,
                                          platform::CancelToken token = {});
    QCoro::Task<void> clearSearchHistory(QString pickCode, std::optional<QString> shareId, platform::CancelToken token = {});

    // "pick_code", and "share_id" unless it is none, empty or "0".
    static QMap<QString, QString> baseParams(const QString &pickCode, const std::optional<QString> &shareId);
    // The longest prefix of whole characters whose UTF-8 form fits in maxBytes.
    static QString truncatedUTF8(const QString &text, qsizetype maxBytes);
    // Clamped to 0…100 (not finite: 0), three decimals.
    static QString percentText(double value);
    // The queries' JSON texts in an array; throws LocatorError (payloadTooLarge past 20,000 bytes).
    static QString positionsPayload(const std::vector<PositionQuery> &queries);
    // The answer's "data" object (an empty one for anything else); throws the error it carries.
    static nlohmann::json readDataObject(const QByteArray &body);

private:
    QString baseURL() const;
    QCoro::Task<nlohmann::json> get(QMap<QString, QString> params, platform::CancelToken token);
    QCoro::Task<nlohmann::json> post(QMap<QString, QString> params, platform::CancelToken token);
    QCoro::Task<std::vector<nlohmann::json>> postForList(QMap<QString, QString> params, platform::CancelToken token);

    APIClient &m_client;
};

} // namespace czk
