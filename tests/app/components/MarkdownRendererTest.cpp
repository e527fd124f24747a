// The Markdown preview's renderer, run under QJSEngine from the very file the page carries.
#include <QFile>
#include <QJSEngine>

#include <gtest/gtest.h>

namespace {

// The engine is declared before the function taken from it, so the QJSValue is released while its
// engine still exists.
class MarkdownRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile script(QStringLiteral(":/Quorvel/foundation/components/markdown/web/markdown.js"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        // The file name is passed along so that a script error says where it happened. An error
        // comes back as a value and is not thrown into C++, hence the check below.
        const QJSValue loaded = engine.evaluate(QString::fromUtf8(script.readAll()), script.fileName());
        ASSERT_FALSE(loaded.isError()) << loaded.toString().toStdString();
        // The script must leave renderMarkdown as a global function; the tests reach it by that
        // name alone.
        render = engine.globalObject().property(QStringLiteral("renderMarkdown"));
        ASSERT_TRUE(render.isCallable());
    }
    QString html(const QString &markdown)
    {
        // A script error is reported here without ending the test. Its text is then returned as
        // the result, so the comparison fails too and the remaining cases still run.
        const QJSValue result = render.call({markdown});
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        return result.toString();
    }

    QJSEngine engine;
    QJSValue render;
};

} // namespace

TEST_F(MarkdownRendererTest, BlockRules)
{
    // A heading needs one to six signs and a space, or it stays a paragraph. Single line breaks of
    // any of the three kinds join lines with a space. An unclosed fence runs to the end of the
    // text. Pipes make a table only with the delimiter row beneath. Indented items join the one
    // flat list, and the first marker decides whether it is ul or ol, so "- third" after "2."
    // stays in the ol.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"# Title", "<h1>Title</h1>"},
        {"###### Six", "<h6>Six</h6>"},
        {"#NoSpace", "<p>#NoSpace</p>"},
        {"####### seven", "<p>####### seven</p>"},
        {"one\ntwo\n\nthree", "<p>one two</p>\n<p>three</p>"},
        {"a\r\nb\rc", "<p>a b c</p>"},
        {"```js\nlet x = 1 < 2;\n```\nafter", "<pre><code>let x = 1 &lt; 2;</code></pre>\n<p>after</p>"},
        {"```\nnever closed\n# not a heading", "<pre><code>never closed\n# not a heading</code></pre>"},
        {"- - -", "<hr>"},
        {"***", "<hr>"},
        {"_ * -", "<hr>"},
        {"> quoted\n> > nested", "<blockquote><p>quoted</p>\n<blockquote><p>nested</p></blockquote></blockquote>"},
        {"a | b\nc | d", "<p>a | b c | d</p>"},
        {"| a | b |\n|:---|---|\n| 1 | **2** |\n\nafter",
         "<table><thead><tr><th>a</th><th>b</th></tr></thead><tbody><tr><td>1</td><td><strong>2</strong></td></tr>"
         "</tbody></table>\n<p>after</p>"},
        {"- one\n  - indented\n* star", "<ul><li>one</li><li>indented</li><li>star</li></ul>"},
        {"1. first\n2. second\n- third", "<ol><li>first</li><li>second</li><li>third</li></ol>"},
        {"- [x] done\n- [ ] todo",
         "<ul><li class=\"task\"><input type=\"checkbox\" disabled checked>done</li>"
         "<li class=\"task\"><input type=\"checkbox\" disabled>todo</li></ul>"},
        {"text\n# Heading", "<p>text</p>\n<h1>Heading</h1>"},
    };
    for (const auto &[markdown, expected] : cases)
        EXPECT_EQ(html(QString::fromUtf8(markdown)), QString::fromUtf8(expected)) << markdown;
}

TEST_F(MarkdownRendererTest, InlineRules)
{
    // Markers inside code spans and link addresses are left alone, while an underscore within a
    // word does start emphasis. An image's alt text keeps its markers as typed and its title is
    // dropped. HTML in the source is escaped, and so are quotes in an address, which would
    // otherwise end the href attribute early.
    const std::pair<const char *, const char *> cases[] = {
        {"**bold** __also__ *em* _em_ ~~gone~~", "<p><strong>bold</strong> <strong>also</strong> <em>em</em> <em>em</em> <del>gone</del></p>"},
        {"`code *not em* <b>` and *em*", "<p><code>code *not em* &lt;b&gt;</code> and <em>em</em></p>"},
        {"snake_case_word", "<p>snake<em>case</em>word</p>"},
        {"[site](https://zarn.example/a_b_c?x=1&y=2)", "<p><a href=\"https://zarn.example/a_b_c?x=1&amp;y=2\">site</a></p>"},
        {"[quote](http://x.example/a\"b)", "<p><a href=\"http://x.example/a&quot;b\">quote</a></p>"},
        {"![a *cat*](https://x.example/cat.png \"title\")", "<p><img src=\"https://x.example/cat.png\" alt=\"a *cat*\"></p>"},
        {"[mail](mailto:me@zarn.example) [UP](HTTPS://X.EXAMPLE)",
         "<p><a href=\"mailto:me@zarn.example\">mail</a> <a href=\"HTTPS://X.EXAMPLE\">UP</a></p>"},
        {"<script>alert(1)</script> & \"q\"", "<p>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot;</p>"},
    };
    for (const auto &[markdown, expected] : cases)
        EXPECT_EQ(html(QString::fromUtf8(markdown)), QString::fromUtf8(expected)) << markdown;
}

TEST_F(MarkdownRendererTest, OnlyWebAndMailAddressesBecomeLive)
{
    // A refused address costs only the link or the image: the label stays as text and its own
    // markers still work, as "**bold** text" shows. The scheme is refused in either case of
    // letters, and an address without a scheme is refused too, be it a path or a page name. The
    // http, https and mailto addresses that pass are among the inline cases above.
    const std::pair<const char *, const char *> cases[] = {
        {"[click](javascript:alert)", "<p>click</p>"},
        {"[click](JavaScript:alert)", "<p>click</p>"},
        {"![pixel](data:image/png;base64,AAAA)", "<p>pixel</p>"},
        {"[secret](file:///etc/passwd)", "<p>secret</p>"},
        {"![local](/home/user/a.png)", "<p>local</p>"},
        {"[relative](page.html)", "<p>relative</p>"},
        {"[**bold** text](vbscript:x)", "<p><strong>bold</strong> text</p>"},
    };
    // The source text is added to the message, since a bare HTML mismatch would not say which case
    // failed.
    for (const auto &[markdown, expected] : cases)
        EXPECT_EQ(html(QString::fromUtf8(markdown)), QString::fromUtf8(expected)) << markdown;
}
