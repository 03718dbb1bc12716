#include "PropertyList.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A binary list put together object by object, references and offsets four bytes wide, so that
// a test can build what no writer would.
class BinaryListBuilder {
public:
    static QByteArray reference(quint32 object)
    {
        QByteArray bytes(4, Qt::Uninitialized);
        qToBigEndian(object, bytes.data());
        return bytes;
    }

    static QByteArray array(const std::vector<quint32> &items)
    {
        QByteArray bytes(1, char(0xA0 | items.size()));
        for (quint32 item : items)
            bytes += reference(item);
        return bytes;
    }

    void add(const QByteArray &object) { objects_.push_back(object); }

    QByteArray build() const
    {
        QByteArray data("bplist00");
        QByteArray table;
        for (const QByteArray &object : objects_) {
            table += reference(quint32(data.size()));
            data += object;
        }
        const quint64 tableOffset = quint64(data.size());
        data += table;
        QByteArray trailer(32, '\0');
        trailer[6] = 4;
        trailer[7] = 4;
        qToBigEndian(quint64(objects_.size()), trailer.data() + 8);
        qToBigEndian(tableOffset, trailer.data() + 24);
        return data + trailer;
    }

private:
    std::vector<QByteArray> objects_;
};

// An array of `depth` arrays, each holding the next.
QByteArray chainOfArrays(quint32 depth)
{
    BinaryListBuilder list;
    for (quint32 i = 0; i + 1 < depth; ++i)
        list.add(BinaryListBuilder::array({i + 1}));
    list.add(BinaryListBuilder::array({}));
    return list.build();
}

QByteArray stringList(const QByteArray &stringObject)
{
    BinaryListBuilder list;
    list.add(BinaryListBuilder::array({1}));
    list.add(stringObject);
    return list.build();
}

// Each level holds the next one twice: a few hundred bytes that the library would copy into
// 2^40 values.
QByteArray doublingArrays(quint32 levels)
{
    BinaryListBuilder list;
    for (quint32 i = 0; i < levels; ++i)
        list.add(BinaryListBuilder::array({i + 1, i + 1}));
    list.add(BinaryListBuilder::array({}));
    return list.build();
}

QByteArray selfHoldingArray()
{
    BinaryListBuilder list;
    list.add(BinaryListBuilder::array({0}));
    return list.build();
}

// Found by fuzzing: a dictionary whose UTF-16 string runs over the bytes of a date object; the
// date's placeholder would have put NUL characters into the string.
QByteArray dateInsideAString()
{
    return QByteArray::fromHex(
    "62706c6973743030d6010203040506070e0f10111255617272617954626f6f6c5464617461546461746553696e745673"
    "7472696e67a20809513c646174653e5161517a233ff8000000002f64696c617374094200013341e03958f4a0000013ff"
    "fffffffffffffd65006800e9006c006c006f08151b20252a2e3551383a3f41434c5152555e6700000000000001010000"
    "00000000001300000000000000000000000000000072");
}

struct RefusedBinaryCase {
    const char *name;
    QByteArray bytes;
    const char *reason;
};

void PrintTo(const RefusedBinaryCase &c, std::ostream *os)
{
    *os << c.name;
}

class BinaryPropertyListRefused : public ::testing::TestWithParam<RefusedBinaryCase> {};

TEST_P(BinaryPropertyListRefused, WithAReasonBeforeTheLibrarySeesIt)
{
    const Result<PlistValue> value = PropertyList::fromData(GetParam().bytes, QStringLiteral("message"));
    ASSERT_FALSE(value.ok());
    EXPECT_TRUE(value.error().contains(QStringLiteral("\"message\""))) << value.error().toStdString();
    EXPECT_TRUE(value.error().contains(QString::fromUtf8(GetParam().reason))) << value.error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    All, BinaryPropertyListRefused,
    ::testing::Values(
        RefusedBinaryCase{"nulInAsciiString", stringList(QByteArray("\x53" "a\0b", 4)), "NUL character"},
        RefusedBinaryCase{"nulInUtf16String", stringList(QByteArray("\x62\x00\x41\x00\x00", 5)), "NUL character"},
        RefusedBinaryCase{"aHundredSeventyFiveThousandArrays", chainOfArrays(175000), "nested deeper than 128"},
        RefusedBinaryCase{"oneLevelTooDeep", chainOfArrays(130), "nested deeper than 128"},
        RefusedBinaryCase{"sharedArraysExpandingWithoutBound", doublingArrays(40), "more than 1048576 values"},
        RefusedBinaryCase{"arrayHoldingItself", selfHoldingArray(), "contains itself"},
        RefusedBinaryCase{"referenceBeyondTheObjects", stringList(QByteArray("\xA1\x00\x00\x00\x07", 5)),
                          "not there"},
        RefusedBinaryCase{"stringLongerThanItsData", stringList(QByteArray("\x5E" "ab", 3)), "larger than its data"},
        RefusedBinaryCase{"dateInsideAString", dateInsideAString(), "date that overlaps another object"},
        RefusedBinaryCase{"truncatedTrailer", QByteArray("bplist00\xA0", 9), "trailer"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(BinaryPropertyListScanner, AcceptsNestingUpToTheLimitAndSharedValues)
{
    const Result<PlistValue> deepest = PropertyList::fromData(chainOfArrays(129));
    ASSERT_TRUE(deepest.ok()) << deepest.error().toStdString();

    // A value without a length (here a boolean) may end right where the offset table begins.
    const PlistValue lastIsBoolean(PlistArray{PlistValue("x"), PlistValue(qint64(-5)), PlistValue(true)});
    const Result<PlistValue> back = PropertyList::fromData(PropertyList::toData(lastIsBoolean, PropertyList::Format::Binary));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value(), lastIsBoolean);

    // Twelve doublings stay far below the bound: shared objects are read as often as they are referenced.
    const Result<PlistValue> shared = PropertyList::fromData(doublingArrays(12));
    ASSERT_TRUE(shared.ok()) << shared.error().toStdString();
    EXPECT_EQ(shared->toArray().size(), 2u);
}

} // namespace
