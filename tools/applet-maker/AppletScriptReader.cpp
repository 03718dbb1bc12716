/*
 * Turns the bytes of an applet script into an AppletScript by matching the whole text, piece by
 * piece, against one fixed layout. The public read checks size and encoding, then hands a cursor
 * to readScript, which takes literals and values in order and leaves the flags to readFlags. The
 * cursor keeps the position and the first refusal; after that its expect and take do nothing, so
 * the parsing runs straight through and read asks for the outcome once at the end.
 */
#include "AppletScriptReader.h"

#include <QStringDecoder>

#include <optional>
#include <vector>

namespace {

// Counts the minus sign too. The largest number it admits, 999999999, fits an int, so the
// conversion cannot overflow.
constexpr qsizetype maximumTabIndexDigits = 9;

// A cursor over the script that takes its fixed pieces in order and remembers the first refusal.
class ScriptCursor {
public:
    explicit ScriptCursor(const QString &text) : text_(text) {}

    bool failed() const { return !error_.isEmpty(); }
    const QString &error() const { return error_; }
    bool atEnd() const { return position_ == text_.size(); }

    // The literal, exactly; a refusal otherwise.
    void expect(QStringView literal)
    {
        if (failed())
            return;
        if (lookingAt(literal)) {
            position_ += literal.size();
            return;
        }
        // The refusal names the line where the text parts from the literal.
        const QStringView rest = QStringView(text_).mid(position_);
        // If "set theProfile to " is expected and "set thePrinter" found, the common part ends
        // after "set thePr" and the refusal asks for "ofile to ". Moving past the common part
        // first matters for literals that hold line ends, because the line is counted from the
        // position.
        qsizetype common = 0;
        while (common < rest.size() && common < literal.size() && rest.at(common) == literal.at(common))
            ++common;
        position_ += common;
        refuse(QStringLiteral("expected \"%1\"").arg(visible(literal.mid(common))));
    }
    // The literal when it comes next.
    bool take(QStringView literal)
    {
        if (failed() || !lookingAt(literal))
            return false;
        position_ += literal.size();
        return true;
    }
    bool lookingAt(QStringView literal) const { return QStringView(text_).mid(position_).startsWith(literal); }

    // A double-quoted string, unescaped.
    QString quoted()
    {
        expect(u"\"");
        QString value;
        while (!failed()) {
            if (atEnd()) {
                refuse(QStringLiteral("a string is not closed"));
                break;
            }
            // Carriage returns are kept as they are, so a value may span lines; only an unescaped
            // quote ends it.
            const QChar c = text_.at(position_++);
            if (c == u'"')
                return value;
            if (c == u'\\') {
                if (atEnd() || (text_.at(position_) != u'"' && text_.at(position_) != u'\\')) {
                    --position_;
                    refuse(QStringLiteral("a backslash in a string escapes only a double quote or a backslash"));
                    break;
                }
                value += text_.at(position_++);
                continue;
            }
            value += c;
        }
        return QString();
    }
    // A whole number in decimal, with an optional minus sign.
    int number()
    {
        if (failed())
            return 0;
        const qsizetype start = position_;
        (void)take(u"-");
        // isDigit also accepts the digits of other scripts, which the ASCII test keeps out.
        while (!atEnd() && text_.at(position_).isDigit() && text_.at(position_).unicode() < 0x80)
            ++position_;
        const QStringView digits = QStringView(text_).mid(start, position_ - start);
        bool ok = false;
        const int value = digits.size() <= maximumTabIndexDigits ? digits.toInt(&ok) : 0;
        if (!ok) {
            position_ = start;
            refuse(QStringLiteral("expected a whole number"));
        }
        return value;
    }
    // A word of letters.
    QString word()
    {
        // May be empty; readFlags then refuses it, as no flag has an empty name.
        const qsizetype start = position_;
        while (!atEnd() && text_.at(position_).isLetter() && text_.at(position_).unicode() < 0x80)
            ++position_;
        return text_.mid(start, position_ - start);
    }

    void refuse(const QString &why)
    {
        if (failed())
            return;
        const qsizetype line = QStringView(text_).left(position_).count(u'\r') + 1;
        error_ = QStringLiteral("line %1 of the applet script: %2").arg(line).arg(why);
    }

private:
    static QString visible(QStringView literal)
    {
        QString shown = literal.toString();
        shown.replace(u'\r', QStringLiteral("\\r")).replace(u'\t', QStringLiteral("\\t"));
        return shown;
    }

