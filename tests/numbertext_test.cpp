// Conversions between the text of a Num box and numbers: what a user may type, how results are
// written, and the rounding of the residue tables.
#include "numbertext.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace numtext;

namespace {

struct ParseCase {
    QString text;
    std::optional<double> value;  // empty: the text does not convert
    const char *shows = nullptr;  // the text of the converted number
    Failure failure = Failure::NotANumber;
};

ParseCase converts(const QString &text, double value, const char *shows) {
    return {text, value, shows};
}

ParseCase fails(const QString &text, Failure failure = Failure::NotANumber) {
    return {text, std::nullopt, nullptr, failure};
}

std::string describe(Failure f) {
    return f == Failure::NotANumber ? "NotANumber" : "OutOfRange";
}

std::optional<Failure> failureOf(auto &&call) {
    try {
        call();
    } catch (const ValueError &e) {
        return e.failure();
    }
    return std::nullopt;
}

void expectParses(const ParseCase &t) {
    SCOPED_TRACE("text \"" + t.text.toStdString() + "\"");
    const Parsed parsed = parse(t.text);
    if (t.value) {
        ASSERT_TRUE(parsed.value.has_value()) << describe(parsed.failure);
        EXPECT_EQ(*parsed.value, *t.value);
        EXPECT_EQ(toNumber(t.text), *t.value);
        EXPECT_EQ(toText(*parsed.value), QString::fromLatin1(t.shows));
    } else {
        EXPECT_FALSE(parsed.value.has_value()) << "converted to " << *parsed.value;
        EXPECT_EQ(describe(parsed.failure), describe(t.failure));
        const auto thrown = failureOf([&] { toNumber(t.text); });
        ASSERT_TRUE(thrown.has_value()) << "toNumber did not throw";
        EXPECT_EQ(describe(*thrown), describe(t.failure));
    }
}

}  // namespace

TEST(NumberText, WhatConvertsAndWhatDoesNot) {
    const std::vector<ParseCase> cases = {
        converts("0", 0, "0"),
        converts("05", 5, "5"),
        converts(" 5 ", 5, "5"),
        converts("+5", 5, "5"),
        converts("-7", -7, "-7"),
        converts("-0", 0, "0"),
        converts("2.5", 2.5, "2.5"),
        converts(".5", 0.5, "0.5"),
        converts("-.5", -0.5, "-0.5"),
        converts("5.", 5, "5"),
        converts("5.e3", 5000, "5000"),
        converts("1e3", 1000, "1000"),
        converts("1E+20", 1e20, "1E+20"),
        converts("2.5e-3", 0.0025, "0.0025"),
        converts(QStringLiteral("１２"), 12, "12"),
        converts(QStringLiteral("－３．５"), -3.5, "-3.5"),
        converts(QStringLiteral("＋７"), 7, "7"),
        // Tiny values are zero, not out of range; the smallest subnormal still converts.
        converts("1e-400", 0, "0"),
        converts("-1e-400", 0, "0"),
        converts("4.9e-324", 4.9e-324, "4.94065645841247E-324"),
        converts("1.7976931348623157e308", 1.7976931348623157e308, "1.79769313486232E+308"),
        converts("0e999999", 0, "0"),
        fails(""),
        fails(" "),
        fails("+"),
        fails("-"),
        fails("."),
        fails("-."),
        fails("1e"),
        fails("1e+"),
        fails("e5"),
        fails("abc"),
        fails("5a"),
        fails("5 5"),
        fails("- 5"),
        fails("--5"),
        fails("1.2.3"),
        fails("0x10"),
        fails("inf"),
        fails("-inf"),
        fails("nan"),
        fails("infinity"),
        fails("1,000"),
        fails("2,5"),
        fails(QStringLiteral("٣")),  // digits of other scripts are not the full-width ones
        fails("1e400", Failure::OutOfRange),
        fails("-1e400", Failure::OutOfRange),
        fails("1.8e308", Failure::OutOfRange),
        fails("1e99999999999999999999", Failure::OutOfRange),
    };
    for (const ParseCase &t : cases) expectParses(t);
}

