// What must hold for any text typed into Num, whatever its bytes. The fuzzer and the replay of its
// corpus under CTest check the same properties, so a crash found once stays a regression test.
#pragma once

#include <locale.h>  // newlocale
#include <stdlib.h>  // strtod_l

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/numbertext.h"
#include "square/composition.h"
#include "square/residue.h"

namespace numtext_properties {

namespace detail {

inline std::string show(const QString &text) {
    std::string out;
    for (QChar c : text.left(60)) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            out += char(c.unicode());
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c.unicode()));
            out += buf;
        }
    }
    if (text.size() > 60) out += "...(" + std::to_string(text.size()) + " chars)";
    return out;
}

inline std::string show(const numtext::Parsed &p) {
    if (!p.value) return p.failure == numtext::Failure::NotANumber ? "NotANumber" : "OutOfRange";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", *p.value);
    return buf;
}

// The same outcome, bit for bit: the same value (sign of zero included) or the same failure.
inline bool same(const numtext::Parsed &a, const numtext::Parsed &b) {
    if (a.value.has_value() != b.value.has_value()) return false;
    if (!a.value) return a.failure == b.failure;
    return std::memcmp(&*a.value, &*b.value, sizeof(double)) == 0;
}

inline numtext::Parsed negated(numtext::Parsed p) {
    if (p.value) p.value = -*p.value;
    return p;
}

// The full-width twins that a Korean input method types in full-width mode.
inline QChar wide(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return QChar(char16_t(u'０' + (u - '0')));
    if (u == '+') return QChar(u'＋');
    if (u == '-') return QChar(u'－');
    if (u == '.') return QChar(u'．');
    return c;
}

inline QChar ascii(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９') return QChar(char16_t('0' + (u - u'０')));
    if (u == u'＋') return QLatin1Char('+');
    if (u == u'－') return QLatin1Char('-');
    if (u == u'．') return QLatin1Char('.');
    return c;
}

inline bool isDigitOrPoint(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || u == '.' || (u >= u'０' && u <= u'９') || u == u'．';
}

// The grammar of a number, checked apart from the parser: spaces around, an optional sign, digits
// with an optional point, an optional exponent, the full-width twins of digits, signs and point
// read as ASCII; the C library converts what it accepts. No verdict (nullopt) on texts holding
// other characters, such as a tab or a full-width space, whose reading is the parser's own choice.
inline std::optional<numtext::Parsed> reference(const QString &text) {
    std::string t;
    t.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        const QChar a = ascii(c);
        if (a.unicode() < 0x20 || a.unicode() > 0x7e) return std::nullopt;
        t += char(a.unicode());
    }
    const std::size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos) return numtext::Parsed{};
    t = t.substr(first, t.find_last_not_of(' ') + 1 - first);

    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    if (t[i] == '+' || t[i] == '-') ++i;
    std::size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return numtext::Parsed{};
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return numtext::Parsed{};
    }
    if (i != t.size()) return numtext::Parsed{};

    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const double v = strtod_l(t.c_str(), nullptr, cLocale);
    if (std::isinf(v)) return numtext::Parsed{std::nullopt, numtext::Failure::OutOfRange};
    return numtext::Parsed{v, numtext::Failure::NotANumber};
}

// The text with its mantissa run on past the digits the parser keeps: by zeros, by zeros and a
// final 1, and by a point, zeros and a 1; the exponent and spaces after stay where they were.
inline std::vector<QString> runOn(const QString &text) {
    qsizetype at = text.size();
    while (at > 0 && text[at - 1] == QLatin1Char(' ')) --at;
    for (qsizetype i = 0; i < at; ++i) {
        if (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E')) {
            at = i;
            break;
        }
    }
    const QString head = text.left(at);
    const QString tail = text.mid(at);
    const QString zeros(900, QLatin1Char('0'));
    std::vector<QString> texts{head + zeros + tail, head + zeros + QLatin1Char('1') + tail};
    if (!head.contains(QLatin1Char('.')))
        texts.push_back(head + QLatin1Char('.') + zeros + QLatin1Char('1') + tail);
    return texts;
}

inline bool isWhole(double v) {
    return std::isfinite(v) && v == std::trunc(v);
}

