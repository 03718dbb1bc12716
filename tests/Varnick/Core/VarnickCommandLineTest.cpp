/*
 * Checks how a VarnickRequest is built from its two sources, the command line and a message of the
 * command channel. Tables of cases drive both parsers: a row gives the input and either the
 * expected request or the refusal. Between the tables, round trips turn requests into messages and
 * back, once directly and once through the channel's frame encoding, to show that paths and
 * arguments survive unchanged.
 */
#include "ScriptCommandKeys.h"
#include "VarnickCommandLine.h"
#include "VarnickRequest.h"

#include "CommandChannelFrame.h"
#include "FileName.h"
#include "PropertyList.h"

#include <gtest/gtest.h>

namespace {

using namespace ScriptCommandKey;

// The same text serves as the argument of --option and as the expected printOption value, so a
// parser that reformatted the XML would fail.
const QString optionXml = QString::fromUtf8(
    PropertyList::toData(PlistValue(PlistDictionary{{"VN_COPIES", "2"}, {"VN_DUPLEX", "True"}})));

// One row of the command line table. The refusal decides how it is read: when null, the parse must
// succeed and match the kind, paths and dictionary; otherwise only the error is looked at.
struct CommandLineCase {
    const char *name;
    QStringList arguments;
    // What the arguments must build: the kind and either the paths or the argument dictionary
    // (keys in this order); or the start of the message that refuses them.
    VarnickRequest::Kind kind;
    QStringList paths;
    PlistDictionary dropArguments;
    const char *refusal;
};

// Leaves the dictionary empty, and the test compares it too, so an open request must carry no
// arguments.
CommandLineCase opens(const char *name, QStringList arguments, QStringList paths)
{
    return {name, std::move(arguments), VarnickRequest::Kind::OpenFiles, std::move(paths), {}, nullptr};
}

// Leaves the paths empty: the documents of a drop request are expected in the dictionary under
// filePathList, not in paths().
CommandLineCase drops(const char *name, QStringList arguments, PlistDictionary dictionary)
{
    return {name, std::move(arguments), VarnickRequest::Kind::DropFiles, {}, std::move(dictionary), nullptr};
}

// The kind is only a filler here, as the test returns before comparing it.
CommandLineCase refuses(const char *name, QStringList arguments, const char *refusal)
{
    return {name, std::move(arguments), VarnickRequest::Kind::OpenFiles, {}, {}, refusal};
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, BuildsTheRequestOrRefusesItWhole)
{
    const CommandLineCase &row = GetParam();
    // The second argument is the folder that relative paths are resolved against. It need not
    // exist, since the paths are compared as text.
    const Result<VarnickRequest> request = VarnickCommandLine::parse(row.arguments, "/home/op/jobs");
    if (row.refusal) {
        ASSERT_FALSE(request.ok());
        // Compares just the beginning, so a row can give "Unknown option" without the rest of the
        // message.
        EXPECT_TRUE(request.error().startsWith(row.refusal)) << request.error().toStdString();
        // A refused parse holds no request, so the checks below must not be reached.
        return;
    }
    ASSERT_TRUE(request.ok()) << request.error().toStdString();
    EXPECT_EQ(request->kind(), row.kind);
    EXPECT_EQ(request->paths(), row.paths);
    EXPECT_EQ(request->arguments(), row.dropArguments);
    // Checks the order of the keys on its own, so that a dictionary with the right entries in
    // another order is noticed.
    EXPECT_EQ(request->arguments().keys(), row.dropArguments.keys());
}

// Relative names gain the folder, so "b.pdf" becomes "/home/op/jobs/b.pdf", while "/srv/a.ps"
// stays. In EveryTermInTheCommandsOrder the options come shuffled, with --direct first, yet the
// keys must come out in the fixed order that starts with filePathList; --currentTab 0 is accepted
// but leaves no key. Flags that are not given are absent, not false, and without documents there
// is no filePathList. The last argument turns a row's name into the test name, so names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    All, CommandLine,
    ::testing::Values(
        opens("NoArguments", {}, {}),
        opens("DocumentsMadeAbsoluteInOrder", {"b.pdf", "/srv/a.ps", "sub/c.tif"},
              {"/home/op/jobs/b.pdf", "/srv/a.ps", "/home/op/jobs/sub/c.tif"}),
        opens("DocumentAfterDoubleDashMayStartWithADash", {"--", "-x.pdf"}, {"/home/op/jobs/-x.pdf"}),
        drops("EveryTermInTheCommandsOrder",
              {"--direct", "--profile", "Gloss", "--drop-files", "--passPrintOrderDlg", "--option", optionXml,
               "--writeToFile", "--printer", "1\t10.0.0.5\tPress A", "--useServerSettings", "--applyToAllFiles",
               "--currentTab", "0", "a.pdf", "/b.pdf"},
              PlistDictionary{{filePathList, PlistArray{PlistValue("/home/op/jobs/a.pdf"), PlistValue("/b.pdf")}},
                              {toPrinter, "1\t10.0.0.5\tPress A"},
                              {printOption, optionXml},
                              {profileName, "Gloss"},
                              {isSameSettingForNext, true},
                              {isUseServerSetting, true},
                              {isWriteToFile, true},
                              {isPrintWithoutDlg, true},
                              {isPassPrintOrderDlg, true}}),
        drops("OnlyTheTermsGiven", {"--drop-files", "--writeToFile", "a.pdf"},
              PlistDictionary{{filePathList, PlistArray{PlistValue("/home/op/jobs/a.pdf")}}, {isWriteToFile, true}}),
        drops("NoDocumentsNoFilePathList", {"--drop-files", "--printer", "P"}, PlistDictionary{{toPrinter, "P"}}),
        refuses("TermWithoutTheCommand", {"--printer", "P", "a.pdf"}, "--printer belongs to --drop-files"),
        refuses("FlagWithoutTheCommand", {"--direct", "a.pdf"}, "--direct belongs to --drop-files"),
        refuses("UnknownOption", {"--drop-files", "--copies", "2"}, "Unknown option"),
        refuses("TermWithoutItsValue", {"--drop-files", "--printer"}, "Missing value"),
        refuses("TermGivenTwice", {"--drop-files", "--profile", "A", "--profile", "B"}, "--profile is given more than once"),
        refuses("TabThatIsNoNumber", {"--drop-files", "--currentTab", "first", "a.pdf"}, "--currentTab needs a whole number"),
        refuses("OptionThatIsNoPropertyList", {"--drop-files", "--option", "VN_COPIES=2", "a.pdf"}, "\"--option\""),
        refuses("OptionThatIsNoDictionary",
                {"--drop-files", "--option", QString::fromUtf8(PropertyList::toData(PlistValue(PlistArray{PlistValue("x")}))), "a.pdf"},
                "--option is not an option dictionary"),
        refuses("EmptyDocumentPath", {"a.pdf", ""}, "a document path is empty")),
    [](const ::testing::TestParamInfo<CommandLineCase> &row) { return std::string(row.param.name); });

