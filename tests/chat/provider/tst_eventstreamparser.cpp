/*
 * Tests EventStreamParser, which turns raw byte deliveries of an event stream into Event values.
 * parseAll feeds each delivery in turn and then calls finish(), so a test sees both the events
 * completed mid-stream and what the stream's end releases. reply and thought build the two block
 * kinds the parser reports as content and reasoning; answer, reasoning and refusal build the
 * expected Events. The cases cover blank-line framing, cuts at every byte, multi-byte UTF-8 split
 * across deliveries, echoed questions, refusals, NUL bytes, a block size limit and reuse after
 * finish.
 */
#include "chat/provider/eventstreamparser.h"

#include <QtTest>

using Event = EventStreamParser::Event;
// Registering both types lets QTest::addColumn and QFETCH carry single Events and vectors of them.
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(QVector<Event>)

namespace {

// Builds one reply block with an "event:reply" header and a JSON data line. content is pasted in
// unescaped, and no blank line follows, so callers add "\n\n" where a block must end.
QByteArray reply(const QByteArray& content, bool final, bool fromSelf = false, bool evil = false)
{
    return "event:reply\ndata:{\"type\":\"reply\",\"payload\":{\"content\":\"" + content
        + "\",\"is_evil\":" + (evil ? "true" : "false") + ",\"is_final\":"
        + (final ? "true" : "false") + ",\"is_from_self\":" + (fromSelf ? "true" : "false") + "}}";
}

// Puts content at payload.procedures[0].debugging.content.
QByteArray thought(const QByteArray& content)
{
    return "event:thought\ndata:{\"type\":\"thought\",\"payload\":{\"procedures\":[{"
           "\"debugging\":{\"content\":\""
        + content + "\"}}]}}";
}

// Event is built in the order kind, content, reasoning text, end; answer leaves the reasoning text
// empty.
Event answer(const QString& content, bool end)
{
    return {Event::Content, content, {}, end};
}

Event reasoning(const QString& text)
{
    // Reasoning events never carry end.
    return {Event::Reasoning, {}, text, false};
}

// A refusal carries no text and no end.
const Event refusal {Event::Refusal, {}, {}, false};

// Everything a parser gives for the deliveries, the stream's end included.
QVector<Event> parseAll(const QVector<QByteArray>& deliveries)
{
    EventStreamParser parser;
    QVector<Event> events;
    for (const QByteArray& bytes : deliveries)
        events += parser.feed(bytes);
    events += parser.finish();
    return events;
}

} // namespace

class TestEventStreamParser : public QObject
{
    Q_OBJECT

private slots:
    void parsesDeliveries_data();
    void parsesDeliveries();
    void survivesACutAtEveryByte_data();
    void survivesACutAtEveryByte();
    void survivesEveryByteAlone();
    void refusalDropsTheRestOfItsDelivery();
    void nulEndsTheBlock();
    void oversizedBlockIsSkipped();
    void finishForgetsTheStream();
};

