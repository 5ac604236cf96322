/*
 * Tests three conversions: stored answer HTML back to Markdown (HtmlToMarkdown::convert), plain
 * text escaped for Markdown (HtmlToMarkdown::escaped), and HTML reduced to searchable text
 * (SearchableText::plainText). Most cases are data-driven: each _data function adds rows and the
 * matching slot fetches and checks one row at a time. Round-trip rows start from Markdown, render
 * it with MarkdownRenderer::toHtml, convert back, and require both the expected Markdown and that
 * rendering it again gives identical HTML. Whole-answer fixtures are read from the CHAT_TEST_DATA
 * folder.
 */
#include "chat/history/searchabletext.h"
#include "chat/markdown/htmltomarkdown.h"
#include "chat/markdown/markdownrenderer.h"

#include <QFile>
#include <QTextDocument>
#include <QtTest>

namespace {

// Returns the file decoded as UTF-8, or an empty string when it can't be opened; CHAT_TEST_DATA
// must be a string literal for the concatenation with "/" to compile.
QString readData(const QString& name)
{
    QFile file(QStringLiteral(CHAT_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The way back from a stored answer to Markdown (export), and the text the search reads.
class TestHtmlToMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void storedAnswerComesBackAsMarkdown();
    void answersComeBack_data();
    void answersComeBack();
    void fragmentsBecomeMarkdown_data();
    void fragmentsBecomeMarkdown();
    void plainTextIsEscaped_data();
    void plainTextIsEscaped();
    void searchReadsTheShownTextOnly_data();
    void searchReadsTheShownTextOnly();
};

// An answer as the app stores it on a desktop (code in the platform's fixed font): headings,
// emphasis, inline code, a link, nested lists, an aligned table, a code block with an empty
// line and a quote.
void TestHtmlToMarkdown::storedAnswerComesBackAsMarkdown()
{
    const QString html = readData(QStringLiteral("answer.html"));
    // Fails with a plain reason when the fixture is missing, before comparing contents.
    QVERIFY(!html.isEmpty());
    // The expected file ends with a newline that convert does not produce, so one is added before
    // comparing.
    QCOMPARE(HtmlToMarkdown::convert(html) + QLatin1Char('\n'),
             readData(QStringLiteral("answer.md")));
}

void TestHtmlToMarkdown::answersComeBack_data()
{
    QTest::addColumn<QString>("markdown"); // what the engine sent
    QTest::addColumn<QString>("expected"); // what the export writes
    // Adds a row whose Markdown must come back unchanged.
    const auto same = [](const char* tag, const char* text) {
        QTest::newRow(tag) << QString::fromUtf8(text) << QString::fromUtf8(text);
    };
    same("emphasis", "A **bold** word, an *italic* one, ~~gone~~ and ***both***.");
    same("emphasis next to emphasis", "**Bold *and italic* inside** it.");
    same("link", "See [the guide](https://example.com/a_b) for **more**.");
    same("headings", "# One\n\n## Two\n\n### Three\n\ntext");
    same("numbered then bullets", "1. First\n2. Second\n\n- Dot\n- Dot");
    same("nested under numbers", "1. First\n   1. Inner\n   2. Inner\n2. Second");
    // The stored HTML keeps no check marks.
    QTest::newRow("task list") << QStringLiteral("- [x] done\n- [ ] open")
                               << QStringLiteral("- done\n- open");
    same("rule", "Above\n\n---\n\nBelow");
    same("quote", "> One line\n>\n> Another paragraph");
    same("table with a pipe", "| a | b |\n| --- | ---: |\n| 1 \\| 2 | x |");
    same("markup characters", "2 \\* 3 is not \\*emphasis\\*, \\[no link\\], \\<b> stays text");
    same("chinese", "你好，**世界**！");
    // The import makes a hard break a block of its own.
    QTest::newRow("hard break") << QStringLiteral("one  \ntwo") << QStringLiteral("one\n\ntwo");
    // A single newline inside a paragraph is a soft break shown as a space, so the export joins
    // the two words on one line.
    QTest::newRow("soft break joins") << QStringLiteral("one\ntwo") << QStringLiteral("one two");
    QTest::newRow("underscores") << QStringLiteral("snake_case and \\_x\\_")
                                 << QStringLiteral("snake_case and \\_x\\_");
    // Empty Markdown gives empty output both ways.
    QTest::newRow("empty") << QString() << QString();
}

// Whatever the export writes shows as the answer did: converted again, it gives the same HTML.
void TestHtmlToMarkdown::answersComeBack()
{
    QFETCH(QString, markdown);
    QFETCH(QString, expected);
    const QString html = MarkdownRenderer::toHtml(markdown);
    const QString written = HtmlToMarkdown::convert(html);
    QCOMPARE(written, expected);
    // This also holds for rows whose written Markdown differs from the input, such as the task
    // list and the hard break.
    QCOMPARE(MarkdownRenderer::toHtml(written), html);
}

void TestHtmlToMarkdown::fragmentsBecomeMarkdown_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // The trailing space inside the bold element moves outside the markers, giving "**bold** word"
    // rather than "**bold **word".
    QTest::newRow("spaces stay outside the markers")
        << QStringLiteral("<p>A <b>bold </b>word<i> and</i> more</p>")
        << QStringLiteral("A **bold** word *and* more");
    // A br becomes a backslash at the end of the line, Markdown's hard break.
    QTest::newRow("line break") << QStringLiteral("<p>one<br />two</p>")
                                << QStringLiteral("one\\\ntwo");
    // Monospace text becomes inline code; since it contains one backtick, it is wrapped in two.
    QTest::newRow("backtick in code")
        << QStringLiteral("<p><span style=\"font-family:monospace\">a`b</span></p><p>x</p>")
        << QStringLiteral("``a`b``\n\nx");
    QTest::newRow("bold inside a link")
        << QStringLiteral("<p><a href=\"https://e.com/x\">see <b>this</b></a> now</p>")
        << QStringLiteral("[see **this**](https://e.com/x) now");
    // Text in pre becomes a fenced block with entities decoded and indentation kept.
    QTest::newRow("kept line breaks are code")
        << QStringLiteral("<pre>if (a &lt; b)\n    run();</pre><p>after</p>")
        << QStringLiteral("```\nif (a < b)\n    run();\n```\n\nafter");
    // The code holds a run of three backticks, so the fence takes four and the code can't close
    // it.
    QTest::newRow("fence longer than the code's backticks")
        << QStringLiteral("<pre>```\nx</pre>") << QStringLiteral("````\n```\nx\n````");
    QTest::newRow("image leaves nothing")
        << QStringLiteral("<p>a<img src=\"qrc:/x.png\" />b</p>") << QStringLiteral("ab");
}

void TestHtmlToMarkdown::fragmentsBecomeMarkdown()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(HtmlToMarkdown::convert(html), expected);
}

void TestHtmlToMarkdown::plainTextIsEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("heading") << QStringLiteral("# not a heading")
                             << QStringLiteral("\\# not a heading");
    // Only the character that would start markup is escaped; here the dot after the number.
    QTest::newRow("numbered") << QStringLiteral("1. not a list")
                              << QStringLiteral("1\\. not a list");
    QTest::newRow("bullet") << QStringLiteral("- not a list") << QStringLiteral("\\- not a list");
    QTest::newRow("quote") << QStringLiteral("> not a quote") << QStringLiteral("\\> not a quote");
    QTest::newRow("emphasis") << QStringLiteral("a *b* c") << QStringLiteral("a \\*b\\* c");
    QTest::newRow("code") << QStringLiteral("`x`") << QStringLiteral("\\`x\\`");
    // "&amp;" would be read as an entity, so its "&" is escaped; a lone "&" followed by a space is
    // left as is.
    QTest::newRow("entity") << QStringLiteral("&amp; & more") << QStringLiteral("\\&amp; & more");
    QTest::newRow("html") << QStringLiteral("<b>x</b> a < b")
                          << QStringLiteral("\\<b>x\\</b> a < b");
    // A single newline becomes a backslash hard break; a blank line stays a paragraph break.
    QTest::newRow("lines") << QStringLiteral("first\nsecond\n\nthird")
                           << QStringLiteral("first\\\nsecond\n\nthird");
    QTest::newRow("rule") << QStringLiteral("---") << QStringLiteral("\\---");
}

