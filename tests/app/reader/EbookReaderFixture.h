#pragma once
// A reader model over the stand-in: book files are served from the CDN host at addresses a fake
// download addressing hands out, go through a private preview cache and are parsed as the
// program does; the reading assets come from the stand-in's book_reader. Time of the model is
// a manual clock.
#include "tests/kit/files/FileServiceFixture.h"
#include "tests/kit/ebook/ZipBuilder.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/ebook/EbookService.h"
#include "CoreZarnKit/playback/WavFileAudioOutput.h"
#include "Quorvel/features/reader/EbookReaderModel.h"
#include "Quorvel/features/reader/LegacySpeechSynthesizer.h"
#include "platform/defaults/UserDefaults.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <deque>

#include <zlib.h>

namespace readertest {

inline const QString kCdn = QStringLiteral("cdn.zarncdn.example");
inline const QString kReaderPath = QStringLiteral("/multimedia/book_reader");

class FakeDownloadService : public czk::DownloadAddressSource {
public:
    std::map<QString, czk::DownloadInfo> addresses;

    QCoro::Task<czk::DownloadInfo> downloadInfo(const QString &pickCode) override
    {
        const auto found = addresses.find(pickCode);
        if (found == addresses.end())
            throw std::runtime_error("no address for the pick code");
        co_return found->second;
    }
    void applyHeaders(czk::URLRequest &, const std::map<QString, QString> &) const override {}
};

// A PDF of `pages` pages, each with its number written on it.
inline QByteArray pdfOfPages(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A6));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(100, 200, QString::number(page + 1));
    }
    painter.end();
    return bytes;
}

inline QByteArray pngOfColour(QColor colour, QSize size = {8, 8})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray pngChunk(const QByteArray &kind, const QByteArray &data)
{
    QByteArray out;
    const auto be32 = [&out](quint32 value) { out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value)); };
    be32(quint32(data.size()));
    out.append(kind).append(data);
    be32(quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>((kind + data).constData()), uInt(kind.size() + data.size()))));
    return out;
}

