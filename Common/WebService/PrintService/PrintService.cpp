/*
 * Makes service bindings and maps XML namespace URIs to the prefixes from which the reply decoder
 * builds record type names.
 */
#include "PrintService.h"

#include "PrintServiceSoap.h"

#include <array>
#include <utility>

std::unique_ptr<PrintServiceSoap> PrintService::soapBinding(const QString &address)
{
    return std::make_unique<PrintServiceSoap>(address);
}

const char *PrintService::classPrefixForNamespace(std::string_view uri)
{
    // An empty prefix is still a match: xsd:string becomes "_string", while nullptr makes the
    // decoder treat the element as text only.
    static const std::array<std::pair<const char *, const char *>, 5> table{{
        {schemaNamespace, ""},
        {serviceNamespace, "PrintService"},
        {envelopeNamespace, "SOAPENV"},
        {encodingNamespace, "SOAPENC"},
        {schemaInstanceNamespace, "xsi"},
    }};
    for (const auto &[namespaceUri, prefix] : table) {
        if (uri == namespaceUri)
            return prefix;
    }
    return nullptr;
}
