/*
 * Checks the about panel through real Qt windows and events: the version line built from a
 * bundle's information keys, the panel's contents, the inputs that end a modal run and their
 * result codes, and the window level that follows the application's active state. Version cases
 * write small bundles to a temporary folder, while the other cases mostly use the built
 * Varnick.app. For modal runs the fixture installs a presenter that executes the dialog and then
 * calls the test's action from inside its event loop. That action must therefore be set before
 * runModal is called. The last test shows the same contents in a window that a click leaves open.
 */
#include "AboutPanelController.h"

#include "About.h"
#include "AboutPanel.h"

#include "NotificationNames.h"
#include "NotifyUnit.h"

#include "Bundle.h"
#include "PropertyList.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A bundle folder with the information keys of the test's.
class InfoBundle {
public:
    explicit InfoBundle(const PlistDictionary &info)
    {
        // Creates Contents on the way, so the folder exists before Info.plist is written into it.
        QDir().mkpath(path() + "/Contents/Resources");
        EXPECT_TRUE(PropertyList::writeFile(path() + "/Contents/Info.plist", info).ok());
    }
    QString path() const { return dir_.path() + "/Product.app"; }

private:
    // Deletes the folder on destruction, so an InfoBundle must outlive the reading of its path.
    QTemporaryDir dir_;
};

// With nullopt the VQPOD key is absent, not present with an empty text.
PlistDictionary versions(std::optional<const char *> pod)
{
    PlistDictionary info{{"CFBundleShortVersionString", "1.0"}, {"VQBuildVersion", "100"}, {"CFBundleVersion", "37"}};
    if (pod)
        info.set(QStringLiteral("VQPOD"), QString::fromUtf8(*pod));
    return info;
}

struct VersionCase {
    const char *name;
    PlistDictionary info;
    const char *line;
};

class VersionLine : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionLine, FollowsTheProductsVQPOD)
{
    const InfoBundle bundle(GetParam().info);
    EXPECT_EQ(AboutPanelController::versionLine(Bundle(bundle.path())).toStdString(), GetParam().line);
}

// The pod goes after the build number in the brackets: DOM adds nothing, just like no pod, EXP
// adds "-1", and another value adds itself, so Z9 gives "37-Z9". Missing keys leave the
// punctuation standing, as in "2.1. ()".
INSTANTIATE_TEST_SUITE_P(
    All, VersionLine,
    ::testing::Values(VersionCase{"NoPod", versions(std::nullopt), "1.0.100 (37)"},
                      VersionCase{"Domestic", versions("DOM"), "1.0.100 (37)"},
                      VersionCase{"Export", versions("EXP"), "1.0.100 (37-1)"},
                      VersionCase{"OtherPod", versions("Z9"), "1.0.100 (37-Z9)"},
                      VersionCase{"APodLikeAFormatStaysText", versions("%@"), "1.0.100 (37-%@)"},
                      VersionCase{"AMissingKeyIsEmpty", PlistDictionary{{"CFBundleShortVersionString", "2.1"}}, "2.1. ()"}),
    test_support::CaseName());

// Runs the modal panel for real and acts in it once it is shown.
class ShowingPresenter : public ScriptedPresenter {
public:
    // May be empty; the dialog then runs until something else ends it.
    std::function<void(QDialog *)> act;

protected:
    int doRunModal(QDialog *dialog) override
    {
        // Queued before exec, because exec blocks; its event loop then fires the timer. Having the
        // dialog as context drops the call if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [this, dialog] {
            if (QTest::qWaitForWindowExposed(dialog) && act)
                act(dialog);
        });
        return dialog->exec() == QDialog::Accepted ? 1 : 0;
    }
};

class AboutPanelRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test keeps a plain pointer to set act later, and the earlier presenter is kept so
        // that TearDown can put it back.
        auto showing = std::make_shared<ShowingPresenter>();
        presenter = showing.get();
        previous = Presenter::install(showing);
    }
    void TearDown() override { Presenter::install(previous); }

    // The panel shown, outside a modal run, with its end watched.
    AboutPanel *shownPanel()
    {
        AboutPanel *panel = controller.window();
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
        return panel;
    }

    // Must stay declared before controller, which is given its address and is initialized after
    // it.
    Bundle product{TestEnvironment::buildDir() + QStringLiteral("/Varnick.app")};
    AboutPanelController controller{product, &product};
    ShowingPresenter *presenter = nullptr;
    std::shared_ptr<Presenter> previous;
};

