#pragma once

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

// A shown, active dialog for typing tests: the fields a test adds, in tab order, then a Cancel
// button that rejects the dialog. Header-only so that every test folder can use it.
class FieldWindow {
public:
    FieldWindow() : cancel(new QPushButton(QStringLiteral("Cancel"), &window))
    {
        window.setLayout(new QVBoxLayout);
        QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
    }

    template <typename Field = QLineEdit>
    Field *add()
    {
        auto *field = new Field(&window);
        auto *layout = static_cast<QVBoxLayout *>(window.layout());
        layout->insertWidget(layout->count(), field);
        layout->addWidget(cancel);
        return field;
    }

    // Shows the window, makes it active and puts the focus in the field.
    bool showWithFocusIn(QLineEdit *field)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        field->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([&] { return field->hasFocus(); }, 5000);
    }

    // Types the text key by key; characters beyond ASCII arrive as key events carrying their text.
    static void type(QWidget *widget, const QString &text)
    {
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(widget, QString(c));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }

    QDialog window;
    QPushButton *cancel;
};
