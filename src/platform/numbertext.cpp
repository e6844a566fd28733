#include "numbertext.h"

#include <charconv>
#include <cmath>

namespace numtext {

const char *ValueError::what() const noexcept {
    return failure_ == Failure::NotANumber ? "not a number" : "out of range";
}

namespace {

// ASCII twin of a character that may appear in a number, or 0.
char asciiOf(char16_t ch) {
    if (ch < 0x80) return char(ch);
    if (ch >= u'０' && ch <= u'９') return char('0' + (ch - u'０'));
    switch (ch) {
        case u'＋':
            return '+';
        case u'－':
            return '-';
        case u'．':
            return '.';
        case u'\u3000':
            return ' ';  // full-width space
        default:
            return 0;
    }
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

Parsed parse(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(asciiOf(text[begin].unicode()))) ++begin;
    while (end > begin && isSpace(asciiOf(text[end - 1].unicode()))) --end;

    // Copy into ASCII, checking the grammar on the way; numbers that need more characters than
    // this still convert, through the slower heap copy below.
    std::array<char, 64> small;
    std::string large;
    const qsizetype length = end - begin;
    char *out = small.data();
    if (length > qsizetype(small.size())) {
        large.resize(std::size_t(length));
        out = large.data();
    }

    qsizetype n = 0;
    qsizetype i = begin;
    auto peek = [&]() { return i < end ? asciiOf(text[i].unicode()) : char(0); };

    bool negative = false;
    if (peek() == '+' || peek() == '-') {
        negative = peek() == '-';
        ++i;
    }
    qsizetype mantissaDigits = 0;
    qsizetype leadingDigits = 0;  // before the point, after leading zeros
    bool nonZero = false;
    bool seenPoint = false;
    qsizetype zerosAfterPoint = 0;  // zeros after the point before the first non-zero digit
    for (; i < end; ++i) {
        const char c = peek();
        if (isDigit(c)) {
            ++mantissaDigits;
            if (c != '0') nonZero = true;
            if (!seenPoint && nonZero) ++leadingDigits;
            if (seenPoint && !nonZero) ++zerosAfterPoint;
            out[n++] = c;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            out[n++] = c;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return {};

    long long exponent = 0;
    if (peek() == 'e' || peek() == 'E') {
        out[n++] = 'e';
        ++i;
        bool expNegative = false;
        if (peek() == '+' || peek() == '-') {
            expNegative = peek() == '-';
            out[n++] = peek();
            ++i;
        }
        qsizetype expDigits = 0;
        for (; i < end && isDigit(peek()); ++i, ++expDigits) {
            out[n++] = peek();
            // Saturates beyond any count of digits a text can hold, so the magnitude stays true.
            if (exponent < (1LL << 52)) exponent = exponent * 10 + (peek() - '0');
        }
        if (expDigits == 0) return {};
        if (expNegative) exponent = -exponent;
    }
    if (i != end) return {};

    double value = 0;
    const auto [ptr, ec] = std::from_chars(out, out + n, value);
    if (ptr != out + n) return {};
    if (ec == std::errc::result_out_of_range) {
        if (!nonZero) {
            value = 0;
        } else {
            // Magnitude of the leading digit: tiny numbers become zero, huge ones fail.
            const long long magnitude =
                exponent + (leadingDigits > 0 ? leadingDigits - 1 : -(zerosAfterPoint + 1));
            if (magnitude > 0) return {std::nullopt, Failure::OutOfRange};
            value = 0;
        }
    } else if (ec != std::errc()) {
        return {};
    }
    if (!std::isfinite(value)) return {std::nullopt, Failure::OutOfRange};
    if (negative) value = -value;
    return {value, Failure::NotANumber};
}

double toNumber(QStringView text) {
    const Parsed parsed = parse(text);
    if (!parsed.value) throw ValueError(parsed.failure);
    return *parsed.value;
}

Text format(double value) {
    if (!std::isfinite(value)) throw ValueError(Failure::OutOfRange);
    if (value == 0) value = 0;  // no "-0"
    Text text;
    char *const first = text.buf_.data();
    const auto result =
        std::to_chars(first, first + text.buf_.size(), value, std::chars_format::general, 15);
    for (char *p = first; p != result.ptr; ++p)
        if (*p == 'e') *p = 'E';
    text.len_ = std::size_t(result.ptr - first);
    return text;
}

std::int32_t toInt32(double value) {
    const double rounded = std::nearbyint(value);  // the default rounding: nearest, ties to even
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw ValueError(Failure::OutOfRange);
    return std::int32_t(rounded);
}

}  // namespace numtext
