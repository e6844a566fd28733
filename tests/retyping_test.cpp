// Typing, erasing and typing the same text again, long pastes, texts that alternate between a
// number and none: after every step each square form shows what a fresh conversion of the text of
// Num as it reads now gives, and so do the views opened after such steps. Num takes texts up to
// its bound whole, so a pasted text of 100 000 characters shows like the short text of the same
// value, and refuses a longer one whole, which leaves the text and the square as they were.
#include <QTest>
#include <map>
#include <optional>
#include <string>

#include "platform/boundedundoedit.h"
#include "platform/numbertext.h"
#include "square/composition.h"
#include "square/residue.h"
#include "support.h"

using namespace support;

namespace {

struct SquareCase {
    int dimension;
    const char *residueButton;
    const char *symmetricButton;  // none below order 27
    // The value labels beside the square: those worked out from the value, and the averages,
    // which copy the text of Num itself.
    QStringList computedLabels;
    QStringList asTypedLabels;
};

const QStringList kForm1Computed = {"lbl31", "lbl32", "lbl33", "lbl34", "lbl51",
                                    "lbl52", "lbl53", "lbl61", "lbl62", "lbl71"};
const QStringList kForm1AsTyped = {"lbl35", "lbl36", "lbl37", "lbl38", "lbl72"};
const QStringList kForm2Computed = {"lbl31", "lbl32", "lbl33", "lbl34", "lbl51", "lbl52", "lbl53",
                                    "lbl54", "lbl55", "lbl56", "lbl57", "lbl58", "lbl59", "lbl61",
                                    "lbl62", "lbl63", "lbl65", "lbl66", "lbl67", "lbl71", "lbl72",
                                    "lbl73", "lbl75", "lbl76", "lbl77"};
const QStringList kForm2AsTyped = {"lbl35", "lbl36", "lbl37", "lbl38",
                                   "lbl64", "lbl68", "lbl74", "lbl78"};

void PrintTo(const SquareCase &c, std::ostream *os) {
    *os << "Form" << c.dimension;
}

QString message(const numtext::Parsed &parsed) {
    if (parsed.value) return {};
    return parsed.failure == numtext::Failure::NotANumber
               ? QStringLiteral("숫자가 아닙니다")
               : QStringLiteral("범위를 벗어난 값입니다");
}

std::string shortly(const QString &text) {
    if (text.size() <= 20) return '"' + text.toStdString() + '"';
    return '"' + text.left(4).toStdString() + "..." + text.right(4).toStdString() + "\" (" +
           std::to_string(text.size()) + " chars)";
}

// The cells of the square around `n`, each converted on its own.
QStringList squareAround(int dimension, double n) {
    const square::OffsetTable table(dimension);
    const int centre = square::centreOf(dimension);
    QStringList cells;
    for (int r = 0; r < table.order(); ++r)
        for (int c = 0; c < table.order(); ++c)
            cells << numtext::toText(r == centre && c == centre ? n : n + table.at(r, c));
    return cells;
}

QStringList residuesAround(int dimension, double n) {
    const int order = square::orderOf(dimension);
    const int s = order / 3;
    QStringList cells;
    for (int r = 0; r < order; ++r) {
        for (int c = 0; c < order; ++c) {
            const int k = square::kResidueOffsets[r / s][c / s];
            cells << QString::number(square::residueOf(numtext::toInt32(k ? n + k : n)));
        }
    }
    return cells;
}

QStringList centreColumnAround(int dimension, double n) {
    const int centre = square::centreOf(dimension);
    QStringList cells;
    for (int r = 0; r < square::orderOf(dimension); ++r)
        cells << numtext::toText(r == centre ? n : n + square::centreColumnOffset(dimension, r));
    return cells;
}

enum class Kind { Type, Keys, Backspace, Paste, Drop };

struct Step {
    Kind kind;
    QString text;
    bool openViews = false;  // then open each view of the square, check it and close it
    bool refused = false;    // past the bound: Num keeps its text
};

class RetypingTest : public FormsTest, public testing::WithParamInterface<SquareCase> {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        startProgram();
        click("Veltrim", QStringLiteral("Command%1").arg(GetParam().dimension));
    }

