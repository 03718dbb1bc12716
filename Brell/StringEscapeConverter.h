#pragma once

#include <QString>

#include <vector>

// An ordered table of replacement pairs that turns typed text into its stored (escaped) form and
// back. Escaping walks the text once from its start: at each position the first pair whose
// typed form stands there (exact, case-sensitive) writes its stored form and the walk moves past
// it; otherwise one UTF-16 unit is copied. Unescaping is the same walk over the stored forms.
// Neither walk looks at its own output again, so the order of the pairs decides the result.
class StringEscapeConverter {
public:
    struct Pair {
        QString original;   // the text as typed
        QString escaped;    // its stored form
    };

    StringEscapeConverter() = default;
    static StringEscapeConverter emptyConverter() { return {}; }

    QString unEscape(const QString &text) const;
    QString escape(const QString &text) const;
    // Appends one pair at the end of the table. A pair whose form is empty never matches in the
    // direction that would look for it (it would stand at every position).
    void replace(const QString &original, const QString &escaped);
    // Appends the pairs of the standard escape rule that the escaping text formatters install:
    // the yen sign and the backslash are both stored as two backslashes, and two backslashes
    // come back as a yen sign when Japanese is the preferred language, else as a backslash; a
    // double quote is stored as backslash + quote, a line feed or line separator as backslash-n.
    void addStandardEscapeRule(bool japanesePreferred);

    const std::vector<Pair> &replacePattern() const { return replacePattern_; }

private:
    static QString walk(const QString &text, const std::vector<Pair> &pairs, QString Pair::*from, QString Pair::*to);

    std::vector<Pair> replacePattern_;
};
