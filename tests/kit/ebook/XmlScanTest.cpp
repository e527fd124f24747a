// The scan that opening a book reads its package with, beside libxml2 reading the same bytes
// whole: a document the scan settles gives the same elements, attributes and text both ways;
// one it does not read, or a damaged one, it leaves to libxml2; a scan that stops early has
// read well-formed bytes up to there. Over documents made for each rule and the packages of
// the ebook fixtures.
#include "CoreZarnKit/ebook/XmlDocument.h"
#include "CoreZarnKit/ebook/ZipArchive.h"

#include "EbookFixtures.h"
#include "XmlScanTrace.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using namespace czk;
using ebooktest::ScanTrace;
using ebooktest::treeTrace;

namespace {

using Scan = XmlDocument::Scan;

// Scanned and read whole: the scan settles the document as libxml2 reads it.
void expectSameAsWhole(const QByteArray &bytes)
{
    const auto document = XmlDocument::fromDecodedBytes(bytes);
    ASSERT_TRUE(document) << bytes.toStdString();
    ScanTrace trace;
    ASSERT_EQ(XmlDocument::scanDecodedBytes(bytes, trace), Scan::whole) << bytes.toStdString();
    trace.flush();
    EXPECT_EQ(trace.lines, treeTrace(*document)) << bytes.toStdString();
}

} // namespace

TEST(XmlScanTest, ReadsWhatAPackageHoldsAsLibxml2Does)
{
    const QByteArray cases[] = {
        // Namespaces: prefixed elements by their local names, declarations not attributes,
        // prefixed attributes left out of the unprefixed ones.
        R"(<?xml version="1.0" encoding="UTF-8"?>
<opf:package xmlns:opf="http://www.idpf.org/2007/opf" xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title xml:lang="zh">书 &amp; 名</dc:title><dc:creator opf:role="aut">某人</dc:creator></metadata>
  <opf:manifest><opf:item id="a" href="a.xhtml" media-type="application/xhtml+xml"/></opf:manifest>
  <spine toc="ncx"><itemref idref="a" /></spine>
</opf:package>)",
        // Values made (references, white space) between values left as written and namespace
        // declarations, the made ones long enough that their room is made anew as they come.
        "<p xmlns=\"u\" a=\"plain\" b=\"" + QByteArray("x&amp;y ").repeated(40) + "\" xmlns:q=\"v\" c=\"also plain\" d=\"line\nend"
            + QByteArray(200, 'z') + "\" q:e=\"1\" f=\"last\"/>",
        // References and white space in attribute values; quotes of both kinds, spaces about '='.
        "<p a = 'x&amp;y%20z' b=\"&lt;&gt;&quot;&apos;\" c=\"&#20013;&#x6587;&#x1F600;\" d=\"tab\there\r\nline\nend\" e=\"&#10;&#9;\"/>",
        // Text: references, CDATA (markup inside kept), line ends, comments and instructions
        // between, an end tag with space before its '>'.
        "<t>one &lt;two&gt; <![CDATA[<b>&amp;</b>]]> three\r\nfour\rfive<!-- note --><?pi data?>six]x</t >",
        "\xEF\xBB\xBF<package><metadata><title>With a byte-order mark</title></metadata></package>",
        // Not UTF-8: read as Latin-1.
        "<package><title>caf\xE9</title></package>",
        // Before the root: a declaration without encoding, comments, instructions, white space.
        "<?xml version='1.0' standalone='yes'?>\n<!-- a --><?x-y z?>\n<root>\n<a/>\n</root>\n<!-- after -->\n",
        // A prefix declared on the element that uses it, and by an ancestor for its descendants.
        R"(<p xmlns:x="u"><x:a x:b="1"><c><x:d/></c></x:a><e xmlns:y="v" y:f="2"/></p>)",
        // A text node that is only U+FEFF (found in an NCX), and U+FEFF inside text and values.
        "<a>\xEF\xBB\xBF</a>",
        "<a b=\"\xEF\xBB\xBF\">x\xEF\xBB\xBFy<c/>\xEF\xBB\xBF</a>",
    };
    for (const QByteArray &bytes : cases)
        expectSameAsWhole(bytes);
}

