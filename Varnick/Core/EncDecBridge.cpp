/*
 * Opens an encryption library at run time and passes text through its encode and decode functions.
 * loadEncDec() looks up four functions; encode() and decode() both go through run(), which asks
 * for the output length, checks it against the caller's room and only then makes the call. They
 * share one library record under a mutex, so an unload cannot happen in the middle of a call. A
 * load must succeed before text can be coded.
 */
#include "EncDecBridge.h"

#include "Console.h"

#include "encryption.h"

#include <QFile>

#include <cerrno>
#include <mutex>

#include <dlfcn.h>

namespace EncDecBridge {

const char *const libraryFileName = "libencryption.so";

namespace {

struct Library {
    void *handle = nullptr;
    encryption_guess_count_function encodeGuessCount = nullptr;
    encryption_code_function encodeBytes = nullptr;
    encryption_guess_count_function decodeGuessCount = nullptr;
    encryption_code_function decodeBytes = nullptr;

    bool complete() const { return handle && encodeGuessCount && encodeBytes && decodeGuessCount && decodeBytes; }
    bool anyEntryPoint() const { return encodeGuessCount || encodeBytes || decodeGuessCount || decodeBytes; }
};

// The bridge's state, process-wide; guarded by its mutex.
std::mutex bridgeMutex;
Library library;

QString pointerText(const void *pointer)
{
    return QStringLiteral("0x") + QString::number(quintptr(pointer), 16);
}

// The caller must hold the mutex; this helper does not lock.
void closeLibrary()
{
    if (library.handle)
        dlclose(library.handle);
    // The function pointers lead into the closed library, so they are cleared together with the
    // handle.
    library = Library{};
}

// A library that lacks one of the functions is not kept. The pointers are logged before closing
// because closing clears them.
int incomplete()
{
    Console::line(QStringLiteral("xxx incomplete status %1, %2, %3, %4, %5")
                      .arg(pointerText(library.handle), pointerText(reinterpret_cast<void *>(library.encodeGuessCount)),
                           pointerText(reinterpret_cast<void *>(library.encodeBytes)),
                           pointerText(reinterpret_cast<void *>(library.decodeGuessCount)),
                           pointerText(reinterpret_cast<void *>(library.decodeBytes))));
    closeLibrary();
    return notLoaded;
}

template <typename Function>
Function entryPoint(void *handle, const char *name)
{
    return reinterpret_cast<Function>(dlsym(handle, name));
}

// One direction of the library (encode or decode); NAME is its name in console lines.
int run(const char *name, encryption_guess_count_function guessCount, encryption_code_function code,
        const QByteArray &input, char *output, std::size_t room)
{
    // Without room for even a terminator, the output is left untouched.
    if (!output || room == 0)
        return outputTooLong;
    // From here on, an early failure leaves the caller an empty string instead of old contents.
    output[0] = '\0';
    if (!library.complete())
        return notLoaded;
    // Input counts up to its first zero byte: "ab", a zero byte and "cd" are passed on as two
    // bytes.
    const std::size_t inputLength = qstrnlen(input.constData(), uint(input.size()));
    std::size_t guessed = 0;
    if (const int error = guessCount(input.constData(), inputLength, &guessed)) {
        Console::line(QStringLiteral("xxx encryption_%1_guess_count() error=%2").arg(QLatin1String(name)).arg(error));
        return error;
    }
    // One byte is reserved for the terminator, so a room of 1024 takes at most 1023 bytes.
    if (guessed >= room) {
        Console::line(QStringLiteral("xxx encryption_%1_guess_count() length %2 beyond the room of %3")
                          .arg(QLatin1String(name)).arg(guessed).arg(room - 1));
        return outputTooLong;
    }
    // The library takes the guessed length as the length it writes, and answers the length it wrote.
    std::size_t written = guessed;
    if (const int error = code(input.constData(), inputLength, output, &written)) {
        output[0] = '\0';
        Console::line(QStringLiteral("xxx encryption_%1() error=%2").arg(QLatin1String(name)).arg(error));
        return error;
    }
    if (written > guessed) {
        // The guessed length is below the room, so this terminator lands inside the buffer even if
        // the reported length does not.
        output[guessed] = '\0';
        Console::line(QStringLiteral("xxx encryption_%1() wrote %2 bytes into a room of %3")
                          .arg(QLatin1String(name)).arg(written).arg(guessed));
        return outputTooLong;
    }
    output[written] = '\0';
    return 0;
}

}

int loadEncDec(const QString &folderPath)
{
    std::lock_guard lock(bridgeMutex);
    // A library that is already open stays in use, whatever folder is given this time.
    if (library.handle)
        return library.complete() ? 0 : incomplete();
    if (library.anyEntryPoint())
        return incomplete();
    const QByteArray path = QFile::encodeName(folderPath) + '/' + libraryFileName;
    if (std::size_t(path.size()) + 1 > pathRoom) {
        Console::line(QStringLiteral("xxx library path longer than %1 bytes").arg(pathRoom - 1));
        return notLoaded;
    }
    // RTLD_NOW makes an unresolved symbol fail here rather than in a later call; RTLD_LOCAL keeps
    // the library's symbols from resolving references in libraries loaded afterwards.
    library.handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library.handle) {
        const int error = errno;
        Console::line(QStringLiteral("xxx dlopen(%1) error %2: %3")
                          .arg(QFile::decodeName(path)).arg(error).arg(QString::fromLocal8Bit(dlerror())));
        return notLoaded;
    }
    library.encodeGuessCount = entryPoint<encryption_guess_count_function>(library.handle, "encryption_encode_guess_count");
    library.encodeBytes = entryPoint<encryption_code_function>(library.handle, "encryption_encode");
    library.decodeGuessCount = entryPoint<encryption_guess_count_function>(library.handle, "encryption_decode_guess_count");
    library.decodeBytes = entryPoint<encryption_code_function>(library.handle, "encryption_decode");
    return library.complete() ? 0 : incomplete();
}