    QString square() const { return QStringLiteral("Form%1").arg(GetParam().dimension); }

    QStringList captions(const QStringList &labels) const {
        QStringList texts;
        for (const QString &name : labels) {
            FitLabel *label = control<FitLabel>(square(), name);
            texts << (label ? label->text() : QStringLiteral("<missing>"));
        }
        return texts;
    }

    // Long texts must not reach the log whole.
    void expectCaptions(const QStringList &labels, const QStringList &expected) const {
        const QStringList texts = captions(labels);
        for (qsizetype i = 0; i < labels.size(); ++i)
            EXPECT_TRUE(texts[i] == expected.value(i))
                << labels[i].toStdString() << " reads " << shortly(texts[i]) << ", not "
                << shortly(expected.value(i));
    }

    void act(const Step &step) {
        QLineEdit *box = num(square());
        switch (step.kind) {
            case Kind::Type:
                typeNum(square(), step.text);
                break;
            case Kind::Keys:
                QTest::keyClicks(box, step.text);
                break;
            case Kind::Backspace:
                QTest::keyClick(box, Qt::Key_Backspace);
                break;
            case Kind::Paste:
                pasteNum(square(), step.text);
                break;
            case Kind::Drop:
                drop(box, step.text, QPoint(1, box->height() / 2));
                break;
        }
        settle();
    }

    // Opens the view by its button on the square form, compares the grid `gridName` with what
    // the text gives, and closes the view again.
    void checkView(const char *button, const QString &view, const char *gridName,
                   const std::optional<QStringList> &expected) {
        click(square(), button);
        FlexGrid *g = grid(view, gridName);
        ASSERT_NE(g, nullptr) << view.toStdString();
        const QStringList texts = allTexts(g);
        if (expected)
            EXPECT_TRUE(texts == *expected)
                << view.toStdString() << " cell 0 reads " << texts.value(0).toStdString();
        else
            EXPECT_TRUE(texts.join(QString()).isEmpty()) << view.toStdString() << " wrote cells";
        form(view)->close();
        settle();
    }
};

