#pragma once

#include "CoreZarnKit/ebook/BookLocator.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <vector>

namespace czk {

// The reading assets the service keeps for one reader and one book (saved position,
// bookmarks, highlights, notes, search history), as read from the book_reader answers.

enum class AnnotationType { bookmark, highlight, note };
enum class HighlightStyle { background, underline, wavy };
enum class HighlightColor { red, orange, yellow, green, blue, purple };
enum class ReadingMode { paged, scroll };

// Wire values; reading is exact and case-sensitive, anything else gives none.
QString wireValue(AnnotationType value);
QString wireValue(HighlightStyle value);
QString wireValue(HighlightColor value);
QString wireValue(ReadingMode value);
std::optional<AnnotationType> annotationTypeFromWire(const QString &text);
std::optional<HighlightStyle> highlightStyleFromWire(const QString &text);
std::optional<HighlightColor> highlightColorFromWire(const QString &text);
std::optional<ReadingMode> readingModeFromWire(const QString &text);

// The lenient scalar readings of one JSON value (a missing member is a null pointer).
namespace bookjson {
std::optional<qint64> lenientInt(const nlohmann::json *value);
std::optional<bool> lenientBool(const nlohmann::json *value);
std::optional<QString> lenientString(const nlohmann::json *value);
double lenientDouble(const nlohmann::json *value);
const nlohmann::json *member(const nlohmann::json &object, const char *key);
} // namespace bookjson

struct BookFileInfo {
    QString fileId;
    QString fileName;
    QString fileSha1;
    qint64 fileSize = 0;
    qint64 fileType = 0;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    qint64 lastOpenTime = 0;
    QStringList path;

    static BookFileInfo fromJson(const nlohmann::json &object);
    bool operator==(const BookFileInfo &) const = default;
};

struct ReadingProgress {
    QString id;
    QString fileId;
    BookLocator locator;
    qint64 chapterIndex = 0;
    QString chapterTitle;
    qint64 pageNo = 0;
    double progress = 0;
    double chapterProgress = 0;
    ReadingMode readingMode = ReadingMode::paged;
    qint64 createdTime = 0;
    qint64 updatedTime = 0;

    // Throws BookReaderError::decode when the locator is missing or rejected.
    static ReadingProgress fromJson(const nlohmann::json &object);
    bool operator==(const ReadingProgress &) const = default;
};

struct BookAnnotation {
    QString id;
    AnnotationType type = AnnotationType::bookmark;
    QString fileId;
    BookLocator locator;
    qint64 chapterIndex = 0;
    QString chapterTitle;
    qint64 pageNo = 0;
    QString excerpt;
    std::optional<HighlightStyle> style;
    std::optional<HighlightColor> color;
    QString contentPreview;
    bool contentTruncated = false;
    qint64 createdTime = 0;
    qint64 updatedTime = 0;

    // Throws BookReaderError::decode for a bad type or a missing or rejected locator.
    static BookAnnotation fromJson(const nlohmann::json &object);
    bool operator==(const BookAnnotation &) const = default;
};

struct AnnotationPage {
    std::vector<BookAnnotation> list;
    qint64 count = 0;
    bool hasMore = false;
    std::optional<QString> nextCursor;

    static AnnotationPage empty() { return {}; }
    // Never fails: unreadable annotations drop out; no object reads as the empty page.
    static AnnotationPage fromJson(const nlohmann::json *object);
    bool operator==(const AnnotationPage &) const = default;
};

struct NoteDetail {
    BookAnnotation annotation;
    QString content;
    bool operator==(const NoteDetail &) const = default;
};

struct PositionResult {
    std::optional<BookAnnotation> bookmark;
    AnnotationPage annotations;

    static PositionResult empty() { return {}; }
    static PositionResult fromJson(const nlohmann::json &object);
    bool operator==(const PositionResult &) const = default;
};

struct SearchHistoryEntry {
    QString id;
    QString keyword;
    qint64 createdTime = 0;
    qint64 updatedTime = 0;

    static SearchHistoryEntry fromJson(const nlohmann::json &object);
    bool operator==(const SearchHistoryEntry &) const = default;
};

struct ReaderInitData {
    BookFileInfo file;
    std::optional<ReadingProgress> progress;
    AnnotationPage bookmarks;
    AnnotationPage highlights;
    AnnotationPage notes;
    std::vector<SearchHistoryEntry> searchHistory;

    // Throws BookReaderError::decode without a "file" object.
    static ReaderInitData fromJson(const nlohmann::json &object);
    bool operator==(const ReaderInitData &) const = default;
};

// A failure of the reading-assets API: a refusal by the service, a security verification, a
// refused file that may be appealed, or an answer that cannot be read.
class BookReaderError : public std::runtime_error {
public:
    enum class Case { api, verifyRequired, appealable, decode };

    static BookReaderError api(qint64 errnoValue, const QString &message);
    static BookReaderError verifyRequired(const QString &url);
    static BookReaderError appealable(const QString &message, const QStringList &appealIds, const std::optional<QString> &label);
    static BookReaderError decode(const QString &what);

    // The error an answer object carries, none when it reports success.
    static std::optional<BookReaderError> fromJson(const nlohmann::json &answer);
    // The same from raw bytes; bytes that are no JSON object give decode("不是 JSON 对象").
    static std::optional<BookReaderError> fromResponseData(const QByteArray &data);
    // The known text of the code, else the server's message, else the generic text.
    static QString message(qint64 code, const QString &serverMessage);
    static std::optional<QString> knownMessage(qint64 code);

    Case kind() const { return m_case; }
    qint64 errnoValue() const { return m_errno; }
    // The message (api, appealable), the address (verifyRequired) or what was wrong (decode).
    const QString &text() const { return m_text; }
    const QStringList &appealIds() const { return m_appealIds; }
    const std::optional<QString> &label() const { return m_label; }
    QString errorDescription() const;
    // False for errors about the file, the account or the family share; true otherwise.
    bool isReaderServiceFailure() const;

    bool operator==(const BookReaderError &other) const
    {
        return m_case == other.m_case && m_errno == other.m_errno && m_text == other.m_text && m_appealIds == other.m_appealIds
            && m_label == other.m_label;
    }

private:
    BookReaderError(Case kind, qint64 errnoValue, QString text, QStringList appealIds = {}, std::optional<QString> label = {});

    Case m_case;
    qint64 m_errno = 0;
    QString m_text;
    QStringList m_appealIds;
    std::optional<QString> m_label;
};

} // namespace czk
