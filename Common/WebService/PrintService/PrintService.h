#pragma once

#include <QString>

#include <memory>
#include <string_view>

class PrintServiceSoap;

// The entry point of the resource-list service: bindings and the namespace table.
class PrintService {
public:
    // A new binding for the address text ("http://HOST:8888").
    static std::unique_ptr<PrintServiceSoap> soapBinding(const QString &address);

    // The namespace table that resolves a reply's declared types: namespace URI -> class-name
    // prefix (XML Schema -> "", "vq:zova" -> "PrintService", SOAP envelope -> "SOAPENV", SOAP
    // encoding -> "SOAPENC", XML Schema instance -> "xsi"). Constant data, so it needs no
    // initialisation and is safe from any thread. nullptr for a namespace not in the table.
    static const char *classPrefixForNamespace(std::string_view uri);

    static constexpr const char *serviceNamespace = "vq:zova";
    static constexpr const char *schemaNamespace = "http://www.w3.org/2001/XMLSchema";
    static constexpr const char *schemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
    static constexpr const char *envelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
    static constexpr const char *encodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
};
