// The libxml2 functions the reply decoder calls, opened on the first call (see LazyLibrary.h): a
// start that only shows a window loads none of libxml2.
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "LazyLibrary.h"

namespace {

LazyLibrary &libxml2()
{
    static LazyLibrary library("libxml2.so.2");
    return library;
}

} // namespace

#define REAL(name) static const auto real = libxml2().function<decltype(&name)>(#name)

void xmlInitParser()
{
    REAL(xmlInitParser);
    real();
}

xmlParserCtxtPtr xmlNewParserCtxt()
{
    REAL(xmlNewParserCtxt);
    return real();
}

void xmlFreeParserCtxt(xmlParserCtxtPtr parser)
{
    REAL(xmlFreeParserCtxt);
    real(parser);
}

xmlDocPtr xmlCtxtReadMemory(xmlParserCtxtPtr parser, const char *buffer, int size, const char *url, const char *encoding,
                            int options)
{
    REAL(xmlCtxtReadMemory);
    return real(parser, buffer, size, url, encoding, options);
}

void xmlStopParser(xmlParserCtxtPtr parser)
{
    REAL(xmlStopParser);
    real(parser);
}

void xmlFreeDoc(xmlDocPtr doc)
{
    REAL(xmlFreeDoc);
    real(doc);
}

void xmlSetGenericErrorFunc(void *context, xmlGenericErrorFunc handler)
{
    REAL(xmlSetGenericErrorFunc);
    real(context, handler);
}

void xmlSetStructuredErrorFunc(void *context, xmlStructuredErrorFunc handler)
{
    REAL(xmlSetStructuredErrorFunc);
    real(context, handler);
}

// The error handlers are per thread; libxml2 hands out where this thread's are kept.
xmlGenericErrorFunc *__xmlGenericError()
{
    REAL(__xmlGenericError);
    return real();
}

void **__xmlGenericErrorContext()
{
    REAL(__xmlGenericErrorContext);
    return real();
}

xmlStructuredErrorFunc *__xmlStructuredError()
{
    REAL(__xmlStructuredError);
    return real();
}

void **__xmlStructuredErrorContext()
{
    REAL(__xmlStructuredErrorContext);
    return real();
}
