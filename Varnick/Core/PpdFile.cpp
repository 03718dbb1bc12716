#include "PpdFile.h"

#include "CodePageConverter.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cups/file.h>
#include <cups/ppd.h>

// libcups 2.4 marks its whole PPD interface deprecated, but it is still the one reader of the
// format on the system; every call to it stays in this file, and this file only is exempt.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

const QString undecodable = QStringLiteral("xxx");

// How the texts of one PPD are read. libcups converts translation texts (labels) to UTF-8 from
// the encodings it knows, and passes them through unchanged for every other *LanguageEncoding;
// keywords and plain values it always passes through as they stand in the file.
struct PpdTextEncoding {
    StringEncoding keywords = StringEncoding::UTF8;
    StringEncoding labels = StringEncoding::UTF8;
    // libcups has read the labels as ISO 8859-1 where the file means Mac Roman, as files that
    // declare ISOLatin1 were written: its one-to-one conversion is undone to get the file's
    // bytes back, which are then read as the keywords are.
    bool labelsReadAsLatin1 = false;
};

// The encoding of a file with these two header values (empty when the line is absent). The
// names libcups converts, and its choice of ISO 8859-1 for a file without the line, are the
// ones libcups' own reader applies; a file that declares ISOLatin1 is read as Mac Roman.
PpdTextEncoding encodingOf(const QByteArray &languageEncoding, const QByteArray &languageVersion)
{
    const auto is = [&languageEncoding](const char *name) { return qstricmp(languageEncoding.constData(), name) == 0; };
    const auto convertedFrom = [](StringEncoding raw) { return PpdTextEncoding{raw, StringEncoding::UTF8}; };
    if (is("ISOLatin1"))
        return PpdTextEncoding{StringEncoding::MacOSRoman, StringEncoding::MacOSRoman, true};
    if (languageEncoding.isEmpty())
        return convertedFrom(StringEncoding::ISOLatin1);
    if (is("ISOLatin2") || is("ISOLatin5"))
        return convertedFrom(StringEncoding::ASCII);
    if (is("JIS83-RKSJ"))
        return convertedFrom(StringEncoding::WindowsShiftJIS);
    if (is("MacStandard"))
        return convertedFrom(StringEncoding::MacOSRoman);
    if (is("WindowsANSI"))
        return convertedFrom(StringEncoding::WindowsLatin1);
    if (is("UTF-8"))
        return PpdTextEncoding{StringEncoding::UTF8, StringEncoding::UTF8};
    if (is("None") && qstricmp(languageVersion.constData(), "Chinese") == 0)
        return PpdTextEncoding{StringEncoding::ChineseGBK, StringEncoding::ChineseGBK};
    return PpdTextEncoding{StringEncoding::ASCII, StringEncoding::ASCII};
}

// The value of a header line "*NAME: value", or nothing when the line is another one.
std::optional<QByteArray> headerValue(const QByteArray &line, const QByteArray &name)
{
    const QByteArray prefix = '*' + name + ':';
    if (!line.startsWith(prefix))
        return std::nullopt;
    return line.mid(prefix.size()).trimmed();
}

// The *LanguageEncoding and *LanguageVersion values, read through libcups' file functions so
// that compressed files read the same; the file is rewound afterwards for the parser.
PpdTextEncoding readEncoding(cups_file_t *file)
{
    std::optional<QByteArray> languageEncoding, languageVersion;
    char buffer[256];
    while ((!languageEncoding || !languageVersion) && cupsFileGets(file, buffer, sizeof buffer)) {
        const QByteArray line(buffer);
        if (!languageEncoding)
            languageEncoding = headerValue(line, "LanguageEncoding");
        if (!languageVersion)
            languageVersion = headerValue(line, "LanguageVersion");
    }
    cupsFileRewind(file);
    return encodingOf(languageEncoding.value_or(QByteArray()), languageVersion.value_or(QByteArray()));
}

// The keyword as the ASCII bytes a PPD keyword can be; nothing for a null, non-ASCII or too
// long keyword.
std::optional<QByteArray> asciiKeyword(const QString &keyword)
{
    if (keyword.isNull() || keyword.size() > PpdFile::maximumKeywordLength)
        return std::nullopt;
    for (const QChar c : keyword) {
        if (c.unicode() == 0 || c.unicode() > 0x7F)
            return std::nullopt;
    }
    return keyword.toLatin1();
}