void TestHtmlToMarkdown::plainTextIsEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString escaped = HtmlToMarkdown::escaped(text);
    QCOMPARE(escaped, expected);
    // Shown as Markdown, it is the text as typed.
    QTextDocument document;
    document.setMarkdown(escaped);
    // Paragraphs in the document's plain text are separated by one newline, so blank lines in the
    // input are collapsed before comparing.
    QCOMPARE(document.toPlainText(), text.replace(QStringLiteral("\n\n"), QStringLiteral("\n")));
}

void TestHtmlToMarkdown::searchReadsTheShownTextOnly_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // Tags are dropped and entities decoded, so the rendered answer reads as its visible words.
    QTest::newRow("stored answer")
        << MarkdownRenderer::toHtml(QStringLiteral("A **bold** word.\n\nNext & last <tag>"))
        << QStringLiteral("A bold word. Next & last <tag>");
    // Named and numeric references are decoded and the non-breaking space ends as a space after
    // simplified; the unknown name and the bare "&" stay as typed.
    QTest::newRow("entities") << QStringLiteral("a&lt;b&gt;&amp;&quot;&#39;&#x4E2D;&nbsp;&bogus; &")
                              << QStringLiteral("a<b>&\"'中 &bogus; &");
    // Head content and comments are skipped entirely, even text that looks like a tag name.
    QTest::newRow("comment and head")
        << QStringLiteral("<head><title>span</title><style>p{}</style></head><!-- x --><p>y</p>")
        << QStringLiteral("y");
    // A ">" inside a quoted attribute value does not end the tag.
    QTest::newRow("quoted > in a tag")
        << QStringLiteral("<a href=\"x>y\">link</a>") << QStringLiteral("link");
    // A "<" that starts no tag stays in the text.
    QTest::newRow("a lone <") << QStringLiteral("1 < 2") << QStringLiteral("1 < 2");
    // A tag cut off at the end of the input is dropped with everything after it.
    QTest::newRow("cut tag") << QStringLiteral("text<span style=\"") << QStringLiteral("text");
}

void TestHtmlToMarkdown::searchReadsTheShownTextOnly()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    // Line breaks and spaces do not matter to a search.
    QCOMPARE(SearchableText::plainText(html).simplified(), text);
}

QTEST_MAIN(TestHtmlToMarkdown)
#include "tst_htmltomarkdown.moc"
