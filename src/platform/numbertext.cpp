#include "platform/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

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

// Every boundary between the roundings to two neighbouring doubles has at most 767 significant
// decimal digits, so digits past these can only decide by being zero or not.
constexpr qsizetype kKeptDigits = 800;
// A power of ten that takes any kept digits beyond the double range, or below it.
constexpr long long kExponentLimit = 1 << 20;

// Whether copies of `text` hold its buffer. Raw data (capacity 0) belongs to someone else and
// may change or go away while a copy still points at it.
bool ownsBuffer(const QString &text) {
    return text.capacity() > 0;
}

}  // namespace

Parsed parse(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(asciiOf(text[begin].unicode()))) ++begin;
    while (end > begin && isSpace(asciiOf(text[end - 1].unicode()))) --end;

    qsizetype i = begin;
    auto peek = [&]() { return i < end ? asciiOf(text[i].unicode()) : char(0); };

    bool negative = false;
    if (peek() == '+' || peek() == '-') {
        negative = peek() == '-';
        ++i;
    }

    // The mantissa as 0.d1d2d3... x 10^scale, its significant digits copied into a fixed buffer
    // whatever the length of the text: a pasted one runs to many thousands of characters.
    std::array<char, kKeptDigits + 32> out;
    qsizetype kept = 0;
    bool nonZeroDropped = false;
    qsizetype mantissaDigits = 0;
    qsizetype scale = 0;
    bool seenPoint = false;
    for (; i < end; ++i) {
        const char c = peek();
        if (isDigit(c)) {
            if (kept == 0 && c == '0') {
                // Leading zeros only move the point; a pasted text may hold a long run of them.
                qsizetype zeros = 1;
                while (i + zeros < end && text[i + zeros] == u'0') ++zeros;
                i += zeros - 1;
                mantissaDigits += zeros;
                if (seenPoint) scale -= zeros;
                continue;
            }
            ++mantissaDigits;
            if (!seenPoint) ++scale;
            if (kept < kKeptDigits)
                out[std::size_t(kept++)] = c;
            else if (c != '0')
                nonZeroDropped = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return {};

    long long exponent = 0;
    if (peek() == 'e' || peek() == 'E') {
        ++i;
        bool expNegative = false;
        if (peek() == '+' || peek() == '-') {
            expNegative = peek() == '-';
            ++i;
        }
        qsizetype expDigits = 0;
        for (; i < end && isDigit(peek()); ++i, ++expDigits) {
            // Saturates beyond any count of digits a text can hold, so the magnitude stays true.
            if (exponent < (1LL << 52)) exponent = exponent * 10 + (peek() - '0');
        }
        if (expDigits == 0) return {};
        if (expNegative) exponent = -exponent;
    }
    if (i != end) return {};

    double value = 0;
    if (kept > 0) {
        // The digits dropped lie past every rounding boundary; a nonzero one among them still
        // tips a value that sits on a boundary by its kept digits.
        if (nonZeroDropped) out[std::size_t(kept++)] = '1';
        // Beyond this the value overflows or vanishes whatever its digits.
        const long long shift =
            std::clamp(scale + exponent - kept, -kExponentLimit, kExponentLimit);
        char *last = out.data() + kept;
        *last++ = 'e';
        last = std::to_chars(last, out.data() + out.size(), shift).ptr;
        const auto [ptr, ec] = std::from_chars(out.data(), last, value);
        if (ec == std::errc::result_out_of_range) {
            // Magnitude of the leading digit: tiny numbers become zero, huge ones fail.
            if (scale - 1 + exponent > 0) return {std::nullopt, Failure::OutOfRange};
            value = 0;
        } else if (ec != std::errc() || ptr != last) {
            return {};
        }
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

static_assert(std::is_nothrow_copy_assignable_v<Parsed>);

Parsed Memo::parse(const QString &text) {
    if (filled_) {
        // The copy kept shares the text's buffer, which copy-on-write leaves unchanged while it is
        // shared: the same buffer and length is the same text.
        if (text.constData() == text_.constData() && text.size() == text_.size()) return parsed_;
        if (text == text_) {
            if (ownsBuffer(text)) text_ = text;  // later calls then hit by the buffer
            return parsed_;
        }
    }
    // Both made before either is kept: a copy that throws leaves the memo as it was.
    const Parsed parsed = numtext::parse(text);
    QString kept = ownsBuffer(text) ? text : QString(text.constData(), text.size());
    text_.swap(kept);
    parsed_ = parsed;
    filled_ = true;
    return parsed_;
}

double Memo::toNumber(const QString &text) {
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

Text format(std::int32_t value) {
    Text text;
    char *const first = text.buf_.data();
    text.len_ = std::size_t(std::to_chars(first, first + text.buf_.size(), value).ptr - first);
    return text;
}

std::int32_t toInt32(double value) {
    // Exact steps only, so the result does not follow the floating-point rounding mode, which
    // other code in the process may have changed. -2147483648.5 goes to its even neighbour
    // inside the range, 2147483647.5 to its even neighbour outside.
    if (!(value >= -2147483648.5 && value < 2147483647.5)) throw ValueError(Failure::OutOfRange);
    const double below = std::floor(value);
    const double half = below + 0.5;
    auto rounded = std::int64_t(below);
    if (value > half || (value == half && rounded % 2 != 0)) ++rounded;
    return std::int32_t(rounded);
}

}  // namespace numtext
