#pragma once

#include "PlistValue.h"
#include "Result.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct ppd_file_s;
struct ppd_option_s;

// One PPD file parsed by libcups, answering what the settings panes ask about an option keyword:
// its label, its choices and their labels, its UI type and default, and whether a choice exists.
// Every text is decoded in the PPD's own language encoding (see PpdTextEncoding in the .cpp).
//
// Option keywords are looked up the way libcups looks them up (without regard to case); choice
// keywords are compared exactly. A keyword that is not ASCII or longer than 40 characters (the
// format's limit) names nothing. A null QString stands for "no keyword" and answers nil/NO/0.
//
// Not thread-safe: one thread at a time (the settings window's, in practice).
class PpdFile {
public:
    // The PPD at the path, owned and closed with this object. A missing file, a file that is not
    // a regular file, one over maximumFileSize, or one that libcups cannot parse gives a message
    // naming the file (and, for a parse error, libcups' reason and line). Compressed PPDs open
    // as they are.
    static Result<std::unique_ptr<PpdFile>> initWithContentsOfFile(const QString &path);
    // Wraps a PPD opened elsewhere; it is not closed here. Its texts are taken as libcups gives
    // them (UTF-8), since the file's own encoding lines are no longer at hand.
    explicit PpdFile(ppd_file_s *ppd);
    virtual ~PpdFile();
    PpdFile(const PpdFile &) = delete;
    PpdFile &operator=(const PpdFile &) = delete;

    static constexpr qint64 maximumFileSize = 32 * 1024 * 1024;
    static constexpr int maximumKeywordLength = 40;

    // The marked choice's keyword (a boolean for a boolean option); null when the option or a
    // marked choice is missing.
    PlistValue findMarkedChoice(const QString &mainKeyword) const;
    // Marks the choice with libcups' marking and answers its conflict count; 0 when either
    // keyword is null or does not name anything a PPD can hold.
    int markOption(const QString &mainKeyword, const QString &choiceKeyword);
    bool isExists(const QString &mainKeyword, const QString &choiceKeyword) const;
    bool isExists(const QString &mainKeyword) const;
    // Every option of every group and subgroup to its default (a text, or a boolean for a
    // boolean option); options whose default does not decode are left out.
    PlistDictionary defaultValueDictionary() const;
    // The label of the first choice whose keyword equals the given one exactly; null otherwise.
    QString optionAlias(const QString &mainKeyword, const QString &choiceKeyword) const;
    // The choices' labels in PPD order: a choice without a readable label gives its keyword, one
    // without either "xxx". Nothing when the option is missing.
    std::optional<QStringList> optionAliases(const QString &mainKeyword) const;
    // The choices' keywords in PPD order, "xxx" for one that does not decode. Nothing when the
    // option is missing.
    std::optional<QStringList> optionKeywords(const QString &mainKeyword) const;
    // 0 boolean, 1 pick one, 2 pick many; 0 when the option is missing.
    int uiType(const QString &mainKeyword) const;
    // A text, or for a boolean option true exactly when the default is "True"; null when missing.
    PlistValue defaultOptionChoice(const QString &mainKeyword) const;
    // The option's label; null when the option is missing or its label does not decode.
    QString mainAlias(const QString &mainKeyword) const;
    // The *Product value as the file has it (with its parentheses); null when there is none.
    QString product() const;

protected:
    PpdFile();
    // Opens the file for this object (see initWithContentsOfFile).
    Result<void> open(const QString &path);
    // An object of the class T (a PpdFile) that has opened the file.
    template <class T>
    static Result<std::unique_ptr<T>> openAs(const QString &path)
    {
        std::unique_ptr<T> ppd(new T);
        if (Result<void> opened = ppd->open(path); !opened)
            return Result<std::unique_ptr<T>>::failure(opened.error());
        return Result<std::unique_ptr<T>>(std::move(ppd));
    }

private:
    enum class TextKind { Keyword, Label };

    ppd_option_s *_ppd_option(const QString &mainKeyword) const;
    std::optional<QString> _stringFromChars(const char *chars, TextKind kind) const;
    static bool _boolValueFromChars(const char *chars);
    PlistValue defaultOf(const ppd_option_s &option) const;

    struct Private;
    std::unique_ptr<Private> d;
};
