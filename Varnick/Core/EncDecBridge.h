#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// The bridge to the outside encode library (libencryption.so in the application's resources) that
// encodes job passwords in the form the print server expects, and decodes them back. One library
// per process; every operation is serialised by one mutex, so a library is never closed while a
// call into it runs. Nothing the bridge encodes or decodes is ever written to the console: its
// lines say what failed, never with what.
namespace EncDecBridge {

extern const char *const libraryFileName;  // "libencryption.so"
// The longest path of the library, its terminating zero included.
constexpr std::size_t pathRoom = 2048;

// Codes of the bridge's own; the library's error codes are passed on as they are.
constexpr int notLoaded = -1;      // no library, or one of its entry points missing
constexpr int outputTooLong = -2;  // the result would not fit the caller's buffer

// Opens FOLDER/libencryption.so and resolves its four entry points: 0, or -1 (after a console
// line) when the path is too long, the library does not open or an entry point is missing; an
// incomplete library is closed again.
int loadEncDec(const QString &folderPath);
void unloadEncDec();
bool isLoaded();

// The input's bytes (up to a zero byte) encoded or decoded into OUTPUT, which has ROOM bytes
// and is always zero-terminated. The library is given the length it guessed; a guessed length
// at or above the room is refused before the library writes anything, and a written length
// beyond the guess is cut there and refused. 0 on success, else a non-zero code.
int encode(const QByteArray &input, char *output, std::size_t room);
int decode(const QByteArray &input, char *output, std::size_t room);

// A self test: loads the library from the folder, encodes the text, decodes the result and
// compares: 0, -1 (not loaded), -2 (encoding failed), -3 (decoding failed) or -4 (the text came
// back different). The message, when asked for, says which step failed. A library that was
// loaded before the test stays loaded.
int checkEncDec(const QByteArray &text, const QString &folderPath, QString *message = nullptr);

}
