/*
 * Checks the string and XML helpers of StringsUtil, mostly through Qt Test data tables. A slot
 * whose name ends in _data declares typed columns and adds rows; the slot of the same name then
 * runs once a row and fetches the columns by name, so name and type must agree in both. Results
 * are compared with literal values, and failures are expected as a null string or as
 * std::runtime_error, depending on the helper. The one piece of shared state is the process-wide
 * debugger flag, which cleanup() switches off again after each row.
 */
#include "platform/core/Platform.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "utils/StringsUtil.h"

#include <QSet>
#include <QTemporaryFile>

#include <stdexcept>

using tolmaren::platform::Platform;
using tolmaren::test::LogCapture;
using tolmaren::utils::StringsUtil;

namespace {
// Starts with a line break and two blanks, so the rows built on it also show that white space
// before the declaration is tolerated, which strict XML forbids. Each row appends its own root
// element.
const QByteArray HEBREW_DECL = "\n  <?xml version=\"1.0\" encoding=\"windows-1255\"?>";
}

class TestStringsUtil : public QObject
{
    Q_OBJECT
private slots:
    // Runs after failed rows too, so the flag set by malformedDeclarationTrace() cannot reach a
    // later test.
    void cleanup() { Platform::setDebugger(false); }

    void getXmlEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("after white space") << HEBREW_DECL + "<r/>" << "windows-1255";
        // Single quotes are accepted, and the name comes back as written, capitals included.
        QTest::newRow("iso-8859-8") << QByteArray("<?xml version='1.0' encoding='ISO-8859-8'?><r/>") << "ISO-8859-8";
        QTest::newRow("capital XML") << QByteArray("<?XML encoding=\"utf-8\"?><r/>") << "utf-8";
        QTest::newRow("no declaration") << QByteArray("<r/>") << QString();
        // The three bytes of the mark are not skipped as white space, so the declaration behind
        // them is not found and the result is null although it names utf-8.
        QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>") << QString();
        QTest::newRow("no encoding") << QByteArray("<?xml version=\"1.0\"?><r/>") << QString();
        QTest::newRow("unclosed") << QByteArray("<?xml version=\"1.0\" encoding=\"x\"") << QString();
        QTest::newRow("too short") << QByteArray("  <?x") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        // The search does not go past the first instruction: the stylesheet one has no encoding,
        // and the b of the second must not be returned.
        QTest::newRow("only the first instruction")
            << QByteArray("<?xml-stylesheet href='a'?><?xml encoding='b'?><r/>") << QString();
        QTest::newRow("malformed declaration") << QByteArray("<?xml encoding=\"a?><r/>") << QString();
    }
    void getXmlEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString encoding = StringsUtil::getXmlEncoding(bytes);
        // A null and an empty QString compare as equal, so the next line alone would let an empty
        // result pass for "none found".
        QCOMPARE(encoding.isNull(), expected.isNull());
        QCOMPARE(encoding, expected);
    }

    // The same malformed bytes as in the table, now with the debugger on: the result is still
    // null, and exactly one console line is written. Only its beginning is compared.
    void malformedDeclarationTrace()
    {
        LogCapture capture;
        Platform::setDebugger(true);
        QVERIFY(StringsUtil::getXmlEncoding("<?xml encoding=\"a?><r/>").isNull());
        QCOMPARE(capture.consoleLines().size(), 1);
        QVERIFY(capture.consoleLines()[0].startsWith(
            QStringLiteral("getXMLEncoding: unexpected error while parsing document ")));
    }

    void parseXML_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // “שלום” €₪ in windows-1255.
        QTest::newRow("windows-1255") << HEBREW_DECL + "<r>\x93\xF9\xEC\xE5\xED\x94 \x80\xA4</r>"
                                      << QString::fromUtf8("“שלום” €₪");
        // The name has no hyphen and a capital W, yet must select the Hebrew table, where 0xE0 is
        // alef. Read as UTF-8, a lone 0xE0 is an incomplete sequence.
        QTest::newRow("windows1255") << QByteArray("<?xml version=\"1.0\" encoding=\"Windows1255\"?><r>\xE0</r>")
                                     << QString::fromUtf8("א");
        // 0xA4 is ¤ in ISO-8859-8, ₪ in windows-1255.
        QTest::newRow("iso-8859-8") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-8\"?><r>\xE0\xA4</r>")
                                    << QString::fromUtf8("א¤");
        // Without a declaration the bytes count as UTF-8, where D7 90 is the two-byte form of
        // U+05D0.
        QTest::newRow("no declaration") << QByteArray("<r>\xD7\x90</r>") << QString::fromUtf8("א");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><r>\xD7\x90</r>")
                                         << QString::fromUtf8("א");
        QTest::newRow("UTF-8 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xD7\x90</r>")
                                        << QString::fromUtf8("א");
        // text() of the root joins the text of its descendants, so the x inside t is found.
        QTest::newRow("namespaces") << QByteArray("<f xmlns=\"http://www.w3.org/2005/Atom\"><t>x</t></f>") << "x";
    }
    void parseXML()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QDomDocument doc = StringsUtil::parseXML(bytes);
        QCOMPARE(doc.documentElement().text(), text);
    }

    // A name without a decoder is no error: parseXML() logs it and goes on in UTF-8 instead of
    // throwing.
    void unknownEncodingReadsUtf8()
    {
        LogCapture capture;
        const QDomDocument doc = StringsUtil::parseXML("<?xml version=\"1.0\" encoding=\"x-none\"?><r>\xD7\x90</r>");
        QCOMPARE(doc.documentElement().text(), QString::fromUtf8("א"));
        QVERIFY(capture.contains(QStringLiteral("unknown encoding x-none, reading as UTF-8")));
    }

    void parseErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not well-formed") << QByteArray("<r><a></r>");
        QTest::newRow("empty") << QByteArray();
        // Each entity repeats the one before it ten times: a has 10 characters, b 100, c 1,000, d
        // 10,000 and e 100,000. A few hundred bytes would thus grow to 100,000 characters, and the
        // document must be refused.
        QTest::newRow("entity bomb") << QByteArray(
            "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
            "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><r>&e;</r>");
    }
    void parseErrors()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, StringsUtil::parseXML(bytes));
    }

    // Deeper than the bound is malformed, and refused without building it.
    void nestingIsBounded_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("parses");
        // The root counts as the first level, so exactly MAX_XML_DEPTH nested elements still
        // parse.
        QTest::newRow("at the bound") << StringsUtil::MAX_XML_DEPTH << true;
        QTest::newRow("one deeper") << StringsUtil::MAX_XML_DEPTH + 1 << false;
        QTest::newRow("300,000 deep") << 300000 << false;
    }
    void nestingIsBounded()
    {
        QFETCH(int, depth);
        QFETCH(bool, parses);
        // A depth of 2 gives <a><a></a></a>: well-formed at any depth, so only the bound can
        // refuse it.
        const QByteArray bytes = QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
        if (parses) {
            QCOMPARE(StringsUtil::parseXML(bytes).documentElement().tagName(), QStringLiteral("a"));
            return;
        }
        // Written out, where parseErrors() uses the macro, because the message is checked as well
        // as the exception's type.
        try {
            StringsUtil::parseXML(bytes);
            QFAIL("parsed");
        } catch (const std::runtime_error &e) {
            // The 256 is a literal, so a new MAX_XML_DEPTH that changes the message needs a change
            // here too.
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("nested deeper than 256 levels")), e.what());
        }
    }

    // The entity points at a real, readable file, so a parser that resolved it would put the
    // file's words into the root's text. parseXML() must still accept the document, since an
    // exception would fail the test.
    void externalEntitiesStayOut()
    {
        QTemporaryFile secret;
        QVERIFY(secret.open());
        secret.write("local secret");
        // The file stays open, so its bytes must leave the write buffer first; otherwise a parser
        // that did read it could find it empty and the test would prove nothing.
        secret.flush();
        const QByteArray url = QUrl::fromLocalFile(secret.fileName()).toEncoded();
        const QDomDocument doc = StringsUtil::parseXML(
            "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + url + "\">]><r>&e;</r>");
        QVERIFY(!doc.documentElement().text().contains(QStringLiteral("secret")));
    }

    void windows1255_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Hello <1>") << "Hello <1>";
        // The code page's own characters, not Latin-1's controls.
        QTest::newRow("euro, quotes, dash") << QByteArray("\x80\x93\x94\x96") << QString::fromUtf8("€“”–");
        QTest::newRow("sheqel, times, division") << QByteArray("\xA4\xAA\xBA") << QString::fromUtf8("₪×÷");
        QTest::newRow("latin-1 alike") << QByteArray("\xA0\xA9\xBF") << QString::fromUtf8("\u00A0©¿");
        // Points lie 0x4F0 above their byte: 0xC0 gives U+05B0 and 0xD3 gives U+05C3. The
        // ligatures below do not follow that offset, as 0xD4 gives U+05F0.
        QTest::newRow("points") << QByteArray("\xC0\xD3") << QString::fromUtf8("\u05B0\u05C3");
        QTest::newRow("ligatures") << QByteArray("\xD4\xD8") << QString::fromUtf8("\u05F0\u05F4");
        QTest::newRow("letters") << QByteArray("\xE0\xFA") << QString::fromUtf8("את");
        // These five bytes yield nothing, not even a replacement character. The literal is split
        // before the b because a hex escape would otherwise take it in as a further digit.
        QTest::newRow("dropped") << QByteArray("a\xD9\xDF\xFB\xFD\xFF" "b") << "ab";
    }
    void windows1255()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(StringsUtil::decodeMB_windows1255(bytes), text);
    }

    void stripHTML_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Only the list item leaves something behind, a bullet between blanks. The break vanishes
        // without a blank, so b and c join.
        QTest::newRow("list, break, ampersand") << "a<ul><li>b</li></ul><br/>c &amp; d" << QString::fromUtf8("a • bc & d");
        QTest::newRow("capital LI is a tag") << "<LI>x" << "x";
        // Entities are decoded one level deep. If &amp; were turned into & before &lt; was
        // handled, the result would be <b>.
        QTest::newRow("escaped entity stays") << "&amp;lt;b&amp;gt;" << "&lt;b&gt;";
        // Tags must be removed before entities are decoded, or the decoded <b> would be stripped
        // as well.
        QTest::newRow("escaped tag shows") << "&lt;b&gt;x" << "<b>x";
        QTest::newRow("tag over lines stays") << "a<b\nc>d" << "a<b\nc>d";
        QTest::newRow("tag over U+2028 stays") << "a<b\u2028c>d" << "a<b\u2028c>d";
        QTest::newRow("open then tag") << "a<b\n<c>d" << "a<b\nd";
        // A match runs from the first < to the nearest >, so "<<b>" goes as one tag and the later
        // > stays.
        QTest::newRow("shortest tag") << "<<b>x>y" << "x>y";
        // Only the three-digit form &#039; is decoded; &#39; and &nbsp; pass through unchanged.
        QTest::newRow("entities") << "&apos;&quot;&#039;&nbsp;&#39;" << "'\"'&nbsp;&#39;";
        QTest::newRow("no tags") << "plain" << "plain";
        QTest::newRow("unclosed") << "a < b" << "a < b";
    }
    void stripHTML()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(StringsUtil::stripHTML(html), text);
    }

    // No time is measured. A scan that ran to the end from every < would take about 200,000 ×
    // 200,000 / 2 = 20 billion steps and show as a test that hangs.
    void stripHTMLIsLinear()
    {
        // Many "<" without a ">" must not make the scan quadratic.
        const QString s = QString(200000, u'<');
        QCOMPARE(StringsUtil::stripHTML(s), s);
    }

    void endsWith_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("expected");
        QTest::newRow("content key") << "1234.cnt" << ".cnt" << true;
        QTest::newRow("capitals") << "1234.CNT" << ".cnt" << false;
        QTest::newRow("further extension") << "1234.cnt.jpg" << ".cnt" << false;
        QTest::newRow("equal") << ".cnt" << ".cnt" << true;
        QTest::newRow("shorter") << "cnt" << ".cnt" << false;
        // QString::endsWith() answers true for an empty suffix; this helper answers false, for an
        // empty and a null one alike.
        QTest::newRow("empty suffix") << "1234.cnt" << "" << false;
        QTest::newRow("null suffix") << "1234.cnt" << QString() << false;
        QTest::newRow("null text") << QString() << ".cnt" << false;
    }
    void endsWith()
    {
        QFETCH(QString, text);
        QFETCH(QString, suffix);
        QFETCH(bool, expected);
        QCOMPARE(StringsUtil::endsWith(text, suffix), expected);
    }

    void hexToBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Without the colon and the blank, five digits are left, 0aFF1. A zero goes in front,
        // giving 00 AF F1. The explicit length keeps the leading zero byte, at which the literal
        // would otherwise end.
        QTest::newRow("odd after removal") << "0a:FF 1" << QByteArray("\x00\xAF\xF1", 3);
        QTest::newRow("colons") << "de:ad:BE:ef" << QByteArray("\xDE\xAD\xBE\xEF");
        QTest::newRow("white space") << "\t12\n34 " << QByteArray("\x12\x34");
        // A bad first digit makes the whole byte 0 and the 1 is lost; in the next row the good
        // digit before the bad one counts, giving 1.
        QTest::newRow("bad first digit") << "g1" << QByteArray("\x00", 1);
        QTest::newRow("bad second digit") << "1g" << QByteArray("\x01");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void hexToBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(StringsUtil::hexToBytes(text), bytes);
    }

    void base64_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("one") << QByteArray("f") << "Zg==";
        QTest::newRow("six") << QByteArray("foobar") << "Zm9vYmFy";
        // The bits of FB FF split into 62, 63 and 60, which are +, / and 8, so both characters
        // special to the standard alphabet occur.
        QTest::newRow("plus and slash") << QByteArray("\xFB\xFF") << "+/8=";
        // 100 bytes give 136 characters, longer than the 76 at which MIME encoders break lines.
        QTest::newRow("no line breaks") << QByteArray(100, 'x') << QString::fromLatin1(QByteArray(100, 'x').toBase64());
    }
    void base64()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(StringsUtil::encodeBase64Bytes(bytes), text);
    }

    // The set drops duplicates, so its size reaches 500 only if no two ids are equal.
    void randomId()
    {
        QSet<QString> seen;
        static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]{1,22}$"));
        for (int i = 0; i < 500; ++i) {
            const QString id = StringsUtil::randomId();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 500);
    }
};

TOLMAREN_TEST_MAIN(TestStringsUtil)
#include "tst_stringsutil.moc"
