/*
 * Checks that host and plug-in share one settings library: values set on one side must be read on
 * the other, and a field made by the plug-in must be the host's own class. The fixture loads the
 * plug-in before each test, which then works through its interface.
 */
#include "SettingsTestPlugInInterface.h"

#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "SharedPrintOption.h"
#include "ZOVATextField.h"

#include <QPluginLoader>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// A plug-in loaded at run time and the host share one settings library: its class-wide state
// and its classes (a control the plug-in makes is the host's class).
class SharedLibraryState : public ::testing::Test {
protected:
    void SetUp() override
    {
        loader.setFileName(SETTINGS_TEST_PLUGIN);
        plugIn = qobject_cast<SettingsTestPlugInInterface *>(loader.instance());
        ASSERT_NE(plugIn, nullptr) << loader.errorString().toStdString();
    }
    // The print option is class-wide and outlives the fixture, so it is cleared for the next test.
    void TearDown() override { SharedPrintOption::set(std::nullopt); }

    QPluginLoader loader;
    SettingsTestPlugInInterface *plugIn = nullptr;
};

TEST_F(SharedLibraryState, OneClassWidePrintOption)
{
    SharedPrintOption::set(PlistDictionary{{"Resolution", "600"}});
    EXPECT_EQ(plugIn->sharedOption("Resolution"), "600");

    plugIn->setSharedOptions(PlistDictionary{{"Duplex", "True"}});
    ASSERT_NE(SharedPrintOption::current(), nullptr);
    EXPECT_EQ(SharedPrintOption::current()->value("Duplex").toString(), "True");
    EXPECT_FALSE(SharedPrintOption::current()->contains("Resolution"));
}

TEST_F(SharedLibraryState, APlugInsFieldIsTheHostsClassAndHearsTheHost)
{
    QWidget pane;
    QWidget *made = plugIn->makeNumberField(&pane, 50);
    auto *field = qobject_cast<ZOVATextField *>(made);
    ASSERT_NE(field, nullptr);
    // 80 is above the maximum of 50; the host's notification must reach the plug-in's observer for
    // the text to become 50.
    field->setText("80");

    NotifyUnit::postNotificationName(NotificationNames::validate);

    EXPECT_EQ(field->text(), "50");
}
}