// The shape of a number's text: at most 15 significant digits, no trailing zeros after a point,
// an upper-case exponent, whole numbers below 1E+15 written as plain integers, never "-0".
inline std::string checkShape(double v, const std::string &t) {
    if (t == "-0") return "formats as -0";
    const std::size_t e = t.find('E');
    if (t.find('e') != std::string::npos) return "lower-case exponent in " + t;
    const std::string mantissa = t.substr(0, e);
    int significant = 0;
    bool leading = true;
    for (char c : mantissa) {
        if (c < '0' || c > '9') continue;
        if (c != '0') leading = false;
        if (!leading) ++significant;
    }
    if (significant > 15) return "more than 15 significant digits in " + t;
    if (mantissa.find('.') != std::string::npos &&
        (mantissa.back() == '0' || mantissa.back() == '.'))
        return "trailing zero or point in " + t;
    if (isWhole(v) && std::fabs(v) < 1e15 &&
        t.find_first_not_of("-0123456789") != std::string::npos)
        return "whole number not written as an integer: " + t;
    return {};
}

// Nearest 32-bit integer, ties to even; fails exactly when no 32-bit integer is that near.
inline std::string checkInt32(double x) {
    const bool fits = x >= -2147483648.5 && x < 2147483647.5;
    try {
        const std::int32_t i = numtext::toInt32(x);
        if (!fits) return "toInt32 accepts " + show(numtext::Parsed{x, {}});
        const double distance = std::fabs(double(i) - x);
        if (distance > 0.5 || (distance == 0.5 && i % 2 != 0))
            return "toInt32 of " + show(numtext::Parsed{x, {}}) + " gives " + std::to_string(i);
        const int residue = square::residueOf(i);
        if (residue < 0 || residue > 8 || (std::int64_t(i) - residue) % 9 != 0)
            return "residue of " + std::to_string(i) + " is " + std::to_string(residue);
    } catch (const numtext::ValueError &error) {
        if (fits || error.failure() != numtext::Failure::OutOfRange)
            return "toInt32 rejects " + show(numtext::Parsed{x, {}});
    }
    return {};
}

// Every line of the square of `dimension` around the whole number `n`, as its cells show it:
// N + offset written as text and read back, summing to order x N. Order 81 is sampled: the
// diagonals, the centre lines and one row and one column picked by `pick`.
inline std::string checkSquare(int dimension, double n, unsigned pick) {
    const square::OffsetTable table(dimension);
    const int order = table.order();
    struct Line {
        const char *what;
        int row, col, rowStep, colStep;
    };
    auto check = [&](Line line) -> std::string {
        double sum = 0;
        for (int i = 0, r = line.row, c = line.col; i < order;
             ++i, r += line.rowStep, c += line.colStep) {
            const double value = n + table.at(r, c);
            const numtext::Parsed cell = numtext::parse(numtext::toText(value));
            if (!cell.value || *cell.value != value)
                return "cell (" + std::to_string(r) + "," + std::to_string(c) + ") of order " +
                       std::to_string(order) + " reads back as " + show(cell);
            sum += *cell.value;
        }
        if (sum != order * n)
            return std::string(line.what) + " from (" + std::to_string(line.row) + "," +
                   std::to_string(line.col) + ") of order " + std::to_string(order) + " sums to " +
                   show(numtext::Parsed{sum, {}});
        return {};
    };
    std::vector<Line> lines{{"diagonal", 0, 0, 1, 1}, {"diagonal", 0, order - 1, 1, -1}};
    const int centre = square::centreOf(dimension);
    const int sampled[] = {centre, int(pick % unsigned(order)), int((pick / 81) % unsigned(order))};
    for (int i = 0; i < order; ++i) {
        if (dimension == 4 &&
            std::find(std::begin(sampled), std::end(sampled), i) == std::end(sampled))
            continue;
        lines.push_back({"row", i, 0, 0, 1});
        lines.push_back({"column", 0, i, 1, 0});
    }
    for (const Line &line : lines)
        if (std::string error = check(line); !error.empty()) return error;
    return {};
}

