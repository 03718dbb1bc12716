#pragma once

#include "CodePageConverter.h"

#include <QString>

// Percent encoding of form values in a given text encoding (the job ticket and the server's
// replies use the server encoding, UTF-8). Neither operation fails: when no conversion serves,
// the text comes back unchanged.
namespace URLEncodingExtensionMethods {

// The text percent-encoded in the encoding; only letters, digits and "-._~" stay as they are
// (the reserved characters ":/?#[]@!$&'()*+,;=" are escaped too, so a value never splits a
// form). A text the encoding cannot hold is encoded in its lossy form, then in UTF-8.
QString urlEncodedString(const QString &text, StringEncoding encoding);
// Every percent escape replaced, the escaped bytes decoded in the encoding; the text unchanged
// when an escape is malformed or its bytes do not decode. "+" stays "+".
QString urlDecodedString(const QString &text, StringEncoding encoding);

} // namespace URLEncodingExtensionMethods
