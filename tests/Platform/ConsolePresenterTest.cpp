#include "ConsolePresenter.h"

#include "Console.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Without a display (the tests run on the offscreen platform) every alert goes to the console
// and is answered with its default button; nothing waits for a click that cannot come.
class ConsolePresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Console::setSink([this](const QString &line) { console.append(line); });
    }
    void TearDown() override { Console::setSink(nullptr); }

    QStringList console;
};

TEST_F(ConsolePresenterTest, IsThePresenterWhereNobodyCanAnswer)
{
    const std::unique_ptr<Presenter> presenter = ConsolePresenter::forThisPlatform();
    ASSERT_NE(dynamic_cast<ConsolePresenter *>(presenter.get()), nullptr);

    const int answer = presenter->runAlert(
        {"Passwords", "Passwords are kept\nfor this session only.", {"Continue", "Quit"}, AlertStyle::Informational});
    EXPECT_EQ(answer, AlertAnswer::Default);
    EXPECT_EQ(console, QStringList{"### alert \"Passwords\": Passwords are kept for this session only. (answered \"Continue\")"});
}

TEST_F(ConsolePresenterTest, SheetReportsItsDefaultFromTheEventLoop)
{
    ConsolePresenter presenter;
    std::optional<int> answer;
    presenter.beginAlertSheet(nullptr, {"", "Sent.", {}, AlertStyle::Warning}, [&answer](int code) { answer = code; });
    EXPECT_FALSE(answer.has_value());
    QElapsedTimer clock;
    clock.start();
    while (!answer && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, AlertAnswer::Default);
    EXPECT_EQ(console, QStringList{"### alert \"\": Sent. (answered \"OK\")"});
}

} // namespace
