// Conversions between the text a user types and double-precision numbers, the same for every form
// and independent of the C and Qt locales.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

namespace numtext {

enum class Failure {
    NotANumber,  // the text does not convert
    OutOfRange,  // a value beyond the range of a double, or of a 32-bit integer where one is asked
};

// Thrown where a value fails; the handler of the user's action decides what to show.
class ValueError : public std::exception {
public:
    explicit ValueError(Failure failure) : failure_(failure) {}
    Failure failure() const { return failure_; }
    const char *what() const noexcept override;

private:
    Failure failure_;
};

// Either the number a text stands for, or why it does not stand for one.
struct Parsed {
    std::optional<double> value;
    Failure failure = Failure::NotANumber;
};

// Optional spaces around, an optional sign, digits with an optional point, an optional exponent.
// Full-width digits, signs and point read as their ASCII twins; nothing else converts.
Parsed parse(QStringView text);

// The number `text` stands for; throws ValueError when it stands for none.
double toNumber(QStringView text);

// Converts like toNumber, keeping the last text and its outcome for the next conversion of the
// same text: a form may convert one text box's text for each of thousands of cells, and a pasted
// text may be long.
class Memo {
public:
    Parsed parse(const QString &text);
    double toNumber(const QString &text);

private:
    QString text_;
    Parsed parsed_;
    bool filled_ = false;
};

// The text of a number: at most 15 significant digits, no trailing zeros, exponent form such as
// 1E+20 where 15 digits do not reach, never "-0". Short enough to need no allocation.
class Text {
public:
    std::string_view view() const { return {buf_.data(), len_}; }
    QString toQString() const { return QString::fromLatin1(buf_.data(), qsizetype(len_)); }

private:
    friend Text format(double value);
    friend Text format(std::int32_t value);
    std::array<char, 32> buf_{};
    std::size_t len_ = 0;
};

// Throws ValueError(OutOfRange) for a value that is not finite.
Text format(double value);
// The text of a whole number, as format(double) writes it, without floating-point work.
Text format(std::int32_t value);

inline QString toText(double value) {
    return format(value).toQString();
}

// Nearest 32-bit integer, ties to even, whatever the floating-point rounding mode; throws
// ValueError(OutOfRange) outside the 32-bit range.
std::int32_t toInt32(double value);

}  // namespace numtext