TEST_P(RetypingTest, EveryStepShowsWhatTheTextNowGives) {
    const SquareCase &sc = GetParam();
    const int d = sc.dimension;
    const QString zeros(99999, '0');
    const qsizetype bound = BoundedUndoEdit::kMaxText;
    const QString pastTheBound = QString(bound, '0') + "9";
    const Step steps[] = {
        {Kind::Type, "12"},
        {Kind::Backspace, {}},                               // "1"
        {Kind::Keys, "2", true},                             // "12" again
        {Kind::Keys, "x", true},                             // "12x"
        {Kind::Backspace, {}},                               // "12"
        {Kind::Keys, "x"},                                   // "12x" again
        {Kind::Backspace, {}, true},                         // "12"
        {Kind::Paste, zeros + "5", true},                    // the value 5
        {Kind::Paste, zeros + "x", true},                    // no number
        {Kind::Paste, zeros + "5"},                          // 5 again
        {Kind::Backspace, {}},                               // long zeros: 0
        {Kind::Keys, "5", true},                             // the same long text again
        {Kind::Keys, "x"},                                   // no number
        {Kind::Backspace, {}, true},                         // the same long text again
        {Kind::Type, ""},                                    // skipped: nothing changes
        {Kind::Keys, "5"},                                   // the short twin of the long text
        {Kind::Paste, zeros + "5", true},                    // the long twin
        {Kind::Paste, "1" + zeros + "0"},                    // beyond a double
        {Kind::Paste, zeros + "5", true},                    // 5 once more
        {Kind::Paste, zeros + "6"},                          // 6
        {Kind::Paste, zeros + "5x"},                         // a number, then no number
        {Kind::Paste, "-0." + zeros + "25e99999"},           // -0.25: the exponent undoes the zeros
        {Kind::Type, "-0"},                                  // -, skipped, then -0
        {Kind::Paste, "-" + zeros + "7.5e0"},                // -7.5
        {Kind::Paste, pastTheBound, true, true},             // refused: still -7.5
        {Kind::Drop, pastTheBound, false, true},             // refused
        {Kind::Paste, QString(bound - 1, '0') + "8", true},  // 8, at the bound
        {Kind::Keys, "1", false, true},                      // refused: still 8
        {Kind::Drop, "1", false, true},                      // refused
        {Kind::Backspace, {}},                               // 0
        {Kind::Keys, "3"},                                   // 3, at the bound again
        {Kind::Backspace, {}},                               // 0
        {Kind::Drop, "7"},                                   // a 7 among the zeros, at the bound
        {Kind::Type, "0", true},                             // the text the form opened with
    };
    FlexGrid *g = grid(square());
    ASSERT_NE(g, nullptr);
    QStringList cells = allTexts(g);
    const QStringList looksAtLoad = cellLooks(g);
    QString mark;
    // A failing text leaves every label as the last number wrote it.
    QString averaged = num(square())->text();
    QStringList computed = captions(sc.computedLabels);
    std::map<double, QStringList> computedFor;  // as each value first showed them
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step &step = steps[i];
        const QString before = num(square())->text();
        act(step);
        const QString text = num(square())->text();
        SCOPED_TRACE("step " + std::to_string(i) + ", Num reads " + shortly(text));
        if (step.refused) {
            EXPECT_TRUE(text == before) << "a change past the bound was not refused whole";
        } else if (step.kind == Kind::Paste) {
            EXPECT_TRUE(text == step.text) << "the paste was cut";
        } else if (step.kind == Kind::Drop) {
            EXPECT_EQ(text.size(), before.size() + step.text.size()) << "the drop was not taken";
        }
        const numtext::Parsed parsed = numtext::parse(text);
        if (text.isEmpty() || text == QLatin1String("-")) {
            // The Change handler skips these texts.
        } else if (parsed.value) {
            cells = squareAround(d, *parsed.value);
            mark.clear();
            averaged = text;
            computed =
                computedFor.try_emplace(*parsed.value, captions(sc.computedLabels)).first->second;
        } else {
            mark = message(parsed);
        }
        const QStringList shown = allTexts(g);
        EXPECT_TRUE(shown == cells)
            << "the centre cell reads " << shortly(g->textMatrix(g->rows() / 2, g->cols() / 2));
        EXPECT_EQ(num(square())->toolTip(), mark);
        expectCaptions(sc.computedLabels, computed);
        expectCaptions(sc.asTypedLabels, QStringList(sc.asTypedLabels.size(), averaged));
        EXPECT_EQ(cellLooks(g), looksAtLoad);
        if (!step.openViews) continue;

        checkView(sc.residueButton, QStringLiteral("frmMod%1").arg(d), "grdGrid",
                  parsed.value ? std::optional(residuesAround(d, *parsed.value)) : std::nullopt);
        if (sc.symmetricButton)
            checkView(
                sc.symmetricButton, QStringLiteral("frmMedian%1").arg(d), "grdGrid",
                parsed.value ? std::optional(centreColumnAround(d, *parsed.value)) : std::nullopt);
        EXPECT_EQ(num(square())->toolTip(), mark) << "after the views";
        EXPECT_TRUE(allTexts(g) == cells) << "after the views";
    }

    // The labels a value first showed, from whatever text, are those of its short twin.
    for (const auto &[value, labels] : computedFor) {
        if (sc.computedLabels.isEmpty()) break;
        const QString twin = numtext::toText(value);
        SCOPED_TRACE("typed the short twin " + twin.toStdString());
        typeNum(square(), twin);
        expectCaptions(sc.computedLabels, labels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EverySquare, RetypingTest,
    testing::Values(SquareCase{1, "Command1", nullptr, kForm1Computed, kForm1AsTyped},
                    SquareCase{2, "Command2", nullptr, kForm2Computed, kForm2AsTyped},
                    SquareCase{3, "Command5", "Command3", {}, {}},
                    SquareCase{4, "Command5", "Command4", {}, {}}),
    [](const auto &info) { return "Form" + std::to_string(info.param.dimension); });

}  // namespace
