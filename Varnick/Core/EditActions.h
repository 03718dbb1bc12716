#pragma once

class QString;

// The standard Edit menu commands, carried out by the text field or text view that has the
// keyboard focus; nothing when no text control has it.
class EditActions {
public:
    static bool handles(const QString &action);
    static void perform(const QString &action);
};
