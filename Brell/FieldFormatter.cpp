#include "FieldFormatter.h"

#include "AlertUtil.h"

#include "EndEditingGuard.h"
#include "Presenter.h"

#include <QLineEdit>

FieldFormatter::FieldFormatter(QLineEdit *field)
    : QValidator(field), field_(field), lastText_(field->text())
{
    if (FieldFormatter *previous = formatterOf(field))
        delete previous;
    field_->setValidator(this);
    connect(field_, &QLineEdit::textChanged, this, &FieldFormatter::textDidChange);
    connect(field_, &QLineEdit::inputRejected, this, &FieldFormatter::editWasRefused);
}

FieldFormatter *FieldFormatter::formatterOf(const QLineEdit *field)
{
    return field ? qobject_cast<FieldFormatter *>(const_cast<QValidator *>(field->validator())) : nullptr;
}

QString FieldFormatter::objectValue(const QLineEdit *field)
{
    const FieldFormatter *formatter = formatterOf(field);
    return formatter ? formatter->getObjectValue(field->text()) : field->text();
}

void FieldFormatter::setObjectValue(QLineEdit *field, const QString &value)
{
    FieldFormatter *formatter = formatterOf(field);
    if (!formatter) {
        field->setText(value);
        return;
    }
    formatter->settingObjectValue_ = true;
    field->setText(formatter->stringForObjectValue(value));
    formatter->settingObjectValue_ = false;
}

bool FieldFormatter::endEditing(QLineEdit *field)
{
    FieldFormatter *formatter = formatterOf(field);
    return !formatter || formatter->controlTextShouldEndEditing();
}

QValidator::State FieldFormatter::validate(QString &input, int &) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}

void FieldFormatter::guardEndOfEditing()
{
    new EndEditingGuard(field_, [this] { return controlTextShouldEndEditing(); }, this);
}

void FieldFormatter::textDidChange(const QString &text)
{
    lastText_ = text;
}

// The field refuses an edit that breaks the rule and keeps its text. A text that already broke
// the rule when the program put it there is not kept that way: the user may edit it until it
// fits, and no beep tells of a refusal that did not happen.
void FieldFormatter::editWasRefused()
{
    if (!settingObjectValue_ && isPartialStringValid(lastText_))
        Presenter::instance().beep();
}

void FieldFormatter::showSheet(const QString &message) const
{
    Presenter::instance().beginAlertSheet(field_->window(), SimpleAlertObject(message, QString()), nullptr);
}
