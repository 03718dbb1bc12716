#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The scrambled form in which the settings keep the value of every secure text field (and so in
// favorites and saved settings): lower-case hexadecimal, two digits per byte, a random start value
// first, then each plain byte added to the previous written byte and mixed with the key. It hides
// a password from casual reading; it is no encryption. Values scrambled with one key read back
// only with the same key.
namespace PasswordScrambler {

// A start value from 0 to 254; tests pass a fixed one.
using StartValueSource = std::function<int()>;
int randomStartValue();

// The user-defaults key of the scrambler key, and the key used when the setting is absent or
// empty (20 ASCII characters). Every caller scrambles with scramblerKey().
extern const QString scramblerKeySetting;
extern const QByteArray defaultScramblerKey;
QByteArray scramblerKey();

// The byte-level steps. Encryption takes plain bytes of 1 to 255 and answers 2 + 2n digits;
// Decryption answers nothing for text that is not 2 + 2n hexadecimal digits or that gives a zero
// byte. An empty key mixes in nothing.
QByteArray Encryption(const QByteArray &key, const QByteArray &plain, int startValue);
std::optional<QByteArray> Decryption(const QByteArray &key, const QByteArray &hexText);

// The text scrambled. Secure text is ASCII: a text with a character outside 1-127 is refused with
// a message (the decoder could not give it back).
Result<QString> encryptString(const QByteArray &key, const QString &text,
                              const StartValueSource &startValue = randomStartValue);
// The text a scrambled value holds; nothing for text that is not a scrambled value (empty, an odd
// length, a character that is not a hexadecimal digit) or that unscrambles to bytes outside ASCII,
// as a favorite or default edited by hand may be.
std::optional<QString> decryptString(const QByteArray &key, const QString &scrambled);

}