TEST(VarnickRequestMessage, CarriesEitherRequestUnchanged)
{
    // The second path has a space, which must not split or change it.
    const VarnickRequest open = VarnickRequest::openFiles({"/a.pdf", "/b c.ps"});
    const Result<VarnickRequest> openBack = VarnickRequest::fromMessage(open.toMessage());
    ASSERT_TRUE(openBack.ok()) << openBack.error().toStdString();
    EXPECT_EQ(openBack->kind(), VarnickRequest::Kind::OpenFiles);
    EXPECT_EQ(openBack->paths(), open.paths());

    // The flag is false on purpose: a false that was given must come back as false and not vanish
    // as if it had never been set.
    const PlistDictionary arguments{{filePathList, PlistArray{PlistValue("/a.pdf")}}, {profileName, "P"}, {isPrintWithoutDlg, false}};
    const Result<VarnickRequest> dropBack = VarnickRequest::fromMessage(VarnickRequest::dropFiles(arguments).toMessage());
    ASSERT_TRUE(dropBack.ok()) << dropBack.error().toStdString();
    EXPECT_EQ(dropBack->kind(), VarnickRequest::Kind::DropFiles);
    EXPECT_EQ(dropBack->arguments(), arguments);
}

// A name that is not UTF-8 crosses the channel (XML) as its bytes and comes back as the same
// path; a UTF-8 name stays text on the wire, as other senders write it.
TEST(VarnickRequestMessage, CarriesANameOfAnyBytesThroughTheChannelFrame)
{
    // The two names look alike but differ in bytes: é is the single byte E9 here, and the pair C3
    // A9 in the UTF-8 name below.
    const QString latin = FileName::fromSystem("/docs/caf\xe9.pdf");
    const QString utf8 = QString::fromUtf8("/docs/caf\xc3\xa9.pdf");
    // Encodes the request's message, feeds the whole frame to a reader and returns the decoded
    // dictionary. The reader must have a complete message by then, as value() throws on an empty
    // optional. The check inside is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    const auto throughFrame = [](const VarnickRequest &request) {
        CommandChannelFrame::Reader reader;
        reader.append(CommandChannelFrame::encode(request.toMessage()));
        const Result<PlistDictionary> message = reader.next().value();
        EXPECT_TRUE(message.ok());
        return message.value();
    };

    const PlistDictionary openMessage = throughFrame(VarnickRequest::openFiles({latin, utf8}));
    const PlistArray wire = openMessage.value("paths").toArray();
    ASSERT_EQ(wire.size(), 2U);
    // Looks at the wire form itself, since a round trip alone would also pass if both names were
    // sent as bytes.
    EXPECT_EQ(wire[0].toData(), QByteArray("/docs/caf\xe9.pdf"));
    EXPECT_EQ(wire[1].toString(), utf8);
    const Result<VarnickRequest> open = VarnickRequest::fromMessage(openMessage);
    ASSERT_TRUE(open.ok()) << open.error().toStdString();
    EXPECT_EQ(open->paths(), QStringList({latin, utf8}));

    // The names stand in the other order than above, and under filePathList, so the drop arguments
    // get the same treatment of bytes as the paths of an open request.
    const PlistDictionary arguments{{filePathList, PlistValue::fromStringList({utf8, latin})}, {profileName, "P"}};
    const Result<VarnickRequest> drop = VarnickRequest::fromMessage(throughFrame(VarnickRequest::dropFiles(arguments)));
    ASSERT_TRUE(drop.ok()) << drop.error().toStdString();
    EXPECT_EQ(drop->arguments(), arguments);
}

