#include "CoreZarnKit/ebook/BookReaderRecords.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/FlexibleScalars.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

namespace czk {

namespace {

template<typename Enum, std::size_t N>
QString wireOf(Enum value, const std::array<const char *, N> &names)
{
    return QString::fromLatin1(names[static_cast<std::size_t>(value)]);
}

template<typename Enum, std::size_t N>
std::optional<Enum> fromWire(const QString &text, const std::array<const char *, N> &names)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

constexpr std::array<const char *, 3> kTypes{"bookmark", "highlight", "note"};
constexpr std::array<const char *, 3> kStyles{"background", "underline", "wavy"};
constexpr std::array<const char *, 6> kColors{"red", "orange", "yellow", "green", "blue", "purple"};
constexpr std::array<const char *, 2> kModes{"paged", "scroll"};

using bookjson::lenientInt;
using bookjson::member;

QString textOf(const nlohmann::json &object, const char *key)
{
    const auto *value = member(object, key);
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

qint64 integer(const nlohmann::json &object, const char *key) { return lenientInt(member(object, key)).value_or(0); }

QString lenientText(const nlohmann::json &object, const char *key) { return bookjson::lenientString(member(object, key)).value_or(QString()); }

BookLocator requiredLocator(const nlohmann::json &object, const QString &missing, const QString &rejectedPrefix)
{
    const auto *value = member(object, "locator");
    if (!value || !value->is_object())
        throw BookReaderError::decode(missing);
    try {
        return BookLocator::parse(*value);
    } catch (const LocatorError &error) {
        throw BookReaderError::decode(rejectedPrefix + error.errorDescription());
    }
}

bool isArrayOfObjects(const nlohmann::json *value)
{
    if (!value || !value->is_array())
        return false;
    for (const auto &element : *value) {
        if (!element.is_object())
            return false;
    }
    return true;
}

} // namespace

QString wireValue(AnnotationType value) { return wireOf(value, kTypes); }
QString wireValue(HighlightStyle value) { return wireOf(value, kStyles); }
QString wireValue(HighlightColor value) { return wireOf(value, kColors); }
QString wireValue(ReadingMode value) { return wireOf(value, kModes); }
std::optional<AnnotationType> annotationTypeFromWire(const QString &text) { return fromWire<AnnotationType>(text, kTypes); }
std::optional<HighlightStyle> highlightStyleFromWire(const QString &text) { return fromWire<HighlightStyle>(text, kStyles); }
std::optional<HighlightColor> highlightColorFromWire(const QString &text) { return fromWire<HighlightColor>(text, kColors); }
std::optional<ReadingMode> readingModeFromWire(const QString &text) { return fromWire<ReadingMode>(text, kModes); }

namespace bookjson {

const nlohmann::json *member(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<qint64> lenientInt(const nlohmann::json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_number_integer())
        return value->is_number_unsigned() ? (value->get<std::uint64_t>() > std::uint64_t(INT64_MAX)
                                                  ? std::nullopt
                                                  : std::optional<qint64>(qint64(value->get<std::uint64_t>())))
                                           : std::optional<qint64>(value->get<qint64>());
    if (value->is_number_float())
        return truncatedToInt64(value->get<double>());
    if (!value->is_string())
        return std::nullopt;
    const std::string &s = value->get_ref<const std::string &>();
    std::size_t digits = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (digits == s.size())
        return std::nullopt;
    for (std::size_t i = digits; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
    }
    errno = 0;
    const long long parsed = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return qint64(parsed);
}

std::optional<bool> lenientBool(const nlohmann::json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    if (value->is_string()) {
        const QString s = QString::fromStdString(value->get<std::string>());
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return std::nullopt;
}

std::optional<QString> lenientString(const nlohmann::json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    if (value->is_number())
        return QString::fromStdString(value->dump());
    return std::nullopt;
}

double lenientDouble(const nlohmann::json *value)
{
    if (!value)
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string())
        return readTextAsNumber(value->get_ref<const std::string &>()).value_or(0);
    return 0;
}

} // namespace bookjson

BookFileInfo BookFileInfo::fromJson(const nlohmann::json &object)
{
    BookFileInfo info;
    const auto *id = member(object, "file_id");
    if (const auto number = lenientInt(id))
        info.fileId = QString::number(*number);
    else if (id && id->is_string())
        info.fileId = QString::fromStdString(id->get<std::string>());
    info.fileName = textOf(object, "file_name");
    info.fileSha1 = textOf(object, "file_sha1");
    info.fileSize = integer(object, "file_size");
    info.fileType = integer(object, "file_type");
    info.createTime = integer(object, "create_time");
    info.updateTime = integer(object, "update_time");
    info.lastOpenTime = integer(object, "last_open_time");
    if (const auto *path = member(object, "path"); path && path->is_array()) {
        for (const auto &element : *path) {
            if (element.is_string())
                info.path << QString::fromStdString(element.get<std::string>());
        }
    }
    return info;
}

ReadingProgress ReadingProgress::fromJson(const nlohmann::json &object)
{
    ReadingProgress progress;
    progress.locator = requiredLocator(object, QStringLiteral("progress 缺少 locator"), QStringLiteral("progress.locator 非法："));
    progress.id = lenientText(object, "id");
    progress.fileId = lenientText(object, "file_id");
    progress.chapterIndex = integer(object, "chapter_index");
    progress.chapterTitle = textOf(object, "chapter_title");
    progress.pageNo = integer(object, "page_no");
    progress.progress = bookjson::lenientDouble(member(object, "progress"));
    progress.chapterProgress = bookjson::lenientDouble(member(object, "chapter_progress"));
    progress.readingMode = textOf(object, "reading_mode") == QLatin1String("scroll") ? ReadingMode::scroll : ReadingMode::paged;
    progress.createdTime = integer(object, "created_time");
    progress.updatedTime = integer(object, "updated_time");
    return progress;
}

BookAnnotation BookAnnotation::fromJson(const nlohmann::json &object)
{
    BookAnnotation annotation;
    const auto *type = member(object, "type");
    const auto parsedType = type && type->is_string() ? annotationTypeFromWire(QString::fromStdString(type->get<std::string>())) : std::nullopt;
    if (!parsedType)
        throw BookReaderError::decode(QStringLiteral("标注 type 非法"));
    annotation.type = *parsedType;
    annotation.locator = requiredLocator(object, QStringLiteral("标注缺少 locator"), QStringLiteral("标注 locator 非法："));
    annotation.id = lenientText(object, "id");
    annotation.fileId = lenientText(object, "file_id");
    annotation.chapterIndex = integer(object, "chapter_index");
    annotation.chapterTitle = textOf(object, "chapter_title");
    annotation.pageNo = integer(object, "page_no");
    annotation.excerpt = textOf(object, "excerpt");
    annotation.style = highlightStyleFromWire(textOf(object, "style"));
    annotation.color = highlightColorFromWire(textOf(object, "color"));
    annotation.contentPreview = textOf(object, "content_preview");
    annotation.contentTruncated = bookjson::lenientBool(member(object, "content_truncated")).value_or(false);
    annotation.createdTime = integer(object, "created_time");
    annotation.updatedTime = integer(object, "updated_time");
    return annotation;
}

AnnotationPage AnnotationPage::fromJson(const nlohmann::json *object)
{
    AnnotationPage page;
    if (!object || !object->is_object())
        return page;
    if (const auto *list = member(*object, "list"); isArrayOfObjects(list)) {
        for (const auto &element : *list) {
            try {
                page.list.push_back(BookAnnotation::fromJson(element));
            } catch (const BookReaderError &) {
            }
        }
    }
    page.count = lenientInt(member(*object, "count")).value_or(qint64(page.list.size()));
    page.hasMore = bookjson::lenientBool(member(*object, "has_more")).value_or(false);
    if (const auto *cursor = member(*object, "next_cursor"); cursor && cursor->is_string())
        page.nextCursor = QString::fromStdString(cursor->get<std::string>());
    return page;
}

PositionResult PositionResult::fromJson(const nlohmann::json &object)
{
    PositionResult result;
    if (const auto *bookmark = member(object, "bookmark"); bookmark && bookmark->is_object()) {
        try {
            result.bookmark = BookAnnotation::fromJson(*bookmark);
        } catch (const BookReaderError &) {
        }
    }
    result.annotations = AnnotationPage::fromJson(member(object, "annotations"));
    return result;
}

SearchHistoryEntry SearchHistoryEntry::fromJson(const nlohmann::json &object)
{
    return {lenientText(object, "id"), textOf(object, "keyword"), integer(object, "created_time"), integer(object, "updated_time")};
}

ReaderInitData ReaderInitData::fromJson(const nlohmann::json &object)
{
    ReaderInitData data;
    const auto *file = member(object, "file");
    if (!file || !file->is_object())
        throw BookReaderError::decode(QStringLiteral("初始化数据缺少 file"));
    data.file = BookFileInfo::fromJson(*file);
    if (const auto *progress = member(object, "progress"); progress && progress->is_object()) {
        try {
            data.progress = ReadingProgress::fromJson(*progress);
        } catch (const BookReaderError &) {
        }
    }
    data.bookmarks = AnnotationPage::fromJson(member(object, "bookmarks"));
    data.highlights = AnnotationPage::fromJson(member(object, "highlights"));
    data.notes = AnnotationPage::fromJson(member(object, "notes"));
    if (const auto *history = member(object, "search_history"); isArrayOfObjects(history)) {
        for (const auto &element : *history)
            data.searchHistory.push_back(SearchHistoryEntry::fromJson(element));
    }
    return data;
}

BookReaderError::BookReaderError(Case kind, qint64 errnoValue, QString text, QStringList appealIds, std::optional<QString> label)
    : std::runtime_error(text.toStdString()), m_case(kind), m_errno(errnoValue), m_text(std::move(text)),
      m_appealIds(std::move(appealIds)), m_label(std::move(label))
{
}

BookReaderError BookReaderError::api(qint64 errnoValue, const QString &message) { return {Case::api, errnoValue, message}; }
BookReaderError BookReaderError::verifyRequired(const QString &url) { return {Case::verifyRequired, 0, url}; }
BookReaderError BookReaderError::appealable(const QString &message, const QStringList &appealIds, const std::optional<QString> &label)
{
    return {Case::appealable, 0, message, appealIds, label};
}
BookReaderError BookReaderError::decode(const QString &what) { return {Case::decode, 0, what}; }

std::optional<BookReaderError> BookReaderError::fromJson(const nlohmann::json &answer)
{
    const auto *data = member(answer, "data");
    const bool dataIsObject = data && data->is_object();
    if (lenientInt(member(answer, "code")) == 911)
        return verifyRequired(dataIsObject ? textOf(*data, "url") : QString());
    const bool state = bookjson::lenientBool(member(answer, "state")).value_or(true);
    qint64 number = 0;
    if (const auto value = lenientInt(member(answer, "errno")))
        number = *value;
    else if (const auto other = lenientInt(member(answer, "errNo")))
        number = *other;
    if (state && number == 0)
        return std::nullopt;
    QString serverMessage;
    for (const char *key : {"error", "error_msg", "message"}) {
        if (const auto *value = member(answer, key); value && value->is_string()) {
            serverMessage = QString::fromStdString(value->get<std::string>());
            break;
        }
    }
    const QString shown = message(number, serverMessage);
    if (number == 2003) {
        QStringList ids;
        std::optional<QString> label;
        if (dataIsObject) {
            if (const auto *list = member(*data, "appeal_unique_ids"); list && list->is_array()) {
                for (const auto &element : *list) {
                    if (element.is_string())
                        ids << QString::fromStdString(element.get<std::string>());
                }
            }
            if (const auto *value = member(*data, "label"); value && value->is_string())
                label = QString::fromStdString(value->get<std::string>());
        }
        return appealable(shown, ids, label);
    }
    return api(number, shown);
}

std::optional<BookReaderError> BookReaderError::fromResponseData(const QByteArray &data)
{
    const auto answer = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (!answer.is_object())
        return decode(QStringLiteral("不是 JSON 对象"));
    return fromJson(answer);
}

std::optional<QString> BookReaderError::knownMessage(qint64 code)
{
    static const std::map<qint64, const char16_t *> texts{
        {2002, u"文件含违规内容，不支持预览"}, {2003, u"文件含违规内容，可提交申诉"}, {2005, u"预览功能维护中，请稍后重试"},
        {2007, u"文件正在处理中，请稍后重试"}, {2008, u"文件状态异常，不支持预览"},   {70005, u"文件不存在或已删除"},
        {710101, u"暂不支持此文件来源"},       {710102, u"暂不支持此电子书格式或操作"}, {710103, u"阅读位置无效"},
        {710104, u"标注内容无效"},             {710105, u"记事内容不能为空"},           {710106, u"操作繁忙，请稍后重试"},
        {710107, u"阅读器服务异常，请稍后重试"}, {710108, u"标注不存在或已被删除"},     {710109, u"标注范围过大，请缩小选区"},
        {990002, u"参数错误"},                 {990010, u"账号存在异常，此功能已被停用"}, {4500014, u"家庭共享不存在"},
        {4500018, u"当前成员无对应权限"},      {4500028, u"文件不在共享目录内"},
    };
    const auto it = texts.find(code);
    if (it == texts.end())
        return std::nullopt;
    return AppLanguageBundle::localized(QString::fromUtf16(it->second));
}

QString BookReaderError::message(qint64 code, const QString &serverMessage)
{
    if (auto known = knownMessage(code))
        return *known;
    if (!serverMessage.isEmpty())
        return serverMessage;
    return AppLanguageBundle::localized(QStringLiteral("阅读器服务异常，请稍后重试"));
}

QString BookReaderError::errorDescription() const
{
    switch (m_case) {
    case Case::api:
    case Case::appealable:
        return m_text;
    case Case::verifyRequired:
        return AppLanguageBundle::localized(QStringLiteral("账号存在异常，需要完成验证后才能继续"));
    case Case::decode:
        break;
    }
    return AppLanguageBundle::localized(QStringLiteral("阅读器数据解析失败"));
}

bool BookReaderError::isReaderServiceFailure() const
{
    static const std::set<qint64> fileOrAccountCodes{70005, 2002, 2003, 2005, 2007, 2008, 990010, 4500014, 4500018, 4500028};
    if (m_case == Case::verifyRequired || m_case == Case::appealable)
        return false;
    if (m_case == Case::api)
        return !fileOrAccountCodes.contains(m_errno);
    return true;
}

} // namespace czk
