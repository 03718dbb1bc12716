#pragma once

class PlistDictionary;

// The application's receiver of the scripting command "drop files" (main thread).
class ScriptExtensionMethods {
public:
    // Hands the command's evaluated arguments to the application delegate's `doScriptCommand`;
    // nothing while no delegate has been woken. The command answers no result.
    static void handleDropScriptCommand(const PlistDictionary &arguments);
};
