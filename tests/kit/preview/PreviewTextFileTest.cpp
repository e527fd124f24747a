// The preview's text file read a piece at a time: where display rows end, and that rows read
// back from the middle of a file, in every reading, are those of the whole file decoded at once.
#include "CoreZarnKit/preview/PreviewTextFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::PreviewTextFile;
using czk::PreviewTextRowCutter;

namespace {

// The rows of a text handed over whole, every unit its own offset.
QStringList cutWhole(const QString &text, qsizetype rowUnits)
{
    std::vector<qint64> offsets(size_t(text.size()));
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = qint64(i);
    PreviewTextRowCutter cutter(rowUnits);
    cutter.append(text, offsets, text.size());
    cutter.finish();
    QStringList rows;
    PreviewTextRowCutter::Row row;
    while (cutter.next(row))
        rows.append(row.text.toString());
    return rows;
}

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

struct Scanned {
    bool read = false;
    std::vector<PreviewTextFile::Progress> reports;
};

Scanned scanAll(PreviewTextFile &file)
{
    Scanned scanned;
    std::atomic_bool stop = false;
    scanned.read = file.scan(stop, [&](const PreviewTextFile::Progress &p) { scanned.reports.push_back(p); }, std::chrono::milliseconds(0));
    return scanned;
}

QStringList texts(const QList<PreviewTextFile::RowText> &rows)
{
    QStringList result;
    for (const auto &row : rows)
        result.append(row.text);
    return result;
}

// Every row of the last pass, read back block by block from the file.
QList<PreviewTextFile::RowText> readBack(const PreviewTextFile &file)
{
    const PreviewTextFile::Progress progress = file.progress();
    QList<PreviewTextFile::RowText> rows;
    for (qint64 first = 0; first < progress.rows; first += PreviewTextFile::kBlockRows)
        rows += file.rows(progress.pass, first, PreviewTextFile::kBlockRows);
    return rows;
}

// The rows put together again, a line feed after each that ends its line.
QString joined(const QList<PreviewTextFile::RowText> &rows)
{
    QString text;
    for (const auto &row : rows)
        text += row.endsLine ? row.text + QLatin1Char('\n') : row.text;
    return text;
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

} // namespace

TEST(PreviewTextRowCutter, EndsRowsAtLineFeedsAndCutsLongLinesOnCharacterBoundaries)
{
    const QString e = QStringLiteral("e\u0301");     // e and a combining acute: one character
    const QString face = QStringLiteral("\U0001F600"); // a surrogate pair
    const struct {
        const char *name;
        QString text;
        QStringList rows;
    } cases[] = {
        {"empty", QString(), {}},
        {"one line", QStringLiteral("one"), {"one"}},
        {"CRLF and a last line feed", QStringLiteral("one\r\ntwo\n"), {"one", "two"}},
        {"blank lines", QStringLiteral("a\n\nb"), {"a", "", "b"}},
        {"a line of exactly a row", QStringLiteral("12345678\nx"), {"12345678", "x"}},
        {"a row's length and CRLF", QStringLiteral("12345678\r\nx"), {"12345678", "x"}},
        {"a long line", QStringLiteral("1234567812345678123"), {"12345678", "12345678", "123"}},
        {"a pair across the cut", QStringLiteral("1234567") + face + QStringLiteral("9"), {"1234567", face + QStringLiteral("9")}},
        {"a mark after the cut", QStringLiteral("1234567") + e + QStringLiteral("x"), {"1234567", e + QStringLiteral("x")}},
        {"a character longer than a row", QStringLiteral("a") + QString(10, QChar(0x0301)), {QStringLiteral("a") + QString(7, QChar(0x0301)), QString(3, QChar(0x0301))}},
        {"CR LF on the cut", QStringLiteral("123456789\r\nx"), {"12345678", "9", "x"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cutWhole(c.text, 8), c.rows) << c.name;
}

TEST(PreviewTextFile, RowsReadFromTheMiddleMatchTheWholeFileInEveryReading)
{
    // Lines of every length, one far longer than a read of the scan, with characters of one to
    // four bytes, so that sequences and rows fall across the pieces and the blocks.
    QString text;
    for (int n = 0; n < 400; ++n)
        text += QStringLiteral("第%1行：预览文本 text %2\r\n").arg(n).arg(QString(n % 90, QChar(u'中')));
    for (int n = 0; n < 30000; ++n)
        text += n % 7 == 0 ? QStringLiteral("一行很长的中文字") : QStringLiteral("long line ");
    text += QStringLiteral("\n€ 价格 end");
    QStringEncoder gb18030("GB18030");
    ASSERT_TRUE(gb18030.isValid());
    // Little-endian without a mark: it must be no GB 18030, which "€" (AC 20) in its first
    // units sees to, and even in length.
    const QString withEuro = QStringLiteral("€") + text;
    // No GB 18030 (FF) and odd in length (no UTF-16): read as UTF-8 with replacements.
    QByteArray invalid = text.toUtf8().left(100) + QByteArray("\x80\xFF", 2) + text.toUtf8().mid(100);
    if (invalid.size() % 2 == 0)
        invalid += '!';

    const struct {
        const char *name;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"UTF-8", text.toUtf8(), text},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), text},
        {"GB 18030", gb18030.encode(text), text},
        {"UTF-16 BE with a mark", QByteArray("\xFE\xFF") + utf16(text, true), text},
        {"UTF-16 LE with a mark", QByteArray("\xFF\xFE") + utf16(text, false), text},
        {"UTF-16 LE", utf16(withEuro, false), withEuro},
        {"invalid bytes", invalid, QString()},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = write(dir, QString::fromLatin1(c.name), c.bytes);
        const QString shown = c.shown.isNull() ? czk::decodePreviewText(c.bytes) : c.shown;
        ASSERT_EQ(czk::decodePreviewText(c.bytes), shown) << c.name;
        ASSERT_EQ(c.shown.isNull(), shown.contains(QChar::ReplacementCharacter)) << c.name;
        PreviewTextFile file(path, 37);
        const Scanned scanned = scanAll(file);
        ASSERT_TRUE(scanned.read) << c.name;
        const QStringList expected = cutWhole(shown, 37);
        ASSERT_GT(expected.size(), 3 * PreviewTextFile::kBlockRows) << c.name;
        EXPECT_EQ(file.progress().rows, expected.size()) << c.name;
        EXPECT_TRUE(file.progress().complete) << c.name;
        const QList<PreviewTextFile::RowText> rows = readBack(file);
        EXPECT_EQ(texts(rows), expected) << c.name;
        EXPECT_EQ(joined(rows), QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) << c.name;
        // Asked from the middle of a block: the rows from there.
        EXPECT_EQ(texts(file.rows(file.progress().pass, 70, 3)), expected.mid(70, 3)) << c.name;
    }
}