void TestEventStreamParser::parsesDeliveries_data()
{
    QTest::addColumn<QVector<QByteArray>>("deliveries");
    QTest::addColumn<QVector<Event>>("expected");

    // One thought and two replies, each followed by a blank line. Only the last reply is final.
    const QByteArray three =
        thought("think") + "\n\n" + reply("A", false) + "\n\n" + reply("AB", true) + "\n\n";
    const QVector<Event> threeEvents {reasoning("think"), answer("A", false), answer("AB", true)};
    QTest::newRow("three blocks in one delivery") << QVector<QByteArray> {three} << threeEvents;
    // Drops the final "\n\n"; the last block must then be released by finish().
    QTest::newRow("no trailing blank line")
        << QVector<QByteArray> {three.left(three.size() - 2)} << threeEvents;
    QTest::newRow("trailing doubled blank lines")
        << QVector<QByteArray> {three + "\n\n"} << threeEvents;
    QTest::newRow("doubled blank line between blocks")
        << QVector<QByteArray> {reply("A", false) + "\n\n\n\n" + reply("AB", true) + "\n\n"}
        << QVector<Event> {answer("A", false), answer("AB", true)};
    // Three newlines must still end the first block, the same as two.
    QTest::newRow("tripled newline between blocks")
        << QVector<QByteArray> {reply("A", false) + "\n\n\n" + reply("AB", true)}
        << QVector<Event> {answer("A", false), answer("AB", true)};
    // The first block is cut after byte 20, and the blank line after it is split between the
    // second and third deliveries.
    QTest::newRow("block cut across deliveries")
        << QVector<QByteArray> {reply("A", false).left(20), reply("A", false).mid(20) + "\n",
                                "\n" + reply("AB", true) + "\n\n"}
        << QVector<Event> {answer("A", false), answer("AB", true)};
    // A reply marked is_from_self is not reported, even though it is final.
    QTest::newRow("echo is not shown")
        << QVector<QByteArray> {reply("question", true, true) + "\n\n" + reply("A", true)}
        << QVector<Event> {answer("A", true)};
    // A thought with an empty payload still gives a reasoning event, with empty text.
    QTest::newRow("thought without procedures")
        << QVector<QByteArray> {"event:thought\ndata:{\"type\":\"thought\",\"payload\":{}}\n\n"}
        << QVector<Event> {reasoning(QString())};
    // reference, token_stat and error blocks produce nothing, including the error block that no
    // blank line ends.
    QTest::newRow("other events ignored")
        << QVector<QByteArray> {"event:reference\ndata:{\"type\":\"reference\",\"payload\":{}}\n\n"
                                "event:token_stat\ndata:{\"type\":\"token_stat\"}\n\n"
                                "event:error\ndata:{\"type\":\"error\",\"error\":{\"code\":1}}"}
        << QVector<Event> {};
    // A block with cut-off JSON, one whose data is an array and a line of garbage are all dropped.
    // The final reply, with no blank line after it, is still read.
    QTest::newRow("malformed blocks skipped")
        << QVector<QByteArray> {"event:reply\ndata:{\"type\":\"re\n\nevent:reply\ndata:[1]\n\n"
                                "garbage\n\n\n\n"
                                + reply("ok", true)}
        << QVector<Event> {answer("ok", true)};
    // A bare JSON line with no event or data header still counts as a reply. A reply without
    // is_final gives end false.
    QTest::newRow("block without header is still read")
        << QVector<QByteArray> {"{\"type\":\"reply\",\"payload\":{\"content\":\"x\"}}"}
        << QVector<Event> {answer("x", false)};
    // The literal is split after \xff because C++ hex escapes swallow every following hex digit,
    // and "b" is one. The invalid byte must come out as U+FFFD.
    QTest::newRow("invalid UTF-8 becomes replacement characters")
        << QVector<QByteArray> {reply("a\xff"
                                      "b",
                                      true)}
        << QVector<Event> {answer(QStringLiteral("a\uFFFDb"), true)};
    // No deliveries at all, and only blank lines, must both give no events.
    QTest::newRow("empty stream") << QVector<QByteArray> {} << QVector<Event> {};
    QTest::newRow("only blank lines") << QVector<QByteArray> {"\n\n\n\n\n"} << QVector<Event> {};
}

void TestEventStreamParser::parsesDeliveries()
{
    QFETCH(QVector<QByteArray>, deliveries);
    QFETCH(QVector<Event>, expected);
    QCOMPARE(parseAll(deliveries), expected);
}

void TestEventStreamParser::survivesACutAtEveryByte_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QVector<Event>>("expected");
    const QByteArray cjk = "\xe4\xbd\xa0\xe5\xa5\xbd"; // two three-byte characters
    const QByteArray globe = "\xf0\x9f\x8c\x8d"; // a four-byte character
    QTest::newRow("multi-event stream with multi-byte text")
        << reply("q", true, true) + "\n\n" + thought(cjk) + "\n\n" + reply(cjk, false) + "\n\n"
            + reply(cjk + globe, true) + "\n\n"
        << QVector<Event> {reasoning(QString::fromUtf8(cjk)), answer(QString::fromUtf8(cjk), false),
                           answer(QString::fromUtf8(cjk + globe), true)};
    QTest::newRow("doubled blank lines, no trailing blank line")
        << thought(globe) + "\n\n\n\n" + reply(globe, true)
        << QVector<Event> {reasoning(QString::fromUtf8(globe)),
                           answer(QString::fromUtf8(globe), true)};
}

