// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QtTest>

namespace {

// A dictionary written by an independent property-list writer in its binary form.
const char* const kBinaryHex
    = "62706c6973743030dd0102030405060708090a0b0c0d0e0f1011121314191a1b1e1f205362696755627974657355636f756e"
      "7455656d70747957656e61626c65645668696464656e546c697374546e616d65586e65676174697665566e65737465645572"
      "6174696f557469746c65547768656e130000010000000003450001fe4142102aa00908a315161710015374776fa11823400a"
      "00000000000057456d626c61726113fffffffffffffff9d11c1d55696e6e65725576616c7565233fe0000000000000660043"
      "0061006600e9002020263341c238b2e40000000823272d333941484d525b62686e737c82848586878b8d91939ca4adb0b6bc"
      "c5d200000000000001010000000000000021000000000000000000000000000000db";

// The same dictionary in the XML form.
const char* const kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist>\n"
                         "<plist version=\"1.0\">\n"
                         "<dict>\n"
                         "\t<key>big</key>\n"
                         "\t<integer>1099511627779</integer>\n"
                         "\t<key>bytes</key>\n"
                         "\t<data>\n"
                         "\tAAH+\n"
                         "\tQUI=\n"
                         "\t</data>\n"
                         "\t<key>count</key>\n"
                         "\t<integer>42</integer>\n"
                         "\t<key>empty</key>\n"
                         "\t<array/>\n"
                         "\t<key>enabled</key>\n"
                         "\t<true/>\n"
                         "\t<key>hidden</key>\n"
                         "\t<false/>\n"
                         "\t<key>list</key>\n"
                         "\t<array>\n"
                         "\t\t<integer>1</integer>\n"
                         "\t\t<string>two</string>\n"
                         "\t\t<array>\n"
                         "\t\t\t<real>3.25</real>\n"
                         "\t\t</array>\n"
                         "\t</array>\n"
                         "\t<key>name</key>\n"
                         "\t<string>Emblara</string>\n"
                         "\t<key>negative</key>\n"
                         "\t<integer>-7</integer>\n"
                         "\t<key>nested</key>\n"
                         "\t<dict>\n"
                         "\t\t<key>inner</key>\n"
                         "\t\t<string>value</string>\n"
                         "\t</dict>\n"
                         "\t<key>ratio</key>\n"
                         "\t<real>0.5</real>\n"
                         "\t<key>title</key>\n"
                         "\t<string>Café …</string>\n"
                         "\t<key>when</key>\n"
                         "\t<date>2020-05-17T12:30:00Z</date>\n"
                         "</dict>\n"
                         "</plist>\n";

// Turns the hex text into the raw bytes the reader takes. Each call builds a fresh array, so a
// test may damage its copy without touching another test's input.
QByteArray binaryFixture() { return QByteArray::fromHex(kBinaryHex); }

// Builds a binary list from raw objects (references one byte unless refSize says more).
QByteArray bplist(const QList<QByteArray>& objects, quint64 top = 0, int offsetSize = 2, int refSize = 1,
                  quint64 countOverride = 0)
{
    // The layout is the magic, the objects back to back, the offset table, then a 32-byte trailer.
    // With the single object 0x09 the object sits at offset 8, the table starts at 9 and takes two
    // bytes, and the whole list is 8 + 1 + 2 + 32 = 43 bytes. References inside the objects are
    // not rewritten: refSize only goes into the trailer, so the caller must encode them at that
    // width.
    QByteArray data("bplist00");
    QList<quint64> offsets;
    for (const QByteArray& object : objects) {
        // Taken before the append, so it is the position of the object's first byte.
        offsets.append(quint64(data.size()));
        data += object;
    }
    const quint64 tableOffset = quint64(data.size());
    for (quint64 offset : offsets) {
        // Big-endian, high byte first: offset 300 in two bytes becomes 01 2C. The test on i covers
        // offset sizes above 8, where shifting a 64-bit value by 64 or more would be undefined;
        // those leading bytes are written as zero.
        for (int i = offsetSize - 1; i >= 0; --i)
            data += char(i < 8 ? (offset >> (8 * i)) & 0xFF : 0);
    }
    auto be64 = [](quint64 v) {
        QByteArray out;
        for (int i = 7; i >= 0; --i)
            out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    // The trailer starts here: 6 filler bytes, 2 size bytes and three 8-byte numbers make 32. The
    // reader finds it by counting back from the end, so nothing may be appended after it.
    data += QByteArray(6, '\0');
    data += char(offsetSize);
    data += char(refSize);
    // A countOverride of zero means the real count, so this builder can overstate the number of
    // objects but cannot claim there are none.
    data += be64(countOverride ? countOverride : quint64(objects.size()));
    data += be64(top);
    data += be64(tableOffset);
    return data;
}

// A two-byte big-endian reference for lists built with refSize 2; index 300 gives 01 2C. Indexes
// above 65535 lose their high bits.
QByteArray ref16(quint64 index)
{
    QByteArray out;
    out += char((index >> 8) & 0xFF);
    out += char(index & 0xFF);
    return out;
}

} // namespace

// Tests PropertyList::read on one dictionary stored in both forms, then on damaged, hostile and
// unusual input. Qt Test runs the private slots; a slot whose name ends in _data fills the table
// for the slot it is named after, which then runs once per row. Refusal tests name the expected
// warning before they call the reader, and Qt Test fails a test whose announced warning never
// arrives, so a list refused for the wrong reason does not pass.
class TestPropertyList : public QObject {
    Q_OBJECT

