/*
 * Compares the header bytes that JobFile builds for a job with bytes written out by hand. The
 * layout cases give a document size and the expected bytes up to the document itself, on both
 * sides of the size where the 32-bit headers give way to the 64-bit ones. The remaining tests pin
 * what those cases rest on: the zeroed reserved words and the exact banner and marker texts.
 */
#include "JobFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace {

// fromHex skips characters that are not hex digits, so the spaces in the literals merely set the
// fields apart.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

const QByteArray bannerText = "I am Varnick(MacOS X). SaveJob method (format version=4.0).";
const QByteArray markerText = "FILE_TYPE=ZOVA_JOB_FILE_VERSION=1000";
const QByteArray ticket = "KW=1\t\tJJN=a.pdf&JUN=op";

struct LayoutCase {
    const char *name;
    quint64 documentSize;
    QByteArray expected;          // everything before the document's bytes
    // 83 is 12 + 59 + 12 (header, banner, header); 155 is 12 + 36 + 24 + 59 + 24, with the marker
    // in front and longer headers. n is the ticket's length, here 22.
    qsizetype documentHeaderAt;   // 83 + n or 155 + n
};
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// Tag, size and unit of every header, little-endian, with the payloads in between.
TEST_P(Layout, HeadersAndOffsetsFollowTheDocumentSize)
{
    const LayoutCase &c = GetParam();
    const QByteArray header = JobFile::headerBytes(ticket, c.documentSize);
    EXPECT_EQ(header.toHex(' '), c.expected.toHex(' '));
    // The document's header comes last, directly after the ticket, so its offset plus its own
    // length is the whole size: 105 + 12 = 117 or 177 + 24 = 201.
    EXPECT_EQ(header.size(), c.documentHeaderAt + (JobFile::usesVer64(c.documentSize) ? 24 : 12));
    EXPECT_EQ(header.indexOf(ticket), c.documentHeaderAt - ticket.size());
}

// 2147483647 is the largest signed 32-bit number, and one more changes the layout. 0x123456789
// needs more than 32 bits, so a size cut short would lose the 01 in its fifth byte.
INSTANTIATE_TEST_SUITE_P(
    Boundary, Layout,
    ::testing::Values(
        LayoutCase{"EmptyDocument", 0,
                   hex("11270000 3b000000 00100000") + bannerText + hex("17270000 16000000 00100000") + ticket
                       + hex("15270000 00000000 00100000"),
                   83 + 22},
        LayoutCase{"LargestOf32BitLayout", 2147483647,
                   hex("11270000 3b000000 00100000") + bannerText + hex("17270000 16000000 00100000") + ticket
                       + hex("15270000 ffffff7f 00100000"),
                   83 + 22},
        LayoutCase{"SmallestOf64BitLayout", 2147483648,
                   hex("18270000 24000000 00100000") + markerText
                       + hex("11270000 00000000 3b00000000000000 00100000 00000000") + bannerText
                       + hex("17270000 00000000 1600000000000000 00100000 00000000") + ticket
                       + hex("15270000 00000000 0000008000000000 00100000 00000000"),
                   155 + 22},
        LayoutCase{"BeyondFourGiB", 0x123456789,
                   hex("18270000 24000000 00100000") + markerText
                       + hex("11270000 00000000 3b00000000000000 00100000 00000000") + bannerText
                       + hex("17270000 00000000 1600000000000000 00100000 00000000") + ticket
                       + hex("15270000 00000000 8967452301000000 00100000 00000000"),
                   155 + 22}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(JobFileHeader, FillsTheReservedWordsWithZero)
{
    // Filled with a pattern first, so a reserved word left unwritten would show as abababab. The
    // size -2 shows that all eight bytes are written.
    VQVer64 header;
    std::memset(&header, 0xAB, sizeof header);
    SetVQVer64(&header, JobFile::DocumentTag, -2, 7);
    EXPECT_EQ(JobFile::bytes(header).toHex(' '), hex("15270000 00000000 feffffffffffffff 07000000 00000000").toHex(' '));
}

TEST(JobFileHeader, PayloadsHaveTheirFixedLengths)
{
    EXPECT_EQ(JobFile::banner(), bannerText);
    EXPECT_EQ(JobFile::banner().size(), 59);
    EXPECT_EQ(JobFile::fileTypeMarker(), markerText);
    EXPECT_EQ(JobFile::fileTypeMarker().size(), 36);
}

} // namespace
