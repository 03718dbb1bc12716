/*
 * Writes a message as a length header followed by its XML, and takes such frames apart again from
 * bytes that arrive in arbitrary pieces. The reader buffers what it is given, and each call to
 * next removes at most one complete frame.
 */
#include "CommandChannelFrame.h"

#include "PropertyList.h"

#include <QtEndian>

QByteArray CommandChannelFrame::encode(const PlistDictionary &message)
{
    const QByteArray payload = PropertyList::toData(PlistValue(message), PropertyList::Format::Xml);
    QByteArray frame(headerSize, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

void CommandChannelFrame::Reader::append(const QByteArray &bytes)
{
    if (!failed_)
        buffer_.append(bytes);
}

std::optional<Result<PlistDictionary>> CommandChannelFrame::Reader::next()
{
    // An oversized length is reported once; from then on the reader answers nothing and append
    // drops its bytes, because the start of the next frame can't be found.
    if (failed_ || buffer_.size() < headerSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
    if (length > maximumMessageSize) {
        failed_ = true;
        buffer_.clear();
        return Result<PlistDictionary>::failure(
            QStringLiteral("a message of %1 bytes is larger than the limit of %2").arg(length).arg(maximumMessageSize));
    }
    // For a length of 10 the buffer must hold 14 bytes; with 12 there are 8 after the header, so
    // it waits.
    if (quint32(buffer_.size() - headerSize) < length)
        return std::nullopt;
    const QByteArray payload = buffer_.mid(headerSize, qsizetype(length));
    // Removed before parsing, so a bad payload fails alone and the next call starts at the
    // following frame.
    buffer_.remove(0, headerSize + qsizetype(length));
    if (PropertyList::isBinary(payload))
        return Result<PlistDictionary>::failure(QStringLiteral("the message is a binary property list, not XML"));
    const Result<PlistValue> value = PropertyList::fromData(payload, QStringLiteral("command channel message"));
    if (!value)
        return Result<PlistDictionary>::failure(value.error());
    if (!value->isDictionary())
        return Result<PlistDictionary>::failure(QStringLiteral("the message is not a dictionary"));
    return Result<PlistDictionary>(value->toDictionary());
}
