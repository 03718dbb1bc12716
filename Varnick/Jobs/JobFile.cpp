/*
 * Builds the bytes that precede a document in a job file. headerBytes() picks the layout from the
 * document's size and joins the records; each header is filled in memory, then written field by
 * field through append(), which fixes the byte order.
 */
#include "JobFile.h"

#include <QtEndian>

namespace {

template <typename Integer>
void append(QByteArray &out, Integer value)
{
    // The field's type sets the width: the qint32 10001 (0x2711) becomes the four bytes 11 27 00
    // 00.
    char little[sizeof(Integer)];
    qToLittleEndian(value, little);
    out.append(little, qsizetype(sizeof(Integer)));
}

QByteArray ver32(qint32 tag, qint32 size)
{
    VQVer32 header;
    SetVQVer32(&header, tag, size, JobFile::unit);
    return JobFile::bytes(header);
}

QByteArray ver64(qint32 tag, qint64 size)
{
    VQVer64 header;
    SetVQVer64(&header, tag, size, JobFile::unit);
    return JobFile::bytes(header);
}

} // namespace

void SetVQVer32(VQVer32 *header, qint32 tag, qint32 size, qint32 unit)
{
    header->tag = tag;
    header->size = size;
    header->unit = unit;
}

void SetVQVer64(VQVer64 *header, qint32 tag, qint64 size, qint32 unit)
{
    header->tag = tag;
    header->reserved1 = 0;
    header->size = size;
    header->unit = unit;
    header->reserved2 = 0;
}

QByteArray JobFile::banner()
{
    return QByteArrayLiteral("I am Varnick(MacOS X). SaveJob method (format version=4.0).");
}

QByteArray JobFile::fileTypeMarker()
{
    return QByteArrayLiteral("FILE_TYPE=ZOVA_JOB_FILE_VERSION=1000");
}

QByteArray JobFile::bytes(const VQVer32 &header)
{
    QByteArray out;
    append(out, header.tag);
    append(out, header.size);
    append(out, header.unit);
    return out;
}

QByteArray JobFile::bytes(const VQVer64 &header)
{
    // The order of these calls is the file layout: 4 + 4 + 8 + 4 + 4 = 24 bytes.
    QByteArray out;
    append(out, header.tag);
    append(out, header.reserved1);
    append(out, header.size);
    append(out, header.unit);
    append(out, header.reserved2);
    return out;
}

QByteArray JobFile::headerBytes(const QByteArray &ticket, quint64 documentSize)
{
    QByteArray out;
    // With a 100-byte ticket the small layout takes 12 + 59 + 12 + 100 + 12 = 195 bytes, the large
    // one 279.
    if (usesVer64(documentSize)) {
        out += ver32(FileTypeTag, qint32(fileTypeMarker().size())) + fileTypeMarker();
        out += ver64(BannerTag, banner().size()) + banner();
        out += ver64(TicketTag, ticket.size()) + ticket;
        out += ver64(DocumentTag, qint64(documentSize));
    } else {
        out += ver32(BannerTag, qint32(banner().size())) + banner();
        out += ver32(TicketTag, qint32(ticket.size())) + ticket;
        // The cast keeps the value, as this branch sees at most 2147483647.
        out += ver32(DocumentTag, qint32(documentSize));
    }
    return out;
}