// libcups copies labels into fields of PPD_MAX_TEXT bytes, cutting a long UTF-8 label wherever
// the field ends; the cut character is dropped so that the rest still reads.
QByteArray withoutCutCharacter(QByteArray bytes)
{
    if (bytes.size() < PPD_MAX_TEXT - 1)
        return bytes;
    qsizetype start = bytes.size() - 1;
    while (start > 0 && (uchar(bytes[start]) & 0xC0) == 0x80)
        --start;
    const uchar lead = uchar(bytes[start]);
    const qsizetype needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (bytes.size() - start < needed)
        bytes.truncate(start);
    return bytes;
}

}

struct PpdFile::Private {
    ppd_file_t *ppd = nullptr;
    bool _isOpendBySelf = false;
    PpdTextEncoding _stringEncoding;
};

PpdFile::PpdFile() : d(std::make_unique<Private>()) {}

PpdFile::PpdFile(ppd_file_s *ppd) : PpdFile()
{
    d->ppd = ppd;
}

PpdFile::~PpdFile()
{
    if (d->_isOpendBySelf)
        ppdClose(d->ppd);
}

Result<std::unique_ptr<PpdFile>> PpdFile::initWithContentsOfFile(const QString &path)
{
    return openAs<PpdFile>(path);
}

Result<void> PpdFile::open(const QString &path)
{
    const auto failure = [&path](const QString &why) {
        return Result<void>::failure(QStringLiteral("PPD file \"%1\": %2").arg(path, why));
    };
    // Without blocking: a FIFO put in the file's place must not hang the caller.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maximumFileSize) {
        ::close(fd);
        return failure(S_ISREG(status.st_mode) ? QStringLiteral("larger than %1 bytes").arg(maximumFileSize)
                                               : QStringLiteral("not a regular file"));
    }
    cups_file_t *file = cupsFileOpenFd(fd, "r");
    if (!file) {
        ::close(fd);
        return failure(QStringLiteral("cannot be read"));
    }
    const PpdTextEncoding encoding = readEncoding(file);
    ppd_file_t *ppd = ppdOpen2(file);
    cupsFileClose(file);
    if (!ppd) {
        int line = 0;
        const ppd_status_t error = ppdLastError(&line);
        return failure(QStringLiteral("%1 (line %2)").arg(QString::fromUtf8(ppdErrorString(error))).arg(line));
    }
    d->ppd = ppd;
    d->_isOpendBySelf = true;
    d->_stringEncoding = encoding;
    return {};
}

ppd_option_s *PpdFile::_ppd_option(const QString &mainKeyword) const
{
    const std::optional<QByteArray> keyword = asciiKeyword(mainKeyword);
    if (!d->ppd || !keyword)
        return nullptr;
    return ppdFindOption(d->ppd, keyword->constData());
}

std::optional<QString> PpdFile::_stringFromChars(const char *chars, TextKind kind) const
{
    if (!chars || !*chars)
        return std::nullopt;
    if (kind == TextKind::Keyword)
        return CodePageConverter::decode(QByteArray(chars), d->_stringEncoding.keywords);
    const StringEncoding encoding = d->_stringEncoding.labels;
    if (d->_stringEncoding.labelsReadAsLatin1)
        return CodePageConverter::decode(QString::fromUtf8(withoutCutCharacter(chars)).toLatin1(), encoding);
    return CodePageConverter::decode(encoding == StringEncoding::UTF8 ? withoutCutCharacter(chars) : QByteArray(chars),
                                     encoding);
}

bool PpdFile::_boolValueFromChars(const char *chars)
{
    return chars && std::strcmp(chars, "True") == 0;
}

PlistValue PpdFile::defaultOf(const ppd_option_s &option) const
{
    if (option.ui == PPD_UI_BOOLEAN)
        return _boolValueFromChars(option.defchoice);
    const std::optional<QString> choice = _stringFromChars(option.defchoice, TextKind::Keyword);
    return choice ? PlistValue(*choice) : PlistValue();
}

PlistValue PpdFile::findMarkedChoice(const QString &mainKeyword) const
{
    const ppd_option_t *option = _ppd_option(mainKeyword);
    if (!option)
        return {};
    const ppd_choice_t *marked = ppdFindMarkedChoice(d->ppd, option->keyword);
    if (!marked)
        return {};
    if (option->ui == PPD_UI_BOOLEAN)
        return _boolValueFromChars(marked->choice);
    const std::optional<QString> choice = _stringFromChars(marked->choice, TextKind::Keyword);
    return choice ? PlistValue(*choice) : PlistValue();
}