inline QByteArray pngHeader(quint32 width, quint32 height, bool interlaced)
{
    QByteArray header;
    for (quint32 value : {width, height})
        header.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(interlaced ? 1 : 0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
}

// The IDAT data of `height` rows that are each `row`, deflated row by row: a picture far larger
// than the memory it takes to make.
inline QByteArray deflatedRows(const QByteArray &row, quint32 height, int level)
{
    z_stream stream{};
    deflateInit(&stream, level);
    QByteArray data;
    char out[1 << 16];
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = last ? nullptr : reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return data;
}

// A PNG of one colour, written row by row.
inline QByteArray flatPng(quint32 width, quint32 height, QColor colour)
{
    QByteArray row(1 + 3 * qsizetype(width), '\0');
    for (qsizetype x = 0; x < qsizetype(width); ++x) {
        row[1 + 3 * x] = char(colour.red());
        row[2 + 3 * x] = char(colour.green());
        row[3 + 3 * x] = char(colour.blue());
    }
    return pngHeader(width, height, false) + pngChunk("IDAT", deflatedRows(row, height, Z_DEFAULT_COMPRESSION))
        + pngChunk("IEND", {});
}

// A valid PNG of zero samples (black, or the palette's first entry), written row by row: of the
// given colour type (0 grey, 2 colour, 3 palette, 4 grey with alpha, 6 colour with alpha) and
// bits a sample.
inline QByteArray zeroPng(quint32 width, quint32 height, int colourType, int depth)
{
    const int samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const QByteArray row(1 + (qsizetype(width) * samples * depth + 7) / 8, '\0');
    const QByteArray data = deflatedRows(row, height, Z_BEST_SPEED);
    QByteArray header = pngHeader(width, height, false);
    // The header's depth and colour type follow its width and height.
    header[8 + 8 + 8] = char(depth);
    header[8 + 8 + 9] = char(colourType);
    header = header.left(8) + pngChunk("IHDR", header.mid(16, 13));
    if (colourType == 3)
        header += pngChunk("PLTE", QByteArray("\xff\xff\xff\0\0\0", 6));
    return header + pngChunk("IDAT", data) + pngChunk("IEND", {});
}

// An interlaced PNG file claiming a picture of that size (Qt reads such a picture whole before
// scaling it), with the data of one row of it.
inline QByteArray pngClaiming(quint32 width, quint32 height)
{
    const QByteArray row = QByteArray(1 + 3 * qsizetype(width), '\0');
    QByteArray data(qsizetype(compressBound(uLong(row.size()))), '\0');
    uLongf length = uLongf(data.size());
    compress(reinterpret_cast<Bytef *>(data.data()), &length, reinterpret_cast<const Bytef *>(row.constData()), uLong(row.size()));
    data.truncate(qsizetype(length));
    return pngHeader(width, height, true) + pngChunk("IDAT", data) + pngChunk("IEND", {});
}

// A comic book of `pages` coloured pages; `brokenPage` holds no picture.
inline QByteArray cbzOfPages(int pages, int brokenPage = -1)
{
    std::vector<ebooktest::ZipEntryLayout> entries;
    for (int page = 0; page < pages; ++page) {
        const QByteArray name = QStringLiteral("p%1.png").arg(page, 2, 10, QLatin1Char('0')).toUtf8();
        entries.push_back(ebooktest::stored(name, page == brokenPage ? QByteArray("not a picture") : pngOfColour(QColor::fromHsv(page * 20, 200, 200))));
    }
    return ebooktest::buildZip(entries);
}

// A TXT book: each chapter is a heading line "第N章" followed by its lines.
inline QByteArray txtBook(const QList<QStringList> &chapters)
{
    QStringList lines;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        lines.append(QStringLiteral("第%1章").arg(i + 1));
        lines.append(chapters[i]);
    }
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// n short lines.
inline QStringList shortLines(int count, const QString &line = QStringLiteral("一行字"))
{
    return QStringList(count, line);
}

// The height of a page that holds exactly `lines` one-line paragraphs at the default settings
// (for the first dozen pages, before the fractions of the pitch add up to a line's spacing).
inline double pageHeightForLines(int lines)
{
    czk::ExtractedText probe;
    probe.text = QStringLiteral("一行字\n一行字");
    const quorvel::EbookChapterLayout layout({300, 1000}, quorvel::EbookTypesetter::compose({}, probe, quorvel::EbookSettings{}));
    const auto first = layout.markPieces({0, 1}, 0);
    const auto second = layout.markPieces({4, 1}, 0);
    const double pitch = second.at(0).baseline - first.at(0).baseline;
    return lines * pitch;
}

// A TXT book of two chapters of many lines, for the reader's panels and sheets.
inline QByteArray twoChapterBook()
{
    return txtBook({shortLines(60, QStringLiteral("山川草木，一行一行地写下去。")), shortLines(30, QStringLiteral("江南的雨，细细地下。"))});
}

// An EPUB whose first file is its own contents page, with a footnote mark leading down the same
// file, and whose second file, in another folder, has its place far down.
inline QByteArray bookWithLinks()
{
    QByteArray filler;
    for (int i = 0; i < 40; ++i)
        filler += "<p>Filler line " + QByteArray::number(i) + "</p>";
    const QByteArray contents = R"(<html><body><h1>Contents</h1><p><a href="../part/two.xhtml#deep">Deep place</a></p>)"
                                R"(<p>See the note<a href="#fn1"><sup>1</sup></a> here, and <a href="https://example.org/">a site</a>.</p>)"
                                + filler + R"(<p id="fn1">1. The footnote.</p></body></html>)";
    const QByteArray two = "<html><body><h1>Two</h1>" + filler + R"(<h2 id="deep">Deep</h2><p>Found.</p></body></html>)";
    const QByteArray opf = R"(<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">)"
                           R"(<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Links</dc:title></metadata><manifest>)"
                           R"(<item id="toc" href="text/contents.xhtml" media-type="application/xhtml+xml"/>)"
                           R"(<item id="two" href="part/two.xhtml" media-type="application/xhtml+xml"/>)"
                           R"(</manifest><spine><itemref idref="toc"/><itemref idref="two"/></spine></package>)";
    return ebooktest::buildZip({ebooktest::stored("mimetype", "application/epub+zip"),
                                ebooktest::stored("META-INF/container.xml",
                                                  R"(<?xml version="1.0"?><container xmlns="urn:oasis:names:tc:opendocument:xmlns:container">)"
                                                  R"(<rootfiles><rootfile full-path="OEBPS/content.opf"/></rootfiles></container>)"),
                                ebooktest::stored("OEBPS/content.opf", opf), ebooktest::stored("OEBPS/text/contents.xhtml", contents),
                                ebooktest::stored("OEBPS/part/two.xhtml", two)});
}

