/*
 * Scrambling chains the bytes: each output byte depends on the one written before it, so reading
 * must start from the leading start value and go pair by pair. The string functions wrap the
 * byte-level ones and limit the text to ASCII on both sides. The key is passed in by the caller,
 * who must use the same one in both directions.
 */
#include "PasswordScrambler.h"

#include "RLLocalizedString.h"
#include "UserDefaults.h"

#include <QRandomGenerator>

#include <cctype>

namespace {

// Key byte j of the run; an empty key mixes in nothing.
int keyByte(const QByteArray &key, qsizetype j)
{
    // A key shorter than the text repeats from its first byte.
    return key.isEmpty() ? 0 : uchar(key[j % key.size()]);
}

}

namespace PasswordScrambler {

const QString scramblerKeySetting = QStringLiteral("SecureTextScramblerKey");
const QByteArray defaultScramblerKey = QByteArrayLiteral("Qe4#Lr9!Vw2$Hs6%Jt8&");

int randomStartValue()
{
    return int(QRandomGenerator::global()->bounded(255));
}

QByteArray scramblerKey()
{
    const QByteArray key = UserDefaults::standard().stringForKey(scramblerKeySetting).toUtf8();
    return key.isEmpty() ? defaultScramblerKey : key;
}

QByteArray Encryption(const QByteArray &key, const QByteArray &plain, int startValue)
{
    QByteArray scrambled;
    scrambled.reserve(2 * plain.size() + 2);
    // The leading zero matters, because the reader cuts the text into pairs: 5 must be written
    // "05".
    const auto writeByte = [&scrambled](int value) { scrambled += QByteArray::number(value, 16).rightJustified(2, '0'); };
    const int start = qBound(0, startValue, 254);
    writeByte(start);
    int previous = start;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // With an empty key, start value 250 and "A" (65), the sum 315 wraps to 60, so the output
        // is "fa3c".
        const int sum = (previous + uchar(plain[i])) % 255;
        const int written = sum ^ keyByte(key, i);
        writeByte(written);
        previous = written;
    }
    return scrambled;
}

std::optional<QByteArray> Decryption(const QByteArray &key, const QByteArray &hexText)
{
    if (hexText.isEmpty() || hexText.size() % 2 != 0)
        return std::nullopt;
    const auto byteAt = [&hexText](qsizetype pair) -> std::optional<int> {
        // toInt alone would take a sign or a blank as part of a number.
        if (!std::isxdigit(uchar(hexText[2 * pair])) || !std::isxdigit(uchar(hexText[2 * pair + 1])))
            return std::nullopt;
        return hexText.mid(2 * pair, 2).toInt(nullptr, 16);
    };
    std::optional<int> previous = byteAt(0);
    if (!previous)
        return std::nullopt;
    QByteArray plain;
    // Pair 0 is the start value, so pair i holds plain byte i - 1 and takes that key byte.
    for (qsizetype i = 1; i < hexText.size() / 2; ++i) {
        const std::optional<int> written = byteAt(i);
        if (!written)
            return std::nullopt;
        const int mixed = *written ^ keyByte(key, i - 1);
        // Undoes the sum modulo 255. In the example "fa3c", 250 is not below 60, so 60 - 250 + 255
        // gives 65 again. Equal values give 255, not 0.
        const int byte = *previous < mixed ? mixed - *previous : mixed - *previous + 255;
        if (byte == 0)
            return std::nullopt;
        plain += char(byte);
        previous = written;
    }
    return plain;
}

Result<QString> encryptString(const QByteArray &key, const QString &text, const StartValueSource &startValue)
{
    // The check comes before the start value is drawn, so a refused text uses none.
    for (const QChar c : text) {
        if (c.unicode() == 0 || c.unicode() > 0x7F)
            return Result<QString>::failure(RLLocalizedString(QStringLiteral("msgSecureTextNotAscii")));
    }
    return QString::fromLatin1(Encryption(key, text.toLatin1(), startValue()));
}

std::optional<QString> decryptString(const QByteArray &key, const QString &scrambled)
{
    const std::optional<QByteArray> plain = Decryption(key, scrambled.toLatin1());
    if (!plain)
        return std::nullopt;
    // A value scrambled with another key may be caught here, but not reliably, since wrong bytes
    // can also fall within ASCII.
    for (const char byte : *plain) {
        if (uchar(byte) > 0x7F)
            return std::nullopt;
    }
    return QString::fromLatin1(*plain);
}

}
