#include "AppFileType.h"
#include "Console.h"

#include "Bundle.h"
#include "ProcessObjectSlot.h"
#include "Directory.h"
#include "PlainFile.h"
#include "PropertyList.h"

#include <QFile>

#include <array>
#include <utility>

namespace {

const QString listPrefix = QStringLiteral("FileType_");
const QString listSuffix = QStringLiteral(".plist");

constexpr QByteArrayView postScriptHeader("%!PS-Adobe-");

void consoleLine(const QString &line)
{
    Console::line(line);
}

bool startsWithBytes(QByteArrayView bytes, qsizetype at, QByteArrayView expected)
{
    return at >= 0 && at <= bytes.size() && bytes.sliced(at).startsWith(expected);
}

// Steps over one or more ASCII digits at `at`.
bool skipDigitRun(QByteArrayView bytes, qsizetype &at)
{
    const qsizetype start = at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9')
        ++at;
    return at > start;
}

// Steps over a version: a digit run, ".", a digit run. Digit runs are taken whole.
bool skipVersion(QByteArrayView bytes, qsizetype &at)
{
    if (!skipDigitRun(bytes, at) || !startsWithBytes(bytes, at, "."))
        return false;
    ++at;
    return skipDigitRun(bytes, at);
}

// The bytes begin with the header and a version; `at` ends after the version.
bool startsWithVersionedHeader(QByteArrayView bytes, QByteArrayView header, qsizetype &at)
{
    if (!bytes.startsWith(header))
        return false;
    at = header.size();
    return skipVersion(bytes, at);
}

quint32 bigEndianWord(QByteArrayView bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
           quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
}

quint32 littleEndianWord(QByteArrayView bytes, qsizetype at)
{
    return quint32(quint8(bytes[at + 3])) << 24 | quint32(quint8(bytes[at + 2])) << 16 |
           quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at]));
}

} // namespace

AppFileType::AppFileType(const Bundle &bundle) : bundle_(bundle)
{
}

namespace {
ProcessObjectSlot<AppFileType> &detectorSlot()
{
    static ProcessObjectSlot<AppFileType> slot("file-type detector");
    return slot;
}
}

AppFileType &AppFileType::sharedInstance()
{
    return detectorSlot().get();
}

std::shared_ptr<AppFileType> AppFileType::install(std::shared_ptr<AppFileType> detector)
{
    return detectorSlot().exchange(std::move(detector));
}

void AppFileType::loadFileTypePlugIns()
{
    _fileTypeInfoArray.clear();
    const QString folder = bundle_.resourcePath();
    for (const QString &name : Directory::sortedEntryNames(folder)) {
        if (!name.startsWith(listPrefix) || !name.endsWith(listSuffix))
            continue;
        const Result<PlistDictionary> list = PropertyList::readDictionaryFile(folder + u'/' + name);
        if (!list) {
            consoleLine(QStringLiteral("##### file type list \"%1\" skipped: %2").arg(name, list.error()));
            continue;
        }
        const PlistValue *info = list->find(QStringLiteral("FileTypeInfo"));
        if (!info)
            continue;
        const PlistValue &fileType = info->toDictionary().value(QStringLiteral("FileType"));
        const QString fileTypeString = info->toDictionary().value(QStringLiteral("FileTypeString")).toString();
        if (fileType.type() != PlistValue::Type::Integer || fileTypeString.isEmpty()) {
            consoleLine(QStringLiteral("##### file type list \"%1\" skipped: its FileTypeInfo needs an integer FileType "
                                       "and a FileTypeString")
                            .arg(name));
            continue;
        }
        _fileTypeInfoArray.push_back(FileTypeInfo{fileType.intValue(), fileTypeString});
    }
}

int AppFileType::fileTypeFromPath(const QString &path) const
{
    if (_fileTypeInfoArray.empty())
        return 0;
    // A document the user chose may be a link to one; a pipe or device swapped in under the
    // path could block or never end, so the type is taken from the open descriptor.
    const Result<std::unique_ptr<QFile>> file = PlainFile::openForReading(path, PlainFile::Links::Follow);
    if (!file)
        return 0;
    const QByteArray head = file.value()->read(headSize);
    if (head.isEmpty())
        return 0;
    for (const FileTypeInfo &entry : _fileTypeInfoArray) {
        const Detector detector = detectorNamed(entry.fileTypeString);
        if (detector && detector(head))
            return entry.fileType;
    }
    return 0;
}

