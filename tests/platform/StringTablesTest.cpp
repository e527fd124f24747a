#include "platform/log/Logger.h"
#include "platform/text/StringTables.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using platform::StringTables;

namespace {

class StringTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write("zh-Hant/Localizable.json", R"({"共%lld个文件": "共%lld個檔案", "下载": "下載"})");
        write("en/Localizable.json",
              R"({"共%lld个文件": "%lld files", "共%lld个文件#one": "%lld file", "下载": "Download", "空": ""})");
        write("en/Errors.json", R"({"网络错误": "Network error"})");
        write("en/Broken.json", R"({"下载": "truncated)");
        write("en/List.json", R"(["下载"])");
        write("en/Mixed.json", R"({"下载": 12, "上传": "Upload"})");
    }
    void write(const char *relativePath, const char *json)
    {
        const QString path = m_root.filePath(QString::fromUtf8(relativePath));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    QString root() const { return m_root.path(); }

    QTemporaryDir m_root;
};

// Each key (with the first file that holds it) has its row in the English and the Traditional
// Chinese table of the source tree.
void expectRowsInEveryTable(const QDir &root, const std::map<QString, QString> &keys)
{
    for (const char *language : {"en", "zh-Hant"}) {
        QFile table(root.filePath(QStringLiteral("resources/i18n/%1/Localizable.json").arg(QString::fromUtf8(language))));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        const QJsonObject entries = QJsonDocument::fromJson(table.readAll()).object();
        QStringList missing;
        for (const auto &[key, file] : keys) {
            if (!entries.contains(key))
                missing << key + QStringLiteral("  (") + file + QLatin1Char(')');
        }
        EXPECT_TRUE(missing.isEmpty()) << language << " lacks:\n" << missing.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace

TEST_F(StringTablesTest, LooksUpEachLanguageAndFallsBackToTheKey)
{
    struct Case {
        const char *language;
        const char *key;
        const char *table;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"en", "下载", "Localizable", "Download"},
        {"zh-Hant", "下载", "Localizable", "下載"},
        {"zh-Hans", "下载", "Localizable", "下载"},
        {"en", "网络错误", "Errors", "Network error"},
        {"en", "空", "Localizable", ""},
        {"en", "未翻译", "Localizable", "未翻译"},      // missing key
        {"en", "下载", "NoSuchTable", "下载"},          // missing table
        {"en", "网络错误", "Localizable", "网络错误"},  // key of another table
        {"fr", "下载", "Localizable", "下载"},          // missing language
        {"../en", "下载", "Localizable", "下载"},       // not a language tag
        {"en", "下载", "Broken", "下载"},               // not JSON
        {"en", "下载", "List", "下载"},                 // not an object
        {"en", "下载", "Mixed", "下载"},                // entry that is not a text
        {"en", "上传", "Mixed", "Upload"},              // ...while the rest of that file is kept
    };
    for (const auto &c : cases) {
        const auto tables = StringTables::load(root(), QString::fromUtf8(c.language));
        EXPECT_EQ(tables.language(), QString::fromUtf8(c.language));
        EXPECT_EQ(tables.lookup(QString::fromUtf8(c.key), QString::fromUtf8(c.table)), QString::fromUtf8(c.expected))
            << c.language << " " << c.key << " " << c.table;
    }
}

TEST_F(StringTablesTest, MalformedTablesAreLoggedNotFatal)
{
    platform::LogCapture log;
    const auto tables = StringTables::load(root(), QStringLiteral("en"));
    EXPECT_EQ(tables.lookup(QStringLiteral("下载")), QStringLiteral("Download"));
    const QStringList messages = log.messages(QStringLiteral("i18n"));
    EXPECT_EQ(messages.size(), 3) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Broken.json")));
    EXPECT_TRUE(log.contains(QStringLiteral("List.json")));
    EXPECT_TRUE(log.contains(QStringLiteral("Mixed.json")));
}

TEST_F(StringTablesTest, FormatsTheLookedUpText)
{
    const auto english = StringTables::load(root(), QStringLiteral("en"));
    const auto traditional = StringTables::load(root(), QStringLiteral("zh-Hant"));
    const auto simplified = StringTables::load(root(), QStringLiteral("zh-Hans"));
    const QString key = QStringLiteral("共%lld个文件");
    EXPECT_EQ(platform::localizedFormat(english, key, qint64(3)), QStringLiteral("3 files"));
    EXPECT_EQ(platform::localizedFormat(traditional, key, qint64(3)), QStringLiteral("共3個檔案"));
    EXPECT_EQ(platform::localizedFormat(simplified, key, qint64(3)), QStringLiteral("共3个文件"));
    // One takes the language's form for one where it has one; 0, 1 as text, and the other
    // languages take the key's.
    EXPECT_EQ(platform::localizedFormat(english, key, 1), QStringLiteral("1 file"));
    EXPECT_EQ(platform::localizedFormat(english, key, 0), QStringLiteral("0 files"));
    EXPECT_EQ(platform::localizedFormat(english, key, QStringLiteral("1")), QStringLiteral("1 files"));
    EXPECT_EQ(platform::localizedFormat(traditional, key, 1), QStringLiteral("共1個檔案"));
    EXPECT_EQ(platform::localizedFormat(simplified, key, 1), QStringLiteral("共1个文件"));
}

TEST(StringTables, TheShippedTablesAreWellFormed)
{
    const QByteArray sourceRoot = qgetenv("QUORVEL_SOURCE_ROOT");
    if (sourceRoot.isEmpty())
        GTEST_SKIP() << "QUORVEL_SOURCE_ROOT is not set";
    platform::LogCapture log;
    for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
        const QString folder = QString::fromUtf8(sourceRoot) + QStringLiteral("/resources/i18n/") + QString::fromUtf8(language);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Localizable.json"))) << language;
        StringTables::load(QString::fromUtf8(sourceRoot) + QStringLiteral("/resources/i18n"), QString::fromUtf8(language));
    }
    EXPECT_TRUE(log.messages(QStringLiteral("i18n")).isEmpty()) << log.messages().join(QLatin1Char('\n')).toStdString();
}

// A thing of the program is called by one word in a language wherever it is named: the sidebar,
// the page's title and its buttons agree. Each row: the Simplified word of the keys, the word
// the table says for it, and the words it must not say instead.
TEST(StringTables, TheTraditionalTableNamesEachThingByOneWord)
{
    const QByteArray sourceRoot = qgetenv("QUORVEL_SOURCE_ROOT");
    if (sourceRoot.isEmpty())
        GTEST_SKIP() << "QUORVEL_SOURCE_ROOT is not set";
    QFile file(QString::fromUtf8(sourceRoot) + QStringLiteral("/resources/i18n/zh-Hant/Localizable.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    const struct {
        const char *key;
        const char *word;
        std::vector<const char *> others;
    } terms[] = {{"回收站", "回收站", {"資源回收筒", "回收筒"}}};
    for (const auto &term : terms) {
        const QString key = QString::fromUtf8(term.key);
        int named = 0;
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (!it.key().contains(key))
                continue;
            ++named;
            const QString text = it.value().toString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(term.word))) << it.key().toStdString() << ": " << text.toStdString();
            for (const char *other : term.others)
                EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << it.key().toStdString() << ": " << text.toStdString();
        }
        EXPECT_GT(named, 1) << term.key;
    }
}

