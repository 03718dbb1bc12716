// File-type detection of a 1 KiB and a 1 GiB PDF document: AppFileType against
// `file --mime-type`, in the same run, on the same files. Detection reads only the head of a
// document, so its time must not grow with the document's size (a 1GiB/1KiB ratio near 1).
//
// `file` pays for starting a process; to compare the detection itself, each `file` run is
// handed the document `filesPerRun` times and its time is divided by that count.
//
// Usage: FileTypeBench [Google Benchmark options]. The documents are written into the
// temporary folder ($TMPDIR) and removed at the end. The last line gives the ratios and the
// peak memory.
#include "AppFileType.h"

#include "Bundle.h"
#include "BenchReporting.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr qint64 smallSize = 1024;
constexpr qint64 largeSize = qint64(1) << 30;
constexpr int filesPerRun = 100;
const QByteArray pdfHead = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";

// Writes a document of `size` bytes: the PDF head, then filler written in 1 MiB chunks, so that
// every byte is on disk (no sparse holes a reader could skip cheaply).
bool writeDocument(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pdfHead) != pdfHead.size())
        return false;
    const QByteArray chunk(1 << 20, 'x');
    for (qint64 left = size - pdfHead.size(); left > 0; left -= chunk.size()) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (file.write(chunk.constData(), n) != n)
            return false;
    }
    return file.flush();
}

QString runFile(const QStringList &paths)
{
    QProcess file;
    file.start(QStringLiteral("file"), QStringList{QStringLiteral("--mime-type"), QStringLiteral("-b")} + paths);
    if (!file.waitForFinished(60000) || file.exitStatus() != QProcess::NormalExit || file.exitCode() != 0)
        return QString();
    return QString::fromUtf8(file.readAllStandardOutput()).section(u'\n', 0, 0);
}

void detect(benchmark::State &state, const AppFileType *types, const QString *path)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(types->fileTypeFromPath(*path));
}

void fileMimeType(benchmark::State &state, const QStringList *paths)
{
    for (auto _ : state) {
        if (runFile(*paths).isEmpty()) {
            state.SkipWithError("file --mime-type failed");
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
    const QString small = folder.filePath(QStringLiteral("small.pdf"));
    const QString large = folder.filePath(QStringLiteral("large.pdf"));
    if (!folder.isValid() || !writeDocument(small, smallSize) || !writeDocument(large, largeSize)) {
        std::fprintf(stderr, "##### cannot write the documents into %s\n", qPrintable(folder.path()));
        return 1;
    }

    Bundle product(QStringLiteral(VARNICK_BUNDLE_DIR));
    AppFileType types(product);
    types.loadFileTypePlugIns();
    const QString smallType = types.stringFromFileType(types.fileTypeFromPath(small));
    const QString largeType = types.stringFromFileType(types.fileTypeFromPath(large));
    const QString fileType = runFile({large});
    std::printf("AppFileType: %s, %s; file --mime-type: %s\n", qPrintable(smallType), qPrintable(largeType),
                qPrintable(fileType));
    if (smallType != u"PDF" || largeType != u"PDF" || fileType.isEmpty()) {
        std::fprintf(stderr, "##### the documents are not detected as PDF\n");
        return 1;
    }

    const QStringList smallRepeated(filesPerRun, small);
    const QStringList largeRepeated(filesPerRun, large);
    benchmark::RegisterBenchmark("detect/1KiB", detect, &types, &small)->UseRealTime();
    benchmark::RegisterBenchmark("detect/1GiB", detect, &types, &large)->UseRealTime();
    benchmark::RegisterBenchmark("file/1KiB", fileMimeType, &smallRepeated)->UseRealTime()->Iterations(20);
    benchmark::RegisterBenchmark("file/1GiB", fileMimeType, &largeRepeated)->UseRealTime()->Iterations(20);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto &t = reporter.microseconds;
    if (t.size() != 4) {
        std::fprintf(stderr, "##### a benchmark did not run\n");
        return 1;
    }
    const double fileSmall = t["file/1KiB"] / filesPerRun;
    const double fileLarge = t["file/1GiB"] / filesPerRun;
    std::printf("per document: detect 1KiB %.2f us, 1GiB %.2f us; file --mime-type 1KiB %.2f us, 1GiB %.2f us\n",
                t["detect/1KiB"], t["detect/1GiB"], fileSmall, fileLarge);
    std::printf("detect 1GiB/1KiB time ratio: %.2f (file --mime-type: %.2f), detect/file time ratio at 1GiB: %.3f, "
                "peak memory: %.1f MiB\n",
                t["detect/1GiB"] / t["detect/1KiB"], fileLarge / fileSmall, t["detect/1GiB"] / fileLarge,
                BenchFigures::peakMiB());
    return 0;
}
