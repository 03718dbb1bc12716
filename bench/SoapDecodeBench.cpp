// The decoding path of the server lists: a reply of 10,000 spot-colour records read from its
// file, parsed and decoded into records, and turned into the rows the spot-colour picker reads
// (WebServiceClient's path without the HTTP call), against `xmllint --noout` of the same file in
// the same run. xmllint parses the file into a tree; the decoder reads it with libxml2's
// streaming (SAX) parser straight into the records, and makes the rows on top. `xmllint`
// includes its process start.
//
// Usage: SoapDecodeBench [Google Benchmark options]. The reply is written into the temporary
// folder ($TMPDIR) and removed at the end. The last line gives the ratio, the rows and the peak
// memory.
#include "PrintServiceOperationInfo.h"
#include "PrintServiceReplyDecoder.h"
#include "PrintServiceSoapResponse.h"
#include "WebServiceClient.h"
#include "BenchReporting.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>

namespace {

constexpr int recordCount = 10'000;

QByteArray entry(const char *key, const QByteArray &value)
{
    return QByteArray("<item key=\"") + key + "\"><val xsi:type=\"xsd:string\">" + value + "</val></item>";
}

// The reply as the server writes it: one typed dictionary per spot colour, its entries in the
// order the picker reads them, indented.
QByteArray spotColourReply()
{
    QByteArray reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns1=\"vq:zova\">\n<soap:Body>\n"
                       "<ns1:getCmsSpotGetAllListDataResponse>\n<status>OK</status>\n"
                       "<resInfo xsi:type=\"ns1:PropArray\" d=\"0\">\n";
    const char *categories[] = {"DIC", "TOYO", "USER", "PANTONE+ Solid Coated-V3"};
    for (int i = 0; i < recordCount; ++i) {
        const QByteArray n = QByteArray::number(i);
        reply += "  <item xsi:type=\"ns1:PropDict\" d=\"0\">\n    " + entry("inktype", QByteArray::number(i % 2))
                 + "\n    " + entry("SpotColorShowCategory", categories[i % 4]) + "\n    " + entry("Name", "Colour " + n)
                 + "\n    " + entry("SpotColorLabL", "52.1") + "\n    " + entry("SpotColorLabA", "68.4") + "\n    "
                 + entry("SpotColorLabB", "-2.3") + "\n    " + entry("SpotColorC", QByteArray::number(i % 101))
                 + "\n    " + entry("SpotColorM", "90") + "\n    " + entry("SpotColorY", "10") + "\n    "
                 + entry("SpotColorK", "0") + "\n    " + entry("SpotColorId", n) + "\n  </item>\n";
    }
    return reply + "</resInfo>\n</ns1:getCmsSpotGetAllListDataResponse>\n</soap:Body>\n</soap:Envelope>\n";
}

qsizetype decodeRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    PrintServiceSoapResponse response;
    PrintServiceReplyDecoder::decode(
        file.readAll(), PrintServiceOperationInfo::of(PrintServiceOperationId::getCmsSpotGetAllListData), response);
    return WebServiceClient::rowsFromResponse(WebServiceClient::List::CmsSpotGetAll, response).size();
}

bool runXmllint(const QString &path)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    return xmllint.waitForFinished(60000) && xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0;
}

void decode(benchmark::State &state, const QString *path)
{
    for (auto _ : state) {
        if (decodeRows(*path) != recordCount) {
            state.SkipWithError("the reply did not give its rows");
            break;
        }
    }
}

void xmllint(benchmark::State &state, const QString *path)
{
    for (auto _ : state) {
        if (!runXmllint(*path)) {
            state.SkipWithError("xmllint --noout failed");
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("spot-colours.xml"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(spotColourReply()) < 0 || !file.flush()) {
        std::fprintf(stderr, "##### cannot write the reply into %s\n", qPrintable(folder.path()));
        return 1;
    }
    file.close();
    const qsizetype rows = decodeRows(path);
    if (rows != recordCount || !runXmllint(path)) {
        std::fprintf(stderr, "##### the reply gives %lld rows, or xmllint refuses it\n", static_cast<long long>(rows));
        return 1;
    }
    benchmark::RegisterBenchmark("decode/10000", decode, &path)->UseRealTime()->Iterations(20);
    benchmark::RegisterBenchmark("xmllint/10000", xmllint, &path)->UseRealTime()->Iterations(20);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto &t = reporter.microseconds;
    if (t.size() != 2) {
        std::fprintf(stderr, "##### a benchmark did not run\n");
        return 1;
    }
    std::printf("decode/xmllint wall ratio: %.2f, rows: %lld, peak memory: %.1f MiB\n",
                t["decode/10000"] / t["xmllint/10000"], static_cast<long long>(rows), BenchFigures::peakMiB());
    return 0;
}
