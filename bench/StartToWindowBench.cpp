// Starts of Varnick until its settings window is shown (offscreen; the window writes a console
// line when it shows), each line of figures beside its yardstick, the two sides alternating and
// each figure the median of its starts. Each start has a command-channel and defaults folder of
// its own.
//
//   start to settings window: Varnick with one document, against a plain Qt window of the same
//     size with a label and a button, shown after the same 0.1 s delay (PlainWindow).
//   drop of 10000 documents: Varnick started with 10,000 documents, against Varnick started with
//     one.
//   start to settings window (tab tree): the second sample product, whose window shows its
//     panes through the tab tree, against the plain window.
//
// Usage: StartToWindowBench [starts] (default 10). One function per line of figures.
#include "BenchFigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int timeoutMs = 30000;
constexpr int dropCount = 10000;
const QByteArray settingsWindowShown = "### settings window shown";

// Milliseconds from the start until the program writes the line; negative when it never does.
double msUntilLine(const QString &program, const QStringList &arguments, const QByteArray &line)
{
    QTemporaryDir folder;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VARNICK_CHANNEL_DIR", folder.filePath("channel"));
    environment.insert("VARNICK_DEFAULTS_DIR", folder.filePath("defaults"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray output;
    double elapsed = -1;
    while (clock.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(5);
        output += process.readAll();
        if (output.contains(line)) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        // Only the tail can hold the start of the line.
        if (output.size() > line.size())
            output = output.right(line.size());
    }
    process.kill();
    process.waitForFinished(5000);
    return elapsed;
}

// The documents of a start: COUNT small PDF files in the folder.
QStringList writeDocuments(const QString &folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("Sample%1.pdf").arg(i, 5, 10, QLatin1Char('0')));
        QFile pdf(path);
        if (!pdf.open(QIODevice::WriteOnly) || pdf.write("%PDF-1.4\n%%EOF\n") < 0)
            return {};
        paths.append(path);
    }
    return paths;
}

struct Sides {
    std::vector<double> measured;
    std::vector<double> yardstick;
};

// Runs the two sides alternately; false when a start never showed its window.
bool alternate(int starts, const char *name, const std::function<double()> &measured, const std::function<double()> &yardstick,
               Sides &sides)
{
    for (int i = 0; i < starts; ++i) {
        sides.measured.push_back(measured());
        sides.yardstick.push_back(yardstick());
        std::printf("%s, start %d: %.1f ms, yardstick %.1f ms\n", name, i + 1, sides.measured.back(), sides.yardstick.back());
        std::fflush(stdout);
        if (sides.measured.back() < 0 || sides.yardstick.back() < 0) {
            std::printf("a start never showed its window\n");
            return false;
        }
    }
    return true;
}

bool startToSettingsWindow(int starts, const QStringList &oneDocument)
{
    Sides sides;
    if (!alternate(
            starts, "start to settings window",
            [&] { return msUntilLine(QStringLiteral(VARNICK_PROGRAM), oneDocument, settingsWindowShown); },
            [] { return msUntilLine(QStringLiteral(PLAIN_WINDOW_PROGRAM), {}, "### window shown"); }, sides))
        return false;
    const double t = BenchFigures::median(sides.measured);
    const double q = BenchFigures::median(sides.yardstick);
    std::printf("start to settings window: %.0f ms, plain Qt window after the same delay: %.0f ms, ratio: %.2f\n", t, q, t / q);
    return true;
}

bool dropOfManyDocuments(int starts, const QStringList &manyDocuments, const QStringList &oneDocument)
{
    Sides sides;
    if (!alternate(
            starts, "drop of many documents",
            [&] { return msUntilLine(QStringLiteral(VARNICK_PROGRAM), manyDocuments, settingsWindowShown); },
            [&] { return msUntilLine(QStringLiteral(VARNICK_PROGRAM), oneDocument, settingsWindowShown); }, sides))
        return false;
    const double t = BenchFigures::median(sides.measured);
    const double o = BenchFigures::median(sides.yardstick);
    std::printf("drop of %d documents to settings window: %.0f ms, of 1 document: %.0f ms, ratio: %.2f\n", dropCount, t, o, t / o);
    return true;
}

// The same start for the second sample product, whose window shows its panes through the tab
// tree, against the same plain window.
bool startToTabTreeWindow(int starts, const QStringList &oneDocument)
{
    Sides sides;
    if (!alternate(
            starts, "start to settings window (tab tree)",
            [&] { return msUntilLine(QStringLiteral(TAB_TREE_PRODUCT_PROGRAM), oneDocument, settingsWindowShown); },
            [] { return msUntilLine(QStringLiteral(PLAIN_WINDOW_PROGRAM), {}, "### window shown"); }, sides))
        return false;
    const double t = BenchFigures::median(sides.measured);
    const double q = BenchFigures::median(sides.yardstick);
    std::printf("start to settings window (tab tree): %.0f ms, plain Qt window: %.0f ms, ratio: %.2f\n", t, q, t / q);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir folder;
    const QStringList manyDocuments = writeDocuments(folder.path(), dropCount);
    if (manyDocuments.size() != dropCount) {
        std::printf("cannot write the documents into %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QStringList oneDocument{manyDocuments.first()};

    if (!startToSettingsWindow(starts, oneDocument) || !dropOfManyDocuments(starts, manyDocuments, oneDocument)
        || !startToTabTreeWindow(starts, oneDocument))
        return 1;
    return 0;
}