TEST(PreviewTextFile, StartsOverInTheNextReadingWhenTheFirstFailsFarIn)
{
    // UTF-8 for more than a read, then a GB 18030 pair that is no UTF-8: the whole file is GB 18030.
    QStringEncoder gb18030("GB18030");
    QByteArray bytes;
    while (bytes.size() < 600 * 1024)
        bytes += "plain ascii line\n";
    bytes += gb18030.encode(QStringLiteral("中文结尾\n"));
    QTemporaryDir dir;
    PreviewTextFile file(write(dir, QStringLiteral("late.txt"), bytes), 64);
    const Scanned scanned = scanAll(file);
    ASSERT_TRUE(scanned.read);
    ASSERT_FALSE(scanned.reports.empty());
    // Rows were shown in the first reading before the second took over.
    EXPECT_EQ(scanned.reports.front().pass, 0);
    EXPECT_GT(scanned.reports.front().rows, 0);
    EXPECT_EQ(scanned.reports.back().pass, 1);
    EXPECT_TRUE(scanned.reports.back().complete);
    EXPECT_TRUE(file.rows(0, 0, 1).isEmpty());
    const QStringList rows = texts(readBack(file));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.back(), QStringLiteral("中文结尾"));
    EXPECT_EQ(rows, cutWhole(czk::decodePreviewText(bytes), 64));
}

TEST(PreviewTextFile, EndsWithoutRowsWhenTheFileIsGoneOrTheScanIsStopped)
{
    QTemporaryDir dir;
    PreviewTextFile missing(dir.filePath(QStringLiteral("absent.txt")));
    EXPECT_FALSE(scanAll(missing).read);
    EXPECT_EQ(missing.progress().rows, 0);
    EXPECT_TRUE(missing.rows(0, 0, 10).isEmpty());

    PreviewTextFile empty(write(dir, QStringLiteral("empty.txt"), QByteArray()));
    const Scanned none = scanAll(empty);
    EXPECT_TRUE(none.read);
    ASSERT_FALSE(none.reports.empty());
    EXPECT_TRUE(none.reports.back().complete);
    EXPECT_EQ(none.reports.back().rows, 0);

    PreviewTextFile stopped(write(dir, QStringLiteral("big.txt"), QByteArray(2 << 20, 'x')));
    std::atomic_bool stop = true;
    EXPECT_FALSE(stopped.scan(stop, [](const PreviewTextFile::Progress &) {}));
    EXPECT_FALSE(stopped.progress().complete);
}

TEST(PreviewTextFile, ALineOfMegabytesComesBackWholeInRowsOfTheDefaultLength)
{
    QString text;
    for (int n = 0; text.size() < 3'000'000; ++n)
        text += QStringLiteral("这是一行没有换行的中文文字，夹着 some English words 和标点符号。") + QString::number(n);
    QTemporaryDir dir;
    PreviewTextFile file(write(dir, QStringLiteral("oneline.txt"), text.toUtf8()));
    ASSERT_TRUE(scanAll(file).read);
    const QStringList rows = texts(readBack(file));
    EXPECT_EQ(rows.size(), (text.size() + PreviewTextFile::kRowUnits - 1) / PreviewTextFile::kRowUnits);
    const QString whole = rows.join(QString());
    qsizetype same = 0;
    while (same < whole.size() && same < text.size() && whole[same] == text[same])
        ++same;
    EXPECT_EQ(same, text.size());
    EXPECT_EQ(whole.size(), text.size());
}
