/*
 * Builds a throw-away application folder on disk for a test and runs a PanePlugInMgr over it.
 * SetUp makes the folders and diverts the console; the test then adds panes and property lists,
 * calls make() and works through the manager it returns. The manager reaches back through
 * callbacks that capture the fixture, so a test can change the destination while the manager
 * lives. TearDown drops the manager first and the console sink after it.
 */
#pragma once

#include "Bundle.h"
#include "Console.h"
#include "PanePlugInMgr.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// An application folder of the tests' own (Fixture.app/Contents/{Info.plist, Resources/,
// PlugIns/}) with pane bundles made from the test plug-ins, and a pane manager over it that
// records the console and counts the wait window's steps.
class PanePlugInMgrFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir().mkpath(resources());
        QDir().mkpath(plugIns());
        writeInfo(PlistDictionary{{"CFBundleIdentifier", "test.fixture"}});
        Console::setSink([this](const QString &text) { console.append(text); });
    }
    void TearDown() override
    {
        // The manager goes while the sink is still set, so anything printed during its destruction
        // is recorded. The sink captures this and has to be removed before the fixture is
        // destroyed.
        manager.reset();
        Console::setSink(nullptr);
    }

    QString app() const { return folder.path() + QStringLiteral("/Fixture.app"); }
    QString resources() const { return app() + QStringLiteral("/Contents/Resources"); }
    QString plugIns() const { return app() + QStringLiteral("/Contents/PlugIns"); }

    void writeInfo(const PlistDictionary &info) const
    {
        ASSERT_TRUE(PropertyList::writeFile(app() + QStringLiteral("/Contents/Info.plist"), info));
    }
    void writePanesTree(const PlistDictionary &tree) const
    {
        ASSERT_TRUE(PropertyList::writeFile(resources() + QStringLiteral("/PanesTree.plist"), tree));
    }
    // FOLDER/NAME.bundle holding a copy of the library, with the behaviour the test pane reads.
    static QString makeBundle(const QString &folderPath, const QString &name, const QString &library,
                              const QString &behaviour = QString())
    {
        const QString contents = folderPath + QLatin1Char('/') + name + QStringLiteral(".bundle/Contents");
        QDir().mkpath(contents + QStringLiteral("/Linux"));
        QDir().mkpath(contents + QStringLiteral("/Resources"));
        PlistDictionary info{{"CFBundleExecutable", name + QStringLiteral(".so")}};
        if (!behaviour.isEmpty())
            info.set(QStringLiteral("TestPaneBehaviour"), behaviour);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(PropertyList::writeFile(contents + QStringLiteral("/Info.plist"), info));
        const QString so = contents + QStringLiteral("/Linux/") + name + QStringLiteral(".so");
        EXPECT_TRUE(QFile::copy(library, so));
        // A copy takes the mode of its source, which may be writable by the group; the manager
        // refuses such a shared object, so the mode is set outright.
        QFile::setPermissions(so, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Cuts the 9 characters of "/Contents", which leaves FOLDER/NAME.bundle.
        return contents.chopped(9);
    }
    QString addPane(const QString &name, const QString &behaviour = QString()) const
    {
        return makeBundle(plugIns(), name, QStringLiteral(PANE_TEST_PLUGIN), behaviour);
    }

    PanePlugInMgr &make()
    {
        bundle = std::make_unique<Bundle>(app());
        // The address is read at each call of the last callback, so a test may set
        // destinationAddress before or after make().
        manager = std::make_unique<PanePlugInMgr>(
            PanePlugInMgr::Environment{*bundle, [] { return QStringLiteral("PanesTree"); },
                                       [] { return QStringLiteral("Product.ppd"); }, [this] { ++progressSteps; },
                                       [](const QString &) { return std::optional<PlistDictionary>(); },
                                       [this] { return destinationAddress; }});
        return *manager;
    }
    // The server address of the current destination the manager is given; none at first.
    QString destinationAddress;
    bool consoleHas(const QString &part) const
    {
        for (const QString &text : console) {
            if (text.contains(part))
                return true;
        }
        return false;
    }

    QTemporaryDir folder;
    QStringList console;
    int progressSteps = 0;
    // Declared before the manager, which is given a reference to it: members are destroyed in
    // reverse order.
    std::unique_ptr<Bundle> bundle;
    std::unique_ptr<PanePlugInMgr> manager;
};