// One row of the message table. Unlike in the command line table, the refusal is the whole error
// text and must match exactly.
struct MessageCase {
    const char *name;
    PlistDictionary message;
    const char *refusal;
};

class VarnickRequestRefusal : public ::testing::TestWithParam<MessageCase> {};

TEST_P(VarnickRequestRefusal, NamesWhatIsWrong)
{
    const Result<VarnickRequest> request = VarnickRequest::fromMessage(GetParam().message);
    ASSERT_FALSE(request.ok());
    EXPECT_EQ(request.error(), GetParam().refusal);
}

// Wraps the arguments in an otherwise valid drop message, so that a refusal can only come from the
// arguments.
PlistDictionary dropMessage(PlistDictionary arguments)
{
    return {{"command", "drop files"}, {"arguments", std::move(arguments)}};
}

// Each row is meant to break a single rule. A message without a command is reported like one with
// an empty name, and ExtraKey has a valid empty path list, so only "run" is at fault. Values are
// not converted: the text "True" is no boolean, true is no printer text and 3 is no path. A
// relative path is refused alike whether it comes as text or as bytes.
INSTANTIATE_TEST_SUITE_P(
    All, VarnickRequestRefusal,
    ::testing::Values(
        MessageCase{"UnknownCommand", {{"command", "print"}}, "unknown command \"print\""},
        MessageCase{"NoCommand", {}, "unknown command \"\""},
        MessageCase{"ExtraKey", {{"command", "open"}, {"paths", PlistArray{}}, {"run", "rm"}}, "unexpected key \"run\""},
        MessageCase{"RelativePath", {{"command", "open"}, {"paths", PlistArray{PlistValue("/a"), PlistValue("b")}}},
                    "\"paths\" holds an entry that is not an absolute path"},
        MessageCase{"RelativePathAsBytes", {{"command", "open"}, {"paths", PlistArray{PlistValue(QByteArray("caf\xe9"))}}},
                    "\"paths\" holds an entry that is not an absolute path"},
        MessageCase{"PathsNotAList", {{"command", "open"}, {"paths", "/a"}}, "\"paths\" is not a list of paths"},
        MessageCase{"ArgumentsNotADictionary", {{"command", "drop files"}, {"arguments", "x"}},
                    "\"arguments\" is not a dictionary"},
        MessageCase{"NumberAsPath", dropMessage({{"filePathList", PlistArray{PlistValue(3)}}}),
                    "\"filePathList\" holds an entry that is not an absolute path"},
        MessageCase{"TextAsFlag", dropMessage({{"isWriteToFile", "True"}}), "\"isWriteToFile\" is not a boolean"},
        MessageCase{"FlagAsPrinter", dropMessage({{"toPrinter", true}}), "\"toPrinter\" is not a text"},
        MessageCase{"UnknownArgument", dropMessage({{"filePathList", PlistArray{}}, {"password", "x"}}),
                    "\"password\" is not an argument of \"drop files\""}),
    [](const ::testing::TestParamInfo<MessageCase> &row) { return std::string(row.param.name); });

} // namespace