// An EPUB of one file whose contents page opens it and whose three parts each start at an
// anchor far down it; the navigation document's entries name the parts by those anchors (the
// last names one the file lacks).
inline QByteArray bookWithAnchoredParts()
{
    QByteArray body = R"(<html><body><h1>Contents</h1><p>Part one, part two, part three.</p>)";
    for (const char *part : {"one", "two", "three"}) {
        body += R"(<h2 id="part-)" + QByteArray(part) + R"(">Part )" + part + "</h2>";
        for (int i = 0; i < 60; ++i)
            body += "<p>Line " + QByteArray::number(i) + " of part " + part + ".</p>";
    }
    body += "</body></html>";
    const QByteArray nav = R"(<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><body>)"
                           R"(<nav epub:type="toc"><ol><li><a href="book.xhtml">Contents</a></li>)"
                           R"(<li><a href="book.xhtml#part-one">Part one</a></li><li><a href="book.xhtml#part-two">Part two</a></li>)"
                           R"(<li><a href="book.xhtml#part%2Dthree">Part three</a></li><li><a href="book.xhtml#nowhere">Lost</a></li>)"
                           R"(</ol></nav></body></html>)";
    const QByteArray opf = R"(<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">)"
                           R"(<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Parts</dc:title></metadata><manifest>)"
                           R"(<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>)"
                           R"(<item id="book" href="book.xhtml" media-type="application/xhtml+xml"/>)"
                           R"(</manifest><spine><itemref idref="book"/></spine></package>)";
    return ebooktest::buildZip({ebooktest::stored("mimetype", "application/epub+zip"),
                                ebooktest::stored("META-INF/container.xml",
                                                  R"(<?xml version="1.0"?><container xmlns="urn:oasis:names:tc:opendocument:xmlns:container">)"
                                                  R"(<rootfiles><rootfile full-path="OEBPS/content.opf"/></rootfiles></container>)"),
                                ebooktest::stored("OEBPS/content.opf", opf), ebooktest::stored("OEBPS/nav.xhtml", nav),
                                ebooktest::stored("OEBPS/book.xhtml", body)});
}

// An EPUB whose spine runs right to left: one chapter of a heading and 200 lines, or the
// chapters' bodies given.
// An EPUB of these chapter entries in their spine's order, each its own manifest item (its id
// the entry's name up to the first dot); `spine` is the spine element's attributes.
inline QByteArray epubOfChapters(const std::vector<ebooktest::ZipEntryLayout> &chapters, const QByteArray &title,
                                 const QByteArray &spine = {})
{
    QByteArray manifest;
    QByteArray refs;
    std::vector<ebooktest::ZipEntryLayout> entries{
        ebooktest::stored("mimetype", "application/epub+zip"),
        ebooktest::stored("META-INF/container.xml",
                          R"(<?xml version="1.0"?><container xmlns="urn:oasis:names:tc:opendocument:xmlns:container">)"
                          R"(<rootfiles><rootfile full-path="content.opf"/></rootfiles></container>)")};
    for (const ebooktest::ZipEntryLayout &chapter : chapters) {
        const QByteArray id = chapter.name.left(chapter.name.indexOf('.'));
        manifest += R"(<item id=")" + id + R"(" href=")" + chapter.name + R"(" media-type="application/xhtml+xml"/>)";
        refs += R"(<itemref idref=")" + id + R"("/>)";
        entries.push_back(chapter);
    }
    const QByteArray opf = R"(<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">)"
                           R"(<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>)" + title + "</dc:title></metadata><manifest>"
                           + manifest + "</manifest><spine" + (spine.isEmpty() ? QByteArray() : " " + spine) + ">" + refs + "</spine></package>";
    entries.push_back(ebooktest::stored("content.opf", opf));
    return ebooktest::buildZip(entries);
}

inline QByteArray rightToLeftBook(QList<QByteArray> chapters = {})
{
    if (chapters.isEmpty()) {
        QByteArray body = R"(<html><body><h1>الفصل</h1>)";
        for (int i = 0; i < 200; ++i)
            body += "<p>سطر " + QByteArray::number(i) + "</p>";
        chapters.append(body + "</body></html>");
    }
    std::vector<ebooktest::ZipEntryLayout> entries;
    for (qsizetype i = 0; i < chapters.size(); ++i)
        entries.push_back(ebooktest::stored("c" + QByteArray::number(i) + ".xhtml", chapters[i]));
    return epubOfChapters(entries, "RTL", R"(page-progression-direction="rtl")");
}

inline const QString kLineWidthText = QStringLiteral("一行字");

// A speech engine that renders every sentence as a second of silence into a sink nobody pulls:
// reading aloud starts and stays on its first sentence, with no espeak-ng and no sound card.
inline std::unique_ptr<quorvel::LegacySpeechSynthesizer> quietSpeech(const QString &sinkFolder)
{
    const auto render = [](const QString &, const QString &, double, const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Half a second of silence: 16-bit mono at 22,050 Hz.
        const quint32 data = 22050;
        QByteArray wav;
        const auto le = [&](quint32 value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                wav.append(char((value >> (8 * i)) & 0xFF));
        };
        wav.append("RIFF");
        le(36 + data, 4);
        wav.append("WAVEfmt ");
        le(16, 4);
        le(1, 2);
        le(1, 2);
        le(22050, 4);
        le(44100, 4);
        le(2, 2);
        le(16, 2);
        wav.append("data");
        le(data, 4);
        wav.append(QByteArray(int(data), '\0'));
        return file.write(wav) == wav.size();
    };
    const auto output = [sinkFolder](qint64 rate, int channels, czk::AudioOutput::Render pull) {
        return std::make_unique<czk::WavFileAudioOutput>(sinkFolder + QStringLiteral("/quiet.wav"), rate, channels, std::move(pull),
                                                         czk::WavFileAudioOutput::Pace::manual);
    };
    const QList<quorvel::LegacySpeechSynthesizer::Voice> voices{
        {QStringLiteral("sit/cmn"), QStringLiteral("Chinese (Mandarin)"), {QStringLiteral("cmn"), QStringLiteral("zh")}},
        {QStringLiteral("gmw/en"), QStringLiteral("English (Great Britain)"), {QStringLiteral("en-gb"), QStringLiteral("en")}}};
    return std::make_unique<quorvel::LegacySpeechSynthesizer>(render, voices, QStringLiteral("gmw/en"), output);
}

