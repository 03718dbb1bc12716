// From starting Varnick with one document to its settings window shown (offscreen; the window
// writes a console line when it shows), median of 10 starts, beside a plain Qt widgets program
// that shows one window. Each start has a command-channel and defaults folder of its own.
#include "BenchFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int starts = 10;
constexpr int timeoutMs = 30000;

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
    }
    process.kill();
    process.waitForFinished(5000);
    return elapsed;
}

// The same start for the second sample product, whose window shows its panes through the tab
// tree, against the plain window's median Q; prints the closing line.
int reportTabTreeStart(const QString &document, double q)
{
    std::vector<double> tree;
    for (int i = 0; i < starts; ++i) {
        tree.push_back(msUntilLine(QStringLiteral(TAB_TREE_PRODUCT_PROGRAM), {document}, "### settings window shown"));
        std::printf("start %d: settings window (tab tree) %.1f ms\n", i + 1, tree.back());
        if (tree.back() < 0) {
            std::printf("a start of the tab-tree product never showed its window\n");
            return 1;
        }
    }
    const double t = BenchFigures::median(tree);
    std::printf("start to settings window (tab tree): %.0f ms, plain Qt window: %.0f ms, ratio: %.2f\n", t, q, t / q);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QString document = folder.filePath("Sample.pdf");
    QFile pdf(document);
    if (!pdf.open(QIODevice::WriteOnly))
        return 1;
    pdf.write("%PDF-1.4\n%%EOF\n");
    pdf.close();

    std::vector<double> varnick;
    std::vector<double> plain;
    for (int i = 0; i < starts; ++i) {
        varnick.push_back(msUntilLine(QStringLiteral(VARNICK_PROGRAM), {document}, "### settings window shown"));
        plain.push_back(msUntilLine(QStringLiteral(PLAIN_WINDOW_PROGRAM), {}, "### window shown"));
        std::printf("start %d: settings window %.1f ms, plain Qt window %.1f ms\n", i + 1, varnick.back(), plain.back());
    }
    if (std::any_of(varnick.begin(), varnick.end(), [](double ms) { return ms < 0; })
        || std::any_of(plain.begin(), plain.end(), [](double ms) { return ms < 0; })) {
        std::printf("a start never showed its window\n");
        return 1;
    }
    const double t = BenchFigures::median(varnick);
    const double q = BenchFigures::median(plain);
    std::printf("start to settings window: %.0f ms, plain Qt window: %.0f ms, ratio: %.2f\n", t, q, t / q);
    return reportTabTreeStart(document, q);
}
