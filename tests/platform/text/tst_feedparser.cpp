/*
 * Gives whole documents to FeedParser as bytes and checks the items that come out, for RSS, Atom
 * and RDF. The good documents settle which element wins when several could fill a field, and what
 * is left unset. The bad ones must end in a FeedParser::Error whose message names the cause, while
 * a feed with too many items is merely cut off. Date formats are tried on parseDate alone, apart
 * from any document.
 */
#include "platform/text/FeedParser.h"
#include "support/TestMain.h"

#include <QTest>

using tolmaren::platform::Feed;
using tolmaren::platform::FeedParser;

class TestFeedParser : public QObject
{
    Q_OBJECT
private slots:
    void rssItemsInDocumentOrder();
    void atomAndRdfEntries();
    void declaredEncodingIsHonoured();
    void documentTypeDeclarationsAreRead();
    void hostileOrBrokenDocumentsAreRejected_data();
    void hostileOrBrokenDocumentsAreRejected();
    void itemsBeyondTheLimitAreSkipped();
    void datesOfBothFormats_data();
    void datesOfBothFormats();
};

void TestFeedParser::rssItemsInDocumentOrder()
    {
        // The two spaces before the XML declaration matter: XML allows nothing ahead of it, so the
        // parser has to drop them first.
        const Feed feed = FeedParser::parse(R"(  <?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:content="http://purl.org/rss/1.0/modules/content/">
<channel><title>Channel title</title><link>http://example.com/</link>
<item><title>First &amp; best</title><guid isPermaLink="false"> g1 </guid><link>http://e/1</link>
  <pubDate>Sat, 26 Dec 2026 10:30:00 +0000</pubDate><description>&lt;p&gt;Hello&lt;/p&gt;</description>
  <category><title>not the item title</title></category></item>
<item><title>Second</title><link>http://e/2</link><dc:date>2026-12-25T08:00:00Z</dc:date>
  <content:encoded><![CDATA[<b>World</b>]]></content:encoded></item>
<item></item>
</channel></rss>)");
        QCOMPARE(feed.items.size(), 3);
        const auto &a = feed.items[0];
        // The title nested in category comes later but does not replace the item's own.
        QCOMPARE(a.title, QStringLiteral("First & best"));
        // The guid wins over the item's link and loses the spaces around it.
        QCOMPARE(a.id, QStringLiteral("g1"));
        QCOMPARE(a.date, QDateTime(QDate(2026, 12, 26), QTime(10, 30), Qt::UTC));
        // Entities are decoded once, so escaped markup comes out as markup and is not stripped.
        QCOMPARE(a.excerpt, QStringLiteral("<p>Hello</p>"));
        const auto &b = feed.items[1];
        QCOMPARE(b.id, QStringLiteral("http://e/2")); // no guid: the link
        QCOMPARE(b.date, QDateTime(QDate(2026, 12, 25), QTime(8, 0), Qt::UTC));
        QCOMPARE(b.excerpt, QStringLiteral("<b>World</b>"));
        const auto &c = feed.items[2];
        // The fields are optional: an empty item still counts as the third, with these four unset
        // rather than set to empty text.
        QVERIFY(!c.title && !c.id && !c.date && !c.excerpt);
    }

