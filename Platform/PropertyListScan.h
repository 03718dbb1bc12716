#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

// What a scanner answers for bytes that are safe to hand to the property-list library: the
// bytes to parse, in which the n-th date stands as n seconds after the epoch, and the dates
// themselves, read whole. The library's own dates have 32-bit seconds and would wrap.
struct PropertyListScan {
    QByteArray bytes;
    std::vector<QDateTime> dates;
};

// The bounds both scanners enforce before the library recurses into the bytes.
namespace PropertyListLimits {
// Nested arrays and dictionaries below the root; deeper is not a file of ours and would exhaust
// the stack in parsing and in freeing the tree.
constexpr int maximumDepth = 128;
// Values a binary list may expand to when its objects are shared (each reference is copied).
constexpr qint64 maximumValues = 1 << 20;
}