    void checkFixtureDictionary(const QVariant& value)
    {
        // QCOMPARE and QVERIFY return from this helper only, so after a failure the calling test
        // carries on with its next statement.
        const QVariantMap map = value.toMap();
        QCOMPARE(map.size(), 13);
        QCOMPARE(map.value(QStringLiteral("name")).toString(), QStringLiteral("Emblara"));
        QCOMPARE(map.value(QStringLiteral("title")).toString(), QStringLiteral("Café …"));
        QCOMPARE(map.value(QStringLiteral("count")).toLongLong(), 42);
        QCOMPARE(map.value(QStringLiteral("negative")).toLongLong(), -7);
        // 2^40 + 3 is 1099511627779, which needs more than 32 bits, so a reader that narrows
        // integers fails here.
        QCOMPARE(map.value(QStringLiteral("big")).toLongLong(), (qint64(1) << 40) + 3);
        QCOMPARE(map.value(QStringLiteral("ratio")).toDouble(), 0.5);
        // The type is checked as well, since an integer 1 would also pass toBool().
        QCOMPARE(map.value(QStringLiteral("enabled")).typeId(), QMetaType::Bool);
        QVERIFY(map.value(QStringLiteral("enabled")).toBool());
        QVERIFY(!map.value(QStringLiteral("hidden")).toBool());
        QCOMPARE(map.value(QStringLiteral("when")).toDateTime(), QDateTime(QDate(2020, 5, 17), QTime(12, 30), Qt::UTC));
        // The length is given because the data starts with a zero byte, which would end a plain C
        // string at once. The literal is split because A and B are hex digits and would otherwise
        // be read as part of the \xfe escape.
        QCOMPARE(map.value(QStringLiteral("bytes")).toByteArray(),
                 QByteArray("\x00\x01\xfe"
                            "AB",
                            5));
        const QVariantList list = map.value(QStringLiteral("list")).toList();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].toLongLong(), 1);
        QCOMPARE(list[1].toString(), QStringLiteral("two"));
        QCOMPARE(list[2].toList().value(0).toDouble(), 3.25);
        QCOMPARE(map.value(QStringLiteral("nested")).toMap().value(QStringLiteral("inner")).toString(),
                 QStringLiteral("value"));
        // A missing key would also give an empty list through toList(), so the type shows that the
        // entry really is there.
        QCOMPARE(map.value(QStringLiteral("empty")).typeId(), QMetaType::QVariantList);
        QVERIFY(map.value(QStringLiteral("empty")).toList().isEmpty());
    }

