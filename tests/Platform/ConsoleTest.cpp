/*
 * Checks that console output goes line by line, in order, to a log file named by an environment
 * variable, or to a callback.
 */
#include "Console.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Several lines written together read as the same lines written one by one.
TEST(Console, LinesWrittenTogetherKeepTheirOrderAndEnds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("console.log"));
    qputenv("VARNICK_CONSOLE_FILE", QFile::encodeName(path));
    Console::line(QStringLiteral("### run of 2 documents"));
    Console::lines({QStringLiteral("### document /a.pdf"), QStringLiteral("### document /caf\u00e9.pdf")});
    // An empty list must write nothing, not even a line end: the expected bytes below end right
    // after the second document.
    Console::lines({});
    qunsetenv("VARNICK_CONSOLE_FILE");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "### run of 2 documents\n### document /a.pdf\n### document /caf\xc3\xa9.pdf\n");

    QStringList seen;
    Console::setSink([&seen](const QString &line) { seen.append(line); });
    Console::lines({QStringLiteral("one"), QStringLiteral("two")});
    // The callback holds a reference to the local list, so it is taken out before the list goes.
    Console::setSink(nullptr);
    EXPECT_EQ(seen, QStringList({QStringLiteral("one"), QStringLiteral("two")}));
}
