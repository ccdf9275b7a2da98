/*
 * Pins down, byte for byte, how SWFUtil::processAVM1Data rewrites a SWF file in place. Inputs come
 * from MovieBuilder, and the expected bytes are derived from them with small helpers that change
 * one byte or insert a tag. Accepted files must come out inflated, with version 9 or higher and
 * with 0x08 set in the file attributes flags. Refused files must throw and leave the buffer as it
 * was. Qt Test pairs each _data slot with the slot of the same name and runs it once per row.
 */
#include "player/utils/SWFUtil.h"
#include "support/MovieBuilder.h"
#include "support/TestMain.h"

#include <stdexcept>

using tolmaren::player::utils::SWFUtil;
using tolmaren::test::MovieBuilder;

namespace {
// The size is explicit because the zero bytes would end a plain C string early. The first two
// bytes are the tag header, so the flags byte sits two past the insertion point.
const QByteArray ATTRIBUTES("\x44\x11\x08\x00\x00\x00", 6);

QByteArray withByte(QByteArray bytes, qsizetype at, char value)
{
    bytes[at] = value;
    return bytes;
}

// Bytes 4 to 7 are not adjusted, so the expected length field keeps its old value although the
// file grows by six bytes.
QByteArray withAttributesAt(QByteArray bytes, qsizetype at)
{
    return bytes.insert(at, ATTRIBUTES);
}

QByteArray uncompressed(const QByteArray &compressed, const QByteArray &plain)
{
    // Bytes 1 to 7 stay as the compressed file had them.
    return 'F' + compressed.mid(1, 7) + plain.mid(8);
}
} // namespace

class TestSwfUtil : public QObject
{
    Q_OBJECT
private slots:
    void patches_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");

