#pragma once

#include "Presenter.h"

#include <QString>

#include <functional>

class Failure;

// Alert panels with the default button only, shown through the presenter. They may be called
// from any thread: the panel is built and shown on the main thread and the caller waits for it
// to end. Titles and messages are shown as they stand, never used as a format. Each answers the
// presenter's code: 1 for the button, -2 when the alert could not be shown (or, for a null
// message, was not shown).

// A warning alert with the message text (the bold line) and the informative text, each where
// given; the caller runs it (the favorites windows run it as a sheet).
AlertSpec SimpleAlertObject(const QString &informativeText, const QString &messageText);
// Shows the title and message; nothing for a null message.
int SimpleAlert(const QString &title, const QString &message);
// The failure's name as the title and the localized "Exception: %@" filled with its reason,
// itself looked up as a localized-string key (the reason stands when no text exists).
int ExceptionAlert(const Failure &failure);
// Runs the work; whatever it throws is shown with ExceptionAlert, and the caller goes on with what
// was done. For steps that run plug-in or set-up code.
void RunShowingFailure(const std::function<void()> &work);
// Shows the message with no title; nothing for a null message.
int WarningAlert(const QString &message);