TEST(XmlScanTest, LeavesToLibxml2WhatItDoesNotReadOrWhatIsDamaged)
{
    struct Case {
        const char *why;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a DTD", R"(<!DOCTYPE p [<!ENTITY t "x">]><p>&t;</p>)"},
        {"an entity without a DTD", "<p>&nbsp;</p>"},
        {"an entity in an attribute", "<p a=\"&copy;\"/>"},
        {"a name beyond ASCII", "<p><名>x</名></p>"},
        {"an end tag of another element", "<p><a></b></p>"},
        {"an element left open", "<p><a></a>"},
        {"an attribute given twice", "<p a=\"1\" a=\"2\"/>"},
        {"one local name under two prefixes", "<p xmlns:x=\"u\" xmlns:y=\"u\" x:a=\"1\" y:a=\"2\"/>"},
        {"no space between attributes", "<p a=\"1\"b=\"2\"/>"},
        {"an unquoted value", "<p a=1/>"},
        {"'<' in a value", "<p a=\"<\"/>"},
        {"']]>' in text", "<p>a]]>b</p>"},
        {"a control character", "<p>a\x01z</p>"},
        {"a bare ampersand", "<p>a & b</p>"},
        {"a reference to no character", "<p>&#0;</p>"},
        {"a reference to a surrogate", "<p a=\"&#xD800;\"/>"},
        {"a reference past Unicode", "<p>&#x110000;</p>"},
        {"'--' in a comment", "<p><!-- a -- b --></p>"},
        {"a declaration not at the start", " <?xml version=\"1.0\"?><p/>"},
        {"a declaration without a version", "<?xml encoding=\"UTF-8\"?><p/>"},
        {"a second root", "<p/><q/>"},
        {"text outside the root", "<p/>x"},
        {"CDATA outside the root", "<![CDATA[x]]><p/>"},
        {"a name of two colons", "<a:b:c/>"},
        {"an element prefix nothing declares", "<p><d:U8/></p>"},
        {"an attribute prefix nothing declares", "<p s:d=\"\"/>"},
        {"a prefix declared by a sibling that has closed", "<p><a xmlns:x=\"u\"/><x:b/></p>"},
        {"a prefix undeclared", "<p xmlns:x=\"u\"><a xmlns:x=\"\"/></p>"},
        {"U+FFFF", "<p>\xEF\xBF\xBF</p>"},
        {"deeper than libxml2 reads", QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300)},
        {"nothing", ""},
    };
    for (const Case &c : cases) {
        ScanTrace trace;
        EXPECT_EQ(XmlDocument::scanDecodedBytes(c.bytes, trace), Scan::unsupported) << c.why;
    }
}

TEST(XmlScanTest, AStopIsWellFormedUpToThereWhateverFollows)
{
    const QByteArray head = R"(<package><manifest><item id="a" href="a&amp;b.xhtml"/></manifest><spine><itemref idref="a"/>)";
    ScanTrace trace("itemref");
    ASSERT_EQ(XmlDocument::scanDecodedBytes(head + "</spin></package>", trace), Scan::stopped);
    EXPECT_EQ(trace.lines, QStringList({QStringLiteral("<package"), QStringLiteral("<manifest"),
                                        QStringLiteral("<item href=[a&b.xhtml] id=[a]"), QStringLiteral("</>"), QStringLiteral("</>"),
                                        QStringLiteral("<spine")}));
    // Damage before the stop is found.
    ScanTrace early("itemref");
    EXPECT_EQ(XmlDocument::scanDecodedBytes(QByteArray(head).replace("</manifest>", "</manifes>"), early), Scan::unsupported);

    // A prefixed attribute is found by its qualified name only.
    struct Lang : XmlEvents {
        bool start(QByteArrayView, const Attributes &attributes) override
        {
            lang = attributes.value("xml:lang");
            bare = attributes.value("lang");
            return false;
        }
        void end() override {}
        void text(QByteArrayView) override {}
        std::optional<QByteArray> lang, bare;
    } lang;
    ASSERT_EQ(XmlDocument::scanDecodedBytes(R"(<t xml:lang="zh-Hans"/>)", lang), Scan::stopped);
    EXPECT_EQ(lang.lang, QByteArray("zh-Hans"));
    EXPECT_FALSE(lang.bare.has_value());
}