        // The default stage needs 15-bit rectangle fields: the body starts at 21.
        {
            // Version 10 needs no raise. The tag header is at 21, so its flags are at 23.
            const MovieBuilder m = MovieBuilder().version(10).fileAttributes(0).showFrame();
            const QByteArray compressed = m.buildCompressed();
            QTest::newRow("compressed") << compressed << withByte(uncompressed(compressed, m.build()), 23, 0x08);
        }
        {
            const MovieBuilder m = MovieBuilder().version(6).showFrame();
            const QByteArray compressed = m.buildCompressed();
            QTest::newRow("compressed, version 6")
                << compressed << withAttributesAt(withByte(uncompressed(compressed, m.build()), 3, 9), 21);
        }
        {
            const QByteArray in = MovieBuilder().version(6).showFrame().end().build();
            QTest::newRow("version 6") << in << withAttributesAt(withByte(in, 3, 9), 21);
        }
        {
            // The tag is present at 21, yet a second one is expected in front of it.
            const QByteArray in = MovieBuilder().version(7).fileAttributes(0).showFrame().build();
            QTest::newRow("version 7 does not search") << in << withAttributesAt(withByte(in, 3, 9), 21);
        }
        {
            // The tag follows a background colour (2 + 3 bytes): header at 26, flags at 28.
            const QByteArray in = MovieBuilder().version(8).backgroundColor(0x102030).fileAttributes(0x01).showFrame().build();
            // The flag is added to the existing bits: 0x01 | 0x08 = 0x09.
            QTest::newRow("version 8, flags 0x01") << in << withByte(withByte(in, 3, 9), 28, 0x09);
        }
        {
            const QByteArray in = MovieBuilder().version(10).showFrame().build();
            QTest::newRow("version 10 without the tag") << in << withAttributesAt(in, 21);
        }
        {
            const QByteArray in = MovieBuilder().version(10).build();
            QTest::newRow("empty body") << in << withAttributesAt(in, 21);
        }
        {
            // 5 + 4 * 15 = 65 bits take 9 bytes. With the 8-byte header and 4 bytes of frame rate
            // and count, the body starts at 21.
            const QByteArray in = MovieBuilder().stage(400, 300).rectBits(15).showFrame().build();
            QTest::newRow("rectangle fields of 15 bits") << in << withAttributesAt(in, 21);
        }
        {
            // 5 + 4 * 14 = 61 bits fit in 8 bytes, so the body starts one byte earlier.
            const QByteArray in = MovieBuilder().stage(400, 300).rectBits(14).showFrame().build();
            QTest::newRow("rectangle fields of 14 bits") << in << withAttributesAt(in, 20);
        }
        {
            // Long form: the flags byte comes after the 32-bit length, at 21 + 6.
            const QByteArray in = MovieBuilder().version(10).fileAttributes(0x01, true).showFrame().build();
            QTest::newRow("long-form file attributes") << in << withByte(in, 27, 0x09);
        }
        {
            // An end tag (2 bytes) and a long tag (6 + 100 bytes) lie before it.
            const QByteArray in =
                MovieBuilder().version(9).end().tag(2, QByteArray(100, 'x'), true).fileAttributes(0).build();
            QTest::newRow("search passes end and long tags") << in << withByte(in, 21 + 108 + 2, 0x08);
        }
        {
            // With no flags byte to change, a full tag goes in ahead of the empty one.
            const QByteArray in = MovieBuilder().version(10).tag(69, {}).showFrame().build();
            QTest::newRow("file attributes without data") << in << withAttributesAt(in, 21);
        }
        {
            // 0x0032 announces 50 data bytes, far more than follow, so the attributes tag behind
            // it is never reached.
            const QByteArray in = MovieBuilder().version(10).raw(QByteArray("\x32\x00", 2)).raw("abc").fileAttributes(0).build();
            QTest::newRow("tag past the end ends the search") << in << withAttributesAt(in, 21);
        }
        {
            QByteArray in = MovieBuilder().version(5).showFrame().build();
            in[0] = 'Z';
            QTest::newRow("other signature counts as uncompressed") << in << withAttributesAt(withByte(in, 3, 9), 21);
        }
    }

    void patches()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QByteArray bytes = input;
        SWFUtil::processAVM1Data(bytes);
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));

        // A second pass must change nothing, so an inserted tag has to be found again rather than
        // added twice.
        QByteArray again = bytes;
        SWFUtil::processAVM1Data(again);
        QCOMPARE(again.toHex(' '), bytes.toHex(' '));
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("input");
        const QByteArray valid = MovieBuilder().showFrame().build();
        const QByteArray header = valid.left(8);
        QByteArray compressedHeader = header;
        compressedHeader[0] = 'C';

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << header;
        // 0xF8 begins with five set bits, giving 31-bit fields: 129 bits or 17 bytes, with only
        // one present.
        QTest::newRow("rectangle past the end") << header + "\xF8";
        // The body would start at 21, so this is one byte short.
        QTest::newRow("frame count missing") << valid.left(20);
        QTest::newRow("compressed, empty") << compressedHeader;
        QTest::newRow("compressed, not zlib") << compressedHeader + "this is no zlib stream";
        // A zlib stream ends with a four-byte checksum, so losing just that must be enough for a
        // refusal.
        QTest::newRow("compressed, cut short") << MovieBuilder().tag(2, QByteArray(500, 'q')).buildCompressed().chopped(4);
        QTest::newRow("compressed, body too short") << compressedHeader + MovieBuilder::zlib("\x78\x00");
    }

    void refuses()
    {
        QFETCH(QByteArray, input);
        QByteArray bytes = input;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SWFUtil::processAVM1Data(bytes));
        // The exception must leave the caller's buffer untouched, even when inflating has already
        // begun.
        QCOMPARE(bytes, input);
    }

    // Checks both sides of the limit: a body of exactly MAX_INFLATED_BODY bytes passes and one
    // byte more throws. The limit counts the body without the 8-byte header.
    void capsTheInflatedBody()
    {
        // Having the tag already means only a flag changes, so the output size can be compared
        // exactly.
        const QByteArray plain = MovieBuilder().version(10).fileAttributes(0).build();
        QByteArray body = plain.mid(8);
        // Zero bytes read as empty end tags.
        body.append(QByteArray(SWFUtil::MAX_INFLATED_BODY - body.size(), '\0'));
        const QByteArray atCap = "CWS" + plain.mid(3, 5) + MovieBuilder::zlib(body);
        const QByteArray overCap = "CWS" + plain.mid(3, 5) + MovieBuilder::zlib(body + '\0');
        body.clear();

        QByteArray bytes = atCap;
        SWFUtil::processAVM1Data(bytes);
        QCOMPARE(bytes.size(), 8 + SWFUtil::MAX_INFLATED_BODY);
        QCOMPARE(bytes.at(23), '\x08');

        bytes = overCap;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SWFUtil::processAVM1Data(bytes));
        QCOMPARE(bytes, overCap);
    }
};

TOLMAREN_TEST_MAIN(TestSwfUtil)
#include "tst_swfutil.moc"