QString AppFileType::stringFromFileType(int fileType) const
{
    for (const FileTypeInfo &entry : _fileTypeInfoArray) {
        if (entry.fileType == fileType)
            return entry.fileTypeString;
    }
    return bundle_.localizedString(QStringLiteral("Unknown"));
}

AppFileType::Detector AppFileType::detectorNamed(const QString &fileTypeString)
{
    static const std::array<std::pair<QLatin1StringView, Detector>, 9> detectors{{
        {QLatin1StringView("PDF"), &_IsPDF},
        {QLatin1StringView("PS"), &_IsPS},
        {QLatin1StringView("EPS"), &_IsEPS},
        {QLatin1StringView("TIFF"), &_IsTIFF},
        {QLatin1StringView("JPEG"), &_IsJPEG},
        {QLatin1StringView("PNG"), &_IsPNG},
        {QLatin1StringView("BMP"), &_IsBMP},
        {QLatin1StringView("SunRaster"), &_IsSunRaster},
        {QLatin1StringView("XWD"), &_IsXWD},
    }};
    for (const auto &[name, detector] : detectors) {
        if (fileTypeString == name)
            return detector;
    }
    return nullptr;
}

bool AppFileType::_IsBMP(QByteArrayView bytes)
{
    return bytes.size() >= 2 && bytes.startsWith("BM");
}

bool AppFileType::_IsPNG(QByteArrayView bytes)
{
    return bytes.size() >= 4 && bytes.startsWith("\x89PNG");
}

bool AppFileType::_IsJPEG(QByteArrayView bytes)
{
    return bytes.size() > 4 &&
           (bytes.startsWith("\xFF\xD8\xFF\xE0") || bytes.startsWith("\xFF\xD8\xFF\xE1") || bytes.startsWith("\xFF\xD9\xFF\xE0"));
}

// The X window dump header: header size (more than the 100 bytes of the fixed header), the
// format version 7 in either byte order, and equal words at 28 and 36 of which the first is 0 or 1.
bool AppFileType::_IsXWD(QByteArrayView bytes)
{
    if (bytes.size() <= 100)
        return false;
    const bool version7 = bigEndianWord(bytes, 4) == 7 || littleEndianWord(bytes, 4) == 7;
    const bool sameOrder = bigEndianWord(bytes, 28) == bigEndianWord(bytes, 36) && bigEndianWord(bytes, 28) <= 1;
    return version7 && sameOrder && bigEndianWord(bytes, 0) > 100;
}

bool AppFileType::_IsSunRaster(QByteArrayView bytes)
{
    return bytes.size() > 4 && bytes.startsWith("\x59\xA6\x6A\x95");
}

bool AppFileType::_IsPDF(QByteArrayView bytes)
{
    qsizetype at = 0;
    return bytes.size() >= 9 && startsWithVersionedHeader(bytes, "%PDF-", at);
}

bool AppFileType::_IsTIFF(QByteArrayView bytes)
{
    return bytes.size() > 4 && (bytes.startsWith(QByteArrayView("MM\0\x2A", 4)) || bytes.startsWith(QByteArrayView("II\x2A\0", 4)));
}

bool AppFileType::_IsPS(QByteArrayView bytes)
{
    qsizetype at = 0;
    return bytes.size() > 14 && startsWithVersionedHeader(bytes, postScriptHeader, at) && !_IsEPS(bytes);
}

// Either the binary header of a DOS EPS file, or the PostScript header with its version, one
// byte of any value, and "EPSF-" with its version.
bool AppFileType::_IsEPS(QByteArrayView bytes)
{
    if (bytes.size() > 3 && bytes.startsWith("\xC5\xD0\xD3\xC6"))
        return true;
    qsizetype at = 0;
    if (bytes.size() <= 14 || !startsWithVersionedHeader(bytes, postScriptHeader, at))
        return false;
    ++at;  // the one byte between the two versions
    if (!startsWithBytes(bytes, at, "EPSF-"))
        return false;
    at += 5;
    return skipVersion(bytes, at);
}
