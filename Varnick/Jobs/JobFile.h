#pragma once

#include <QByteArray>
#include <QtGlobal>

// The two header forms of a job file record, as filled in memory. On disk every field is
// little-endian on every host and the reserved words are 0 (JobFile writes them field by field,
// never as the struct's memory).
struct VQVer32 {
    qint32 tag;
    qint32 size;
    qint32 unit;
};

struct VQVer64 {
    qint32 tag;
    quint32 reserved1;
    qint64 size;
    qint32 unit;
    quint32 reserved2;
};

void SetVQVer32(VQVer32 *header, qint32 tag, qint32 size, qint32 unit);
void SetVQVer64(VQVer64 *header, qint32 tag, qint64 size, qint32 unit);

// The job file that the print server reads later: a sequence of records, each a header and its
// payload. A document of up to 2^31 - 1 bytes gives banner, ticket and document records with
// 32-bit headers; a larger one starts with the file-type marker (32-bit header) and gives the
// other three records 64-bit headers.
class JobFile {
public:
    enum Tag : qint32 { BannerTag = 10001, DocumentTag = 10005, TicketTag = 10007, FileTypeTag = 10008 };
    static constexpr qint32 unit = 4096;
    static constexpr quint64 largestVer32Document = 2147483647;
    static constexpr int ver32HeaderSize = 12;
    static constexpr int ver64HeaderSize = 24;

    // "I am Varnick(MacOS X). SaveJob method (format version=4.0)." in ASCII, no terminator.
    static QByteArray banner();
    // "FILE_TYPE=ZOVA_JOB_FILE_VERSION=1000" in ASCII, no terminator.
    static QByteArray fileTypeMarker();

    static bool usesVer64(quint64 documentSize) { return documentSize > largestVer32Document; }
    // A header as it stands in the file.
    static QByteArray bytes(const VQVer32 &header);
    static QByteArray bytes(const VQVer64 &header);
    // Everything before the document's bytes, for a document of that size with that ticket: the
    // records of its layout up to and including the document record's header.
    static QByteArray headerBytes(const QByteArray &ticket, quint64 documentSize);
};
