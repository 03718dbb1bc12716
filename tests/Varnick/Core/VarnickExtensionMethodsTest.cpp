/*
 * Checks that isShown follows a widget's visibility through creation, show and hide, and accepts
 * null as a window not shown.
 */
#include "VarnickExtensionMethods.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(VarnickExtensionMethods, AWindowIsShownOnlyWhenLoadedAndVisible)
{
    EXPECT_FALSE(VarnickExtensionMethods::isShown(nullptr));   // never loaded
    QWidget window;
    EXPECT_FALSE(VarnickExtensionMethods::isShown(&window));
    window.show();
    EXPECT_TRUE(VarnickExtensionMethods::isShown(&window));
    window.hide();
    EXPECT_FALSE(VarnickExtensionMethods::isShown(&window));
}
