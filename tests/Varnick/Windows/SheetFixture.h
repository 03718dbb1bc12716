#pragma once

#include "Bundle.h"
#include "SheetPresenter.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The product's texts, a shown opener window and a presenter whose sheets really open, so that
// a test types and clicks in them; the former presenter comes back at the end.
class SheetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBundle = Bundle::mainBundle().bundlePath();
        Bundle::setMainBundle(TestEnvironment::buildDir() + QStringLiteral("/Varnick.app"));
        auto sheets = std::make_unique<SheetPresenter>();
        presenter = sheets.get();
        previousPresenter = Presenter::install(std::move(sheets));
        opener.resize(400, 300);
        opener.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
    }
    void TearDown() override
    {
        Presenter::install(std::move(previousPresenter));
        Bundle::setMainBundle(previousBundle);
    }

    // Waits until the sheet is shown and active with the focus in the field.
    static bool focusIn(QDialog *sheet, QLineEdit *field)
    {
        if (!QTest::qWaitForWindowExposed(sheet))
            return false;
        QApplication::setActiveWindow(sheet);
        if (!QTest::qWaitForWindowActive(sheet))
            return false;
        field->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([&] { return field->hasFocus(); }, 5000);
    }

    QWidget opener;
    SheetPresenter *presenter = nullptr;
    std::shared_ptr<Presenter> previousPresenter;
    QString previousBundle;
};