// Every text the screens look up (qsTr literals in QML) and every key the C++ code looks up
// through a bundle (localized…(literal)) or hands to a view to look up (UiText::key) has its
// English and Traditional Chinese entry.
// Simplified Chinese answers with the key itself.
TEST(StringTables, EveryTextLookedUpHasItsTranslations)
{
    const QByteArray sourceRoot = qgetenv("QUORVEL_SOURCE_ROOT");
    if (sourceRoot.isEmpty())
        GTEST_SKIP() << "QUORVEL_SOURCE_ROOT is not set";
    const QDir root(QString::fromUtf8(sourceRoot));
    const QRegularExpression qmlLookup(QStringLiteral(R"re(\bqsTr\(\s*"((?:[^"\\]|\\.)*)")re"));
    const QRegularExpression cppLookup(
        QStringLiteral(R"re(\b(?:localized|localizedFormat|localizedString|UiText::key|UiText::format)\(\s*(?:QStringLiteral\(\s*|u)?"((?:[^"\\]|\\.)*)")re"));
    struct Source {
        const char *folder;
        QStringList patterns;
        const QRegularExpression &lookup;
    };
    const std::vector<Source> sources = {
        {"Quorvel", {QStringLiteral("*.qml")}, qmlLookup},
        {"Quorvel", {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, cppLookup},
        {"CoreZarnKit", {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, cppLookup},
    };
    // key -> the first file that looks it up
    std::map<QString, QString> keys;
    for (const Source &source : sources) {
        QDirIterator it(root.filePath(QString::fromUtf8(source.folder)), source.patterns, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = source.lookup.globalMatch(text); match.hasNext();) {
                // The literal as JSON reads it: \" \\ \n and \uXXXX as C++ and QML write them.
                const QByteArray literal = '"' + match.next().captured(1).toUtf8() + '"';
                const QJsonDocument decoded = QJsonDocument::fromJson('[' + literal + ']');
                ASSERT_TRUE(decoded.isArray()) << literal.toStdString() << " in " << path.toStdString();
                const QString key = decoded.array().at(0).toString();
                if (!key.isEmpty())
                    keys.emplace(key, root.relativeFilePath(path));
            }
        }
    }
    ASSERT_GT(keys.size(), 100u) << "the walk found the sources";
    expectRowsInEveryTable(root, keys);
}

namespace {

// A string literal of a source file and whether it is an argument of a log call or of an
// error's diagnostic.
struct SourceLiteral {
    QString body;
    bool logged = false;
};

// The double-quoted literals of a C++ or QML file, comments left out. A literal inside the
// arguments of a log call (m_log.info(…), qWarning() << …) is marked: the log is no text shown.
// So is the diagnostic an error carries for logs while the user reads the fixed text of its
// case (APIError::decoding, EbookParseError::corrupted, the locator and reader decoding errors).
std::vector<SourceLiteral> sourceLiterals(const QString &text)
{
    static const QSet<QString> logCalls = {
        QStringLiteral("info"),     QStringLiteral("error"),    QStringLiteral("debug"),     QStringLiteral("warning"),
        QStringLiteral("fault"),    QStringLiteral("notice"),   QStringLiteral("qDebug"),    QStringLiteral("qInfo"),
        QStringLiteral("qWarning"), QStringLiteral("qCritical"), QStringLiteral("qCDebug"),  QStringLiteral("qCInfo"),
        QStringLiteral("qCWarning"), QStringLiteral("qCCritical"), QStringLiteral("playerDiagLog"),
        QStringLiteral("playerDiag"), QStringLiteral("writeDebug"),
        // a caught failure's label: where it was caught, for the log
        QStringLiteral("logCaught"), QStringLiteral("logFailure"),
        // what a view being made is called in the log line of its failure
        QStringLiteral("makeView"), QStringLiteral("makeOwnWindow"),
        // diagnostics of errors
        QStringLiteral("decoding"), QStringLiteral("corrupted"), QStringLiteral("unsupportedFormat"),
        QStringLiteral("malformed"), QStringLiteral("fieldMismatch"), QStringLiteral("mismatch"),
        QStringLiteral("requiredLocator"), QStringLiteral("decode")};
    static const QSet<QString> streamLogs = {QStringLiteral("qDebug"),   QStringLiteral("qInfo"),   QStringLiteral("qWarning"),
                                             QStringLiteral("qCritical"), QStringLiteral("qCDebug"), QStringLiteral("qCInfo"),
                                             QStringLiteral("qCWarning"), QStringLiteral("qCCritical")};
    std::vector<SourceLiteral> literals;
    std::vector<bool> calls; // an open parenthesis: whether it is a log call's
    bool streamedLog = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n && text[j] != c && text[j] != QLatin1Char('\n'))
                j += text[j] == QLatin1Char('\\') ? 2 : 1;
            if (c == QLatin1Char('"'))
                literals.push_back({text.mid(i + 1, std::min(j, n) - i - 1),
                                    streamedLog || std::find(calls.begin(), calls.end(), true) != calls.end()});
            i = j + 1;
        } else if (c == QLatin1Char('(')) {
            // The called name, past a template's arguments (makeView<QQuickItem>(…)).
            qsizetype end = i;
            if (end > 0 && text[end - 1] == QLatin1Char('>')) {
                int depth = 0;
                qsizetype k = end - 1;
                for (; k >= 0; --k) {
                    if (text[k] == QLatin1Char('>'))
                        ++depth;
                    else if (text[k] == QLatin1Char('<') && --depth == 0)
                        break;
                }
                if (k > 0)
                    end = k;
            }
            qsizetype start = end;
            while (start > 0 && (text[start - 1].isLetterOrNumber() || text[start - 1] == QLatin1Char('_')))
                --start;
            const QString name = text.mid(start, end - start);
            streamedLog = streamedLog || streamLogs.contains(name);
            calls.push_back(logCalls.contains(name));
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (!calls.empty())
                calls.pop_back();
            ++i;
        } else {
            if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                streamedLog = false;
            ++i;
        }
    }
    return literals;
}

bool hasHan(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

} // namespace

// Every Chinese literal of the interface (QML and the C++ of the views' layer, and the kit's
// user texts: its errors' messages, names and titles it hands to the screens) is a text the program shows, whether it is looked up where it is
// written or carried as a key to a view that does (`qsTr(label)`): each has its English and
// Traditional Chinese entry. The few that are no shown text are named here with the reason.
TEST(StringTables, EveryChineseTextOfTheInterfaceHasItsTranslations)
{
    const QByteArray sourceRoot = qgetenv("QUORVEL_SOURCE_ROOT");
    if (sourceRoot.isEmpty())
        GTEST_SKIP() << "QUORVEL_SOURCE_ROOT is not set";
    const QDir root(QString::fromUtf8(sourceRoot));
    // Files whose Chinese literals are all something other than shown texts.
    const std::map<QString, const char *> filesNotShown = {
        {QStringLiteral("Quorvel/foundation/components/VipBadgeImages.cpp"), "words matched in the service's level names"},
        {QStringLiteral("Quorvel/features/rename/CSVRenameTemplate.cpp"), "the content of the template file written to disk"},
        {QStringLiteral("Quorvel/features/medialibrary/MediaEditSheetState.cpp"), "suggested values of the entry, data of the library"},
        {QStringLiteral("Quorvel/features/medialibrary/MediaOptionText.cpp"), "suggested values of the entry, data of the library"},
        {QStringLiteral("Quorvel/features/files/list/FileGridCellMetrics.qml"), "hidden samples that measure the grid cell's lines"},
        {QStringLiteral("Quorvel/features/preview/FixedLineHeight.cpp"), "a sample that measures a line of Latin and Chinese text"},
    };
    // Single literals that are no shown text.
    const std::map<QString, const char *> keysNotShown = {
        {QStringLiteral("超过"), "matched in the service's limit messages"},
        {QStringLiteral("超出"), "matched in the service's limit messages"},
        {QStringLiteral("会员"), "matched in the service's limit messages"},
        {QStringLiteral("转存数量"), "matched in the service's limit messages"},
        {QStringLiteral("数量超"), "matched in the service's limit messages"},
        {QStringLiteral("CSV文件模板.csv"), "the template's file name"},
        {QStringLiteral("Zarn网络科技有限公司"), "the company's name, filled into the consent text"},
        {QStringLiteral("历史周期上报失败（忽略）："), "prefix of a logged failure"},
        {QStringLiteral("历史上报失败（忽略）："), "prefix of a logged failure"},
        {QStringLiteral("yyyy年M月d日ddd"), "a date pattern of the Chinese interface"},
        {QStringLiteral("yyyy年MM月dd日(EEE) HH:mm:ss"), "a date pattern of the Chinese interface"},
        // the kit's
        {QStringLiteral("数量"), "matched in the service's limit messages"},
        {QStringLiteral("年费"), "matched in the service's limit messages"},
        {QStringLiteral("频繁"), "matched in the service's messages (rate limits)"},
        {QStringLiteral("超时"), "matched in the service's messages (time-outs)"},
        {QStringLiteral("共享"), "matched in the service's answer to a delete"},
        {QStringLiteral("是否确认删除"), "matched in the service's answer to a delete"},
        {QStringLiteral("已存在"), "matched in the service's answer to a new folder"},
        {QStringLiteral("口令"), "matched in a pasted share text"},
        {QStringLiteral("接收码"), "matched in a pasted share text"},
        {QStringLiteral("(?:访问码|提取码|访问密码|密码|訪問碼|提取碼|訪問密碼|密碼|Access code)[：:\\s]*("),
         "a pattern matched in a pasted share text"},
        {QStringLiteral("^字幕 \\d+( \\(.*\\))?$"), "a pattern matched in the names the playback core gives untitled streams"},
        {QStringLiteral("^\\s*(第\\s*[0-9一二三四五六七八九十百千零两]+\\s*[章节回卷篇集部]|序章|楔子|前言|后记|尾声)"),
         "a pattern of the chapter headings of a text book"},
        {QStringLiteral("%04d年%02d月%02d日 %02d:%02d:%02d"), "the share records' fixed time format"},
        {QStringLiteral("根目錄"), "the root's name the service uses for the Traditional Chinese cookie"},
        {QStringLiteral("目录树.txt"), "the exported tree's file name when the service names none"},
        {QStringLiteral("[initupload响应] "), "prefix of a logged answer"},
        {QStringLiteral("读取下载状态失败：%{public}s"), "a store's log line"},
        {QStringLiteral("保存下载状态失败：%{public}s"), "a store's log line"},
        {QStringLiteral("读取上传状态失败：%{public}s"), "a store's log line"},
        {QStringLiteral("保存上传状态失败：%{public}s"), "a store's log line"},
        {QStringLiteral("读取待结束的分片上传失败：%{public}s"), "a store's log line"},
        {QStringLiteral("保存待结束的分片上传失败：%{public}s"), "a store's log line"},
        {QStringLiteral("登录响应缺少 cookie 或 user_id"), "a decoding error's diagnostic"},
        {QStringLiteral("两步验证响应缺少 user_id 或 mobile"), "a decoding error's diagnostic"},
        {QStringLiteral("系统随机访问码响应缺少 receive_code"), "a decoding error's diagnostic"},
        {QStringLiteral("initupload 响应解析失败"), "a decoding error's diagnostic"},
        {QStringLiteral("SACD 未知 DSD 帧格式"), "the start of the playback core's diagnostic, matched to word its failure"},
        {QStringLiteral("FFmpeg DST 解码器最多支持"), "the start of the playback core's diagnostic, matched to word its failure"},
        {QStringLiteral("payspace 提交地址无效"), "a decoding error's diagnostic"},
        {QStringLiteral("buy/submit 提交地址无效"), "a decoding error's diagnostic"},
        {QStringLiteral("Korrin 数量须为 100 的整数倍，且不超过 "), "a decoding error's diagnostic"},
        {QStringLiteral("（空响应）"), "part of a decoding error's diagnostic"},
        {QStringLiteral("无效的 OSS URL"), "a decoding error's diagnostic"},
        {QStringLiteral("ZIP DEFLATE 解压失败"), "a book's parse diagnostic"},
        {QStringLiteral("ZIP 条目超出可展开的大小"), "a book's parse diagnostic"},
        {QStringLiteral("ZIP 需要 Zip64 但无法解析"), "a book's parse diagnostic"},
        {QStringLiteral("ZIP 中央目录记录损坏"), "a book's parse diagnostic"},
        {QStringLiteral("OPF spine 为空"), "a book's parse diagnostic"},
        {QStringLiteral(" 失败("), "part of the cipher library's developer message"},
        {QStringLiteral("上传功能需要内部 eczarn 签名库，请联系开发接入"), "the developer message of a build without the cipher library"},
        {QStringLiteral("无效URL："), "prefix of a request's address that is no URL (the program builds none)"},
        {QStringLiteral("分组"), "a group's name from its id when the service names none"},
        {QStringLiteral("万"), "the unit of a large yuan amount, joined to the number"},
    };
    std::map<QString, QString> keys; // key -> the first file that holds it
    for (const QString &folder : {QStringLiteral("Quorvel"), QStringLiteral("CoreZarnKit")}) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            if (filesNotShown.contains(relative))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            for (const SourceLiteral &literal : sourceLiterals(QString::fromUtf8(file.readAll()))) {
                if (literal.logged || !hasHan(literal.body))
                    continue;
                const QJsonDocument decoded = QJsonDocument::fromJson("[\"" + literal.body.toUtf8() + "\"]");
                if (!decoded.isArray())
                    continue; // an escape JSON does not read (a regular expression's \s): no text
                const QString key = decoded.array().at(0).toString();
                if (!keysNotShown.contains(key))
                    keys.emplace(key, relative);
            }
        }
    }
    ASSERT_GT(keys.size(), 1000u) << "the walk found the sources";
    ASSERT_TRUE(keys.contains(QStringLiteral("最近观看"))) << "the walk reads the shelf titles";
    ASSERT_TRUE(keys.contains(QStringLiteral("工商银行"))) << "the walk reads the kit";
    expectRowsInEveryTable(root, keys);
}
