/*
 * Looks the delegate up at each call, so a command before `awakeFromNib` is dropped.
 */
#include "ScriptExtensionMethods.h"

#include "VarnickAppDelegate.h"

void ScriptExtensionMethods::handleDropScriptCommand(const PlistDictionary &arguments)
{
    if (VarnickAppDelegate *delegate = VarnickAppDelegate::sharedDelegate())
        delegate->doScriptCommand(arguments);
}