// Texts longer than the short buffer the parser copies into.
TEST(NumberText, LongDigitStrings) {
    const QString sixtyFourDigits = "1" + QString(63, '0');
    const QString sixtyFiveDigits = "1" + QString(64, '0');
    const QString longFraction = "0." + QString(400, '0') + "1";
    const QString longWhole = QString(400, '9');
    const QString manyDigits = QString("1234567890").repeated(10);
    const std::vector<ParseCase> cases = {
        converts(sixtyFourDigits, 1e63, "1E+63"),
        converts(sixtyFiveDigits, 1e64, "1E+64"),
        converts("  " + sixtyFiveDigits + "  ", 1e64, "1E+64"),
        converts("-" + QString(300, '0') + "42", -42, "-42"),
        converts(manyDigits, 1.2345678901234568e99, "1.23456789012346E+99"),
        converts(longFraction, 0, "0"),
        converts(QString(200, '0') + "e500", 0, "0"),
        converts("0." + QString(100, '0') + "1e110", 1e9, "1000000000"),
        fails(longWhole, Failure::OutOfRange),
        converts(longWhole + "e-100", 1e300, "1E+300"),
        fails(longWhole + "e-50", Failure::OutOfRange),
        fails(sixtyFiveDigits + "x"),
    };
    for (const ParseCase &t : cases) expectParses(t);
}

TEST(NumberText, FormatsWithFifteenSignificantDigits) {
    struct Case {
        double value;
        const char *text;
    };
    const std::vector<Case> cases = {
        {5, "5"},
        {-34, "-34"},
        {100, "100"},
        {4.1, "4.1"},
        {3 * 0.1, "0.3"},
        {0.1 + 0.2, "0.3"},
        {-7.5, "-7.5"},
        {1.0 / 3, "0.333333333333333"},
        {-2.0 / 3, "-0.666666666666667"},
        {-0.0, "0"},
        {123456789012345, "123456789012345"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {1234567890123456, "1.23456789012346E+15"},
        {1e20, "1E+20"},
        {-1e20, "-1E+20"},
        {1e100, "1E+100"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.5e-7, "-1.5E-07"},
    };
    for (const Case &t : cases) {
        EXPECT_EQ(format(t.value).view(), t.text) << t.value;
        EXPECT_EQ(toText(t.value), QString::fromLatin1(t.text)) << t.value;
    }
}

TEST(NumberText, NonFiniteValuesDoNotFormat) {
    for (double v :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        const auto thrown = failureOf([&] { format(v); });
        ASSERT_TRUE(thrown.has_value()) << v;
        EXPECT_EQ(describe(*thrown), "OutOfRange") << v;
    }
}

TEST(NumberText, RoundsToInt32WithTiesToEven) {
    struct Case {
        double value;
        std::optional<std::int32_t> rounded;  // empty: outside the 32-bit range
    };
    const std::vector<Case> cases = {
        {2.5, 2},
        {3.5, 4},
        {10.5, 10},
        {-0.5, 0},
        {-2.5, -2},
        {-3.5, -4},
        {2.4999, 2},
        {2.5001, 3},
        {-7.6, -8},
        {2147483647, 2147483647},
        {2147483646.5, 2147483646},
        {-2147483648.0, INT32_MIN},
        {-2147483648.5, INT32_MIN},  // the even neighbour is still in range
        {2147483647.5, std::nullopt},
        {2147483648.0, std::nullopt},
        {-2147483649.0, std::nullopt},
        {-2147483649.5, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(QString::number(t.value, 'f', 4).toStdString());
        const auto thrown = failureOf([&] { toInt32(t.value); });
        if (t.rounded) {
            ASSERT_FALSE(thrown.has_value());
            EXPECT_EQ(toInt32(t.value), *t.rounded);
        } else {
            ASSERT_TRUE(thrown.has_value());
            EXPECT_EQ(describe(*thrown), "OutOfRange");
        }
    }
}

namespace {

// Reads and writes under a decimal-comma locale must still use the point.
void expectPointWhateverTheLocale() {
    EXPECT_EQ(parse(u"2.5").value, std::optional<double>(2.5));
    EXPECT_EQ(parse(u"-1234.75").value, std::optional<double>(-1234.75));
    EXPECT_FALSE(parse(u"2,5").value.has_value());
    EXPECT_FALSE(parse(u"1.234,5").value.has_value());
    EXPECT_EQ(toText(2.5), "2.5");
    EXPECT_EQ(toText(-1234567.25), "-1234567.25");  // no group separators either
    EXPECT_EQ(toText(1.5e20), "1.5E+20");
}

class QtLocaleGuard {
public:
    explicit QtLocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~QtLocaleGuard() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

class CLocaleGuard {
public:
    CLocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~CLocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

}  // namespace

TEST(NumberText, IgnoresAGermanQtLocale) {
    const QtLocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().decimalPoint(), ",");
    expectPointWhateverTheLocale();
}

TEST(NumberText, IgnoresAGermanCLocale) {
    const CLocaleGuard guard;
    const QtLocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    bool set = false;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"})
        if (std::setlocale(LC_ALL, name)) {
            set = true;
            break;
        }
    if (!set) GTEST_SKIP() << "no German C locale is installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    expectPointWhateverTheLocale();
}
