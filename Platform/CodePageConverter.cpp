/*
 * Converts between Qt strings and encoded bytes through iconv with UTF-8 in the middle: text
 * becomes UTF-8 and then the target encoding, and bytes become UTF-8 before they become a string.
 * A small owner of the iconv descriptor runs the conversions and answers nothing when one fails.
 * The strict functions pass that on, while the lossy one tries the strict path first and goes
 * character by character only when it fails.
 */
#include "CodePageConverter.h"

#include <QList>

#include <cerrno>
#include <iconv.h>

namespace {
struct Converter {
    // An empty name would make iconv use the locale's encoding: an unknown encoding converts
    // nothing instead.
    explicit Converter(const QByteArray &to, const QByteArray &from)
        : cd(to.isEmpty() || from.isEmpty() ? iconv_t(-1) : iconv_open(to.constData(), from.constData()))
    {
    }
    ~Converter()
    {
        // The failure value of iconv_open is no descriptor, so it must not reach iconv_close.
        if (valid())
            iconv_close(cd);
    }
    bool valid() const { return cd != iconv_t(-1); }

    // The whole input converted, or nothing when any byte cannot be.
    std::optional<QByteArray> run(const QByteArray &input)
    {
        // Puts the descriptor back in its initial state, so that a run that failed midway leaves
        // nothing behind for the next one; encodeLossy reuses one converter for every character.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray out;
        // Only a first guess: 10 input bytes get 56 bytes of room, and the loop doubles that when
        // it runs out.
        out.resize(input.size() * 4 + 16);
        char *in = const_cast<char *>(input.constData());
        size_t inLeft = size_t(input.size());
        char *outPtr = out.data();
        size_t outLeft = size_t(out.size());
        while (inLeft > 0) {
            if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
                // A full output buffer is the one error that can be continued. An invalid or
                // cut-off sequence gives up the whole input.
                if (errno != E2BIG)
                    return std::nullopt;
                // The resize may move the buffer, so the position is kept as an offset and the
                // pointer rebuilt from it. iconv has already advanced the input, so the loop goes
                // on where it stopped.
                const qsizetype used = outPtr - out.data();
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = size_t(out.size() - used);
            }
        }
        // A call without input writes the closing shift sequence that a stateful encoding may
        // need.
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
            return std::nullopt;
        out.resize(outPtr - out.data());
        return out;
    }

    iconv_t cd;
};
}

QByteArray CodePageConverter::iconvName(StringEncoding encoding)
{
    switch (encoding) {
    case StringEncoding::ASCII: return "ASCII";
    case StringEncoding::JapaneseEUC: return "EUC-JP";
    case StringEncoding::UTF8: return "UTF-8";
    case StringEncoding::ISOLatin1: return "ISO-8859-1";
    case StringEncoding::ShiftJIS: return "SHIFT_JIS";
    case StringEncoding::WindowsLatin1: return "CP1252";
    case StringEncoding::MacOSRoman: return "MACINTOSH";
    case StringEncoding::UTF16: return "UTF-16";
    case StringEncoding::WindowsShiftJIS: return "CP932";
    case StringEncoding::ChineseGBK: return "CP936";
    case StringEncoding::DOSLatin1: return "CP850";
    }
    return QByteArray();
}

bool CodePageConverter::isKnown(unsigned encodingNumber)
{
    // A number without an enumerator is a legal value here, because the enum has a fixed
    // underlying type; it matches no case and gets the empty name.
    return !iconvName(StringEncoding(encodingNumber)).isEmpty();
}

std::optional<QByteArray> CodePageConverter::encode(const QString &text, StringEncoding encoding)
{
    if (encoding == StringEncoding::UTF8)
        return text.toUtf8();
    Converter converter(iconvName(encoding), "UTF-8");
    if (!converter.valid())
        return std::nullopt;
    return converter.run(text.toUtf8());
}

QByteArray CodePageConverter::encodeLossy(const QString &text, StringEncoding encoding)
{
    if (std::optional<QByteArray> exact = encode(text, encoding))
        return *exact;
    Converter converter(iconvName(encoding), "UTF-8");
    if (!converter.valid())
        return QByteArray();
    QByteArray out;
    // Whole code points, so a character outside the basic plane becomes one "?" and not one for
    // each half of its surrogate pair.
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        const char32_t one[1] = {char32_t(cp)};
        std::optional<QByteArray> bytes = converter.run(QString::fromUcs4(one, 1).toUtf8());
        out += bytes ? *bytes : QByteArray("?");
    }
    return out;
}

std::optional<QString> CodePageConverter::decode(const QByteArray &bytes, StringEncoding encoding)
{
    Converter converter("UTF-8", iconvName(encoding));
    if (!converter.valid())
        return std::nullopt;
    std::optional<QByteArray> utf8 = converter.run(bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}