    // Held by reference: the text must outlive the cursor.
    const QString &text_;
    qsizetype position_ = 0;
    QString error_;
};

// The separator before flag `index` of `count`: " with " first, " and " before the last of two or
// more, " , " between the others.
QStringView separatorBefore(qsizetype index, qsizetype count)
{
    if (index == 0)
        return u" with ";
    return index == count - 1 ? QStringView(u" and ") : QStringView(u" , ");
}

// The flags after "currentTab theTabIndex": each known, each once, in the fixed order, joined as
// the script joins them.
QStringList readFlags(ScriptCursor &cursor)
{
    // A script without flags is valid; the position is then untouched for the caller's next
    // literal.
    if (!cursor.take(u" with "))
        return {};
    struct Piece {
        QString separator;
        QString flag;
    };
    // The pieces are gathered before any is judged, because the right separator of a flag depends
    // on how many there are.
    std::vector<Piece> pieces{{QStringLiteral(" with "), cursor.word()}};
    while (!cursor.failed()) {
        std::optional<QString> separator;
        for (const QStringView candidate : {QStringView(u" and "), QStringView(u" , ")}) {
            if (cursor.take(candidate))
                separator = candidate.toString();
        }
        if (!separator)
            break;
        pieces.push_back({*separator, cursor.word()});
    }
    const QStringList &order = AppletScriptReader::flagOrder();
    QStringList flags;
    qsizetype previous = -1;
    for (qsizetype i = 0; i < qsizetype(pieces.size()); ++i) {
        const qsizetype rank = order.indexOf(pieces[i].flag);
        if (rank < 0) {
            cursor.refuse(QStringLiteral("\"%1\" is not a flag of the drop files command").arg(pieces[i].flag));
            return {};
        }
        // Ranks must climb: "direct" (3) may follow "writeToFile" (1), but a second "direct" is
        // refused since 3 is not above 3.
        if (rank <= previous) {
            cursor.refuse(QStringLiteral("the flag \"%1\" is out of order or given twice").arg(pieces[i].flag));
            return {};
        }
        // Three flags must read " with A , B and C"; an " and " before B is refused here.
        if (pieces[i].separator != separatorBefore(i, qsizetype(pieces.size()))) {
            cursor.refuse(QStringLiteral("the flag \"%1\" has the wrong separator").arg(pieces[i].flag));
            return {};
        }
        previous = rank;
        flags << pieces[i].flag;
    }
    return flags;
}

// Returns a partly filled script after a refusal, so the caller must ask the cursor before using
// it.
AppletScript readScript(ScriptCursor &cursor)
{
    AppletScript script;
    cursor.expect(u"on open (theList)\r\r");
    cursor.expect(u"\tset theProfile to ");
    script.profile = cursor.quoted();
    cursor.expect(u"\r\tset thePrinter to ");
    script.printer = cursor.quoted();
    cursor.expect(u"\r\tset theTabIndex to ");
    script.tabIndex = cursor.number();
    cursor.expect(u"\r\tset theOption to \"\"\r\tset theOption to theOption & ");
    script.option = cursor.quoted();
    cursor.expect(u"\r\tignoring application responses\r");
    // This optional line decides the form; the loop that fills the list and the list named after
    // "drop files" must then agree with it.
    script.bundleForm = cursor.take(u"\tset thisItemList to {}\r");
    if (script.bundleForm)
        cursor.expect(u"\trepeat with thisObj in theList\r\t\tset end of thisItemList to thisObj as alias\r\tend repeat\r");
    cursor.expect(u"\ttell application ");
    script.application = cursor.quoted();
    cursor.expect(u"\r\t\tactivate\r");
    cursor.expect(script.bundleForm ? QStringView(u"\t\tdrop files every item of thisItemList")
                                    : QStringView(u"\t\tdrop files every item of theList"));
    cursor.expect(u" option theOption printer thePrinter profile theProfile currentTab theTabIndex");
    script.flags = readFlags(cursor);
    cursor.expect(u"\r\tend tell\r\tend ignoring\r\rend open\r");
    if (!cursor.failed() && !cursor.atEnd())
        cursor.refuse(QStringLiteral("text follows \"end open\""));
    return script;
}

} // namespace

const QStringList &AppletScriptReader::flagOrder()
{
    // readFlags ranks flags by their place in this list, so reordering it changes which scripts
    // are accepted.
    static const QStringList order{QStringLiteral("useServerSettings"), QStringLiteral("writeToFile"),
                                   QStringLiteral("applyToAllFiles"), QStringLiteral("direct"),
                                   QStringLiteral("passPrintOrderDlg")};
    return order;
}

Result<AppletScript> AppletScriptReader::read(const QByteArray &bytes)
{
    if (bytes.size() > maximumSize)
        return Result<AppletScript>::failure(
            QStringLiteral("the applet script is larger than %1 bytes").arg(maximumSize));
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Converting to QString here does the decoding, so hasError below speaks for the whole input.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Result<AppletScript>::failure(QStringLiteral("the applet script is not UTF-8 text"));
    ScriptCursor cursor(text);
    AppletScript script = readScript(cursor);
    if (cursor.failed())
        return Result<AppletScript>::failure(cursor.error());
    return script;
}