class EbookReaderTest : public filetest::FileServiceTest {
protected:
    void SetUp() override
    {
        FileServiceTest::SetUp();
        m_cache = std::make_shared<czk::PreviewAssetCache>(m_dir.filePath(QStringLiteral("preview-assets")));
        m_downloads = std::make_shared<FakeDownloadService>();
        m_books = std::make_shared<czk::EbookService>(m_downloads, m_cache);
    }

    // A file of the drive whose bytes the CDN serves (after `delay`).
    // With a gate, the book's answer waits until the test opens it (service().openGate).
    czk::FileItem serveBook(const QString &ext, const QByteArray &bytes, std::chrono::milliseconds delay = {},
                            const QString &gate = {})
    {
        const QString pick = QStringLiteral("pcbook%1").arg(++m_serial);
        const QString path = QStringLiteral("/books/%1.%2").arg(pick, ext);
        quorvel::test::ScriptedAnswer answer;
        answer.path = path;
        answer.host = kCdn;
        answer.body = bytes;
        answer.delay = delay;
        answer.gate = gate;
        answer.times = 5;
        service().script(answer);
        czk::DownloadInfo info;
        info.url = QUrl(QStringLiteral("https://") + kCdn + path);
        info.fileSize = bytes.size();
        m_downloads->addresses[pick] = info;
        czk::FileItem item;
        item.name = QStringLiteral("书%1.%2").arg(m_serial).arg(ext);
        item.ext = ext;
        item.size = bytes.size();
        item.pickCode = pick;
        return item;
    }

    std::unique_ptr<quorvel::EbookReaderModel> makeModel(const czk::FileItem &item, std::optional<QString> shareId = std::nullopt)
    {
        quorvel::EbookReaderModel::Services services;
        services.client = m_client.get();
        services.books = m_books;
        services.clock = m_readerClock;
        services.defaults = &m_defaults;
        services.speechSynthesizer = [folder = m_dir.path()] { return quietSpeech(folder); };
        services.measuresPages = m_measuresPages;
        services.imageCacheBudget = m_imageCacheBudget;
        return std::make_unique<quorvel::EbookReaderModel>(services, item, shareId);
    }

    // Opens the book and waits until it is open or failed, and for its init data.
    std::unique_ptr<quorvel::EbookReaderModel> opened(const czk::FileItem &item, QSizeF page = {})
    {
        auto model = makeModel(item);
        if (!page.isEmpty())
            model->updatePageSize(page.width(), page.height());
        model->openBook();
        EXPECT_TRUE(quorvel::test::waitUntil([&] { return !model->isLoading(); }));
        quorvel::test::waitUntil([&] { return model->assetsAvailable() || model->assetErrorMessage(); });
        return model;
    }

    // The next call for the model's book to the reading assets fails with that errno.
    void failNextReaderCall(const quorvel::EbookReaderModel &model, qint64 errnoValue)
    {
        const QByteArray body = QStringLiteral(R"({"pick_code": "%1", "fail": [%2]})").arg(*model.item().pickCode).arg(errnoValue).toUtf8();
        service().testControl("POST", QStringLiteral("webapi.zarn.example"), QStringLiteral("/__test/book_reader/describe"), body);
    }

    qsizetype cdnRequests() const
    {
        qsizetype count = 0;
        for (const auto &request : service().requests())
            count += request.host == kCdn ? 1 : 0;
        return count;
    }

    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
    std::shared_ptr<platform::ManualClock> m_readerClock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<czk::PreviewAssetCache> m_cache;
    std::shared_ptr<FakeDownloadService> m_downloads;
    std::shared_ptr<czk::EbookService> m_books;
    int m_serial = 0;
    // Off where a test looks at the estimates the background page count replaces.
    bool m_measuresPages = true;
    qint64 m_imageCacheBudget = quorvel::EbookReaderModel::kImageCacheBudgetBytes;
};

} // namespace readertest