inline std::string checkValue(double v, unsigned pick) {
    if (!std::isfinite(v)) return "accepted a value that is not finite";
    const std::string t(numtext::format(v).view());
    if (std::string error = checkShape(v, t); !error.empty()) return error;

    // What a cell shows converts back to the value it stands for: the same text again, within
    // 15 digits. Above the largest double rounded to 15 digits the text cannot convert back;
    // that one text is the only exception.
    const numtext::Parsed back = numtext::parse(QString::fromLatin1(t.data(), qsizetype(t.size())));
    if (!back.value) {
        const bool aboveLargest = t == "1.79769313486232E+308" || t == "-1.79769313486232E+308";
        if (!(aboveLargest && back.failure == numtext::Failure::OutOfRange))
            return "the text " + t + " of an accepted value gives " + show(back);
    } else {
        const std::string again(numtext::format(*back.value).view());
        if (again != t) return "the text " + t + " reads back and formats as " + again;
        if (std::fabs(*back.value - v) > 1e-14 * std::fabs(v))
            return "the text " + t + " reads back as " + show(back);
    }

    for (const auto &blockRow : square::kResidueOffsets)
        for (int k : blockRow)
            if (std::string error = checkInt32(k ? v + k : v); !error.empty()) return error;

    if (isWhole(v) && std::fabs(v) <= 0x1p40)
        for (int dimension = 1; dimension <= square::kMaxDimension; ++dimension)
            if (std::string error = checkSquare(dimension, v, pick); !error.empty()) return error;
    return {};
}

}  // namespace detail

// Empty when every property holds for the bytes `data` typed as UTF-8, otherwise what failed.
inline std::string check(const char *data, std::size_t size) {
    using detail::same;
    using detail::show;
    const QString text = QString::fromUtf8(data, qsizetype(size));
    const numtext::Parsed parsed = numtext::parse(text);
    std::string context = "for \"" + show(text) + "\" (" + show(parsed) + "): ";

    if (!same(parsed, numtext::parse(text))) return context + "a second parse differs";
    try {
        const double v = numtext::toNumber(text);
        if (!parsed.value || std::memcmp(&v, &*parsed.value, sizeof v) != 0)
            return context + "toNumber gives " + show(numtext::Parsed{v, {}});
    } catch (const numtext::ValueError &error) {
        if (parsed.value || error.failure() != parsed.failure)
            return context + "toNumber throws another failure";
    }

    if (const auto expected = detail::reference(text); expected && !same(parsed, *expected))
        return context + "the grammar and the C library give " + show(*expected);

    // Digits past the longest boundary between two doubles decide only by being zero or not. Only
    // numbers are run on: the C library reads long texts slowly, and most others stay no number.
    const bool number = parsed.value || parsed.failure == numtext::Failure::OutOfRange;
    for (const QString &longer : number ? detail::runOn(text) : std::vector<QString>{}) {
        const auto expected = detail::reference(longer);
        if (!expected) continue;
        if (const auto p = numtext::parse(longer); !same(p, *expected))
            return context + "run on to \"" + show(longer) + "\" gives " + show(p) +
                   ", the grammar and the C library " + show(*expected);
    }

    // Spaces around change nothing, nor do full-width twins of digits, signs and point.
    const QString padded = QStringLiteral("  ") + text + QStringLiteral(" ");
    if (const auto p = numtext::parse(padded); !same(parsed, p))
        return context + "with spaces around gives " + show(p);
    QString wideText = text;
    for (QChar &c : wideText) c = detail::wide(c);
    if (const auto p = numtext::parse(wideText); !same(parsed, p))
        return context + "in full-width gives " + show(p);

    // A minus sign before an unsigned number negates it; a zero exponent after one changes nothing.
    if (!text.isEmpty() && detail::isDigitOrPoint(text.front())) {
        if (const auto p = numtext::parse(QLatin1Char('-') + text);
            !same(detail::negated(parsed), p))
            return context + "with a minus sign gives " + show(p);
    }
    if (parsed.value && detail::isDigitOrPoint(text.back()) &&
        !text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        for (const char *zero : {"e0", "E+0", "e-00"})
            if (const auto p = numtext::parse(text + QLatin1String(zero)); !same(parsed, p))
                return context + "with " + zero + " gives " + show(p);
    }

    if (!parsed.value) return {};
    unsigned pick = 0;
    for (std::size_t i = 0; i < size; ++i) pick = pick * 31 + static_cast<unsigned char>(data[i]);
    if (std::string error = detail::checkValue(*parsed.value, pick); !error.empty())
        return context + error;
    return {};
}

}  // namespace numtext_properties