TEST_F(AboutPanelRun, ShowsTheProductsPictureVersionAndRightsWithoutAFrame)
{
    AboutPanel *panel = controller.window();
    EXPECT_EQ(panel->findChild<QLabel *>("versionField")->text(), "1.0.100 (37)");
    EXPECT_TRUE(panel->findChild<QLabel *>("copyrightField")->text().startsWith("Copyright"));
    EXPECT_FALSE(panel->findChild<QLabel *>("backgroundImage")->pixmap().isNull());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(AboutPanelRun, AMissingPictureLeavesTheBackgroundEmptyAndThePanelStillRuns)
{
    // Names a picture that was never written and gives no version keys. With a null product the
    // version field is expected to be wholly empty, without even the punctuation.
    const InfoBundle bundle(PlistDictionary{{"VQAboutImage", "Missing.png"}});
    const Bundle without(bundle.path());
    AboutPanelController plain(without, nullptr);
    EXPECT_TRUE(plain.window()->findChild<QLabel *>("backgroundImage")->pixmap().isNull());
    EXPECT_EQ(plain.window()->findChild<QLabel *>("versionField")->text(), "");
    // A plain QDialog treats Escape as a rejection; here it must give the same code as other keys.
    presenter->act = [](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); };
    EXPECT_EQ(plain.runModal(), AboutPanel::endedByUser);
}

struct EndingCase {
    const char *name;
    std::function<void(QWidget *)> act;
};

class EndingInput : public AboutPanelRun, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingInput, EndsTheModalRunWithMinusOneThousand)
{
    presenter->act = [act = GetParam().act](QDialog *dialog) { act(dialog); };
    EXPECT_EQ(controller.runModal(), AboutPanel::endedByUser);
    EXPECT_FALSE(controller.window()->isVisible());
}

// RightClick sends a press without a release, so the press alone has to end the run. Return is
// listed because QDialog gives that key a meaning of its own.
INSTANTIATE_TEST_SUITE_P(
    All, EndingInput,
    ::testing::Values(EndingCase{"LeftClick", [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }},
                      EndingCase{"RightClick", [](QWidget *w) { QTest::mousePress(w, Qt::RightButton); }},
                      EndingCase{"ClickOnTheVersion", [](QWidget *w) {
                          QWidget *version = w->findChild<QLabel *>("versionField");
                          QTest::mouseClick(w, Qt::LeftButton, {}, version->geometry().center());
                      }},
                      EndingCase{"AnyKey", [](QWidget *w) { QTest::keyClick(w, Qt::Key_A); }},
                      EndingCase{"Return", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }}),
    test_support::CaseName());

TEST_F(AboutPanelRun, ClosingThePanelEndsTheRunWithMinusOneThousandAndOne)
{
    // Closing has its own result code, so callers can tell it from a click or key.
    presenter->act = [](QDialog *dialog) { dialog->close(); };
    EXPECT_EQ(controller.runModal(), AboutPanel::endedByClosing);
}

TEST_F(AboutPanelRun, MovesReleasesAndTheMiddleButtonDoNotEndIt)
{
    AboutPanel *panel = shownPanel();
    // Outside a modal run, finished is what shows that the panel has ended, and it carries the
    // result code.
    QSignalSpy ended(panel, &QDialog::finished);
    QTest::mouseMove(panel, QPoint(20, 20));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(panel, Qt::MiddleButton);
    QTest::mouseDClick(panel, Qt::MiddleButton);
    QTest::keyRelease(panel, Qt::Key_A);
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(panel->isVisible());
    // The closing right press proves that the panel was still listening and the spy working, so
    // the silence before it means something.
    QTest::mousePress(panel, Qt::RightButton);
    // Stops the test here if nothing was recorded, since first() needs a non-empty list.
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().first().toInt(), AboutPanel::endedByUser);
}

TEST_F(AboutPanelRun, ItsLevelFollowsTheApplicationsActiveState)
{
    AboutPanel *panel = shownPanel();
    // Resigning comes first, so that the later activation has to raise the level again. Visibility
    // is checked after both steps because changing a QWidget's window flags can hide it.
    NotifyUnit::postNotificationName(NotificationNames::applicationDidResignActive);
    EXPECT_FALSE(panel->isAtMainMenuLevel());
    EXPECT_TRUE(panel->isVisible());
    NotifyUnit::postNotificationName(NotificationNames::applicationDidBecomeActive);
    EXPECT_TRUE(panel->isAtMainMenuLevel());
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->windowHandle());
    // Looks at the native window's flags too, not just at the panel's own answer.
    EXPECT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    NotifyUnit::postNotificationName(NotificationNames::applicationDidResignActive);
    EXPECT_FALSE(panel->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(AboutWindow, ShowsTheSameContentsAndStaysOpen)
{
    const Bundle product(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"));
    About about(product, &product);
    about.showWindow();
    TitlelessPanel *window = about.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->findChild<QLabel *>("versionField")->text(), "1.0.100 (37)");
    // The same click ends the modal panel, but must leave this window visible.
    QTest::mouseClick(window, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
