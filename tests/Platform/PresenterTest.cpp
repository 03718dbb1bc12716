#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

TEST(Presenter, AnAlertAskedForOnAWorkerThreadIsShownOnTheMainThread)
{
    ScriptedPresenter &presenter = TestEnvironment::presenter();
    presenter.clear();
    presenter.answerAlerts({0});
    // 99 is no answer the script gives, so it marks that none has come yet.
    std::atomic<int> answer = 99;
    QThread *worker = QThread::create([&] {
        answer = Presenter::instance().runAlert(AlertSpec{"Title", "100% %@ %d", {"Abort", "Continue"}});
    });
    worker->start();
    // The main thread has to run its event loop while the worker waits for the alert. The worker
    // cannot finish before that, so connecting after the start misses no signal.
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    loop.exec();
    worker->wait();
    delete worker;
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_TRUE(presenter.shown()[0].onMainThread);
    EXPECT_EQ(presenter.shown()[0].alert.message, "100% %@ %d");
}

TEST(Presenter, ScriptedAnswersComeInOrderThenDefaultToOk)
{
    ScriptedPresenter &presenter = TestEnvironment::presenter();
    presenter.clear();
    presenter.answerAlerts({0, -2});
    EXPECT_EQ(Presenter::instance().runAlert({}), 0);
    EXPECT_EQ(Presenter::instance().runAlert({}), -2);
    // The two scripted answers are used up, so the alert falls back to 1.
    EXPECT_EQ(Presenter::instance().runAlert({}), 1);
    EXPECT_TRUE(Presenter::instance().runOpenPanel({}).isEmpty());
    EXPECT_FALSE(Presenter::instance().runSavePanel({}).has_value());
}

TEST(Presenter, SheetsReportToTheirCallbackLater)
{
    ScriptedPresenter &presenter = TestEnvironment::presenter();
    presenter.clear();
    presenter.answerAlerts({0});
    int answer = 99;
    Presenter::instance().beginAlertSheet(nullptr, AlertSpec{"t", "m", {}}, [&](int code) { answer = code; });
    EXPECT_EQ(answer, 99);
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(answer, 0);
}