void unloadEncDec()
{
    std::lock_guard lock(bridgeMutex);
    closeLibrary();
}

bool isLoaded()
{
    std::lock_guard lock(bridgeMutex);
    return library.complete();
}

int encode(const QByteArray &input, char *output, std::size_t room)
{
    // Locked before the pointers are read as arguments, so they cannot be cleared before run()
    // uses them.
    std::lock_guard lock(bridgeMutex);
    return run("encode", library.encodeGuessCount, library.encodeBytes, input, output, room);
}

int decode(const QByteArray &input, char *output, std::size_t room)
{
    std::lock_guard lock(bridgeMutex);
    return run("decode", library.decodeGuessCount, library.decodeBytes, input, output, room);
}

int checkEncDec(const QByteArray &text, const QString &folderPath, QString *message)
{
    const auto answer = [message](int code, const char *why) {
        if (message)
            *message = QString::fromLatin1(why);
        return code;
    };
    // Each bridge call here takes the mutex itself, and std::mutex is not recursive, so this
    // function must not hold it.
    const bool loadedBefore = isLoaded();
    if (loadEncDec(folderPath) != 0)
        return answer(-1, "the library is not loaded");
    // Text whose encoded form needs more than 1023 bytes is reported as -2. The final comparison,
    // like run(), looks at the text only up to its first zero byte.
    char encoded[1024] = {};
    char decoded[1024] = {};
    int result = 0;
    if (encode(text, encoded, sizeof encoded) != 0)
        result = answer(-2, "encoding failed");
    else if (decode(QByteArray(encoded), decoded, sizeof decoded) != 0)
        result = answer(-3, "decoding failed");
    else if (QByteArray(decoded) != QByteArray(text.constData()))
        result = answer(-4, "the decoded text differs from the input");
    else
        answer(0, "");
    // The library is closed again only if it was not loaded beforehand, so a check does not end
    // someone else's use of it.
    if (!loadedBefore)
        unloadEncDec();
    return result;
}

}
