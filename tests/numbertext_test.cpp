// Conversions between the text of a Num box and numbers: what a user may type, how results are
// written, and the rounding of the residue tables.
#include "platform/numbertext.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <cfenv>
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

// A text as a failure shows it: long ones by their ends and length.
std::string shown(const QString &text) {
    if (text.size() <= 80) return text.toStdString();
    return (text.left(30) + QStringLiteral("...(%1 chars)...").arg(text.size()) + text.right(30))
        .toStdString();
}

void expectParses(const ParseCase &t) {
    SCOPED_TRACE("text \"" + shown(t.text) + "\"");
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

namespace {

// The decimal digits of `digits` times factor^n: the exact texts of boundaries between doubles.
QString timesPower(const QString &digits, int factor, int n) {
    std::vector<int> number;  // least significant digit first
    for (qsizetype i = digits.size() - 1; i >= 0; --i) number.push_back(digits[i].digitValue());
    for (int k = 0; k < n; ++k) {
        int carry = 0;
        for (int &d : number) {
            const int v = d * factor + carry;
            d = v % 10;
            carry = v / 10;
        }
        for (; carry; carry /= 10) number.push_back(carry % 10);
    }
    QString text;
    for (auto it = number.rbegin(); it != number.rend(); ++it) text += QChar(u'0' + *it);
    return text;
}

}  // namespace

// Pasted texts run long: however many digits, the value is the one they stand for,
// rounded once, also where only a digit far past the first hundreds decides the rounding.
TEST(NumberText, LongTextsConvertAsTheirWholeValue) {
    const QString zeros(100000, '0');
    // 2^53 + 1, halfway between two doubles; ties go to the even one below.
    const QString halfway = QStringLiteral("9007199254740993");
    // 2^-1075 (752 significant digits), halfway between 0 and the smallest subnormal.
    const QString halfSmallest = timesPower("1", 5, 1075);
    // 2^1024 - 2^970, halfway between the largest double and the first beyond the range.
    const QString overflowAt = timesPower("18014398509481983", 2, 970);
    ASSERT_EQ(halfSmallest.size(), 752);
    ASSERT_EQ(overflowAt.size(), 309);
    QString belowOverflow = overflowAt;
    belowOverflow.back() = QChar(belowOverflow.back().unicode() - 1);  // its last digit is even
    const double smallest = std::numeric_limits<double>::denorm_min();
    const std::vector<ParseCase> cases = {
        converts(zeros.left(99999) + "5", 5, "5"),
        converts("-" + zeros + "5.25", -5.25, "-5.25"),
        converts(QString(100000, QChar(u'０')) + QStringLiteral("５"), 5, "5"),
        converts(QString(100000, ' ') + "7" + QString(100000, ' '), 7, "7"),
        converts("0." + zeros + "1e100005", 1e4, "10000"),
        converts("5e" + zeros + "1", 50, "50"),
        converts("1." + zeros, 1, "1"),
        converts("0." + QString(100000, '3'), 1.0 / 3, "0.333333333333333"),
        converts(QString(100000, '9') + "e-99692", 1e308, "1E+308"),
        // Halfway, then a tail far past the kept digits: zeros keep the tie, a 1 breaks it.
        converts(halfway + "." + zeros, 9007199254740992.0, "9.00719925474099E+15"),
        converts(halfway + "." + zeros + "1", 9007199254740994.0, "9.00719925474099E+15"),
        converts("-" + halfway + zeros + "0e-100001", -9007199254740992.0, "-9.00719925474099E+15"),
        converts("-" + halfway + zeros + "1e-100001", -9007199254740994.0, "-9.00719925474099E+15"),
        converts(halfSmallest + "e-1075", 0, "0"),
        converts(halfSmallest + zeros + "e-101075", 0, "0"),
        converts(halfSmallest + zeros + "1e-101076", smallest, "4.94065645841247E-324"),
        converts("0." + zeros + halfSmallest + zeros + "1e99677", smallest,
                 "4.94065645841247E-324"),
        fails(overflowAt, Failure::OutOfRange),
        fails(overflowAt + "." + zeros + "1", Failure::OutOfRange),
        converts(belowOverflow + "." + QString(100000, '9'), 1.7976931348623157e308,
                 "1.79769313486232E+308"),
        // Beyond the range, or so small they are zero.
        fails("1" + zeros, Failure::OutOfRange),
        fails("-0." + zeros + "1e100310", Failure::OutOfRange),
        converts("0." + zeros + "1", 0, "0"),
        converts("1" + zeros + "e-100400", 0, "0"),
        // Long texts that are no numbers.
        fails(zeros.left(99999) + "x"),
        fails("1" + zeros + "e"),
        fails("0." + zeros + ".5"),
        fails(zeros + "5 5"),
        fails(zeros + "e" + zeros + "x"),
    };
    for (const ParseCase &t : cases) expectParses(t);
}

namespace {

// Converts `text` through the memo and alone, expecting the same outcome from both.
void expectMemoAgrees(Memo &memo, const QString &text) {
    SCOPED_TRACE("text \"" + shown(text) + "\"");
    const Parsed fresh = parse(text);
    const Parsed kept = memo.parse(text);
    ASSERT_EQ(kept.value.has_value(), fresh.value.has_value());
    if (fresh.value) {
        EXPECT_EQ(std::signbit(*kept.value), std::signbit(*fresh.value));
        EXPECT_EQ(*kept.value, *fresh.value);
        EXPECT_EQ(memo.toNumber(text), *fresh.value);
    } else {
        EXPECT_EQ(describe(kept.failure), describe(fresh.failure));
        const auto thrown = failureOf([&] { memo.toNumber(text); });
        ASSERT_TRUE(thrown.has_value()) << "toNumber did not throw";
        EXPECT_EQ(describe(*thrown), describe(fresh.failure));
    }
}

}  // namespace

// The memo hands back the outcome of the last text only while the text is the same: texts
// typed, erased and typed again, edited in place, alternating between a number and none.
TEST(NumberTextMemo, GivesWhatAFreshConversionGives) {
    Memo memo;
    const QString zeros(99999, '0');
    QString text = QStringLiteral("12");
    const QString sequence[] = {"12",        "1",
                                "12",        "12x",
                                "12",        "-0",
                                "0",         "",
                                "-",         "1e400",
                                "1e40",      "１２",
                                "12",        " 12 ",
                                zeros + "5", zeros + "6",
                                zeros + "5", zeros + "x",
                                zeros + "5", zeros + "x",
                                "1" + zeros, "1" + zeros + "e-99999",
                                "1" + zeros};
    for (const QString &typed : sequence) {
        expectMemoAgrees(memo, typed);
        expectMemoAgrees(memo, typed);
        expectMemoAgrees(memo, QString(typed));  // a copy shares the buffer
        expectMemoAgrees(memo, QString(typed.constData(), typed.size()));  // another buffer
    }

    // One string edited in place: the memo's copy keeps the old text, the string moves away.
    expectMemoAgrees(memo, text);
    text[1] = QLatin1Char('3');
    expectMemoAgrees(memo, text);
    text.chop(1);
    expectMemoAgrees(memo, text);
    text.append(QLatin1Char('x'));
    expectMemoAgrees(memo, text);
    text.replace(1, 1, QStringLiteral("7"));
    expectMemoAgrees(memo, text);
}

// A string over raw data owns no buffer: its characters may change under the same pointer, or
// go away while the memo still holds the last text.
TEST(NumberTextMemo, RawDataIsNeverTakenForTheSameText) {
    Memo memo;
    std::vector<char16_t> digits = {u'4', u'2'};
    const QString raw = QString::fromRawData(reinterpret_cast<const QChar *>(digits.data()), 2);
    expectMemoAgrees(memo, raw);
    digits[0] = u'x';
    expectMemoAgrees(memo, raw);
    digits[0] = u'5';
    expectMemoAgrees(memo, raw);
    {
        std::vector<char16_t> gone = {u'9'};
        expectMemoAgrees(memo,
                         QString::fromRawData(reinterpret_cast<const QChar *>(gone.data()), 1));
    }
    expectMemoAgrees(memo, QStringLiteral("8"));
    expectMemoAgrees(memo, QStringLiteral("9"));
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
    // Whole numbers read the same from their integer shortcut.
    for (const std::int32_t n : {0, 7, -34, 100, 2147483647, -2147483647 - 1})
        EXPECT_EQ(format(n).view(), format(double(n)).view()) << n;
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

class RoundingModeGuard {
public:
    explicit RoundingModeGuard(int mode) : saved_(std::fegetround()) { std::fesetround(mode); }
    ~RoundingModeGuard() { std::fesetround(saved_); }

private:
    int saved_;
};

}  // namespace

// Another library (a printer driver, a plug-in) may leave the floating-point rounding mode changed;
// the residues must not follow it.
TEST(NumberText, RoundsToInt32AlikeInEveryRoundingMode) {
    struct Case {
        double value;
        std::int32_t rounded;
    };
    const std::vector<Case> cases = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.4999999999999996, 2},
        {2.5000000000000004, 3},
        {-0.49999999999999994, 0},
        {0.49999999999999994, 0},
        {-2147483648.5, INT32_MIN},
        {2147483646.5, 2147483646},
    };
    const std::pair<int, const char *> modes[] = {{FE_TONEAREST, "to nearest"},
                                                  {FE_UPWARD, "upward"},
                                                  {FE_DOWNWARD, "downward"},
                                                  {FE_TOWARDZERO, "toward zero"}};
    for (const auto &[mode, name] : modes) {
        const RoundingModeGuard guard(mode);
        ASSERT_EQ(std::fegetround(), mode) << name;
        for (const Case &t : cases) {
            EXPECT_EQ(toInt32(t.value), t.rounded) << name << ": " << t.value;
        }
        const auto thrown = failureOf([] { toInt32(2147483647.5); });
        ASSERT_TRUE(thrown.has_value()) << name;
        EXPECT_EQ(describe(*thrown), "OutOfRange") << name;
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
