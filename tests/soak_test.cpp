// A long seeded run of random user actions across every form, screen-reader presses and texts past
// Num's bound among them, checked after each action against a model of what the user should see.
// SOAK_SEED and SOAK_STEPS replay or shorten a run.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "forms/shell.h"
#include "platform/boundedundoedit.h"
#include "platform/help.h"
#include "platform/numbertext.h"
#include "square/composition.h"
#include "square/residue.h"
#include "support.h"

using namespace support;

namespace {

// A square form's buttons; its views are frmMod<dimension> and frmMedian<dimension>.
struct Square {
    const char *name;
    // Selects the square in the model: opened() reads kSquares[dimension - 1], and dimension is
    // also the index into dimensionButton.
    int dimension;
    // Entry 0 is never read, because a target dimension is always 1 to 4 and a form's own
    // dimension is skipped before indexing.
    const char *dimensionButton[5];  // by target dimension; none for its own
    // The button that opens the view frmMod<dimension>, which viewShown and residuesWrong then
    // check.
    const char *residueButton;
    // When this is null, the Symmetric action gets zero weight and pressTwice and
    // pressBehindQuestion never pick it.
    const char *symmetricButton;  // only from order 27 on
};

// Listed in dimension order, so kSquares[d - 1] is FormD and each dimensionButton row names the
// button that leaves for square d.
const Square kSquares[] = {
    {"Form1", 1, {nullptr, nullptr, "Command2", "Command3", "Command4"}, "Command1", nullptr},
    {"Form2", 2, {nullptr, "Command1", nullptr, "Command3", "Command4"}, "Command2", nullptr},
    {"Form3", 3, {nullptr, "Command1", "Command2", nullptr, "Command4"}, "Command5", "Command3"},
    {"Form4", 4, {nullptr, "Command1", "Command2", "Command3", nullptr}, "Command5", "Command4"},
};

// The value labels beside the squares of order 3 and 9.
struct PairLabels {
    // Object names of two centre-column labels and their sum: upper is row i, lower is row order -
    // 1 - i, and sum shows n + n.
    const char *upper, *lower, *sum;
};
// Only the squares of dimension 1 and 2 carry these labels; labelsWrong returns early for the
// others.
struct StatisticLabels {
    // Each shows order × n.
    std::vector<const char *> lineSums;
    // Shows order × order × n.
    const char *total;
    // Each shows Num's text exactly as typed, not the parsed value.
    std::vector<const char *> asTyped;
    // One per row of the square, read by row index up to order, so it needs at least order
    // entries.
    std::vector<const char *> centreColumn;
    // Pair i pairs row i with row order - 1 - i.
    std::vector<PairLabels> pairs;
};
// Three centre-column labels and a single pair.
const StatisticLabels kForm1Labels{{"lbl31", "lbl32", "lbl33"},
                                   "lbl34",
                                   {"lbl35", "lbl36", "lbl37", "lbl38", "lbl72"},
                                   {"lbl51", "lbl52", "lbl53"},
                                   {{"lbl61", "lbl62", "lbl71"}}};
// Nine centre-column labels and four pairs.
const StatisticLabels kForm2Labels{
    {"lbl31", "lbl32", "lbl33"},
    "lbl34",
    {"lbl35", "lbl36", "lbl37", "lbl38", "lbl64", "lbl68", "lbl74", "lbl78"},
    {"lbl51", "lbl52", "lbl53", "lbl54", "lbl55", "lbl56", "lbl57", "lbl58", "lbl59"},
    {{"lbl61", "lbl62", "lbl63"},
     {"lbl65", "lbl66", "lbl67"},
     {"lbl71", "lbl72", "lbl73"},
     {"lbl75", "lbl76", "lbl77"}}};

// The tool tip the model expects on Num for a failure; every failure other than NotANumber maps to
// the out-of-range text.
QString message(numtext::Failure failure) {
    return failure == numtext::Failure::NotANumber ? QStringLiteral("숫자가 아닙니다")
                                                   : QStringLiteral("범위를 벗어난 값입니다");
}

// A number as the program writes it; whole numbers short of 15 digits are spelled out
// independently of the number text.
QString shown(double x) {
    // For example, 3.0 gives "3" and -0.0 gives "0" through the qint64 cast; 1e15 and any fraction
    // go to numtext::toText.
    if (x == std::trunc(x) && std::fabs(x) < 1e15) return QString::number(qint64(x));
    return numtext::toText(x);
}

// Whole values no larger than 2^40 in magnitude stay exact integers in a double after adding small
// offsets, so only these have their view contents compared.
bool wholeAndExact(double x) {
    return x == std::trunc(x) && std::fabs(x) <= 0x1p40;
}

// Keeps failure messages short: a 10 000-character paste prints its first 40 characters, then
// "...(10000 chars)". Texts of 60 characters or fewer print whole.
std::string str(const QString &s) {
    return s.size() > 60 ? QString("%1...(%2 chars)").arg(s.left(40)).arg(s.size()).toStdString()
                         : s.toStdString();
}

// Each step performs one user action on the real forms, mirrors its effect in the model fields
// below, and then wrong() compares every visible form against the model.
class SoakTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // A set but non-numeric SOAK_SEED becomes 0 through toUInt, which is still a valid seed.
        seed_ = qEnvironmentVariableIsSet("SOAK_SEED") ? qgetenv("SOAK_SEED").toUInt() : 20240611u;
        // An invalid SOAK_STEPS reads as 0, so the run does nothing.
        steps_ = qEnvironmentVariableIsSet("SOAK_STEPS")
                     ? qEnvironmentVariableIntValue("SOAK_STEPS")
                     : 20000;
        rng_.seed(seed_);
        // Printed and flushed before the run, so the seed appears even if the process aborts.
        std::printf("soak: SOAK_SEED=%u SOAK_STEPS=%d\n", seed_, steps_);
        std::fflush(stdout);
        // The static message handler has no fixture pointer of its own; active_ lets it print the
        // replay on a fatal message.
        active_ = this;
        previousHandler_ = qInstallMessageHandler(onMessage);
    }
    void TearDown() override {
        // The previous handler is restored before active_ is cleared.
        qInstallMessageHandler(previousHandler_);
        active_ = nullptr;
        FormsTest::TearDown();
    }

    // ---- the model of what the user should see ----
    const Square *square_ = nullptr;  // the open square form; none while on the start-up form
    // Must equal Num's text after every action; wrong() compares them character for character.
    QString text_;                    // Num as typed
    // Counted in QChar units, as QLineEdit::cursorPosition reports it.
    int cursor_ = 0;
    // Set by selectAll; the next accepted insert or key clears it. A refused insert leaves it set.
    bool allSelected_ = false;
    // Any parse that succeeds updates this, even one whose labels overflow.
    double cellsFrom_ = 0;              // the centre number the square was last filled from
    std::optional<double> labelsFrom_;  // unknown after a label failed half-way
    QString labelsText_;
    std::optional<numtext::Failure> mark_;
    std::map<QString, std::vector<QStringList>> views_;  // open views and their numbers at opening

    // ---- the run ----
    unsigned seed_ = 0;
    int steps_ = 0;
    // replay() reports step_ + 1 as SOAK_STEPS, so a rerun with the same seed ends on the failing
    // step.
    int step_ = 0;
    std::mt19937 rng_;
    // Holds at most the last 50 actions; note() drops the oldest.
    std::deque<std::string> log_;
    // Printed at the end of the run as a record of what the run exercised.
    std::map<std::string, int> tally_;  // actions by kind, and what they led to
    static inline SoakTest *active_ = nullptr;
    static inline QtMessageHandler previousHandler_ = nullptr;

    // Qt aborts after a fatal message, so the replay text is written before the message is
    // forwarded.
    static void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg) {
        if (type == QtFatalMsg && active_) std::fprintf(stderr, "%s\n", active_->replay().c_str());
        // The offscreen platform says so at every window it shows.
        if (type == QtWarningMsg && msg.startsWith(QLatin1String("This plugin does not support")))
            return;
        // Every other message, and the fatal one, goes on to the handler that was installed
        // before.
        previousHandler_(type, context, msg);
    }

    std::string replay() const {
        std::ostringstream out;
        out << "soak failed at step " << step_ << "; replay with SOAK_SEED=" << seed_
            << " SOAK_STEPS=" << step_ + 1 << "\nlast actions:\n";
        for (const std::string &line : log_) out << "  " << line << "\n";
        return out.str();
    }

    void note(const std::string &action) {
        // The kind is the action up to its first quote or digit, with trailing spaces removed. For
        // example, "presses Backspace 2 times" counts as "presses Backspace", and "opens view
        // frmMod1 by Command1" counts as "opens view frmMod".
        std::string kind = action.substr(0, action.find_first_of("\"0123456789"));
        while (!kind.empty() && kind.back() == ' ') kind.pop_back();
        ++tally_[kind];
        std::ostringstream line;
        // "Veltrim" stands for the start-up form while no square is open.
        line << step_ << ": " << (square_ ? square_->name : "Veltrim") << " " << action;
        log_.push_back(line.str());
        if (log_.size() > 50) log_.pop_front();
    }

    // n must be at least 1. Callers keep to this, for example CloseView gets zero weight while
    // views_ is empty.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // Only valid while a square form is open, since it dereferences square_.
    QLineEdit *box() { return num(square_->name); }

    // ---- the program's reaction to a change of Num, as the model sees it ----
    void changed(const QString &before) {
        if (text_ == before) return;  // no change, no handler
        // Empty text, a lone minus or a lone full-width minus leave the mark, cells and labels as
        // they were.
        if (text_.isEmpty() || text_ == QLatin1String("-") || text_ == QStringLiteral("－")) return;
        const numtext::Parsed parsed = numtext::parse(text_);
        if (!parsed.value) {
            // A text that fails to parse sets the mark but keeps the cells and labels of the last
            // good value.
            mark_ = parsed.failure;
            return;
        }
        const double n = *parsed.value;
        cellsFrom_ = n;
        mark_.reset();
        // Only squares of dimension 1 and 2 have statistic labels to follow.
        if (square_->dimension <= 2) {
            const double order = square::orderOf(square_->dimension);
            // For example, with order 3 and n = 1e308, 9 × n is infinite, so Num is marked. The
            // labels count as unknown because some may have been written before the failure.
            if (!std::isfinite(order * order * n) || !std::isfinite(n + n)) {
                mark_ = numtext::Failure::OutOfRange;
                labelsFrom_.reset();
            } else {
                labelsFrom_ = n;
                labelsText_ = text_;
            }
        }
    }

    void insert(const QString &s) {
        // Past the bound Num refuses the change whole.
        if ((allSelected_ ? 0 : text_.size()) + s.size() > BoundedUndoEdit::kMaxText) {
            ++tally_["refused past the bound"];
            return;
        }
        const QString before = text_;
        // A replacement clears the selection and starts from an empty text.
        if (allSelected_) {
            text_.clear();
            cursor_ = 0;
            allSelected_ = false;
        }
        text_.insert(cursor_, s);
        cursor_ += int(s.size());
        // Compared with the text before, so a change that ends with the same text triggers
        // nothing.
        changed(before);
    }

    // ---- the user's keys ----
    void typeAscii(char c) {
        // The real key reaches Num first; the model then applies the same insert.
        QTest::keyClicks(box(), QString(QLatin1Char(c)));
        insert(QString(QLatin1Char(c)));
    }

    // Hangul and full-width characters come from the input method, committed one at a time.
    void commit(QChar c) {
        // A commit string with no preedit, as an input method sends when a character is finished.
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(box(), &event);
        insert(QString(c));
    }

    void type(const QString &s) {
        for (QChar c : s) {
            // Code points below 0x80 go as key clicks; all others go through the input method.
            if (c.unicode() < 0x80)
                typeAscii(char(c.unicode()));
            else
                commit(c);
        }
    }

    void key(Qt::Key k) {
        // The key is sent before the model changes, and the model then follows QLineEdit's editing
        // rules.
        QTest::keyClick(box(), k);
        const QString before = text_;
        // With the whole text selected, Backspace and Delete both empty Num.
        if (allSelected_ && (k == Qt::Key_Backspace || k == Qt::Key_Delete)) {
            text_.clear();
            cursor_ = 0;
        } else if (allSelected_) {
            // Moves over a selection are not modelled, so this case is reported as a failure
            // instead of being guessed.
            ADD_FAILURE() << "the model keeps no selection for this key";
        } else if (k == Qt::Key_Backspace && cursor_ > 0) {
            text_.remove(--cursor_, 1);
        } else if (k == Qt::Key_Delete && cursor_ < text_.size()) {
            text_.remove(cursor_, 1);
        } else if (k == Qt::Key_Home) {
            cursor_ = 0;
        } else if (k == Qt::Key_End) {
            cursor_ = int(text_.size());
        } else if (k == Qt::Key_Left) {
            cursor_ = std::max(0, cursor_ - 1);
        } else if (k == Qt::Key_Right) {
            cursor_ = std::min(int(text_.size()), cursor_ + 1);
        }
        // Any key ends the selection in the model.
        allSelected_ = false;
        // Cursor moves leave the text unchanged, so changed() returns at once.
        changed(before);
    }

    void selectAll() {
        // Ctrl+A leaves QLineEdit's cursor at the end, which the model copies.
        QTest::keyClick(box(), Qt::Key_A, Qt::ControlModifier);
        allSelected_ = true;
        cursor_ = int(text_.size());
    }

    void paste(const QString &s) {
        QApplication::clipboard()->setText(s);
        // Goes through the real clipboard and Ctrl+V, so the edit's paste path, including its
        // bound, is exercised.
        QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
        insert(s);
    }

    // ---- what the user types ----
    QString randomKeys() {
        // Digits appear four times in the 50 characters, so a random pick is a digit 80 % of the
        // time.
        static const QString ascii =
            QStringLiteral("0123456789012345678901234567890123456789--++..eE  ");
        // Full-width digits and signs, Hangul syllables and the ideographic space.
        static const QString other = QStringLiteral("０１２３４５６７８９－＋．가중앙수\u3000");
        QString s;
        // Each action types 1 to 6 characters, 85 % of them from the ASCII set.
        for (int i = 1 + below(6); i > 0; --i)
            s += chance(0.85) ? ascii[below(int(ascii.size()))] : other[below(int(other.size()))];
        return s;
    }

    QString randomNumber() {
        QString s;
        switch (below(9)) {
            case 0:
                // A small whole number from -1000 to 1000.
                s = QString::number(below(2001) - 1000);
                break;
            case 1: {
                // Within 20 of a 32-bit limit: 2147483627 to 2147483667, or -2147483668 to
                // -2147483628.
                const qint64 limit = chance(0.5) ? 2147483647 : -2147483648LL;
                s = QString::number(limit + below(41) - 20);
                break;
            }
            case 2: {
                // A 32-bit draw shifted left by 8 bits, with 8 random low bits, stays below 2^40.
                // Subtracting 2^40 keeps the magnitude within wholeAndExact's bound.
                const qint64 high = rng_();
                s = QString::number((high << 8 | below(256)) % (qint64(1) << 41) -
                                    (qint64(1) << 40));
                break;
            }
            case 3: {
                const double x = std::uniform_real_distribution<double>(-1e6, 1e6)(rng_);
                // The 'g' format with 1 to 17 significant digits may round the value or switch to
                // exponent form.
                s = QString::number(x, 'g', 1 + below(17));
                break;
            }
            case 4:
                // Exponents from -330 to 309: 1e-330 lies below the smallest double, and 9e309
                // lies above the largest.
                s = QStringLiteral("%1e%2").arg(1 + below(9)).arg(below(640) - 330);
                break;
            case 5:
                s = QStringLiteral("%1.%2").arg(below(100)).arg(below(1000));
                break;
            case 6:
                s = QStringLiteral("0%1").arg(below(1000));
                break;
            case 7:
                s = QStringLiteral("%1.").arg(below(1000));
                break;
            default:
                s = QStringLiteral(".%1").arg(below(1000));
                break;
        }
        // Decorations that the parser must accept or reject: a leading plus, surrounding spaces,
        // and full-width forms.
        if (chance(0.1)) s = QLatin1Char('+') + s;
        if (chance(0.1)) s = QLatin1Char(' ') + s + QLatin1Char(' ');
        if (chance(0.15)) {
            for (QChar &c : s) {
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    c = QChar(char16_t(u'０' + (c.unicode() - '0')));
                else if (c == QLatin1Char('-'))
                    c = QChar(u'－');
                else if (c == QLatin1Char('.'))
                    c = QChar(u'．');
            }
        }
        return s;
    }

    QString randomPaste() {
        QString s;
        switch (below(11)) {
            case 0:
                // 10 000 random digits, far more than a double can hold exactly.
                for (int i = 0; i < 10000; ++i) s += QChar(u'0' + below(10));
                break;
            case 1:
                s = QStringLiteral("0.");
                while (s.size() < 10000) s += QChar(u'0' + below(10));
                break;
            case 2:
                // 9999 spaces before a single digit.
                s = QString(9999, QLatin1Char(' ')) + QChar(u'0' + below(10));
                break;
            case 3:
                // "0." followed by 9990 zeros and a 1 is 10^-9991; times 10^9990, the whole text
                // is 0.1, a small number written at great length.
                s = QStringLiteral("0.") + QString(9990, QLatin1Char('0')) +
                    QStringLiteral("1e9990");
                break;
            case 4:
                // 10 000 Hangul syllables counted up from U+AC00.
                for (int i = 0; i < 10000; ++i) s += QChar(char16_t(u'가' + below(2000)));
                break;
            // Num takes 100 000 characters: some that convert, and some that do not.
            case 5:
                s = QString(99999, QLatin1Char('0')) + QChar(u'0' + below(10));
                break;
            case 6:
                // "-0.", 99 990 zeros, digit d and "e99992" give -d × 10^-99991 × 10^99992, which
                // is -10d.
                s = QStringLiteral("-0.") + QString(99990, QLatin1Char('0')) +
                    QStringLiteral("%1e99992").arg(1 + below(9));
                break;
            case 7:
                s = QString(99999, QLatin1Char('0')) + QStringLiteral("x-.e").at(below(4));
                break;
            // Up to Num's bound, and just past it.
            case 8:
                // Exactly kMaxText characters, which the bound still allows when the length
                // already in Num leaves room.
                s = QString(BoundedUndoEdit::kMaxText - 1, QLatin1Char('0')) +
                    QChar(u'1' + below(9));
                break;
            case 9:
                // kMaxText + 1 or kMaxText + 2 characters, which the model always refuses.
                s = QString(BoundedUndoEdit::kMaxText + below(2), QLatin1Char('0')) +
                    QChar(u'1' + below(9));
                break;
            default:
                // 10^99999 lies far past the largest double.
                s = QLatin1Char('1') + QString(99999, QLatin1Char('0'));
                break;
        }
        return s;
    }

    // ---- actions ----
    void onStartupForm() {
        // Cases 0 to 4 cover help, exit and double presses; the other three of the eight values
        // open a square.
        switch (below(8)) {
            case 0:
                helpAction(true);
                break;
            case 1:
                helpAction(false);
                break;
            case 2:
                exitNo();
                break;
            case 3:
                exitAgain();
                break;
            case 4:
                pressTwice();
                break;
            default: {
                const int dimension = 1 + below(4);
                note("clicks Command" + std::to_string(dimension));
                // On the start-up form, CommandN opens the square of dimension N.
                click("Veltrim", QStringLiteral("Command%1").arg(dimension));
                opened(dimension);
            }
        }
    }

    // The model of a freshly loaded square: Num reads "0" with the cursor after it, the cells and
    // labels come from 0, and there is no mark. Open views are kept.
    void opened(int dimension) {
        square_ = &kSquares[dimension - 1];
        text_ = QStringLiteral("0");
        cursor_ = 1;
        allSelected_ = false;
        cellsFrom_ = 0;
        labelsFrom_ = 0;
        labelsText_ = text_;
        mark_.reset();
    }

    void onSquareForm() {
        // Past 1000 characters, the weights favour replacing or clearing the text, so long texts
        // do not pile up.
        const bool longText = text_.size() > 1000;
        enum {
            Keys,
            Number,
            Backspace,
            Move,
            Clear,
            Paste,
            Dimension,
            Residue,
            Symmetric,
            CloseView,
            Help,
            F1,
            Exit,
            BehindQuestion,
            ExitAgain,
            TwoPresses
        };
        // A screen reader's press is an animated click, a tenth of a second each: rarer.
        std::discrete_distribution<int> pickAction(
            {longText ? 5.0 : 30.0, longText ? 40.0 : 10.0, 10, 5, longText ? 40.0 : 5.0, 0.25, 4,
             3, square_->symmetricButton ? 3.0 : 0.0, views_.empty() ? 0.0 : 3.0, 0.5, 0.5, 0.5,
             0.25, 0.1, 0.12});
        switch (pickAction(rng_)) {
            case Keys: {
                const QString s = randomKeys();
                note("types \"" + str(s) + "\"");
                type(s);
                break;
            }
            case Number: {
                const QString s = randomNumber();
                note("selects all and types \"" + str(s) + "\"");
                selectAll();
                type(s);
                break;
            }
            case Backspace: {
                const int n = 1 + below(3);
                note("presses Backspace " + std::to_string(n) + " times");
                for (int i = 0; i < n; ++i) key(Qt::Key_Backspace);
                break;
            }
            case Move: {
                static const Qt::Key moves[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left,
                                                Qt::Key_Right, Qt::Key_Delete};
                const Qt::Key k = moves[below(5)];
                note("presses key " + std::to_string(int(k)) + " and types");
                key(k);
                type(randomKeys());
                break;
            }
            case Clear:
                note("selects all and deletes");
                selectAll();
                key(Qt::Key_Delete);
                break;
            case Paste: {
                const bool replace = chance(0.5);
                const QString s = randomPaste();
                note(std::string(replace ? "selects all and pastes \"" : "pastes \"") + str(s) +
                     "\"");
                if (replace) selectAll();
                paste(s);
                break;
            }
            case Dimension: {
                // Draws one of the three other dimensions. For example, from dimension 2, draws of
                // 1, 2 and 3 become 1, 3 and 4.
                int dimension = 1 + below(3);
                if (dimension >= square_->dimension) ++dimension;
                note("switches by " + std::string(square_->dimensionButton[dimension]));
                click(square_->name, square_->dimensionButton[dimension]);
                opened(dimension);
                break;
            }
            case Residue:
                openView(square_->residueButton,
                         QStringLiteral("frmMod%1").arg(square_->dimension));
                break;
            case Symmetric:
                openView(square_->symmetricButton,
                         QStringLiteral("frmMedian%1").arg(square_->dimension));
                break;
            case CloseView: {
                auto it = views_.begin();
                // Any open view, chosen uniformly.
                std::advance(it, below(int(views_.size())));
                note("closes " + it->first.toStdString());
                form(it->first)->windowHandle()->close();  // as its close box does
                settle();
                // The view leaves the model only after it has closed on screen.
                views_.erase(it);
                break;
            }
            case Help:
                helpAction(false);
                break;
            case F1:
                helpAction(true);
                break;
            case Exit:
                exitNo();
                break;
            case BehindQuestion:
                pressBehindQuestion();
                break;
            case ExitAgain:
                exitAgain();
                break;
            case TwoPresses:
                pressTwice();
                break;
        }
    }

    // A screen reader presses 종료 again behind its own open question: the question stays the
    // only one, and No changes nothing.
    void exitAgain() {
        const int presses = 1 + below(2);
        note("clicks Exit, presses it again " + std::to_string(presses) +
             " times behind the question and answers No");
        // Exit is also pressed on the start-up form, where there is no square.
        const QString name = square_ ? square_->name : "Veltrim";
        // Arms the extra presses before the click that opens the question; the answer is No.
        pressAgainBehindNextQuestion(name, "Exit", presses, false);
        click(name, "Exit");
    }

    // A screen reader's two presses on different buttons land in one pass of the event loop: a
    // dimension pressed first leaves the form and the second press changes nothing; a view
    // pressed first opens, and the second press does what it always does.
    void pressTwice() {
        struct Press {
            const char *button;
            int dimension;  // the square it leaves for; 0 for a view
            QString view;
        };
        const auto randomPress = [this]() -> Press {
            if (!square_) {
                // The start-up form offers only the four dimension buttons, named CommandN by
                // buttonOf.
                const int d = 1 + below(4);
                return {nullptr, d, {}};
            }
            // 0 means a dimension button, 1 the residue view and 2 the symmetric view, which is
            // only drawn when the form has that button.
            const int kind = below(square_->symmetricButton ? 3 : 2);
            if (kind == 0) {
                int d = 1 + below(3);
                if (d >= square_->dimension) ++d;
                return {square_->dimensionButton[d], d, {}};
            }
            if (kind == 1)
                return {square_->residueButton, 0,
                        QStringLiteral("frmMod%1").arg(square_->dimension)};
            return {square_->symmetricButton, 0,
                    QStringLiteral("frmMedian%1").arg(square_->dimension)};
        };
        const auto buttonOf = [this](const Press &p) {
            return p.button ? QString::fromLatin1(p.button)
                            : QStringLiteral("Command%1").arg(p.dimension);
        };
        const Press first = randomPress();
        Press second = randomPress();
        while (buttonOf(second) == buttonOf(first)) second = randomPress();
        note("presses " + buttonOf(first).toStdString() + " and " + buttonOf(second).toStdString() +
             " in one pass");
        // Recorded before the presses, because viewShown needs to know whether a view was already
        // open.
        const bool firstWasOpen = views_.count(first.view) > 0;
        const bool secondWasOpen = views_.count(second.view) > 0;
        pressInOnePass(square_ ? square_->name : "Veltrim", {buttonOf(first), buttonOf(second)});
        // Leaving the form first means the second press changes nothing, so only the first press
        // updates the model.
        if (first.dimension) {
            opened(first.dimension);
            return;
        }
        viewShown(first.view, firstWasOpen);
        if (second.dimension)
            opened(second.dimension);
        else
            viewShown(second.view, secondWasOpen);
    }

    // A screen reader presses a button of the square form behind its open exit question: a
    // dimension button unloads the form, which takes the question along; a view opens, and the
    // question is then answered No.
    void pressBehindQuestion() {
        // In 40 % of cases the press behind the question opens a view instead of leaving the form.
        const bool views = chance(0.4);
        if (!views) {
            int dimension = 1 + below(3);
            if (dimension >= square_->dimension) ++dimension;
            const char *button = square_->dimensionButton[dimension];
            note("clicks Exit and behind the question presses " + std::string(button));
            // Arms the press for when the question appears, then clicks Exit to raise it.
            pressBehindNextQuestion(square_->name, button);
            click(square_->name, "Exit");
            opened(dimension);
            return;
        }
        const bool residue = !square_->symmetricButton || chance(0.5);
        const char *button = residue ? square_->residueButton : square_->symmetricButton;
        const QString view =
            QStringLiteral("%1%2").arg(residue ? "frmMod" : "frmMedian").arg(square_->dimension);
        note("clicks Exit and behind the question opens view " + view.toStdString() + " by " +
             button);
        const bool wasOpen = views_.count(view) > 0;
        pressBehindNextQuestion(square_->name, button);
        click(square_->name, "Exit");
        viewShown(view, wasOpen);
    }

    void openView(const char *button, const QString &view) {
        note("opens view " + view.toStdString() + " by " + button);
        // Checked before the click, since an already open view is only shown again.
        const bool wasOpen = views_.count(view) > 0;
        click(square_->name, button);
        viewShown(view, wasOpen);
    }

    void viewShown(const QString &view, bool wasOpen) {
        // An open view keeps the numbers it had when it opened, which wrong() goes on checking.
        if (wasOpen) return;  // shown again as it was
        const bool residue = view.startsWith(QLatin1String("frmMod"));
        const numtext::Parsed parsed = numtext::parse(text_);
        if (!parsed.value) {
            // The view's own parse failure marks Num, just as an edit does.
            mark_ = parsed.failure;
        } else if (residue) {
            for (const auto &blockRow : square::kResidueOffsets) {
                for (int k : blockRow) {
                    try {
                        // Every offset sum must fit in 32 bits; any one that does not marks Num as
                        // out of range.
                        numtext::toInt32(k ? *parsed.value + k : *parsed.value);
                    } catch (const numtext::ValueError &) {
                        mark_ = numtext::Failure::OutOfRange;
                    }
                }
            }
        } else {
            const double order = square::orderOf(square_->dimension);
            // The same overflow test as changed(), for the view's products and the doubled value.
            if (!std::isfinite(order * *parsed.value * order) || !std::isfinite(*parsed.value * 2))
                mark_ = numtext::Failure::OutOfRange;
        }
        // The view's contents are only compared for whole values in exact range.
        if (parsed.value && wholeAndExact(*parsed.value)) {
            const std::string error =
                residue ? residuesWrong(view, *parsed.value) : symmetricWrong(view, *parsed.value);
            if (!error.empty()) ADD_FAILURE() << view.toStdString() << " opens wrong: " << error;
        }
        // This snapshot is what wrong() later expects the view to keep.
        views_[view] = snapshot(view);
    }

    void helpAction(bool byKey) {
        const char *name = square_ ? square_->name : "Veltrim";
        // Whether the help file is missing, read before the action and again after it.
        const bool missing = help::locate(shell::kHelpFile).isEmpty();
        Form *f = form(name);
        if (byKey) {
            note("presses F1");
            f->activateWindow();
            settle();
            // On a square form, F1 goes to Num; on the start-up form, it goes to the form itself.
            QTest::keyClick(square_ ? static_cast<QWidget *>(box()) : f, Qt::Key_F1);
        } else {
            note("clicks cmdHelp");
            click(name, "cmdHelp");
        }
        settle();
        // The notice a missing help file brings, found by its object name among the form's
        // children.
        const auto notices = f->findChildren<QMessageBox *>("helpNotice");
        // Another test may put a help file beside the program for a moment.
        if (missing && help::locate(shell::kHelpFile).isEmpty()) {
            EXPECT_EQ(notices.size(), 1) << "no notice for the missing help file";
        }
        // Each notice is closed, so wrong() finds no stray window.
        for (QMessageBox *notice : notices) notice->close();
        settle();
    }

    void exitNo() {
        note("clicks Exit and answers No");
        // Arms the answer No before the click that asks the question.
        answerNextQuestion(false);
        click(square_ ? square_->name : "Veltrim", "Exit");
    }

    // ---- checks ----
    std::vector<QStringList> snapshot(const QString &view) {
        // Up to three grids, in a fixed order, taking only those the view has, so snapshots
        // compare position by position.
        std::vector<QStringList> grids;
        for (const char *name : {"grdGrid", "grdGrid1", "grdGrid2"})
            if (form(view)->findChild<FlexGrid *>(name))
                grids.push_back(allTexts(grid(view, name)));
        return grids;
    }

    std::string residuesWrong(const QString &view, double n) {
        // Values whose sums may leave the 32-bit range are not compared.
        if (n + 8 > 2147483647.0 || n < -2147483648.0) return {};
        FlexGrid *g = grid(view);
        // The grid is 3 by 3 blocks of s rows each, and every block adds one offset from
        // kResidueOffsets.
        const int s = g->rows() / 3;
        for (int r = 0; r < g->rows(); ++r) {
            for (int c = 0; c < g->cols(); ++c) {
                const qint64 value = qint64(n) + square::kResidueOffsets[r / s][c / s];
                // Keeps the residue from 0 to 8 for negative values. For example, -4 % 9 is -4,
                // plus 9 gives 5, and 5 % 9 is 5.
                const QString expected = QString::number((value % 9 + 9) % 9);
                if (g->textMatrix(r, c) != expected)
                    return "cell (" + std::to_string(r) + "," + std::to_string(c) + ") reads " +
                           str(g->textMatrix(r, c)) + ", not " + str(expected);
            }
        }
        return {};
    }

    std::string symmetricWrong(const QString &view, double n) {
        const int dimension = square_->dimension;
        const int order = square::orderOf(dimension);
        FlexGrid *column = grid(view, "grdGrid");
        // Each row of column 0 must show n plus that row's centre-column offset.
        for (int r = 0; r < order; ++r)
            if (column->textMatrix(r, 0) != shown(n + square::centreColumnOffset(dimension, r)))
                return "centre column row " + std::to_string(r) + " reads " +
                       str(column->textMatrix(r, 0));
        FlexGrid *sums = grid(view, "grdGrid2");
        // Rows 0 to 2 of column 1 show order × n and row 3 shows order × n × order; column 3
        // repeats Num's text as typed.
        for (int r = 0; r < 4; ++r) {
            const QString expected = shown(r < 3 ? order * n : order * n * order);
            if (sums->textMatrix(r, 1) != expected || sums->textMatrix(r, 3) != text_)
                return "sums row " + std::to_string(r) + " reads " + str(sums->textMatrix(r, 1)) +
                       " / " + str(sums->textMatrix(r, 3));
        }
        return {};
    }

    // The texts the square shows when filled from `n`, kept while `n` stays the same.
    const QStringList &expectedCells(double n) {
        const std::pair<int, double> key{square_->dimension, n};
        // 0.0 and -0.0 compare equal, so the sign is compared separately and a cache built for one
        // zero is not reused for the other.
        if (key != cellsKey_ || std::signbit(n) != std::signbit(cellsKey_.second) ||
            cells_.isEmpty()) {
            cellsKey_ = key;
            cells_.clear();
            const square::OffsetTable table(square_->dimension);
            const int centre = square::centreOf(square_->dimension);
            for (int r = 0; r < table.order(); ++r)
                for (int c = 0; c < table.order(); ++c)
                    cells_ << (r == centre && c == centre ? shown(n) : shown(n + table.at(r, c)));
        }
        return cells_;
    }
    // The dimension and value the cached cells were built for.
    std::pair<int, double> cellsKey_;
    // The cells in row-major order, which wrong() reads with a running index.
    QStringList cells_;

    std::string labelsWrong() {
        // Squares without labels, or labels left unknown after an overflow, are not checked.
        if (square_->dimension > 2 || !labelsFrom_) return {};
        const StatisticLabels &labels = square_->dimension == 1 ? kForm1Labels : kForm2Labels;
        const double n = *labelsFrom_;
        const int order = square::orderOf(square_->dimension);
        const int centre = square::centreOf(square_->dimension);
        std::vector<std::pair<const char *, QString>> expected;
        for (const char *name : labels.lineSums) expected.emplace_back(name, shown(order * n));
        // The square of the order is taken as a double before multiplying, so the product follows
        // double overflow.
        expected.emplace_back(labels.total, shown(double(order * order) * n));
        for (const char *name : labels.asTyped) expected.emplace_back(name, labelsText_);
        for (int r = 0; r < order; ++r)
            expected.emplace_back(
                labels.centreColumn[std::size_t(r)],
                shown(r == centre ? n : n + square::centreColumnOffset(square_->dimension, r)));
        for (std::size_t i = 0; i < labels.pairs.size(); ++i) {
            const int upper = int(i);
            expected.emplace_back(labels.pairs[i].upper,
                                  shown(n + square::centreColumnOffset(square_->dimension, upper)));
            expected.emplace_back(
                labels.pairs[i].lower,
                shown(n + square::centreColumnOffset(square_->dimension, order - 1 - upper)));
            expected.emplace_back(labels.pairs[i].sum, shown(n + n));
        }
        for (const auto &[name, text] : expected) {
            const QString actual = control<FitLabel>(square_->name, name)->text();
            // Reports only the first label that differs.
            if (actual != text)
                return std::string(name) + " reads " + str(actual) + ", not " + str(text);
        }
        return {};
    }

    std::string wrong(const QSignalSpy &ended) {
        // Checked first: once the program has ended, none of the forms can be compared.
        if (ended.count() != 0) return "the program ended";
        QStringList expectedOpen;
        expectedOpen << (square_ ? square_->name : "Veltrim");
        for (const auto &view : views_) expectedOpen << view.first;
        // Sorted so that it can be compared with openForms() as an ordered list.
        expectedOpen.sort();
        if (openForms() != expectedOpen)
            return "open forms " + openForms().join(' ').toStdString() + ", expected " +
                   expectedOpen.join(' ').toStdString();
        // Any other visible top-level window, such as a message box left open, counts as a fault.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<Form *>(w))
                return "a stray window is open: " + w->objectName().toStdString();
        for (const auto &[view, numbers] : views_)
            if (snapshot(view) != numbers) return view.toStdString() + " changed its numbers";
        if (!square_) return {};

        QLineEdit *numBox = box();
        // Text, cursor and mark are checked first, since the cells and labels follow from them.
        if (numBox->text() != text_)
            return "Num reads \"" + str(numBox->text()) + "\", typed \"" + str(text_) + "\"";
        if (numBox->cursorPosition() != cursor_)
            return "the cursor stands at " + std::to_string(numBox->cursorPosition()) +
                   ", expected " + std::to_string(cursor_);
        const QString tip = mark_ ? message(*mark_) : QString();
        if (numBox->toolTip() != tip)
            return "Num's mark reads \"" + numBox->toolTip().toStdString() + "\", expected \"" +
                   tip.toStdString() + "\"";

        // Counts the checks made on each form, marked or not, for the summary.
        ++tally_[std::string(square_->name) + (mark_ ? "(marked)" : "")];
        FlexGrid *g = grid(square_->name);
        // Colours and the current cell are set at loading only, ending on the red centre cell.
        const int centre = square::centreOf(square_->dimension);
        if (g->row() != centre || g->col() != centre)
            return "the current cell moved to (" + std::to_string(g->row()) + "," +
                   std::to_string(g->col()) + ")";
        if (g->cellForeColor(centre, centre) != QColor(255, 0, 0))
            return "the centre cell lost its red";
        const QStringList &cells = expectedCells(cellsFrom_);
        // i advances with each cell in row-major order, matching the order expectedCells builds
        // them in.
        for (int r = 0, i = 0; r < g->rows(); ++r) {
            for (int c = 0; c < g->cols(); ++c, ++i) {
                if (g->textMatrix(r, c) != cells[i])
                    return "cell (" + std::to_string(r) + "," + std::to_string(c) + ") reads " +
                           str(g->textMatrix(r, c)) + ", expected " + str(cells[i]) + " from " +
                           str(shown(cellsFrom_));
            }
        }
        return labelsWrong();
    }
};

TEST_F(SoakTest, RandomActionsKeepEveryFormConsistent) {
    // Spies on programEnded so that wrong() can tell if the program ended.
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    startProgram();
    settle();
    for (step_ = 0; step_ < steps_; ++step_) {
        if (square_)
            onSquareForm();
        else
            onStartupForm();
        const std::string error = wrong(ended);
        // HasFailure also catches ADD_FAILURE reports raised by the model during the action.
        if (!error.empty() || HasFailure()) {
            // FAIL returns from the test, so the run stops at the first fault with its replay.
            FAIL() << error << "\n" << replay();
        }
    }
    std::printf("soak: %d actions:", steps_);
    // Each kind of action, and what it led to, with its count.
    for (const auto &[what, count] : tally_) std::printf(" %s=%d", what.c_str(), count);
    std::printf("\n");
}

}  // namespace