void TestFeedParser::atomAndRdfEntries()
    {
        const Feed atom = FeedParser::parse(R"(  <?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom"><title>A</title><id>urn:feed</id>
<entry><title type="html">One</title><id>urn:1</id><updated>2026-12-26T09:00:00+01:00</updated>
  <published>2026-01-01T00:00:00Z</published><summary>S1</summary><content>C1</content></entry>
<entry><title type="xhtml"><div xmlns="http://www.w3.org/1999/xhtml">Two <b>bold</b></div></title>
  <link rel="alternate" href="http://e/2"/><published>2026-12-20T00:00:00Z</published><content>C2</content></entry>
</feed>)");
        QCOMPARE(atom.items.size(), 2);
        QCOMPARE(atom.items[0].title, QStringLiteral("One"));
        QCOMPARE(atom.items[0].id, QStringLiteral("urn:1"));
        // updated wins over published, and 09:00 at +01:00 is 08:00 UTC.
        QCOMPARE(atom.items[0].date->toUTC(), QDateTime(QDate(2026, 12, 26), QTime(8, 0), Qt::UTC));
        // summary wins over content; the second entry has no summary and falls back to content.
        QCOMPARE(atom.items[0].excerpt, QStringLiteral("S1"));
        // The text of the nested XHTML elements is joined and their tags are dropped.
        QCOMPARE(atom.items[1].title, QStringLiteral("Two bold"));
        QCOMPARE(atom.items[1].id, QStringLiteral("http://e/2"));
        QCOMPARE(atom.items[1].date, QDateTime(QDate(2026, 12, 20), QTime(0, 0), Qt::UTC));
        QCOMPARE(atom.items[1].excerpt, QStringLiteral("C2"));

        // RDF puts its items beside the channel, not inside it, so looking under channel alone
        // would find none.
        const Feed rdf = FeedParser::parse(R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
 xmlns="http://purl.org/rss/1.0/"><channel><title>R</title></channel>
<item><title>Rdf item</title><link>http://e/r</link><description>D</description></item></rdf:RDF>)");
        QCOMPARE(rdf.items.size(), 1);
        QCOMPARE(rdf.items[0].title, QStringLiteral("Rdf item"));
        QCOMPARE(rdf.items[0].id, QStringLiteral("http://e/r"));
    }

void TestFeedParser::declaredEncodingIsHonoured()
    {
        // Byte E9 is é in ISO-8859-1 but no complete character in UTF-8, so the title comes out
        // right only if the declaration is followed.
        const Feed feed = FeedParser::parse(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel><item><title>caf\xe9</title></item></channel></rss>");
        QCOMPARE(feed.items.value(0).title, QStringLiteral("caf\u00e9"));
    }

// The RSS 0.91 header names an external declaration set: it is never loaded,
// and the entities only it defines stay as written. Internal ones expand.
void TestFeedParser::documentTypeDeclarationsAreRead()
    {
        const Feed feed = FeedParser::parse(R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<!DOCTYPE rss PUBLIC "-//Netscape Communications//DTD RSS 0.91//EN"
  "http://my.netscape.com/publish/formats/rss-0.91.dtd">
<rss version="0.91"><channel><title>C</title>
<item><title>Caf&eacute; &amp; more&nbsp;</title><link>http://e/1</link><description>one</description></item>
</channel></rss>)");
        QCOMPARE(feed.items.size(), 1);
        QCOMPARE(feed.items[0].title, QStringLiteral("Caf&eacute; & more&nbsp;"));
        QCOMPARE(feed.items[0].id, QStringLiteral("http://e/1"));
        QCOMPARE(feed.items[0].excerpt, QStringLiteral("one"));

        const Feed internal = FeedParser::parse(R"(<!DOCTYPE rss [<!ENTITY ext SYSTEM "file:///etc/passwd">
<!ENTITY who "the team">]>
<rss><channel><item><title>[&ext;] by &who;</title></item></channel></rss>)");
        QCOMPARE(internal.items.size(), 1);
        // The external entity ext adds nothing, which the empty brackets make visible; who has its
        // text in the document itself and expands.
        QCOMPARE(internal.items[0].title, QStringLiteral("[] by the team"));
    }

void TestFeedParser::hostileOrBrokenDocumentsAreRejected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Part of the expected message, so that a row cannot pass by being rejected for some other
        // cause.
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "XML error";
        QTest::newRow("not xml") << QByteArray("hello world") << "XML error";
        QTest::newRow("html") << QByteArray("<html><body>x</body></html>") << "not an RSS or Atom feed";
        // The name of the root is not enough: without the Atom namespace it is refused.
        QTest::newRow("atom root without namespace") << QByteArray("<feed><entry/></feed>") << "not an RSS or Atom feed";
        QTest::newRow("truncated") << QByteArray("<rss><channel><item><title>cut") << "XML error";
        // Each entity after the first repeats the one before ten times: a is 10 characters, b 100,
        // c 1000 and d 10000, so a few short lines grow past the limit.
        QTest::newRow("entity bomb") << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>
<rss><channel><item><title>&d;</title></item></channel></rss>)")
                                     << "entity expansion limit";
        // With no document type declaration an unknown entity is an error, unlike in
        // documentTypeDeclarationsAreRead, where it stays as written.
        QTest::newRow("undeclared entity") << QByteArray("<rss><channel><item><title>&ext;</title></item></channel></rss>")
                                           << "ext";
        // The elements are never closed, so the depth check must strike before the end of the
        // input, which would give an XML error instead.
        QTest::newRow("deep nesting") << QByteArray("<rss><channel><item>" + QByteArray("<x>").repeated(100000)) << "nested too deeply";
        QTest::newRow("huge title")
            << ("<rss><channel><item><title>" + QByteArray(FeedParser::MAX_TEXT + 1, 'a') + "</title></item></channel></rss>")
            << "text too long";
    }

void TestFeedParser::hostileOrBrokenDocumentsAreRejected()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        try {
            FeedParser::parse(bytes);
            // QFAIL notes the failure, so a document that parses cannot pass unseen.
            QFAIL("parsed");
        } catch (const FeedParser::Error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(reason), e.what());
        }
    }

void TestFeedParser::itemsBeyondTheLimitAreSkipped()
    {
        // Five items over the limit give a shorter feed and no error, unlike a text over MAX_TEXT.
        const QByteArray feed = "<rss><channel>" + QByteArray("<item><title>t</title></item>").repeated(FeedParser::MAX_ITEMS + 5)
                                + "</channel></rss>";
        QCOMPARE(FeedParser::parse(feed).items.size(), FeedParser::MAX_ITEMS);
    }

void TestFeedParser::datesOfBothFormats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime noon(QDate(2026, 12, 26), QTime(12, 0), Qt::UTC);
        QTest::newRow("rfc 822") << "Sat, 26 Dec 2026 12:00:00 GMT" << noon;
        // EST is five hours behind UTC, so 07:00 becomes 12:00, as 13:00 at +0100 does below.
        QTest::newRow("rfc 822 zone name") << "Sat, 26 Dec 2026 07:00:00 EST" << noon;
        QTest::newRow("rfc 822 offset") << "Sat, 26 Dec 2026 13:00:00 +0100" << noon;
        QTest::newRow("iso") << "2026-12-26T12:00:00Z" << noon;
        QTest::newRow("iso ms") << " 2026-12-26T12:00:00.000Z " << noon;
        // Text that is no date gives an invalid QDateTime, not an exception.
        QTest::newRow("garbage") << "yesterday" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

void TestFeedParser::datesOfBothFormats()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime date = FeedParser::parseDate(text);
        QCOMPARE(date.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(date.toUTC(), expected);
    }

TOLMAREN_TEST_MAIN(TestFeedParser)
#include "tst_feedparser.moc"
