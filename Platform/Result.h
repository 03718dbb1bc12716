#pragma once

#include <QString>

#include <optional>
#include <utility>

// A value or the message that says why there is none. Used at module boundaries where a call
// can fail for reasons outside the program (a file, a peer, the user's input).
template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(QString message) { return Result(std::nullopt, std::move(message)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return *value_; }
    T &value() & { return *value_; }
    T &&value() && { return std::move(*value_); }
    const T &operator*() const & { return *value_; }
    const T *operator->() const { return &*value_; }
    const QString &error() const { return error_; }

private:
    Result(std::nullopt_t, QString message) : error_(std::move(message)) {}
    std::optional<T> value_;
    QString error_;
};

template <>
class Result<void> {
public:
    Result() = default;
    static Result failure(QString message) { Result r; r.failed_ = true; r.error_ = std::move(message); return r; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return error_; }

private:
    bool failed_ = false;
    QString error_;
};
