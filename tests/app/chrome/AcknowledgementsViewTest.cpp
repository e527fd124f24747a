// The acknowledgements sheet offscreen over licence files written for the test, and what the
// linked FFmpeg reports about itself.
#include "Quorvel/foundation/chrome/AcknowledgementsModel.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

namespace {

const QString kGpl = QStringLiteral("GPL version 2 or later");

// Creates missing parent folders, so a "Licenses/..." path works in an empty temporary folder, and
// replaces an existing file. The file is closed when the helper returns, so the model reads
// complete bytes. A failed ASSERT leaves only this helper; the calling test is marked failed but
// runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(AcknowledgementsModel, NamesTheLinkedFFmpegAndItsLicenceText)
{
    const QString version = AcknowledgementsModel::linkedFFmpegVersion();
    // The version and licence depend on the FFmpeg build that is linked, so they are only required
    // to be non-empty.
    EXPECT_FALSE(version.isEmpty());
    EXPECT_FALSE(AcknowledgementsModel::linkedFFmpegLicense().isEmpty());
    // A packaging suffix is cut from the hyphen on: 5.1.9-0+deb12u1 gives 5.1.9 in the archive
    // name.
    EXPECT_EQ(AcknowledgementsModel::sourceArchiveUrl(QStringLiteral("5.1.9-0+deb12u1")),
              QUrl(QStringLiteral("https://ffmpeg.org/releases/ffmpeg-5.1.9.tar.xz")));
    // A leading "n", as in FFmpeg's own release tags, is dropped too: n6.0 gives 6.0.
    EXPECT_EQ(AcknowledgementsModel::sourceArchiveUrl(QStringLiteral("n6.0")),
              QUrl(QStringLiteral("https://ffmpeg.org/releases/ffmpeg-6.0.tar.xz")));

    struct Case {
        const char *license;
        const char *file;
        const char *identifier;
    };
    // The file names are irregular: the LGPL 2.1 text is the one without a suffix, while the other
    // three carry family and version. Each row must agree in all its columns, since the sheet
    // shows the file under the identifier.
    const Case cases[] = {
        {"LGPL version 2.1 or later", "FFmpeg-COPYING.txt", "LGPL-2.1-or-later"},
        {"GPL version 2 or later", "FFmpeg-COPYING-GPL-2.txt", "GPL-2.0-or-later"},
        {"GPL version 3 or later", "FFmpeg-COPYING-GPL-3.txt", "GPL-3.0-or-later"},
        {"LGPL version 3 or later", "FFmpeg-COPYING-LGPL-3.txt", "LGPL-3.0-or-later"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AcknowledgementsModel::licenseFileName(QString::fromUtf8(c.license)), QString::fromUtf8(c.file));
        EXPECT_EQ(AcknowledgementsModel::licenseIdentifier(QString::fromUtf8(c.license)), QString::fromUtf8(c.identifier));
    }
    // The program's own licence files are built in, the linked build's among them.
    const QString shipped = AcknowledgementsModel::loadFFmpegLicenseText(
        QStringLiteral(":"), AcknowledgementsModel::licenseFileName(AcknowledgementsModel::linkedFFmpegLicense()));
    // ":" is the root of Qt's resource system, so no file on disk is involved. "GNU" is as much as
    // can be asked of a text that varies with the linked build; the start of the text is printed
    // on failure.
    EXPECT_TRUE(shipped.contains(QStringLiteral("GNU"))) << shipped.left(80).toStdString();
    EXPECT_TRUE(AcknowledgementsModel::loadFFmpegLicenseText(QStringLiteral(":"), QStringLiteral("FFmpeg-COPYING.txt"))
                    .contains(QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE")));
}

TEST(AcknowledgementsModel, TheLicenceFileIsLookedForInLicensesThenAtTheRoot)
{
    QTemporaryDir root;
    const QString file = QStringLiteral("FFmpeg-COPYING-GPL-2.txt");
    // With neither copy present the loader returns a readable message instead of an empty string,
    // so the sheet has something to show.
    EXPECT_EQ(AcknowledgementsModel::loadFFmpegLicenseText(root.path(), file),
              QStringLiteral("（许可证文件未能加载，请联系开发者）"));
    writeFile(root.filePath(file), "root copy");
    EXPECT_EQ(AcknowledgementsModel::loadFFmpegLicenseText(root.path(), file), QStringLiteral("root copy"));
    // Both copies exist from here on, and the one in Licenses wins over the root.
    writeFile(root.filePath(QStringLiteral("Licenses/") + file), "licenses copy");
    EXPECT_EQ(AcknowledgementsModel::loadFFmpegLicenseText(root.path(), file), QStringLiteral("licenses copy"));
    // Not UTF-8: the failure text, not mangled text.
    writeFile(root.filePath(QStringLiteral("Licenses/") + file), QByteArray("\xff\xfe\x00 bad", 7));
    // The length 7 is given because the literal holds a zero byte, at which a plain C string would
    // end after two bytes. The root copy is still there, so an undecodable file in Licenses yields
    // the failure text and not the root's.
    EXPECT_EQ(AcknowledgementsModel::loadFFmpegLicenseText(root.path(), file),
              QStringLiteral("（许可证文件未能加载，请联系开发者）"));
}

class AcknowledgementsViewTest : public ::testing::Test {
protected:
    // Call it after writing the licence file and inside ASSERT-aware code: a failed load ends only
    // this helper.
    void load(const ScreenOptions &options = {})
    {
        ASSERT_NE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/foundation/chrome/AcknowledgementsView.qml")),
                         {{QStringLiteral("model"), QVariant::fromValue(&model)}}, options),
                  nullptr);
    }

    QTemporaryDir resources;
    // Needs resources declared above it for its path. It is built before a test body writes the
    // licence file, yet the view shows that file, so the text is read later than construction. The
    // harness comes last and is therefore destroyed before the model its view uses.
    AcknowledgementsModel model{resources.path(), kGpl};
    ScreenHarness h;
};

TEST_F(AcknowledgementsViewTest, ShowsTheLibrariesInOrderAndAReadOnlyLicenceAndCloses)
{
    writeFile(resources.filePath(QStringLiteral("Licenses/FFmpeg-COPYING-GPL-2.txt")),
              "GNU GENERAL PUBLIC LICENSE\nVersion 2, June 1991\n");
    load();
    EXPECT_EQ(h.require(QStringLiteral("ffmpegLicense"))->property("text").toString(), kGpl);
    EXPECT_EQ(h.require(QStringLiteral("licenseHeading"))->property("text").toString(),
              QStringLiteral("GPL-2.0-or-later 许可证全文"));
    QQuickItem *license = h.require(QStringLiteral("licenseText"));
    EXPECT_TRUE(license->property("readOnly").toBool());
    EXPECT_TRUE(license->property("text").toString().startsWith(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
    // The licence written here is two short lines, so this height is the field's own minimum and
    // not that of its content.
    EXPECT_GE(license->height(), 300);
    const QStringList names{"OpenSSL", "dav1d", "libass", "FreeType", "HarfBuzz", "FriBidi", "zlib"};
    // Starting at -1 lets the first row sit at 0; the strict comparison then rejects two rows at
    // the same height.
    double lastY = -1;
    for (int i = 0; i < names.size(); ++i) {
        QQuickItem *row = h.require(QStringLiteral("dependency%1").arg(i));
        const QRectF rect = h.sceneRect(row);
        EXPECT_GT(rect.y(), lastY) << names[i].toStdString();
        lastY = rect.y();
        // Relies on the label being the row's first child item.
        EXPECT_EQ(h.accessibleName(row->childItems().front()), QStringLiteral("• ") + names[i]);
    }
    EXPECT_EQ(h.window()->size(), QSize(640, 560));
    h.writeVariants(QStringLiteral("AcknowledgementsView"));

    // The signal is declared in QML, so it can only be named by text. The spy has to exist before
    // the click.
    QSignalSpy cancelled(h.root(), SIGNAL(cancelled()));
    QQuickItem *close = h.require(QStringLiteral("acknowledgementsClose"));
    EXPECT_EQ(h.accessibleName(close), QStringLiteral("关闭"));
    h.click(close);
    EXPECT_EQ(cancelled.count(), 1);
}

// Nothing is written to the resources folder here, which is what brings up the failure text.
TEST_F(AcknowledgementsViewTest, WithoutTheLicenceFileTheTranslatedFailureTextShowsAndALargerTextSizeScrolls)
{
    ScreenOptions options;
    options.language = QStringLiteral("en");
    options.fontLevel = 4;
    load(options);
    EXPECT_EQ(h.require(QStringLiteral("licenseText"))->property("text").toString(),
              QStringLiteral("(The license file could not be loaded. Please contact the developers.)"));
    EXPECT_EQ(h.window()->size(), QSize(640, 560)) << "the sheet keeps its size";
    QQuickItem *scroll = h.require(QStringLiteral("acknowledgementsScroll"));
    // Content taller than its viewport is what makes scrolling possible while the window stays 640
    // by 560.
    EXPECT_GT(scroll->property("contentHeight").toDouble(), scroll->height()) << "and scrolls";
    h.writePng(QStringLiteral("AcknowledgementsView-missingLicence-en-level4"));
}