int PpdFile::markOption(const QString &mainKeyword, const QString &choiceKeyword)
{
    const std::optional<QByteArray> main = asciiKeyword(mainKeyword);
    const std::optional<QByteArray> choice = asciiKeyword(choiceKeyword);
    if (!d->ppd || !main || !choice)
        return 0;
    return ppdMarkOption(d->ppd, main->constData(), choice->constData());
}

bool PpdFile::isExists(const QString &mainKeyword, const QString &choiceKeyword) const
{
    const ppd_option_t *option = _ppd_option(mainKeyword);
    const std::optional<QByteArray> choice = asciiKeyword(choiceKeyword);
    if (!option || !choice)
        return false;
    for (int i = 0; i < option->num_choices; ++i) {
        if (std::strcmp(option->choices[i].choice, choice->constData()) == 0)
            return true;
    }
    return false;
}

bool PpdFile::isExists(const QString &mainKeyword) const
{
    return _ppd_option(mainKeyword) != nullptr;
}

PlistDictionary PpdFile::defaultValueDictionary() const
{
    PlistDictionary defaults;
    if (!d->ppd)
        return defaults;
    const auto addOptions = [this, &defaults](const ppd_group_t &group) {
        for (int i = 0; i < group.num_options; ++i) {
            const ppd_option_t &option = group.options[i];
            const std::optional<QString> keyword = _stringFromChars(option.keyword, TextKind::Keyword);
            const PlistValue value = defaultOf(option);
            if (keyword && !value.isNull())
                defaults.set(*keyword, value);
        }
    };
    for (int g = 0; g < d->ppd->num_groups; ++g) {
        const ppd_group_t &group = d->ppd->groups[g];
        addOptions(group);
        for (int s = 0; s < group.num_subgroups; ++s)
            addOptions(group.subgroups[s]);
    }
    return defaults;
}

QString PpdFile::optionAlias(const QString &mainKeyword, const QString &choiceKeyword) const
{
    if (choiceKeyword.isNull())
        return {};
    const std::optional<QStringList> keywords = optionKeywords(mainKeyword);
    const std::optional<QStringList> aliases = optionAliases(mainKeyword);
    if (!keywords || !aliases)
        return {};
    const qsizetype at = keywords->indexOf(choiceKeyword);
    return at < 0 ? QString() : aliases->at(at);
}

std::optional<QStringList> PpdFile::optionAliases(const QString &mainKeyword) const
{
    const ppd_option_t *option = _ppd_option(mainKeyword);
    if (!option)
        return std::nullopt;
    QStringList aliases;
    for (int i = 0; i < option->num_choices; ++i) {
        const ppd_choice_t &choice = option->choices[i];
        aliases.append(_stringFromChars(choice.text, TextKind::Label)
                           .value_or(_stringFromChars(choice.choice, TextKind::Keyword).value_or(undecodable)));
    }
    return aliases;
}

std::optional<QStringList> PpdFile::optionKeywords(const QString &mainKeyword) const
{
    const ppd_option_t *option = _ppd_option(mainKeyword);
    if (!option)
        return std::nullopt;
    QStringList keywords;
    for (int i = 0; i < option->num_choices; ++i)
        keywords.append(_stringFromChars(option->choices[i].choice, TextKind::Keyword).value_or(undecodable));
    return keywords;
}

int PpdFile::uiType(const QString &mainKeyword) const
{
    const ppd_option_t *option = _ppd_option(mainKeyword);
    return option ? int(option->ui) : 0;
}

PlistValue PpdFile::defaultOptionChoice(const QString &mainKeyword) const
{
    const ppd_option_t *option = _ppd_option(mainKeyword);
    return option ? defaultOf(*option) : PlistValue();
}

QString PpdFile::mainAlias(const QString &mainKeyword) const
{
    const ppd_option_t *option = _ppd_option(mainKeyword);
    return option ? _stringFromChars(option->text, TextKind::Label).value_or(QString()) : QString();
}

QString PpdFile::product() const
{
    return d->ppd ? _stringFromChars(d->ppd->product, TextKind::Keyword).value_or(QString()) : QString();
}