void TestEventStreamParser::survivesACutAtEveryByte()
{
    QFETCH(QByteArray, stream);
    QFETCH(QVector<Event>, expected);
    // cut runs from 0 to stream.size() inclusive, so one of the two deliveries is empty at each
    // end.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        const QVector<Event> events = parseAll({stream.left(cut), stream.mid(cut)});
        if (events != expected)
            QFAIL(qPrintable(QStringLiteral("wrong events for a cut after byte %1").arg(cut)));
    }
}

void TestEventStreamParser::survivesEveryByteAlone()
{
    // Each byte becomes a delivery of its own, so the multi-byte characters of both blocks must be
    // put back together across deliveries.
    const QByteArray stream = thought("\xe6\x83\xb3") + "\n\n" + reply("\xf0\x9f\x8c\x8d", true);
    QVector<QByteArray> bytes;
    for (char byte : stream)
        bytes.append(QByteArray(1, byte));
    QCOMPARE(parseAll(bytes),
             (QVector<Event> {reasoning(QStringLiteral("\u60f3")),
                              answer(QStringLiteral("\U0001F30D"), true)}));
}

void TestEventStreamParser::refusalDropsTheRestOfItsDelivery()
{
    EventStreamParser parser;
    const QByteArray later = reply("later", true);
    // The first block is both is_evil and is_from_self, which gives a refusal. The complete
    // "dropped" block after it in the same delivery is discarded, but the unfinished tail,
    // later.left(10), is kept.
    QCOMPARE(parser.feed(reply("q", true, true, true) + "\n\n" + reply("dropped", false) + "\n\n"
                         + later.left(10)),
             QVector<Event> {refusal});
    // The unfinished block belongs to the next delivery and is completed by it.
    QCOMPARE(parser.feed(later.mid(10) + "\n\n"), QVector<Event> {answer("later", true)});
    // is_evil without is_from_self is reported as ordinary content.
    QCOMPARE(parser.feed(reply("evil but not an echo", false, false, true) + "\n\n"),
             QVector<Event> {answer("evil but not an echo", false)});
}

void TestEventStreamParser::nulEndsTheBlock()
{
    // The NUL inside the first block ends it early, so its JSON is cut and the block is dropped;
    // the following "y" block survives. A NUL right after a complete block ends that block, so it
    // is reported.
    QCOMPARE(parseAll({reply(QByteArray("x\0x", 3), true) + "\n\n" + reply("y", true)}),
             QVector<Event> {answer("y", true)});
    QCOMPARE(parseAll({reply("x", true) + QByteArray(1, '\0')}),
             QVector<Event> {answer("x", true)});
}

void TestEventStreamParser::oversizedBlockIsSkipped()
{
    // The first block already holds over 100 bytes with its 40 a's; the 100 b's join it before any
    // blank line and take it past 200, so it is skipped. "small" stays under 200 and is reported.
    // The block with 200 c's exceeds the limit by itself and is dropped even at finish().
    EventStreamParser parser(200);
    QVector<Event> events = parser.feed(reply(QByteArray(40, 'a'), false) + "\n");
    events += parser.feed(QByteArray(100, 'b'));
    events += parser.feed("\n\n" + reply("small", false) + "\n");
    events += parser.feed("\n" + reply(QByteArray(200, 'c'), false));
    events += parser.finish();
    QCOMPARE(events, QVector<Event> {answer("small", false)});
}

void TestEventStreamParser::finishForgetsTheStream()
{
    EventStreamParser parser;
    // Only the first 15 bytes of a block are fed, so finish() has no complete block to report.
    parser.feed(reply("partial", false).left(15));
    QVERIFY(parser.finish().isEmpty());
    // After finish() the parser starts over; the partial block's bytes do not spoil the next
    // block.
    QCOMPARE(parser.feed(reply("next", true) + "\n\n"), QVector<Event> {answer("next", true)});
}

QTEST_GUILESS_MAIN(TestEventStreamParser)
#include "tst_eventstreamparser.moc"
