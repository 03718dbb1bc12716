#pragma once

#include <QString>

// The names and user-information keys of the notifications that travel through NotifyUnit
// between the host's controls, its rule engine, its windows and the pane plug-ins. Host and
// plug-in must agree on every one of them, spelling included ("Paramater", "ValueChangFinished").
namespace NotificationNames {

// Posted and observed by the application delegate to start one operation for the dropped files.
inline const QString shouldStartNewOperation = QStringLiteral("ShouldStartNewOperationNotification");
// Posted by the application when it becomes the active application and when it stops being it.
inline const QString applicationDidBecomeActive = QStringLiteral("ApplicationDidBecomeActiveNotification");
inline const QString applicationDidResignActive = QStringLiteral("ApplicationDidResignActiveNotification");
// The option keyword itself is the name of an option-change notification.
inline QString optionChanged(const QString &keyword) { return keyword; }
// Posted by a button option control.
inline QString button(const QString &keyword) { return keyword + QStringLiteral("_Button"); }
// Posted by the rule engine when it has finished the changes that a main keyword started.
inline QString valueChangeFinished(const QString &mainKeyword) { return QStringLiteral("ValueChangFinished_") + mainKeyword; }
// Between the settings text fields.
inline const QString validate = QStringLiteral("VALIDATE");
inline const QString textFieldValidateCancel = QStringLiteral("TEXTFIELD_VALIDATE_CANCEL");

namespace Key {
// The new value of an option-change notification.
inline const QString parameter = QStringLiteral("Paramater");
// "checkbox" when a check box posted the change.
inline const QString action = QStringLiteral("action");
inline const QString checkbox = QStringLiteral("checkbox");
// "True" or "False" in the rule engine's end notification.
inline const QString isCollectiveChange = QStringLiteral("isCollectiveChange");
} // namespace Key

} // namespace NotificationNames
