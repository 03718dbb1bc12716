#pragma once

// Readable, stable names for parametrized cases whose rows carry a `name` field: the row prints as
// its name (so the listed tests, and the ctest names made from them, hold no raw bytes that
// change at every link), and CaseName names each case after it. Included into every test source
// through QtPrinters.h.
#include <QString>

#include <concepts>
#include <ostream>
#include <string>

namespace test_support {

template <typename Row>
concept NamedRow = requires(const Row &row) {
    { QString(row.name) };
};

template <NamedRow Row>
std::string nameOf(const Row &row)
{
    return QString(row.name).toStdString();
}

template <NamedRow Row>
void PrintTo(const Row &row, std::ostream *os)
{
    *os << nameOf(row);
}

// The name generator of INSTANTIATE_TEST_SUITE_P for such rows.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info &row) const
    {
        return nameOf(row.param);
    }
};

} // namespace test_support

// Rows are declared in a test file's anonymous namespace or at its top level: the printer is
// made visible in both, where the printers of GoogleTest find it.
using test_support::PrintTo;
namespace {
using test_support::PrintTo;
}