// A value as written is a view of the bytes scanned, which the events may keep (a package's
// manifest items are kept so); a value made (a reference replaced, white space changed) is
// valid during the call only, as is every value of bytes scanned as Latin-1.
TEST(XmlScanTest, AValueAsWrittenIsAViewOfTheBytesScanned)
{
    struct Values : XmlEvents {
        bool start(QByteArrayView, const Attributes &attributes) override
        {
            attributes.forEachUnprefixed([&](QByteArrayView name, int index) {
                const Attributes::Attribute &attribute = attributes.at(index);
                kept.push_back({name.toByteArray(), attribute.value.toByteArray(), attribute.inDocument, attribute.value.data()});
            });
            return true;
        }
        void end() override {}
        void text(QByteArrayView) override {}
        struct Value {
            QByteArray name, value;
            bool inDocument;
            const char *at;
        };
        std::vector<Value> kept;
    };
    const QByteArray bytes = "<p a=\"as written\" b=\"a&amp;b\" c=\"tab\there\" d='\"quoted\"' e=\"caf\xC3\xA9\"/>";
    Values values;
    ASSERT_EQ(XmlDocument::scanDecodedBytes(bytes, values), Scan::whole);
    ASSERT_EQ(values.kept.size(), 5u);
    const std::map<QByteArray, bool> asWritten = {{"a", true}, {"b", false}, {"c", false}, {"d", true}, {"e", true}};
    for (const auto &value : values.kept) {
        EXPECT_EQ(value.inDocument, asWritten.at(value.name)) << value.name.toStdString();
        if (value.inDocument) {
            EXPECT_GE(value.at, bytes.constData());
            EXPECT_LE(value.at + value.value.size(), bytes.constData() + bytes.size());
            EXPECT_EQ(QByteArrayView(value.at, value.value.size()), value.value) << value.name.toStdString();
        }
    }

    Values latin1;
    ASSERT_EQ(XmlDocument::scanDecodedBytes("<p a=\"as written\" e=\"caf\xE9\"/>", latin1), Scan::whole);
    ASSERT_EQ(latin1.kept.size(), 2u);
    EXPECT_FALSE(latin1.kept[0].inDocument);
    EXPECT_FALSE(latin1.kept[1].inDocument);
    EXPECT_EQ(latin1.kept[1].value, QByteArray("caf\xC3\xA9"));
}

TEST(XmlScanTest, ThePackagesOfTheFixturesReadAsLibxml2ReadsThem)
{
    const QDir folder(ebooktest::fixturePath(QString()));
    int packages = 0;
    for (const QString &name : folder.entryList({QStringLiteral("*.epub")}, QDir::Files)) {
        const ZipArchive archive(ebooktest::fixtureBytes(name));
        for (const QString &entry : archive.entryNames()) {
            if (!entry.endsWith(QLatin1String(".opf")) && !entry.endsWith(QLatin1String(".ncx")) && !entry.endsWith(QLatin1String(".xml")))
                continue;
            SCOPED_TRACE((name + QLatin1Char('/') + entry).toStdString());
            expectSameAsWhole(archive.data(entry));
            packages += entry.endsWith(QLatin1String(".opf"));
        }
    }
    EXPECT_GE(packages, 4);
}