private slots:
    void readsBothForms()
    {
        const auto binary = PropertyList::read(binaryFixture());
        QVERIFY(binary);
        checkFixtureDictionary(*binary);
        const auto xml = PropertyList::read(QByteArray(kXml));
        QVERIFY(xml);
        checkFixtureDictionary(*xml);
        // Compares the two results whole, which also covers what the helper does not look at, such
        // as an extra key in the nested dictionary.
        QCOMPARE(*binary, *xml);
    }

    void truncatedBinaryIsRefused()
    {
        // The reader takes the last 32 bytes as the trailer, so cutting even one byte makes it
        // read shifted numbers. Calling readBinary directly sends the shortest prefixes to the
        // binary reader too, where read would first have to recognise the format.
        const QByteArray data = binaryFixture();
        // Keeps the log free of one warning per prefix.
        QLoggingCategory::setFilterRules(QStringLiteral("emblara.foundation.warning=false"));
        for (int length = 0; length < data.size(); ++length)
            QVERIFY2(!PropertyList::readBinary(data.left(length)), qPrintable(QString::number(length)));
        // The warnings have to be on again here, because the check below waits for one.
        QLoggingCategory::setFilterRules(QString());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Malformed binary property list: bad trailer sizes")));
        QVERIFY(!PropertyList::readBinary(data.left(data.size() / 2)));
    }

    void corruptedBinaryNeverCrashes()
    {
        // Every byte flipped in turn: each read either answers a value or refuses.
        const QByteArray data = binaryFixture();
        // The damage is spread over several hundred reads with differing warnings, so they are
        // silenced rather than expected one by one.
        QLoggingCategory::setFilterRules(QStringLiteral("emblara.foundation.warning=false"));
        int refused = 0;
        for (int i = 0; i < data.size(); ++i) {
            // The masks flip the lowest bit, the lowest bit of the high half, the top bit, and all
            // bits. In an object's first byte the high half is the type and the low half a size or
            // count, so both kinds of damage occur.
            for (const uchar mask : { uchar(0x01), uchar(0x10), uchar(0x80), uchar(0xFF) }) {
                QByteArray damaged = data;
                damaged[i] = char(uchar(damaged[i]) ^ mask);
                // Not every flip can be refused: a changed letter inside a string, such as e
                // (0x65) becoming d (0x64), is still a valid list. Only the total is therefore
                // checked, to show that the damage reached the reader's checks at all.
                if (!PropertyList::read(damaged))
                    ++refused;
            }
        }
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(refused > 0);
    }

    void malformedBinary_data()
    {
        // Each row is a list with one fault and a piece of the warning it must cause. Objects are
        // numbered from 0 in the order given, and object 0 is the top unless the row says
        // otherwise.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        // An array of one whose single reference is 0, the array itself. Following it without
        // remembering the objects still being read would never end.
        QTest::newRow("self-containing array") << bplist({ QByteArray("\xA1\x00", 2) }) << "cycle";
        QTest::newRow("two-step cycle") << bplist({ QByteArray("\xA1\x01", 2), QByteArray("\xA1\x00", 2) }) << "cycle";
        // A dictionary stores its key references before its value references: the key is object 1,
        // the string k, and the value is object 0, the dictionary itself.
        QTest::newRow("dictionary holding itself")
            << bplist({ QByteArray("\xD1\x01\x00", 3), QByteArray("\x51k", 2) }) << "cycle";
        QTest::newRow("reference out of range") << bplist({ QByteArray("\xA1\x05", 2) }) << "reference out of range";
        // The object is fine by itself; only the top index, 3 in a list of one object, is wrong.
        QTest::newRow("top out of range") << bplist({ QByteArray("\x09", 1) }, 3) << "bad object table";
        // Claims 2^60 objects while the table holds one two-byte entry, so the count has to be
        // held against the bytes present before anything is sized by it.
        QTest::newRow("count beyond the table")
            << bplist({ QByteArray("\x09", 1) }, 0, 2, 1, quint64(1) << 60) << "bad object table";
        // A low half of F says that the count follows as an integer object, here eight bytes
        // holding 2^63 - 1. Adding any position to that overflows a signed 64-bit number, so a
        // plain sum compared with the end would let it through.
        QTest::newRow("absurd array count")
            << bplist({ QByteArray("\xAF\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10) }) << "truncated collection";
        QTest::newRow("absurd string length")
            << bplist({ QByteArray("\x5F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10) }) << "truncated data or string";
        // The marker claims ten characters and three follow. The offset table and trailer add 34
        // bytes, so ten would still fit in the file: the limit must be the end of the objects, not
        // the end of the data.
        QTest::newRow("string running past the objects") << bplist({ QByteArray("\x5A"
                                                                                "abc",
                                                                                4) })
                                                         << "truncated data or string";
        // Key and value are both object 1, an integer, which is allowed as a value but not as a
        // key.
        QTest::newRow("non-string key") << bplist({ QByteArray("\xD1\x01\x01", 3), QByteArray("\x10\x01", 2) })
                                        << "key is not a string";
        QTest::newRow("unknown type") << bplist({ QByteArray("\xF0", 1) }) << "unknown object type";
        // The low half gives the size as a power of two, so 7 asks for 2^7 = 128 bytes. The
        // literal is split because the digits would otherwise join the hex escape.
        QTest::newRow("bad integer size") << bplist({ QByteArray("\x17"
                                                                 "12345678",
                                                                 9) })
                                          << "bad integer size";
        // An offset size of 9 does not fit a 64-bit offset; this is the row that needs the
        // builder's padding for sizes above 8.
        QTest::newRow("bad trailer sizes") << bplist({ QByteArray("\x09", 1) }, 0, 9) << "bad trailer sizes";
        // The magic is right, but 26 bytes cannot hold it and a 32-byte trailer.
        QTest::newRow("not a binary list") << QByteArray("bplist00 but far too short") << "too short";
    }
    void malformedBinary()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        // The reason is escaped so that it matches as plain text, anywhere in the warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(reason)));
        QVERIFY(!PropertyList::read(data));
    }

    void builtListsRead()
    {
        // The builder itself makes readable lists, so the refusals above are about their faults.
        const auto v = PropertyList::read(
            bplist({ QByteArray("\xA2\x01\x02", 3), QByteArray("\x51x", 2), QByteArray("\x80\x07", 2) }));
        QVERIFY(v);
        // Marker 0x80 is a UID in the binary format; it comes back as a plain unsigned number.
        QCOMPARE(v->toList(), (QVariantList { QStringLiteral("x"), quint64(7) }));
    }

    void sharedReferencesStayCheap()
    {
        // 64 arrays each holding the next one twice: 2^63 paths, 64 objects.
        QList<QByteArray> objects;
        // Object i refers twice to object i + 1, and the last array, number 62, refers to 63, the
        // true value added below. A reader that builds an object again for each reference would
        // never finish, so this passes only if finished objects are reused. Sharing is also not a
        // cycle and must not be refused as one.
        for (int i = 0; i < 63; ++i)
            objects.append(QByteArray("\xA2", 1) + char(i + 1) + char(i + 1));
        objects.append(QByteArray("\x09", 1));
        const auto v = PropertyList::read(bplist(objects));
        QVERIFY(v);
        QVariant inner = *v;
        // Follows one branch per level. Comparing or walking the whole value would take the same
        // 2^63 paths the reader has to avoid.
        for (int i = 0; i < 63; ++i) {
            QCOMPARE(inner.toList().size(), 2);
            inner = inner.toList().at(1);
        }
        QCOMPARE(inner, QVariant(true));
    }

    void deepNestingIsRefused()
    {
        // Just past the limit the reader itself publishes, so the test follows along when that
        // limit changes.
        const int depth = PropertyList::MaximumDepth + 10;
        QList<QByteArray> objects;
        // A straight chain in which every reference is in range and none leads back, so depth is
        // the only thing to refuse. Two-byte references let it grow past 255 objects, and refSize
        // 2 in the call below must match them.
        for (int i = 0; i < depth; ++i)
            objects.append(QByteArray("\xA1", 1) + ref16(quint64(i + 1)));
        objects.append(QByteArray("\x08", 1));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nested too deeply")));
        QVERIFY(!PropertyList::read(bplist(objects, 0, 2, 2)));

        // The tags are balanced, so the document is well formed and again only its depth is at
        // fault.
        QByteArray xml("<plist>");
        for (int i = 0; i < depth; ++i)
            xml += "<array>";
        for (int i = 0; i < depth; ++i)
            xml += "</array>";
        xml += "</plist>";
        // Announced a second time because each ignoreMessage call covers a single warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nested too deeply")));
        QVERIFY(!PropertyList::read(xml));
    }

    void xmlValues_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bare string") << QByteArray("<plist><string>a &amp; b</string></plist>")
                                     << QVariant(QStringLiteral("a & b"));
        // The plist element is optional: a lone value is read as well.
        QTest::newRow("no wrapper") << QByteArray("<integer>5</integer>") << QVariant(qlonglong(5));
        // 2^64 - 1 does not fit a signed 64-bit integer, so the reader has to fall back to an
        // unsigned one.
        QTest::newRow("unsigned beyond signed") << QByteArray("<plist><integer>18446744073709551615</integer></plist>")
                                                << QVariant(qulonglong(18446744073709551615ULL));
        QTest::newRow("empty dict") << QByteArray("<plist><dict/></plist>") << QVariant(QVariantMap());
        QTest::newRow("empty string") << QByteArray("<plist><string/></plist>") << QVariant(QString(""));
        QTest::newRow("exponent real") << QByteArray("<plist><real>-1.5e3</real></plist>") << QVariant(-1500.0);
    }
    void xmlValues()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QVariant, expected);
        const auto v = PropertyList::read(xml);
        // Must come before the dereference, as a refused list leaves nothing to read.
        QVERIFY(v);
        QCOMPARE(*v, expected);
    }

    void malformedXml_data()
    {
        // Documents that break XML itself share one general message, while well-formed ones that
        // break the property list rules are each named by their own.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unclosed") << QByteArray("<plist><dict><key>a</key><string>b</string>")
                                  << "Malformed XML property list";
        QTest::newRow("key without value") << QByteArray("<plist><dict><key>a</key></dict></plist>") << "has no value";
        QTest::newRow("value without key")
            << QByteArray("<plist><dict><string>b</string></dict></plist>") << "without a key";
        QTest::newRow("unknown element") << QByteArray("<plist><colour>red</colour></plist>")
                                         << "unknown element <colour>";
        QTest::newRow("text in an array")
            << QByteArray("<plist><array>loose</array></plist>") << "text inside an array";
        // The whole text must be a number; stopping at the first foreign character would give 12.
        QTest::newRow("bad integer") << QByteArray("<plist><integer>12abc</integer></plist>") << "bad integer";
        QTest::newRow("bad real") << QByteArray("<plist><real>half</real></plist>") << "bad real";
        QTest::newRow("bad date") << QByteArray("<plist><date>yesterday</date></plist>") << "bad date";
        // A decoder that skips characters outside the alphabet would return empty data here
        // instead of failing.
        QTest::newRow("bad data") << QByteArray("<plist><data>!!!</data></plist>") << "bad base64";
        QTest::newRow("element inside a string")
            << QByteArray("<plist><string>a<b/>c</string></plist>") << "Malformed XML property list";
        QTest::newRow("two values") << QByteArray("<plist><true/><false/></plist>") << "more than one top-level value";
        QTest::newRow("empty plist") << QByteArray("<plist></plist>") << "empty plist";
        // Each entity repeats the one before it ten times, so g stands for a million copies of a.
        // The parser has to give up rather than expand it.
        QTest::newRow("entity bomb") << QByteArray(
            "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
            "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
            "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
            "<plist><string>&g;</string></plist>")
                                     << "Malformed XML property list";
    }
    void malformedXml()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(reason)));
        QVERIFY(!PropertyList::read(xml));
    }

    void unknownFormatIsRefused()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unsupported property list format")));
        // Braces with key = value pairs are neither the binary magic nor XML, so no reader takes
        // it.
        QVERIFY(!PropertyList::read(QByteArray("{ a = b; }")));
    }
};

// The class with Q_OBJECT is declared in this source, so its generated code has to be included
// after it.
QTEST_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
