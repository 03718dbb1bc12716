/*
 * Answers SOAP calls with canned XML files, picked by the name of the first element in the
 * request's Body. serve reads the request, answer parses and logs it and loads the reply, and only
 * then is the fault plan asked whether to alter, delay or replace that reply. A request is thus
 * logged even when its client gets no answer. The parsed document lives only inside answer; what
 * serve needs comes back as strings and a status.
 */
#include "SoapService.h"

#include "FaultPlan.h"
#include "HttpConnection.h"
#include "JobStore.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace {

constexpr const char *xmlType = "text/xml; charset=utf-8";

// Both arguments go into the XML as they are, without escaping, so pass plain text free of markup.
std::string fault(const std::string &code, const std::string &text)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
           "<faultcode>soap:" + code + "</faultcode><faultstring>" + text + "</faultstring>"
           "</soap:Fault></soap:Body></soap:Envelope>";
}

struct DocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

// Tabs and line breaks become spaces because the log separates parameters by tabs and gives each
// request one line.
std::string text(const xmlNode *node)
{
    xmlChar *content = xmlNodeGetContent(node);
    std::string result = content ? reinterpret_cast<const char *>(content) : "";
    xmlFree(content);
    for (char &c : result) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return result;
}

// Skips the text nodes that whitespace between tags produces. A null parent gives null, so calls
// can be chained without a test in between.
const xmlNode *firstElement(const xmlNode *parent)
{
    for (const xmlNode *child = parent ? parent->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return child;
    }
    return nullptr;
}

// libxml2 keeps the prefix apart from the name, so "soap:Body" and "Body" both match. A Header
// before it is passed over.
const xmlNode *bodyOf(const xmlDoc *doc)
{
    for (const xmlNode *child = firstElement(xmlDocGetRootElement(const_cast<xmlDoc *>(doc))); child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char *>(child->name)) == "Body")
            return child;
    }
    return nullptr;
}

std::optional<std::string> readFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The first status or result element's text becomes "Error", a refusal in every enumeration.
std::string refused(std::string reply)
{
    // "status" is tried before "result", and only the first match is changed:
    // "<status>OK</status>" becomes "<status>Error</status>". The tags must be bare, without
    // prefix or attributes; with neither present the reply is returned unchanged.
    for (const std::string name : {"status", "result"}) {
        const std::string open = "<" + name + ">";
        const auto start = reply.find(open);
        const auto end = reply.find("</" + name + ">", start);
        if (start != std::string::npos && end != std::string::npos) {
            reply.replace(start + open.size(), end - start - open.size(), "Error");
            break;
        }
    }
    return reply;
}

} // namespace

SoapService::SoapService(std::filesystem::path repliesFolder, FaultPlan &faults, JobStore &store)
    : repliesFolder_(std::move(repliesFolder)), faults_(faults), store_(store)
{
}

// Takes every target, since the operation is chosen by the body and not by the path.
bool SoapService::serves(const std::string &) const
{
    return true;
}

void SoapService::serve(const HttpRequestHead &head, HttpConnection &connection)
{
    if (head.method != "POST") {
        connection.sendReply(405, fault("Client", "only POST"), xmlType);
        return;
    }
    // Has to come before the read: a client that sent "Expect: 100-continue" may hold its body
    // back until it is told to go on.
    connection.continueIfExpected(head);
    const std::optional<std::string> body = connection.readWholeBody(maxRequestSize);
    if (!body) {
        connection.sendReply(413, fault("Client", "request too large"), xmlType);
        return;
    }
    std::string operation;
    int status = 200;
    std::string reply = answer(*body, &operation, &status);
    const std::optional<Fault> injected = faults_.next(operation);
    if (!injected) {
        connection.sendReply(status, reply, xmlType);
        return;
    }
    // Cases that return have dealt with the connection themselves; those that break go on to the
    // normal send below, with the reply possibly changed but the status kept.
    switch (injected->kind) {
    case Fault::Kind::Silent:
        connection.waitForPeerToClose(maxSilenceSeconds);
        return;
    case Fault::Kind::Status:
        connection.sendReply(injected->value, "<html><body><h1>Server error</h1></body></html>", "text/html");
        return;
    case Fault::Kind::Reset:
        connection.reset();
        return;
    case Fault::Kind::Delay:
        // The value is in milliseconds, and the wait holds up the thread that serves this
        // connection.
        std::this_thread::sleep_for(std::chrono::milliseconds(injected->value));
        break;
    case Fault::Kind::SoapFault:
        connection.sendReply(500, fault("Server", "Simulated server fault"), xmlType);
        return;
    case Fault::Kind::Refuse:
        reply = refused(std::move(reply));
        break;
    case Fault::Kind::Truncate:
        // The cut text is sent as if it were the full reply, so a reply of 1000 bytes becomes 500
        // and its XML ends early.
        reply.resize(reply.size() / 2);
        break;
    case Fault::Kind::Malformed:
        reply = "<soap:Envelope><soap:Body>this is not a reply</soap:Envelope";
        break;
    case Fault::Kind::Stall:
        connection.sendStalledReply(reply, maxSilenceSeconds);
        return;
    case Fault::Kind::Result:
    case Fault::Kind::IsStart:
        break; // job-protocol faults: the SOAP answer stays as it is
    }
    connection.sendReply(status, reply, xmlType);
}

// Sets *operation only when a call element was found, and *status only on failure, so the caller
// must preset it to 200.
std::string SoapService::answer(const std::string &body, std::string *operation, int *status)
{
    // The flags keep the parser off the network and stop it printing errors; unparsable input
    // gives a null document, handled below.
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(body.data(), int(body.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    const xmlNode *call = doc ? firstElement(bodyOf(doc.get())) : nullptr;
    if (!call) {
        store_.log("(unreadable request)");
        *status = 400;
        return fault("Client", "not a SOAP request");
    }
    *operation = reinterpret_cast<const char *>(call->name);
    std::string line = *operation;
    // A call Foo with parameters a=1 and b=2 is logged as "Foo", "a=1" and "b=2" with tabs between
    // them.
    for (const xmlNode *parameter = firstElement(call); parameter; parameter = parameter->next) {
        if (parameter->type == XML_ELEMENT_NODE)
            line += '\t' + std::string(reinterpret_cast<const char *>(parameter->name)) + '=' + text(parameter);
    }
    store_.log(line);
    // The name comes from the request and becomes a file name, so one with a slash or ".." is
    // refused before a path is built. The file is read anew on each call, so an edited or added
    // reply takes effect without a restart.
    const std::optional<std::string> reply = operation->find('/') == std::string::npos && operation->find("..") == std::string::npos
                                                 ? readFile(repliesFolder_ / (*operation + ".xml"))
                                                 : std::nullopt;
    if (!reply) {
        *status = 500;
        return fault("Client", "unknown operation");
    }
    return *reply;
}
